// A program's face on its real, shown frame window, ticked through the window procedure as its timer
// ticks it: each tick paints what it changed into the window at once, and the window's picture is
// read back and compared, pixel for pixel, with a whole repaint of the same state into memory.
#pragma once
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "clockframe/tests/face_window.h"
#include "frame_probes.h"
#include "picture.h"

namespace framepictures {

template <class Face>
struct ShownFace {
    using Window = FaceWindow<frameprobe::PaintNoting<Face>>;
    Window window;
    int w, h;
    // Opened at the given local time: the creation tick reads it.
    ShownFace(const ClockConstants& constants, int year, int month, int day, int hour, int minute, int second,
              int millisecond)
        : w(constants.window.right - constants.window.left), h(constants.window.bottom - constants.window.top) {
        set_clock(year, month, day, hour, minute, second, millisecond);
        opened = window.open(constants, /*shown*/ true);
    }
    bool opened = false;
    // The time every later tick reads.
    static void set_clock(int year, int month, int day, int hour, int minute, int second, int millisecond) {
        Window::set_clock(year, month, day, hour, minute, second, millisecond);
    }
    ClockFrameWindow& frame() { return *window.frame; }
    frameprobe::PaintNoting<Face>& face() { return window.face; }

    // One tick at the window's clock; the rectangles it painted.
    std::vector<RECT> tick() {
        window.face.painted.clear();
        window.tick();
        return window.face.painted;
    }
    // WM_TIMECHANGE posted as the system posts it, and the queue run until it is handled; the
    // rectangles painted meanwhile.
    std::vector<RECT> time_changed() {
        window.face.painted.clear();
        PostMessageW(window.frame->window, WM_TIMECHANGE, 0, 0);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        return window.face.painted;
    }
    // "" when the window shows what a whole repaint of the same state draws, else where it differs.
    // keep_state runs after the repaint, for a face whose paint moves something on (the flashes).
    std::string differs_from_repaint(const std::function<void()>& keep_state = nullptr) {
        testkit::Canvas shown(w, h), whole(w, h);
        shown.fill(0xFF00FF);
        window.shown(shown.dc());
        whole.fill(0x00FFFF);
        const std::vector<RECT> painted = window.face.painted;
        window.paint(whole.dc());
        window.face.painted = painted;
        if (keep_state) keep_state();
        return testkit::differences(shown, testkit::Picture(whole));
    }
};

// The rectangles as text, "(l, t)-(r, b) ..." ("" for none), for expectations a failure can show.
inline std::string rects_text(const std::vector<RECT>& rects) {
    std::string out;
    for (const RECT& r : rects) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s(%ld, %ld)-(%ld, %ld)", out.empty() ? "" : " ", r.left, r.top, r.right,
                      r.bottom);
        out += buf;
    }
    return out;
}

}  // namespace framepictures
