// litdigits' face on a real frame window: frames painted at fixed times read back against what the
// program's own bitmaps predict, the countdown box of each variant, midnight, the alarm ringing away
// the box, and a long paint run with the GDI handles nearly used up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "digital_face.h"
#include "clockframe/tests/frame_pictures.h"
#include "clockframe/tests/face_window.h"
#include "picture.h"
#include "robustness.h"

using testkit::Picture;

namespace {

using Window = FaceWindow<DigitalFace>;
void set_clock(int y, int mo, int d, int h, int mi, int s, int ms = 0) { Window::set_clock(y, mo, d, h, mi, s, ms); }
SYSTEMTIME& g_clock = Window::clock();

struct Art {
    Picture back[3], large, large_mask, small, small_mask, count, count_mask, box, box_mask, date, date_mask;
    Art() {
        HMODULE self = GetModuleHandleA(nullptr);
        for (int v = 0; v < 3; ++v) back[v] = testkit::picture_of_resource(self, 1003 + v);
        large = testkit::picture_of_resource(self, 1010);
        large_mask = testkit::picture_of_resource(self, 1011);
        small = testkit::picture_of_resource(self, 1012);
        small_mask = testkit::picture_of_resource(self, 1013);
        count = testkit::picture_of_resource(self, 1014);
        count_mask = testkit::picture_of_resource(self, 1015);
        box = testkit::picture_of_resource(self, 1016);
        box_mask = testkit::picture_of_resource(self, 1017);
        date = testkit::picture_of_resource(self, 1018);
        date_mask = testkit::picture_of_resource(self, 1019);
    }
    bool loaded() const { return back[2].w == 320 && large.w == 495 && date_mask.w == 242 && box.w == 102; }
};
const Art& art() {
    static Art a;
    return a;
}

// The frame a user should see: time "HH:MM:SS", date "Y.M.D", and the countdown's digits ("" when no
// alarm is set), each at its fixed place on the face.
Picture predicted(int variant, const char* time, const char* date, const std::string& countdown) {
    const Art& a = art();
    Picture p = a.back[variant];
    const int large_x[5] = {30, 75, 120, 129, 174}, small_x[3] = {219, 227, 254};
    for (int i = 0; i < 5; ++i) {
        int cell = time[i] == ':' ? 10 : time[i] - '0';
        p.masked(large_x[i], 140, cell == 10 ? 9 : 45, 84, a.large, a.large_mask, 45 * cell, 0);
    }
    for (int i = 0; i < 3; ++i) {
        int cell = time[5 + i] == ':' ? 10 : time[5 + i] - '0';
        p.masked(small_x[i], 174, cell == 10 ? 8 : 27, 50, a.small, a.small_mask, 27 * cell, 0);
    }
    if (!countdown.empty()) {
        const int box_x[3] = {30, 180, 150};
        int bx = box_x[variant], by = 35;
        p.masked(bx, by, 102, 56, a.box, a.box_mask, 0, 0);
        int first = 8 - static_cast<int>(countdown.size());
        for (int i = 0; i < static_cast<int>(countdown.size()); ++i) {
            int digit = countdown[i] - '0';
            p.masked(bx + 4 + 12 * (first + i), by + 22, 12, 18, a.count, a.count_mask, 12 * digit, 0);
        }
    }
    for (int i = 0; date[i]; ++i) {
        int cell = date[i] == '.' ? 10 : date[i] - '0';
        p.masked(30 + 22 * i, 100, 22, 37, a.date, a.date_mask, 22 * cell, 0);
    }
    return p;
}

class Face : public testing::Test {
protected:
    Window window;
    DigitalFace& face = window.face;
    ClockFrameWindow* frame = nullptr;
    testkit::Canvas canvas{320, 240};

