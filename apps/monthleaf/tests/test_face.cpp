// monthleaf's face on a real frame window: months painted on fixed dates read back against what the
// program's own bitmaps predict (cells blended at their alphas, numbers in their colours), paging by
// the buttons and the commands, and a long paint run with the GDI handles nearly used up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calendar_face.h"
#include "clockframe/tests/frame_pictures.h"
#include "clockframe/tests/face_window.h"
#include "picture.h"
#include "robustness.h"

using testkit::Picture;

namespace {

using Window = FaceWindow<CalendarFace>;
using W_CLOCK = Window;  // the clock of the program's own window in the timer tests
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

// The face on its shown window, ticked as its timer ticks it: while today's month is shown each tick
// repaints today's cell alone (its 46 x 36 background 2 px into the 50 x 40 cell), every
// 100 ms; with another month shown a tick changes nothing and the timer waits for midnight, at most a
// second; the window then shows what a whole repaint of the same state shows.
TEST(ShownWindow, TicksRepaintTodaysCellAndWaitForMidnightWhileItIsNotShown) {
    framepictures::ShownFace<CalendarFace> w(kCalendar, 2007, 5, 20, 12, 0, 0, 0);
    ASSERT_TRUE(w.opened);
    ClockFrameWindow& frame = w.frame();
    EXPECT_EQ(w.differs_from_repaint(), "");
    EXPECT_EQ(frame.timer.armed_ms, 100u);
    const struct Step {
        const char* what;
        int y, mo, d, h, mi, s, ms;
        int page;  // +1 forward, -1 back before the tick
        const char* painted;
        int armed;
    } steps[] = {
        {"the pulse of 20 May", 2007, 5, 20, 12, 0, 0, 100, 0, "(12, 332)-(58, 368)", 100},
        {"and again", 2007, 5, 20, 12, 0, 0, 200, 0, "(12, 332)-(58, 368)", 100},
        {"midnight: Monday 21", 2007, 5, 21, 0, 0, 0, 50, 0, "(12, 332)-(108, 368)", 100},
        {"June shown", 2007, 5, 21, 0, 0, 0, 150, +1, "", 1000},
        {"the last second of May", 2007, 5, 31, 23, 59, 59, 400, 0, "", 600},
        {"1 June comes", 2007, 6, 1, 0, 0, 0, 0, 0, "(262, 212)-(308, 248)", 100},
        {"May shown again", 2007, 6, 1, 0, 0, 0, 100, -1, "", 1000},
    };
    for (const Step& st : steps) {
        w.set_clock(st.y, st.mo, st.d, st.h, st.mi, st.s, st.ms);
        if (st.page) {
            // The buttons page at once and the whole window is repainted.
            w.face().painted.clear();
            SendMessageW(frame.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(st.page > 0 ? 552 : 551, 120));
            EXPECT_EQ(framepictures::rects_text(w.face().painted), "(0, 0)-(640, 480)") << st.what;
        }
        EXPECT_EQ(framepictures::rects_text(w.tick()), st.painted) << st.what;
        EXPECT_EQ(w.differs_from_repaint(), "") << st.what;
        EXPECT_EQ(static_cast<int>(frame.timer.armed_ms), st.armed) << st.what;
    }
}

// The system time set while another month is shown: WM_TIMECHANGE brings today's cell into the shown
// month at once and goes back to the 100 ms pulse.
TEST(ShownWindow, ATimeChangeIntoTheShownMonthShowsTodayAtOnce) {
    framepictures::ShownFace<CalendarFace> w(kCalendar, 2007, 6, 10, 9, 0, 0, 0);
    ASSERT_TRUE(w.opened);
    SendMessageW(w.frame().window, WM_COMMAND, ID_CALENDAR_PREV_MONTH, 0);  // May, today in June
    EXPECT_EQ(w.frame().timer.armed_ms, 1000u);
    w.set_clock(2007, 5, 25, 10, 0, 0, 0);  // back to Friday 25 May
    EXPECT_EQ(framepictures::rects_text(w.time_changed()), "(262, 332)-(308, 368)");
    EXPECT_EQ(w.differs_from_repaint(), "");
    EXPECT_EQ(w.frame().timer.armed_ms, 100u);
}

// The program's own window and timer: ticks every 100 ms on today's month, each repainting today's
// cell alone (20 May 2007, a Sunday in the fourth row); after paging away, ticks a second apart
// that repaint nothing.
TEST(OwnTimer, TicksEvery100MsRepaintingTodaysCellAndWaitsAwayFromIt) {
    W_CLOCK::set_clock(2007, 5, 20, 12, 0, 0, 0);
    const frameprobe::TickRun run =
        frameprobe::run_own_ticks<CalendarFace>(kCalendar, 15, 10000, W_CLOCK::read_clock);
    EXPECT_EQ(frameprobe::own_ticks_differ(run, 100, {12, 332, 58, 368}, 15), "");
    const frameprobe::TickRun away = frameprobe::run_own_ticks<CalendarFace>(
        kCalendar, 2, 5000, W_CLOCK::read_clock,
        [](ClockFrameWindow& f) { SendMessageW(f.window, WM_COMMAND, ID_CALENDAR_NEXT_MONTH, 0); });
    ASSERT_GE(away.gaps_ms.size(), 1u);
    EXPECT_NEAR(away.median_gap_ms(), 1000, 100);
    for (std::size_t i = 0; i < away.tick_paints.size(); ++i) {
        EXPECT_EQ(framepictures::rects_text(away.tick_paints[i]), "") << "tick " << i;
        EXPECT_EQ(away.tick_armed[i], 1000) << "tick " << i;
    }
}
