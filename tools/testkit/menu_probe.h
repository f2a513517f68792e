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
    HWND foreground = nullptr;  // the foreground window while the popup showed
    bool null_after = false;    // a WM_NULL for the window waited in the queue once the message returned
};

// Takes the messages posted to the window out of the queue; whether a WM_NULL was among them. (A filter
// of WM_NULL to WM_NULL is no filter at all: the posted messages are read one by one instead.)
inline bool take_posted_null(HWND window) {
    bool null = false;
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, window, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE); ++i)
        null = null || m.message == WM_NULL;
    return null;
}

namespace detail {
inline Shown*& seen() {
    static Shown* s = nullptr;
    return s;
}
// Fires until the menu shows (the caller kills the timer when none opens).
inline void CALLBACK look(HWND, UINT, UINT_PTR id, DWORD) {
    // The menu windows of every process share the class: this thread's shown one.
    HWND popup = nullptr;
    while ((popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) != nullptr)
        if (IsWindowVisible(popup) && GetWindowThreadProcessId(popup, nullptr) == GetCurrentThreadId()) break;
    if (!seen() || !popup) return;
    KillTimer(nullptr, id);
    seen()->open = true;
    seen()->foreground = GetForegroundWindow();
    GetWindowRect(popup, &seen()->rect);
    seen()->items = items_of(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)));
    EndMenu();
}
}  // namespace detail

// Sends the message to the window and reports the popup menu its handler shows, if any: a timer of this
// thread fires inside the menu's loop, reads the menu and ends it. Messages already posted to the window
// are taken out first, so that null_after sees only what the handler posted.
inline Shown menu_opened_by(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT delay_ms = 200) {
    Shown shown;
    take_posted_null(window);
    detail::seen() = &shown;
    const UINT_PTR timer = SetTimer(nullptr, 0, delay_ms, detail::look);
    SendMessageW(window, message, wparam, lparam);
    KillTimer(nullptr, timer);  // no menu opened: the timer is still waiting
    detail::seen() = nullptr;
    shown.null_after = take_posted_null(window);
    return shown;
}

}  // namespace menuprobe