    void SetUp() override {
        ASSERT_TRUE(art().loaded()) << "the program's bitmaps did not load";
        set_clock(2007, 5, 20, 7, 5, 9);
        ASSERT_TRUE(window.open(kDigitalClock));
        frame = window.frame.get();
    }
    void variant(int v) {
        frame->FaceVariant = v;
        face.LoadFace(*frame);
    }
    void paint() {
        canvas.fill(0xFF00FF);
        window.paint(canvas.dc());
    }
    void save(const char* name) { canvas.save_bmp(testkit::screenshot_path(std::string("litdigits-") + name)); }
    std::string countdown_text() { return std::to_string(frame->countdownMs); }
};

}  // namespace

TEST_F(Face, ShowsTheTimeAndDateOfTheTick) {
    paint();  // the creation tick read 7:05:09 on 20 May 2007
    EXPECT_EQ(testkit::differences(canvas, predicted(0, "07:05:09", "2007.5.20", "")), "");
    save("morning");
    set_clock(2007, 10, 10, 12, 34, 56);
    frame->Tick();
    paint();
    EXPECT_EQ(testkit::differences(canvas, predicted(0, "12:34:56", "2007.10.10", "")), "");
}

TEST_F(Face, MidnightChangesTimeAndDateOnOneTick) {
    set_clock(2007, 12, 31, 23, 59, 59, 990);
    frame->Tick();
    paint();
    EXPECT_EQ(testkit::differences(canvas, predicted(0, "23:59:59", "2007.12.31", "")), "");
    set_clock(2008, 1, 1, 0, 0, 0);
    frame->Tick();
    paint();
    EXPECT_EQ(testkit::differences(canvas, predicted(0, "00:00:00", "2008.1.1", "")), "");
}

TEST_F(Face, CountdownBoxStandsWhereEachVariantPutsIt) {
    const char* names[3] = {"alarm", "alarm-variant1", "alarm-variant2"};
    for (int v = 0; v < 3; ++v) {
        variant(v);
        set_clock(2007, 5, 20, 9, 0, 0);
        frame->alarmArmed = true;
        frame->alarmHour = 10;
        frame->alarmMinute = 0;
        frame->Tick();
        // One hour at a whole second: 3600000 milliseconds and the noise digit.
        EXPECT_EQ(frame->countdownMs / 10, 360000) << "variant " << v;
        paint();
        EXPECT_EQ(testkit::differences(canvas, predicted(v, "09:00:00", "2007.5.20", countdown_text())), "")
            << "variant " << v;
        save(names[v]);
    }
}

TEST_F(Face, CountdownEdgesShowAsTheyRead) {
    struct Case { int h, m, s, ms, alarm_h, alarm_m; const char* text; } cases[] = {
        {9, 59, 59, 995, 10, 0, "0"},       // 5 ms left: below 20 shows 0
        {10, 0, 30, 0, 9, 0, nullptr},       // earlier in the day: 22 h 59 min 30 s to go
        {10, 0, 0, 5, 10, 0, nullptr},       // the current minute rings at once
    };
    for (const Case& c : cases) {
        set_clock(2007, 5, 20, c.h, c.m, c.s, c.ms);
        frame->alarmArmed = true;
        frame->alarmHour = c.alarm_h;
        frame->alarmMinute = c.alarm_m;
        frame->Tick();
        paint();
        char time[9];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", c.h, c.m, c.s);
        if (c.alarm_h == c.h && c.alarm_m == c.m) {
            EXPECT_FALSE(frame->alarmArmed) << "rang and disarmed";
            EXPECT_EQ(testkit::differences(canvas, predicted(0, time, "2007.5.20", "")), "") << "box gone";
            continue;
        }
        std::string shown = c.text ? c.text : countdown_text();
        if (!c.text) {
            EXPECT_EQ(frame->countdownMs / 10, (22 * 3600 + 59 * 60 + 30) * 100);
        }
        EXPECT_EQ(testkit::differences(canvas, predicted(0, time, "2007.5.20", shown)), "") << time;
    }
}

