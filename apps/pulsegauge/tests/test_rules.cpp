// pulsegauge's rules: hover and click tables, the score, the result animation, the readouts and the
// frame's drawing order, with exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gauge_screen.h"
#include "timing_game.h"

using namespace pulsegauge;

namespace {

const std::uint32_t T0 = 1000000;  // an arbitrary system time

// A game in the choose state with the pointer at (x, y).
Game choosing(int x = 0, int y = 0) {
    Game g;
    game_init(g, T0);
    hover_update(g, x, y);
    return g;
}

// Button centres.
const int CX[3] = {93, 163, 233}, CY = 130;

// A game that has reached the result state with this score (the clicks done through the rules).
Game finished(float score) {
    Game g = choosing(CX[1], CY);
    game_click(g, T0, CX[1], CY);
    game_click(g, T0 + 10, CX[1], CY);
    game_click(g, T0 + 20, CX[1], CY);
    EXPECT_EQ(g.state, ST_RESULT);
    g.score = score;
    return g;
}

// What a step repaints, as the tables name it: the chronometer readout (238, 10 to 308, 18), the band of
// the 128-row wave strips at y 35 across the 320-pixel window, or the whole window.
enum Repaint { REPAINT_NONE, REPAINT_READOUT, REPAINT_WAVES, REPAINT_WHOLE, REPAINT_OTHER };
Repaint repaint_of(const gameapp::Change& c) {
    if (c.whole()) return REPAINT_WHOLE;
    if (c.empty()) return REPAINT_NONE;
    if (c.count() != 1) return REPAINT_OTHER;
    if (c.box(0) == Box{238, 10, 308, 18}) return REPAINT_READOUT;
    if (c.box(0) == Box{0, 35, 320, 163}) return REPAINT_WAVES;
    return REPAINT_OTHER;
}

// Ticks the result state up to this counter.
void tick_to(Game& g, int counter) {
    while (g.counter < counter) game_tick(g, 0);
}

// Sprite rows of a glyph run (right to left) as the text it shows (left to right).
std::string text_of(const int* rows, int n) {
    std::string s;
    for (int k = n - 1; k >= 0; --k) {
        const int r = rows[k];
        if (r == ROW_NONE) continue;
        if (r >= ROW_TINY_DIGIT && r < ROW_TINY_DIGIT + 10) s += char('0' + r - ROW_TINY_DIGIT);
        else if (r >= ROW_LARGE_DIGIT && r < ROW_LARGE_DIGIT + 10) s += char('0' + r - ROW_LARGE_DIGIT);
        else if (r >= ROW_SMALL_DIGIT && r < ROW_SMALL_DIGIT + 10) s += char('0' + r - ROW_SMALL_DIGIT);
        else if (r == ROW_SEPARATOR) s += ':';
        else if (r == ROW_POINT) s += '.';
        else if (r == ROW_PERCENT) s += '%';
        else s += '?';
    }
    return s;
}

std::string chronometer(const Game& g) {
    int rows[CHRONO_GLYPHS];
    return text_of(rows, chronometer_glyphs(g, rows));
}

std::string percentage(int hundredths) {
    int rows[PERCENT_GLYPHS];
    return text_of(rows, percentage_glyphs(hundredths, rows));
}

// The percentage as the frame draws it: its glyphs (large and small digits, point, percent sign) in
// drawing order, which runs right to left.
std::string shown_percentage(const Game& g) {
    FramePlan p;
    plan_frame(g, p);
    int rows[MAX_DRAW_OPS], n = 0;
    for (int k = 0; k < p.count; ++k)
        if (p.op[k].row >= ROW_LARGE_DIGIT && p.op[k].row <= ROW_PERCENT) rows[n++] = p.op[k].row;
    return text_of(rows, n);
}

// Hundredths of a percent as the readout writes them: 6400 is "64.00%".
std::string percent_text(int hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d%%", hundredths / 100, hundredths % 100);
    return text;
}

}  // namespace

TEST(PulsegaugeStart, FieldsStartAsANewWindowHasThem) {
    Game g;
    game_init(g, 4242);
    EXPECT_EQ(g.state, ST_CHOOSE);
    EXPECT_EQ(g.counter, 0);
    EXPECT_EQ(g.hovered, NO_BUTTON);
    EXPECT_EQ(g.previous_hovered, NO_BUTTON);
    EXPECT_EQ(g.target, 0);
    EXPECT_EQ(g.start_time, 4242u);
    EXPECT_EQ(g.stop_time, 0u);
    EXPECT_EQ(g.last_tick_time, 0u);
    EXPECT_EQ(g.score, 0.0f);
    EXPECT_EQ(g.shown_rate, 0.0f);
    EXPECT_EQ(g.shown_hundredths, 0);
    EXPECT_EQ(g.wave1 + g.wave2 + g.wave3, 0.0f);
}

