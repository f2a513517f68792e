// Paint benchmarks of the games: the time of one frame as WM_PAINT makes it, the whole frame rendered
// into the back buffer through the program's own render and then copied to the window once.
#pragma once
#include "gameapp.h"

// Milliseconds per frame over `paints` frames (one frame first, so that what render makes once is made).
inline double ms_per_frame(_appMain& app, int paints) {
    HDC window_dc = GetDC(app.window);
    app.render(app.memoryContext);
    GdiFlush();
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    for (int k = 0; k < paints; ++k) {
        app.render(app.memoryContext);
        BitBlt(window_dc, 0, 0, app.client.right, app.client.bottom, app.memoryContext, 0, 0, SRCCOPY);
    }
    GdiFlush();
    QueryPerformanceCounter(&t1);
    ReleaseDC(app.window, window_dc);
    return 1000.0 * (t1.QuadPart - t0.QuadPart) / freq.QuadPart / paints;
}