TEST_F(Face, TwentyThousandPaintsKeepNoGdiObject) {
    set_clock(2007, 5, 20, 9, 0, 0);
    frame->alarmArmed = true;
    frame->alarmHour = 23;
    frame->alarmMinute = 59;
    EXPECT_TRUE(testkit::long_paint_run(canvas, 20000, [&](HDC dc, int i) {
        g_clock.wMilliseconds = static_cast<WORD>(i % 1000);  // the countdown moves on every tick
        frame->Tick();
        window.paint(dc);
    }));
    EXPECT_EQ(testkit::differences(canvas, predicted(0, "09:00:00", "2007.5.20", countdown_text())), "");
}

// The face on its shown window, ticked as its timer ticks it: each tick repaints only the
// glyphs that turned (at the places the layout gives them), the window then shows what a whole repaint
// of the same state shows, and the timer is armed for the wait to the next second, or for 10 ms while
// an alarm's countdown is shown.
TEST(ShownWindow, EachTickRepaintsWhatTurnedAndTheWindowIsTheWholePicture) {
    framepictures::ShownFace<DigitalFace> w(kDigitalClock, 2007, 5, 20, 7, 5, 9, 250);
    ASSERT_TRUE(w.opened);
    ClockFrameWindow& frame = w.frame();
    EXPECT_EQ(w.differs_from_repaint(), "");
    EXPECT_EQ(frame.timer.armed_ms, 750u);
    const struct Step {
        const char* what;
        int y, mo, d, h, mi, s, ms;
        const char* painted;  // "" for nothing, "box row" for a rectangle inside the countdown's places
        int armed;
    } steps[] = {
        {"the same second", 2007, 5, 20, 7, 5, 9, 600, "", 400},
        {"the seconds' tens", 2007, 5, 20, 7, 5, 10, 0, "(227, 174)-(281, 224)", 1000},
        {"the seconds' units", 2007, 5, 20, 7, 5, 11, 2, "(254, 174)-(281, 224)", 998},
        {"the minute", 2007, 5, 20, 7, 6, 0, 1, "(174, 140)-(281, 224)", 999},
        {"the alarm set for 8:00: the box comes", 2007, 5, 20, 7, 6, 0, 11, "(30, 35)-(132, 91)", 10},
        {"the countdown moves", 2007, 5, 20, 7, 6, 0, 21, "box row", 10},
        {"and moves", 2007, 5, 20, 7, 6, 0, 31, "box row", 10},
        {"the alarm rings, the box goes", 2007, 5, 20, 8, 0, 0, 1, "(30, 35)-(219, 224)", 999},
        {"midnight: the time and the day", 2007, 5, 21, 0, 0, 0, 0, "(75, 100)-(228, 224)", 1000},
    };
    for (const Step& st : steps) {
        w.set_clock(st.y, st.mo, st.d, st.h, st.mi, st.s, st.ms);
        if (std::strstr(st.what, "alarm set")) {
            frame.alarmArmed = true;
            frame.alarmHour = 8;
            frame.alarmMinute = 0;
            frame.Replan();  // as the alarm command does when its dialog closes
            EXPECT_EQ(frame.timer.armed_ms, 10u) << "an alarm set ticks at once again";
        }
        const std::vector<RECT> painted = w.tick();
        const std::string text = framepictures::rects_text(painted);
        if (std::strcmp(st.painted, "box row") == 0) {
            ASSERT_EQ(painted.size(), 1u) << st.what;
            const RECT& r = painted[0];
            EXPECT_TRUE(r.left >= 34 && r.right <= 130 && r.top == 57 && r.bottom == 75) << st.what << ": " << text;
        } else {
            EXPECT_EQ(text, st.painted) << st.what;
        }
        EXPECT_EQ(w.differs_from_repaint(), "") << st.what;
        EXPECT_EQ(static_cast<int>(frame.timer.armed_ms), st.armed) << st.what;
    }
}

