// The message storm as every gadget of the shell takes it: its menu commands and notification-icon
// callbacks, exit left out, and afterwards the gadget brought back shown, opaque, not topmost and centred.
#pragma once
#include "gadget.h"
#include "robustness.h"

inline testkit::Storm gadget_storm(HWND window) {
    testkit::Storm s;
    s.window = window;
    s.command_ids = {IDM_HALF_TRANSPARENT, IDM_TOPMOST};
    s.avoid = {IDM_EXIT};
    s.timer_ids = {GADGET_TIMER_ID, 2, 4567};
    // Adding and removing the notification icon is slow without a tray: a few of each.
    s.slow_messages = {{WM_COMMAND, IDM_TRAY, 0, false},
                       {WM_COMMAND, IDM_RESTORE, 0, false},
                       {WM_TRAYNOTIFY, TRAY_ICON_ID, WM_LBUTTONDBLCLK, false}};
    s.extra_messages = {{WM_TRAYNOTIFY, TRAY_ICON_ID, WM_RBUTTONDOWN, true},  // the icon's menu
                        {WM_TRAYNOTIFY, TRAY_ICON_ID + 1, WM_RBUTTONDOWN, false},
                        {WM_TRAYNOTIFY, TRAY_ICON_ID + 1, WM_LBUTTONDBLCLK, false},
                        {WM_TRAYNOTIFY, TRAY_ICON_ID, WM_MOUSEMOVE, false},
                        {WM_TRAYNOTIFY, TRAY_ICON_ID, WM_LBUTTONDOWN, false}};
    s.unhide = [window] {
        PostMessageA(window, WM_COMMAND, IDM_RESTORE, 0);
        testkit::wait_for([window] { return IsWindowVisible(window) != FALSE; }, 10000);
    };
    s.settle = [window] {
        auto command = [window](WORD id, auto done) {
            if (done()) return;
            PostMessageA(window, WM_COMMAND, id, 0);
            testkit::wait_for(done, 10000);
        };
        command(IDM_RESTORE, [window] { return IsWindowVisible(window) != FALSE; });
        command(IDM_HALF_TRANSPARENT, [window] {
            BYTE alpha = 0;
            GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr);
            return alpha == 255;
        });
        command(IDM_TOPMOST, [window] { return !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST); });
        RECT r;
        GetWindowRect(window, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    return s;
}
