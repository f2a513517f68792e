// Menus read back from a window of this thread: the items of a menu (the menu bar, or a popup as it is
// shown), and the popup that a message opens, read from inside the menu's own loop and then ended.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace menuprobe {

struct Item {
    UINT id;            // the command; for a popup item, what GetMenuItemID answers (-1)
    std::wstring text;  // as the menu holds it, mnemonic ampersand included
    UINT state;         // MFS_CHECKED, MFS_GRAYED (MFS_DISABLED) as set
    HMENU submenu;      // the popup an item opens, or null
};

inline std::vector<Item> items_of(HMENU menu) {
    std::vector<Item> items;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 128;
        if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
        items.push_back(Item{info.hSubMenu ? static_cast<UINT>(-1) : info.wID, text, info.fState, info.hSubMenu});
    }
    return items;
}

struct Shown {
    bool open = false;
    RECT rect = {};  // the popup's window on the screen
    std::vector<Item> items;
};

namespace detail {
inline Shown*& seen() {
    static Shown* s = nullptr;
    return s;
}
// Fires until the menu shows (the caller kills the timer when none opens).
inline void CALLBACK look(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (!seen() || !popup || !IsWindowVisible(popup) || GetWindowThreadProcessId(popup, nullptr) != GetCurrentThreadId())
        return;
    KillTimer(nullptr, id);
    seen()->open = true;
    GetWindowRect(popup, &seen()->rect);
    seen()->items = items_of(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)));
    EndMenu();
}
}  // namespace detail

// Sends the message to the window and reports the popup menu its handler shows, if any: a timer of this
// thread fires inside the menu's loop, reads the menu and ends it.
inline Shown menu_opened_by(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT delay_ms = 200) {
    Shown shown;
    detail::seen() = &shown;
    const UINT_PTR timer = SetTimer(nullptr, 0, delay_ms, detail::look);
    SendMessageW(window, message, wparam, lparam);
    KillTimer(nullptr, timer);  // no menu opened: the timer is still waiting
    detail::seen() = nullptr;
    return shown;
}

}  // namespace menuprobe
