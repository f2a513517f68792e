/*
 * Runs a sliding-tile puzzle as a state machine: ticks advance it, clicks start slides or the next
 * stage, and menu commands pick a stage or show the hint. A tile's index is its identity and its
 * column and row say where it stands; the hole is a tile too. puzzle_tick takes a look_of snapshot
 * before and after each step, and change_between turns the difference into the areas to repaint.
 * The states share one counter, which runs down in a slide or a hint and up elsewhere.
 * puzzle_start has to come first, since restart leaves some fields alone.
 */
#include "puzzle.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace tileslide {

// Tiles are listed in reading order, and solvable depends on it: entry i must be cell i. Entry 6,
// at (128, 64), is column 2, row 1, which is cell 1 * 4 + 2 = 6.
const HomeRect HOME[TILE_COUNT] = {
    {0, 0, 64, 64},    {64, 0, 64, 64},    {128, 0, 64, 64},    {192, 0, 64, 64},
    {0, 64, 64, 64},   {64, 64, 64, 64},   {128, 64, 64, 64},   {192, 64, 64, 64},
    {0, 128, 64, 64},  {64, 128, 64, 64},  {128, 128, 64, 64},  {192, 128, 64, 64},
    {0, 192, 64, 64},  {64, 192, 64, 64},  {128, 192, 64, 64},  {192, 192, 64, 64},
};

void board_reset(Puzzle& p) {
    for (int i = 0; i < TILE_COUNT; ++i) p.tiles[i] = Tile{HOME[i].x / CELL, HOME[i].y / CELL, 0, 0, 0};
}

void puzzle_start(Puzzle& p) {
    p.moving_tile = -1;
    p.hole_tile = HOLE;
    p.stage = 0;
    p.hints_left = HINTS_PER_GAME;
    p.state = ST_TITLE;
    p.counter = 0;
    board_reset(p);
}

// Keeps the stage, unlike puzzle_start. A moving_tile left from an interrupted slide does no harm,
// because puzzle_click chooses it afresh before it sets the counter that lets step_slide run.
void restart(Puzzle& p) {
    p.state = ST_TITLE;
    p.counter = 0;
    p.hints_left = HINTS_PER_GAME;
    board_reset(p);
}

bool solved(const Puzzle& p) {
    for (int i = 0; i < TILE_COUNT; ++i)
        if (p.tiles[i].column != HOME[i].x / CELL || p.tiles[i].row != HOME[i].y / CELL) return false;
    return true;
}

bool solvable(const Tile tiles[TILE_COUNT], int hole) {
    // Every slide swaps the hole with a neighbour: it flips the parity of the arrangement (as a
    // permutation of the sixteen cells) and moves the hole one cell. So an arrangement can be solved
    // exactly when its parity equals the parity of the hole's distance from its home cell.
    int cell_of[TILE_COUNT];
    // Since tiles and home cells share one numbering, this is a permutation, and a solved board
    // gives cell_of[i] == i throughout.
    for (int i = 0; i < TILE_COUNT; ++i) cell_of[i] = tiles[i].row * BOARD_SIZE + tiles[i].column;
    bool seen[TILE_COUNT] = {};
    int cycles = 0;
    for (int i = 0; i < TILE_COUNT; ++i) {
        if (seen[i]) continue;
        ++cycles;
        for (int j = i; !seen[j]; j = cell_of[j]) seen[j] = true;
    }
    // A cycle of n tiles takes n - 1 exchanges to undo, so 16 minus the number of cycles has the
    // arrangement's parity. A solved board has 16 cycles, giving 0; with two tiles exchanged there
    // are 15, giving 1, which cannot be solved while the hole is at home.
    int odd = (TILE_COUNT - cycles) % 2;
    int distance = std::abs(tiles[hole].column - HOME[hole].x / CELL) + std::abs(tiles[hole].row - HOME[hole].y / CELL);
    return odd == distance % 2;
}

