// Paint benchmarks of the gadgets: the desc's bitmaps loaded as the shell loads them, a surface made as
// the shell makes it, and the time of one paint through the gadget's real paint hook (with a scratch DC
// made and deleted per paint, as WM_PAINT does).
#pragma once
#include "gadget.h"

class PaintBench {
public:
    explicit PaintBench(const GadgetDesc* desc) : desc_(desc) {
        g_shell.desc = desc;
        g_shell.instance = GetModuleHandleA(nullptr);
        for (int i = 0; desc->bitmap_names[i] && i < GADGET_MAX_BITMAPS; ++i)
            g_shell.bitmaps[i] = load_gadget_bitmap(desc->bitmap_names[i]);
        screen_ = GetDC(nullptr);
        surface_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen_, desc->width, desc->height);
        SelectObject(surface_, bitmap_);
    }
    ~PaintBench() {
        DeleteDC(surface_);
        DeleteObject(bitmap_);
        ReleaseDC(nullptr, screen_);
        free_gadget_bitmaps();
    }
    PaintBench(const PaintBench&) = delete;
    PaintBench& operator=(const PaintBench&) = delete;

    // Milliseconds per paint over frames paints; after_paint() runs after each (a tick, an animation step).
    template <class AfterPaint> double ms_per_paint(int frames, AfterPaint after_paint) {
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < frames; ++i) {
            HDC scratch = CreateCompatibleDC(screen_);
            desc_->gadget_paint(surface_, scratch);
            DeleteDC(scratch);
            after_paint();
        }
        QueryPerformanceCounter(&t1);
        return 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
    }

private:
    const GadgetDesc* desc_;
    HDC screen_, surface_;
    HBITMAP bitmap_;
};
