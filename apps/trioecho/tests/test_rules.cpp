// The signal game's rules, tick by tick, with exact figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/random.h"
#include "loop_feed.h"
#include "signal_game.h"

using namespace trioecho;

namespace {

// The generator as the game's platform side drives it, written out again here so the sequence is
// checked against the formula rather than against the header.
struct Lcg {
    std::uint32_t s;
    int next() {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 16) & 0x7fff);
    }
};

// Presses as the hit test reports them: on one panel, or outside all three.
int press(Game& g, int panel) {
    return game_click(g, [panel](int p) { return p == panel; });
}
int press_outside(Game& g) { return press(g, -1); }

bool lit(const Game& g, int panel) { return g.panel_look[panel] == PANEL_LIT_LOOK[panel]; }
bool all_look(const Game& g, int look) {
    return g.panel_look[0] == look && g.panel_look[1] == look && g.panel_look[2] == look;
}
int lit_panel(const Game& g) {
    int found = -1;
    for (int p = 0; p < PANEL_COUNT; ++p)
        if (lit(g, p)) found = found == -1 ? p : -2;
    return found;
}

// A game stepped tick by tick with next_random, remembering every cue with its tick number. One paint
// follows every tick, as the shell's timer does it.
struct Session {
    Game g;
    int ticks = 0;
    std::vector<std::pair<int, SoundCue>> cues;

    explicit Session(std::uint32_t seed) {
        seed_random(seed);
        game_reset(g);
    }
    SoundCue tick() {
        SoundCue c = game_tick(g, next_random);
        ++ticks;
        if (c != CUE_NONE) cues.emplace_back(ticks, c);
        flash_paint(g);
        return c;
    }
    // Ticks until cond holds after a tick; fails the test past limit ticks.
    int tick_until(const std::function<bool(const Game&)>& cond, int limit = 100000) {
        int start = ticks;
        while (!cond(g)) {
            if (ticks - start >= limit) {
                ADD_FAILURE() << "condition not reached within " << limit << " ticks (state " << g.state << ")";
                return -1;
            }
            tick();
        }
        return ticks;
    }
    int until_state(int state, int limit = 100000) {
        return tick_until([state](const Game& x) { return x.state == state; }, limit);
    }
    int count(SoundCue c) const {
        int n = 0;
        for (auto& e : cues) n += e.second == c;
        return n;
    }
    int last_tick_of(SoundCue c) const {
        for (auto it = cues.rbegin(); it != cues.rend(); ++it)
            if (it->second == c) return it->first;
        return -1;
    }
    // Answers the whole round correctly, one press on the first tick of each answer.
    void answer_round() {
        until_state(ST_INPUT);
        while (g.state == ST_INPUT) {
            press(g, g.sequence[g.answer_index]);
            tick();
        }
    }
};

}  // namespace

TEST(SignalSequence, DrawnOnNewGameAsNextRandomModThree) {
    Session s(1234567);
    EXPECT_EQ(s.tick(), CUE_NONE);
    EXPECT_EQ(s.g.state, ST_ROUND_START);
    Lcg lcg{1234567};
    for (int i = 0; i < SEQUENCE_LENGTH; ++i) ASSERT_EQ(s.g.sequence[i], lcg.next() % 3) << "signal " << i;
}

namespace {
std::int64_t fake_now = 0;
std::int64_t fake_clock() { return fake_now; }
}  // namespace

TEST(SignalSequence, GamesStartedASecondApartAfter2038DrawDifferentSequences) {
    // 19 January 2038 03:14:08 UTC, when a 32-bit calendar time runs out, and a second later.
    std::vector<int> drawn[2];
    for (int k = 0; k < 2; ++k) {
        fake_now = 2147483648LL + k;
        seed_random_from(fake_clock);
        Game g;
        game_reset(g);
        game_tick(g, next_random);
        drawn[k].assign(g.sequence, g.sequence + SEQUENCE_LENGTH);
    }
    EXPECT_NE(drawn[0], drawn[1]) << "games started a second apart after 2038 draw the same sequence";
}