TEST(PulsegaugeScore, ExamplesFromPerfectToHopeless) {
    struct Case {
        int target;
        std::uint32_t elapsed;
        float score;
    } cases[] = {
        {10000, 10000, 100}, {5000, 5000, 100}, {15000, 15000, 100},
        {10000, 9000, 90},   {10000, 11000, 90}, {5000, 4500, 90},  {15000, 16500, 90},
        {10000, 5000, 50},   {10000, 15000, 50}, {15000, 7500, 50}, {5000, 7500, 50},
        {10000, 0, 0},       {10000, 20000, 0},  {10000, 25000, 0}, {5000, 10001, 0},
        {10000, 3u * 24 * 3600 * 1000, 0},       // days later
        {10000, 0xFFFFFFFFu, 0},
        {10000, 9975, 99.75f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(score_of(c.target, c.elapsed), c.score) << "target " << c.target << ", elapsed " << c.elapsed;
}

TEST(PulsegaugeScore, MeasuredBetweenTheTwoClicksAcrossTheClockWrap) {
    // Start just before the 32-bit millisecond clock wraps, stop 10.5 s later: 95.
    Game g = choosing(CX[1], CY);
    game_click(g, T0, CX[1], CY);
    const std::uint32_t start = 0xFFFFF000u;
    game_click(g, start, CX[1], CY);
    for (int k = 0; k < 300; ++k) game_tick(g, 7);  // ticks do not count the time
    game_click(g, start + 10500u, CX[1], CY);
    EXPECT_EQ(g.state, ST_RESULT);
    EXPECT_EQ(g.start_time, start);
    EXPECT_EQ(g.stop_time, 10500u - 0x1000u);
    EXPECT_EQ(g.score, 95.0f);
}

TEST(PulsegaugeHover, ButtonsIncludeBothEdgesInEachState) {
    struct Case {
        int state, x, y, hovered;
    } cases[] = {
        {ST_CHOOSE, 61, 112, 0},  {ST_CHOOSE, 125, 148, 0}, {ST_CHOOSE, 60, 130, -1}, {ST_CHOOSE, 126, 130, -1},
        {ST_CHOOSE, 130, 130, -1}, {ST_CHOOSE, 131, 112, 1}, {ST_CHOOSE, 195, 148, 1}, {ST_CHOOSE, 196, 130, -1},
        {ST_CHOOSE, 200, 130, -1}, {ST_CHOOSE, 201, 112, 2}, {ST_CHOOSE, 265, 148, 2}, {ST_CHOOSE, 266, 130, -1},
        {ST_CHOOSE, 93, 111, -1}, {ST_CHOOSE, 93, 149, -1}, {ST_CHOOSE, -5, -5, -1},
        {ST_READY, 93, 130, -1},  {ST_READY, 131, 112, 1},  {ST_READY, 195, 148, 1},  {ST_READY, 196, 148, -1},
        {ST_READY, 233, 130, -1}, {ST_READY, 163, 149, -1},
        {ST_TIMING, 93, 130, -1}, {ST_TIMING, 131, 148, 1}, {ST_TIMING, 195, 112, 1}, {ST_TIMING, 130, 112, -1},
        {ST_RESULT, 163, 130, -1}, {ST_RESULT, 93, 130, -1},
    };
    for (const Case& c : cases) {
        Game g;
        game_init(g, T0);
        g.state = c.state;
        hover_update(g, c.x, c.y);
        EXPECT_EQ(g.hovered, c.hovered) << "state " << c.state << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST(PulsegaugeHover, ReportsAChangeOnlyWhenTheHoveredButtonChanges) {
    Game g = choosing();
    EXPECT_FALSE(hover_update(g, 10, 10));
    EXPECT_TRUE(hover_update(g, CX[0], CY));
    EXPECT_EQ(g.previous_hovered, NO_BUTTON);
    EXPECT_FALSE(hover_update(g, CX[0] + 5, CY + 5));  // moving within the button
    EXPECT_TRUE(hover_update(g, CX[2], CY));
    EXPECT_EQ(g.previous_hovered, 0);
    EXPECT_EQ(g.hovered, 2);
    EXPECT_TRUE(hover_update(g, 300, 200));
    EXPECT_EQ(g.hovered, NO_BUTTON);
}

TEST(PulsegaugeClick, ChoosingATimeMovesToReady) {
    for (int b = 0; b < 3; ++b) {
        Game g = choosing(CX[b], CY);
        const Effect e = game_click(g, T0, 5, 5);  // the press position itself is not tested
        EXPECT_TRUE(e.consumed);
        EXPECT_EQ(e.sound, SOUND_CHOSEN);
        EXPECT_EQ(repaint_of(e.change), REPAINT_WHOLE);
        EXPECT_EQ(g.state, ST_READY);
        EXPECT_EQ(g.target, (b + 1) * 5000);
        EXPECT_EQ(g.counter, 0);
    }
}

TEST(PulsegaugeClick, PressesAwayFromTheOfferedButtonAreNotConsumed) {
    Game g = choosing(300, 10);
    Effect e = game_click(g, T0, CX[1], CY);  // the pointer never moved onto the button
    EXPECT_FALSE(e.consumed);
    EXPECT_EQ(e.sound, SOUND_NONE);
    EXPECT_EQ(repaint_of(e.change), REPAINT_NONE);
    EXPECT_EQ(g.state, ST_CHOOSE);

    hover_update(g, CX[1], CY);
    game_click(g, T0, CX[1], CY);
    hover_update(g, 20, 200);
    e = game_click(g, T0 + 5, 20, 200);
    EXPECT_FALSE(e.consumed);
    EXPECT_EQ(g.state, ST_READY);
    hover_update(g, CX[1], CY);
    game_click(g, T0 + 10, CX[1], CY);
    hover_update(g, 20, 200);
    e = game_click(g, T0 + 20, 20, 200);
    EXPECT_FALSE(e.consumed);
    EXPECT_EQ(g.state, ST_TIMING);
}

TEST(PulsegaugeClick, SecondClickInPlaceStartsOnlyAfterTheMiddleButton) {
    // The hovered button stays what it was when the choice was made: the 10 s button shares its place
    // with start, the 5 s and 15 s buttons do not.
    for (int b = 0; b < 3; ++b) {
        Game g = choosing(CX[b], CY);
        game_click(g, T0, CX[b], CY);
        const Effect e = game_click(g, T0 + 300, CX[b], CY);
        EXPECT_EQ(e.consumed, b == 1) << "button " << b;
        EXPECT_EQ(g.state, b == 1 ? ST_TIMING : ST_READY) << "button " << b;
        if (b == 1) {
            EXPECT_EQ(e.sound, SOUND_START);
            EXPECT_EQ(g.start_time, T0 + 300);
        }
    }
}

TEST(PulsegaugeClick, StopWithoutMovingOffStart) {
    Game g = choosing(CX[1], CY);
    game_click(g, T0, CX[1], CY);
    hover_update(g, 20, 20);
    hover_update(g, CX[1], CY);  // onto start
    game_click(g, T0 + 1000, CX[1], CY);
    const Effect e = game_click(g, T0 + 1000 + 9000, CX[1], CY);
    EXPECT_TRUE(e.consumed);
    EXPECT_EQ(e.sound, SOUND_STOPPED);
    EXPECT_EQ(repaint_of(e.change), REPAINT_WHOLE);
    EXPECT_EQ(g.state, ST_RESULT);
    EXPECT_EQ(g.counter, 0);
    EXPECT_EQ(g.stop_time, T0 + 10000);
    EXPECT_EQ(g.score, 90.0f);
    EXPECT_EQ(g.hovered, 1);  // no pointer move since: still the stop button
}

TEST(PulsegaugeClick, ResultClickSkipsToTheFinalPictureThenStartsOver) {
    Game g = finished(90);
    tick_to(g, 20);
    Effect e = game_click(g, T0 + 5000, CX[2], CY);
    EXPECT_TRUE(e.consumed);
    EXPECT_EQ(e.sound, SOUND_STOP);
    EXPECT_EQ(repaint_of(e.change), REPAINT_WHOLE);
    EXPECT_EQ(g.state, ST_RESULT);
    EXPECT_EQ(g.counter, FINAL_TICK - 1);
    e = game_tick(g, 0);  // the next tick shows the final picture
    EXPECT_EQ(g.counter, FINAL_TICK);
    EXPECT_EQ(repaint_of(e.change), REPAINT_WAVES);
    EXPECT_NEAR(g.shown_rate, 81.0f, 1e-4);

    // After the animation a click returns to choose, the hover taken from where the pointer is.
    e = game_click(g, T0 + 6000, CX[2], CY);
    EXPECT_TRUE(e.consumed);
    EXPECT_EQ(e.sound, SOUND_STOP);
    EXPECT_EQ(g.state, ST_CHOOSE);
    EXPECT_EQ(g.counter, 0);
    EXPECT_EQ(g.target, 0);
    EXPECT_EQ(g.start_time, T0 + 6000);
    EXPECT_EQ(g.stop_time, 0u);
    EXPECT_EQ(g.score, 0.0f);
    EXPECT_EQ(g.shown_rate, 0.0f);
    EXPECT_EQ(g.shown_hundredths, 0);
    EXPECT_EQ(g.wave1 + g.wave2 + g.wave3, 0.0f);
    EXPECT_EQ(g.hovered, 2);
    EXPECT_EQ(chronometer(g), "0:00:000");
}

TEST(PulsegaugeClick, ResultClicksAreConsumedAnywhere) {
    for (int counter : {0, 5, 10, 40, 69, 70}) {
        Game g = finished(50);
        tick_to(g, counter);
        EXPECT_TRUE(game_click(g, T0, 300, 230).consumed) << "counter " << counter;
    }
}

TEST(PulsegaugeTick, OnlyTheTimingStateRecordsTheTickAndRepaintsTheReadout) {
    Game g = choosing(CX[1], CY);
    Effect e = game_tick(g, 111);
    EXPECT_EQ(repaint_of(e.change), REPAINT_NONE);
    EXPECT_EQ(g.last_tick_time, 0u);
    game_click(g, T0, CX[1], CY);
    e = game_tick(g, 222);
    EXPECT_EQ(repaint_of(e.change), REPAINT_NONE);
    EXPECT_EQ(g.last_tick_time, 0u);
    game_click(g, T0, CX[1], CY);
    e = game_tick(g, 333);
    EXPECT_EQ(repaint_of(e.change), REPAINT_READOUT);
    EXPECT_TRUE(e.update_now);
    EXPECT_EQ(e.sound, SOUND_NONE);
    EXPECT_EQ(g.last_tick_time, 333u);
    EXPECT_EQ(READOUT_BOX.left, 238);
    EXPECT_EQ(READOUT_BOX.top, 10);
    EXPECT_EQ(READOUT_BOX.right, 308);
    EXPECT_EQ(READOUT_BOX.bottom, 18);
    game_click(g, T0 + 10000, CX[1], CY);
    game_tick(g, 444);
    EXPECT_EQ(g.last_tick_time, 333u) << "the readout freezes at the last tick before stop";
}

TEST(PulsegaugeAnimation, ValuesAtTheTurningPointsForFourScores) {
    const double PI = 3.14159265358979323846;
    for (float score : {100.0f, 90.0f, 50.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "score " << score);
        const double g70 = score / 100.0;
        struct Row {
            int counter;
            int sound;
            Repaint repaint;
            double w1, w2, rate;
        } rows[] = {
            {9, SOUND_NONE, REPAINT_NONE, 0, 0, 0},
            {10, SOUND_RESULT_MUSIC, REPAINT_NONE, 0, 0, 0},
            {11, SOUND_NONE, REPAINT_WAVES, 160.0 / 30, 20 * std::sin(12 * PI / 180), 0},
            {40, SOUND_NONE, REPAINT_WAVES, 160, 0, 0},
            {41, SOUND_NONE, REPAINT_WAVES, 160 - 80 * std::min(1 / 30.0, g70),
             20 * std::sin(3.6 * std::min(1 / 30.0, g70) * 100 * PI / 180), score * std::min(1 / 30.0, g70)},
            {70, SOUND_NONE, REPAINT_WAVES, 160 - 0.8 * score, 20 * std::sin(3.6 * score * PI / 180),
             score * score / 100.0},
            {71, SOUND_NONE, REPAINT_NONE, 160 - 0.8 * score, 20 * std::sin(3.6 * score * PI / 180),
             score * score / 100.0},
        };
        Game g = finished(score);
        for (const Row& r : rows) {
            Effect e{};
            if (r.counter > FINAL_TICK)
                e = game_tick(g, 0);  // one tick beyond the last phase
            else
                while (g.counter < r.counter) e = game_tick(g, 0);
            SCOPED_TRACE(testing::Message() << "tick " << r.counter);
            EXPECT_EQ(g.counter, std::min(r.counter, 70));
            EXPECT_EQ(e.sound, r.sound);
            EXPECT_EQ(repaint_of(e.change), r.repaint);
            EXPECT_EQ(e.update_now, r.repaint == REPAINT_WAVES);
            EXPECT_NEAR(g.wave1, r.w1, 1e-3);
            EXPECT_EQ(g.wave3, g.wave1);
            EXPECT_NEAR(g.wave2, r.w2, 1e-3);
            EXPECT_NEAR(g.shown_rate, r.rate, 1e-3);
        }
    }
}

TEST(PulsegaugeTick, TheScreenStandsStillInChooseReadyAndOnTheFinalPicture) {
    // Only the running clock and the result animation up to its final picture are counted in ticks.
    Game g = choosing(CX[1], CY);
    EXPECT_FALSE(counts_ticks(g)) << "choose";
    game_click(g, T0, CX[1], CY);
    EXPECT_FALSE(counts_ticks(g)) << "ready";
    game_click(g, T0 + 10, CX[1], CY);
    EXPECT_TRUE(counts_ticks(g)) << "timing";
    game_click(g, T0 + 20, CX[1], CY);
    for (int counter = 0; counter < FINAL_TICK; ++counter) {
        ASSERT_EQ(g.counter, counter);
        EXPECT_TRUE(counts_ticks(g)) << "result, tick " << counter;
        game_tick(g, 0);
    }
    EXPECT_FALSE(counts_ticks(g)) << "the final picture";
    EXPECT_EQ(repaint_of(game_tick(g, 0).change), REPAINT_NONE);
    EXPECT_FALSE(counts_ticks(g)) << "the final picture, a tick later";
    // A click during the animation skips to the tick before the end, which still counts.
    Game h = finished(50);
    tick_to(h, 20);
    game_click(h, T0, 5, 5);
    EXPECT_TRUE(counts_ticks(h));
    game_tick(h, 0);
    EXPECT_FALSE(counts_ticks(h));
    game_click(h, T0, 5, 5);
    EXPECT_FALSE(counts_ticks(h)) << "back in choose";
}

TEST(PulsegaugeAnimation, EverythingTheAnimationMovesLiesInTheWaveBand) {
    // The strips and the percentage change from tick to tick; clipped to the window, each lies within the
    // band a result tick repaints: y 35 to 163, the whole width.
    for (float score : {100.0f, 81.5f, 0.0f}) {
        Game g = finished(score);
        for (int counter = 0; counter <= FINAL_TICK; ++counter) {
            tick_to(g, counter);
            FramePlan plan;
            plan_frame(g, plan);
            for (int k = 0; k < plan.count; ++k) {
                const DrawOp& op = plan.op[k];
                const bool wave = op.row >= ROW_WAVE && op.row < ROW_WAVE + 3;
                const bool rate = op.row >= ROW_LARGE_DIGIT && op.row <= ROW_PERCENT;
                if (!wave && !rate) continue;
                const Box on = gameapp::clipped(Box{op.x, op.y, op.x + op.w, op.y + op.h}, Box{0, 0, 320, 240});
                EXPECT_TRUE(on.top >= 35 && on.bottom <= 163 && on.left >= 0 && on.right <= 320)
                    << "row " << op.row << " at " << op.x << ", " << op.y << ", score " << score
                    << ", tick " << counter;
            }
        }
    }
}

TEST(PulsegaugeAnimation, StripsLineUpOnlyForAPerfectScore) {
    struct Case {
        float score;
        std::string rate;
    } cases[] = {{100, "100.00%"}, {90, "81.00%"}, {50, "25.00%"}, {0, "0.00%"}, {75, "56.25%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        Game g = finished(c.score);
        FramePlan before;
        tick_to(g, MUSIC_TICK);
        plan_frame(g, before);
        // Before the animation the strips stand at -160, -80 and 0.
        EXPECT_EQ(before.op[0].x, -160);
        EXPECT_EQ(before.op[1].x, -80);
        EXPECT_EQ(before.op[2].x, 0);
        tick_to(g, FINAL_TICK);
        FramePlan end;
        plan_frame(g, end);
        const int x1 = end.op[0].x, x2 = end.op[1].x, x3 = end.op[2].x;
        if (c.score == 100) {
            EXPECT_EQ(x1, -80);
            EXPECT_EQ(x2, -80);
            EXPECT_EQ(x3, -80);
        } else {
            EXPECT_FALSE(x1 == x2 && x2 == x3);
            // Strips 1 and 3 end 1.6 (100 - score) apart (to the pixel, as each x is truncated).
            EXPECT_NEAR((-160.0 + g.wave1) - (-g.wave3), 1.6 * (100 - c.score), 1e-3);
            EXPECT_NEAR(x1 - x3, 1.6 * (100 - c.score), 1.0);
        }
        EXPECT_EQ(shown_percentage(g), c.rate);
    }
}

TEST(PulsegaugeAnimation, EverySecondPhaseTickShowsTheRateToTheHundredthBelowIt) {
    // Tick k of the second phase shows score x g with g = min(k / 30, score / 100): for a whole score s
    // that is 10 s k / 3 hundredths, and s x s at most, which every tick from g = s / 100 on shows
    // exactly (a score of 80 ends at 64.00%, not a hundredth below).
    for (int s = 0; s <= 100; ++s) {
        Game g = finished(static_cast<float>(s));
        tick_to(g, FIRST_PHASE_END);
        for (int k = 1; k <= PHASE_TICKS; ++k) {
            game_tick(g, 0);
            const int exact = std::min(10 * s * k / 3, s * s);
            ASSERT_EQ(shown_percentage(g), percent_text(exact)) << "score " << s << ", tick " << k << " of the phase";
        }
        EXPECT_EQ(shown_percentage(g), percent_text(s * s)) << "score " << s << " at the end";
        game_tick(g, 0);  // the final picture stays
        EXPECT_EQ(shown_percentage(g), percent_text(s * s)) << "score " << s << " held";
    }
    // Scores between whole numbers end on score x score / 100, cut to the hundredth.
    struct Case {
        float score;
        const char* end;
    } const cases[] = {{99.75f, "99.50%"}, {12.5f, "1.56%"}, {50.5f, "25.50%"}, {0.5f, "0.00%"}, {10.25f, "1.05%"}};
    for (const Case& c : cases) {
        Game g = finished(c.score);
        tick_to(g, FINAL_TICK);
        EXPECT_EQ(shown_percentage(g), c.end) << "score " << c.score;
    }
}

TEST(PulsegaugeAnimation, RateStaysZeroUntilTheSecondPhase) {
    Game g = finished(100);
    for (int k = 1; k <= FIRST_PHASE_END; ++k) {
        game_tick(g, 0);
        EXPECT_EQ(g.shown_rate, 0.0f) << "tick " << k;
    }
    game_tick(g, 0);
    EXPECT_GT(g.shown_rate, 0.0f);
}

TEST(PulsegaugeAnimation, SkippingBeforeTheMusicPlaysNoMusic) {
    for (int skip_at : {1, 5, 9}) {
        Game g = finished(80);
        tick_to(g, skip_at);
        game_click(g, T0, 10, 10);
        int music = 0;
        for (int k = 0; k < 200; ++k) music += game_tick(g, 0).sound == SOUND_RESULT_MUSIC;
        EXPECT_EQ(music, 0) << "skipped at tick " << skip_at;
        EXPECT_EQ(g.counter, FINAL_TICK);
        EXPECT_EQ(shown_percentage(g), "64.00%");
    }
    // Not skipped, the music plays once.
    Game g = finished(80);
    int music = 0;
    for (int k = 0; k < 200; ++k) music += game_tick(g, 0).sound == SOUND_RESULT_MUSIC;
    EXPECT_EQ(music, 1);
}

TEST(PulsegaugeReadout, PercentageKeepsTwoDecimals) {
    struct Case {
        int hundredths;
        const char* text;
    } cases[] = {{0, "0.00%"},   {5, "0.05%"},       {50, "0.50%"},     {825, "8.25%"},
                 {999, "9.99%"}, {1000, "10.00%"},   {8100, "81.00%"},  {9999, "99.99%"},
                 {10000, "100.00%"}, {5625, "56.25%"}, {-3, "0.00%"}};
    for (const Case& c : cases) EXPECT_EQ(percentage(c.hundredths), c.text) << c.hundredths;
}

TEST(PulsegaugeReadout, ChronometerShowsTheTargetAndTwoScrambledFields) {
    Game g = choosing(CX[2], CY);
    EXPECT_EQ(chronometer(g), "0:00:000");
    game_click(g, T0, CX[2], CY);
    g.last_tick_time = 0x12345678;  // set by ticks only while timing
    EXPECT_EQ(chronometer(g), "0:00:000") << "ready shows zeros";
    hover_update(g, CX[1], CY);
    game_click(g, T0, CX[1], CY);
    const std::uint32_t times[] = {0, 1, 49999, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x12345678};
    for (std::uint32_t t : times) {
        game_tick(g, t);
        const int b = static_cast<std::int32_t>(t ^ CHRONO_MASK_B) % 100;
        const unsigned c = (t ^ CHRONO_MASK_C) % 1000;
        char want[32];
        std::snprintf(want, sizeof want, "15:%02d:%03u", b < 0 ? 0 : b, c);
        EXPECT_EQ(chronometer(g), want) << "tick time " << t;
    }
    // Both signs of the b field occur; a negative one reads 00.
    game_tick(g, CHRONO_MASK_B ^ 0x80000005u);  // as signed: -2147483643, mod 100: -43
    EXPECT_EQ(chronometer(g).substr(0, 6), "15:00:");
    game_tick(g, CHRONO_MASK_B ^ 1234567u);
    EXPECT_EQ(chronometer(g).substr(0, 6), "15:67:");
    game_tick(g, CHRONO_MASK_B ^ 1234507u);
    EXPECT_EQ(chronometer(g).substr(0, 6), "15:07:");
    game_tick(g, CHRONO_MASK_C ^ 4007u);
    EXPECT_EQ(chronometer(g).substr(6), "007");
    EXPECT_NE(CHRONO_MASK_B, CHRONO_MASK_C);

    Game five = choosing(CX[0], CY);
    game_click(five, T0, CX[0], CY);
    five.state = ST_RESULT;  // the 5 s target has no tens digit
    five.last_tick_time = CHRONO_MASK_B ^ CHRONO_MASK_C;
    EXPECT_EQ(chronometer(five).substr(0, 2), "5:");
    EXPECT_EQ(chronometer(five).size(), 8u);
}

TEST(PulsegaugeSprites, TableCutsEachImageInsideItsSize) {
    const int size[IMAGE_COUNT][2] = {{224, 216}, {320, 240}, {224, 112}, {300, 82}, {480, 384}, {77, 8}};
    for (int r = 0; r < SPRITE_COUNT; ++r) {
        const Sprite& s = SPRITES[r];
        ASSERT_GE(s.image, 0);
        ASSERT_LT(s.image, IMAGE_COUNT);
        EXPECT_TRUE(s.sx >= 0 && s.sy >= 0 && s.w > 0 && s.h > 0 && s.sx + s.w <= size[s.image][0] &&
                    s.sy + s.h <= size[s.image][1])
            << "row " << r;
    }
    struct Row {
        int row, sx, sy, w, h, image;
    } rows[] = {
        {0, 11, 0, 64, 36, 0},   {1, 81, 0, 64, 36, 0},    {2, 150, 0, 64, 36, 0},  {5, 150, 36, 64, 36, 0},
        {6, 0, 72, 224, 36, 0},  {9, 0, 180, 224, 36, 0},  {10, 0, 0, 320, 240, 1}, {14, 0, 84, 224, 28, 2},
        {15, 0, 0, 30, 44, 3},   {24, 270, 0, 30, 44, 3},  {25, 0, 44, 24, 38, 3},  {34, 216, 44, 24, 38, 3},
        {35, 247, 44, 9, 38, 3}, {36, 264, 44, 36, 38, 3}, {37, 0, 0, 480, 128, 4}, {39, 0, 256, 480, 128, 4},
        {40, 0, 0, 7, 8, 5},     {49, 63, 0, 7, 8, 5},     {50, 72, 0, 2, 8, 5},
    };
    for (const Row& w : rows) {
        const Sprite& s = SPRITES[w.row];
        EXPECT_TRUE(s.sx == w.sx && s.sy == w.sy && s.w == w.w && s.h == w.h && s.image == w.image) << "row " << w.row;
    }
}

TEST(PulsegaugeFrame, DrawingOrderInEachState) {
    // Each frame as (row, x, y, w, h, raster); the chronometer and percentage runs checked apart.
    Game g = choosing(CX[1], CY);
    FramePlan p;
    plan_frame(g, p);
    ASSERT_EQ(p.count, 1 + 3 + 8 + 1);
    EXPECT_EQ(p.op[0].row, ROW_STRIP + ST_CHOOSE);
    EXPECT_EQ(p.op[0].x, 50);
    EXPECT_EQ(p.op[0].y, 52);
    const int looks[3] = {0, 4, 2};  // the middle one hovered
    for (int i = 0; i < 3; ++i) {
        const DrawOp& o = p.op[1 + i];
        EXPECT_EQ(o.row, looks[i]);
        EXPECT_TRUE(o.x == BUTTONS[i].x && o.y == 112 && o.w == 64 && o.h == 36 && o.raster == RASTER_KEYED);
    }
    EXPECT_EQ(p.op[p.count - 1].row, ROW_OVERLAY);
    EXPECT_TRUE(p.op[p.count - 1].x == 0 && p.op[p.count - 1].y == 0 && p.op[p.count - 1].w == 320 &&
                p.op[p.count - 1].h == 240);
    for (int k = 0; k < p.count; ++k) EXPECT_EQ(p.op[k].raster, RASTER_KEYED) << k;

    // Ready and timing: the bar squeezed to 28 rows, lit under the pointer.
    game_click(g, T0, CX[1], CY);
    plan_frame(g, p);
    EXPECT_EQ(p.op[0].row, ROW_STRIP + ST_READY);
    EXPECT_TRUE(p.op[1].row == ROW_START_BAR_LIT && p.op[1].x == 50 && p.op[1].y == 112 && p.op[1].w == 224 &&
                p.op[1].h == 28);
    hover_update(g, 10, 10);
    plan_frame(g, p);
    EXPECT_EQ(p.op[1].row, ROW_START_BAR);
    hover_update(g, CX[1], CY);
    game_click(g, T0, CX[1], CY);
    plan_frame(g, p);
    EXPECT_EQ(p.op[0].row, ROW_STRIP + ST_TIMING);
    EXPECT_EQ(p.op[1].row, ROW_STOP_BAR_LIT);
    hover_update(g, 10, 10);
    plan_frame(g, p);
    EXPECT_EQ(p.op[1].row, ROW_STOP_BAR);
    EXPECT_EQ(p.count, 1 + 1 + 9 + 1);  // a two-digit target

    // Result: the waves first (copy, then OR twice), the strip, no button, both readouts, overlay.
    game_click(g, T0 + 100, CX[1], CY);  // hovered is NO_BUTTON: not a stop
    hover_update(g, CX[1], CY);
    game_click(g, T0 + 100, CX[1], CY);
    ASSERT_EQ(g.state, ST_RESULT);
    plan_frame(g, p);
    ASSERT_EQ(p.count, 3 + 1 + 9 + 5 + 1);
    const int rasters[3] = {RASTER_COPY, RASTER_OR, RASTER_OR};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.op[i].row, ROW_WAVE + i);
        EXPECT_TRUE(p.op[i].y == 35 && p.op[i].w == 480 && p.op[i].h == 128 && p.op[i].raster == rasters[i]);
    }
    EXPECT_EQ(p.op[3].row, ROW_STRIP + ST_RESULT);
    EXPECT_EQ(p.op[p.count - 1].row, ROW_OVERLAY);
}

TEST(PulsegaugeFrame, ReadoutsRunRightToLeftFromTheirEdges) {
    Game g = finished(100);
    g.last_tick_time = 0;
    tick_to(g, FINAL_TICK);
    FramePlan p;
    plan_frame(g, p);
    // Chronometer 10:bb:ccc from the right edge 308, bottom 18: three tiny digits, a separator...
    const int chrono_x[9] = {301, 294, 287, 285, 278, 271, 269, 262, 255};
    for (int k = 0; k < 9; ++k) {
        const DrawOp& o = p.op[4 + k];
        EXPECT_EQ(o.x, chrono_x[k]) << "glyph " << k;
        EXPECT_EQ(o.y, 10) << "glyph " << k;
        EXPECT_EQ(o.w, k == 3 || k == 6 ? 2 : 7);
    }
    // 100.00%: percent sign, two small digits, the point and three large digits, from x 257, bottom 154.
    struct Glyph {
        int row, x, y;
    } want[6] = {{ROW_PERCENT, 221, 116},     {ROW_SMALL_DIGIT, 197, 116}, {ROW_SMALL_DIGIT, 173, 116},
                 {ROW_POINT, 164, 116},       {ROW_LARGE_DIGIT, 134, 110}, {ROW_LARGE_DIGIT, 104, 110}};
    for (int k = 0; k < 6; ++k) {
        const DrawOp& o = p.op[13 + k];
        EXPECT_TRUE(o.row == want[k].row && o.x == want[k].x && o.y == want[k].y) << "glyph " << k << ": row " << o.row
                                                                                  << " at " << o.x << ", " << o.y;
    }
    EXPECT_EQ(p.op[19].row, ROW_LARGE_DIGIT + 1);
    EXPECT_EQ(p.op[19].x, 74);
}

namespace {

// Sheets of each image's size whose pixels all differ, with black (transparent when keyed) scattered.
struct TestSheets {
    std::vector<std::uint32_t> store[IMAGE_COUNT];
    gameapp::Pixels px[IMAGE_COUNT];
    gameapp::OpaqueRuns runs[IMAGE_COUNT];
    TestSheets() {
        const int size[IMAGE_COUNT][2] = {{224, 216}, {320, 240}, {224, 112}, {300, 82}, {480, 384}, {74, 8}};
        for (int k = 0; k < IMAGE_COUNT; ++k) {
            const int w = size[k][0], h = size[k][1];
            store[k].resize(static_cast<size_t>(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // A hash, so that the black pixels of two sheets do not fall on the same lines.
                    const std::uint32_t v = (static_cast<std::uint32_t>(x) * 73856093u) ^
                                            (static_cast<std::uint32_t>(y) * 19349663u) ^
                                            (static_cast<std::uint32_t>(k + 1) * 83492791u);
                    store[k][static_cast<size_t>(y * w + x)] = (v >> 8) % 5 == 0 ? 0 : (v * 2654435761u) & 0xFFFFFF;
                }
            px[k] = gameapp::Pixels{store[k].data(), w, h, w};
            runs[k] = gameapp::OpaqueRuns(px[k]);
        }
    }
};

// The frame pixel by pixel: black, then each copy of the plan at its own size (no scaled copy here).
std::vector<std::uint32_t> reference(const FramePlan& plan, const TestSheets& s, int w, int h) {
    std::vector<std::uint32_t> f(static_cast<size_t>(w * h), 0);
    for (int k = 0; k < plan.count; ++k) {
        const DrawOp& op = plan.op[k];
        const Sprite& sp = SPRITES[op.row];
        for (int j = 0; j < sp.h; ++j)
            for (int i = 0; i < sp.w; ++i) {
                const int x = op.x + i, y = op.y + j;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const std::uint32_t p = s.store[sp.image][static_cast<size_t>((sp.sy + j) * s.px[sp.image].width + sp.sx + i)];
                std::uint32_t& d = f[static_cast<size_t>(y * w + x)];
                if (op.raster == RASTER_COPY) d = p;
                else if (op.raster == RASTER_OR) d |= p;
                else if (p) d = p;
            }
    }
    return f;
}

}  // namespace

TEST(PulsegaugeFrame, ComposedInMemoryAsTheCopiesDrawItAndScaledPartsLeftToGdi) {
    static TestSheets sheets;
    const int W = SCREEN_W, H = 221;  // the client height under a 19-pixel caption
    const Box all{0, 0, W, H};
    struct Case {
        const char* what;
        int state, hovered, ticks;
        Box clip;
        bool composed;
    } cases[] = {
        {"choose, lit button", ST_CHOOSE, 2, 0, all, true},
        {"result, first phase", ST_RESULT, NO_BUTTON, 25, all, true},
        {"result, a band tick", ST_RESULT, NO_BUTTON, 55, WAVE_BAND, true},
        {"result, final picture", ST_RESULT, NO_BUTTON, 70, {3, 40, 200, 150}, true},
        {"timing readout", ST_TIMING, START_STOP_BUTTON, 0, READOUT_BOX, true},
        {"ready, squeezed bar", ST_READY, START_STOP_BUTTON, 0, all, false},
        {"timing, clip into the bar", ST_TIMING, NO_BUTTON, 0, {100, 130, 110, 135}, false},
    };
    for (const Case& c : cases) {
        Game g = c.state == ST_RESULT ? finished(90) : choosing();
        g.state = c.state;
        g.hovered = c.hovered;
        g.target = 10000;
        g.last_tick_time = 0x2468ACE;
        for (int k = 0; k < c.ticks; ++k) game_tick(g, 0);
        FramePlan plan;
        plan_frame(g, plan);
        const std::vector<std::uint32_t> want = reference(plan, sheets, W, H);
        const gameapp::OpaqueRuns* ways[] = {nullptr, sheets.runs};
        for (const gameapp::OpaqueRuns* runs : ways) {
            const std::uint32_t MARK = 0x00ABCDEF;
            std::vector<std::uint32_t> got(static_cast<size_t>(W * H), MARK);
            EXPECT_EQ(compose_frame(plan, sheets.px, gameapp::Pixels{got.data(), W, H, W}, c.clip, runs), c.composed)
                << c.what;
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool inside =
                        c.composed && x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                    const std::uint32_t w = inside ? want[static_cast<size_t>(y * W + x)] : MARK;  // nothing outside
                    wrong += got[static_cast<size_t>(y * W + x)] != w;
                }
            EXPECT_EQ(wrong, 0) << c.what << (runs ? ", read along the runs" : "");
        }
    }
}
