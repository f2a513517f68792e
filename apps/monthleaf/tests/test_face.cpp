// monthleaf's face on a real frame window: months painted on fixed dates read back against what the
// program's own bitmaps predict (cells blended at their alphas, numbers in their colours), paging by
// the buttons and the commands, and a long paint run with the GDI handles nearly used up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calendar_face.h"
#include "clockframe/tests/frame_probes.h"
#include "face_window.h"
#include "picture.h"
#include "robustness.h"

using testkit::Picture;

namespace {

using Window = FaceWindow<CalendarFace>;
void set_date(int y, int m, int d) { Window::set_clock(y, m, d); }

struct Art {
    Picture back, months, months_mask, white, red, cyan, days_mask, header, header_mask, buttons, buttons_mask;
    Art() {
        HMODULE self = GetModuleHandleA(nullptr);
        auto load = [&](int id) { return testkit::picture_of_resource(self, id); };
        back = load(1003);
        months = load(1004);
        months_mask = load(1005);
        white = load(1006);
        red = load(1007);
        cyan = load(1008);
        days_mask = load(1009);
        header = load(1010);
        header_mask = load(1011);
        buttons = load(1012);
        buttons_mask = load(1013);
    }
    bool loaded() const { return back.w == 640 && months.h == 660 && cyan.w == 200 && buttons.w == 120; }
};
const Art& art() {
    static Art a;
    return a;
}

const std::uint32_t ORANGE = 0xFFAE00, GREEN = 0x00FF0C;

// The month as a user should see it. `colours` has one letter a day (W, R, C), `events` and `today`
// name days (0: none), `today_alpha` the pulse.
Picture predicted(int year, int month, int first_column, const char* colours, int event1, int event2, int today,
                  int today_alpha) {
    const Art& a = art();
    Picture p = a.back;
    const int digits[4] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10};
    for (int i = 0; i < 4; ++i) p.masked(500 + 25 * i, 20, 26, 40, a.white, a.days_mask, 24, 40 * digits[i]);
    p.masked(505, 70, 100, 55, a.months, a.months_mask, 0, 55 * (month - 1));
    p.masked(10, 160, 350, 40, a.header, a.header_mask, 0, 0);
    int column = first_column, x = 10 + 50 * column, y = 210;
    for (int day = 1; colours[day - 1]; ++day) {
        if (day == today)
            p.blend(x + 2, y + 2, 46, 36, GREEN, today_alpha);
        else if (day == event1 || day == event2)
            p.blend(x + 2, y + 2, 46, 36, ORANGE, 128);
        else
            p.blend(x + 2, y + 2, 46, 36, 0, 128);
        char c = colours[day - 1];
        const Picture& number = c == 'R' ? a.red : c == 'C' ? a.cyan : a.white;
        p.masked(x, y, 50, 40, number, a.days_mask, 50 * (day / 10), 40 * (day % 10));
        if (++column > 6) {
            column = 0;
            x = 10;
            y += 40;
        } else {
            x += 50;
        }
    }
    p.masked(492, 98, 120, 40, a.buttons, a.buttons_mask, 0, 0);
    return p;
}

// May 2007: starts on Tuesday; 3, 4, 5 holidays; Sundays red, Saturdays cyan.
const char* const MAY_2007 = "WWRRRRWWWWWCRWWWWWCRWWWWWCRWWWW";
const char* const JUNE_2007 = "WCRWWWWWCRWWWWWCRWWWWWCRWWWWWC";
const char* const SEPTEMBER_2009 = "WWWWCRWWWWWCRWWWWWCRRRRWWCRWWW";

class Face : public testing::Test {
protected:
    Window window;
    CalendarFace& face = window.face;
    ClockFrameWindow* frame = nullptr;
    testkit::Canvas canvas{640, 480};

