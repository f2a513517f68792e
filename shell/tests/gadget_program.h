// Checks every gadget's program test makes on the running gadget, seen from outside as a user sees it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/tests/tray_checks.h"
#include "gadget.h"
#include "shell/tests/gadget_storm.h"
#include "testkit.h"

namespace gadget_checks {

using testkit::window_rect;

// A borderless layered popup of its size, centred on the screen, with its title.
inline void expect_centred_popup(HWND w, int width, int height, const char* title) {
    ASSERT_NE(w, nullptr);
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, title);
    RECT r = window_rect(w);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    LONG style = GetWindowLongA(w, GWL_STYLE), ex = GetWindowLongA(w, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
}

// Posts a menu command and waits until the window shows its effect.
template <class F> bool command_shows(HWND w, int id, F effect) {
    PostMessageA(w, WM_COMMAND, id, 0);
    return testkit::wait_for(effect, 5000);
}

inline BYTE alpha_of(HWND w) {
    BYTE alpha = 0;
    GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr);
    return alpha;
}

inline bool is_topmost(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Half transparency and always-on-top toggle and come back; to the tray and back in place.
inline void expect_menu_commands_work(HWND w) {
    EXPECT_TRUE(command_shows(w, IDM_HALF_TRANSPARENT, [&] { return alpha_of(w) == 128; })) << int(alpha_of(w));
    EXPECT_TRUE(command_shows(w, IDM_HALF_TRANSPARENT, [&] { return alpha_of(w) == 255; })) << int(alpha_of(w));
    EXPECT_TRUE(command_shows(w, IDM_TOPMOST, [&] { return is_topmost(w); })) << "not on top";
    EXPECT_TRUE(command_shows(w, IDM_TOPMOST, [&] { return !is_topmost(w); })) << "still on top";
    RECT before = window_rect(w);
    EXPECT_TRUE(command_shows(w, IDM_TRAY, [&] { return !IsWindowVisible(w); })) << "still shown after the tray command";
    EXPECT_TRUE(command_shows(w, IDM_RESTORE, [&] { return IsWindowVisible(w) != FALSE; })) << "the restore command";
    RECT after = window_rect(w);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// A left drag anywhere on the face moves the window with the mouse.
inline void expect_drag_moves(HWND w, int x, int y) {
    SetForegroundWindow(w);
    RECT r = window_rect(w);
    testkit::drag(r.left + x, r.top + y, r.left + x + 60, r.top + y + 40);
    // Absolute input coordinates are scaled to 0..65535, so the pointer (and the window) may land a
    // pixel off.
    auto close_to = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    EXPECT_TRUE(testkit::wait_for([&] { return close_to(window_rect(w).left, r.left + 60) && close_to(window_rect(w).top, r.top + 40); }, 3000))
        << "window at (" << window_rect(w).left << ", " << window_rect(w).top << "), expected (" << r.left + 60 << ", "
        << r.top + 40 << ")";
}

// Brought to the top without staying there, so that a screen capture sees it.
inline void bring_to_front(HWND w) {
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Whether the window on the screen shows the bitmap's pixels in a rectangle (window coordinates).
inline bool screen_shows(HWND w, const testkit::Canvas& art, int x, int y, int width, int height) {
    RECT r = window_rect(w);
    RECT area = {r.left + x, r.top + y, r.left + x + width, r.top + y + height};
    testkit::Canvas* shot = testkit::capture_screen(area);
    bool same = true;
    for (int j = 0; j < height && same; ++j)
        for (int i = 0; i < width && same; ++i) same = shot->pixel(i, j) == art.pixel(x + i, y + j);
    delete shot;
    return same;
}

const tray_checks::TrayIds kTray = {IDM_TRAY, WM_TRAYNOTIFY, TRAY_ICON_ID};

// The icon: hidden only behind it, kept through a new taskbar, the double click brings the window back;
// its menu restores, and its exit ends the program with 0 and no icon left.
inline void expect_tray_icon_works(testkit::Program& p) { tray_checks::expect_tray_icon_works(p, kTray); }

// The program's first look: a centred popup whose face shows (face_shows polls the screen), kept as a
// screenshot, and the exit command ends it with 0.
inline void expect_opens_and_exits(testkit::Program& p, int width, int height, const char* title,
                                   const std::function<bool()>& face_shows, const std::string& screenshot) {
    expect_centred_popup(p.window(), width, height, title);
    if (!p.window()) return;
    bring_to_front(p.window());
    EXPECT_TRUE(testkit::wait_for(face_shows, 3000)) << "the face's static parts";
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(window_rect(p.window())));
    shot->save_bmp(testkit::screenshot_path(screenshot));
    EXPECT_EQ(testkit::exit_by_command(p, p.window(), IDM_EXIT), 0u);
}

// The message storm, then the face painted again and the exit command ending it with 0.
inline void expect_storm_outlasted(testkit::Program& p, const std::function<bool()>& face_shows) {
    ASSERT_NE(p.window(), nullptr);
    ASSERT_TRUE(testkit::run_storm(p, gadget_storm(p.window())));
    bring_to_front(p.window());
    RedrawWindow(p.window(), nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_TRUE(testkit::wait_for(face_shows, 3000)) << "the face after the storm";
    EXPECT_EQ(testkit::exit_by_command(p, p.window(), IDM_EXIT), 0u);
}

}  // namespace gadget_checks
