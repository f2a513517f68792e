// Times cupwait's running and alert frames through the real paint hook into a surface made as the shell
// makes it, and prints each as a share of the 32 ms period.
#include <cstdio>

#include "cupwait.h"
#include "gadget.h"

static double time_frames(HDC screen, HDC surface, int frames) {
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        HDC scratch = CreateCompatibleDC(screen);
        cupwait_paint(surface, scratch);
        DeleteDC(scratch);
        cupwait::timer_tick(g_timer, 0, 0);
    }
    QueryPerformanceCounter(&t1);
    return 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
}

int main() {
    g_shell.desc = &g_gadget;
    g_shell.instance = GetModuleHandleA(nullptr);
    for (int i = 0; i < 7; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(g_gadget.bitmap_names[i]);
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cupwait::FACE_W, cupwait::FACE_H);
    SelectObject(surface, bitmap);
    const int frames = 3000;
    cupwait::timer_reset(g_timer);
    g_timer.timer_state = cupwait::RUNNING;
    g_timer.duration_ms = 240000;  // timed at tick 0; the bench's ticks at 0 keep it running
    double running = time_frames(screen, surface, frames);
    g_timer.timer_state = cupwait::ALERTING;
    g_timer.ticker_x = 360;
    double alert = time_frames(screen, surface, frames);
    std::printf("cupwait running frame: %.3f ms per paint, %.2f %% of the 32 ms period\n", running, running / 32 * 100);
    std::printf("cupwait alert frame: %.3f ms per paint, %.2f %% of the 32 ms period\n", alert, alert / 32 * 100);
    ReleaseDC(nullptr, screen);
    return 0;
}
