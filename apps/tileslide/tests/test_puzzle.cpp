// tileslide's rules: the shuffle, a solver that plays whole games through the click rules, the click
// cases, the slide, the hints and their menu text, the stage commands, the labels, the sounds, what each
// tick repaints and when the board stands still.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <vector>

#include "common/random.h"
#include "puzzle.h"

using namespace tileslide;

namespace {

int draws = 0;
int counted_random() {
    ++draws;
    return next_random();
}

// Keys 0, 1, 2, ...: every shuffle sorts the board into the order it is already in.
int rising_key = 0;
int rising_random() { return rising_key++; }

// Click at the middle of a cell.
Request click_cell(Puzzle& p, int column, int row) {
    return puzzle_click(p, BOARD_LEFT + CELL * column + CELL / 2, BOARD_TOP + CELL * row + CELL / 2);
}

// Ticks until the state is `state` (at most `limit` ticks); returns the ticks taken, -1 if never.
int tick_until(Puzzle& p, int state, RandomFn random = next_random, int limit = 1000) {
    for (int n = 0; n < limit; ++n) {
        if (p.state == state) return n;
        puzzle_tick(p, random);
    }
    return p.state == state ? limit : -1;
}

// A fresh game in play after its shuffle, from a seed.
Puzzle game_in_play(std::uint32_t seed) {
    seed_random(seed);
    Puzzle p;
    puzzle_start(p);
    tick_until(p, ST_PLAY);
    return p;
}

// Whether a change lies inside the board (tiles only, no grid line, no frame).
bool inside_board(const gameapp::Change& c) {
    const Rect b = c.bounds();
    return !c.whole() && b.left >= 16 && b.top >= 16 && b.right <= 272 && b.bottom <= 272;
}

bool is_permutation(const Puzzle& p) {
    bool used[TILE_COUNT] = {};
    for (const Tile& t : p.tiles) {
        if (t.column < 0 || t.column > 3 || t.row < 0 || t.row > 3) return false;
        int cell = t.row * 4 + t.column;
        if (used[cell]) return false;
        used[cell] = true;
    }
    return true;
}

// The tile in each cell, packed four bits a cell.
std::uint64_t pack(const Puzzle& p) {
    std::uint64_t s = 0;
    for (int i = 0; i < TILE_COUNT; ++i) s |= std::uint64_t(i) << (4 * (p.tiles[i].row * 4 + p.tiles[i].column));
    return s;
}
int tile_at(std::uint64_t s, int cell) { return int((s >> (4 * cell)) & 15); }
int cell_of(std::uint64_t s, int tile) {
    for (int c = 0; c < 16; ++c)
        if (tile_at(s, c) == tile) return c;
    return -1;
}
int distance_home(std::uint64_t s) {
    int h = 0;
    for (int c = 0; c < 16; ++c) {
        int t = tile_at(s, c);
        if (t == HOLE) continue;
        h += std::abs(c % 4 - t % 4) + std::abs(c / 4 - t / 4);
    }
    return h;
}

// A weighted best-first search over the arrangements: returns the cells whose tiles to click, in order,
// to bring every tile home (not the shortest way, but quickly found). Empty when none found in budget.
std::vector<int> solve(std::uint64_t start, bool& found) {
    struct Node {
        int f, g;
        std::uint64_t s;
        bool operator<(const Node& o) const { return f > o.f; }
    };
    std::uint64_t goal = 0;
    for (int i = 0; i < 16; ++i) goal |= std::uint64_t(i) << (4 * i);
    std::unordered_map<std::uint64_t, std::uint64_t> parent;  // state -> state it came from
    std::priority_queue<Node> open;
    parent[start] = start;
    open.push(Node{3 * distance_home(start), 0, start});
    found = false;
    while (!open.empty() && parent.size() < 3000000) {
        Node n = open.top();
        open.pop();
        if (n.s == goal) {
            found = true;
            break;
        }
        int hole = cell_of(n.s, HOLE);
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int c = hole % 4 + dc[k], r = hole / 4 + dr[k];
            if (c < 0 || c > 3 || r < 0 || r > 3) continue;
            int cell = r * 4 + c;
            std::uint64_t t = tile_at(n.s, cell);
            std::uint64_t next = n.s & ~(std::uint64_t(15) << (4 * cell)) & ~(std::uint64_t(15) << (4 * hole));
            next |= t << (4 * hole) | std::uint64_t(HOLE) << (4 * cell);
            if (parent.count(next)) continue;
            parent[next] = n.s;
            open.push(Node{n.g + 1 + 3 * distance_home(next), n.g + 1, next});
        }
    }
    std::vector<int> clicks;
    if (!found) return clicks;
    // Each step clicks the tile in the cell that the hole moves to.
    for (std::uint64_t s = goal; s != start; s = parent[s]) clicks.push_back(cell_of(s, HOLE));
    return std::vector<int>(clicks.rbegin(), clicks.rend());
}

}  // namespace

