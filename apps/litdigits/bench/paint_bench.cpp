// Times litdigits' heaviest frame (the time, the date and the alarm countdown: 27 masked copies) through
// the frame's real paint into the window, and prints it as a share of the 10 ms timer period.
//   litdigits_bench.exe [paints]
#include <cstdio>
#include <cstdlib>

#include "digital_face.h"

int main(int argc, char** argv) {
    int paints = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (paints < 1) paints = 1;
    DigitalFace face;
    ClockFrameWindow frame(kDigitalClock, face, GetModuleHandleA(nullptr));
    if (!frame.Create()) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    KillTimer(frame.window, IDT_CLOCK_TICK);
    frame.alarmArmed = true;
    frame.alarmHour = (frame.now.wHour + 23) % 24;  // nearly a day away: all eight places
    frame.alarmMinute = frame.now.wMinute;
    frame.Tick();
    HDC dc = GetDC(frame.window);
    RECT all = {0, 0, litdigits::WINDOW_W, litdigits::WINDOW_H};
    frame.Paint(dc, all);
    GdiFlush();
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < paints; ++i) frame.Paint(dc, all);
    GdiFlush();
    QueryPerformanceCounter(&t1);
    ReleaseDC(frame.window, dc);
    double ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / paints;
    std::printf("litdigits, time + date + countdown: %.3f ms per paint, %.2f %% of the 10 ms period\n", ms,
                ms / litdigits::TIMER_MS * 100);
    DestroyWindow(frame.window);
    return 0;
}
