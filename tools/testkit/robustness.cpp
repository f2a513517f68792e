#include "robustness.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

namespace testkit {

namespace {

// What a storm sent and closed, and how long it took.
struct StormReport {
    int sent = 0;
    int modal_sent = 0;
    int dismissed = 0;  // menus, dialogs and move loops closed
    DWORD ms = 0;
};

struct ThreadWindows {
    HWND main;
    std::vector<HWND> popups;
};

BOOL CALLBACK collect_popup(HWND w, LPARAM data) {
    ThreadWindows* t = reinterpret_cast<ThreadWindows*>(data);
    if (w != t->main && IsWindowVisible(w)) t->popups.push_back(w);
    return TRUE;
}

// Visible top-level windows of the program's thread other than its main window: menus, dialogs.
std::vector<HWND> popups_of(Program& program, HWND window) {
    ThreadWindows t{window, {}};
    EnumThreadWindows(program.thread_id(), collect_popup, reinterpret_cast<LPARAM>(&t));
    return t.popups;
}

DWORD gui_flags(Program& program) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(program.thread_id(), &info)) return 0;
    return info.flags;
}

bool class_is(HWND w, const char* name) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpiA(cls, name) == 0;
}

LPARAM key_lparam(UINT vk, bool up) {
    LPARAM l = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, 0) & 0xFF) << 16);
    if (up) l |= (1u << 30) | (1u << 31);
    return l;
}

void post_key(HWND window, UINT vk) {
    PostMessageA(window, WM_KEYDOWN, vk, key_lparam(vk, false));
    PostMessageA(window, WM_KEYUP, vk, key_lparam(vk, true));
}