// ---------------------------------------------------------------- start and shuffle

TEST(Shuffle, AGameDraws176NumbersForElevenArrangementsAndPlaysTheLast) {
    seed_random(12345);
    draws = 0;
    Puzzle p;
    puzzle_start(p);
    int title = tick_until(p, ST_SHUFFLE, counted_random);
    EXPECT_EQ(title, 61) << "ticks of the title state";
    EXPECT_EQ(draws, 0) << "the title drew numbers";
    int arrangements = 0, shuffle_ticks = 0;
    std::uint64_t last = pack(p);
    while (p.state == ST_SHUFFLE) {
        int before = draws;
        Request r = puzzle_tick(p, counted_random);
        ++shuffle_ticks;
        EXPECT_TRUE(r.update_now);
        if (draws != before) {
            ++arrangements;
            EXPECT_EQ(draws - before, 16);
            EXPECT_FALSE(r.change.empty()) << "arrangement " << arrangements << " repainted nothing";
            EXPECT_TRUE(inside_board(r.change)) << "arrangement " << arrangements;
            EXPECT_EQ(p.hole_tile, HOLE);
            EXPECT_TRUE(is_permutation(p));
            EXPECT_TRUE(solvable(p.tiles, p.hole_tile)) << "arrangement " << arrangements;
            last = pack(p);
        } else {
            EXPECT_TRUE(r.change.empty()) << "shuffle tick " << shuffle_ticks << " repainted an unchanged board";
        }
    }
    EXPECT_EQ(shuffle_ticks, 81);
    EXPECT_EQ(arrangements, 11);
    EXPECT_EQ(draws, 176);
    EXPECT_EQ(p.state, ST_PLAY);
    EXPECT_EQ(p.counter, 0);
    EXPECT_EQ(pack(p), last) << "the board played is not the last arrangement shown";
}

TEST(Shuffle, TheSortKeysAreTheDrawsInTileOrderAndTheRecordsMoveWithThem) {
    // Keys 15, 14, ..., 0: the sort reverses the records, so tile i takes the cell of tile 15 - i. That
    // is eight exchanges with the hole six cells from home: solvable, kept as it is.
    static int k;
    k = 15;
    Puzzle p;
    puzzle_start(p);
    shuffle_board(p, [] { return k--; });
    for (int i = 0; i < TILE_COUNT; ++i) {
        EXPECT_EQ(p.tiles[i].row * 4 + p.tiles[i].column, 15 - i) << "tile " << i;
        EXPECT_EQ(p.tiles[i].sort_key, i) << "tile " << i;
    }
    // Keys 1, 0, 2, 3, ...: tiles 0 and 1 exchanged with the hole at home, which sliding cannot undo;
    // the two tiles other than the hole trade places back, which here gives the solved board.
    static const int keys[TILE_COUNT] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    k = 0;
    puzzle_start(p);
    shuffle_board(p, [] { return keys[k++]; });
    EXPECT_TRUE(solved(p));
    EXPECT_EQ(p.tiles[0].sort_key, 0);  // the records did move: tile 0 holds tile 1's key
}

