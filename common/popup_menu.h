// A program's popup menus: where a context menu opens, the tracking of a popup (from the window or from
// its notification-area icon), and an item's check mark. Each family keeps its own flags.
#pragma once
#include <windows.h>
#include <windowsx.h>

namespace popup_menu {

// The point of WM_CONTEXTMENU's lparam on the screen (signed: a monitor left of or above the primary one
// has negative coordinates); the keyboard's menu (Shift+F10, the menu key) sends (-1, -1), which opens at
// the window's client top-left corner.
inline POINT context_point(HWND window, LPARAM lparam) {
    POINT at = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (at.x == -1 && at.y == -1) {
        at = POINT{0, 0};
        ClientToScreen(window, &at);
    }
    return at;
}

// Whether the owner takes the foreground for the menu. A menu opened from a notification-area icon
// needs it, and a message posted to the owner after it: otherwise the menu stays open when the user
// clicks elsewhere. A menu opened by a press on the window itself may do the same.
enum class Focus { kept, foreground };

// Shows the popup at a screen point with the family's flags, its commands going to owner, and returns
// when it closes (what TrackPopupMenu returns).
inline BOOL track(HWND owner, HMENU popup, UINT flags, POINT at, Focus focus) {
    if (focus == Focus::foreground) SetForegroundWindow(owner);
    const BOOL chosen = TrackPopupMenu(popup, flags, at.x, at.y, 0, owner, nullptr);
    if (focus == Focus::foreground) PostMessageW(owner, WM_NULL, 0, 0);
    return chosen;
}

// Sets or clears an item's check mark, leaving its other states as they are. The record is the first
// form of MENUITEMINFOW (without hbmpItem), which every system accepts.
inline void set_check(HMENU menu, UINT command, bool on) {
    MENUITEMINFOW info = {};
    info.cbSize = 44;
    info.fMask = MIIM_STATE;
    GetMenuItemInfoW(menu, command, FALSE, &info);
    if (on)
        info.fState |= MFS_CHECKED;
    else
        info.fState &= ~static_cast<UINT>(MFS_CHECKED);
    SetMenuItemInfoW(menu, command, FALSE, &info);
}

}  // namespace popup_menu
