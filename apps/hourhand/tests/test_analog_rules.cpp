// The analog clock's arithmetic with exact values: the transform and its rounding, the angles, the
// second marks and their flashes, the date line.
#include <gtest/gtest.h>

#include <vector>

#include "analog_rules.h"

using namespace analog;

namespace {
const float kDeg = kRadiansPerDegree;
}

TEST(Transform, RoundsAFractionAboveOneHalfUpAndExactlyOneHalfDown) {
    const struct {
        float v;
        int want;
    } cases[] = {{17.5f, 17}, {17.5001f, 18}, {17.4999f, 17}, {177.5f, 177}, {132.0f, 132}, {0.75f, 1}, {0.25f, 0}};
    for (const auto& c : cases) EXPECT_EQ(round_coordinate(c.v), c.want) << c.v;
}

TEST(Transform, SecondMarksSitOnTheRingRoundedAsTheRuleSays) {
    SecondMark marks[kMarks];
    build_second_marks(marks);
    const struct {
        int k, x, y;
    } cases[] = {{0, 120, 17}, {15, 177, 75}, {30, 120, 132}, {45, 62, 75}};
    for (const auto& c : cases) {
        EXPECT_EQ(marks[c.k].x, c.x) << "mark " << c.k;
        EXPECT_EQ(marks[c.k].y, c.y) << "mark " << c.k;
    }
    for (const SecondMark& m : marks) {
        EXPECT_EQ(m.frame, 0);
        EXPECT_FALSE(m.active);
        EXPECT_EQ(m.lastMinute, -1);
        const int dx = m.x - kCentreX, dy = m.y - kCentreY;
        EXPECT_NEAR(dx * dx + dy * dy, 57.5 * 57.5, 2 * 57.5 + 1) << "(" << m.x << ", " << m.y << ")";
    }
}

TEST(Transform, HandsAtTwelveCoverTheirRectangles) {
    const struct {
        const char* name;
        HandShape shape;
        PlgPoint top_left, bottom_right;
    } cases[] = {{"hour", kHourHand, {116, 35}, {125, 85}},
                 {"minute", kMinuteHand, {117, 6}, {124, 86}},
                 {"second", kSecondHand, {119, 15}, {121, 95}}};
    for (const auto& c : cases) {
        PlgPoint p[3];
        hand_corners(c.shape, 0.0f, p);
        EXPECT_EQ(p[0].x, c.top_left.x) << c.name;
        EXPECT_EQ(p[0].y, c.top_left.y) << c.name;
        EXPECT_EQ(p[1].x, c.bottom_right.x) << c.name;
        EXPECT_EQ(p[1].y, c.top_left.y) << c.name;
        EXPECT_EQ(p[2].x, c.top_left.x) << c.name;
        EXPECT_EQ(p[2].y, c.bottom_right.y) << c.name;
    }
}

TEST(Transform, TurnsClockwiseOnTheScreen) {
    // The hour hand's tip at 3 o'clock points right, at 6 down.
    PlgPoint tip = dial_point(4, 0, 4, 40, 90 * kDeg);
    EXPECT_EQ(tip.x, 160);
    EXPECT_EQ(tip.y, 75);
    tip = dial_point(4, 0, 4, 40, 180 * kDeg);
    EXPECT_EQ(tip.x, 120);
    EXPECT_EQ(tip.y, 115);
    PlgPoint ring = centred_corner(120, 120), cap = centred_corner(8, 8);
    EXPECT_EQ(ring.x, 60);
    EXPECT_EQ(ring.y, 15);
    EXPECT_EQ(cap.x, 116);
    EXPECT_EQ(cap.y, 71);
}

TEST(Angles, FollowTheTimeInSinglePrecision) {
    const struct {
        int h, m, s, ms;
        float hour, minute, second;  // degrees
    } cases[] = {
        {12, 0, 0, 0, 360, 0, 0},  // 12 stays 12: a full turn, straight up
        {0, 0, 0, 0, 0, 0, 0},      {3, 0, 0, 0, 90, 0, 0},
        {3, 30, 0, 0, 105, 180, 0}, {15, 30, 0, 0, 105, 180, 0}, {10, 15, 30, 500, 307.5f, 93, 183},
        {23, 59, 59, 999, 359.5f, 359.9f, 359.994f},
    };
    for (const auto& c : cases) {
        HandAngles a = hand_angles(c.h, c.m, c.s, c.ms);
        EXPECT_FLOAT_EQ(a.hourAngle, c.hour * kDeg) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
        EXPECT_FLOAT_EQ(a.minuteAngle, c.minute * kDeg) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
        EXPECT_FLOAT_EQ(a.secondAngle, c.second * kDeg) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
    }
    // 12:00 and 0:00 put every hand straight up: the same corners as at angle 0.
    for (int hour : {0, 12}) {
        HandAngles a = hand_angles(hour, 0, 0, 0);
        PlgPoint p[3];
        hand_corners(kHourHand, a.hourAngle, p);
        EXPECT_EQ(p[0].x, 116);
        EXPECT_EQ(p[0].y, 35);
    }
}

