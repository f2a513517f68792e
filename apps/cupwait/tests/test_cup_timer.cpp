// cupwait's rules driven by scripted tick times and presses: the countdown, the alert and its wrap-safe
// timing, the press table of each state, the repaint rule, the blink and the scrolling band.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cup_timer.h"

using namespace cupwait;

namespace {

// A point inside each button, and one on the face outside all of them.
const int BUTTON_POINT[BUTTON_COUNT][2] = {{100, 150}, {151, 152}, {213, 159}, {240, 145}, {344, 20}};
const int EMPTY[2] = {30, 100};

// The press goes through timer_click's own hit test as coordinates, so these tests cover the
// button rectangles as well as the press rules. NO_BUTTON has no entry in BUTTON_POINT and must be
// turned into the EMPTY point before the table is indexed.
ClickResult press(CupTimer& t, int button) {
    if (button == NO_BUTTON) return timer_click(t, EMPTY[0], EMPTY[1]);
    return timer_click(t, BUTTON_POINT[button][0], BUTTON_POINT[button][1]);
}

// Gives the time as "m ss hh", so 4 minutes read "4 00 00". One comparison then checks all three
// fields, and a failure prints the whole time.
std::string shown(const CupTimer& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%d %02d %02d", t.shown_minutes, t.shown_seconds, t.shown_hundredths);
    return text;
}

// A run of the chosen preset started at the tick count t0: the timing tick happens at t0.
CupTimer started(int preset, std::uint32_t t0) {
    CupTimer t;
    timer_reset(t);
    // Preset 0 is what timer_reset leaves, so it needs no press. For 1 and 2 the preset number
    // doubles as the index of its button in BUTTON_POINT.
    if (preset != 0) press(t, preset);
    press(t, BUTTON_START_STOP);
    // The start press only changes the state; this tick sets the duration and the start tick.
    // Without it a later tick would become the timing tick, and the run would start late.
    timer_tick(t, t0, t0);
    return t;
}

}  // namespace

TEST(CupTimer, FourMinutesShowFullTimeThenCountDownFromTheTickCount) {
    CupTimer t;
    timer_reset(t);
    EXPECT_EQ(shown(t), "0 00 00");
    EXPECT_TRUE(press(t, BUTTON_4_MIN).repaint);
    EXPECT_EQ(t.preset, 1);
    ClickResult start = press(t, BUTTON_START_STOP);
    EXPECT_TRUE(start.consumed && start.repaint);
    EXPECT_EQ(t.timer_state, RUNNING);
    EXPECT_EQ(shown(t), "0 00 00") << "nothing changes before the next tick";

    // The two clock values differ on purpose: 5000 is the tick's own time and 5003 a separate
    // reading, so the start_tick check below can tell which of them the run is timed from.
    TickResult first = timer_tick(t, 5000, 5003);
    EXPECT_TRUE(first.repaint);
    EXPECT_EQ(shown(t), "4 00 00");
    EXPECT_EQ(t.duration_ms, 240000);
    EXPECT_EQ(t.start_tick, 5003u) << "the run is timed from GetTickCount";
    // 240000 - 32 leaves 239968 ms: 3 minutes, 59 seconds and 968 ms, cut to 96 hundredths. The
    // last argument matters only on the timing tick, so later ticks pass 0.
    timer_tick(t, 5003 + 32, 0);
    EXPECT_EQ(shown(t), "3 59 96");
    // Late or skipped ticks do not slow it: the next tick reads the clock afresh.
    timer_tick(t, 5003 + 61234, 0);
    // 240000 - 61234 = 178766 ms, which is 2 minutes, 58 seconds and 766 ms, shown as 76
    // hundredths.
    EXPECT_EQ(shown(t), "2 58 76");
}

TEST(CupTimer, EachPresetTimesItsOwnLength) {
    for (int preset = 0; preset < 3; ++preset) {
        CupTimer t = started(preset, 100);
        EXPECT_EQ(t.shown_minutes, 3 + preset) << "preset " << preset;
        EXPECT_EQ(t.duration_ms, (3 + preset) * 60000) << "preset " << preset;
    }
}