    void SetUp() override {
        ASSERT_TRUE(art().loaded()) << "the program's bitmaps did not load";
        set_date(2007, 5, 20);
        ASSERT_TRUE(window.open(kCalendar));
        frame = window.frame.get();
    }
    void paint() {
        canvas.fill(0xFF00FF);
        window.paint(canvas.dc());
    }
    void save(const char* name) { canvas.save_bmp(testkit::screenshot_path(std::string("monthleaf-") + name)); }
    void click(int x, int y) { SendMessageW(frame->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
};

}  // namespace

TEST_F(Face, OpensOnTodaysMonthWithTodayPulsing) {
    EXPECT_EQ(face.calendar.shownYear, 2007);
    EXPECT_EQ(face.calendar.shownMonth, 5);
    paint();  // after the creation tick: alpha 74
    EXPECT_EQ(testkit::differences(canvas, predicted(2007, 5, 2, MAY_2007, 0, 0, 20, 74), 1), "");
    save("may-2007");
    for (int i = 0; i < 19; ++i) frame->Tick();
    paint();
    EXPECT_EQ(testkit::differences(canvas, predicted(2007, 5, 2, MAY_2007, 0, 0, 20, 150), 1), "");
    // A holiday's number is red: 3 May, a Thursday (column 4 of the first row).
    int red = 0;
    for (int y = 210; y < 250; ++y)
        for (int x = 210; x < 260; ++x) red += canvas.pixel(x, y) == 0xFF0000u;
    EXPECT_GT(red, 40);
}

TEST_F(Face, ButtonsAndCommandsPageWithoutDragging) {
    click(552, 98);  // forward
    EXPECT_EQ(face.calendar.shownMonth, 6);
    paint();
    EXPECT_EQ(testkit::differences(canvas, predicted(2007, 6, 5, JUNE_2007, 5, 19, 0, 0), 1), "");
    save("june-2007");
    click(551, 137);  // back
    EXPECT_EQ(face.calendar.shownMonth, 5);
    SendMessageW(frame->window, WM_COMMAND, ID_CALENDAR_NEXT_MONTH, 0);
    SendMessageW(frame->window, WM_COMMAND, ID_CALENDAR_NEXT_MONTH, 0);
    EXPECT_EQ(face.calendar.shownMonth, 7);
    SendMessageW(frame->window, WM_COMMAND, ID_CALENDAR_PREV_MONTH, 0);
    EXPECT_EQ(face.calendar.shownMonth, 6);
    EXPECT_EQ(face.calendar.shownYear, 2007);
}

TEST_F(Face, TheDayBetweenTwoHolidaysIsRed) {
    for (int i = 0; i < 28; ++i) SendMessageW(frame->window, WM_COMMAND, ID_CALENDAR_NEXT_MONTH, 0);
    ASSERT_EQ(face.calendar.shownYear, 2009);
    ASSERT_EQ(face.calendar.shownMonth, 9);
    paint();
    EXPECT_EQ(testkit::differences(canvas, predicted(2009, 9, 2, SEPTEMBER_2009, 0, 0, 0, 0), 1), "");
    save("september-2009");
}

TEST_F(Face, FiveThousandPaintsAcrossTheMonthsKeepNoGdiObject) {
    // Frames 10..29 of every 50 show June 2007, the others May: the run ends on May.
    EXPECT_TRUE(testkit::long_paint_run(canvas, 5000, [&](HDC dc, int i) {
        bool june = i % 50 >= 10 && i % 50 < 30;
        if (june && face.calendar.shownMonth == 5) SendMessageW(frame->window, WM_COMMAND, ID_CALENDAR_NEXT_MONTH, 0);
        if (!june && face.calendar.shownMonth == 6) SendMessageW(frame->window, WM_COMMAND, ID_CALENDAR_PREV_MONTH, 0);
        frame->Tick();
        window.paint(dc);
    }));
    ASSERT_EQ(face.calendar.shownMonth, 5);
    EXPECT_EQ(testkit::differences(canvas, predicted(2007, 5, 2, MAY_2007, 0, 0, 20, face.calendar.todayAlpha), 1),
              "");
}

// The program's own window and timer: ticks every 100 ms, each repainting the whole 640 x 480 window.
TEST(OwnTimer, TicksEvery100MsAndEachTickRepaintsTheWholeWindow) {
    const frameprobe::TickRun run = frameprobe::run_own_ticks<CalendarFace>(kCalendar, 15, 10000);
    EXPECT_EQ(frameprobe::own_ticks_differ(run, 100, {0, 0, 640, 480}, 15), "");
}
