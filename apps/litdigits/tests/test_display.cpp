// litdigits' display rules: the glyph lists of the time and the date, the countdown's places and where
// every copy of a paint lands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital_rules.h"

using namespace litdigits;

namespace {

// Cells as a user reads them: digits, ':' for the colon.
std::string time_text(int h, int m, int s) {
    TimeGlyphs g = time_glyphs(h, m, s);
    std::string out;
    for (int c : g.cell) out += c == COLON ? ':' : static_cast<char>('0' + c);
    return out;
}

std::string date_text(int y, int m, int d) {
    std::vector<int> g;
    date_glyphs(y, m, d, g);
    std::string out;
    for (int c : g) out += c == DOT ? '.' : static_cast<char>('0' + c);
    return out;
}

std::string places_text(int ms) {
    CountdownPlaces p = countdown_places(ms);
    std::string out;
    for (int d : p.digit) out += d < 0 ? ' ' : static_cast<char>('0' + d);
    return out;
}

DisplayState state_at(int h, int m, int s, bool armed = false, int countdown = 0, int variant = 0) {
    DisplayState st{time_glyphs(h, m, s), {}, armed, countdown, variant};
    date_glyphs(2007, 5, 20, st.date);
    return st;
}

}  // namespace

TEST(TimeGlyphs, TwentyFourHoursWithLeadingZeros) {
    EXPECT_EQ(time_text(7, 5, 9), "07:05:09");
    EXPECT_EQ(time_text(23, 59, 59), "23:59:59");
    EXPECT_EQ(time_text(0, 0, 0), "00:00:00");
    EXPECT_EQ(time_text(12, 30, 45), "12:30:45");
}

TEST(DateGlyphs, NoLeadingZerosInMonthOrDay) {
    EXPECT_EQ(date_text(2007, 5, 20), "2007.5.20");
    EXPECT_EQ(date_text(2007, 10, 10), "2007.10.10");
    EXPECT_EQ(date_text(2008, 1, 1), "2008.1.1");
    EXPECT_EQ(date_text(2026, 12, 31), "2026.12.31");
    std::vector<int> g;
    date_glyphs(2007, 10, 10, g);
    date_glyphs(2008, 1, 1, g);  // refilled, not appended
    EXPECT_EQ(g.size(), 8u);
}

TEST(Countdown, RightAlignedInEightPlaces) {
    EXPECT_EQ(places_text(0), "       0");
    EXPECT_EQ(places_text(7), "       7");
    EXPECT_EQ(places_text(3600004), " 3600004");
    EXPECT_EQ(places_text(86399999), "86399999");
    EXPECT_EQ(places_text(10000000), "10000000");
    EXPECT_EQ(places_text(1000), "    1000");  // zeros after the first digit are drawn
}

TEST(Countdown, BoxStandsWhereTheVariantPutsIt) {
    struct Case { int variant, x; } cases[] = {{0, 30}, {1, 180}, {2, 150}, {7, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(countdown_box(c.variant).x, c.x) << "variant " << c.variant;
        EXPECT_EQ(countdown_box(c.variant).y, 35);
    }
    EXPECT_EQ(background_of(0), 1003);
    EXPECT_EQ(background_of(1), 1004);
    EXPECT_EQ(background_of(2), 1005);
}

TEST(Plan, TimeGroupsShareTheBaselineAtTheirPlaces) {
    std::vector<GlyphCopy> plan;
    display_plan(state_at(7, 5, 9), plan);
    ASSERT_EQ(plan.size(), 8u + 9u);
    const int x[8] = {30, 75, 120, 129, 174, 219, 227, 254};
    const int w[8] = {45, 45, 9, 45, 45, 8, 27, 27};
    const int sx[8] = {0, 315, 450, 0, 225, 270, 0, 243};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(plan[i].x, x[i]) << "glyph " << i;
        EXPECT_EQ(plan[i].w, w[i]) << "glyph " << i;
        EXPECT_EQ(plan[i].sx, sx[i]) << "glyph " << i;
        EXPECT_EQ(plan[i].y + plan[i].h, 224) << "glyph " << i;  // both groups end on one line
        EXPECT_EQ(plan[i].bitmap, i < 5 ? BM_LARGE : BM_SMALL);
        EXPECT_EQ(plan[i].mask, i < 5 ? BM_LARGE_MASK : BM_SMALL_MASK);
    }
    EXPECT_EQ(plan[7].x + plan[7].w, 281);
    // The date line after them: 2007.5.20 in nine glyphs, 22 apart from x 30 at y 100.
    for (int i = 0; i < 9; ++i) {
        const GlyphCopy& g = plan[8 + i];
        EXPECT_EQ(g.bitmap, BM_DATE);
        EXPECT_EQ(g.x, 30 + 22 * i);
        EXPECT_EQ(g.y, 100);
        EXPECT_EQ(g.h, 37);
    }
    EXPECT_EQ(plan[8 + 4].sx, 220);  // the dot
}