TEST(CupTimer, AlertStartsExactlyAtThePresetLengthAcrossTheTickCountWrap) {
    const std::uint32_t t0 = 0xFFFFFFFFu - 100000u;  // the count wraps through 2^32 100 s into the run
    CupTimer t = started(0, t0);
    // The sum wraps to 49999, below t0, yet the unsigned difference from the start is still
    // 150000. That leaves 30000 of the 180000 ms; a signed or ordered comparison of the two ticks
    // would fail here.
    timer_tick(t, t0 + 150000u, 0);
    EXPECT_EQ(shown(t), "0 30 00") << "after the wrap";
    // One millisecond short of the end the face already reads zero, because hundredths are cut and
    // not rounded. The state therefore has to follow the milliseconds, not the shown digits.
    TickResult last = timer_tick(t, t0 + 179999u, 0);
    EXPECT_EQ(t.timer_state, RUNNING);
    EXPECT_EQ(last.sound, SOUND_NONE);
    EXPECT_EQ(shown(t), "0 00 00") << "1 ms left shows as zero hundredths";

    // An elapsed time equal to the preset length already ends the run; it need not be exceeded.
    TickResult up = timer_tick(t, t0 + 180000u, 0);
    EXPECT_EQ(t.timer_state, ALERTING);
    EXPECT_EQ(up.sound, SOUND_ALERT_LOOP);
    EXPECT_TRUE(up.repaint);
    EXPECT_EQ(t.ticker_x, 360);
    EXPECT_EQ(t.duration_ms, 0);
    EXPECT_EQ(shown(t), "0 00 00");
    // The alert is asked for once; alerting ticks only move the band.
    TickResult next = timer_tick(t, t0 + 180032u, 0);
    EXPECT_EQ(next.sound, SOUND_NONE);
    EXPECT_EQ(t.ticker_x, 352);
}

TEST(CupTimer, APressDoesWhatItsButtonAndStateSay) {
    // Every row starts with preset 1 chosen, so a preset_after of 2 shows that the press took
    // effect. A press that is not consumed is left to the window, which drags. While alerting,
    // only a press outside the buttons dismisses; close is consumed without closing.
    struct Case {
        const char* what;
        int state, button;
        bool consumed, repaint, close;
        Sound sound;
        int state_after, preset_after;
    } cases[] = {
        {"idle, another preset", IDLE, BUTTON_5_MIN, true, true, false, SOUND_NONE, IDLE, 2},
        {"idle, the chosen preset", IDLE, BUTTON_4_MIN, true, false, false, SOUND_NONE, IDLE, 1},
        {"idle, start", IDLE, BUTTON_START_STOP, true, true, false, SOUND_NONE, RUNNING, 1},
        {"idle, close", IDLE, BUTTON_CLOSE, true, false, true, SOUND_NONE, IDLE, 1},
        {"idle, no button", IDLE, NO_BUTTON, false, false, false, SOUND_NONE, IDLE, 1},
        {"running, a preset", RUNNING, BUTTON_3_MIN, true, false, false, SOUND_NONE, RUNNING, 1},
        {"running, stop", RUNNING, BUTTON_START_STOP, true, true, false, SOUND_NONE, IDLE, 1},
        {"running, close", RUNNING, BUTTON_CLOSE, true, false, true, SOUND_NONE, RUNNING, 1},
        {"running, no button", RUNNING, NO_BUTTON, false, false, false, SOUND_NONE, RUNNING, 1},
        {"alerting, a preset", ALERTING, BUTTON_5_MIN, true, false, false, SOUND_NONE, ALERTING, 1},
        {"alerting, start/stop", ALERTING, BUTTON_START_STOP, true, true, false, SOUND_NONE, ALERTING, 1},
        {"alerting, close", ALERTING, BUTTON_CLOSE, true, false, false, SOUND_NONE, ALERTING, 1},
        {"alerting, no button", ALERTING, NO_BUTTON, true, true, false, SOUND_STOP, IDLE, 1},
    };
    for (const Case& c : cases) {
        CupTimer t;
        t.preset = 1;
        t.timer_state = c.state;
        // Gives the running rows a run already under way, with the 240000 ms of preset 1. With a
        // duration of 0 the run would still be waiting for its timing tick.
        if (c.state == RUNNING) {
            t.duration_ms = 240000;
            t.shown_minutes = 2;
            t.shown_seconds = 17;
        }
        ClickResult r = press(t, c.button);
        EXPECT_EQ(r.consumed, c.consumed) << c.what;
        EXPECT_EQ(r.repaint, c.repaint) << c.what;
        EXPECT_EQ(r.close, c.close) << c.what;
        EXPECT_EQ(r.sound, c.sound) << c.what;
        EXPECT_EQ(t.timer_state, c.state_after) << c.what;
        EXPECT_EQ(t.preset, c.preset_after) << c.what;
    }
}

