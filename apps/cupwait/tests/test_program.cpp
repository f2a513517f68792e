// cupwait.exe started as its own process and used with real mouse input: its window, the idle face,
// choosing 4 minutes, start, stop, dragging between the buttons, and the close button.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "shell/tests/gadget_program.h"
#include "shell/tests/gadget_storm.h"
#include "testkit.h"

namespace {

const char* const kClass = "QUILN Daruvez Timer";

class CupwaitProgram : public testing::Test {
protected:
    testkit::Program program{"cupwait", kClass};
    std::unique_ptr<testkit::Canvas> back, large, small, button;
    void SetUp() override {
        ASSERT_NE(program.window(), nullptr) << "no window of class " << kClass;
        HMODULE res = program.resources();
        back.reset(testkit::canvas_of_resource(res, "BACK"));
        large.reset(testkit::canvas_of_resource(res, "NUMBERL"));
        small.reset(testkit::canvas_of_resource(res, "NUMBERS"));
        button.reset(testkit::canvas_of_resource(res, "BUTTON"));
        ASSERT_TRUE(back && large && small && button);
        SetWindowPos(program.window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    RECT rect() {
        RECT r = {};
        GetWindowRect(program.window(), &r);
        return r;
    }
    std::unique_ptr<testkit::Canvas> shot() { return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(rect())); }
    void press(int x, int y) {
        RECT r = rect();
        testkit::click(r.left + x, r.top + y);
    }
    // Whether a rectangle of the screen equals a rectangle of a bitmap.
    static bool shows(const testkit::Canvas& s, int x, int y, int w, int h, const testkit::Canvas& src, int sx, int sy) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (s.pixel(x + i, y + j) != src.pixel(sx + i, sy + j)) return false;
        return true;
    }
    bool minutes_digit(int d) { return shows(*shot(), 74, 53, 40, 80, *large, 40 * d, 0); }
    bool preset_lit(int p) { return shows(*shot(), 89 + 44 * p, 145, 37, 15, *button, 37 * p, 0); }
    // 0 00 00 with the face around it.
    bool zero_and_face(const testkit::Canvas& s) {
        return shows(s, 74, 53, 40, 80, *large, 0, 0) && shows(s, 123, 53, 40, 80, *large, 0, 0) &&
               shows(s, 167, 53, 40, 80, *large, 0, 0) && shows(s, 217, 84, 25, 50, *small, 0, 0) &&
               shows(s, 244, 84, 25, 50, *small, 0, 0) && shows(s, 0, 0, 360, 53, *back, 0, 0) &&
               shows(s, 0, 0, 74, 177, *back, 0, 0) && shows(s, 270, 0, 90, 145, *back, 270, 0);
    }
};

}  // namespace

TEST_F(CupwaitProgram, OpensCentredOnTheIdleFaceWithTheStartButtonBlinking) {
    char title[64] = "";
    GetWindowTextA(program.window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION Noodles Timer");
    RECT r = rect();
    EXPECT_EQ(r.right - r.left, 360);
    EXPECT_EQ(r.bottom - r.top, 177);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 360) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 177) / 2);
    EXPECT_TRUE(GetWindowLongA(program.window(), GWL_EXSTYLE) & WS_EX_LAYERED);

    EXPECT_TRUE(testkit::wait_for([&] { return zero_and_face(*shot()) && preset_lit(0); }, 5000))
        << "the idle face with 0 00 00 and the 3-minute preset never showed";
    // The start button shows its lit look and the face's own in turn (16 ticks each, about 0.5 s).
    EXPECT_TRUE(testkit::wait_for([&] { return shows(*shot(), 221, 145, 37, 15, *button, 148, 0); }, 3000));
    EXPECT_TRUE(testkit::wait_for([&] { return shows(*shot(), 221, 145, 37, 15, *back, 221, 145); }, 3000));
    shot()->save_bmp(testkit::screenshot_path("cupwait-screen"));
}