TEST(Shuffle, SolvabilityMatchesWhatSlidingCanReach) {
    // Boards reached by random slides from the solved one can be solved; the same boards with two tiles
    // other than the hole exchanged cannot.
    seed_random(7);
    for (int trial = 0; trial < 300; ++trial) {
        Puzzle p;
        puzzle_start(p);
        for (int step = 0; step < trial % 90; ++step) {
            Tile& hole = p.tiles[HOLE];
            int dir = next_random() % 4;
            int c = hole.column + (dir == 0) - (dir == 1), r = hole.row + (dir == 2) - (dir == 3);
            if (c < 0 || c > 3 || r < 0 || r > 3) continue;
            for (Tile& t : p.tiles)
                if (&t != &hole && t.column == c && t.row == r) {
                    t.column = hole.column;
                    t.row = hole.row;
                }
            hole.column = c;
            hole.row = r;
        }
        ASSERT_TRUE(is_permutation(p));
        EXPECT_TRUE(solvable(p.tiles, HOLE)) << "trial " << trial;
        int a = next_random() % 15, b = (a + 1 + next_random() % 14) % 15;
        std::swap(p.tiles[a].column, p.tiles[b].column);
        std::swap(p.tiles[a].row, p.tiles[b].row);
        EXPECT_FALSE(solvable(p.tiles, HOLE)) << "trial " << trial << ", tiles " << a << " and " << b;
    }
}

TEST(Shuffle, EveryGameOverManySeedsIsSolvableWithTheHoleTile15) {
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        Puzzle p = game_in_play(seed * 2654435761u);
        ASSERT_EQ(p.state, ST_PLAY);
        ASSERT_EQ(p.hole_tile, 15);
        ASSERT_TRUE(is_permutation(p)) << "seed " << seed;
        ASSERT_TRUE(solvable(p.tiles, p.hole_tile)) << "seed " << seed;
    }
}

namespace {
std::int64_t fake_now = 0;
std::int64_t fake_clock() { return fake_now; }
}  // namespace

TEST(Shuffle, SeededWithTheCalendarSecondsSoThatStartsASecondApartPlayApartAlsoAfter2038) {
    struct Case {
        std::int64_t now;
        std::uint32_t seed;
    } const cases[] = {
        {1797811200, 1797811200u},  // 2026-12-21 00:00:00 UTC
        {2147483647, 2147483647u},  // 2038-01-19 03:14:07, the last second a 32-bit time holds
        {2147483648, 0x80000000u},  // a second later
        {2147483649, 0x80000001u},
        {4294968296, 1000u},        // in 2106: the low 32 bits
    };
    std::vector<std::vector<int>> played;
    for (const Case& c : cases) {
        fake_now = c.now;
        EXPECT_EQ(seed_random_from(fake_clock), c.seed) << "at " << c.now;
        Puzzle p;
        puzzle_start(p);
        tick_until(p, ST_PLAY);
        std::vector<int> cells;
        for (const Tile& t : p.tiles) cells.push_back(t.row * 4 + t.column);
        played.push_back(cells);
    }
    EXPECT_NE(played[1], played[2]) << "the games either side of 19 January 2038 03:14:08 play alike";
    EXPECT_NE(played[2], played[3]) << "games started a second apart after 2038 play alike";
    // The platform's clock is the calendar time: within a few seconds of the system clock.
    const std::int64_t now = calendar_seconds();
    const std::int64_t system = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::llabs(now - system), 2) << "calendar " << now << ", system clock " << system;
}

TEST(Solver, RealGamesArePlayedToCompletionThroughTheClickRules) {
    for (std::uint32_t seed : {1u, 42u, 1000u, 31337u, 1766300000u, 1766312345u}) {
        Puzzle p = game_in_play(seed);
        bool found = false;
        std::vector<int> clicks = solve(pack(p), found);
        ASSERT_TRUE(found) << "seed " << seed << ": no way home found";
        for (size_t n = 0; n < clicks.size(); ++n) {
            int cell = clicks[n];
            Request r = click_cell(p, cell % 4, cell / 4);
            ASSERT_EQ(r.sound, SOUND_SLIDE) << "seed " << seed << ", move " << n;
            ASSERT_EQ(p.counter, SLIDE_TICKS);
            for (int t = 0; t < SLIDE_TICKS; ++t) {
                ASSERT_EQ(p.state, ST_PLAY) << "seed " << seed << ": complete before the last slide ended";
                puzzle_tick(p, next_random);
            }
            if (n + 1 < clicks.size()) {
                ASSERT_EQ(p.state, ST_PLAY) << "seed " << seed << ", move " << n;
            }
        }
        EXPECT_EQ(p.state, ST_COMPLETE) << "seed " << seed << " after " << clicks.size() << " moves";
        EXPECT_TRUE(solved(p));
    }
}