TEST(SignalTiming, FirstRoundTickByTick) {
    Session s(99);
    s.tick();
    EXPECT_EQ(s.g.round_length, 0) << "the round number shows 0 after the first tick";
    EXPECT_EQ(s.tick(), CUE_START);
    EXPECT_EQ(s.g.round_length, 1);
    EXPECT_EQ(s.g.guide_row, 1);
    const int start = s.ticks;

    // Lit on the 31st tick after the start sound, for 20 ticks.
    s.tick_until([](const Game& g) { return lit_panel(g) >= 0; });
    EXPECT_EQ(s.ticks - start, 31);
    EXPECT_EQ(s.last_tick_of(CUE_DISP), s.ticks);
    EXPECT_EQ(lit_panel(s.g), s.g.sequence[0]);
    const int on = s.ticks;
    s.tick_until([](const Game& g) { return lit_panel(g) == -1; });
    EXPECT_EQ(s.ticks - on, 20);
    // The one signal of round 1 is over: the your-turn guide and the start sound on the same tick.
    EXPECT_EQ(s.last_tick_of(CUE_START), s.ticks);
    EXPECT_EQ(s.g.guide_row, 2);
    const int dark = s.ticks;
    s.until_state(ST_INPUT);
    EXPECT_EQ(s.ticks - dark, 10) << "input begins 10 ticks after the last signal goes dark";
    EXPECT_EQ(s.g.wait_ticks, ANSWER_TICKS);
    EXPECT_TRUE(answer_time_shown(s.g));
}

TEST(SignalTiming, SignalsLitTwentyDarkTenInLaterRounds) {
    Session s(4242);
    for (int round = 1; round <= 3; ++round) s.answer_round();
    s.until_state(ST_SHOW_GAP);
    ASSERT_EQ(s.g.round_length, 4);
    std::vector<int> on_ticks, off_ticks, shown;
    int was = -1;
    while (s.g.state != ST_INPUT_LEAD_IN) {
        s.tick();
        int now = lit_panel(s.g);
        if (now >= 0 && was < 0) on_ticks.push_back(s.ticks), shown.push_back(now);
        if (now < 0 && was >= 0) off_ticks.push_back(s.ticks);
        was = now;
    }
    ASSERT_EQ(on_ticks.size(), 4u);
    ASSERT_EQ(off_ticks.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(off_ticks[k] - on_ticks[k], 20) << "signal " << k << " lit";
        if (k > 0) {
            EXPECT_EQ(on_ticks[k] - off_ticks[k - 1], 10) << "gap before signal " << k;
        }
        EXPECT_EQ(shown[k], s.g.sequence[k]);
    }
    EXPECT_EQ(s.count(CUE_DISP), 1 + 2 + 3 + 4);
}

TEST(SignalTiming, ResultSixtyThreeTicksFillThirtyThree) {
    Session s(7);
    s.until_state(ST_INPUT);
    press(s.g, s.g.sequence[0]);
    EXPECT_EQ(s.tick(), CUE_OK);
    ASSERT_EQ(s.g.state, ST_JUDGE);
    s.tick();  // the judging tick
    EXPECT_EQ(s.g.result_row, 1);
    EXPECT_EQ(s.g.guide_row, 0);
    const int judged = s.ticks;
    s.tick_until([](const Game& g) { return g.result_row == 0; });
    EXPECT_EQ(s.ticks - judged, 63);
    EXPECT_EQ(s.g.state, ST_ROUND_START);
    EXPECT_EQ(s.g.round_length, 1) << "the next round starts on the following tick";

    // Lose round 2 by a wrong press and time the over fill.
    s.until_state(ST_INPUT);
    press(s.g, (s.g.sequence[0] + 1) % 3);
    s.tick();
    s.until_state(ST_OVER_FILL);
    const int filling = s.ticks;
    EXPECT_EQ(s.g.fill_step, 0);
    s.until_state(ST_END);
    EXPECT_EQ(s.ticks - filling, 34) << "33 ticks of growth, the end state on the next";
    EXPECT_EQ(s.g.fill_step, FILL_STEPS);
}

