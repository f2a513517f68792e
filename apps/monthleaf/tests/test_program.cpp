// monthleaf.exe started as its own process: its window, this month's name and year on the screen,
// paging by real clicks on its buttons and by its menu commands, the drag everywhere else, its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "calendar_rules.h"
#include "clockframe/tests/clock_storm.h"
#include "common/tests/tray_checks.h"
#include "picture.h"

using testkit::Picture;

namespace {

// Judges the calendar by its pixels: the expected year and month name are composed from bitmaps in
// the program's own resources and compared with a capture of the window. Each test gets its own
// fixture, so paging or dragging in one does not carry into the next. Tests send clicks or posted
// commands, then poll until the expected month appears, because the program handles input and
// repaints in its own time. Window positions are turned into screen coordinates just before use.
const char* const CLASS_NAME = "VELDARION Calendar";
const int ID_PREV = 40013, ID_NEXT = 40014, ID_EXIT = 40007;


struct Resources {
    Picture back, months, months_mask, white, days_mask;
    explicit Resources(HMODULE m)
        : back(testkit::picture_of_resource(m, 1003)), months(testkit::picture_of_resource(m, 1004)),
          months_mask(testkit::picture_of_resource(m, 1005)), white(testkit::picture_of_resource(m, 1006)),
          days_mask(testkit::picture_of_resource(m, 1009)) {}
};

// Whether the screen shows this year and month name (the name's rows above the buttons).
bool month_in(const Picture& shot, const Resources& r, int year, int month) {
    // A copy, because the digits and the name are drawn onto it and the same Resources serve many
    // comparisons.
    Picture want = r.back;
    // Takes the digits from the thousands down: 2024 gives 2, 0, 2, 4 at x = 500, 525, 550, 575,
    // from source rows 80, 0, 80, 160.
    for (int i = 0, div = 1000; i < 4; ++i, div /= 10)
        want.masked(500 + 25 * i, 20, 26, 40, r.white, r.days_mask, 24, 40 * (year / div % 10));
    // Names are stacked 55 rows apart with January at 0, so March comes from row 110.
    want.masked(505, 70, 100, 55, r.months, r.months_mask, 0, 55 * (month - 1));
    // Stops at row 97 although the name is drawn down to row 124, which keeps the buttons out of
    // the comparison.
    for (int y = 20; y < 98; ++y)
        for (int x = 500; x < 606; ++x)
            if ((shot.at(x, y) & 0xFFFFFF) != want.at(x, y)) return false;
    return true;
}
bool shows_month(HWND window, const Resources& r, int year, int month) {
    return month_in(testkit::window_on_screen(window), r, year, month);
}

struct Month {
    int year, month;
};
Month today() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth};
}
// Counts in whole months so that years carry: December 2024 plus 1 is 24300, giving January 2025;
// January 2024 minus 1 is 24287, giving December 2023.
Month step(Month m, int by) {
    int index = m.year * 12 + (m.month - 1) + by;
    return {index / 12, index % 12 + 1};
}

class Program : public testing::Test {
protected:
    testkit::Program program{"monthleaf", CLASS_NAME};
    HWND window() { return program.window(); }
    // Loads the bitmaps once, then captures the window afresh on each poll, for up to five
    // seconds.
    bool showing(Month m) {
        Resources r(program.resources());
        return testkit::wait_for([&] { return shows_month(window(), r, m.year, m.month); }, 5000);
    }
    // Reads the window's place at each call, so a point taken before a move is stale after it.
    POINT at(int x, int y) {
        RECT r = testkit::window_rect(window());
        return {r.left + x, r.top + y};
    }
};

}  // namespace

TEST_F(Program, OpensAtItsPlaceOnThisMonth) {
    ASSERT_NE(window(), nullptr) << "no window of class " << CLASS_NAME;
    wchar_t title[64] = L"";
    GetWindowTextW(window(), title, 64);
    EXPECT_STREQ(title, L"VELDARION Calendar");
    RECT r = testkit::window_rect(window());
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_TRUE(showing(today())) << "the year and month name are not this month's";
}

TEST_F(Program, ClicksOnTheButtonsAndCommandsTurnThePage) {
    ASSERT_NE(window(), nullptr);
    Month now = today();
    ASSERT_TRUE(showing(now));
    POINT next = at(580, 118), prev = at(520, 118);
    testkit::click(next.x, next.y);
    EXPECT_TRUE(showing(step(now, 1))) << "the right arrow did not page forward";
    // Two clicks, since the page stands one month ahead: they pass this month and end one before
    // it.
    testkit::click(prev.x, prev.y);
    testkit::click(prev.x, prev.y);
    EXPECT_TRUE(showing(step(now, -1))) << "the left arrow did not page back";
    EXPECT_EQ(testkit::window_rect(window()).left, 100) << "a click on a button moved the window";
    // Two steps from last month reach next month; the single step back below returns to this one.
    PostMessageW(window(), WM_COMMAND, ID_NEXT, 0);
    PostMessageW(window(), WM_COMMAND, ID_NEXT, 0);
    EXPECT_TRUE(showing(step(now, 1)));
    PostMessageW(window(), WM_COMMAND, ID_PREV, 0);
    EXPECT_TRUE(showing(now));
}

TEST_F(Program, DragsFromAnywhereButTheButtonsAndExitsWithZero) {
    ASSERT_NE(window(), nullptr);
    RECT r = testkit::window_rect(window());
    POINT from = at(400, 400);
    testkit::drag(from.x, from.y, from.x + 60, from.y + 40);
    // Within a pixel: absolute input coordinates are scaled to 0..65535 and back.
    EXPECT_TRUE(testkit::wait_for([&] {
        RECT now = testkit::window_rect(window());
        return std::abs(now.left - (r.left + 60)) <= 1 && std::abs(now.top - (r.top + 40)) <= 1;
    }, 3000)) << "window at (" << testkit::window_rect(window()).left << ", " << testkit::window_rect(window()).top << ")";
    EXPECT_TRUE(showing(today())) << "a drag turned the page";
    PostMessageW(window(), WM_COMMAND, ID_EXIT, 0);
    EXPECT_EQ(program.wait_exit(10000), 0u);
    EXPECT_EQ(FindWindowA(CLASS_NAME, nullptr), nullptr);
}

TEST_F(Program, HidesBehindItsIconWhoseMenuRestoresAndExits) {
    tray_checks::expect_tray_icon_works(program, {ID_CLOCK_TRAY, WM_CLOCKTRAY, CLOCK_TRAY_UID});
}

TEST_F(Program, OutlastsAMessageStormAndStillShowsAMonth) {
    ASSERT_NE(window(), nullptr);
    testkit::Storm storm = clock_storm(window(), {100, 100}, false);
    storm.count = 10000;
    ASSERT_TRUE(testkit::run_storm(program, storm));
    // The storm turned the page some number of times: the face shows one whole month's year and name.
    Resources r(program.resources());
    Month now = today();
    // One capture serves the whole search, so the candidates are all compared with the same
    // picture.
    Picture shot = testkit::window_on_screen(window());
    bool found = false;
    // Searches outward from this month, by 0, +1, -1, +2 and so on, up to 1200 months (100 years)
    // either way.
    for (int by = 0; by <= 1200 && !found; ++by)
        for (int sign : {1, -1}) {
            Month m = step(now, sign * by);
            if (month_in(shot, r, m.year, m.month)) {
                found = true;
                break;
            }
        }
    EXPECT_TRUE(found) << "no month's year and name on the face after the storm";
    EXPECT_EQ(testkit::exit_by_command(program, window(), ID_EXIT), 0u);
}