TEST(Plan, CountdownOnlyWhileArmed) {
    std::vector<GlyphCopy> plan;
    display_plan(state_at(10, 0, 0, true, 3600004, 1), plan);
    ASSERT_EQ(plan.size(), 8u + 1u + 7u + 9u);
    const GlyphCopy& box = plan[8];
    EXPECT_EQ(box.bitmap, BM_BOX);
    EXPECT_EQ(box.mask, BM_BOX_MASK);
    EXPECT_EQ(box.x, 180);
    EXPECT_EQ(box.y, 35);
    EXPECT_EQ(box.w, 102);
    EXPECT_EQ(box.h, 56);
    const char* digits = "3600004";
    for (int i = 0; i < 7; ++i) {
        const GlyphCopy& d = plan[9 + i];
        EXPECT_EQ(d.bitmap, BM_COUNT);
        EXPECT_EQ(d.x, 180 + 4 + 12 * (i + 1)) << "place " << i + 1;
        EXPECT_EQ(d.y, 57);
        EXPECT_EQ(d.sx, 12 * (digits[i] - '0'));
    }
    display_plan(state_at(10, 0, 0, false, 3600004, 1), plan);
    EXPECT_EQ(plan.size(), 17u);
    for (const GlyphCopy& g : plan) EXPECT_NE(g.bitmap, BM_BOX);
}

// What a tick repaints: the rectangles of the glyphs that turned, at the places the layout gives them
// (large digits 45 x 84 from x 30 at y 140, small 27 x 50 from x 219 at y 174, date glyphs 22 x 37
// from x 30 at y 100, the box 102 x 56 and its 12 x 18 places), and nothing when nothing turned.
TEST(Plan, ATickChangesTheGlyphsThatTurnedAndNothingElse) {
    auto plan = [](int h, int m, int s, int y, int mo, int d, bool armed = false, int countdown = 0) {
        DisplayState st{time_glyphs(h, m, s), {}, armed, countdown, 0};
        date_glyphs(y, mo, d, st.date);
        std::vector<GlyphCopy> out;
        display_plan(st, out);
        return out;
    };
    const struct Case {
        const char* what;
        std::vector<GlyphCopy> before, after;
        FaceArea changed;
    } cases[] = {
        {"the same second", plan(7, 5, 9, 2007, 5, 20), plan(7, 5, 9, 2007, 5, 20), {}},
        {"a second's units", plan(7, 5, 8, 2007, 5, 20), plan(7, 5, 9, 2007, 5, 20), {254, 174, 281, 224}},
        {"a second's tens", plan(7, 5, 9, 2007, 5, 20), plan(7, 5, 10, 2007, 5, 20), {227, 174, 281, 224}},
        {"a minute", plan(7, 5, 59, 2007, 5, 20), plan(7, 6, 0, 2007, 5, 20), {174, 140, 281, 224}},
        {"an hour's tens", plan(19, 59, 59, 2007, 5, 20), plan(20, 0, 0, 2007, 5, 20), {30, 140, 281, 224}},
        // 2007.12.31 to 2008.1.1: the year's units, and from the month on (the dot of 2007. stays).
        {"new year", plan(23, 59, 59, 2007, 12, 31), plan(0, 0, 0, 2008, 1, 1), {30, 100, 281, 224}},
        {"a day, the date alone", plan(9, 0, 0, 2007, 5, 20), plan(9, 0, 0, 2007, 5, 21), {206, 100, 228, 137}},
        {"a shorter date", plan(9, 0, 0, 2007, 5, 31), plan(9, 0, 0, 2007, 6, 1), {140, 100, 228, 137}},
        {"the box comes", plan(9, 0, 0, 2007, 5, 20), plan(9, 0, 0, 2007, 5, 20, true, 3600004), {30, 35, 132, 91}},
        {"the box goes", plan(9, 0, 0, 2007, 5, 20, true, 4), plan(9, 0, 0, 2007, 5, 20), {30, 35, 132, 91}},
        {"the last place", plan(9, 0, 0, 2007, 5, 20, true, 3600004), plan(9, 0, 0, 2007, 5, 20, true, 3600007),
         {118, 57, 130, 75}},
        {"hundredths and noise", plan(9, 0, 0, 2007, 5, 20, true, 3599994), plan(9, 0, 0, 2007, 5, 20, true, 3599981),
         {106, 57, 130, 75}},
        {"a place fewer", plan(9, 0, 0, 2007, 5, 20, true, 10000000), plan(9, 0, 0, 2007, 5, 20, true, 9999990),
         {34, 57, 118, 75}},
        {"the box's digits and a second", plan(9, 0, 0, 2007, 5, 20, true, 3600004),
         plan(9, 0, 1, 2007, 5, 20, true, 3590007), {58, 57, 281, 224}},
    };
    for (const Case& c : cases) {
        const FaceArea got = plan_change(c.before, c.after);
        EXPECT_EQ(got, c.changed) << c.what << ": (" << got.left << ", " << got.top << ")-(" << got.right << ", "
                                  << got.bottom << ")";
    }
}

// After a tick the timer waits for the next whole second, unless an alarm is set: then its countdown
// moves on every 10 ms tick.
TEST(NextTick, WaitsForTheNextSecondUnlessAnAlarmIsSet) {
    const struct {
        bool armed;
        int ms, period;
    } cases[] = {{false, 0, 1000}, {false, 1, 999}, {false, 250, 750}, {false, 999, 1},
                 {true, 0, 10},    {true, 250, 10}, {true, 999, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(next_tick_ms(c.armed, c.ms), c.period) << (c.armed ? "armed, " : "") << c.ms << " ms";
}
