// Times monthleaf's heaviest frame (a six-row month: 31 blended cells and numbers) through the frame's
// real paint into its window, and prints it as a share of the 100 ms timer period.
//   monthleaf_bench.exe [paints]
#include <cstdio>
#include <cstdlib>

#include "calendar_face.h"
#include "clockframe/tests/face_window.h"

int main(int argc, char** argv) {
    int paints = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (paints < 1) paints = 1;
    FaceWindow<CalendarFace> w;
    w.set_clock(2026, 8, 21);  // August 2026 takes six rows; today is among them
    if (!w.open(kCalendar)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    ShowWindow(w.frame->window, SW_SHOWNA);
    HDC dc = GetDC(w.frame->window);
    // The pulse moves between paints, as on the timer.
    double ms = w.ms_per_paint(dc, paints, [&] { monthleaf::pulse(w.face.calendar); });
    ReleaseDC(w.frame->window, dc);
    std::printf("monthleaf, six-row month: %.3f ms per paint, %.2f %% of the 100 ms period\n", ms,
                ms / monthleaf::TIMER_MS * 100);
    // A tick as the timer delivers it: the pulse and the repaint of today's cell alone.
    const double tick = w.ms_per_tick(paints);
    std::printf("monthleaf, a tick (today's cell repainted): %.3f ms, %.2f %% of the 100 ms period\n", tick,
                tick / monthleaf::TIMER_MS * 100);
    return 0;
}