void shuffle_board(Puzzle& p, RandomFn random) {
    for (int i = 0; i < TILE_COUNT; ++i) p.tiles[i].sort_key = random();
    // Sorting moves whole records, so column and row arrive at a new index: each tile gets another
    // cell and no cell is used twice. Equal keys keep their order.
    std::stable_sort(p.tiles, p.tiles + TILE_COUNT, [](const Tile& a, const Tile& b) { return a.sort_key < b.sort_key; });
    p.hole_tile = HOLE;
    // Half of all arrangements cannot be solved by sliding; exchanging two tiles other than the hole
    // makes such a one solvable (an arrangement that already is stays as it is).
    if (!solvable(p.tiles, p.hole_tile)) {
        std::swap(p.tiles[0].column, p.tiles[1].column);
        std::swap(p.tiles[0].row, p.tiles[1].row);
    }
}

// The result holds left, top, right and bottom, not a size: column 3 spans x 208 to 272.
Rect cell_rect(int column, int row) {
    return Rect{BOARD_LEFT + CELL * column, BOARD_TOP + CELL * row, BOARD_LEFT + CELL + CELL * column,
                BOARD_TOP + CELL + CELL * row};
}

// Width and height by image number less IMG_START, so the label images must be numbered
// consecutively from there.
const int LABEL_SIZE[3][2] = {{124, 42}, {121, 42}, {134, 25}};

namespace {

const Rect CLIENT = {0, 0, CLIENT_W, CLIENT_H};
// The board with the grid, whose last lines run along x = 272 and y = 272.
const Rect BOARD_AND_GRID = {BOARD_LEFT, BOARD_TOP, BOARD_END + 1, BOARD_END + 1};

// No label (image -1) gives an empty box, which also keeps the index below from going negative.
// Clipping matters because labels slide in from beyond the left edge: the title's starts at x =
// -158.
Rect label_box(const Label& l) {
    if (l.image < IMG_START) return Rect{0, 0, 0, 0};
    const int* size = LABEL_SIZE[l.image - IMG_START];
    return gameapp::clipped(Rect{l.x, l.y, l.x + size[0], l.y + size[1]}, CLIENT);
}

}  // namespace

// Everything is copied by value, so the snapshot stays valid while the step sorts or moves the
// tiles. Hidden tiles get position 0.
Look look_of(const Puzzle& p) {
    Look l = {};
    l.stage = p.stage;
    l.hint_picture = hint_picture_shown(p);
    l.grid = grid_shown(p);
    for (int i = 0; i < TILE_COUNT; ++i) {
        l.drawn[i] = tile_drawn(p, i);
        l.x[i] = l.drawn[i] ? BOARD_LEFT + CELL * p.tiles[i].column + p.tiles[i].offset_x : 0;
        l.y[i] = l.drawn[i] ? BOARD_TOP + CELL * p.tiles[i].row + p.tiles[i].offset_y : 0;
    }
    l.label = label_of(p);
    return l;
}

gameapp::Change change_between(const Look& a, const Look& b) {
    gameapp::Change c;
    if (a.stage != b.stage) return gameapp::Change::everything();
    // Switching the hint picture or the grid alters the whole board area, which covers the tiles
    // as well, so they need no comparison of their own.
    if (a.hint_picture != b.hint_picture || a.grid != b.grid) {
        c.add(BOARD_AND_GRID);
    } else if (!b.hint_picture) {
        for (int i = 0; i < TILE_COUNT; ++i) {
            // Skips a tile that is hidden in both looks or drawn at the same place in both.
            if (a.drawn[i] == b.drawn[i] && (!a.drawn[i] || (a.x[i] == b.x[i] && a.y[i] == b.y[i]))) continue;
            // Both places count: the old one has to be uncovered and the new one painted. A tile
            // going from x = 80 to 72 adds 80..144 and 72..136.
            if (a.drawn[i]) c.add(Rect{a.x[i], a.y[i], a.x[i] + CELL, a.y[i] + CELL});
            if (b.drawn[i]) c.add(Rect{b.x[i], b.y[i], b.x[i] + CELL, b.y[i] + CELL});
        }
    }
    // Tested apart from the board, since a label can move while the tiles stand still, as on the
    // title screen.
    if (a.label.image != b.label.image || a.label.x != b.label.x || a.label.y != b.label.y) {
        c.add(label_box(a.label));
        c.add(label_box(b.label));
    }
    return c;
}