// again: the popup was told to close before and still shows.
bool default_dismiss(HWND main, HWND popup, bool again) {
    if (class_is(popup, "#32768")) {  // a popup menu: ended as EndMenu ends it, by its own loop
        PostMessageA(popup, WM_CANCELMODE, 0, 0);
        // Escape only for a menu that outlived that (a move loop around it can hold the cancel back):
        // should the menu be gone when Escape arrives, a program that ends on Escape would end.
        if (again) post_key(main, VK_ESCAPE);
        return true;
    }
    if (class_is(popup, "#32770")) {  // a dialog or a message box
        PostMessageA(popup, WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    return false;
}

// Polls for a menu or dialog of the program for up to ms milliseconds.
void wait_for_popup(Program& program, HWND window, DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms && program.running()) {
        if (!popups_of(program, window).empty()) return;
        Sleep(1);
    }
}

// Closes every menu, dialog and move loop of the program; returns how many it closed, -1 when the
// program ended or stopped answering meanwhile.
int close_modal_windows(Program& program, const Storm& storm) {
    int closed = 0;
    std::vector<HWND> told;  // popups already told to close
    for (int round = 0; round < 40; ++round) {
        if (!wait_until_idle(program, storm.window)) return -1;
        bool acted = false;
        for (HWND popup : popups_of(program, storm.window)) {
            bool done = storm.dismiss ? storm.dismiss(popup) : false;
            if (!done) {
                const bool again = std::find(told.begin(), told.end(), popup) != told.end();
                done = default_dismiss(storm.window, popup, again);
                if (!again) told.push_back(popup);
            }
            acted |= done;
        }
        if (!acted && (gui_flags(program) & GUI_INMENUMODE)) {
            // A menu on its way: it shows in a moment, and is closed then.
            wait_for_popup(program, storm.window, storm.modal_wait_ms);
            if (!popups_of(program, storm.window).empty()) continue;
        }
        if (!acted && (gui_flags(program) & GUI_INMOVESIZE)) {
            // A drag that waits for its release. Only then is a button message posted here: inside a
            // menu's loop a posted button acts at the real cursor, which is where the menu opened.
            PostMessageA(storm.window, WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
            acted = true;
        }
        if (!acted) return closed;
        ++closed;
        // Give what was closed the time to go before looking again.
        wait_for([&] { return !program.running() || (popups_of(program, storm.window).empty() &&
                                                     !(gui_flags(program) & (GUI_INMENUMODE | GUI_INMOVESIZE))); },
                 300);
    }
    return closed;
}

class Sender {
public:
    // before_modal runs right before a modal message is posted: the storm empties the queue there, so that
    // nothing queued behind the message can reach the menu it opens.
    Sender(const Storm& s, std::function<void()> before_modal) : s_(s), rng_(s.seed), before_modal_(before_modal) {
        RECT r = {};
        GetClientRect(s.window, &r);
        w_ = std::max<LONG>(r.right, 1);
        h_ = std::max<LONG>(r.bottom, 1);
        for (WORD id : s.command_ids)
            if (!avoided(id)) commands_.push_back(id);
        for (const StormMessage& m : s.extra_messages) (m.modal ? modal_extras_ : extras_).push_back(m);
    }

    enum Posted { PLAIN, MODAL, PRESS };
    // Posts one random message: a plain one, one that may have opened a menu or dialog, or a left press.
    Posted post_random(bool modal_allowed) {
        for (int tries = 0; tries < 8; ++tries) {
            int kind = pick_kind();
            bool modal = false;
            if (send(kind, modal_allowed, modal)) return !modal ? PLAIN : kind == PRESSES ? PRESS : MODAL;
        }
        post(WM_MOUSEMOVE, 0, point());
        return PLAIN;
    }
    void post_command(WORD id) { PostMessageA(s_.window, WM_COMMAND, id, 0); }
    void post_message(const StormMessage& m) { PostMessageA(s_.window, m.message, m.wparam, m.lparam); }

private:
    enum Kind { MOVES, PRESSES, RIGHT, KEYS, COMMANDS, TIMERS, PAINTS, ACTIVATIONS, EXTRAS, KINDS };

    int weight(int kind) const {
        switch (kind) {
        case MOVES: return s_.moves;
        case PRESSES: return s_.presses;
        case RIGHT: return s_.right_presses;
        case KEYS: return s_.key_codes.empty() ? 0 : s_.keys;
        case COMMANDS:
            return commands_.empty() && !s_.random_command_ids && s_.modal_command_ids.empty() ? 0 : s_.commands;
        case TIMERS: return s_.timer_ids.empty() ? 0 : s_.timers;
        case PAINTS: return s_.paints;
        case ACTIVATIONS: return s_.activations;
        case EXTRAS: return s_.extra_messages.empty() ? 0 : s_.extras;
        }
        return 0;
    }
    int pick_kind() {
        int total = 0;
        for (int k = 0; k < KINDS; ++k) total += std::max(weight(k), 0);
        if (total == 0) return MOVES;
        int r = static_cast<int>(rng_() % static_cast<unsigned>(total));
        for (int k = 0; k < KINDS; ++k) {
            r -= std::max(weight(k), 0);
            if (r < 0) return k;
        }
        return MOVES;
    }
    unsigned below(size_t n) { return static_cast<unsigned>(rng_() % n); }
    // A point inside the client area or up to half its size beyond it on any side.
    LPARAM point() {
        int x = static_cast<int>(below(2 * w_)) - w_ / 2, y = static_cast<int>(below(2 * h_)) - h_ / 2;
        return MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
    }
    bool avoided(WORD id) const { return std::find(s_.avoid.begin(), s_.avoid.end(), id) != s_.avoid.end(); }
    void post(UINT m, WPARAM w, LPARAM l) { PostMessageA(s_.window, m, w, l); }

    bool send(int kind, bool modal_allowed, bool& modal) {
        switch (kind) {
        case MOVES:
            if (below(8) == 0)
                post(WM_MOUSEWHEEL, MAKEWPARAM(0, (below(2) ? 120 : -120)), point());
            else
                post(WM_MOUSEMOVE, 0, point());
            return true;
        case PRESSES: {
            static const UINT presses[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MBUTTONDOWN,
                                           WM_MBUTTONUP, WM_RBUTTONUP};
            static const WPARAM held[] = {MK_LBUTTON, 0, MK_LBUTTON, MK_MBUTTON, 0, 0};
            unsigned k = below(s_.right_click ? 5 : 6);  // a right release only with its press, below
            post(presses[k], held[k], point());
            // A left press may start a drag, whose loop takes the release only after it began: the
            // storm waits for the program and then releases, as a hand would.
            modal = presses[k] == WM_LBUTTONDOWN && s_.left_press_waits;
            return true;
        }
        case RIGHT: {
            if (s_.right_press_modal && !modal_allowed) return false;
            if (s_.right_press_modal) before_modal_();
            const LPARAM at = point();
            post(WM_RBUTTONDOWN, MK_RBUTTON, at);
            if (s_.right_click) post(WM_RBUTTONUP, 0, at);
            modal = s_.right_press_modal;
            return true;
        }
        case KEYS: {
            UINT vk = s_.key_codes[below(s_.key_codes.size())];
            bool up = below(2) == 1;
            post(up ? WM_KEYUP : WM_KEYDOWN, vk, key_lparam(vk, up));
            return true;
        }
        case COMMANDS: {
            unsigned r = below(8);
            if (r == 0 && !s_.modal_command_ids.empty()) {
                if (!modal_allowed) return false;
                before_modal_();
                post_command(s_.modal_command_ids[below(s_.modal_command_ids.size())]);
                modal = true;
                return true;
            }
            if ((r <= 2 && s_.random_command_ids) || commands_.empty()) {
                if (!s_.random_command_ids) return false;
                WORD id = static_cast<WORD>(rng_());
                bool known = std::find(s_.modal_command_ids.begin(), s_.modal_command_ids.end(), id) !=
                                 s_.modal_command_ids.end() ||
                             std::any_of(s_.slow_messages.begin(), s_.slow_messages.end(), [id](const StormMessage& m) {
                                 return m.message == WM_COMMAND && LOWORD(m.wparam) == id;
                             });
                if (avoided(id) || known) return false;
                post_command(id);
                return true;
            }
            post_command(commands_[below(commands_.size())]);
            return true;
        }
        case TIMERS:
            post(WM_TIMER, s_.timer_ids[below(s_.timer_ids.size())], 0);
            return true;
        case PAINTS: {
            // Invalidated as the system invalidates (a posted WM_PAINT would validate what the storm's
            // own waits invalidate, and no program ever receives one).
            RECT r;
            r.left = static_cast<LONG>(below(w_));
            r.top = static_cast<LONG>(below(h_));
            r.right = r.left + 1 + static_cast<LONG>(below(w_));
            r.bottom = r.top + 1 + static_cast<LONG>(below(h_));
            UINT flags = RDW_INVALIDATE | (below(2) ? RDW_ERASE : 0) | (below(4) == 0 ? RDW_FRAME : 0);
            RedrawWindow(s_.window, below(3) == 0 ? nullptr : &r, nullptr, flags);
            return true;
        }
        case ACTIVATIONS: {
            unsigned r = below(5);
            if (r == 0) post(WM_ACTIVATE, below(3), 0);  // WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE
            if (r == 1) post(WM_ACTIVATEAPP, below(2), 0);
            if (r == 2) post(WM_NCACTIVATE, below(2), 0);
            if (r == 3) post(WM_SETFOCUS, 0, 0);
            if (r == 4) post(WM_KILLFOCUS, 0, 0);
            return true;
        }
        case EXTRAS: {
            bool pick_modal = !modal_extras_.empty() && (extras_.empty() || below(4) == 0);
            if (pick_modal && !modal_allowed) return false;
            const std::vector<StormMessage>& from = pick_modal ? modal_extras_ : extras_;
            const StormMessage& m = from[below(from.size())];
            if (m.modal) before_modal_();
            post(m.message, m.wparam, m.lparam);
            modal = m.modal;
            return true;
        }
        }
        return false;
    }

    const Storm& s_;
    std::mt19937 rng_;
    int w_, h_;
    std::vector<WORD> commands_;
    std::vector<StormMessage> extras_, modal_extras_;
    std::function<void()> before_modal_;
};

std::string describe_end(Program& program, int sent) {
    std::ostringstream out;
    DWORD code = 0;
    if (!program.running() && GetExitCodeProcess(program.process(), &code))
        out << "the program ended (exit code " << code << ") after " << sent << " messages";
    else {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(program.thread_id(), &info);
        out << "the program stopped answering after " << sent << " messages (thread flags " << info.flags
            << ", " << popups_of(program, program.window()).size() << " popups, window "
            << (IsWindowVisible(program.window()) ? "shown" : "hidden") << ", update region "
            << (GetUpdateRect(program.window(), nullptr, FALSE) ? "left" : "none") << ")";
    }
    return out.str();
}

}  // namespace

bool wait_until_idle(Program& program, HWND window, DWORD timeout_ms) { return wait_for_paint(program, window, timeout_ms, 2); }

bool wait_for_paint(Program& program, HWND window, DWORD timeout_ms, int probes) {
    if (!program.running() || !IsWindow(window)) return false;
    DWORD start = GetTickCount();
    if (!IsWindowVisible(window)) {
        // A hidden window gets no paint: a sent message at least shows the program answers.
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeout_ms, &result) != 0;
    }
    // A paint is made only once no posted message or input is left ahead of it. Twice: the program may
    // have taken a paint from before the last post, whose BeginPaint validates the first invalidation.
    for (int probe = 0; probe < probes; ++probe) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
        while (GetUpdateRect(window, nullptr, FALSE)) {
            if (!program.running() || GetTickCount() - start > timeout_ms) return false;
            Sleep(1);
        }
    }
    return true;
}

