// Times a frame with cut bands and running counters through the real paint hook into a surface made as
// the shell makes it, and prints it as a share of the 100 ms period.
#include <cstdio>

#include "common/random.h"
#include "gadget.h"
#include "memload.h"

int main() {
    g_shell.desc = &g_gadget;
    g_shell.instance = GetModuleHandleA(nullptr);
    for (int i = 0; i < 4; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(g_gadget.bitmap_names[i]);
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, memload::MEM_WIDTH, memload::MEM_HEIGHT);
    SelectObject(surface, bitmap);
    memload::meter_start(g_meter, next_random);
    g_meter.reading = read_memory();
    g_meter.reading.load = 47;
    const int frames = 3000;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        HDC scratch = CreateCompatibleDC(screen);
        memload_paint(surface, scratch);
        DeleteDC(scratch);
    }
    QueryPerformanceCounter(&t1);
    double ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
    std::printf("memload frame: %.3f ms per paint, %.2f %% of the 100 ms period\n", ms, ms / 100 * 100);
    ReleaseDC(nullptr, screen);
    return 0;
}
