// Times a four-row frame (text, digits, bars) through the real paint hook into a surface made as the
// shell makes it, and prints it as a share of the 1000 ms period.
#include <cstdio>

#include "coreload.h"
#include "gadget.h"

int main() {
    g_shell.desc = &g_gadget;
    g_shell.instance = GetModuleHandleA(nullptr);
    for (int i = 0; i < 3; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(g_gadget.bitmap_names[i]);
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, coreload::CORE_WIDTH, coreload::CORE_HEIGHT);
    SelectObject(surface, bitmap);
    g_processor.name = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
    g_processor.vendor = "Intel";
    g_display.rows = 4;
    const int frames = 2000;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < 4; ++k) g_display.values[k] = (i * (k + 3)) % 101;
        HDC scratch = CreateCompatibleDC(screen);
        coreload_paint(surface, scratch);
        DeleteDC(scratch);
    }
    QueryPerformanceCounter(&t1);
    double ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
    std::printf("coreload four-row frame: %.3f ms per paint, %.3f %% of the 1000 ms period\n", ms, ms / 1000 * 100);
    ReleaseDC(nullptr, screen);
    return 0;
}
