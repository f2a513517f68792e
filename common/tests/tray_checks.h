// Checks of a running program's notification-area icon, seen and driven from outside as a user (and a
// restarted taskbar) would: hiding behind the icon, a new taskbar, the double click, the icon's menu.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>

#include "common/tests/tray_probe.h"
#include "testkit.h"

namespace tray_checks {

// What a program's icon answers to.
struct TrayIds {
    UINT hide_command;  // the menu command that hides the window behind the icon
    UINT callback;      // the icon's callback message
    UINT icon_id;
};

// Sent, not posted: the program has handled it when this returns.
inline void send(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(w, message, wparam, lparam, SMTO_NORMAL, 10000, &result);
}

inline bool visible(HWND w) { return IsWindowVisible(w) != FALSE; }

// The window is hidden only behind an icon of its own; a new taskbar gets the icon again, whether the
// old icon went with the old taskbar or is still there; a double click brings the window back in
// place and takes the icon away.
inline void expect_icon_survives_a_new_taskbar(HWND w, const TrayIds& ids) {
    ASSERT_NE(w, nullptr);
    const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    RECT before = testkit::window_rect(w);

    // An icon of this window and id is there already: the area refuses the program's own.
    NOTIFYICONDATAW foreign = {};
    foreign.cbSize = NOTIFYICONDATAW_V1_SIZE;
    foreign.hWnd = w;
    foreign.uID = ids.icon_id;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &foreign));
    send(w, WM_COMMAND, ids.hide_command, 0);
    EXPECT_TRUE(visible(w)) << "hidden although the notification area refused its icon";
    Shell_NotifyIconW(NIM_DELETE, &foreign);
    if (!visible(w)) return;  // lost: nothing more to see

    send(w, WM_COMMAND, ids.hide_command, 0);
    EXPECT_FALSE(visible(w)) << "not hidden by the tray command";
    ASSERT_TRUE(tray_probe::icon_exists(w, ids.icon_id)) << "hidden without an icon";

    send(w, taskbar_created, 0, 0);  // the icon is still there
    EXPECT_FALSE(visible(w)) << "shown by a new taskbar that kept the icon";
    EXPECT_TRUE(tray_probe::icon_exists(w, ids.icon_id)) << "the icon kept by the taskbar is gone";

    ASSERT_TRUE(tray_probe::take_icon_away(w, ids.icon_id));  // the icon went with the old taskbar
    send(w, taskbar_created, 0, 0);
    EXPECT_TRUE(tray_probe::icon_exists(w, ids.icon_id)) << "the new taskbar did not get the icon";
    EXPECT_FALSE(visible(w));

    PostMessageW(w, ids.callback, ids.icon_id, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(testkit::wait_for([&] { return visible(w); }, 5000)) << "the icon's double click";
    EXPECT_FALSE(tray_probe::icon_exists(w, ids.icon_id)) << "the icon stayed beside the window";
    RECT after = testkit::window_rect(w);
    EXPECT_TRUE(EqualRect(&before, &after)) << "not back in place";
}

namespace detail {
inline BOOL CALLBACK find_menu(HWND w, LPARAM found) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && lstrcmpA(cls, "#32768") == 0) *reinterpret_cast<HWND*>(found) = w;
    return TRUE;
}
}  // namespace detail

// The shown popup menu of the program's thread, or null.
inline HWND open_menu(testkit::Program& p) {
    HWND found = nullptr;
    EnumThreadWindows(p.thread_id(), detail::find_menu, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Hidden behind the icon, a right press on it opens its menu; the first item (&R) brings the window
// back without the icon, and the other (&X) ends the program with 0 and no icon left.
inline void expect_icon_menu_restores_and_exits(testkit::Program& p, const TrayIds& ids) {
    HWND w = p.window();
    ASSERT_NE(w, nullptr);
    auto choose = [&](char mnemonic) {
        send(w, WM_COMMAND, ids.hide_command, 0);
        ASSERT_FALSE(visible(w)) << "not hidden";
        // Under Wine, after a test that moved the real mouse, the first menu of a window just hidden opens
        // and closes within a few milliseconds as the foreground moves on to the desktop (measured: open
        // at 5 ms, gone at 9 ms, the desktop in front); nothing is chosen. One more press, said.
        bool opened = false;
        for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
            if (attempt) std::printf("the icon's menu did not stay open: pressed again\n");
            PostMessageW(w, ids.callback, ids.icon_id, WM_RBUTTONDOWN);
            opened = testkit::wait_for([&] { return open_menu(p) != nullptr; }, 3000);
        }
        ASSERT_TRUE(opened) << "no menu on the icon";
        PostMessageW(w, WM_KEYDOWN, mnemonic, 1 | (MapVirtualKeyW(mnemonic, 0) << 16));
    };
    choose('R');
    EXPECT_TRUE(testkit::wait_for([&] { return visible(w) && !open_menu(p); }, 5000))
        << "the restore item did not bring the window back";
    EXPECT_FALSE(tray_probe::icon_exists(w, ids.icon_id)) << "the icon stayed beside the window";
    choose('X');
    EXPECT_EQ(p.wait_exit(10000), 0u) << "the exit item";
    EXPECT_FALSE(tray_probe::icon_exists(w, ids.icon_id)) << "a stale icon remained";
}

// Both of the above: the whole life of the icon, ending the program.
inline void expect_tray_icon_works(testkit::Program& p, const TrayIds& ids) {
    expect_icon_survives_a_new_taskbar(p.window(), ids);
    expect_icon_menu_restores_and_exits(p, ids);
}

}  // namespace tray_checks