TEST(SignalGame, PerfectPlayerClearsAll256Rounds) {
    Session s(20261221);
    int rounds_seen = 0;
    while (s.g.state != ST_CLEAR_FILL) {
        s.answer_round();
        s.tick();  // judge
        ASSERT_EQ(s.g.result_row, 1) << "round " << s.g.round_length << " judged a failure";
        ++rounds_seen;
        ASSERT_EQ(s.g.round_length, rounds_seen);
        s.tick_until([](const Game& g) { return g.state == ST_ROUND_START || g.state == ST_CLEAR_FILL; });
        ASSERT_LE(rounds_seen, SEQUENCE_LENGTH);
    }
    EXPECT_EQ(rounds_seen, 256);
    EXPECT_EQ(s.g.round_length, 256);
    EXPECT_EQ(s.g.alert_on, 0);
    EXPECT_EQ(s.count(CUE_OK), 256);
    EXPECT_EQ(s.count(CUE_CLICK), 256 * 255 / 2);
    EXPECT_EQ(s.count(CUE_DISP), 256 * 257 / 2);
    EXPECT_EQ(s.count(CUE_START), 2 * 256);
    EXPECT_EQ(s.count(CUE_NG), 0);
    EXPECT_EQ(s.count(CUE_ALERT_LOOP), 0);

    s.until_state(ST_END);
    EXPECT_TRUE(end_screen_shown(s.g));
    FillPlan plan;
    plan_fill(s.g, next_random, plan);
    EXPECT_TRUE(plan.whole) << "the flood covers the panels";
    EXPECT_FALSE(rounds_completed_shown(s.g)) << "a cleared game shows no number";
    EXPECT_EQ(end_image_rows(s.g).y, 0) << "the cleared image";
    // A press restarts without any sound to stop.
    EXPECT_EQ(press(s.g, -1), 1);
    EXPECT_EQ(s.tick(), CUE_NONE);
    EXPECT_EQ(s.g.state, ST_NEW_GAME);
}

TEST(SignalGame, EachRoundReplaysThePreviousRoundFirst) {
    Session s(31337);
    std::vector<std::vector<int>> shown(4);
    int was = -1;
    while (s.g.round_length < 4 || s.g.state != ST_INPUT) {
        ASSERT_LT(s.ticks, 5000) << "four rounds take about 700 ticks (state " << s.g.state << ")";
        if (s.g.state == ST_INPUT) s.answer_round();
        s.tick();
        int now = lit_panel(s.g);
        if (now >= 0 && was < 0 && s.g.state == ST_SHOW_ON) shown[s.g.round_length - 1].push_back(now);
        was = now;
    }
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(shown[r].size(), static_cast<size_t>(r + 1)) << "round " << r + 1;
        for (int k = 0; k < r; ++k) EXPECT_EQ(shown[r][k], shown[r - 1][k]) << "round " << r + 1 << " signal " << k;
    }
    EXPECT_EQ(shown[2][0], shown[1][0]);
    EXPECT_EQ(shown[2][1], shown[1][1]);
}

