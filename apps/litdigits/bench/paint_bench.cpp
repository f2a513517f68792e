// Times litdigits' heaviest frame (the time, the date and the alarm countdown: 27 masked copies) through
// the frame's real paint into its window, and prints it as a share of the 10 ms timer period.
//   litdigits_bench.exe [paints]
#include <cstdio>
#include <cstdlib>

#include "digital_face.h"
#include "clockframe/tests/face_window.h"

int main(int argc, char** argv) {
    int paints = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (paints < 1) paints = 1;
    FaceWindow<DigitalFace> w;
    SYSTEMTIME now;
    GetLocalTime(&now);
    w.set_clock(now.wYear, now.wMonth, now.wDay, 10, 0, 0, 0);
    if (!w.open(kDigitalClock)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    ShowWindow(w.frame->window, SW_SHOWNA);
    w.frame->alarmArmed = true;  // nearly a day away: all eight places
    w.frame->alarmHour = 9;
    w.frame->alarmMinute = 59;
    w.frame->Tick();
    HDC dc = GetDC(w.frame->window);
    double ms = w.ms_per_paint(dc, paints);
    ReleaseDC(w.frame->window, dc);
    std::printf("litdigits, time + date + countdown: %.3f ms per paint, %.2f %% of the 10 ms period\n", ms,
                ms / litdigits::TIMER_MS * 100);
    // A tick as the timer delivers it while the countdown is shown: the places that turned repainted.
    int step = 0;
    const double tick = w.ms_per_tick(paints, [&] {
        step += 10;
        w.set_clock(now.wYear, now.wMonth, now.wDay, 10, step / 60000 % 60, step / 1000 % 60, step % 1000);
    });
    std::printf("litdigits, a tick with the countdown shown: %.3f ms, %.2f %% of the 10 ms period\n", tick,
                tick / litdigits::TIMER_MS * 100);
    return 0;
}
