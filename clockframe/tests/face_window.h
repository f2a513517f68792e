// A face on a real frame window for tests and benchmarks: created with a clock the caller sets and its
// timer stopped, so that the caller ticks it; hidden, to be painted where the caller likes, or shown,
// to be ticked through its window procedure and read back from the window.
#pragma once
#include <functional>
#include <memory>

#include "clock_frame.h"

template <class Face>
struct FaceWindow {
    Face face;
    std::unique_ptr<ClockFrameWindow> frame;

    // The time every tick of every FaceWindow reads.
    static SYSTEMTIME& clock() {
        static SYSTEMTIME t = {};
        return t;
    }
    static void set_clock(int year, int month, int day, int hour = 12, int minute = 0, int second = 0,
                          int millisecond = 0) {
        SYSTEMTIME& t = clock();
        t = {};
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        t.wMilliseconds = static_cast<WORD>(millisecond);
    }
    static void WINAPI read_clock(LPSYSTEMTIME out) { *out = clock(); }

    // False when the window cannot be made.
    bool open(const ClockConstants& constants, bool shown = false) {
        frame.reset(new ClockFrameWindow(constants, face, GetModuleHandleW(nullptr)));
        frame->readClock = read_clock;
        frame->timer.own = false;  // the periods it plans are only noted (frame->timer.armed_ms)
        if (!frame->Create()) return false;
        if (!shown) {
            ShowWindow(frame->window, SW_HIDE);  // a hidden window takes no part in the ticks' repaints
            return true;
        }
        SetWindowPos(frame->window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UpdateWindow(frame->window);
        return true;
    }
    // One tick as the timer delivers it, through the window procedure: the tick repaints what it
    // changed in the window before this returns.
    void tick() { SendMessageW(frame->window, WM_TIMER, IDT_CLOCK_TICK, 0); }
    // The whole window area painted into target as WM_PAINT paints it.
    void paint(HDC target) {
        RECT all = {0, 0, constants_width(), constants_height()};
        frame->Paint(target, all);
    }
    // What the window itself shows, copied from its own device context into target.
    void shown(HDC target) {
        HDC dc = GetDC(frame->window);
        BitBlt(target, 0, 0, constants_width(), constants_height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(frame->window, dc);
    }
    // Milliseconds a paint into target takes, over `paints` paints with `between` run before each.
    double ms_per_paint(HDC target, int paints, const std::function<void()>& between = nullptr) {
        paint(target);
        return ms_per(paints, between, [&] { paint(target); });
    }
    // Milliseconds one tick takes as the timer delivers it (the tick and its repaint of what it
    // changed), over `ticks` ticks with `between` run before each.
    double ms_per_tick(int ticks, const std::function<void()>& between = nullptr) {
        return ms_per(ticks, between, [&] { tick(); });
    }
    ~FaceWindow() {
        if (frame && frame->window) DestroyWindow(frame->window);
        frame.reset();
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

private:
    static double ms_per(int n, const std::function<void()>& between, const std::function<void()>& step) {
        GdiFlush();
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < n; ++i) {
            if (between) between();
            step();
        }
        GdiFlush();
        QueryPerformanceCounter(&t1);
        return 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / n;
    }
    int constants_width() const { return frame->constants.window.right - frame->constants.window.left; }
    int constants_height() const { return frame->constants.window.bottom - frame->constants.window.top; }
};