TEST(Solver, ASolvedShuffleIsPlayedAndCompletionComesOnlyAfterASlide) {
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    tick_until(p, ST_PLAY, rising_random);
    ASSERT_EQ(p.state, ST_PLAY);
    ASSERT_TRUE(solved(p)) << "rising keys should leave the board solved";
    for (int t = 0; t < 500; ++t) puzzle_tick(p, rising_random);
    EXPECT_EQ(p.state, ST_PLAY) << "completion found without a slide";
    // Tile 14 into the hole and back.
    ASSERT_EQ(click_cell(p, 2, 3).sound, SOUND_SLIDE);
    for (int t = 0; t < SLIDE_TICKS; ++t) puzzle_tick(p, rising_random);
    EXPECT_EQ(p.state, ST_PLAY);
    ASSERT_EQ(click_cell(p, 3, 3).sound, SOUND_SLIDE);
    for (int t = 0; t < SLIDE_TICKS - 1; ++t) puzzle_tick(p, rising_random);
    EXPECT_EQ(p.state, ST_PLAY) << "complete before the slide ended";
    Request r = puzzle_tick(p, rising_random);
    EXPECT_EQ(p.state, ST_COMPLETE);
    EXPECT_EQ(p.counter, 0);
    // The grid goes (its last lines lie on x = 272 and y = 272) and the bottom-right piece comes.
    EXPECT_FALSE(r.change.whole());
    EXPECT_EQ(r.change.bounds(), (Rect{16, 16, 273, 273}));
}

// ---------------------------------------------------------------- clicks and the slide

TEST(Click, OnlyAnOrthogonalNeighbourOfTheHoleSlides) {
    rising_key = 0;
    Puzzle base;
    puzzle_start(base);
    tick_until(base, ST_PLAY, rising_random);  // solved board, hole at (3, 3)
    ASSERT_TRUE(solved(base));
    struct Case {
        const char* what;
        int x, y;
        int moving;  // tile found, -1 none
        bool slides;
    } const cases[] = {
        {"left neighbour", 16 + 64 * 2 + 5, 16 + 64 * 3 + 5, 14, true},
        {"upper neighbour", 16 + 64 * 3 + 63, 16 + 64 * 2, 11, true},
        {"the hole's own cell", 16 + 64 * 3 + 10, 16 + 64 * 3 + 10, -1, false},
        {"x = 272 (no cell)", 272, 16 + 64 * 3 + 10, -1, false},
        {"y = 272 (no cell)", 16 + 64 * 2 + 10, 272, -1, false},
        {"diagonal", 16 + 64 * 2 + 10, 16 + 64 * 2 + 10, 10, false},
        {"two away in line", 16 + 64 * 1 + 10, 16 + 64 * 3 + 10, 13, false},
        {"left of the board", 15, 16 + 64 * 3 + 10, -1, false},
        {"the frame below", 100, 290, -1, false},
        {"first board pixel", 16, 16, 0, false},
        {"last pixel of the neighbour", 271, 16 + 64 * 2 + 63, 11, true},
    };
    for (const Case& c : cases) {
        Puzzle p = base;
        Request r = puzzle_click(p, c.x, c.y);
        EXPECT_EQ(p.moving_tile, c.moving) << c.what;
        EXPECT_EQ(p.counter, c.slides ? SLIDE_TICKS : 0) << c.what;
        EXPECT_EQ(r.sound, c.slides ? SOUND_SLIDE : SOUND_NONE) << c.what;
    }
}

TEST(Click, ThePressesOfASlideInProgressAreIgnored) {
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    tick_until(p, ST_PLAY, rising_random);
    ASSERT_EQ(click_cell(p, 2, 3).sound, SOUND_SLIDE);
    puzzle_tick(p, rising_random);
    // Another neighbour of the hole, and the sliding tile itself.
    EXPECT_EQ(click_cell(p, 3, 2).sound, SOUND_NONE);
    EXPECT_EQ(click_cell(p, 2, 3).sound, SOUND_NONE);
    EXPECT_EQ(p.moving_tile, 14);
    EXPECT_EQ(p.counter, SLIDE_TICKS - 1);
}

