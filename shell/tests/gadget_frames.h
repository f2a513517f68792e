// The gadget's real window made in the test's own process, ticked by the test: each tick runs as the
// timer runs it and repaints what it changed (at once, or by WM_PAINT while a repaint is left over); the
// window's picture is then read back and compared, pixel for pixel, with a whole repaint of the same
// state into memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "gadget.h"
#include "testkit.h"

namespace gadget_frames {

class GadgetWindow {
public:
    explicit GadgetWindow(const GadgetDesc& desc) : desc_(desc), paint_(desc.gadget_paint) {
        current() = this;
        desc_.gadget_paint = counted_paint;
        window_ = gadget_create_window(&desc_, GetModuleHandleA(nullptr));
        if (!window_) return;
        KillTimer(window_, GADGET_TIMER_ID);  // the test delivers every tick
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
    }
    ~GadgetWindow() {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
        current() = nullptr;
    }
    GadgetWindow(const GadgetWindow&) = delete;
    GadgetWindow& operator=(const GadgetWindow&) = delete;
    HWND hwnd() const { return window_; }

    // One tick as timer 1 delivers it (now: what a timer callback receives), then any repaint left over.
    void tick(DWORD now = 0) {
        const int before = paints_;
        if (desc_.timer_delivery == TIMER_WM_TIMER)
            SendMessageA(window_, WM_TIMER, GADGET_TIMER_ID, 0);
        else
            run_gadget_tick(window_, now);
        KillTimer(window_, GADGET_TIMER_ID);  // a tick that re-planned the wait armed it again
        UpdateWindow(window_);
        // A tick that painted nothing left the picture as it was: the state after it draws the same.
        if (paints_ == before) before_paint();
    }
    // One tick; whether it repainted any part of the window.
    bool invalid_after_tick(DWORD now = 0) {
        const int before = paints_;
        tick(now);
        return paints_ != before;
    }
    // A message sent to the window (WM_TIMECHANGE, ...) and any repaint it left; whether it repainted.
    bool repainted_by(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        const int before = paints_;
        SendMessageA(window_, message, wparam, lparam);
        KillTimer(window_, GADGET_TIMER_ID);
        UpdateWindow(window_);
        return paints_ != before;
    }
    // Paints from outside between two ticks, as the desktop brings them: the window repainted in strips
    // of 5 rows (as a window dragged back onto the screen is), then a paint of nothing (the second paint
    // of an outside RedrawWindow). How many paints the window got; no paint may change what the next
    // one shows.
    int painted_outside() {
        const int before = paints_;
        for (int y = 0; y < desc_.height; y += 5) {
            const RECT strip = {0, y, desc_.width, y + 5 < desc_.height ? y + 5 : desc_.height};
            RedrawWindow(window_, &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        RedrawWindow(window_, nullptr, nullptr, RDW_INTERNALPAINT | RDW_UPDATENOW);
        return paints_ - before;
    }
    // Called before each paint of the window (and after a tick that painted nothing): a gadget whose
    // paint moves its own counters keeps the state that paint draws, for the whole repaint to compare
    // with.
    std::function<void()> before_paint = [] {};

    // The client area as the window shows it.
    testkit::Canvas* picture() const {
        auto* c = new testkit::Canvas(desc_.width, desc_.height);
        HDC dc = GetDC(window_);
        BitBlt(c->dc(), 0, 0, desc_.width, desc_.height, dc, 0, 0, SRCCOPY);
        ReleaseDC(window_, dc);
        return c;
    }

    // "" when the window shows what paint_whole draws into a fresh canvas, else how many pixels differ
    // and the first of them. paint_whole must leave the gadget's state as it found it.
    std::string differences_from(const std::function<void(HDC)>& paint_whole) const {
        std::unique_ptr<testkit::Canvas> got(picture());
        testkit::Canvas want(desc_.width, desc_.height);
        want.fill(0xFF00FF);
        paint_whole(want.dc());
        int bad = 0, fx = 0, fy = 0;
        for (int y = 0; y < desc_.height; ++y)
            for (int x = 0; x < desc_.width; ++x)
                if (got->pixel(x, y) != want.pixel(x, y) && bad++ == 0) fx = x, fy = y;
        if (!bad) return "";
        char text[128];
        std::snprintf(text, sizeof text, "%d pixels differ, the first at (%d, %d): %06X, a whole repaint %06X", bad,
                      fx, fy, got->pixel(fx, fy), want.pixel(fx, fy));
        return text;
    }

    // differences_from, and once more after the desktop's own paints between ticks (painted_outside):
    // "" when the window shows the whole repaint both times, else what differed first and when.
    std::string differences_before_and_after_outside_paints(const std::function<void(HDC)>& paint_whole) {
        const std::string now = differences_from(paint_whole);
        if (!now.empty()) return now;
        if (painted_outside() == 0) return "the outside paints did not reach the paint hook";
        const std::string after = differences_from(paint_whole);
        return after.empty() ? "" : "after the outside paints: " + after;
    }

private:
    static GadgetWindow*& current() {
        static GadgetWindow* window = nullptr;
        return window;
    }
    // The gadget's paint hook as the window calls it, counted and preceded by before_paint.
    static void counted_paint(HDC target, HDC source) {
        GadgetWindow* w = current();
        w->before_paint();
        ++w->paints_;
        w->paint_(target, source);
    }
    GadgetDesc desc_;
    void (*paint_)(HDC, HDC);
    HWND window_ = nullptr;
    int paints_ = 0;
};

// The paint hook drawn whole into target with a fresh scratch DC, as WM_PAINT draws it unclipped.
inline void paint_whole_with(const GadgetDesc& desc, HDC target) {
    HDC scratch = CreateCompatibleDC(target);
    desc.gadget_paint(target, scratch);
    DeleteDC(scratch);
}

}  // namespace gadget_frames
