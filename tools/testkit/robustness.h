// Two checks every program's tests run: a storm of random window messages at the program running as its
// own process, and a long run of paints with the GDI handles nearly used up.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit.h"

namespace testkit {

// One message the storm may post: a program's own (a notification-icon callback, a private message).
// `modal` marks one that may open a menu or a dialog: the storm then waits for it and closes what opened
// before it sends anything else, so that no random key or click lands in that menu.
struct StormMessage {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool modal;
};

// What a storm sends. Each kind has a weight (its share of the messages); a kind without entries is
// skipped. Every message goes to `window` through PostMessage, as the program's queue would receive it.
struct Storm {
    HWND window = nullptr;  // the program's main window
    int count = 100000;
    unsigned seed = 20261221;

    // Mouse messages at random points inside the client area and up to half its size outside it.
    int moves = 30;   // WM_MOUSEMOVE, WM_MOUSEWHEEL
    int presses = 8;  // left and middle button downs, ups and double clicks (the right button: below)
    // After a left press the storm waits for the program and releases the button, since a press that
    // the program turns into a drag starts the system's move loop, which takes only a later release.
    bool left_press_waits = true;
    // Right-button presses, modal (the usual context menu) unless right_press_modal is false.
    int right_presses = 1;
    bool right_press_modal = true;
    // Each right press is posted with its release, and no lone release is posted: for a program whose
    // menu opens on the release (DefWindowProc's WM_CONTEXTMENU), so that the storm waits for that menu.
    bool right_click = false;
    // Key downs and ups (TranslateMessage makes their characters).
    int keys = 14;
    std::vector<UINT> key_codes = {VK_SPACE, VK_RETURN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_BACK,
                                   VK_HOME, VK_END, VK_F1, VK_F2, VK_F5, 'A', 'P', 'R', 'T', 'X', 'Z', '1', '5'};
    // Menu commands (WM_COMMAND with the id in the low word).
    int commands = 6;
    std::vector<WORD> command_ids;   // the program's own commands, sent at random
    std::vector<WORD> avoid;         // never sent, not even among the random ids: exit and the like
    bool random_command_ids = true;  // a quarter of the commands are random ids outside `avoid`
    // Commands that open a dialog or a menu: sent once in `modal_every` messages, each then closed.
    std::vector<WORD> modal_command_ids;
    // Messages too slow to send often (the notification area answers in about 2 s without a tray):
    // each is sent `slow_times` times at random moments, and the storm waits for it.
    std::vector<StormMessage> slow_messages;
    int slow_times = 3;
    // Timer ticks (WM_TIMER, no callback); include an id the program does not own.
    int timers = 14;
    std::vector<UINT_PTR> timer_ids = {1, 2, 4567};
    int paints = 3;       // invalidations of random parts of the window, with and without erasing
    int activations = 4;  // WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_SETFOCUS, WM_KILLFOCUS
    int extras = 2;
    std::vector<StormMessage> extra_messages;
    int modal_every = 2000;  // modal messages (right presses, modal commands, modal extras) at most this often
    // How long to wait for the menu or dialog of a modal message to show before going on without it
    // (a menu can show well after the program painted its activation).
    DWORD modal_wait_ms = 3000;

    // Closes a window the program opened (a top-level window of its thread other than `window`); returns
    // whether it acted. The default ends a menu by a cancel (and Escape should it outlive that) and
    // posts IDCANCEL to a dialog (class "#32770").
    std::function<bool(HWND popup)> dismiss;
    // Shows the main window again when the storm hid it (a modal message is only sent while it shows,
    // since a hidden window cannot tell when the program has caught up).
    std::function<void()> unhide;
    // Brings the program back to a known look once the storm is over (shown, opaque, in place).
    std::function<void()> settle;
};

// Posts the storm at the program, closing what it opens, then ends every menu, dialog and move loop,
// calls `settle`, and waits until the program has handled everything. Fails when the program ended or
// stopped answering on the way; otherwise prints what it sent and closed and how long it took.
::testing::AssertionResult run_storm(Program& program, const Storm& storm);

// Waits until the program has handled every message posted to `window` so far (it has painted an
// invalidation, which comes only after its posted messages and input); false on timeout or when it ended.
bool wait_until_idle(Program& program, HWND window, DWORD timeout_ms = 20000);
// The same with a given number of invalidations waited for in turn (wait_until_idle takes two).
bool wait_for_paint(Program& program, HWND window, DWORD timeout_ms, int probes);

// Posts the exit command and returns the exit code (STILL_ACTIVE when it did not end in time).
DWORD exit_by_command(Program& program, HWND window, WORD exit_command, DWORD timeout_ms = 10000);

// The long paint run: with all GDI handles of this process but `spare` taken, paints `frames` frames
// (paint(dc, i) draws frame i into the canvas, so a caller walks through its looks by i), then checks that
// exactly as many handles can be made as before: a paint that keeps a font, brush, region, bitmap or DC
// fails here, and also draws wrongly once none is left. The last frame stays on the canvas for the caller
// to compare with its prediction.
::testing::AssertionResult long_paint_run(Canvas& canvas, int frames, const std::function<void(HDC, int)>& paint,
                                          int spare = 64);

}  // namespace testkit