TEST(Slide, TheTileGlides8PixelsATickIntoTheHoleRepaintingWhereItWasAndWhereItIs) {
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    tick_until(p, ST_PLAY, rising_random);
    click_cell(p, 3, 2);  // tile 11 moves down into the hole at (3, 3)
    const Rect from = cell_rect(3, 2), to = cell_rect(3, 3);
    EXPECT_EQ(from.left, 208);
    EXPECT_EQ(from.top, 144);
    EXPECT_EQ(to.bottom, 272);
    for (int k = 1; k <= SLIDE_TICKS; ++k) {
        Request r = puzzle_tick(p, rising_random);
        // The tile's 64 x 64 square 8 (k - 1) and 8 k pixels below its cell: inside the two cells.
        EXPECT_FALSE(r.change.whole()) << "tick " << k;
        EXPECT_EQ(r.change.bounds(), (Rect{208, 144 + 8 * (k - 1), 272, 208 + 8 * k})) << "tick " << k;
        EXPECT_TRUE(r.update_now);
        if (k < SLIDE_TICKS) {
            EXPECT_EQ(p.tiles[11].offset_y, 8 * k) << "tick " << k;
            EXPECT_EQ(p.tiles[11].offset_x, 0);
            EXPECT_EQ(p.tiles[11].row, 2) << "the tile changed cells before the slide ended";
        }
    }
    EXPECT_EQ(p.tiles[11].row, 3);
    EXPECT_EQ(p.tiles[HOLE].row, 2);
    EXPECT_EQ(p.tiles[11].offset_y, 0);
    EXPECT_EQ(p.moving_tile, -1);
    EXPECT_EQ(p.counter, 0);
    // Sideways, to the right and back to the left: the offset takes the sign of the way to the hole.
    click_cell(p, 2, 2);  // tile 10 right into the hole at (3, 2)
    puzzle_tick(p, rising_random);
    puzzle_tick(p, rising_random);
    EXPECT_EQ(p.tiles[10].offset_x, 16);
    for (int t = 0; t < SLIDE_TICKS - 2; ++t) puzzle_tick(p, rising_random);
    click_cell(p, 3, 2);  // and back left into the hole at (2, 2)
    puzzle_tick(p, rising_random);
    EXPECT_EQ(p.tiles[10].offset_x, -8);
    EXPECT_EQ(p.tiles[10].offset_y, 0);
}

// ---------------------------------------------------------------- hints and the menu

TEST(Hint, ThreeHintsPerGameEachShowingThePictureFor120TicksThenTheSameBoard) {
    Puzzle p = game_in_play(99);
    EXPECT_FALSE(hint_menu_offered(Puzzle{})) << "offered outside play";
    for (int used = 0; used < HINTS_PER_GAME; ++used) {
        ASSERT_TRUE(hint_menu_offered(p)) << "after " << used << " hints";
        wchar_t text[64];
        hint_menu_text(p.hints_left, text, 64);
        const wchar_t* const want[] = {L"重排(还可用3次)", L"重排(还可用2次)", L"重排(还可用1次)"};
        EXPECT_STREQ(text, want[used]);
        std::uint64_t board = pack(p);
        Request r;
        ASSERT_TRUE(puzzle_command(p, CMD_HINT, r));
        EXPECT_TRUE(r.change.whole());
        EXPECT_EQ(p.state, ST_HINT);
        EXPECT_FALSE(hint_menu_offered(p));
        EXPECT_EQ(click_cell(p, 0, 0).sound, SOUND_NONE) << "a click during the hint";
        int ticks = 0;
        while (p.state == ST_HINT && ticks < 500) {
            Request t = puzzle_tick(p, next_random);
            ++ticks;
            // Only the last tick repaints: the board with its grid and tiles (the hole left dark).
            if (p.state == ST_PLAY)
                EXPECT_EQ(t.change.bounds(), (Rect{16, 16, 273, 273})) << "tick " << ticks;
            else
                EXPECT_TRUE(t.change.empty()) << "tick " << ticks;
        }
        EXPECT_EQ(ticks, HINT_TICKS);
        EXPECT_EQ(p.state, ST_PLAY);
        EXPECT_EQ(pack(p), board) << "the board changed across the hint";
    }
    EXPECT_EQ(p.hints_left, 0);
    EXPECT_FALSE(hint_menu_offered(p)) << "a fourth hint offered";
    // A new game (any stage command) brings the three back.
    Request r;
    puzzle_command(p, CMD_STAGE_1 + 2, r);
    EXPECT_EQ(p.hints_left, 3);
}