// The system time set while the clock waits: WM_TIMECHANGE shows the new second at once, forward and
// back, and plans the wait from the new reading.
TEST(ShownWindow, ATimeChangeShowsTheNewTimeAtOnce) {
    framepictures::ShownFace<DigitalFace> w(kDigitalClock, 2007, 5, 20, 7, 5, 9, 0);
    ASSERT_TRUE(w.opened);
    const struct {
        int y, mo, d, h, mi, s, ms;
        const char* painted;
        int armed;
    } moves[] = {
        {2007, 5, 20, 9, 30, 0, 500, "(75, 140)-(281, 224)", 500},      // forward
        {2007, 5, 20, 9, 29, 59, 900, "(129, 140)-(281, 224)", 100},    // back, within the hour
        {2007, 5, 19, 9, 29, 59, 900, "(184, 100)-(228, 137)", 100},    // back a day, the same time
    };
    for (const auto& m : moves) {
        w.set_clock(m.y, m.mo, m.d, m.h, m.mi, m.s, m.ms);
        EXPECT_EQ(framepictures::rects_text(w.time_changed()), m.painted) << m.h << ":" << m.mi << ":" << m.s;
        EXPECT_EQ(w.differs_from_repaint(), "");
        EXPECT_EQ(static_cast<int>(w.frame().timer.armed_ms), m.armed);
    }
    char shown[9];
    std::snprintf(shown, sizeof shown, "%d%d:%d%d:%d%d", w.face().timeGlyphs.cell[0], w.face().timeGlyphs.cell[1],
                  w.face().timeGlyphs.cell[3], w.face().timeGlyphs.cell[4], w.face().timeGlyphs.cell[6],
                  w.face().timeGlyphs.cell[7]);
    EXPECT_STREQ(shown, "09:29:59");
}

// The program's own window and timer, on the real clock: created with the timer armed for the wait to
// the next whole second, ticks a second apart, each repainting the digits of the time that turned.
TEST(OwnTimer, WaitsForEachSecondAndRepaintsTheDigitsThatTurned) {
    const frameprobe::TickRun run = frameprobe::run_own_ticks<DigitalFace>(kDigitalClock, 3, 6000);
    ASSERT_TRUE(run.created);
    ASSERT_EQ(run.asked.size(), 1u);
    EXPECT_EQ(run.asked[0].id, static_cast<UINT_PTR>(IDT_CLOCK_TICK));
    const int ms = run.created_now.wMilliseconds;
    EXPECT_EQ(run.asked[0].period, static_cast<UINT>(ms ? 1000 - ms : 1000));
    ASSERT_GE(run.gaps_ms.size(), 2u);
    EXPECT_NEAR(run.median_gap_ms(), 1000, 100);
    // Each tick painted from the first digit that turned to the seconds' end.
    const int x_of[8] = {30, 75, 120, 129, 174, 219, 227, 254};
    int turned = 0;
    for (std::size_t i = 0; i < run.tick_now.size(); ++i) {
        const SYSTEMTIME &a = i ? run.tick_now[i - 1] : run.created_now, &b = run.tick_now[i];
        const int da[6] = {a.wHour / 10, a.wHour % 10, a.wMinute / 10, a.wMinute % 10, a.wSecond / 10, a.wSecond % 10};
        const int db[6] = {b.wHour / 10, b.wHour % 10, b.wMinute / 10, b.wMinute % 10, b.wSecond / 10, b.wSecond % 10};
        const int place[6] = {0, 1, 3, 4, 6, 7};
        int first = -1;
        for (int k = 0; k < 6 && first < 0; ++k)
            if (da[k] != db[k]) first = place[k];
        char want[64] = "";  // a tick that came before the second turned paints nothing
        if (first >= 0) std::snprintf(want, sizeof want, "(%d, %d)-(281, 224)", x_of[first], first < 5 ? 140 : 174);
        EXPECT_EQ(framepictures::rects_text(run.tick_paints[i]), want) << "tick " << i;
        turned += first >= 0;
    }
    EXPECT_GE(turned, 3) << "the ticks show new seconds";
}
