// picturecycle's paint cost: one timer tick (the show's step and the frame) and the copy to a window DC,
// for the heaviest step of each show, as a share of the 10 ms timer period.
#include <windows.h>

#include <cstdio>

#include "picturecycle.h"

using namespace picturecycle;

namespace {

// Microseconds per call between two counter readings a and b at f counts a second: 4000 counts at
// 10,000,000 a second are 400 us for one call, or 1 us each for 400 calls.
double us_per(int calls, LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) {
    return double(b.QuadPart - a.QuadPart) * 1e6 / double(f.QuadPart) / calls;
}

}  // namespace

int main() {
    HINSTANCE self = GetModuleHandleW(nullptr);
    // Must come before the window is created: it stores the instance and class name that the
    // creation and the image loading read.
    if (!register_frame_class(self)) return 1;
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    // WM_CREATE is handled inside this call, so the time covers loading the images as well as
    // making the window and its tray icon.
    HWND window = create_frame_window(self);
    QueryPerformanceCounter(&b);
    if (!window) return 1;
    std::printf("picturecycle: window creation with its 47 images %.1f ms\n", us_per(1, a, b, f) / 1000);
    // what the creation spends on one picture: loading the resource, and making the 32-bit image of it
    double load_us = 0, make_us = 0;
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        QueryPerformanceCounter(&a);
        HBITMAP bm = static_cast<HBITMAP>(
            LoadImageW(self, MAKEINTRESOURCEW(PICTURE_IDS[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        QueryPerformanceCounter(&b);
        load_us += us_per(1, a, b, f);
        pixweave::PixImage image;
        QueryPerformanceCounter(&a);
        image.create_from_bitmap(window, bm);
        QueryPerformanceCounter(&b);
        make_us += us_per(1, a, b, f);
        // The image and the bitmap are released after the second reading, so freeing them is not
        // counted.
        image.destroy();
        DeleteObject(bm);
    }
    std::printf("  per picture: LoadImage %.0f us, create_from_bitmap %.0f us\n", load_us / PICTURE_COUNT,
                make_us / PICTURE_COUNT);
    // Creation armed the show's timer; it is stopped so that the show advances only by the ticks
    // made below.
    KillTimer(window, TIMER_ID);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // The same object that paint_frame copies from, so what a tick draws here is what the paint
    // then shows.
    FrameWindow& g = frame_window();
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
            // A tick moves the show on, so the state is set afresh before each call, outside the
            // timed part; all 400 calls then measure the same step.
            pixweave::ShowState s;
            s.step = c.step;
            s.exit_mark = c.exit ? c.step : 0;
            s.reveal = PICTURE_W;
            s.half = PICTURE_W / 2;
            s.y = PICTURE_Y;
            s.x = c.effect == 2 ? -8 : 48;
            g.show.show.state = s;
            g.show.effect_index = c.effect;
            // About 12 days, with the clock passed to tick held at 0, so that elapsed time does
            // not end a hold during the run.
            g.show.display_ms = 1 << 30;
            QueryPerformanceCounter(&a);
            // Calls the show directly rather than through frame_tick, which would also invalidate
            // and update the window and so mix painting into the tick's time.
            g.show.tick(g.pictures, g.mask, g.frame, 0);
            QueryPerformanceCounter(&b);
            tick_us += us_per(1, a, b, f);
            QueryPerformanceCounter(&a);
            // Copies the whole window, whereas WM_PAINT copies just the invalid rectangle.
            paint_frame(dc);
            // GDI may batch calls; the flush makes the copy finish before the clock is read.
            GdiFlush();
            QueryPerformanceCounter(&b);
            paint_us += us_per(1, a, b, f);
        }
        tick_us /= calls;
        paint_us /= calls;
        // The period in microseconds is TIMER_MS * 1000, so dividing by TIMER_MS * 10 gives per
        // cent: 250 us of a 10 ms period is 2.50.
        std::printf("  %-22s tick %7.1f us  paint %7.1f us  = %5.2f %% of the period\n", c.name, tick_us, paint_us,
                    (tick_us + paint_us) / (TIMER_MS * 10.0));
    }
    // The pieces of a tick on their own.
    const struct { const char* name; void (*run)(FrameWindow&); } parts[] = {
        {"fill black", [](FrameWindow& w) { w.screen.fill(0, 0, 0); }},
        {"copy a picture", [](FrameWindow& w) { w.screen.copy(w.pictures[0], PICTURE_X, PICTURE_Y); }},
        {"or the mask", [](FrameWindow& w) { w.screen.or_blit(w.mask, 0, 0); }},
        {"and the frame", [](FrameWindow& w) { w.screen.and_blit(w.frame, 0, 0); }},
    };
    // Here one pair of readings spans all 400 calls, and us_per does the division.
    for (const auto& part : parts) {
        const int calls = 400;
        QueryPerformanceCounter(&a);
        for (int i = 0; i < calls; ++i) part.run(g);
        QueryPerformanceCounter(&b);
        std::printf("  %-22s %7.1f us\n", part.name, us_per(calls, a, b, f));
    }
    ReleaseDC(window, dc);
    // WM_DESTROY frees the pictures and the screen image, so this has to follow the last
    // measurement.
    DestroyWindow(window);
    return 0;
}