TEST(Hint, TheHintCommandWaitsForASlideToEnd) {
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    tick_until(p, ST_PLAY, rising_random);
    click_cell(p, 2, 3);
    puzzle_tick(p, rising_random);
    Request r;
    puzzle_command(p, CMD_HINT, r);
    EXPECT_EQ(p.state, ST_PLAY);
    EXPECT_EQ(p.hints_left, 3);
    for (int t = 0; t < SLIDE_TICKS; ++t) puzzle_tick(p, rising_random);
    EXPECT_EQ(p.tiles[14].column, 3);
    EXPECT_EQ(p.tiles[14].offset_x, 0);
    puzzle_command(p, CMD_HINT, r);
    EXPECT_EQ(p.state, ST_HINT);
}

TEST(Hint, TheMenuTextIsBoundedToItsBuffer) {
    wchar_t text[6];
    hint_menu_text(3, text, 6);
    EXPECT_STREQ(text, L"重排(还可");
}

// ---------------------------------------------------------------- states, stages, labels, sounds

TEST(States, TitleShuffleCompleteAndTheBlinkingPromptLastTheirTicks) {
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    EXPECT_EQ(tick_until(p, ST_SHUFFLE, rising_random), 61);
    EXPECT_EQ(tick_until(p, ST_PLAY, rising_random), 81);
    // Complete it: tile 14 out and back.
    click_cell(p, 2, 3);
    for (int t = 0; t < SLIDE_TICKS; ++t) puzzle_tick(p, rising_random);
    click_cell(p, 3, 3);
    for (int t = 0; t < SLIDE_TICKS; ++t) puzzle_tick(p, rising_random);
    ASSERT_EQ(p.state, ST_COMPLETE);
    EXPECT_EQ(tick_until(p, ST_LABEL_OFF, rising_random), 61);
    EXPECT_EQ(tick_until(p, ST_LABEL_ON, rising_random), 92);
    EXPECT_EQ(tick_until(p, ST_LABEL_OFF, rising_random), 92);
    EXPECT_EQ(tick_until(p, ST_LABEL_ON, rising_random), 92);
    // A click moves on to the next stage; from stage 5 back to stage 1.
    for (int stage : {1, 2, 3, 4, 0}) {
        p.state = ST_COMPLETE + stage % 3;
        Request r = puzzle_click(p, 5, 5);
        EXPECT_EQ(p.stage, stage);
        EXPECT_EQ(p.state, ST_TITLE);
        EXPECT_TRUE(r.change.whole());
        EXPECT_TRUE(solved(p));
    }
}

TEST(States, AStageCommandRestartsOnThatStageFromEveryState) {
    for (int state = ST_TITLE; state <= ST_LABEL_ON; ++state) {
        for (int stage = 0; stage < STAGE_COUNT; ++stage) {
            Puzzle p = game_in_play(5);
            click_cell(p, p.tiles[HOLE].column == 0 ? 1 : p.tiles[HOLE].column - 1, p.tiles[HOLE].row);
            puzzle_tick(p, next_random);  // mid-slide
            p.state = state;
            p.counter = 7;
            p.hints_left = 1;
            Request r;
            ASSERT_TRUE(puzzle_command(p, CMD_STAGE_1 + stage, r));
            EXPECT_EQ(p.stage, stage);
            EXPECT_EQ(p.state, ST_TITLE) << "from state " << state;
            EXPECT_EQ(p.counter, 0);
            EXPECT_EQ(p.hints_left, 3);
            EXPECT_TRUE(solved(p));
            for (const Tile& t : p.tiles) EXPECT_EQ(t.offset_x | t.offset_y, 0);
            EXPECT_TRUE(r.change.whole());
            EXPECT_EQ(puzzle_tick(p, next_random).sound, SOUND_TITLE) << "from state " << state;
        }
    }
    Puzzle p;
    puzzle_start(p);
    Request r;
    EXPECT_FALSE(puzzle_command(p, CMD_EXIT, r));
    EXPECT_FALSE(puzzle_command(p, CMD_STAGE_5 + 1, r));
    EXPECT_FALSE(puzzle_command(p, CMD_STAGE_1 - 1, r));
}