TEST_F(CupwaitProgram, FourMinutesStartCountDownAndStopReturnsToZero) {
    press(151, 152);
    EXPECT_TRUE(testkit::wait_for([&] { return preset_lit(1); }, 3000)) << "4 minutes not chosen";
    RECT before = rect();
    // The run starts on the press and shows its full time for one tick (32 ms) only: the screen is read
    // back without pauses from the press on, and the button released afterwards. A loaded machine may
    // take longer than that for one read, so a missed run is stopped and started again, a few times.
    bool four = false;
    for (int attempt = 0; attempt < 5 && !four; ++attempt) {
        if (attempt > 0) {
            press(239, 152);
            ASSERT_TRUE(testkit::wait_for([&] { return zero_and_face(*shot()); }, 3000)) << "stop before a retry";
        }
        testkit::mouse_move(before.left + 239, before.top + 152);
        testkit::pump(60);
        testkit::mouse_button(true, true);
        for (DWORD t0 = GetTickCount(); !four && GetTickCount() - t0 < 1000;) four = minutes_digit(4);
        testkit::mouse_button(true, false);
    }
    EXPECT_TRUE(four) << "the run never showed 4 minutes";
    EXPECT_TRUE(testkit::wait_for([&] { return minutes_digit(3); }, 3000)) << "the run never went below 4 minutes";
    EXPECT_TRUE(testkit::wait_for([&] { return shows(*shot(), 221, 145, 37, 15, *button, 111, 0); }, 2000))
        << "the stop look of the start/stop button";
    // A preset press while running changes nothing.
    press(107, 152);
    testkit::pump(300);
    EXPECT_TRUE(preset_lit(1));
    press(239, 152);
    EXPECT_TRUE(testkit::wait_for([&] { return zero_and_face(*shot()); }, 3000)) << "stop did not return to 0 00 00";
    RECT after = rect();
    EXPECT_EQ(after.left, before.left) << "a button press moved the window";
    EXPECT_EQ(after.top, before.top);
}

TEST_F(CupwaitProgram, APressBetweenTheButtonsDragsAndTheCloseButtonEndsIt) {
    RECT before = rect();
    testkit::drag(before.left + 129, before.top + 152, before.left + 169, before.top + 122);
    RECT after = {};
    EXPECT_TRUE(testkit::wait_for([&] {
        after = rect();
        // Real input goes through absolute coordinates scaled to 0..65535: a pixel either way is rounding.
        return std::abs(after.left - before.left - 40) <= 1 && std::abs(after.top - before.top + 30) <= 1;
    }, 3000)) << "window at (" << after.left << ", " << after.top << ")";
    press(344, 23);
    EXPECT_EQ(program.wait_exit(5000), 0u) << "exit code after the close button";
    EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
}

TEST_F(CupwaitProgram, HidesBehindItsIconWhoseMenuRestoresAndExits) { gadget_checks::expect_tray_icon_works(program); }

TEST_F(CupwaitProgram, OutlastsAMessageStormAndStillTimes) {
    // The buttons read the real cursor: it rests on start/stop, so the storm's presses start and stop
    // runs (and never drag, nor reach the close button).
    RECT r = rect();
    SetCursorPos(r.left + 239, r.top + 152);
    testkit::Storm storm = gadget_storm(program.window());
    storm.left_press_waits = false;
    ASSERT_TRUE(testkit::run_storm(program, storm));
    // Idle again (stopped if the last press started a run), and the face exactly as the rules draw it.
    r = rect();
    SetCursorPos(r.left + 239, r.top + 152);
    if (testkit::wait_for([&] { return shows(*shot(), 221, 145, 37, 15, *button, 111, 0); }, 500))
        PostMessageA(program.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(239, 152));
    EXPECT_TRUE(testkit::wait_for([&] { return zero_and_face(*shot()) && preset_lit(0); }, 5000))
        << "after the storm the idle face does not show";
    // It still times a run.
    PostMessageA(program.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(239, 152));
    EXPECT_TRUE(testkit::wait_for([&] { return minutes_digit(2); }, 3000)) << "a 3-minute run after the storm";
    EXPECT_EQ(testkit::exit_by_command(program, program.window(), 9999), 0u);
}
