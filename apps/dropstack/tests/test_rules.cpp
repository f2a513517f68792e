// dropstack's rules on their own: layouts, bounces, the paddle, losses and continues, tile drops, the
// shake, explosions, a scripted player through all four stages, the key table, the pacer and the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "blocks_game.h"
#include "common/random.h"

using namespace dropstack;

namespace {

// The first member in which two games differ, or "" when every member is the same (member by member:
// the padding between them holds nothing the game sets, so a byte compare of the whole could differ
// where the games do not).
std::string first_difference(const BlocksGame& a, const BlocksGame& b) {
#define SAME_MEMBER(m) \
    if (std::memcmp(&a.m, &b.m, sizeof a.m) != 0) return #m;
    SAME_MEMBER(state) SAME_MEMBER(level) SAME_MEMBER(paddle_x) SAME_MEMBER(lives) SAME_MEMBER(paddle_speed)
    SAME_MEMBER(spin_counter) SAME_MEMBER(spin_frame) SAME_MEMBER(ball_x) SAME_MEMBER(ball_y)
    SAME_MEMBER(launched) SAME_MEMBER(tile_x) SAME_MEMBER(tile_y) SAME_MEMBER(brick_x) SAME_MEMBER(brick_y)
    SAME_MEMBER(tile_speed) SAME_MEMBER(tile_falling) SAME_MEMBER(brick_alive) SAME_MEMBER(bricks_left)
    SAME_MEMBER(drop_counter) SAME_MEMBER(shaking) SAME_MEMBER(shake_offset) SAME_MEMBER(state_timer)
    SAME_MEMBER(paddle_cooldown) SAME_MEMBER(shake_counter) SAME_MEMBER(explosion_x) SAME_MEMBER(explosion_y)
    SAME_MEMBER(explosion_active) SAME_MEMBER(explosion_tick) SAME_MEMBER(explosion_frame) SAME_MEMBER(ball_dx)
    SAME_MEMBER(ball_dy) SAME_MEMBER(explosion_cursor) SAME_MEMBER(next_requested) SAME_MEMBER(restart_requested)
    SAME_MEMBER(result_showing) SAME_MEMBER(mouse_mode) SAME_MEMBER(mouse_x) SAME_MEMBER(mouse_y)
    SAME_MEMBER(sound) SAME_MEMBER(load_stage)
#undef SAME_MEMBER
    return "";
}

std::vector<int> heard;
void record(int sfx) { heard.push_back(sfx); }
std::vector<int> loaded;
void record_load(int level) { loaded.push_back(level); }

int count(int sfx) {
    int n = 0;
    for (int s : heard) n += s == sfx;
    return n;
}

struct Rules : ::testing::Test {
    BlocksGame g;
    void SetUp() override {
        heard.clear();
        loaded.clear();
        seed_random_b(12345);
        init_game(g);
        g.sound = record;
        g.load_stage = record_load;
        new_game(g);
    }
    // Play with only the given bricks standing (indexes), one spare brick far away so the stage goes on.
    void only_bricks(std::initializer_list<int> alive, bool keep_spare = true) {
        for (int i = 0; i < BRICK_COUNT; ++i) g.brick_alive[i] = 0;
        g.bricks_left = 0;
        for (int i : alive) g.brick_alive[i] = 1, ++g.bricks_left;
        if (keep_spare) g.brick_alive[0] = 1, ++g.bricks_left;  // row 0, column 0: out of the way
        g.state = PLAYING;
        g.launched = 1;
        g.drop_counter = 9;  // no tile drops: the draws stay predictable
    }
    // The ball placed so that after this tick's move it is at (x, y).
    void ball_lands_at(int x, int y, int dx, int dy) {
        g.ball_dx = static_cast<std::int16_t>(dx);
        g.ball_dy = static_cast<std::int16_t>(dy);
        g.ball_x = static_cast<std::int16_t>(x - dx);
        g.ball_y = static_cast<std::int16_t>(y - dy);
    }
};

int cell_x(int i) { return LEFT_WALL + CELL * (i % GRID); }
int cell_y(int i) { return TOP_WALL + CELL * (i / GRID); }

}  // namespace

TEST(Layouts, BrickCountsMatchTheStageTable) {
    const int expected[STAGE_COUNT] = {73, 112, 173, 104};
    for (int s = 0; s < STAGE_COUNT; ++s) {
        int n = 0;
        for (int i = 0; i < BRICK_COUNT; ++i) n += layout_value(s, i) > 0;
        EXPECT_EQ(n, expected[s]) << "stage " << s + 1;
        EXPECT_EQ(STAGES[s].bricks, expected[s]);
        BlocksGame g;
        init_game(g);
        g.level = static_cast<std::int16_t>(s);
        setup_stage(g);
        EXPECT_EQ(g.bricks_left, expected[s]) << "stage " << s + 1;
    }
    EXPECT_EQ(layout_value(3, 1), 4);   // stage 4, row 0, column 1
    EXPECT_EQ(layout_value(3, 5 * 20), 4);
    EXPECT_EQ(layout_value(0, 7 * 20 + 7), 3);
    EXPECT_EQ(layout_value(0, 0), 0);
}

TEST(Layouts, TilesTogetherShowTheWholeCover) {
    for (int k = 0; k < TILE_COUNT; ++k) {
        EXPECT_EQ(tile_rest_x(k) - tile_source_x(k), COVER_X) << k;
        EXPECT_EQ(tile_rest_y(k) - tile_source_y(k), COVER_Y) << k;
    }
    EXPECT_EQ(tile_rest_x(0), 267);
    EXPECT_EQ(tile_rest_y(0), 323);
    EXPECT_EQ(tile_source_x(19), 0);  // i = 4, j = 3: the top-left tile
    EXPECT_EQ(tile_source_y(19), 0);
    EXPECT_EQ(tile_source_x(0) + TILE_W, COVER_W);
    EXPECT_EQ(tile_source_y(0) + TILE_H, COVER_H);
}

TEST_F(Rules, NewGameStartsStageOneResting) {
    EXPECT_EQ(g.state, STAGE_START);
    EXPECT_EQ(g.level, 0);
    EXPECT_EQ(g.lives, 2);
    EXPECT_EQ(g.paddle_x, 140);
    EXPECT_EQ(g.ball_x, 158);
    EXPECT_EQ(g.ball_y, 372);
    EXPECT_EQ(g.ball_dx, -4);
    EXPECT_EQ(g.ball_dy, -4);
    EXPECT_EQ(loaded, std::vector<int>{0});
    for (int t = 0; t < START_TICKS; ++t) tick(g);
    EXPECT_EQ(g.state, STAGE_START);
    tick(g);
    EXPECT_EQ(g.state, PLAYING);
    EXPECT_EQ(g.state_timer, 0);
}

