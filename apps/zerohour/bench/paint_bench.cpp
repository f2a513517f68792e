// Times zerohour's frame (every field drawn) through the real paint hook into a surface made as the shell
// makes it, and prints it as a share of the 500 ms period.
#include <cstdio>

#include "gadget.h"
#include "zerohour.h"

int main() {
    g_shell.desc = &g_gadget;
    g_shell.instance = GetModuleHandleA(nullptr);
    for (int i = 0; i < 2; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(g_gadget.bitmap_names[i]);
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, zerohour::FACE_W, zerohour::FACE_H);
    SelectObject(surface, bitmap);
    g_elapsed = zerohour::split_elapsed(INT64_C(12345) * 86400 + 23 * 3600 + 59 * 60 + 59);
    const int frames = 3000;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        HDC scratch = CreateCompatibleDC(screen);
        zerohour_paint(surface, scratch);
        DeleteDC(scratch);
    }
    QueryPerformanceCounter(&t1);
    double ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
    std::printf("zerohour frame: %.3f ms per paint, %.3f %% of the 500 ms period\n", ms, ms / 500 * 100);
    ReleaseDC(nullptr, screen);
    return 0;
}