TEST(Labels, StartSlidesInAndRestsClearPassesAcrossAndThePromptBlinks) {
    Puzzle p;
    puzzle_start(p);
    struct Case {
        int state, counter, image, x, y;
    } const cases[] = {
        {ST_TITLE, 1, IMG_START, -146, 182},  {ST_TITLE, 19, IMG_START, 70, 182},
        {ST_TITLE, 20, IMG_START, 82, 182},   {ST_TITLE, 60, IMG_START, 82, 182},
        {ST_COMPLETE, 1, IMG_CLEAR, -150, 182}, {ST_COMPLETE, 30, IMG_CLEAR, 82, 182},
        {ST_COMPLETE, 60, IMG_CLEAR, 322, 182}, {ST_LABEL_ON, 5, IMG_CLICK_NEXT, 77, 240},
        {ST_LABEL_OFF, 5, -1, 0, 0},          {ST_SHUFFLE, 8, -1, 0, 0},
        {ST_PLAY, 0, -1, 0, 0},               {ST_HINT, 60, -1, 0, 0},
    };
    for (const Case& c : cases) {
        p.state = c.state;
        p.counter = c.counter;
        Label l = label_of(p);
        EXPECT_EQ(l.image, c.image) << "state " << c.state << " tick " << c.counter;
        if (c.image >= 0) {
            EXPECT_EQ(l.x, c.x) << "state " << c.state << " tick " << c.counter;
            EXPECT_EQ(l.y, c.y) << "state " << c.state << " tick " << c.counter;
        }
    }
    // The resting Start label (124 wide) is centred on the 288-pixel window.
    EXPECT_EQ(82 + 124 / 2, CLIENT_W / 2);
}

TEST(Screens, WhatEachStateDraws) {
    Puzzle p;
    puzzle_start(p);
    struct Case {
        int state;
        bool tiles, hole, grid, picture;
    } const cases[] = {
        {ST_TITLE, true, true, true, false},     {ST_SHUFFLE, true, true, true, false},
        {ST_PLAY, true, false, true, false},     {ST_HINT, false, false, false, true},
        {ST_COMPLETE, true, true, false, false}, {ST_LABEL_OFF, true, true, false, false},
        {ST_LABEL_ON, true, true, false, false},
    };
    for (const Case& c : cases) {
        p.state = c.state;
        EXPECT_EQ(tile_drawn(p, 0), c.tiles) << "state " << c.state;
        EXPECT_EQ(tile_drawn(p, HOLE), c.hole) << "state " << c.state;
        EXPECT_EQ(grid_shown(p), c.grid) << "state " << c.state;
        EXPECT_EQ(hint_picture_shown(p), c.picture) << "state " << c.state;
    }
}

TEST(Sounds, EachSoundAtItsMoment) {
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    // The title's first tick, and only that one.
    EXPECT_EQ(puzzle_tick(p, rising_random).sound, SOUND_TITLE);
    for (int t = 0; t < 200; ++t) {
        Request r = puzzle_tick(p, rising_random);
        EXPECT_EQ(r.sound, SOUND_NONE) << "tick " << t + 2;
    }
    ASSERT_EQ(p.state, ST_PLAY);
    // A click that starts a slide; one that does not.
    EXPECT_EQ(click_cell(p, 0, 0).sound, SOUND_NONE);
    EXPECT_EQ(click_cell(p, 2, 3).sound, SOUND_SLIDE);
    for (int t = 0; t < SLIDE_TICKS; ++t) EXPECT_EQ(puzzle_tick(p, rising_random).sound, SOUND_NONE);
    EXPECT_EQ(click_cell(p, 3, 3).sound, SOUND_SLIDE);
    for (int t = 0; t < SLIDE_TICKS; ++t) EXPECT_EQ(puzzle_tick(p, rising_random).sound, SOUND_NONE);
    ASSERT_EQ(p.state, ST_COMPLETE);
    // The first complete tick.
    EXPECT_EQ(puzzle_tick(p, rising_random).sound, SOUND_CLEAR);
    for (int t = 0; t < 300; ++t) EXPECT_EQ(puzzle_tick(p, rising_random).sound, SOUND_NONE);
    // The click to the next stage: its title's first tick.
    puzzle_click(p, 100, 100);
    EXPECT_EQ(puzzle_tick(p, rising_random).sound, SOUND_TITLE);
}

// ---------------------------------------------------------------- what a tick repaints, and when it waits

