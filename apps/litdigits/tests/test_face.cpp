// litdigits' face on a real frame window: frames painted at fixed times read back against what the
// program's own bitmaps predict, the countdown box of each variant, midnight, the alarm ringing away
// the box, and a long paint run with the GDI handles nearly used up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "digital_face.h"
#include "clockframe/tests/frame_probes.h"
#include "face_window.h"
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

// The program's own window and timer: ticks every 10 ms, each repainting the whole 320 x 240 window.
TEST(OwnTimer, TicksEvery10MsAndEachTickRepaintsTheWholeWindow) {
    const frameprobe::TickRun run = frameprobe::run_own_ticks<DigitalFace>(kDigitalClock, 50, 10000);
    EXPECT_EQ(frameprobe::own_ticks_differ(run, 10, {0, 0, 320, 240}, 50), "");
}