TEST(CupTimer, StopReturnsToZeroAndDismissalKeepsThePreset) {
    CupTimer t = started(2, 1000);
    // 300000 - 70000 leaves 230000 ms, or 3 minutes 50 seconds, so the stop below has a nonzero
    // time to clear.
    timer_tick(t, 1000 + 70000, 0);
    EXPECT_EQ(shown(t), "3 50 00");
    press(t, BUTTON_START_STOP);
    EXPECT_EQ(t.timer_state, IDLE);
    EXPECT_EQ(shown(t), "0 00 00");
    EXPECT_EQ(t.duration_ms, 0);

    // A run to its end, then a press on an empty part of the alert screen.
    t = started(2, 1000);
    timer_tick(t, 1000 + 300000, 0);
    ASSERT_EQ(t.timer_state, ALERTING);
    EXPECT_EQ(press(t, NO_BUTTON).sound, SOUND_STOP);
    EXPECT_EQ(t.timer_state, IDLE);
    EXPECT_EQ(t.preset, 2);
    EXPECT_EQ(shown(t), "0 00 00");
    // And it starts again from the full time.
    press(t, BUTTON_START_STOP);
    // The finished run left duration_ms at 0, so this tick times a new run from 400000 and takes
    // the kept preset's 5 minutes.
    timer_tick(t, 400000, 400000);
    EXPECT_EQ(shown(t), "5 00 00");
}

TEST(CupTimer, ButtonEdgesFollowTheHalfOpenRectangles) {
    // Left and top edges belong to a button, right and bottom edges do not: the 3-minute button
    // covers x 89 to 125 and y 145 to 159, so 126 and 160 miss. The close button covers x 334 to
    // 353 and y 13 to 32.
    struct Case {
        int x, y, button;
    } cases[] = {
        {89, 145, BUTTON_3_MIN},  {125, 159, BUTTON_3_MIN}, {126, 150, NO_BUTTON},    {88, 150, NO_BUTTON},
        {133, 145, BUTTON_4_MIN}, {169, 159, BUTTON_4_MIN}, {130, 150, NO_BUTTON},    {177, 150, BUTTON_5_MIN},
        {214, 150, NO_BUTTON},    {221, 150, BUTTON_START_STOP}, {257, 159, BUTTON_START_STOP},
        {258, 150, NO_BUTTON},    {240, 144, NO_BUTTON},    {240, 160, NO_BUTTON},    {334, 13, BUTTON_CLOSE},
        {353, 32, BUTTON_CLOSE},  {354, 20, NO_BUTTON},     {344, 33, NO_BUTTON},     {-1, -1, NO_BUTTON},
    };
    for (const Case& c : cases) EXPECT_EQ(button_at(c.x, c.y), c.button) << "(" << c.x << ", " << c.y << ")";
}

TEST(CupTimer, IdleRepaintsEverySixteenthTickAndTheButtonBlinks) {
    CupTimer t;
    timer_reset(t);
    std::vector<int> repaints;
    std::string blink;
    // 300 ticks carry blink_count past its wrap at 256. As 256 is a multiple of 16, the repaints
    // keep their spacing: tick 256 gives count 0 and tick 272 gives 16.
    for (int k = 1; k <= 300; ++k) {
        if (timer_tick(t, k * 32, k * 32).repaint) repaints.push_back(k);
        if (k <= 40) blink += start_stop_source_x(t) == 148 ? '#' : '.';
    }
    // blink_count runs 1, 2, ... 255, 0: a repaint at counts 16, 32, ... 240 and 0.
    std::vector<int> want;
    for (int k = 16; k <= 300; k += 16) want.push_back(k);
    EXPECT_EQ(repaints, want);
    // The look is read after each tick, so the first character belongs to count 1. Counts 1 to 15
    // are lit, 16 to 31 dark and 32 to 40 lit again, hence 15, 16 and 9.
    EXPECT_EQ(blink, std::string(15, '#') + std::string(16, '.') + std::string(9, '#'));
    EXPECT_EQ(t.blink_count, 300 % 256);

    // Running and alerting repaint on every tick; running shows the running look of start/stop.
    CupTimer r = started(0, 0);
    for (int k = 1; k <= 20; ++k) EXPECT_TRUE(timer_tick(r, k * 32, 0).repaint) << "running tick " << k;
    EXPECT_EQ(start_stop_source_x(r), 111);
    // The alert is forced here without its ending tick, so ticker_x has to be put at its starting
    // place by hand.
    r.timer_state = ALERTING;
    r.ticker_x = 360;
    for (int k = 1; k <= 20; ++k) EXPECT_TRUE(timer_tick(r, 0, 0).repaint) << "alerting tick " << k;
}

