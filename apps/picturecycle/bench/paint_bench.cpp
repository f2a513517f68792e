// picturecycle's paint cost: one timer tick (the show's step and the frame) and the copy to a window DC,
// for the heaviest step of each show, as a share of the 10 ms timer period.
#include <windows.h>

#include <cstdio>

#include "picturecycle.h"

using namespace picturecycle;

namespace {

double us_per(int calls, LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) {
    return double(b.QuadPart - a.QuadPart) * 1e6 / double(f.QuadPart) / calls;
}

}  // namespace

int main() {
    HINSTANCE self = GetModuleHandleW(nullptr);
    if (!register_frame_class(self)) return 1;
    HWND window = create_frame_window(self);
    if (!window) return 1;
    KillTimer(window, TIMER_ID);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    FrameWindow& g = frame_window();
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    std::printf("picturecycle: one tick and its paint, 280 x 376 every %d ms\n", TIMER_MS);
    const struct { const char* name; int effect; int step; bool exit; } cases[] = {
        {"cut (hold)", 0, 5, false},        {"fade (first step)", 1, 0, false}, {"slide right (entry)", 2, 8, false},
        {"slide left (entry)", 3, 8, false}, {"wipe (exit)", 4, 30, true},       {"split (exit)", 5, 30, true},
        {"mosaic (block 2)", 6, 7, false},  {"mosaic (hold)", 6, 20, false},
    };
    HDC dc = GetWindowDC(window);
    for (const auto& c : cases) {
        const int calls = 400;
        double tick_us = 0, paint_us = 0;
        for (int i = 0; i < calls; ++i) {
            pixweave::ShowState s;
            s.step = c.step;
            s.exit_mark = c.exit ? c.step : 0;
            s.reveal = PICTURE_W;
            s.half = PICTURE_W / 2;
            s.y = PICTURE_Y;
            s.x = c.effect == 2 ? -8 : 48;
            g.show.show.state = s;
            g.show.effect_index = c.effect;
            g.show.display_ms = 1 << 30;
            QueryPerformanceCounter(&a);
            g.show.tick(g.pictures, g.mask, g.frame, 0);
            QueryPerformanceCounter(&b);
            tick_us += us_per(1, a, b, f);
            QueryPerformanceCounter(&a);
            paint_frame(dc);
            GdiFlush();
            QueryPerformanceCounter(&b);
            paint_us += us_per(1, a, b, f);
        }
        tick_us /= calls;
        paint_us /= calls;
        std::printf("  %-22s tick %7.1f us  paint %7.1f us  = %5.2f %% of the period\n", c.name, tick_us, paint_us,
                    (tick_us + paint_us) / (TIMER_MS * 10.0));
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return 0;
}
