// Times the heaviest frame (ticker and blink bands) through the real paint hook into a surface made as
// the shell makes it, and prints it as a share of the 40 ms period.
#include <cstdio>

#include "cellcharge.h"
#include "gadget.h"

int main() {
    g_shell.desc = &g_gadget;
    g_shell.instance = GetModuleHandleA(nullptr);
    for (int i = 0; i < 3; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(g_gadget.bitmap_names[i]);
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, BATTERY_WIDTH, BATTERY_HEIGHT);
    SelectObject(surface, bitmap);
    battery_probe(g_battery, 15);
    battery_sample(g_battery, 15);
    g_battery.ticker_x = 40;
    const int frames = 5000;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        HDC scratch = CreateCompatibleDC(screen);
        cellcharge_paint(surface, scratch);
        DeleteDC(scratch);
        battery_animate(g_battery);
    }
    QueryPerformanceCounter(&t1);
    double ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
    std::printf("cellcharge heaviest frame: %.3f ms per paint, %.2f %% of the 40 ms period\n", ms, ms / 40 * 100);
    ReleaseDC(nullptr, screen);
    return 0;
}