TEST(SignalGame, WaitingOutTheAnswerTimeLosesWithoutNg) {
    Session s(555);
    s.answer_round();  // round 1 cleared
    s.until_state(ST_INPUT);
    ASSERT_EQ(s.g.round_length, 2);
    // A correct press on the 100th tick renews the limit: 150 more ticks from there.
    for (int k = 0; k < 99; ++k) s.tick();
    EXPECT_EQ(s.g.wait_ticks, ANSWER_TICKS - 99);
    press(s.g, s.g.sequence[0]);
    EXPECT_EQ(s.tick(), CUE_CLICK);
    EXPECT_EQ(s.g.wait_ticks, ANSWER_TICKS);
    const int renewed = s.ticks;
    s.until_state(ST_JUDGE);
    EXPECT_EQ(s.ticks - renewed, 150);
    EXPECT_EQ(s.g.round_ok, 0);
    s.tick();
    EXPECT_EQ(s.g.result_row, 2) << "the result shows failure";
    EXPECT_EQ(s.count(CUE_NG), 0);
    s.until_state(ST_OVER_FILL);
    EXPECT_EQ(s.g.alert_on, 1);
    EXPECT_EQ(s.cues.back().second, CUE_ALERT_LOOP);
}

TEST(SignalGame, WrongClickYellowNgThenLoopingAlertUntilEndClick) {
    Session s(8080);
    s.until_state(ST_INPUT);
    const int wrong = (s.g.sequence[0] + 2) % 3;
    std::uint32_t first[SEQUENCE_LENGTH];
    for (int i = 0; i < SEQUENCE_LENGTH; ++i) first[i] = s.g.sequence[i];

    press(s.g, wrong);
    EXPECT_EQ(game_tick(s.g, next_random), CUE_NG);
    const int wrong_tick = ++s.ticks;
    EXPECT_TRUE(all_look(s.g, BM_YELLOW));
    // Painted yellow for exactly 10 paints, then unlit.
    int yellow_paints = 0;
    for (int paint = 0; paint < 12; ++paint) {
        yellow_paints += all_look(s.g, BM_YELLOW);
        flash_paint(s.g);
    }
    EXPECT_EQ(yellow_paints, FLASH_PAINTS);
    EXPECT_TRUE(all_look(s.g, BM_BASE));

    // The alert starts 64 ticks (about 2 s) after the wrong press and loops through the fill.
    s.until_state(ST_OVER_FILL);
    EXPECT_EQ(s.last_tick_of(CUE_ALERT_LOOP) - wrong_tick, 64);
    EXPECT_EQ(press(s.g, wrong), 0) << "a press during the fill drags the window";
    s.until_state(ST_END);
    for (int k = 0; k < 200; ++k) ASSERT_EQ(s.tick(), CUE_NONE) << "the end screen waits for a press";
    EXPECT_EQ(s.g.alert_on, 1);

    EXPECT_EQ(press_outside(s.g), 1) << "any press on the end screen counts";
    EXPECT_EQ(s.tick(), CUE_STOP);
    EXPECT_EQ(s.g.alert_on, 0);
    EXPECT_EQ(s.tick(), CUE_NONE);  // the new game draws its sequence
    int same = 0;
    for (int i = 0; i < SEQUENCE_LENGTH; ++i) same += s.g.sequence[i] == static_cast<int>(first[i]);
    EXPECT_LT(same, 200) << "the new game has a new sequence";
    EXPECT_EQ(s.tick(), CUE_START);
    EXPECT_EQ(s.g.round_length, 1);
    EXPECT_EQ(s.count(CUE_ALERT_LOOP), 1);
}