TEST(Flash, StartsOncePerMarkPerMinuteNeverOnAZeroMillisecondField) {
    SecondMark marks[kMarks];
    build_second_marks(marks);
    start_flash(marks, 7, 30, 0);
    EXPECT_FALSE(marks[7].active) << "a zero millisecond field starts nothing";
    start_flash(marks, 7, 30, 50);
    EXPECT_TRUE(marks[7].active);
    EXPECT_EQ(marks[7].lastMinute, 30);
    // Run the flash out, then more ticks in the same second start nothing.
    for (int i = 0; i < 9; ++i) flash_paint(marks[7]);
    EXPECT_FALSE(marks[7].active);
    start_flash(marks, 7, 30, 100);
    start_flash(marks, 7, 30, 950);
    EXPECT_FALSE(marks[7].active);
    // The next minute it flashes again.
    start_flash(marks, 7, 31, 10);
    EXPECT_TRUE(marks[7].active);
    for (int k = 0; k < kMarks; ++k)
        if (k != 7) {
            EXPECT_FALSE(marks[k].active) << "mark " << k;
        }
}

TEST(Flash, NinePaintsGrowFromSmallToLargeAndBack) {
    SecondMark mark;
    mark.active = true;
    const struct {
        int sprite, size, offset;
    } want[9] = {{1020, 3, -1}, {1019, 3, -1}, {1022, 5, -2}, {1021, 5, -2}, {1021, 5, -2},
                 {1021, 5, -2}, {1021, 5, -2}, {1019, 3, -1}, {1019, 3, -1}};
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(mark.active) << "paint " << i;
        FlashLook look = flash_paint(mark);
        EXPECT_EQ(look.sprite, want[i].sprite) << "paint " << i;
        EXPECT_EQ(look.size, want[i].size) << "paint " << i;
        EXPECT_EQ(look.dx, want[i].offset) << "paint " << i;
        EXPECT_EQ(look.dy, want[i].offset) << "paint " << i;
    }
    EXPECT_FALSE(mark.active);
    EXPECT_EQ(mark.frame, 0);
}

