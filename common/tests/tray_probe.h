// Looking at a window's notification-area icon from a test, in this process or another.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>

namespace tray_probe {

// Whether the notification area holds the icon (owner, id): a change of nothing succeeds only for an
// icon that exists, and leaves its tip and picture as they are.
inline bool icon_exists(HWND owner, UINT id) {
    NOTIFYICONDATAW n = {};
    n.cbSize = NOTIFYICONDATAW_V1_SIZE;
    n.hWnd = owner;
    n.uID = id;
    n.uFlags = 0;
    return Shell_NotifyIconW(NIM_MODIFY, &n) != FALSE;
}

// Deletes the icon (owner, id) as a taskbar that goes away takes its icons along.
inline bool take_icon_away(HWND owner, UINT id) {
    NOTIFYICONDATAW n = {};
    n.cbSize = NOTIFYICONDATAW_V1_SIZE;
    n.hWnd = owner;
    n.uID = id;
    return Shell_NotifyIconW(NIM_DELETE, &n) != FALSE;
}

namespace detail {
struct DestroyWatch {
    HWND owner;
    UINT id;
    int seen;  // -1: no WM_DESTROY handled yet
};
inline DestroyWatch& destroy_watch() {
    static DestroyWatch w = {nullptr, 0, -1};
    return w;
}
inline LRESULT CALLBACK after_window_procedure(int code, WPARAM wparam, LPARAM lparam) {
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    DestroyWatch& w = destroy_watch();
    if (code == HC_ACTION && m->hwnd == w.owner && m->message == WM_DESTROY) w.seen = icon_exists(w.owner, w.id);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
}  // namespace detail

// Runs act on this thread and tells whether the icon (owner, id) was still there once the window had
// handled WM_DESTROY: 1 it was, 0 it was gone, -1 the window was not destroyed. The notification area
// forgets the icons of a window that is gone by itself, so only that moment shows whether the program
// removed its icon.
inline int icon_after_destroy(HWND owner, UINT id, const std::function<void()>& act) {
    detail::destroy_watch() = {owner, id, -1};
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, detail::after_window_procedure, nullptr, GetCurrentThreadId());
    act();
    if (hook) UnhookWindowsHookEx(hook);
    return detail::destroy_watch().seen;
}

}  // namespace tray_probe