TEST(SignalGame, OfTwoPressesInOneTickOnlyTheLaterCounts) {
    enum { RIGHT = 10, WRONG = 11, OUTSIDE = 12 };
    struct Case {
        const char* name;
        int first, second;
        int second_taken;  // what the second press returns to the shell
        SoundCue cue;      // what the tick then does
    } cases[] = {
        {"right then wrong", RIGHT, WRONG, 1, CUE_NG},
        {"wrong then right", WRONG, RIGHT, 1, CUE_OK},
        {"right then outside", RIGHT, OUTSIDE, 0, CUE_NONE},
        {"wrong then outside", WRONG, OUTSIDE, 0, CUE_NONE},
        {"outside then right", OUTSIDE, RIGHT, 1, CUE_OK},
    };
    for (const Case& c : cases) {
        Session s(2024);
        s.until_state(ST_INPUT);
        const int right = s.g.sequence[0];
        auto act = [&](int what) {
            return what == OUTSIDE ? press_outside(s.g) : press(s.g, what == RIGHT ? right : (right + 1) % 3);
        };
        act(c.first);
        EXPECT_EQ(act(c.second), c.second_taken) << c.name;
        EXPECT_EQ(s.tick(), c.cue) << c.name;
        if (c.cue == CUE_NONE) {
            EXPECT_EQ(s.g.state, ST_INPUT) << c.name << ": no answer counted";
            EXPECT_EQ(s.g.wait_ticks, ANSWER_TICKS - 1) << c.name << ": the answer time keeps running";
        }
    }
    // A press is forgotten at the tick: it does not count again on the next.
    Session s(2025);
    s.answer_round();
    s.until_state(ST_INPUT);
    press(s.g, s.g.sequence[0]);
    EXPECT_EQ(s.tick(), CUE_CLICK);
    EXPECT_EQ(s.tick(), CUE_NONE);
    EXPECT_EQ(s.g.answer_index, 1);
}

TEST(SignalGame, PressesCountOnlyDuringInputAndOnTheEndScreen) {
    for (int state = ST_NEW_GAME; state <= ST_END; ++state) {
        Game g;
        game_reset(g);
        g.state = state;
        const int expect_panel = state == ST_INPUT;
        const int expect_any = state == ST_END;
        EXPECT_EQ(press(g, 1), expect_panel || expect_any) << "state " << state << ", press on a panel";
        EXPECT_EQ(press_outside(g), expect_any) << "state " << state << ", press outside the panels";
    }
    // Panels are tried in the order 0, 1, 2: the first that holds the point wins.
    Game g;
    game_reset(g);
    g.state = ST_INPUT;
    std::vector<int> asked;
    game_click(g, [&](int p) { asked.push_back(p); return p >= 1; });
    EXPECT_EQ(g.picked_panel, 1);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
}

TEST(SignalScreen, AnswerTimeAndBlinks) {
    Session s(11);
    s.until_state(ST_INPUT);
    std::vector<int> shown;
    for (int k = 0; k < 3; ++k) shown.push_back(s.g.wait_ticks), s.tick();
    EXPECT_EQ(shown, (std::vector<int>{150, 149, 148}));

    // The cursor shows for 16 ticks, then hides for 16, counted from the round start.
    Game g;
    game_reset(g);
    std::string cursor, result;
    g.result_row = 1;
    for (int t = 0; t < 64; ++t) {
        g.frame_ticks = g.blink_ticks = t;
        cursor += cursor_shown(g) ? '#' : '.';
        result += result_shown(g) ? '#' : '.';
    }
    EXPECT_EQ(cursor, std::string(16, '#') + std::string(16, '.') + std::string(16, '#') + std::string(16, '.'));
    EXPECT_EQ(result, "########........########........########........########........");
    g.frame_ticks = 255;
    game_tick(g, next_random);
    EXPECT_EQ(g.frame_ticks, 0) << "the counters wrap at 256";
}

namespace {
// A scripted source: 0, 1, 2, ... so every size says when it was drawn.
int counter = 0;
int counting() { return counter++; }

// What a list of rectangles anchored at the bottom-left corner colours: in each column of the window,
// how far up the colour reaches.
std::vector<int> coverage(const CellRect* rects, int n) {
    std::vector<int> reach(SCREEN_W, 0);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(rects[k].left, 0);
        EXPECT_EQ(rects[k].bottom, SCREEN_H);
        for (int x = 0; x < std::min(rects[k].right, static_cast<int>(SCREEN_W)); ++x)
            reach[x] = std::max(reach[x], SCREEN_H - rects[k].top);
    }
    return reach;
}
// What the drawn cells with i + j < step colour: each a rectangle anchored at the bottom-left corner.
std::vector<int> cells_coverage(const Game& g, int step) {
    std::vector<CellRect> rects;
    for (int i = 0; i < FILL_COLUMNS; ++i)
        for (int j = 0; j < FILL_ROWS; ++j)
            if (i + j < step) {
                const FillCell& c = g.fill_cells[i][j];
                rects.push_back({0, SCREEN_H - c.height, c.width, SCREEN_H});
            }
    return coverage(rects.data(), static_cast<int>(rects.size()));
}
}  // namespace

