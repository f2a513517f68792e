/*
 * Checks the battery rules without a window, by feeding readings into a Battery and looking at its
 * fields, its look and its tooltip. Most cases begin with started_with, which probes and samples
 * once as the gadget does at start, and then repeat the tick order of sample before animate. The
 * Repaint tests go one step further: parts_per_tick compares the looks of successive ticks and
 * parts_of turns the changed areas into bits that can be compared with a plain number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battery_rules.h"

namespace {

// The probe sets present before the sample, so a value is accepted at once instead of after 26
// readings. No animate runs here: ticker_x is still 214 and blink_count 0 on return.
Battery started_with(int reading) {
    Battery b;
    battery_probe(b, reading);
    battery_sample(b, reading);
    return b;
}

// What the screen tells: the number shown and whether the no-battery bands are up.
struct Shown {
    int number;
    bool absent;
};
// The top band alone tells absence, because battery_look uses BAND_ABSENT_TOP in no other case.
Shown shown(const Battery& b) {
    BatteryLook look = battery_look(b);
    return {look.number, look.top_row == BAND_ABSENT_TOP};
}

}  // namespace

TEST(Presence, StartUpProbeDecidesAtOnce) {
    Battery with = started_with(85);
    EXPECT_EQ(with.present, 1);
    EXPECT_EQ(with.percent, 85);
    Battery without = started_with(BATTERY_UNKNOWN);
    EXPECT_EQ(without.present, 0);
    EXPECT_EQ(shown(without).number, 100);
    EXPECT_TRUE(shown(without).absent);
}

TEST(Presence, TwentyFiveUnknownReadingsKeepTheLastPercent) {
    Battery b = started_with(64);
    for (int i = 1; i <= 25; ++i) {
        battery_sample(b, BATTERY_UNKNOWN);
        ASSERT_EQ(b.present, 1) << "after " << i << " unknown readings";
        ASSERT_EQ(shown(b).number, 64) << "after " << i << " unknown readings";
    }
    // One value in between clears lost_count, so the earlier 25 do not add to the next run.
    battery_sample(b, 63);
    EXPECT_EQ(shown(b).number, 63);
    EXPECT_EQ(b.lost_count, 0);
    // The count starts again: another 25 unknown readings still keep the battery.
    for (int i = 0; i < 25; ++i) battery_sample(b, BATTERY_UNKNOWN);
    EXPECT_EQ(b.present, 1);
}

TEST(Presence, TheTwentySixthUnknownReadingSwitchesToAbsent) {
    Battery b = started_with(64);
    for (int i = 0; i < 25; ++i) battery_sample(b, BATTERY_UNKNOWN);
    battery_sample(b, BATTERY_UNKNOWN);
    EXPECT_EQ(b.present, 0);
    // The kept 64 is dropped on the switching sample itself, not on the one after it.
    EXPECT_EQ(b.percent, BATTERY_UNKNOWN);
    EXPECT_TRUE(shown(b).absent);
    EXPECT_EQ(shown(b).number, 100);
}

TEST(Presence, ABatteryPluggedInShowsItsReadingAfterTwentySixSamplesNever255) {
    Battery b = started_with(BATTERY_UNKNOWN);
    std::vector<int> readings = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
                                 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75};
    // Feeds the first 25 of the 26 values, 50 to 74, and leaves 75 for the sample that switches.
    // The number must stay at 100 meanwhile, since an absent battery shows 100 whatever percent
    // holds.
    for (size_t i = 0; i + 1 < readings.size(); ++i) {
        battery_sample(b, readings[i]);
        ASSERT_EQ(b.present, 0) << "believed after only " << i + 1 << " readings";
        ASSERT_EQ(shown(b).number, 100);
    }
    battery_sample(b, readings.back());
    EXPECT_EQ(b.present, 1);
    EXPECT_EQ(b.percent, 75);
    EXPECT_EQ(shown(b).number, 75);
    EXPECT_FALSE(shown(b).absent);
}

TEST(Presence, AnUnknownReadingInterruptsTheCountOfValues) {
    Battery b = started_with(BATTERY_UNKNOWN);
    // 20 values and then 25 make 45 in total, but the unknown reading between them sets
    // found_count back to 0. The battery is therefore still absent after the 25 and appears with
    // the 26th.
    for (int i = 0; i < 20; ++i) battery_sample(b, 40);
    battery_sample(b, BATTERY_UNKNOWN);
    for (int i = 0; i < 25; ++i) battery_sample(b, 40);
    EXPECT_EQ(b.present, 0);
    battery_sample(b, 40);
    EXPECT_EQ(b.present, 1);
}

TEST(Presence, OneFailingCallNeverChangesTheDisplay) {
    // The platform side passes a failed call as the unknown reading, not as 0 %.
    Battery b = started_with(90);
    battery_sample(b, BATTERY_UNKNOWN);
    EXPECT_EQ(shown(b).number, 90);
    BatteryLook look = battery_look(b);
    EXPECT_EQ(look.top_row, NO_BAND);
    EXPECT_FALSE(look.ticker);
    Battery failed_at_start = started_with(BATTERY_UNKNOWN);
    // Percent is 255 here, but battery_look tests for absence before it compares levels, so no
    // level band or ticker can be chosen.
    EXPECT_FALSE(battery_look(failed_at_start).ticker);
    EXPECT_TRUE(shown(failed_at_start).absent);
}

// The readings sit on both sides of each limit: 71 and 70, 41 and 40, 21 and 20. The low ones
// expect BAND_LOW_A because blink_count is still 0 after started_with.
TEST(Bands, ChosenByLevel) {
    struct { int reading; int top, bottom; bool ticker; } cases[] = {
        {100, NO_BAND, NO_BAND, false}, {71, NO_BAND, NO_BAND, false}, {70, BAND_FAIR, BAND_FAIR, false},
        {41, BAND_FAIR, BAND_FAIR, false}, {40, BAND_CAUTION, BAND_CAUTION, false},
        {21, BAND_CAUTION, BAND_CAUTION, false}, {20, BAND_LOW_A, BAND_LOW_A, true},
        {0, BAND_LOW_A, BAND_LOW_A, true}, {BATTERY_UNKNOWN, BAND_ABSENT_TOP, BAND_ABSENT_BOTTOM, false},
    };
    for (auto& c : cases) {
        BatteryLook look = battery_look(started_with(c.reading));
        EXPECT_EQ(look.top_row, c.top) << "reading " << c.reading;
        EXPECT_EQ(look.bottom_row, c.bottom) << "reading " << c.reading;
        EXPECT_EQ(look.ticker, c.ticker) << "reading " << c.reading;
    }
    EXPECT_EQ(BAND_LOW_B - BAND_LOW_A, BAND_HEIGHT);
}

TEST(Blink, PhasesOfSixteenTicks) {
    Battery b = started_with(15);
    std::string phases;
    for (int t = 0; t < 64; ++t) {
        // The look is taken before the tick, so the first letter belongs to blink_count 0 and the
        // first B to blink_count 16.
        phases += battery_look(b).top_row == BAND_LOW_A ? 'A' : 'B';
        battery_sample(b, 15);
        battery_animate(b);
    }
    EXPECT_EQ(phases, std::string(16, 'A') + std::string(16, 'B') + std::string(16, 'A') + std::string(16, 'B'));
    for (int t = 0; t < 300; ++t) battery_animate(b);
    // 364 steps in all leave 364 - 256 = 108.
    EXPECT_EQ(b.blink_count, (64 + 300) % 256);
}

TEST(Ticker, FiftyFourPositionsFromTheRightEdgeAndAround) {
    Battery b = started_with(20);
    std::vector<int> seen;
    // 55 looks at ticker_x cover the 54 distinct positions and the return to the start. The last
    // one is 214 - 8 * 53 = -210, with 4 columns still visible.
    for (int t = 0; t < 55; ++t) {
        seen.push_back(b.ticker_x);
        battery_sample(b, 20);
        battery_animate(b);
    }
    ASSERT_EQ(seen.size(), 55u);
    for (int i = 0; i < 54; ++i) EXPECT_EQ(seen[i], 214 - 8 * i) << "position " << i;
    EXPECT_EQ(seen[53], -210);
    EXPECT_EQ(seen[54], 214);
}

// Right of zero the strip is cut at the face's right edge, left of zero at its own start. At -8,
// for example, it is drawn at 0 from source column 8, 206 wide. With width 0 nothing is drawn, so
// its place is not compared.
TEST(Ticker, SliceOfTheStripFollowsItsPosition) {
    struct { int x; int dst, src, width; } cases[] = {
        {214, 214, 0, 0}, {206, 206, 0, 8}, {0, 0, 0, 214}, {-8, 0, 8, 206}, {-210, 0, 210, 4},
    };
    for (auto& c : cases) {
        Battery b = started_with(10);
        b.ticker_x = c.x;
        BatteryLook look = battery_look(b);
        EXPECT_EQ(look.strip_width, c.width) << "x " << c.x;
        if (c.width > 0) {
            EXPECT_EQ(look.strip_x, c.dst) << "x " << c.x;
            EXPECT_EQ(look.strip_src, c.src) << "x " << c.x;
        }
    }
}

TEST(Ticker, ResetsAboveTwentyPercentAndRestartsFromTheRight) {
    Battery b = started_with(20);
    for (int t = 0; t < 10; ++t) {
        battery_sample(b, 20);
        battery_animate(b);
    }
    EXPECT_EQ(b.ticker_x, 214 - 80);
    battery_sample(b, 21);
    battery_animate(b);
    EXPECT_EQ(b.ticker_x, 214);
    EXPECT_FALSE(battery_look(b).ticker);
    battery_sample(b, 20);
    battery_animate(b);
    // The reading of 21 has already put the ticker back to 214, so the first low tick moves it
    // straight to 206.
    EXPECT_EQ(b.ticker_x, 206);
}

// %3d pads to three places, so 85 gets one space of padding after the literal space and 5 gets
// two.
TEST(Tooltip, PercentRightAlignedOrNoBattery) {
    wchar_t tip[64];
    struct { int reading; const wchar_t* text; } cases[] = {
        {85, L"残り  85%"}, {100, L"残り 100%"}, {5, L"残り   5%"}, {BATTERY_UNKNOWN, L"バッテリ非搭載"},
    };
    for (auto& c : cases) {
        battery_tooltip(started_with(c.reading), tip, 64);
        EXPECT_EQ(std::wstring(tip), std::wstring(c.text)) << "reading " << c.reading;
    }
    // Four wide characters leave room for three and the terminator: the text is cut after the
    // space, before the digits.
    wchar_t tiny[4];
    battery_tooltip(started_with(85), tiny, 4);
    EXPECT_EQ(std::wstring(tiny), std::wstring(L"残り "));
}

namespace {

// The parts of the face a tick can change, at the places the face gives them.
enum Part { NUMBER = 1, TOP = 2, BOTTOM = 4, TICKER = 8 };
// Returns the changed parts as bits, -1 when the change covers the whole face and -2 when an area
// matches none of the four. The sizes are written as numbers, so an altered layout constant shows
// up here as -2. The number's width of 63 is three cells of 21.
int parts_of(const Change& c) {
    if (c.whole()) return -1;
    int parts = 0;
    for (int i = 0; i < c.count(); ++i) {
        const Area& a = c.area(i);
        if (a.x == 122 && a.y == 41 && a.w == 63 && a.h == 29) parts |= NUMBER;
        else if (a.x == 0 && a.y == 0 && a.w == 214 && a.h == 36) parts |= TOP;
        else if (a.x == 0 && a.y == 116 && a.w == 214 && a.h == 36) parts |= BOTTOM;
        else if (a.x == 0 && a.y == 71 && a.w == 214 && a.h == 32) parts |= TICKER;
        else return -2;
    }
    return parts;
}

// A gadget started with the first reading, then one tick per further reading; the parts each tick
// changed against the look painted after the tick before.
std::vector<int> parts_per_tick(const std::vector<int>& readings) {
    // Needs at least one reading, and returns one entry fewer than it is given. The first look is
    // taken before any animate, which is why the first low tick already counts as a ticker move.
    Battery b;
    battery_probe(b, readings[0]);
    battery_sample(b, readings[0]);
    BatteryLook shown = battery_look(b);
    std::vector<int> out;
    for (std::size_t k = 1; k < readings.size(); ++k) {
        battery_sample(b, readings[k]);
        battery_animate(b);
        BatteryLook next = battery_look(b);
        out.push_back(parts_of(battery_change(shown, next)));
        shown = next;
    }
    return out;
}

}  // namespace

TEST(Repaint, AFaceThatStandsStillRepaintsNothing) {
    // 300 readings give 299 ticks, enough for blink_count to wrap at 256. None of these states is
    // a present battery at 20 or less, so neither counter may reach the look.
    for (int reading : {BATTERY_UNKNOWN, 85, 100, 55, 30}) {
        std::vector<int> parts = parts_per_tick(std::vector<int>(300, reading));
        for (std::size_t k = 0; k < parts.size(); ++k) ASSERT_EQ(parts[k], 0) << "reading " << reading << ", tick " << k + 1;
    }
}

TEST(Repaint, EachTickRepaintsOnlyThePartsItChanged) {
    struct Case {
        const char* name;
        std::vector<int> readings;
        std::vector<int> parts;  // one entry per tick
    } const cases[] = {
        {"85 to 86", {85, 86, 86}, {NUMBER, 0}},
        {"60 to 30: bands from row 36 to row 0", {60, 30}, {NUMBER | TOP | BOTTOM}},
        {"70 to 71: the bands go", {70, 71}, {NUMBER | TOP | BOTTOM}},
        {"21 to 20: the emergency bands and the ticker", {21, 20, 20}, {NUMBER | TOP | BOTTOM | TICKER, TICKER}},
        {"20 to 21: the ticker goes", {20, 20, 21, 21}, {TICKER, NUMBER | TOP | BOTTOM | TICKER, 0}},
        {"one unknown reading keeps the face", {40, BATTERY_UNKNOWN, 40}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(parts_per_tick(c.readings), c.parts) << c.name;
}

TEST(Repaint, AtTwentyPercentTheTickerMovesEveryTickAndTheBandsBlinkEverySixteen) {
    // 69 ticks take the ticker past its wrap on tick 54, which must count as a move too. The bands
    // change on ticks 16, 32, 48 and 64.
    std::vector<int> parts = parts_per_tick(std::vector<int>(70, 15));
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const int tick = static_cast<int>(k) + 1;  // blink count after the tick
        const int want = TICKER | (tick % 16 == 0 ? TOP | BOTTOM : 0);
        EXPECT_EQ(parts[k], want) << "tick " << tick;
    }
}

TEST(Repaint, TheTwentySixthUnknownReadingRepaintsTheNumberAndBands) {
    std::vector<int> readings(1, 50);
    // One reading of 50 and 26 unknown ones make 26 ticks, so index 25 is the switching one.
    // TICKER is absent there because neither 50 nor the no-battery look shows it.
    readings.insert(readings.end(), 26, BATTERY_UNKNOWN);
    std::vector<int> parts = parts_per_tick(readings);
    for (int k = 0; k < 25; ++k) EXPECT_EQ(parts[k], 0) << "unknown reading " << k + 1;
    EXPECT_EQ(parts[25], NUMBER | TOP | BOTTOM) << "50 and its bands to 100 between the no-battery bands";
}
