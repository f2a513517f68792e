// cellcharge.exe started as its own process, seen and driven from outside like a user would.
#include <gtest/gtest.h>

#include <memory>

#include "battery_rules.h"
#include "testkit.h"

namespace {

const char* const kClass = "QUILN Battery Meter";
const int IDM_TRAY = 1000, IDM_RESTORE = 1001, IDM_HALF_TRANSPARENT = 1010, IDM_TOPMOST = 1020, IDM_EXIT = 9999;

class Program : public testing::Test {
protected:
    testkit::Program program{"cellcharge", kClass};
    HWND window() { return program.window(); }
    void command(int id) {
        PostMessageA(window(), WM_COMMAND, id, 0);
        testkit::pump(150);
    }
    RECT rect() {
        RECT r = {};
        GetWindowRect(window(), &r);
        return r;
    }
};

}  // namespace

TEST_F(Program, OpensCentredAsALayeredPopupWithItsTitle) {
    ASSERT_NE(window(), nullptr) << "no window of class " << kClass;
    char title[64] = "";
    GetWindowTextA(window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION Battery Meter");
    RECT r = rect();
    EXPECT_EQ(r.left, 405);
    EXPECT_EQ(r.top, 308);
    EXPECT_EQ(r.right - r.left, 214);
    EXPECT_EQ(r.bottom - r.top, 152);
    LONG style = GetWindowLongA(window(), GWL_STYLE), ex = GetWindowLongA(window(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
}

TEST_F(Program, WithoutABatteryShowsOneHundredBetweenTheNoBatteryBands) {
    ASSERT_NE(window(), nullptr);
    HMODULE res = program.resources();
    ASSERT_NE(res, nullptr);
    std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(res, "BACK")),
        number(testkit::canvas_of_resource(res, "NUMBER")), bands(testkit::canvas_of_resource(res, "EMERGENCY"));
    ASSERT_TRUE(back && number && bands);
    SetWindowPos(window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    testkit::pump(400);
    RECT r = rect();
    std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen(r));
    screen->save_bmp(testkit::screenshot_path("cellcharge-screen"));
    int mismatches = 0;
    for (int y = 0; y < 152; ++y)
        for (int x = 0; x < 214; ++x) {
            std::uint32_t want;
            if (y < 36)
                want = bands->pixel(x, 72 + y);
            else if (y >= 116)
                want = bands->pixel(x, 108 + y - 116);
            else {
                want = back->pixel(x, y);
                int k = (x - 122) / 21, digit[3] = {1, 0, 0};
                if (x >= 122 && k < 3 && y >= 41 && y < 70) want |= number->pixel(digit[k] * 21 + (x - 122) % 21, y - 41);
            }
            if (screen->pixel(x, y) != want && mismatches++ < 3)
                ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << std::hex << screen->pixel(x, y)
                              << ", expected " << want;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Program, MenuCommandsChangeAlphaZOrderAndTrayState) {
    ASSERT_NE(window(), nullptr);
    BYTE alpha = 0;
    command(IDM_HALF_TRANSPARENT);
    GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 128);
    command(IDM_HALF_TRANSPARENT);
    GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 255);

    command(IDM_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    command(IDM_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    RECT before = rect();
    command(IDM_TRAY);
    EXPECT_FALSE(IsWindowVisible(window()));
    // the tray's left double-click brings it back where it was
    PostMessageA(window(), 1024 /* WM_TRAYNOTIFY */, 101, WM_LBUTTONDBLCLK);
    testkit::pump(150);
    EXPECT_TRUE(IsWindowVisible(window()));
    command(IDM_TRAY);
    command(IDM_RESTORE);
    EXPECT_TRUE(IsWindowVisible(window()));
    RECT after = rect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

TEST_F(Program, RightPressOpensTheMenuAndLeftDragMovesTheWindow) {
    ASSERT_NE(window(), nullptr);
    SetForegroundWindow(window());
    RECT r = rect();
    testkit::mouse_move(r.left + 50, r.top + 60);
    testkit::pump(100);
    testkit::mouse_button(false, true);  // the menu opens on the press
    HWND menu = nullptr;
    EXPECT_TRUE(testkit::wait_for([&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }, 3000));
    testkit::mouse_button(false, false);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    testkit::wait_for([&] { return !IsWindowVisible(menu); }, 2000);

    testkit::drag(r.left + 100, r.top + 80, r.left + 160, r.top + 120);
    EXPECT_TRUE(testkit::wait_for([&] { return rect().left == r.left + 60 && rect().top == r.top + 40; }, 2000))
        << "window at (" << rect().left << ", " << rect().top << "), expected (" << r.left + 60 << ", " << r.top + 40 << ")";
}

TEST_F(Program, ExitCommandEndsItWithCodeZero) {
    ASSERT_NE(window(), nullptr);
    command(IDM_TRAY);
    PostMessageA(window(), WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(program.wait_exit(5000), 0u);
    EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
}