TEST(DateLine, HasNoLeadingZerosAndIsCentred) {
    const struct {
        int y, m, d;
        std::vector<int> cells;
    } cases[] = {
        {2007, 5, 20, {2, 0, 0, 7, 10, 5, 11, 2, 0, 12}},
        {2007, 10, 10, {2, 0, 0, 7, 10, 1, 0, 11, 1, 0, 12}},
        {2009, 9, 9, {2, 0, 0, 9, 10, 9, 11, 9, 12}},
        {2026, 1, 1, {2, 0, 2, 6, 10, 1, 11, 1, 12}},
        {2026, 12, 31, {2, 0, 2, 6, 10, 1, 2, 11, 3, 1, 12}},
    };
    std::vector<int> out = {99};
    for (const auto& c : cases) {
        date_glyphs(c.y, c.m, c.d, out);
        EXPECT_EQ(out, c.cells) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_EQ(date_x0(10), 50);
    EXPECT_EQ(date_x0(11), 43);
    EXPECT_EQ(date_x0(9), 57);
}

// The dial changes when a hand is drawn elsewhere or a flash shows another sprite (frames 0 to 8 show
// 1020, 1019, 1022, 1021 four times, 1019 twice), or none is known; not when the hands stand where they
// stood and every flash keeps its sprite.
TEST(TickChange, TheDialWhenAHandMovedOrAFlashShowsAnotherSprite) {
    const HandAngles at = hand_angles(10, 8, 37, 250);
    SecondMark marks[kMarks];
    build_second_marks(marks);
    const DialLook still = dial_look(at, marks);
    EXPECT_FALSE(dial_changes(true, still, dial_look(at, marks)));
    EXPECT_TRUE(dial_changes(false, still, dial_look(at, marks))) << "nothing known of the window";
    marks[37].active = true;  // frame 0
    const DialLook starts = dial_look(at, marks);
    EXPECT_EQ(starts.flash[37], 1020);
    EXPECT_TRUE(dial_changes(true, still, starts)) << "a flash starts";
    struct {
        int from, to;
        bool changes;
    } const frames[] = {{0, 1, true}, {1, 2, true}, {2, 3, true}, {3, 4, false}, {4, 5, false},
                        {5, 6, false}, {6, 7, true}, {7, 8, false}};
    for (const auto& f : frames) {
        marks[37].frame = f.from;
        const DialLook shown = dial_look(at, marks);
        marks[37].frame = f.to;
        EXPECT_EQ(dial_changes(true, shown, dial_look(at, marks)), f.changes) << "frame " << f.from << " to " << f.to;
    }
    marks[37].frame = 8;
    const DialLook last = dial_look(at, marks);
    marks[37].active = false;
    EXPECT_TRUE(dial_changes(true, last, dial_look(at, marks))) << "the last sprite to wipe";
    // 50 ms later the second hand's tip has moved a third of a pixel: at 12 o'clock its corners stay;
    // 250 ms later they have moved.
    const DialLook up = dial_look(hand_angles(12, 0, 0, 0), marks);
    EXPECT_FALSE(dial_changes(true, up, dial_look(hand_angles(12, 0, 0, 50), marks)));
    EXPECT_TRUE(dial_changes(true, up, dial_look(hand_angles(12, 0, 0, 250), marks)));
    // Where the hands are drawn: the corners of their parallelograms, hour, minute, second.
    const PlgPoint want[9] = {{116, 35}, {125, 35}, {116, 85}, {117, 6}, {124, 6},
                              {117, 86}, {119, 15}, {121, 15}, {119, 95}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(up.hands[i].x, want[i].x) << "corner " << i;
        EXPECT_EQ(up.hands[i].y, want[i].y) << "corner " << i;
    }
}

// A tick that spares the dial's paint moves the running flashes on as that paint would: a flash still
// ends after nine ticks.
TEST(TickChange, ASparedPaintMovesTheFlashesOn) {
    SecondMark marks[kMarks];
    build_second_marks(marks);
    marks[5].active = true;
    marks[9].active = true;
    marks[9].frame = 8;
    advance_flashes(marks);
    EXPECT_EQ(marks[5].frame, 1);
    EXPECT_FALSE(marks[9].active);
    EXPECT_EQ(marks[9].frame, 0);
    for (int i = 1; i < 9; ++i) advance_flashes(marks);
    EXPECT_FALSE(marks[5].active) << "nine ticks";
}

// A tick whose dial changed repaints the dial (45, 0)-(195, 150); a tick on which the date changes
// also the date line, glyphs 14 wide centred in the 240 px at y 260 and their shadow 4 px right and
// 6 px down, as it stood and as it stands.
TEST(TickChange, TheDialAndTheDateLineWhenTheDateChanged) {
    std::vector<int> may20, may21, dec31, jan1;
    date_glyphs(2007, 5, 20, may20);  // 10 glyphs from x 50
    date_glyphs(2007, 5, 21, may21);
    date_glyphs(2007, 12, 31, dec31);  // 11 glyphs from x 43
    date_glyphs(2008, 1, 1, jan1);     // 9 glyphs from x 57
    const struct {
        const char* what;
        const std::vector<int>& before;
        const std::vector<int>& after;
        bool dial;
        FaceArea changed;
    } cases[] = {
        {"the same day", may20, may20, true, {45, 0, 195, 150}},
        {"another day", may20, may21, true, {45, 0, 195, 302}},
        {"a longer line to a shorter one", dec31, jan1, true, {43, 0, 201, 302}},
        {"the first tick", {}, may20, true, {45, 0, 195, 302}},
        {"nothing", may20, may20, false, {}},
        {"the date alone", may20, may21, false, {50, 260, 194, 302}},
    };
    for (const auto& c : cases) {
        const FaceArea got = tick_change(c.dial, c.before, c.after);
        EXPECT_EQ(got, c.changed) << c.what << ": (" << got.left << ", " << got.top << ")-(" << got.right << ", "
                                  << got.bottom << ")";
    }
}