::testing::AssertionResult run_storm(Program& program, const Storm& storm) {
    if (!storm.window || !program.running()) return ::testing::AssertionFailure() << "no program to storm";
    StormReport r;
    DWORD start = GetTickCount();
    bool lost = false;
    Sender sender(storm, [&] {
        int closed = close_modal_windows(program, storm);
        if (closed < 0) lost = true;
        else r.dismissed += closed;
    });
    // The slow commands go at random moments fixed up front.
    std::mt19937 rng(storm.seed ^ 0x5EED);
    std::vector<std::pair<int, size_t>> slow;
    for (size_t m = 0; m < storm.slow_messages.size(); ++m)
        for (int k = 0; k < storm.slow_times; ++k)
            slow.push_back({static_cast<int>(rng() % static_cast<unsigned>(std::max(storm.count, 1))), m});
    std::sort(slow.begin(), slow.end());
    size_t next_slow = 0;
    int last_modal = -storm.modal_every;
    for (int i = 0; i < storm.count; ++i) {
        bool wait = false, slow_sent = false;
        if (next_slow < slow.size() && slow[next_slow].first <= i) {
            sender.post_message(storm.slow_messages[slow[next_slow++].second]);
            slow_sent = true;
        } else {
            Sender::Posted posted = sender.post_random(i - last_modal >= storm.modal_every && IsWindowVisible(storm.window));
            if (posted == Sender::MODAL) {
                last_modal = i;
                ++r.modal_sent;
            }
            if (posted == Sender::PRESS) {
                // Once the program has taken the press (and begun a drag, if it does), release it. One
                // probe: a release that comes too early leaves a drag that the next check ends.
                if (!wait_for_paint(program, storm.window, 20000, 1))
                    return ::testing::AssertionFailure() << describe_end(program, r.sent + 1);
                PostMessageA(storm.window, WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
            }
            wait = posted == Sender::MODAL;
        }
        ++r.sent;
        if (lost) return ::testing::AssertionFailure() << describe_end(program, r.sent);
        // A menu may show only after the program has already painted (it paints on activation while
        // it opens the menu): a moment for it to appear before the storm goes on.
        if (wait) {
            wait_until_idle(program, storm.window);
            wait_for_popup(program, storm.window, storm.modal_wait_ms);
        }
        // Now and then, and after anything that may have opened a menu or dialog: wait for the program
        // to catch up, close what it opened, and make sure it still runs.
        if (wait || slow_sent || i % 1000 == 999) {
            int closed = close_modal_windows(program, storm);
            if (closed < 0) return ::testing::AssertionFailure() << describe_end(program, r.sent);
            r.dismissed += closed;
            // A hidden window cannot show when the program is done: the storm brings it back soon.
            if (!wait && storm.unhide && !IsWindowVisible(storm.window)) storm.unhide();
        }
    }
    int closed = close_modal_windows(program, storm);
    if (closed < 0) return ::testing::AssertionFailure() << describe_end(program, r.sent);
    r.dismissed += closed;
    if (storm.settle) storm.settle();
    if (!wait_until_idle(program, storm.window)) return ::testing::AssertionFailure() << describe_end(program, r.sent);
    r.ms = GetTickCount() - start;
    std::printf("storm: %d messages, %d modal, %d closed, %lu ms\n", r.sent, r.modal_sent, r.dismissed,
                static_cast<unsigned long>(r.ms));
    return ::testing::AssertionSuccess() << r.sent << " messages (" << r.modal_sent << " modal, " << r.dismissed
                                         << " closed) in " << r.ms << " ms";
}

DWORD exit_by_command(Program& program, HWND window, WORD exit_command, DWORD timeout_ms) {
    PostMessageA(window, WM_COMMAND, exit_command, 0);
    return program.wait_exit(timeout_ms);
}

::testing::AssertionResult long_paint_run(Canvas& canvas, int frames, const std::function<void(HDC, int)>& paint,
                                          int spare) {
    // A few frames first, so that what a program makes once and keeps (a cache) is made before counting.
    for (int i = 0; i < frames && i < 16; ++i) paint(canvas.dc(), i);
    // Take every GDI handle the process can still get, then give back `spare` of them.
    std::vector<HRGN> hoard;
    const size_t limit = 1000000;
    for (HRGN h; hoard.size() < limit && (h = CreateRectRgn(0, 0, 1, 1)) != nullptr;) hoard.push_back(h);
    if (hoard.size() >= limit) {
        for (HRGN h : hoard) DeleteObject(h);
        return ::testing::AssertionFailure() << "no GDI handle limit found";
    }
    for (int k = 0; k < spare && !hoard.empty(); ++k) DeleteObject(hoard.back()), hoard.pop_back();
    DWORD start = GetTickCount();
    for (int i = 0; i < frames; ++i) paint(canvas.dc(), i);
    GdiFlush();
    DWORD ms = GetTickCount() - start;
    // As many handles as were left must still be there.
    std::vector<HRGN> left;
    for (HRGN h; left.size() < static_cast<size_t>(spare) * 2 && (h = CreateRectRgn(0, 0, 1, 1)) != nullptr;)
        left.push_back(h);
    const size_t free_after = left.size();
    for (HRGN h : left) DeleteObject(h);
    for (HRGN h : hoard) DeleteObject(h);
    if (free_after != static_cast<size_t>(spare))
        return ::testing::AssertionFailure() << frames << " paints left " << free_after << " of " << spare
                                             << " spare GDI handles free (" << hoard.size() << " held)";
    return ::testing::AssertionSuccess() << frames << " paints in " << ms << " ms with " << spare << " of "
                                         << hoard.size() + spare << " GDI handles free";
}

}  // namespace testkit
