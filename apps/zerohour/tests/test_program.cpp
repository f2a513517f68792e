// zerohour.exe started as its own process: its window, today's day count on the screen, dragging and
// its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "elapsed.h"
#include "shell/tests/gadget_program.h"
#include "shell/tests/gadget_storm.h"
#include "testkit.h"

namespace {

// Must equal the class name in g_gadget, since the running program's window is looked up by it.
const char* const kClass = "QUILN Nullpoint Timer";

// Copies the window's rectangle from the screen, so anything lying over the window is in the
// picture too. Pixel (0, 0) is the window's top left corner.
std::unique_ptr<testkit::Canvas> window_picture(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(r));
}

// Whether the screen's day field shows days as draw_number_n draws it over the face.
bool shows_days(const testkit::Canvas& shot, const testkit::Canvas& back, const testkit::Canvas& number, int days) {
    for (int cell = 0; cell < 5; ++cell) {
        int power = 1;
        // The leftmost cell gets 10000 and the units cell 1.
        for (int k = 0; k < 4 - cell; ++k) power *= 10;
        // For 9232 days the first cell must show the face, as 9232 < 10000, and the others show 9,
        // 2, 3 and 2. The units cell is drawn even for 0.
        bool drawn = cell == 4 || days >= power;
        int digit = days / power % 10;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 30; ++x) {
                // The day field starts at (27, 82) with cells of 30 by 40 pixels. The same window
                // coordinates serve for the screen picture and for the face, because the face
                // fills the window from its corner.
                int sx = 27 + cell * 30 + x, sy = 82 + y;
                std::uint32_t want = drawn ? number.pixel(digit * 30 + x, y) : back.pixel(sx, sy);
                if (shot.pixel(sx, sy) != want) return false;
            }
    }
    return true;
}

}  // namespace

TEST(ZerohourProgram, OpensCentredAndShowsTodaysDayCount) {
    testkit::Program p("zerohour", kClass);
    ASSERT_NE(p.window(), nullptr) << "no window of class " << kClass;
    char title[64] = "";
    GetWindowTextA(p.window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION Nullpoint Timer");
    RECT r;
    GetWindowRect(p.window(), &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 300) / 2);
    // The result is the masked bit itself and not 1, so it is tested for truth only.
    EXPECT_TRUE(GetWindowLongA(p.window(), GWL_EXSTYLE) & WS_EX_LAYERED);

    std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(p.resources(), "BACK")),
        number(testkit::canvas_of_resource(p.resources(), "NUMBER"));
    ASSERT_TRUE(back && number);
    // Raised above ordinary windows, since the checks below read the screen and a window in front
    // would spoil them. The zeros for position and size are ignored because of the two flags.
    SetWindowPos(p.window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    int days = 0;
    // The expected count is worked out again on each attempt, so a midnight during the wait does
    // not fail the test. days lives outside the lambda for the failure message.
    const bool today = testkit::wait_for([&] {
        days = zerohour::shown_days(zerohour::elapsed_at(zerohour::calendar_now()));
        auto shot = window_picture(p.window());
        return shows_days(*shot, *back, *number, days);
    }, 5000);
    EXPECT_TRUE(today) << "the day field never showed " << days;
    // Saved even when the check above failed, because EXPECT does not end the test; the picture
    // then shows what was on the screen.
    window_picture(p.window())->save_bmp(testkit::screenshot_path("zerohour-screen"));

    // Posted, not sent: the program handles it in its own loop while the test waits for the
    // process to end.
    PostMessageA(p.window(), WM_COMMAND, 9999, 0);
    EXPECT_EQ(p.wait_exit(5000), 0u) << "exit code after the exit command";
}

TEST(ZerohourProgram, ALeftPressAnywhereDragsTheWindow) {
    testkit::Program p("zerohour", kClass);
    ASSERT_NE(p.window(), nullptr);
    RECT before;
    GetWindowRect(p.window(), &before);
    // Presses 100 pixels inside the window's corner and moves by (50, 30), the offset expected of
    // the window below.
    testkit::drag(before.left + 100, before.top + 100, before.left + 150, before.top + 130);
    RECT after;
    // The window belongs to another process, which handles the mouse input in its own time, so its
    // position is polled.
    EXPECT_TRUE(testkit::wait_for([&] {
        GetWindowRect(p.window(), &after);
        // Real input goes through absolute coordinates scaled to 0..65535: a pixel either way is rounding.
        return std::abs(after.left - before.left - 50) <= 1 && std::abs(after.top - before.top - 30) <= 1;
    }, 3000)) << "window at (" << after.left << ", " << after.top << ")";
    // Leaves through WM_CLOSE, where the first test uses the exit command; both ways must end with
    // code 0.
    PostMessageA(p.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(p.wait_exit(5000), 0u);
}

TEST(ZerohourProgram, HidesBehindItsIconWhoseMenuRestoresAndExits) {
    testkit::Program p("zerohour", kClass);
    gadget_checks::expect_tray_icon_works(p);
}

TEST(ZerohourProgram, OutlastsAMessageStormAndStillCountsFromTheClock) {
    testkit::Program p("zerohour", kClass);
    ASSERT_NE(p.window(), nullptr);
    ASSERT_TRUE(testkit::run_storm(p, gadget_storm(p.window())));
    std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(p.resources(), "BACK")),
        number(testkit::canvas_of_resource(p.resources(), "NUMBER"));
    ASSERT_TRUE(back && number);
    // Today's day count, and the face around the fields untouched.
    int days = 0;
    // Polled because the window may still be repainting after the storm, and because the day count
    // can change meanwhile.
    EXPECT_TRUE(testkit::wait_for([&] {
        days = zerohour::shown_days(zerohour::elapsed_at(zerohour::calendar_now()));
        auto shot = window_picture(p.window());
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                // The day field is five cells, x 27 to 176 and y 82 to 121. The other three are
                // two cells each, 60 pixels wide: one at y 138, and two at y 194 that start at x
                // 27 and x 137. Their digits change with the time and are left out; only the day
                // field is checked afterwards.
                bool in_field = y >= 82 && x >= 27 && ((y < 122 && x < 177) || (y >= 138 && y < 178 && x < 87) ||
                                                      (y >= 194 && y < 234 && (x < 87 || (x >= 137 && x < 197))));
                if (!in_field && shot->pixel(x, y) != back->pixel(x, y)) return false;
            }
        return shows_days(*shot, *back, *number, days);
    }, 5000)) << "after the storm the face does not show day " << days;
    EXPECT_EQ(testkit::exit_by_command(p, p.window(), 9999), 0u);
}
