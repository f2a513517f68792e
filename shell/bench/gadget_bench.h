// The paint benchmark of a gadget: its bitmaps loaded and a surface made as the shell makes them, then
// `frames` paints timed as WM_PAINT does them (a fresh scratch DC each); returns milliseconds per paint.
#pragma once
#include <functional>

#include "gadget.h"

inline double time_gadget_paints(const GadgetDesc& desc, int frames, const std::function<void(int)>& before_paint) {
    load_bitmaps_of(&desc, GetModuleHandleA(nullptr));
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, desc.width, desc.height);
    HGDIOBJ old = SelectObject(surface, bitmap);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        before_paint(i);
        HDC scratch = CreateCompatibleDC(screen);
        desc.gadget_paint(surface, scratch);
        DeleteDC(scratch);
    }
    GdiFlush();
    QueryPerformanceCounter(&t1);
    SelectObject(surface, old);
    DeleteObject(bitmap);
    DeleteDC(surface);
    ReleaseDC(nullptr, screen);
    free_gadget_bitmaps();
    return 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
}
