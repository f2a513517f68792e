// cellcharge.exe started as its own process, seen and driven from outside like a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "battery_rules.h"
#include "shell/tests/gadget_program.h"
#include "testkit.h"

namespace {

const char* const kClass = "QUILN Battery Meter";

// Each test gets its own fixture and therefore its own started process, so a test may move, hide
// or end the window without affecting the next.
class Program : public testing::Test {
protected:
    testkit::Program program{"cellcharge", kClass};
    HWND window() { return program.window(); }
    RECT rect() {
        // Read afresh on each call, since tests move the window; if the window is gone, the zeroed
        // rectangle is returned.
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
    // Centring fixes the screen size this expects: 2 * 405 + 214 is 1024 and 2 * 308 + 152 is 768.
    // Another screen size gives other coordinates.
    EXPECT_EQ(r.left, 405);
    EXPECT_EQ(r.top, 308);
    EXPECT_EQ(r.right - r.left, 214);
    EXPECT_EQ(r.bottom - r.top, 152);
    LONG style = GetWindowLongA(window(), GWL_STYLE), ex = GetWindowLongA(window(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
}

namespace {

// The battery reading as the program gets it: a failed call counts as the unknown reading.
int battery_reading() {
    SYSTEM_POWER_STATUS status;
    return GetSystemPowerStatus(&status) ? status.BatteryLifePercent : BATTERY_UNKNOWN;
}

// Pixels of the window on the screen that differ from the face this machine's battery reading predicts.
// At 20 % or less the ticker and the blinking bands move on their own, so only the number is compared.
int face_mismatches(testkit::Program& program) {
    HMODULE res = program.resources();
    std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(res, "BACK")),
        number(testkit::canvas_of_resource(res, "NUMBER")), bands(testkit::canvas_of_resource(res, "EMERGENCY"));
    if (!back || !number || !bands) return -1;
    Battery b;
    battery_probe(b, battery_reading());
    battery_sample(b, battery_reading());
    BatteryLook look = battery_look(b);
    RECT r;
    GetWindowRect(program.window(), &r);
    std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen(r));
    // Without a battery look.number is 100, so all three digits are expected.
    int digits[3] = {(look.number % 1000) / 100, (look.number % 100) / 10, look.number % 10};
    bool drawn[3] = {digits[0] != 0, look.number > 9, true};
    int mismatches = 0;
    for (int y = 0; y < BATTERY_HEIGHT; ++y)
        for (int x = 0; x < BATTERY_WIDTH; ++x) {
            std::uint32_t want;
            if (look.top_row != NO_BAND && y < BAND_HEIGHT)
                want = bands->pixel(x, look.top_row + y);
            else if (look.bottom_row != NO_BAND && y >= BOTTOM_BAND_Y)
                want = bands->pixel(x, look.bottom_row + y - BOTTOM_BAND_Y);
            else {
                want = back->pixel(x, y);
                // For x 143, k is 1 and the digit column is 0. Left of 122 the result means
                // nothing, and right of the cells k reaches 3 or more; the condition below checks
                // both limits before it uses k as an index.
                int k = (x - 122) / 21;
                if (x >= 122 && k < 3 && drawn[k] && y >= 41 && y < 70)
                    want |= number->pixel(digits[k] * 21 + (x - 122) % 21, y - 41);
                else if (look.ticker)
                    continue;
            }
            // Band rows got a colour above, but at a low charge their blink phase is unknown here,
            // so they are dropped before counting.
            if (look.ticker && (y < BAND_HEIGHT || y >= BOTTOM_BAND_Y)) continue;
            mismatches += screen->pixel(x, y) != want;
        }
    return mismatches;
}


}  // namespace

TEST_F(Program, ShowsTheFaceThatTheBatteryReadingPredicts) {
    ASSERT_NE(window(), nullptr);
    gadget_checks::bring_to_front(window());
    int mismatches = -1;
    // Polled because the first paint may still be due and the charge may change between the
    // program's reading and this one. The last count is kept for the failure message, where -1
    // points to the bitmaps.
    EXPECT_TRUE(testkit::wait_for([&] { return (mismatches = face_mismatches(program)) == 0; }, 3000))
        << mismatches << " pixels differ from the face of reading " << battery_reading();
    std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen(rect()));
    screen->save_bmp(testkit::screenshot_path("cellcharge-screen"));
}

TEST_F(Program, OutlastsAMessageStormAndStillPaintsItsFace) {
    gadget_checks::expect_storm_outlasted(program, [&] { return face_mismatches(program) == 0; });
}

TEST_F(Program, MenuCommandsChangeAlphaZOrderAndTrayState) {
    ASSERT_NE(window(), nullptr);
    gadget_checks::expect_menu_commands_work(window());
}

TEST_F(Program, HidesBehindItsIconWhoseMenuRestoresAndExits) { gadget_checks::expect_tray_icon_works(program); }

TEST_F(Program, RightPressOpensTheMenuAndLeftDragMovesTheWindow) {
    ASSERT_NE(window(), nullptr);
    SetForegroundWindow(window());
    RECT r = rect();
    testkit::mouse_move(r.left + 50, r.top + 60);
    testkit::pump(100);
    testkit::mouse_button(false, true);  // the menu opens on the press
    HWND menu = nullptr;
    // "#32768" is the window class Windows uses for menus. The handle is kept so that the test can
    // wait for this menu to close.
    EXPECT_TRUE(testkit::wait_for([&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }, 3000));
    testkit::mouse_button(false, false);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    // An open menu captures the mouse, so the drag has to wait until it is gone.
    testkit::wait_for([&] { return !IsWindowVisible(menu); }, 2000);

    // The pointer travels 60 right and 40 down, and the window must move by just that; r still
    // holds the position from before the drag.
    testkit::drag(r.left + 100, r.top + 80, r.left + 160, r.top + 120);
    EXPECT_TRUE(testkit::wait_for([&] { return rect().left == r.left + 60 && rect().top == r.top + 40; }, 2000))
        << "window at (" << rect().left << ", " << rect().top << "), expected (" << r.left + 60 << ", " << r.top + 40 << ")";
}

TEST_F(Program, ExitCommandEndsItWithCodeZero) {
    ASSERT_NE(window(), nullptr);
    // Hiding comes first so that the exit command is tested on a hidden window, which still
    // receives posted messages.
    PostMessageA(window(), WM_COMMAND, IDM_TRAY, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return !IsWindowVisible(window()); }, 5000)) << "not hidden";
    PostMessageA(window(), WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(program.wait_exit(5000), 0u);
    // Looked up by class, this also needs no other copy of the gadget to be running.
    EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
}
