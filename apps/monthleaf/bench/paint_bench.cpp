// Times monthleaf's heaviest frame (a six-row month, 31 blended cells and numbers) through the frame's
// real paint into the window, and prints it as a share of the 100 ms timer period.
//   monthleaf_bench.exe [paints]
#include <cstdio>
#include <cstdlib>

#include "calendar_face.h"

int main(int argc, char** argv) {
    int paints = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (paints < 1) paints = 1;
    CalendarFace face;
    ClockFrameWindow frame(kCalendar, face, GetModuleHandleA(nullptr));
    if (!frame.Create()) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    KillTimer(frame.window, IDT_CLOCK_TICK);
    monthleaf::calendar_start(face.calendar, 2026, 8);  // August 2026 takes six rows
    HDC dc = GetDC(frame.window);
    RECT all = {0, 0, monthleaf::WINDOW_W, monthleaf::WINDOW_H};
    frame.Paint(dc, all);
    GdiFlush();
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < paints; ++i) {
        monthleaf::pulse(face.calendar);  // the pulse moves between paints, as on the timer
        frame.Paint(dc, all);
    }
    GdiFlush();
    QueryPerformanceCounter(&t1);
    ReleaseDC(frame.window, dc);
    double ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / paints;
    std::printf("monthleaf, six-row month: %.3f ms per paint, %.2f %% of the 100 ms period\n", ms,
                ms / monthleaf::TIMER_MS * 100);
    DestroyWindow(frame.window);
    return 0;
}
