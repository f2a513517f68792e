// A face on a real frame window for tests and benchmarks: created with a clock the caller sets, its
// timer stopped and its window hidden, so that the caller ticks it and paints it where it likes.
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
    bool open(const ClockConstants& constants) {
        frame.reset(new ClockFrameWindow(constants, face, GetModuleHandleW(nullptr)));
        frame->readClock = read_clock;
        if (!frame->Create()) return false;
        KillTimer(frame->window, IDT_CLOCK_TICK);
        ShowWindow(frame->window, SW_HIDE);  // a hidden window takes no part in the ticks' repaints
        return true;
    }
    // The whole window area painted into target as WM_PAINT paints it.
    void paint(HDC target) {
        RECT all = {0, 0, constants_width(), constants_height()};
        frame->Paint(target, all);
    }
    // Milliseconds a paint into target takes, over `paints` paints with `between` run before each.
    double ms_per_paint(HDC target, int paints, const std::function<void()>& between = nullptr) {
        paint(target);
        GdiFlush();
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < paints; ++i) {
            if (between) between();
            paint(target);
        }
        GdiFlush();
        QueryPerformanceCounter(&t1);
        return 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / paints;
    }
    ~FaceWindow() {
        if (frame && frame->window) DestroyWindow(frame->window);
        frame.reset();
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

private:
    int constants_width() const { return frame->constants.window.right - frame->constants.window.left; }
    int constants_height() const { return frame->constants.window.bottom - frame->constants.window.top; }
};