TEST(CupTimer, TheBandRunsNinetyPositionsAndIsCopiedAsItsVisiblePart) {
    CupTimer t = started(0, 0);
    timer_tick(t, 180000, 0);
    ASSERT_EQ(t.timer_state, ALERTING);
    std::vector<int> seen = {t.ticker_x};
    // 180 ticks are two full cycles. The band moves 8 pixels a tick from 360 down to -352, which
    // is 712 / 8 + 1 = 90 positions; the step after -352 returns to 360 instead of reaching -360.
    for (int k = 0; k < 180; ++k) {
        timer_tick(t, 0, 0);
        seen.push_back(t.ticker_x);
    }
    std::set<int> positions(seen.begin(), seen.end());
    EXPECT_EQ(positions.size(), 90u);
    EXPECT_EQ(*positions.begin(), -352);
    EXPECT_EQ(*positions.rbegin(), 360);
    EXPECT_EQ(seen[89], -352);
    EXPECT_EQ(seen[90], 360) << "the cycle is 90 ticks";
    EXPECT_EQ(seen[180], 360);

    // The band is as wide as the 360-pixel face. At a positive x its right end is cut off, so 100
    // leaves 260 columns; at a negative x the copy starts inside the bitmap, so -8 skips 8 source
    // columns and leaves 352.
    struct Case {
        int x, dest, src, width;
    } cases[] = {
        {360, 0, 0, 0}, {352, 352, 0, 8}, {100, 100, 0, 260}, {0, 0, 0, 360},
        {-8, 0, 8, 352}, {-352, 0, 352, 8}, {-360, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BandCopy b = band_copy(c.x);
        EXPECT_EQ(b.width, c.width) << "ticker_x " << c.x;
        // With a width of 0 nothing is copied, so the two positions are left unchecked and the
        // zeros in those rows carry no meaning.
        if (c.width) {
            EXPECT_EQ(b.dest_x, c.dest) << "ticker_x " << c.x;
            EXPECT_EQ(b.src_x, c.src) << "ticker_x " << c.x;
        }
    }
    // The captions blink 16 ticks on, 16 off.
    t.blink_count = 15;
    EXPECT_TRUE(captions_shown(t));
    t.blink_count = 16;
    EXPECT_FALSE(captions_shown(t));
    t.blink_count = 32;
    EXPECT_TRUE(captions_shown(t));
}

TEST(CupTimer, FaceDigitsSitAtTheirOwnPlaces) {
    CupTimer t;
    t.shown_minutes = 4;
    t.shown_seconds = 37;
    t.shown_hundredths = 5;
    t.preset = 2;
    FaceDigits d = face_digits(t);
    EXPECT_EQ(d.large[0].digit, 4);
    EXPECT_EQ(d.large[0].x, 74);
    EXPECT_EQ(d.large[1].digit, 3);
    EXPECT_EQ(d.large[1].x, 123);
    EXPECT_EQ(d.large[2].digit, 7);
    EXPECT_EQ(d.large[2].x, 167);
    EXPECT_EQ(d.small[0].digit, 0) << "the leading zero of the hundredths is drawn";
    EXPECT_EQ(d.small[0].x, 217);
    EXPECT_EQ(d.small[1].digit, 5);
    EXPECT_EQ(d.small[1].x, 244);
    EXPECT_EQ(d.small[1].y, 84);
    // Preset 2 is 37 * 2 = 74 across the button bitmap and lands at 89 + 44 * 2 = 177 on the face.
    EXPECT_EQ(preset_source_x(t), 74);
    EXPECT_EQ(preset_dest_x(t), 177);
}

TEST(Repaint, OnlyTheCellsButtonsCaptionsAndBandALookChanged) {
    // The face's places: minutes (74, 53), seconds (123, 53) and (167, 53), cells 40 x 80; hundredths
    // (217, 84) and (244, 84), cells 25 x 50; preset buttons at x 89 + 44 p and start/stop at 221, row 145,
    // 37 x 15; the captions at (104, 8) and (104, 139), 152 x 30; the band's row 57, 50 high.
    auto timer = [](int state, int m, int s, int h, int preset, int blink, int ticker) {
        CupTimer t;
        // The reset settles the fields that the parameters do not cover, so two looks differ only
        // by what a case passes in.
        timer_reset(t);
        t.timer_state = state;
        t.shown_minutes = m, t.shown_seconds = s, t.shown_hundredths = h;
        t.preset = preset, t.blink_count = blink, t.ticker_x = ticker;
        return cup_look(t);
    };
    // Areas are compared in order, so each list follows the order in which cup_change reports
    // them. In "a second", 59 01 becomes 58 98: the minutes and the tens of seconds stay, and
    // three digits change, giving six areas. Blink counts matter only when they cross a multiple
    // of 16, as from 15 to 16.
    struct Case {
        const char* name;
        CupLook from, to;
        bool whole;
        std::vector<std::vector<int>> areas;  // x, y, w, h; a digit cell twice (its old and new place)
    } const cases[] = {
        {"hundredths units", timer(RUNNING, 3, 59, 96, 1, 0, 0), timer(RUNNING, 3, 59, 93, 1, 1, 0), false,
         {{244, 84, 25, 50}, {244, 84, 25, 50}}},
        {"a second", timer(RUNNING, 3, 59, 1, 1, 0, 0), timer(RUNNING, 3, 58, 98, 1, 1, 0), false,
         {{167, 53, 40, 80}, {167, 53, 40, 80}, {217, 84, 25, 50}, {217, 84, 25, 50}, {244, 84, 25, 50}, {244, 84, 25, 50}}},
        {"idle between blinks", timer(IDLE, 0, 0, 0, 0, 3, 0), timer(IDLE, 0, 0, 0, 0, 4, 0), false, {}},
        {"idle blink", timer(IDLE, 0, 0, 0, 0, 15, 0), timer(IDLE, 0, 0, 0, 0, 16, 0), false, {{221, 145, 37, 15}}},
        {"preset 0 to 2", timer(IDLE, 0, 0, 0, 0, 3, 0), timer(IDLE, 0, 0, 0, 2, 3, 0), false,
         {{89, 145, 37, 15}, {177, 145, 37, 15}}},
        {"the band moves", timer(ALERTING, 0, 0, 0, 0, 3, 360), timer(ALERTING, 0, 0, 0, 0, 4, 352), false,
         {{0, 57, 360, 50}}},
        {"the captions go", timer(ALERTING, 0, 0, 0, 0, 15, 200), timer(ALERTING, 0, 0, 0, 0, 16, 192), false,
         {{104, 8, 152, 30}, {104, 139, 152, 30}, {0, 57, 360, 50}}},
        {"the alert comes", timer(RUNNING, 0, 0, 3, 0, 3, 0), timer(ALERTING, 0, 0, 0, 0, 4, 360), true, {}},
        {"the alert goes", timer(ALERTING, 0, 0, 0, 0, 3, 40), timer(IDLE, 0, 0, 0, 0, 3, 40), true, {}},
    };
    for (const Case& c : cases) {
        Change ch = cup_change(c.from, c.to);
        EXPECT_EQ(ch.whole(), c.whole) << c.name;
        // A switch between the face and the alert screen repaints everything, so such a case lists
        // no areas to compare.
        if (c.whole) continue;
        // The count is asserted before the loop because c.areas is indexed by ch.count(); a longer
        // change would read past the end of the list.
        ASSERT_EQ(ch.count(), static_cast<int>(c.areas.size())) << c.name;
        for (int i = 0; i < ch.count(); ++i) {
            const Area& a = ch.area(i);
            EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h}), c.areas[i]) << c.name << ", area " << i;
        }
    }
}
