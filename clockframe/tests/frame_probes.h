// What a clock program's frame asks of the system and what its window gets, for tests: a system call
// caught at this executable's import of it (the timer period asked for, the point a menu is opened at),
// and a program's own face on a real, visible frame window ticked by the frame's own timer, with the
// gaps between its ticks and the rectangles each tick painted.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clock_frame.h"
#include "import_probe.h"

// The slots of this executable's import table through which every call of the code linked into it
// goes (32-bit names: the stdcall argument bytes follow the @).
extern "C" decltype(&SetTimer) frameprobe_imp_SetTimer __asm__("__imp__SetTimer@16");
extern "C" decltype(&TrackPopupMenu) frameprobe_imp_TrackPopupMenu __asm__("__imp__TrackPopupMenu@28");

namespace frameprobe {

using testkit::ImportProbe;

// The SetTimer calls made while a probe on it lives: window, id and period of each.
struct TimerAsked {
    HWND window;
    UINT_PTR id;
    UINT period;
};
inline std::vector<TimerAsked>& timers_asked() {
    static std::vector<TimerAsked> asked;
    return asked;
}
inline decltype(&SetTimer)& system_set_timer() {
    static decltype(&SetTimer) f = nullptr;
    return f;
}
inline UINT_PTR WINAPI noting_set_timer(HWND window, UINT_PTR id, UINT period, TIMERPROC callback) {
    timers_asked().push_back({window, id, period});
    return system_set_timer()(window, id, period, callback);
}

// A program's face that also notes the rectangle of every paint it is given (the update rectangle).
template <class Face>
struct PaintNoting : Face {
    std::vector<RECT> painted;
    void PaintFace(ClockFrameWindow& frame, const ClockSurface& s) override {
        painted.push_back({s.left, s.top, s.left + s.pixels.width, s.top + s.pixels.height});
        Face::PaintFace(frame, s);
    }
};

// What a run of the frame's own timer showed.
struct TickRun {
    bool created = false;
    std::vector<TimerAsked> asked;   // SetTimer calls of the window's creation
    std::vector<double> gaps_ms;     // between consecutive ticks, as the window received them
    std::vector<std::vector<RECT>> tick_paints;  // for each tick, the rectangles painted while it was handled
    SYSTEMTIME created_now = {};                 // the reading of the creation tick
    std::vector<SYSTEMTIME> tick_now;            // the reading of each tick
    std::vector<int> tick_armed;                 // the period armed after each tick
    double median_gap_ms() const {
        if (gaps_ms.empty()) return 0;
        std::vector<double> g = gaps_ms;
        std::nth_element(g.begin(), g.begin() + g.size() / 2, g.end());
        return g[g.size() / 2];
    }
};

inline double now_ms() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * t.QuadPart / f.QuadPart;
}

// The program's face on its own visible window, created as the program creates it (reading the given
// clock, else the local time), left to its own timer for `ticks` ticks (or until timeout_ms passes);
// after_create runs once the window is made. The window is destroyed before this returns.
template <class Face>
TickRun run_own_ticks(const ClockConstants& constants, int ticks, DWORD timeout_ms,
                      void(WINAPI* clock)(LPSYSTEMTIME) = nullptr,
                      const std::function<void(ClockFrameWindow&)>& after_create = nullptr) {
    TickRun run;
    PaintNoting<Face> face;
    std::unique_ptr<ClockFrameWindow> frame(new ClockFrameWindow(constants, face, GetModuleHandleW(nullptr)));
    if (clock) frame->readClock = clock;
    timers_asked().clear();
    {
        ImportProbe<decltype(&SetTimer)> probe(&frameprobe_imp_SetTimer, noting_set_timer);
        system_set_timer() = probe.original();
        run.created = frame->Create() != nullptr;
    }
    run.asked = timers_asked();
    if (!run.created) return run;
    run.created_now = frame->now;
    UpdateWindow(frame->window);
    if (after_create) after_create(*frame);

    const double start = now_ms();
    double last = -1;
    int seen = 0;
    while (seen <= ticks && now_ms() - start < timeout_ms) {
        MSG m;
        if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        const bool tick = m.message == WM_TIMER && m.hwnd == frame->window && m.wParam == IDT_CLOCK_TICK;
        if (!tick) {
            DispatchMessageW(&m);
            continue;
        }
        const double at = now_ms();
        if (last >= 0) run.gaps_ms.push_back(at - last);
        last = at;
        ++seen;
        face.painted.clear();
        DispatchMessageW(&m);
        run.tick_paints.push_back(face.painted);
        run.tick_now.push_back(frame->now);
        run.tick_armed.push_back(static_cast<int>(frame->timer.armed_ms));
    }
    DestroyWindow(frame->window);
    frame.reset();
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    return run;
}

// "" when the run shows what a program's own timer must: one SetTimer call at creation, for the window,
// with id 4567 and period_ms; ticks arriving period_ms apart (the median gap within a fifth of it); and
// each of `ticks` ticks painting the rectangle `area` once and nothing else (or, with or_nothing, some
// painting it and the others nothing). Else what came instead.
inline std::string own_ticks_differ(const TickRun& run, UINT period_ms, const RECT& area, int ticks,
                                    bool or_nothing = false) {
    char buf[160];
    std::string out;
    if (!run.created) return "the window was not created";
    if (run.asked.size() != 1 || run.asked[0].id != IDT_CLOCK_TICK || run.asked[0].period != period_ms) {
        std::snprintf(buf, sizeof buf, "%u SetTimer calls, the first id %u period %u; expected one, id %u period %u; ",
                      static_cast<unsigned>(run.asked.size()), run.asked.empty() ? 0u : unsigned(run.asked[0].id),
                      run.asked.empty() ? 0u : run.asked[0].period, unsigned(IDT_CLOCK_TICK), period_ms);
        out += buf;
    }
    const double gap = run.median_gap_ms();
    if (static_cast<int>(run.gaps_ms.size()) < ticks || gap < period_ms * 0.8 || gap > period_ms * 1.2) {
        std::snprintf(buf, sizeof buf, "%u ticks %.1f ms apart (median); expected %d ticks %u ms apart; ",
                      static_cast<unsigned>(run.gaps_ms.size() + 1), gap, ticks, period_ms);
        out += buf;
    }
    std::size_t painting = 0;
    for (const std::vector<RECT>& p : run.tick_paints) painting += !p.empty();
    if (or_nothing && painting == 0) out += "no tick painted; ";
    for (std::size_t i = 0; i < run.tick_paints.size(); ++i) {
        const std::vector<RECT>& p = run.tick_paints[i];
        if (p.size() == 1 && EqualRect(&p[0], &area)) continue;
        if (or_nothing && p.empty()) continue;
        if (p.empty()) {
            std::snprintf(buf, sizeof buf, "tick %u painted nothing; ", static_cast<unsigned>(i));
        } else {
            std::snprintf(buf, sizeof buf, "tick %u painted %u rectangles, the first (%ld, %ld)-(%ld, %ld); ",
                          static_cast<unsigned>(i), static_cast<unsigned>(p.size()), p[0].left, p[0].top,
                          p[0].right, p[0].bottom);
        }
        out += buf;
        std::snprintf(buf, sizeof buf, "expected (%ld, %ld)-(%ld, %ld) once a tick; ", area.left, area.top, area.right,
                      area.bottom);
        out += buf;
        break;
    }
    return out;
}

}  // namespace frameprobe