// A board in play with no slide under way is the one situation that waits for a click instead of a
// tick.
bool counts_ticks(const Puzzle& p) { return !(p.state == ST_PLAY && p.counter == 0); }

static void step_slide(Puzzle& p, Request& r) {
    int m = p.moving_tile, h = p.hole_tile;
    if (m < 0) {  // nothing to slide
        p.counter = 0;
        return;
    }
    Tile& moving = p.tiles[m];
    Tile& hole = p.tiles[h];
    p.counter -= 1;
    int k = SLIDE_TICKS - p.counter;  // 1 .. 8
    // Multiplying before dividing keeps the integer result exact: with the hole to the left, tick
    // 3 gives -1 * 64 * 3 / 8 = -24, so the tile moves 8 pixels a tick.
    moving.offset_x = (hole.column - moving.column) * CELL * k / SLIDE_TICKS;
    moving.offset_y = (hole.row - moving.row) * CELL * k / SLIDE_TICKS;
    if (p.counter == 0) {
        // The exchange and the cleared offsets go together: the tile is already drawn a full cell
        // over, so it stays put on screen while the hole takes the cell it left.
        std::swap(moving.column, hole.column);
        std::swap(moving.row, hole.row);
        moving.offset_x = moving.offset_y = 0;
        p.moving_tile = -1;
        if (solved(p)) {
            p.state = ST_COMPLETE;
            p.counter = 0;
        }
    }
    r.update_now = true;
}

Request puzzle_tick(Puzzle& p, RandomFn random) {
    Request r = {};
    // Must be taken before the switch changes anything, or the comparison at the end would find no
    // difference.
    const Look before = look_of(p);
    switch (p.state) {
    case ST_TITLE:
        p.counter += 1;
        if (p.counter == 1)
            r.sound = SOUND_TITLE;
        else if (p.counter > TITLE_TICKS) {
            p.state = ST_SHUFFLE;
            p.counter = 0;
        }
        break;
    case ST_SHUFFLE: {
        int c = p.counter;
        p.counter += 1;
        // Uses the count from before the increment, so the first tick, at 0, shuffles and play
        // cannot begin on the ordered board left by board_reset.
        if (c % SHUFFLE_EVERY == 0) shuffle_board(p, random);
        if (p.counter > SHUFFLE_TICKS) {
            p.state = ST_PLAY;
            p.counter = 0;
        }
        r.update_now = true;
        break;
    }
    case ST_PLAY:
        if (p.counter >= 1) step_slide(p, r);
        break;
    case ST_HINT:
        if (p.counter >= 1) {
            p.counter -= 1;
            // The counter is 0 here, which in ST_PLAY means a board standing still, so no slide
            // starts by itself.
            if (p.counter == 0) p.state = ST_PLAY;
        }
        break;
    case ST_COMPLETE:
        p.counter += 1;
        if (p.counter == 1)
            r.sound = SOUND_CLEAR;
        else if (p.counter > CLEAR_TICKS) {
            p.state = ST_LABEL_OFF;
            p.counter = 0;
        }
        break;
    case ST_LABEL_OFF:
    case ST_LABEL_ON: {
        int c = p.counter;
        p.counter += 1;
        // Each half of the blink lasts BLINK_TICKS ticks, with the counter running from 0 to
        // BLINK_TICKS - 1.
        if (c >= BLINK_TICKS - 1) {
            p.state = p.state == ST_LABEL_OFF ? ST_LABEL_ON : ST_LABEL_OFF;
            p.counter = 0;
        }
        break;
    }
    default:
        break;
    }
    r.change = change_between(before, look_of(p));
    return r;
}

