// A window's notification-area icon that never strands its window: the window is hidden only once its
// icon is in the notification area, a new taskbar (the shell restarted) gets the icon again or the
// window is shown, and the icon goes with the window. The record itself is the NOTIFYICONDATAW that
// Shell_NotifyIconW reads, in whichever form (size) the program fills it with.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

class TrayIcon : public NOTIFYICONDATAW {
public:
    using Notifier = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);
    using CursorReader = BOOL(WINAPI*)(LPPOINT);
    static constexpr UINT ADD_FLAGS = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7

    TrayIcon() : NOTIFYICONDATAW() {}
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // True while the icon is in the notification area; the window is hidden behind it all that time.
    bool shown = false;
    // The platform calls, replaceable in tests by readers and notifiers that fail.
    Notifier notify = Shell_NotifyIconW;
    CursorReader read_cursor = GetCursorPos;

    // A fresh record for a new window: size (NOTIFYICONDATAW_V1_SIZE, or the full record), the owner,
    // the icon id, the callback message, the icon and the tip. Nothing is shown yet.
    void fill(DWORD size, HWND owner, UINT id, UINT callback, HICON icon, const wchar_t* tip) {
        static_cast<NOTIFYICONDATAW&>(*this) = NOTIFYICONDATAW();
        cbSize = size;
        hWnd = owner;
        uID = id;
        uFlags = ADD_FLAGS;
        uCallbackMessage = callback;
        hIcon = icon;
        set_tip(tip);
        shown = false;
    }

    // Characters the tip holds, terminator included: 64 in the first record form, 128 in the later ones.
    int tip_capacity() const { return cbSize > NOTIFYICONDATAW_V1_SIZE ? 128 : 64; }

    // Copies text into the tip, cut to what the record's form holds and always terminated.
    void set_tip(const wchar_t* text) {
        const int n = tip_capacity();
        std::wcsncpy(szTip, text ? text : L"", n - 1);
        szTip[n - 1] = L'\0';
    }

    // Shows the icon and then hides the window. A refused icon leaves the window shown (false).
    bool hide_window() {
        if (!shown) {
            uFlags = ADD_FLAGS;
            shown = call(NIM_ADD);
        }
        if (shown) ShowWindow(hWnd, SW_HIDE);
        return shown;
    }

    // Removes the icon and shows the window in its place.
    void restore_window() {
        remove();
        ShowWindow(hWnd, SW_SHOWNORMAL);
    }

    // A new taskbar: the icon is added again. When the add is refused because the icon is still there
    // (the taskbar kept it), it is brought up to date instead; when neither works the window is shown,
    // so that it is never hidden without an icon. True when the icon is shown afterwards.
    bool taskbar_created() {
        if (!shown) return false;
        uFlags = ADD_FLAGS;
        if (call(NIM_ADD) || call(NIM_MODIFY)) return true;
        shown = false;
        ShowWindow(hWnd, SW_SHOWNORMAL);
        return false;
    }

    // Deletes the icon if it is shown (at every way out: restore, exit, close, destroy).
    void remove() {
        if (!shown) return;
        shown = false;
        call(NIM_DELETE);
    }

    // A new tip; the shown icon is changed to it (tip only). False when no icon is shown.
    bool modify_tip(const wchar_t* text) {
        set_tip(text);
        if (!shown) return false;
        uFlags = NIF_TIP;
        return call(NIM_MODIFY);
    }

    // Where the icon's menu opens: the cursor, or the window's client origin on the screen when the
    // cursor position cannot be read.
    POINT menu_point() const {
        POINT at = {0, 0};
        if (read_cursor(&at)) return at;
        at.x = at.y = 0;
        ClientToScreen(hWnd, &at);
        return at;
    }

    // The message a new taskbar broadcasts to every top-level window ("TaskbarCreated").
    static UINT taskbar_created_message() {
        static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
        return message;
    }

private:
    bool call(DWORD message) { return notify(message, this) != FALSE; }
};