TEST(SignalFill, CellsDrawnBelowTheDiagonalAndKeptOnceDrawn) {
    Game g;
    game_reset(g);
    g.state = ST_OVER_FILL;
    counter = 0;
    FillPlan plan;
    g.fill_step = 0;
    plan_fill(g, counting, plan);
    EXPECT_EQ(plan.count, 0);
    EXPECT_FALSE(plan.whole);

    g.fill_step = 2;
    plan_fill(g, counting, plan);
    // Cells (0,0), (0,1), (1,0), two draws each: width then height.
    EXPECT_EQ(counter, 6);
    auto cell = [&](int i, int j) { return g.fill_cells[i][j]; };
    EXPECT_EQ(cell(0, 0).width, 0);
    EXPECT_EQ(cell(0, 0).height, 1);
    EXPECT_EQ(cell(0, 1).width, 2);
    EXPECT_EQ(cell(0, 1).height, 3 + 20);
    EXPECT_EQ(cell(1, 0).width, 4 + 20);
    EXPECT_EQ(cell(1, 0).height, 5);
    // Anchored at the bottom-left corner; (0,0) lies inside (0,1) and needs no fill of its own.
    ASSERT_EQ(plan.count, 2);
    EXPECT_EQ(plan.rect[0].left, 0);
    EXPECT_EQ(plan.rect[0].top, 240 - 23);
    EXPECT_EQ(plan.rect[0].right, 2);
    EXPECT_EQ(plan.rect[0].bottom, 240);
    EXPECT_EQ(plan.rect[1].top, 240 - 5);
    EXPECT_EQ(plan.rect[1].right, 24);

    // Painting again draws nothing new and keeps every size.
    FillCell before[FILL_COLUMNS][FILL_ROWS];
    for (int i = 0; i < FILL_COLUMNS; ++i)
        for (int j = 0; j < FILL_ROWS; ++j) before[i][j] = g.fill_cells[i][j];
    plan_fill(g, counting, plan);
    EXPECT_EQ(counter, 6);

    // Growing step by step to the last partial one: exactly the cells with i + j < fill_step get sizes,
    // within 17 x 13, the earlier ones keep theirs, and the plan colours exactly what the cells cover.
    int expected = 0;
    for (int step = 3; step < FILL_STEPS; ++step) {
        g.fill_step = step;
        plan_fill(g, counting, plan);
        EXPECT_TRUE(coverage(plan.rect, plan.count) == cells_coverage(g, step)) << "step " << step;
        for (int i = 0; i < FILL_COLUMNS; ++i)
            for (int j = 0; j < FILL_ROWS; ++j) {
                const bool drawn = g.fill_cells[i][j].width || g.fill_cells[i][j].height;
                ASSERT_EQ(drawn, i + j < step) << "step " << step << ", cell " << i << "," << j;
            }
        for (int k = 0; k < plan.count; ++k)
            for (int m = 0; m < plan.count; ++m)
                if (m != k) {
                    ASSERT_FALSE(plan.rect[m].right >= plan.rect[k].right && plan.rect[m].top <= plan.rect[k].top)
                        << "step " << step << ": rectangle " << k << " lies inside " << m;
                }
    }
    for (int i = 0; i < FILL_COLUMNS; ++i)
        for (int j = 0; j < FILL_ROWS; ++j) {
            ++expected;
            const FillCell c = g.fill_cells[i][j];
            EXPECT_GE(c.width, 20 * i) << i << "," << j;
            EXPECT_LT(c.width, 20 * i + 20) << i << "," << j;
            EXPECT_GE(c.height, 20 * j) << i << "," << j;
            EXPECT_LT(c.height, 20 * j + 20) << i << "," << j;
            if (before[i][j].width || before[i][j].height) {
                EXPECT_EQ(c.width, before[i][j].width) << "cell " << i << "," << j << " resized";
                EXPECT_EQ(c.height, before[i][j].height) << "cell " << i << "," << j << " resized";
            }
        }
    EXPECT_EQ(counter, 2 * expected);
    EXPECT_LT(plan.count, 60) << "only the outer steps are filled";

    // With real draws too: the plan covers the union of the cells at every step.
    Game r;
    game_reset(r);
    seed_random(77);
    for (int step = 0; step < FILL_STEPS; ++step) {
        r.fill_step = step;
        plan_fill(r, next_random, plan);
        EXPECT_TRUE(coverage(plan.rect, plan.count) == cells_coverage(r, step)) << "step " << step;
    }

    g.fill_step = FILL_STEPS;
    plan_fill(g, counting, plan);
    EXPECT_TRUE(plan.whole);
    EXPECT_EQ(plan.count, 0);
}

