// Where the right-button menu is asked to open: at the point of the press, except that a point on no
// monitor (the window dragged off the screen) has its x pulled into the nearest monitor's work area; y
// is kept. The system keeps a menu on the screen by itself as well, so the point is read where the frame
// hands it over, at its call of TrackPopupMenu.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "frame_probes.h"

namespace {

using namespace frametest;

struct MenuAsked {
    int calls = 0;
    POINT at = {};
};
MenuAsked g_asked;

BOOL WINAPI noting_track_popup_menu(HMENU, UINT, int x, int y, int, HWND, const RECT*) {
    ++g_asked.calls;
    g_asked.at = {x, y};
    return FALSE;  // no menu shown, nothing chosen
}

}  // namespace

TEST(MenuPoint, APointOnNoMonitorHasItsXPulledIntoTheNearestWorkArea) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "the cases below assume one monitor";
    const RECT work = monitor.rcWork, screen = monitor.rcMonitor;

    RecordingFace face;
    ClockFrameWindow frame(kTestClock, face, GetModuleHandleW(nullptr));
    ASSERT_NE(frame.Create(), nullptr);
    const struct Case {
        const char* name;
        POINT window;  // the window's top-left corner on the screen
        POINT press;   // the point of WM_CONTEXTMENU; (-1, -1): the menu key
        POINT asked;   // the point the menu is opened at
    } cases[] = {
        {"on the monitor", {200, 150}, {300, 250}, {300, 250}},
        {"left of the monitor", {screen.left - 400, 150}, {screen.left - 300, 250}, {work.left, 250}},
        {"right of the monitor", {screen.right + 100, 150}, {screen.right + 150, 250}, {work.right, 250}},
        {"below the monitor, x within it", {200, screen.bottom + 50}, {300, screen.bottom + 100},
         {300, screen.bottom + 100}},
        {"the menu key, the window left of the monitor", {screen.left - 400, 150}, {-1, -1}, {work.left, 150}},
    };
    for (const Case& c : cases) {
        SetWindowPos(frame.window, nullptr, c.window.x, c.window.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        g_asked = MenuAsked();
        {
            frameprobe::ImportProbe<decltype(&TrackPopupMenu)> probe(&frameprobe_imp_TrackPopupMenu,
                                                                     noting_track_popup_menu);
            SendMessageW(frame.window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(frame.window),
                         MAKELPARAM(c.press.x, c.press.y));
        }
        EXPECT_EQ(g_asked.calls, 1) << c.name;
        EXPECT_EQ(g_asked.at.x, c.asked.x) << c.name;
        EXPECT_EQ(g_asked.at.y, c.asked.y) << c.name;
    }
    DestroyWindow(frame.window);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}