TEST_F(Rules, BrickBounceTable) {
    const int b = 5 * GRID + 10, x = cell_x(b), y = cell_y(b);
    // From seed 777 the draws are 2575 (the tile chance: 2575 % 7 = 6, no drop) and then 3391 for the
    // bounce: rand % 3 - 4 = -3 and 3 + rand % 2 = 4.
    enum { KEEP = 99, LEFT3 = -3, RIGHT2 = 4 };
    struct Case {
        const char* where;
        int bx, by;       // ball position after the move
        int want_dx, want_dy;
    } cases[] = {
        {"left and above", x - 15, y - 15, LEFT3, -3},
        {"right and above", x + 10, y - 15, RIGHT2, -3},
        {"left and below", x - 15, y + 10, LEFT3, 3},
        {"right and below", x + 10, y + 10, RIGHT2, 3},
        {"above", x - 3, y - 15, KEEP, -3},
        {"below", x - 3, y + 10, KEEP, 3},
        {"left", x - 15, y - 3, LEFT3, KEEP},
        {"right", x + 10, y - 3, 3, KEEP},
        {"centre within 7 pixels", x - 3, y - 3, KEEP, KEEP},
        {"exactly 7 left and 7 above", x - 10, y - 10, KEEP, KEEP},
        {"exactly 7 right and 7 below", x + 4, y + 4, KEEP, KEEP},
        {"8 left", x - 11, y - 3, LEFT3, KEEP},
        {"8 below", x - 3, y + 5, KEEP, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        only_bricks({b});
        ball_lands_at(c.bx, c.by, 2, 4);
        seed_random_b(777);
        tick(g);
        const int dx = c.want_dx == KEEP ? 2 : c.want_dx;
        const int dy = c.want_dy == KEEP ? 4 : c.want_dy;
        EXPECT_FALSE(g.brick_alive[b]) << c.where;
        EXPECT_EQ(g.ball_dx, dx) << c.where;
        EXPECT_EQ(g.ball_dy, dy) << c.where;
        EXPECT_EQ(count(SFX_BRICK), 1) << c.where;
    }
}

// Two bricks in different rows and columns, both under the ball: A in row 6, column 10, and B in row 7,
// column 8. The visit goes row by row, so A breaks first although its column comes later, and B's bounce
// is the one that stands. From seed 12 the draws are 77, 5628, 6232, 29052, 1558, 26150: A's tile chance
// (77 % 7 = 0, a drop), its tile (i = 5628 % 5 = 3, j = 6232 % 4 = 0: tile 12), A's bounce (the ball is
// left of A: dx = 29052 % 3 - 4 = -4), B's tile chance (1558 % 7 = 4, none), B's bounce (right of and
// above B: dx = 3 + 26150 % 2 = 3, dy = -3).
TEST_F(Rules, TwoBricksInOneTickBreakInRowMajorOrderAndTheLaterBounceStands) {
    const int a = 6 * GRID + 10, b = 7 * GRID + 8;
    only_bricks({a, b});
    g.drop_counter = 0;
    ball_lands_at(155, 110, 2, 4);  // centre (165, 120): A's centre is (179, 117), B's (149, 132)
    seed_random_b(12);
    tick(g);
    EXPECT_FALSE(g.brick_alive[a]);
    EXPECT_FALSE(g.brick_alive[b]);
    EXPECT_EQ(heard, (std::vector<int>{SFX_BRICK, SFX_PANEL, SFX_BRICK})) << "A's tile drop comes between the hits";
    EXPECT_EQ(g.explosion_x[0], 172 - 10) << "slot 0 is A's";
    EXPECT_EQ(g.explosion_y[0], 110 - 10);
    EXPECT_EQ(g.explosion_x[1], 142 - 10) << "slot 1 is B's";
    EXPECT_EQ(g.explosion_y[1], 125 - 10);
    EXPECT_EQ(g.explosion_cursor, 2);
    EXPECT_EQ(g.ball_dx, 3) << "B's bounce must stand";
    EXPECT_EQ(g.ball_dy, -3);
    for (int k = 0; k < TILE_COUNT; ++k) EXPECT_EQ(g.tile_falling[k], k == 12) << "tile " << k;
    EXPECT_EQ(g.drop_counter, 1);
}

TEST_F(Rules, PaddleOffsetTable) {
    struct Case {
        int c, dx_before, dx_after;
    } cases[] = {
        {29, 2, 4}, {16, 2, 4}, {15, 2, 3}, {6, -2, 3}, {5, 2, 2}, {1, -2, -2}, {0, 2, -2}, {0, -3, 3},
        {-1, 2, 2}, {-5, -2, -2}, {-6, 2, -3}, {-15, 2, -3}, {-16, 2, -4}, {-29, 2, -4},
    };
    for (const Case& k : cases) {
        SetUp();
        only_bricks({});
        g.paddle_x = 140;
        g.paddle_cooldown = 9;
        ball_lands_at(140 + 11 + k.c, 380, k.dx_before, 4);
        tick(g);
        EXPECT_EQ(g.ball_dx, k.dx_after) << "c = " << k.c;
        EXPECT_EQ(g.ball_dy, -4) << "c = " << k.c;
        EXPECT_EQ(g.paddle_cooldown, 0) << "c = " << k.c;
        EXPECT_EQ(count(SFX_PADDLE), 1) << "c = " << k.c;
    }
}

TEST_F(Rules, PaddleBouncesAtMostOnceEveryTenTicks) {
    only_bricks({});
    g.paddle_cooldown = 10;
    std::vector<int> bounce_ticks;
    for (int t = 0; t < 35; ++t) {
        // Hold the ball in the paddle's band, falling onto the paddle's middle.
        ball_lands_at(150, 376, 1, 1);
        const size_t before = heard.size();
        tick(g);
        for (size_t k = before; k < heard.size(); ++k)
            if (heard[k] == SFX_PADDLE) bounce_ticks.push_back(t);
    }
    // The first bounce was ready at once (cooldown 10 capped); then one every 10 ticks.
    EXPECT_EQ(bounce_ticks, (std::vector<int>{0, 10, 20, 30}));
}

TEST_F(Rules, SideEntryBouncesOnlyInsideTheBand) {
    struct Case {
        int y;
        bool bounces;
    } cases[] = {{368, false}, {369, true}, {376, true}, {384, true}, {385, false}};
    for (const Case& k : cases) {
        SetUp();
        only_bricks({});
        g.paddle_x = 140;
        g.paddle_cooldown = 10;
        // From the left, moving right and level: x 118 overlaps the paddle (118 + 19 > 140).
        ball_lands_at(122, k.y, 4, 3);
        tick(g);
        EXPECT_EQ(count(SFX_PADDLE), k.bounces ? 1 : 0) << "y = " << k.y;
        EXPECT_EQ(g.ball_dy, k.bounces ? -3 : 3) << "y = " << k.y;
    }
}

TEST_F(Rules, WallsReflectAndClamp) {
    only_bricks({});
    ball_lands_at(20, 200, -3, 3);
    tick(g);
    EXPECT_EQ(g.ball_x, 22);
    EXPECT_EQ(g.ball_dx, 3);
    ball_lands_at(305, 200, 3, 3);
    tick(g);
    EXPECT_EQ(g.ball_x, 303);
    EXPECT_EQ(g.ball_dx, -3);
    ball_lands_at(100, 18, 3, -4);
    tick(g);
    EXPECT_EQ(g.ball_y, 20);
    EXPECT_EQ(g.ball_dy, 4);
    EXPECT_EQ(count(SFX_WALL), 3);
}

TEST_F(Rules, LossGameOverAndContinueKeepTheBricks) {
    only_bricks({45, 46, 47}, false);
    g.brick_alive[46] = 0;  // one already broken
    g.bricks_left = 2;
    for (int lost = 1; lost <= 3; ++lost) {
        g.state = PLAYING;
        g.launched = 1;
        g.paddle_x = 200;
        ball_lands_at(100, 421, 3, 4);
        tick(g);
        EXPECT_EQ(g.lives, 2 - lost);
        EXPECT_EQ(g.launched, 0);
        EXPECT_EQ(g.paddle_x, 140);
        EXPECT_EQ(g.ball_x, 158);
        EXPECT_EQ(g.ball_y, 372);
        EXPECT_EQ(g.ball_dx, -4);
        EXPECT_EQ(g.ball_dy, -4);
        if (lost < 3) {
            EXPECT_EQ(g.state, PLAYING);
            EXPECT_EQ(heard.back(), SFX_MISS);
        }
    }
    EXPECT_EQ(g.state, GAME_OVER);
    EXPECT_EQ(g.result_showing, 1);
    EXPECT_EQ(heard.back(), SFX_GAME_OVER);
    tick(g);
    EXPECT_EQ(g.mouse_mode, 3);
    EXPECT_EQ(g.state, GAME_OVER) << "no restart without a request";

    EXPECT_TRUE(mouse_press(g, 172, 250));
    tick(g);
    EXPECT_EQ(g.state, STAGE_START);
    EXPECT_EQ(g.lives, 2);
    EXPECT_EQ(g.level, 0);
    EXPECT_EQ(g.bricks_left, 2);
    EXPECT_TRUE(g.brick_alive[45] && g.brick_alive[47]);
    EXPECT_FALSE(g.brick_alive[46]);
    EXPECT_EQ(g.mouse_mode, 0);
    EXPECT_EQ(g.restart_requested, 0);
    EXPECT_EQ(g.result_showing, 0);
}

TEST_F(Rules, ShakeReturnsEveryPositionExactly) {
    const int b = 8 * GRID + 5;
    only_bricks({b, 150, 151, 300});
    g.drop_counter = 0;
    std::int16_t tx[TILE_COUNT], ty[TILE_COUNT], bx[BRICK_COUNT], by[BRICK_COUNT];
    std::memcpy(tx, g.tile_x, sizeof tx);
    std::memcpy(ty, g.tile_y, sizeof ty);
    std::memcpy(bx, g.brick_x, sizeof bx);
    std::memcpy(by, g.brick_y, sizeof by);
    ball_lands_at(cell_x(b), cell_y(b) + 10, 0 + 1, 1);
    tick(g);
    ASSERT_FALSE(g.brick_alive[b]);
    bool moved = false;
    for (int t = 0; t < SHAKE_TICKS && g.shaking; ++t) {
        moved |= g.shake_offset != 0;
        EXPECT_EQ(g.brick_x[150], bx[150] - g.shake_offset);
        EXPECT_EQ(g.brick_y[150], by[150] - g.shake_offset);
        g.ball_x = 250, g.ball_y = 250, g.ball_dx = 1, g.ball_dy = 1;  // nowhere near a brick
        tick(g);
    }
    EXPECT_TRUE(moved) << "the shake never displaced anything";
    EXPECT_FALSE(g.shaking);
    EXPECT_EQ(g.shake_offset, 0);
    for (int k = 0; k < TILE_COUNT; ++k) {
        if (g.tile_falling[k]) continue;
        EXPECT_EQ(g.tile_x[k], tx[k]) << "tile " << k;
        EXPECT_EQ(g.tile_y[k], ty[k]) << "tile " << k;
    }
    for (int i = 0; i < BRICK_COUNT; ++i) {
        if (!g.brick_alive[i]) continue;
        EXPECT_EQ(g.brick_x[i], bx[i]) << "brick " << i;
        EXPECT_EQ(g.brick_y[i], by[i]) << "brick " << i;
    }
}

// After a hit the shake runs in that tick and the next 14, each with its own offset rand % 7 - 3, and ends
// in the 16th. From seed 12 the hit tick draws 77 (the tile chance; no drop at counter 9), then each shake
// step one of 5628, 6232, 29052, 1558, 26150, 12947, 29926, 11981, 22371, 4078, 28629, 4665, 2229, 24699,
// 27370.
TEST_F(Rules, TheShakeLasts15TicksWithOffsetsFromMinus3To3) {
    const int b = 10 * GRID + 10, spare = 0;
    only_bricks({b});
    ball_lands_at(169, 155, 2, 4);  // straight above b's centre: dy := -3 without a draw
    seed_random_b(12);
    const int offsets[15] = {-3, -1, -1, 1, 2, 1, -2, 1, 3, 1, 3, 0, 0, 0, -3};
    for (int t = 0; t < 15; ++t) {
        tick(g);
        EXPECT_EQ(g.shaking, 1) << "tick " << t;
        EXPECT_EQ(g.shake_offset, offsets[t]) << "tick " << t;
        EXPECT_EQ(g.tile_x[0], 267 + offsets[t]) << "tick " << t;
        EXPECT_EQ(g.tile_y[19], 17 + offsets[t]) << "tick " << t;
        EXPECT_EQ(g.brick_x[spare], 22 - offsets[t]) << "tick " << t;
        EXPECT_EQ(g.brick_y[spare], 20 - offsets[t]) << "tick " << t;
    }
    EXPECT_FALSE(g.brick_alive[b]);
    tick(g);
    EXPECT_EQ(g.shaking, 0);
    EXPECT_EQ(g.shake_offset, 0);
    EXPECT_EQ(g.tile_x[0], 267);
    EXPECT_EQ(g.brick_x[spare], 22);
    EXPECT_EQ(next_random_b(), 3081) << "the tick that ends the shake draws nothing";
}

// A falling tile moves by its speed, which starts at 1 and grows by 1 each tick; past the window's
// bottom (460) it stops there.
TEST_F(Rules, AFallingTileStartsAtSpeedOneAndGainsOneEachTick) {
    g.state = PLAYING;  // the ball rests on the paddle, far from every brick
    g.tile_falling[0] = 1;
    struct Case {
        int after, y;
    } cases[] = {{1, 324}, {2, 326}, {3, 329}, {4, 333}, {10, 378}, {16, 459}, {17, 460}};
    int ticks = 0;
    for (const Case& c : cases) {
        while (ticks < c.after) tick(g), ++ticks;
        EXPECT_EQ(g.tile_y[0], c.y) << "after " << c.after << " ticks";
        EXPECT_EQ(g.tile_x[0], 267) << "after " << c.after << " ticks";
        EXPECT_EQ(g.tile_falling[0], c.after < 17) << "after " << c.after << " ticks";
    }
    tick(g);
    EXPECT_EQ(g.tile_y[0], 460) << "a parked tile stays";
    EXPECT_EQ(g.tile_y[1], 221) << "its neighbour never moved";
}

// The spin frame flips once the spin counter exceeds 6 - |dx|: every 3 ticks at a speed of 4, every 4
// at 3, every 5 at 2, in either direction; a ball resting on the paddle does not spin.
TEST_F(Rules, TheBallSpinsFasterTheFasterItMovesSideways) {
    struct Case {
        int dx, launched;
        const char* frames;  // the spin frame after each of 12 ticks
    } cases[] = {
        {4, 1, "001110001110"}, {-4, 1, "001110001110"}, {3, 1, "000111100001"}, {-3, 1, "000111100001"},
        {-2, 1, "000011111000"}, {-4, 0, "000000000000"},
    };
    for (const Case& c : cases) {
        SetUp();
        only_bricks({});
        g.launched = c.launched;
        g.state = PLAYING;
        ball_lands_at(150, 250, c.dx, 0);  // level, far from bricks, walls and the paddle
        std::string got;
        for (int t = 0; t < 12; ++t) {
            tick(g);
            got += static_cast<char>('0' + g.spin_frame);
        }
        EXPECT_EQ(got, c.frames) << "dx " << c.dx << (c.launched ? "" : ", resting");
    }
}

// A brick hit whose chance draw is 0 knocks a tile loose while at most 8 drops have been made. The tile
// is drawn again (i, then j) while the one drawn is already falling. From seed 12: 77 (77 % 7 = 0), then
// the tiles 4 * (5628 % 5) + 6232 % 4 = 12, 4 * (29052 % 5) + 1558 % 4 = 10, 4 * (26150 % 5) + 12947 % 4
// = 3.
TEST_F(Rules, PlayDropsATileWhileNineAreNotMadeAndRedrawsUntilAStandingOne) {
    struct Case {
        int drops_before;
        std::vector<int> falling;  // already falling
        int dropped;               // the tile that starts falling, -1 none
    } cases[] = {
        {0, {}, 12}, {8, {}, 12}, {9, {}, -1}, {12, {}, -1}, {3, {12}, 10}, {3, {12, 10}, 3},
    };
    const int b = 10 * GRID + 10;
    for (const Case& c : cases) {
        SetUp();
        only_bricks({b});
        g.drop_counter = static_cast<std::int16_t>(c.drops_before);
        for (int k : c.falling) g.tile_falling[k] = 1;
        ball_lands_at(169, 155, 2, 4);
        seed_random_b(12);
        tick(g);
        for (int k = 0; k < TILE_COUNT; ++k) {
            const bool was = std::find(c.falling.begin(), c.falling.end(), k) != c.falling.end();
            EXPECT_EQ(g.tile_falling[k] != 0, was || k == c.dropped) << "tile " << k << ", drops " << c.drops_before;
        }
        EXPECT_EQ(g.drop_counter, c.drops_before + (c.dropped >= 0)) << "drops " << c.drops_before;
        EXPECT_EQ(count(SFX_PANEL), c.dropped >= 0 ? 1 : 0) << "drops " << c.drops_before;
    }
}

// At stage clear each tick draws one tile; one already falling is drawn again until a standing one comes
// while fewer than 19 drops have been made, and from 19 on that tick drops nothing. From seed 12 the
// tiles drawn are 4 * (77 % 5) + 5628 % 4 = 8, then 8 again (6232, 29052), then 4 * (1558 % 5) +
// 26150 % 4 = 14.
TEST_F(Rules, ClearDropsOneTileATickAndRedrawsOnlyBelowNineteenDrops) {
    struct Case {
        int drops_before;
        bool eight_falling;
        int dropped;
    } cases[] = {{5, false, 8}, {25, false, 8}, {18, true, 14}, {0, true, 14}, {19, true, -1}, {30, true, -1}};
    for (const Case& c : cases) {
        SetUp();
        g.state = STAGE_CLEAR;
        g.result_showing = 1;
        g.drop_counter = static_cast<std::int16_t>(c.drops_before);
        g.tile_falling[8] = c.eight_falling;
        seed_random_b(12);
        tick(g);
        for (int k = 0; k < TILE_COUNT; ++k)
            EXPECT_EQ(g.tile_falling[k] != 0, (k == 8 && c.eight_falling) || k == c.dropped)
                << "tile " << k << ", drops " << c.drops_before;
        EXPECT_EQ(g.drop_counter, c.drops_before + (c.dropped >= 0)) << "drops " << c.drops_before;
        EXPECT_EQ(g.state_timer, 1);
    }
}

TEST_F(Rules, LosingTheBallEndsTheShakeInPlace) {
    only_bricks({150, 300});
    g.shaking = 1;
    g.shake_offset = 3;
    for (int k = 0; k < TILE_COUNT; ++k) g.tile_x[k] += 3, g.tile_y[k] += 3;
    g.brick_x[150] -= 3, g.brick_y[150] -= 3;
    g.brick_x[300] -= 3, g.brick_y[300] -= 3;
    ball_lands_at(100, 430, 2, 4);
    tick(g);
    EXPECT_FALSE(g.shaking);
    EXPECT_EQ(g.shake_offset, 0);
    EXPECT_EQ(g.tile_x[0], 267);
    EXPECT_EQ(g.tile_y[0], 323);
    EXPECT_EQ(g.brick_x[150], cell_x(150));
    EXPECT_EQ(g.brick_y[300], cell_y(300));
}

TEST_F(Rules, ExplosionCursorMovesPastABusySlot) {
    const int b = 9 * GRID + 9;
    only_bricks({b});
    g.explosion_active[3] = 1;
    g.explosion_x[3] = 77;
    g.explosion_cursor = 3;
    ball_lands_at(cell_x(b), cell_y(b), 1, 1);
    tick(g);
    EXPECT_FALSE(g.brick_alive[b]);
    EXPECT_EQ(g.explosion_x[3], 77) << "a busy slot keeps its explosion";
    EXPECT_EQ(g.explosion_cursor, 4);
    EXPECT_EQ(count(SFX_BRICK), 1);
    // The cursor wraps from 9 to 0.
    g.explosion_cursor = 9;
    g.brick_alive[b + 1] = 1;
    ++g.bricks_left;
    ball_lands_at(cell_x(b + 1), cell_y(b + 1), 1, 1);
    tick(g);
    EXPECT_EQ(g.explosion_cursor, 0);
    EXPECT_TRUE(g.explosion_active[9]);
    EXPECT_EQ(g.explosion_x[9], cell_x(b + 1) - 10);
}

TEST_F(Rules, ExplosionAdvancesOnePaintAtATimeFor64Paints) {
    start_explosion(g, 100, 100);
    ScreenPlan plan;
    int seen = 0;
    for (int p = 0; p < 70; ++p) {
        const bool was_active = g.explosion_active[0];
        const int frame = g.explosion_frame[0];
        plan_screen(g, plan);
        if (!was_active) continue;
        ++seen;
        const Blit& last = plan.blit[plan.count - 1];  // the start screen before 50 draws nothing after it
        EXPECT_EQ(last.sx, 32 * (frame % 4)) << "paint " << p;
        EXPECT_EQ(last.sy, 104 + 32 * (frame / 4)) << "paint " << p;
        EXPECT_EQ(frame, p / 4) << "paint " << p;
        EXPECT_EQ(last.x, 90);
    }
    EXPECT_EQ(seen, 64);
    EXPECT_FALSE(g.explosion_active[0]);
}

TEST_F(Rules, StageSoundsComeFromThePaintAtTheirTimers) {
    ScreenPlan plan;
    struct Case {
        int state, level, timer, sfx;
    } cases[] = {
        {STAGE_START, 0, 49, SFX_NONE}, {STAGE_START, 0, 50, SFX_START}, {STAGE_START, 2, 51, SFX_NONE},
        {STAGE_CLEAR, 0, 109, SFX_NONE}, {STAGE_CLEAR, 1, 110, SFX_CLEAR}, {STAGE_CLEAR, 2, 110, SFX_CLEAR},
        {STAGE_CLEAR, 3, 110, SFX_NONE}, {STAGE_CLEAR, 3, 2, SFX_CLEAR}, {STAGE_CLEAR, 0, 2, SFX_NONE},
        {GAME_OVER, 0, 50, SFX_NONE},
    };
    for (const Case& c : cases) {
        heard.clear();
        g.state = static_cast<std::int16_t>(c.state);
        g.level = static_cast<std::int16_t>(c.level);
        g.state_timer = static_cast<std::int16_t>(c.timer);
        plan_screen(g, plan);
        EXPECT_EQ(heard, c.sfx == SFX_NONE ? std::vector<int>{} : std::vector<int>{c.sfx})
            << "state " << c.state << " level " << c.level << " timer " << c.timer;
    }
}

TEST_F(Rules, CaptionsFollowTheScreenTimer) {
    ScreenPlan plan;
    auto shows = [&](int sx, int sy) {
        for (int k = 0; k < plan.count; ++k)
            if (plan.blit[k].sheet == SHEET_CAPTIONS && plan.blit[k].sx == sx && plan.blit[k].sy == sy) return true;
        return false;
    };
    struct Case {
        int state, level, timer;
        bool start1, start2, clear1, clear2, next, final_word, end_mark, over, restart;
    } cases[] = {
        {STAGE_START, 0, 49, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {STAGE_START, 0, 50, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {STAGE_START, 0, 250, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {STAGE_CLEAR, 0, 59, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {STAGE_CLEAR, 0, 60, 0, 0, 1, 0, 1, 0, 0, 0, 0},
        {STAGE_CLEAR, 1, 110, 0, 0, 1, 1, 1, 0, 0, 0, 0},
        {STAGE_CLEAR, 2, 200, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {STAGE_CLEAR, 3, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {STAGE_CLEAR, 3, 200, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {GAME_OVER, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        g.state = static_cast<std::int16_t>(c.state);
        g.level = static_cast<std::int16_t>(c.level);
        g.state_timer = static_cast<std::int16_t>(c.timer);
        plan_screen(g, plan);
        const char* what = c.state == STAGE_START ? "start" : c.state == STAGE_CLEAR ? "clear" : "over";
        EXPECT_EQ(shows(195, 142), c.start1) << what << " " << c.timer;
        EXPECT_EQ(shows(6, 276), c.start2) << what << " " << c.timer;
        EXPECT_EQ(shows(3, 9), c.clear1) << what << " " << c.timer;
        EXPECT_EQ(shows(3, 143), c.clear2) << what << " " << c.timer;
        EXPECT_EQ(shows(2, 525), c.next) << what << " " << c.timer;
        EXPECT_EQ(shows(187, 407), c.final_word) << what << " " << c.timer;
        EXPECT_EQ(shows(164, 525), c.end_mark) << what << " " << c.timer;
        EXPECT_EQ(shows(197, 9), c.over) << what << " " << c.timer;
        EXPECT_EQ(shows(2, 608), c.restart) << what << " " << c.timer;
    }
}

TEST_F(Rules, ButtonsHighlightOnlyForTheirOwnScreen) {
    ScreenPlan plan;
    auto source_y_of = [&](int sx, int x, int y) {
        for (int k = 0; k < plan.count; ++k)
            if (plan.blit[k].sheet == SHEET_CAPTIONS && plan.blit[k].x == x && plan.blit[k].y == y &&
                (sx < 0 || plan.blit[k].sx == sx))
                return static_cast<int>(plan.blit[k].sy);
        return -1;
    };
    auto next_source_x = [&] {
        for (int k = 0; k < plan.count; ++k)
            if (plan.blit[k].sheet == SHEET_CAPTIONS && plan.blit[k].x == 265) return static_cast<int>(plan.blit[k].sx);
        return -1;
    };
    g.state = STAGE_CLEAR;
    g.state_timer = 200;
    mouse_move(g, 300, 400);
    plan_screen(g, plan);
    EXPECT_EQ(next_source_x(), 70) << "over the next-stage button";
    mouse_move(g, 250, 400);
    plan_screen(g, plan);
    EXPECT_EQ(next_source_x(), 2) << "beside it";
    g.state = GAME_OVER;
    g.mouse_mode = 3;
    mouse_move(g, 172, 250);
    plan_screen(g, plan);
    EXPECT_EQ(source_y_of(2, 116, 230), 656) << "over the restart button";
    mouse_move(g, 300, 400);
    plan_screen(g, plan);
    EXPECT_EQ(source_y_of(2, 116, 230), 608) << "over the next-stage place during game over";
    g.mouse_mode = 0;  // the tick has not yet seen the game over
    mouse_move(g, 172, 250);
    plan_screen(g, plan);
    EXPECT_EQ(source_y_of(2, 116, 230), 608) << "mouse mode 0 highlights only the next-stage button";
}

TEST(Mouse, RectanglesAndRequests) {
    struct Case {
        int x, y;
        bool restart, next;
    } cases[] = {
        {116, 230, true, false}, {228, 270, true, false}, {115, 250, false, false}, {229, 250, false, false},
        {172, 229, false, false}, {172, 271, false, false}, {265, 386, false, true}, {321, 420, false, true},
        {264, 400, false, false}, {322, 400, false, false}, {300, 385, false, false}, {300, 421, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in_restart_button(c.x, c.y), c.restart) << c.x << ", " << c.y;
        EXPECT_EQ(in_next_button(c.x, c.y), c.next) << c.x << ", " << c.y;
    }
    BlocksGame g;
    init_game(g);
    new_game(g);
    // The restart button takes presses in every state, and they change nothing until game over.
    EXPECT_TRUE(mouse_press(g, 150, 240));
    EXPECT_EQ(g.restart_requested, 1);
    mouse_release(g);
    EXPECT_EQ(g.restart_requested, 0);
    // The next-stage button takes presses only while a result shows.
    EXPECT_FALSE(mouse_press(g, 300, 400));
    EXPECT_EQ(g.next_requested, 0);
    g.result_showing = 1;
    EXPECT_TRUE(mouse_press(g, 300, 400));
    EXPECT_EQ(g.next_requested, 1);
    mouse_release(g);
    EXPECT_EQ(g.next_requested, 0);
    EXPECT_FALSE(mouse_press(g, 40, 40)) << "elsewhere the window is dragged";
}

TEST_F(Rules, NextStageWaitsForTheHeldButtonAtTimer200) {
    g.state = STAGE_CLEAR;
    g.result_showing = 1;
    g.state_timer = 0;
    mouse_press(g, 300, 400);
    for (int t = 0; t < CLEAR_TICKS; ++t) tick(g);
    EXPECT_EQ(g.state, STAGE_CLEAR) << "not before the timer has held at 200";
    EXPECT_EQ(g.state_timer, 200);
    tick(g);
    EXPECT_EQ(g.state, STAGE_START);
    EXPECT_EQ(g.level, 1);
    EXPECT_EQ(g.next_requested, 0);
    EXPECT_EQ(g.result_showing, 0);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    EXPECT_EQ(g.bricks_left, 112);

    // A press released before 200 does nothing.
    g.state = STAGE_CLEAR;
    g.result_showing = 1;
    g.state_timer = 0;
    mouse_press(g, 300, 400);
    for (int t = 0; t < 100; ++t) tick(g);
    mouse_release(g);
    for (int t = 0; t < 300; ++t) tick(g);
    EXPECT_EQ(g.state, STAGE_CLEAR);
    EXPECT_EQ(g.level, 1);
}

// Lives are not restored between stages, nor after stage 4 when stage 1 comes again.
TEST_F(Rules, TheNextStageKeepsTheLivesLeft) {
    struct Case {
        int level, lives, next_level;
    } cases[] = {{0, 1, 1}, {1, 0, 2}, {2, 2, 3}, {3, 0, 0}, {3, 1, 0}};
    for (const Case& c : cases) {
        SetUp();
        g.level = static_cast<std::int16_t>(c.level);
        g.lives = static_cast<std::int16_t>(c.lives);
        g.state = STAGE_CLEAR;
        g.result_showing = 1;
        g.state_timer = CLEAR_TICKS;
        ASSERT_TRUE(mouse_press(g, 300, 400));
        tick(g);
        EXPECT_EQ(g.state, STAGE_START) << "stage " << c.level + 1;
        EXPECT_EQ(g.level, c.next_level) << "stage " << c.level + 1;
        EXPECT_EQ(g.lives, c.lives) << "stage " << c.level + 1;
    }
}

// A press held on the restart button's rectangle outside the game-over screen is taken (no drag) and
// changes nothing: the game runs exactly as it does without it.
TEST_F(Rules, APressHeldOnTheRestartRectangleDuringPlayOrStartChangesNothing) {
    struct Case {
        const char* when;
        int state, timer;
    } cases[] = {{"play", PLAYING, 0}, {"start", STAGE_START, 380}, {"start's end", STAGE_START, 400}};
    for (const Case& c : cases) {
        SetUp();
        g.state = static_cast<std::int16_t>(c.state);
        g.state_timer = static_cast<std::int16_t>(c.timer);
        g.lives = 1;
        g.launched = 1;  // as if Space were pressed in the first tick of play
        g.paddle_x = 60;  // the ball goes up and left from x 78, through the bricks, and is soon lost
        g.ball_x = 78;
        BlocksGame alone = g;
        ASSERT_TRUE(mouse_press(g, 172, 250)) << c.when;
        BlocksGame pressed = g;
        bool played = false;
        for (BlocksGame* run : {&alone, &pressed}) {
            seed_random_b(5);
            heard.clear();
            for (int t = 0; t < 600; ++t) {
                tick(*run);
                played |= run->state == PLAYING && run->launched && run->ball_y < 300;
            }
        }
        EXPECT_TRUE(played) << c.when << ": the ball never went up the court";
        EXPECT_LT(alone.bricks_left, 73) << c.when << ": the ball broke no brick";
        EXPECT_EQ(pressed.restart_requested, 1) << c.when;
        EXPECT_EQ(pressed.state, alone.state) << c.when;
        EXPECT_EQ(pressed.lives, alone.lives) << c.when;
        EXPECT_EQ(pressed.bricks_left, alone.bricks_left) << c.when;
        EXPECT_EQ(pressed.ball_x, alone.ball_x) << c.when;
        EXPECT_EQ(pressed.ball_y, alone.ball_y) << c.when;
        EXPECT_EQ(pressed.state_timer, alone.state_timer) << c.when;
        pressed.restart_requested = alone.restart_requested;
        pressed.mouse_x = alone.mouse_x;
        pressed.mouse_y = alone.mouse_y;
        EXPECT_EQ(first_difference(pressed, alone), "") << c.when << ": the games differ";
    }
}

TEST_F(Rules, ClearDropsEveryTileWithinAFewSeconds) {
    g.state = STAGE_CLEAR;
    g.drop_counter = 3;
    int ticks = 0;
    auto all_parked = [&] {
        for (int k = 0; k < TILE_COUNT; ++k)
            if (g.tile_y[k] != SCREEN_H || g.tile_falling[k]) return false;
        return true;
    };
    while (!all_parked() && ticks < 2000) tick(g), ++ticks;
    EXPECT_TRUE(all_parked());
    EXPECT_LT(ticks, 6 * 65) << "all tiles fall within a few seconds";
    EXPECT_GE(g.drop_counter, 3 + TILE_COUNT);
}

// A player that follows the ball with the arrow keys, launches with Space, holds the next-stage button at
// every clear and the restart button at every game over.
TEST_F(Rules, ScriptedPlayerClearsAllFourStagesAndStartsStageOneAgain) {
    KeyTable keys = {};
    std::uint8_t state[256] = {};
    int clears = 0, continues = 0, max_play_drops = 0, paddle_hits = 0;
    long long t = 0;
    int last_state = g.state;
    for (; t < 3000000 && clears < 4; ++t) {
        std::memset(state, 0, sizeof state);
        if (g.state == PLAYING) {
            if (!g.launched && t % 2 == 0) state[32] = 0x80;
            // Aim a few pixels off the middle, a different offset at each bounce, so the paths vary.
            const int aim = g.ball_x + 9 - PADDLE_W / 2 + ((paddle_hits * 7) % 25 - 12);
            state[90] = 0x80;
            if (g.paddle_x < aim - 4) state[39] = 0x80;
            if (g.paddle_x > aim + 4) state[37] = 0x80;
        }
        update_keys(keys, state);
        handle_keys(g, keys);
        const size_t before = heard.size();
        tick(g);
        for (size_t k = before; k < heard.size(); ++k) paddle_hits += heard[k] == SFX_PADDLE;
        if (g.state == PLAYING && g.drop_counter > max_play_drops) max_play_drops = g.drop_counter;
        if (g.state != last_state) {
            if (g.state == STAGE_CLEAR) {
                ++clears;
                EXPECT_LE(max_play_drops, 9) << "stage " << g.level + 1;
                max_play_drops = 0;
                mouse_press(g, 300, 400);  // held down until the next stage starts
            }
            if (g.state == GAME_OVER) {
                ++continues;
                mouse_press(g, 172, 250);
            }
            if (g.state == STAGE_START) mouse_release(g);
            last_state = g.state;
        }
    }
    EXPECT_EQ(clears, 4) << "after " << t << " ticks and " << continues << " continues";
    // The fourth clear's next request starts stage 1 again.
    for (int k = 0; k < 300 && g.state == STAGE_CLEAR; ++k) tick(g);
    EXPECT_EQ(g.state, STAGE_START);
    EXPECT_EQ(g.level, 0);
    EXPECT_EQ(g.bricks_left, 73);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST(Keys, TableOrderAndEdges) {
    const std::uint8_t codes[KEY_COUNT] = {'A', 'C', 'D', 'I', 'S', 'W', 'X', 'Z', 38, 40, 37, 39, 32, 17, 27, 13};
    EXPECT_EQ(std::memcmp(KEY_CODES, codes, sizeof codes), 0);
    KeyTable keys = {};
    std::uint8_t s[256] = {};
    s[32] = 0x80;
    s[39] = 0x81;  // the toggle bit alone means nothing
    s[37] = 0x01;
    update_keys(keys, s);
    EXPECT_EQ(keys.pressed[KEY_SPACE], 1);
    EXPECT_EQ(keys.held[KEY_SPACE], 1);
    EXPECT_EQ(keys.held[KEY_RIGHT], 1);
    EXPECT_EQ(keys.held[KEY_LEFT], 0);
    update_keys(keys, s);
    EXPECT_EQ(keys.pressed[KEY_SPACE], 0) << "pressed only in the step it went down";
    EXPECT_EQ(keys.held[KEY_SPACE], 1);
    s[32] = 0;
    update_keys(keys, s);
    EXPECT_EQ(keys.released[KEY_SPACE], 1);
    EXPECT_EQ(keys.held[KEY_SPACE], 0);
    update_keys(keys, s);
    EXPECT_EQ(keys.released[KEY_SPACE], 0);
}

TEST_F(Rules, PaddleMovesOnlyWhilePlayingAndZSpeedsUpFromTheNextTick) {
    KeyTable keys = {};
    std::uint8_t s[256] = {};
    s[39] = 0x80;
    update_keys(keys, s);
    handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 140) << "the start screen";
    g.state = PLAYING;
    handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 145);
    s['Z'] = 0x80;
    update_keys(keys, s);
    handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 150) << "Z sets the speed after this tick's move";
    handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 158);
    for (int k = 0; k < 40; ++k) handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 280);
    s[39] = 0;
    s[37] = 0x80;
    update_keys(keys, s);
    for (int k = 0; k < 60; ++k) handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 22);
    s[37] = 0x80;
    s[39] = 0x80;
    s[32] = 0x80;
    update_keys(keys, s);
    handle_keys(g, keys);
    EXPECT_EQ(g.paddle_x, 22) << "both arrows: right, then left";
    EXPECT_EQ(g.launched, 1);
}

// ---- the pacer: step times against a scripted clock ----------------------------------------------------

namespace {

struct StepAt {
    int at;  // milliseconds after the first step
    bool painted;
    bool operator==(const StepAt& o) const { return at == o.at && painted == o.painted; }
};
std::ostream& operator<<(std::ostream& os, const StepAt& s) { return os << s.at << (s.painted ? "" : " (unpainted)"); }

// The loop's steps against a clock that sleeps exactly as asked: each step's work takes work_ms, and the
// step numbered late_step comes late_ms later still (a stall before it).
std::vector<StepAt> pacer_steps(std::uint32_t start, int steps, int work_ms, int late_step = -1, int late_ms = 0) {
    Pacer p;
    init_pacer(p, 65);
    std::vector<StepAt> out;
    std::uint32_t now = start;
    for (int k = 0; k < steps; ++k) {
        if (k > 0) now += work_ms;
        if (k == late_step) now += late_ms;
        const Pace s = pace(p, now);
        out.push_back(StepAt{static_cast<int>(now - start), s.paint});
        now += s.sleep_ms;
    }
    return out;
}

// Painted steps every 15 ms from `first` to `last`.
void every_15(std::vector<StepAt>& v, int first, int last) {
    for (int t = first; t <= last; t += 15) v.push_back(StepAt{t, true});
}

}  // namespace

// 65 a second is a 15 ms period; each wait ends 2 ms early, and the step after a second's 1000 ms opens
// the next second and paints nothing. The first step opens a second, so its wait is 15 - 2 = 13 ms.
TEST(Pacer, SteadyStepsRunEvery15MsAndEachSecondOpensWithAnUnpaintedStep) {
    std::vector<StepAt> want = {{0, false}};
    every_15(want, 13, 988);  // 66 painted: the 67th would be due at 1003 > 1000
    want.push_back({1003, false});
    every_15(want, 1016, 1991);
    want.push_back({2006, false});
    // Starting just below 2^32, so that the clock wraps in the first second.
    EXPECT_EQ(pacer_steps(0xFFFFFF00u, static_cast<int>(want.size()), 0), want);

    // With 3 ms of work in each step the sleeps shrink to 12 ms and the rhythm stays.
    want = {{0, false}};
    every_15(want, 16, 991);
    want.push_back({1006, false});
    every_15(want, 1022, 1997);
    EXPECT_EQ(pacer_steps(7000, static_cast<int>(want.size()), 3), want);
}

// A late step: up to three periods behind (45 ms) the missed steps run at once, then the rhythm goes on as
// before; further behind, the second starts again at that step, which paints, and the steps go on at
// the rhythm from there (13 ms, then every 15 ms, and the second ends 1003 ms after that step).
TEST(Pacer, AStallRestartsTheSecondInsteadOfCatchingUp) {
    struct Case {
        int late_ms;
        std::vector<StepAt> after;  // from the late step (number 6, due at 88) on
        int next_unpainted;
    } cases[] = {
        {8, {{96, true}, {96, true}, {118, true}, {133, true}, {148, true}}, 1003},  // a 7 ms wait: no sleep
        {45, {{133, true}, {133, true}, {133, true}, {133, true}, {148, true}, {163, true}}, 1003},
        {46, {{134, true}, {147, true}, {162, true}, {177, true}}, 134 + 1003},
        {100, {{188, true}, {201, true}, {216, true}, {231, true}}, 188 + 1003},
        {600, {{688, true}, {701, true}, {716, true}, {731, true}}, 688 + 1003},
        {912, {{1000, true}, {1013, true}}, 1000 + 1003},  // the last millisecond of the second
        {913, {{1001, false}, {1014, true}}, 1001 + 1003},  // past the second: it ends there
        {2000, {{2088, false}, {2101, true}, {2116, true}}, 2088 + 1003},
    };
    for (const Case& c : cases) {
        const std::vector<StepAt> steps = pacer_steps(40000, 300, 0, 6, c.late_ms);
        std::vector<StepAt> want = {{0, false}};
        every_15(want, 13, 73);
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(std::vector<StepAt>(steps.begin(), steps.begin() + want.size()), want) << "late " << c.late_ms;
        int unpainted = -1;
        for (size_t k = 7; k < steps.size() && unpainted < 0; ++k)
            if (!steps[k].painted) unpainted = steps[k].at;
        EXPECT_EQ(unpainted, c.next_unpainted) << "late " << c.late_ms;
    }
}

TEST(Pacer, AClockThatStepsBackOpensANewSecond) {
    Pacer p;
    init_pacer(p, 65);
    pace(p, 5000);
    pace(p, 5013);
    const Pace s = pace(p, 500);  // a wrapped or reset timer
    EXPECT_FALSE(s.paint);
    EXPECT_EQ(s.sleep_ms, 13);
}

// The step at which a pacer second ends paints nothing, so a stage sound due at that timer is lost.
TEST_F(Rules, AStageSoundDueOnTheUnpaintedStepIsNotHeard) {
    auto run = [&](int shift) {
        SetUp();
        Pacer p;
        init_pacer(p, 65);
        std::uint32_t now = 50000;
        pace(p, now);  // opens the first second
        // Find how many steps the first second paints, then start the timer so that it reaches 50 on the
        // step that ends it (shift 0) or one step earlier (shift 1).
        const int painted_per_second = 66;
        g.state_timer = static_cast<std::int16_t>(50 - painted_per_second - 1 + shift);
        ScreenPlan plan;
        for (int k = 0; k < 80; ++k) {
            tick(g);
            now += 1;
            Pace s = pace(p, now);
            if (s.paint) plan_screen(g, plan);
            now += s.sleep_ms;
        }
        return count(SFX_START);
    };
    EXPECT_EQ(run(0), 0) << "timer 50 on the unpainted step";
    EXPECT_EQ(run(1), 1) << "timer 50 on a painted step";
}

// ---- rest: which screens count nothing in ticks --------------------------------------------------------

TEST_F(Rules, RestOnlyWhereATickChangesNothingAPlayerSees) {
    struct Case {
        const char* name;
        void (*set)(BlocksGame&, KeyTable&);
        bool rest;
    } cases[] = {
        {"start screen", [](BlocksGame& g, KeyTable&) { g.state_timer = 100; }, false},
        {"start screen at its last tick", [](BlocksGame& g, KeyTable&) { g.state_timer = 400; }, false},
        {"ball on the paddle", [](BlocksGame& g, KeyTable&) { g.state = PLAYING; }, true},
        {"ball on the paddle, Z held", [](BlocksGame& g, KeyTable& k) { g.state = PLAYING, k.held[KEY_Z] = 1; }, true},
        {"ball on the paddle, right held", [](BlocksGame& g, KeyTable& k) { g.state = PLAYING, k.held[KEY_RIGHT] = 1; }, false},
        {"ball on the paddle, left held", [](BlocksGame& g, KeyTable& k) { g.state = PLAYING, k.held[KEY_LEFT] = 1; }, false},
        {"ball in flight", [](BlocksGame& g, KeyTable&) { g.state = PLAYING, g.launched = 1; }, false},
        {"a tile falling", [](BlocksGame& g, KeyTable&) { g.state = PLAYING, g.tile_falling[7] = 1; }, false},
        {"shaking", [](BlocksGame& g, KeyTable&) { g.state = PLAYING, g.shaking = 1; }, false},
        {"an explosion", [](BlocksGame& g, KeyTable&) { g.state = PLAYING, g.explosion_active[9] = 1; }, false},
        {"clear screen at 199",
         [](BlocksGame& g, KeyTable&) {
             g.state = STAGE_CLEAR, g.state_timer = 199;
             for (auto& y : g.tile_y) y = 460;
         },
         false},
        {"clear screen held at 200, every tile out",
         [](BlocksGame& g, KeyTable&) {
             g.state = STAGE_CLEAR, g.state_timer = 200;
             for (auto& y : g.tile_y) y = 460;
         },
         true},
        {"clear screen at 200, a tile still showing its last row",
         [](BlocksGame& g, KeyTable&) {
             g.state = STAGE_CLEAR, g.state_timer = 200;
             for (auto& y : g.tile_y) y = 460;
             g.tile_y[3] = 459;
         },
         false},
        {"game over", [](BlocksGame& g, KeyTable&) { g.state = GAME_OVER, g.lives = -1; }, true},
        {"game over, an explosion still running",
         [](BlocksGame& g, KeyTable&) { g.state = GAME_OVER, g.lives = -1, g.explosion_active[0] = 1; }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        KeyTable keys = {};
        c.set(g, keys);
        EXPECT_EQ(at_rest(g, keys), c.rest) << c.name;
    }
}

// At rest a tick truly changes nothing the screen shows: the paint's copies after many ticks are the same.
TEST_F(Rules, TicksAtRestLeaveThePaintAsItWas) {
    KeyTable keys = {};
    for (int t = 0; t <= START_TICKS; ++t) tick(g);
    ASSERT_EQ(g.state, PLAYING);
    ASSERT_TRUE(at_rest(g, keys));
    ScreenPlan before, after;
    plan_screen(g, before);
    for (int t = 0; t < 500; ++t) {
        handle_keys(g, keys);
        tick(g);
    }
    plan_screen(g, after);
    Areas changed;
    changed_areas(&before, after, changed);
    EXPECT_EQ(changed.count, 0);
    EXPECT_TRUE(heard.empty());
}

// Back from a rest, however long, the step paints and opens a new second there: every 15 ms on (13 ms to
// the first), and the second ends 1003 ms after the step that woke.
TEST(Pacer, TheStepAfterARestPaintsAndStartsTheSecondThere) {
    for (int rest_ms : {40, 1000, 2500}) {
        Pacer p;
        init_pacer(p, 65);
        std::uint32_t now = 90000;
        for (int k = 0; k < 5; ++k) now += pace(p, now).sleep_ms;
        p.rested = true;
        now += rest_ms;
        const std::uint32_t woke = now;
        std::vector<StepAt> got;
        for (int k = 0; k < 68; ++k) {
            const Pace s = pace(p, now);
            got.push_back(StepAt{static_cast<int>(now - woke), s.paint});
            now += s.sleep_ms;
        }
        std::vector<StepAt> want = {{0, true}};
        every_15(want, 13, 988);
        want.push_back({1003, false});
        EXPECT_EQ(got, want) << "rest " << rest_ms;
        EXPECT_FALSE(p.rested);
    }
}

TEST(SoundRest, LengthsAndTheWaitUntilTheDeviceMayRest) {
    // The effects' lengths (0.25 and 5.28 s: 5512 and 116424 samples of two bytes at 22050 a second).
    EXPECT_EQ(sound_length_ms(2 * 5512, 44100), 250u);
    EXPECT_EQ(sound_length_ms(2 * 116424, 44100), 5280u);
    EXPECT_EQ(sound_length_ms(1, 44100), 1u) << "rounded up";
    EXPECT_EQ(sound_length_ms(1000, 0), 0u) << "no rate: no length";
    struct Case {
        std::uint32_t now, quiet_at;
        int wait;
    } cases[] = {
        {5000, 5000, 0}, {5000, 4000, 0}, {5000, 5001, 1}, {5000, 5150, 150}, {5000, 6000, 1000},
        {5000, 9000, 1000}, {0xFFFFFF00u, 0x100, 512}, {0x100, 0xFFFFFF00u, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ms_to_quiet(c.now, c.quiet_at), c.wait) << c.now << " to " << c.quiet_at;
}

// ---- what a paint changes ------------------------------------------------------------------------------

namespace {

bool inside(const Rect& r, int x, int y, int w, int h) {
    return x >= r.x && y >= r.y && x + w <= r.x + r.w && y + h <= r.y + r.h;
}

// The areas from top to bottom (then left to right), as text.
std::string text(const Areas& a) {
    std::vector<Rect> r(a.rect, a.rect + a.count);
    std::sort(r.begin(), r.end(), [](const Rect& p, const Rect& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    std::string s;
    for (const Rect& e : r)
        s += "{" + std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.w) + "," + std::to_string(e.h) + "}";
    return s.empty() ? "nothing" : s;
}

}  // namespace

TEST_F(Rules, ChangedAreasAreWhereTheScreenChanged) {
    struct Case {
        const char* name;
        void (*before)(BlocksGame&);
        void (*change)(BlocksGame&);
        const char* areas;
    } cases[] = {
        {"nothing", [](BlocksGame&) {}, [](BlocksGame&) {}, "nothing"},
        // The start word at (W/2 - 86, 100), 173 x 100.
        {"first start word", [](BlocksGame& g) { g.state_timer = 49; }, [](BlocksGame& g) { g.state_timer = 50; },
         "{86,100,173,100}"},
        {"start screen to play",
         [](BlocksGame& g) { g.state_timer = 400; }, [](BlocksGame& g) { g.state = PLAYING, g.state_timer = 0; },
         "{86,100,173,100}{87,210,170,99}"},
        // The ball 19 x 20 from (158, 372) to (154, 368): both places, joined.
        {"ball moves", [](BlocksGame& g) { g.state = PLAYING; },
         [](BlocksGame& g) { g.ball_x = 154, g.ball_y = 368; }, "{154,368,23,24}"},
        {"ball spins", [](BlocksGame& g) { g.state = PLAYING; }, [](BlocksGame& g) { g.spin_frame = 1; },
         "{158,372,19,20}"},
        // The paddle 42 x 11 at y 388, from x 140 to 145.
        {"paddle moves", [](BlocksGame& g) { g.state = PLAYING; }, [](BlocksGame& g) { g.paddle_x = 145; },
         "{140,388,47,11}"},
        // Brick row 5 column 10 at (172, 95) breaks and its explosion opens at (162, 85), 32 x 32.
        {"a brick breaks with an explosion", [](BlocksGame& g) { g.state = PLAYING; },
         [](BlocksGame& g) {
             g.brick_alive[5 * 20 + 10] = 0;
             start_explosion(g, 172, 95);
         },
         "{162,85,32,32}"},
        // A parked tile that moves below the window shows nowhere.
        {"a tile out of the window", [](BlocksGame& g) { g.state = PLAYING, g.tile_y[0] = 460; },
         [](BlocksGame& g) { g.tile_y[0] = 470; }, "nothing"},
        // The next-stage button 56 x 34 at (265, 386) lights under the mouse.
        {"next-stage button lights",
         [](BlocksGame& g) { g.state = STAGE_CLEAR, g.state_timer = 200; },
         [](BlocksGame& g) { mouse_move(g, 300, 400); }, "{265,386,56,34}"},
        // The last ball lost: the paddle (140, 388) and the ball (158, 372) go, joined; the game-over caption
        // (87, 121) and the restart button (116, 230) come.
        {"the last paddle goes", [](BlocksGame& g) { g.state = PLAYING, g.lives = 0; },
         [](BlocksGame& g) { g.lives = -1, g.state = GAME_OVER; },
         "{87,121,171,99}{116,230,112,40}{140,372,42,27}"},
    };
    for (const Case& c : cases) {
        SetUp();
        g.sound = nullptr;
        c.before(g);
        ScreenPlan a, b;
        plan_screen(g, a);
        c.change(g);
        plan_screen(g, b);
        Areas changed;
        changed_areas(&a, b, changed);
        EXPECT_EQ(text(changed), c.areas) << c.name;
    }
    // Nothing shown yet: the whole window.
    ScreenPlan b;
    plan_screen(g, b);
    Areas all;
    changed_areas(nullptr, b, all);
    EXPECT_EQ(text(all), "{0,0,344,460}");
}

// More separate changes than there are areas: they are joined, and every change still lies inside one.
TEST_F(Rules, ManyChangesJoinIntoAFewAreasThatCoverThemAll) {
    g.state = PLAYING;
    ScreenPlan a, b;
    plan_screen(g, a);
    const int broken[] = {4 * 20 + 8, 7 * 20 + 5, 7 * 20 + 13, 10 * 20 + 5, 10 * 20 + 13, 13 * 20 + 8, 16 * 20 + 9};
    for (int i : broken) g.brick_alive[i] = 0;
    g.ball_x = 30, g.ball_y = 30;
    plan_screen(g, b);
    Areas changed;
    changed_areas(&a, b, changed);
    EXPECT_LE(changed.count, static_cast<int>(AREA_MAX));
    EXPECT_GE(changed.count, 2);
    auto covered = [&](int x, int y, int w, int h) {
        for (int k = 0; k < changed.count; ++k)
            if (inside(changed.rect[k], x, y, w, h)) return true;
        return false;
    };
    for (int i : broken) EXPECT_TRUE(covered(cell_x(i), cell_y(i), 15, 15)) << "brick " << i << " in " << text(changed);
    EXPECT_TRUE(covered(158, 372, 19, 20)) << text(changed);
    EXPECT_TRUE(covered(30, 30, 19, 20)) << text(changed);
    for (int k = 0; k < changed.count; ++k) EXPECT_TRUE(inside(Rect{0, 0, 344, 460}, changed.rect[k].x, changed.rect[k].y, changed.rect[k].w, changed.rect[k].h));
}

TEST(Clip, ACopyCutToAnArea) {
    const Blit b = {SHEET_SPRITES, 1, 100, 50, 30, 20, 10, 5, LAYER_BALL};  // source (100, 50) to (10, 5), 30 x 20
    struct Case {
        Rect area;
        bool any;
        int sx, sy, w, h, x, y;
    } cases[] = {
        {{0, 0, 344, 460}, true, 100, 50, 30, 20, 10, 5},
        {{20, 10, 5, 4}, true, 110, 55, 5, 4, 20, 10},
        {{0, 0, 15, 10}, true, 100, 50, 5, 5, 10, 5},
        {{35, 20, 100, 100}, true, 125, 65, 5, 5, 35, 20},
        {{40, 0, 10, 10}, false, 0, 0, 0, 0, 0, 0},
        {{0, 25, 100, 10}, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Blit out = {};
        ASSERT_EQ(clip_blit(b, c.area, out), c.any) << c.area.x << "," << c.area.y;
        if (!c.any) continue;
        EXPECT_EQ(out.sx, c.sx);
        EXPECT_EQ(out.sy, c.sy);
        EXPECT_EQ(out.w, c.w);
        EXPECT_EQ(out.h, c.h);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        EXPECT_EQ(out.layer, LAYER_BALL);
    }
}