TEST(SignalFill, ANewGameStartsWithAnEmptyFill) {
    Session s(606);
    s.until_state(ST_INPUT);
    press(s.g, (s.g.sequence[0] + 1) % 3);
    s.until_state(ST_END);
    FillPlan plan;
    s.g.fill_step = 10;
    plan_fill(s.g, next_random, plan);
    s.g.fill_step = FILL_STEPS;
    press_outside(s.g);
    s.tick();
    s.until_state(ST_INPUT);
    press(s.g, (s.g.sequence[0] + 1) % 3);
    s.until_state(ST_OVER_FILL);
    for (int i = 0; i < FILL_COLUMNS; ++i)
        for (int j = 0; j < FILL_ROWS; ++j)
            ASSERT_TRUE(s.g.fill_cells[i][j].width == 0 && s.g.fill_cells[i][j].height == 0) << i << "," << j;
}

// The alert's samples as its stream takes them: in order, the first frame after the last, whatever the
// size of each take. Frames of two bytes numbered 0 to 4.
TEST(AlertSamples, HandedOutInOrderAndRoundAgainWithoutAGap) {
    const std::uint8_t samples[] = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14};
    LoopFeed feed;
    feed.samples = samples;
    feed.frames = 5;
    feed.frame_bytes = 2;
    struct Take {
        std::uint32_t count;
        std::vector<int> frames;  // the frame numbers handed out
        std::uint32_t next;
    } takes[] = {
        {3, {0, 1, 2}, 3},
        {2, {3, 4}, 0},  // ends exactly at the last frame
        {0, {}, 0},
        {4, {0, 1, 2, 3}, 4},
        {12, {4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}, 1},  // round more than twice
    };
    for (const Take& t : takes) {
        std::vector<std::uint8_t> out(t.count * 2 + 1, 0xEE);
        feed.copy(out.data(), t.count);
        std::vector<std::uint8_t> want;
        for (int f : t.frames) {
            want.push_back(static_cast<std::uint8_t>(f));
            want.push_back(static_cast<std::uint8_t>(f + 10));
        }
        want.push_back(0xEE);  // nothing written past the take
        EXPECT_EQ(out, want) << "a take of " << t.count;
        EXPECT_EQ(feed.next, t.next) << "after a take of " << t.count;
    }
}

TEST(AlertSamples, NoSamplesGiveSilence) {
    LoopFeed feed;
    feed.frame_bytes = 2;
    std::vector<std::uint8_t> out(6, 0xEE);
    feed.copy(out.data(), 3);
    EXPECT_EQ(out, std::vector<std::uint8_t>(6, 0));
}