TEST(Repaint, ATickRepaintsOnlyWhereALabelWasAndIs) {
    // The Start label (124 x 42 at y 182) enters from x = -158 + 12 c and rests at 82 from tick 20; Clear
    // (121 x 42) passes from -158 + 8 c; Click Next (134 x 25 at 77, 240) comes and goes every 92 ticks.
    // What lies left or right of the 288-pixel window is not repainted.
    struct Case {
        int state, counter;  // before the tick
        Rect want;           // {0, 0, 0, 0}: nothing
    } const cases[] = {
        {ST_TITLE, 0, {0, 0, 0, 0}},            // -146: still left of the window
        {ST_TITLE, 2, {0, 182, 2, 224}},        // -134 to -122: its first two columns
        {ST_TITLE, 10, {0, 182, 98, 224}},      // -38 to -26
        {ST_TITLE, 19, {70, 182, 206, 224}},    // 70 to 82
        {ST_TITLE, 20, {0, 0, 0, 0}},           // resting
        {ST_TITLE, 59, {0, 0, 0, 0}},
        {ST_TITLE, 60, {82, 182, 206, 224}},    // into the shuffle: the label goes
        {ST_COMPLETE, 0, {0, 0, 0, 0}},         // -150
        {ST_COMPLETE, 4, {0, 182, 3, 224}},     // -126 to -118
        {ST_COMPLETE, 29, {74, 182, 203, 224}}, // 74 to 82
        {ST_COMPLETE, 55, {282, 182, 288, 224}}, // 282 to 290: its last visible columns go
        {ST_COMPLETE, 56, {0, 0, 0, 0}},        // 290 to 298: right of the window
        {ST_COMPLETE, 60, {0, 0, 0, 0}},        // 322, then no label
        {ST_LABEL_OFF, 90, {0, 0, 0, 0}},
        {ST_LABEL_OFF, 91, {77, 240, 211, 265}},  // the prompt comes
        {ST_LABEL_ON, 0, {0, 0, 0, 0}},
        {ST_LABEL_ON, 91, {77, 240, 211, 265}},   // and goes
    };
    for (const Case& c : cases) {
        Puzzle p;
        puzzle_start(p);
        p.state = c.state;
        p.counter = c.counter;
        const Request r = puzzle_tick(p, rising_random);
        const char* state_names[] = {"title", "shuffle", "play", "hint", "complete", "label off", "label on"};
        SCOPED_TRACE(testing::Message() << state_names[c.state] << " tick " << c.counter + 1);
        EXPECT_FALSE(r.change.whole());
        EXPECT_EQ(r.change.bounds(), c.want);
    }
}

TEST(Repaint, OnlyABoardInPlayWithNothingSlidingStandsStill) {
    struct Case {
        const char* what;
        int state, counter;
        bool counted;
    } const cases[] = {
        {"title", ST_TITLE, 30, true},          {"title, label resting", ST_TITLE, 59, true},
        {"shuffle", ST_SHUFFLE, 3, true},       {"play, sliding", ST_PLAY, 5, true},
        {"play, last slide tick", ST_PLAY, 1, true}, {"play, still", ST_PLAY, 0, false},
        {"hint", ST_HINT, 120, true},           {"hint, last tick", ST_HINT, 1, true},
        {"complete", ST_COMPLETE, 10, true},    {"label off", ST_LABEL_OFF, 0, true},
        {"label on", ST_LABEL_ON, 50, true},
    };
    for (const Case& c : cases) {
        Puzzle p;
        puzzle_start(p);
        p.state = c.state;
        p.counter = c.counter;
        EXPECT_EQ(counts_ticks(p), c.counted) << c.what;
    }
    // A still board: ticks change and repaint nothing, a click on a neighbour of the hole starts the count.
    rising_key = 0;
    Puzzle p;
    puzzle_start(p);
    tick_until(p, ST_PLAY, rising_random);
    ASSERT_FALSE(counts_ticks(p));
    const std::uint64_t board = pack(p);
    for (int t = 0; t < 300; ++t) ASSERT_TRUE(puzzle_tick(p, rising_random).change.empty()) << "tick " << t;
    EXPECT_EQ(pack(p), board);
    EXPECT_FALSE(counts_ticks(p)) << "after a click on no neighbour";
    click_cell(p, 0, 0);
    EXPECT_FALSE(counts_ticks(p));
    click_cell(p, 2, 3);
    EXPECT_TRUE(counts_ticks(p)) << "after a click that starts a slide";
    for (int t = 0; t < SLIDE_TICKS; ++t) puzzle_tick(p, rising_random);
    EXPECT_FALSE(counts_ticks(p)) << "after the slide";
}