Request puzzle_click(Puzzle& p, int x, int y) {
    Request r = {};
    if (p.state == ST_PLAY) {
        if (p.counter != 0) return r;  // a slide is in progress
        // A click off the board leaves -1, which matches no tile. On the board, x = 100 gives (100
        // - 16) / 64 = column 1.
        int column = -1, row = -1;
        if (x >= BOARD_LEFT && x <= BOARD_END && y >= BOARD_TOP && y <= BOARD_END) {
            column = (x - BOARD_LEFT) / CELL;  // x = 272 falls in column 4: no tile there
            row = (y - BOARD_TOP) / CELL;
        }
        p.moving_tile = -1;
        for (int i = 0; i < TILE_COUNT; ++i)
            if (p.tiles[i].column == column && p.tiles[i].row == row && i != p.hole_tile) {
                p.moving_tile = i;
                break;
            }
        const Tile& hole = p.tiles[p.hole_tile];
        // A distance of exactly 1 admits the four side neighbours and rules out diagonals and
        // farther tiles. Setting the counter is what starts the slide; the tile first moves on the
        // next tick.
        if (p.moving_tile >= 0 && std::abs(hole.column - column) + std::abs(hole.row - row) == 1) {
            p.counter = SLIDE_TICKS;
            r.sound = SOUND_SLIDE;
        }
    } else if (p.state == ST_COMPLETE || p.state == ST_LABEL_OFF || p.state == ST_LABEL_ON) {
        p.stage = (p.stage + 1) % STAGE_COUNT;
        restart(p);
        r.change = gameapp::Change::everything();
    }
    return r;
}

// True means the command belongs to the game, even when a hint request is ignored in the current
// state. Whatever r held before is overwritten.
bool puzzle_command(Puzzle& p, int command, Request& r) {
    r = Request{};
    if (command >= CMD_STAGE_1 && command <= CMD_STAGE_5) {
        p.stage = command - CMD_STAGE_1;
        restart(p);
        r.change = gameapp::Change::everything();
        return true;
    }
    if (command == CMD_HINT) {
        // Not during a slide: the tile would stay halfway across its cell after the hint.
        if (p.state == ST_PLAY && p.counter == 0) {
            p.state = ST_HINT;
            p.counter = HINT_TICKS;
            p.hints_left -= 1;
            r.change = gameapp::Change::everything();
        }
        return true;
    }
    return false;
}

bool hint_menu_offered(const Puzzle& p) { return p.state == ST_PLAY && p.hints_left > 0; }

void hint_menu_text(int hints_left, wchar_t* out, int size) {
    if (size <= 0) return;
    std::swprintf(out, static_cast<size_t>(size), L"重排(还可用%d次)", hints_left);
    // size counts wide characters, not bytes; ending the last one keeps the buffer terminated even
    // if the text did not fit.
    out[size - 1] = L'\0';
}

bool tiles_shown(const Puzzle& p) { return p.state != ST_HINT; }

// The hole's own picture is missing during play alone, so the title, the shuffle and the completed
// board show all sixteen tiles.
bool tile_drawn(const Puzzle& p, int i) { return tiles_shown(p) && !(p.state == ST_PLAY && i == p.hole_tile); }

bool grid_shown(const Puzzle& p) { return p.state == ST_TITLE || p.state == ST_SHUFFLE || p.state == ST_PLAY; }

bool hint_picture_shown(const Puzzle& p) { return p.state == ST_HINT; }

Label label_of(const Puzzle& p) {
    switch (p.state) {
    case ST_TITLE:
        // Slides in 12 pixels a tick and stops at tick 20, at x = 12 * 20 - 158 = 82.
        return Label{IMG_START, 12 * std::min(p.counter, 20) - 158, LABEL_Y};
    case ST_COMPLETE:
        // Slower than the title, at 8 pixels a tick, and without a stop of its own: it reaches x =
        // 82 at tick 30 and moves on for as long as the state lasts.
        return Label{IMG_CLEAR, 8 * p.counter - 158, LABEL_Y};
    case ST_LABEL_ON:
        return Label{IMG_CLICK_NEXT, PROMPT_X, PROMPT_Y};
    default:
        return Label{-1, 0, 0};
    }
}

}  // namespace tileslide
