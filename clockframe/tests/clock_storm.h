// The message storm as every program on the clock frame takes it: its menu commands (the alarm dialog as
// a modal one where the program has it), the notification-icon callbacks, the menu key, exit left out;
// afterwards the window brought back shown, opaque, not topmost and at its place.
#pragma once
#include "clock_frame.h"
#include "robustness.h"

inline testkit::Storm clock_storm(HWND window, POINT place, bool alarm) {
    testkit::Storm s;
    s.window = window;
    s.command_ids = {ID_CLOCK_HALF_TRANSPARENT, ID_CLOCK_TOPMOST};
    if (alarm)
        s.modal_command_ids = {ID_CLOCK_ALARM};
    else
        s.command_ids.insert(s.command_ids.end(), {ID_CALENDAR_PREV_MONTH, ID_CALENDAR_NEXT_MONTH});
    s.avoid = {ID_CLOCK_EXIT};
    s.timer_ids = {IDT_CLOCK_TICK, 1, 2};
    // The frame's menu opens on the right button's release (the system turns it into WM_CONTEXTMENU):
    // the buttons come as the messages below, the release marked modal, not among the random presses,
    // whose right release would open a menu unawaited.
    s.presses = 0;
    s.right_presses = 0;
    // Under Wine the character of a posted key is posted behind whatever is already queued, so it can
    // reach a menu that a later message opens, where a mnemonic letter (or Enter) picks an item, exit
    // among them: the keys leave out the menus' letters and Enter.
    s.key_codes = {VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_BACK, VK_HOME, VK_END,
                   VK_ESCAPE, VK_F1, VK_F2, VK_F5, 'B', 'Z', '1', '5'};
    // Adding and removing the notification icon is slow without a tray: a few of each.
    s.slow_messages = {{WM_COMMAND, ID_CLOCK_TRAY, 0, false},
                       {WM_COMMAND, ID_CLOCK_RESTORE, 0, false},
                       {WM_CLOCKTRAY, CLOCK_TRAY_UID, WM_LBUTTONDBLCLK, false}};
    s.extra_messages = {{WM_CLOCKTRAY, CLOCK_TRAY_UID, WM_RBUTTONDOWN, true},  // the icon's menu
                        {WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1), true},        // the menu key
                        {WM_RBUTTONUP, 0, MAKELPARAM(40, 60), true},          // the right-button menu
                        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 200), false},  // a drag (the release below,
                                                                                     // or the storm's, ends it)
                        {WM_LBUTTONUP, 0, MAKELPARAM(120, 200), false},
                        {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(60, 30), false},
                        {WM_MBUTTONUP, 0, MAKELPARAM(60, 30), false},
                        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 300), false},
                        {WM_CLOCKTRAY, CLOCK_TRAY_UID + 1, WM_RBUTTONDOWN, false},
                        {WM_CLOCKTRAY, CLOCK_TRAY_UID + 1, WM_LBUTTONDBLCLK, false},
                        {WM_CLOCKTRAY, CLOCK_TRAY_UID, WM_MOUSEMOVE, false},
                        {WM_CONTEXTMENU, 0, MAKELPARAM(-5000, -5000), false},  // outside: nothing opens
                        {WM_PRINTCLIENT, 0, PRF_CLIENT, false}};                 // without a device context
    s.unhide = [window] {
        PostMessageW(window, WM_COMMAND, ID_CLOCK_RESTORE, 0);
        testkit::wait_for([window] { return IsWindowVisible(window) != FALSE; }, 10000);
    };
    s.settle = [window, place] {
        // First every message posted so far, handled: a posted tick repaints at once, which the storm's
        // idle test takes for an empty queue, so a command can still wait behind it. A toggle of the
        // topmost flag posted behind them shows when they are done.
        auto topmost = [window] { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
        const bool was_topmost = topmost();
        PostMessageW(window, WM_COMMAND, ID_CLOCK_TOPMOST, 0);
        testkit::wait_for([&] { return topmost() != was_topmost; }, 10000);
        auto command = [window](WORD id, auto done) {
            if (done()) return;
            PostMessageW(window, WM_COMMAND, id, 0);
            testkit::wait_for(done, 10000);
        };
        command(ID_CLOCK_RESTORE, [window] { return IsWindowVisible(window) != FALSE; });
        command(ID_CLOCK_HALF_TRANSPARENT, [window] {
            BYTE alpha = 0;
            GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr);
            return alpha == 255;
        });
        command(ID_CLOCK_TOPMOST, [topmost] { return !topmost(); });
        SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    return s;
}
