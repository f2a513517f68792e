// tileslide's game: the fifteen-tile board, its seven states stepped once per 10 ms tick, the shuffle, the
// slide, the click and command rules and what each frame shows. Plain C++: every step returns what it
// wants of the window (the sound to play, what changed in the picture, whether to paint at once) and the
// Win32 side does it.
#pragma once

#include "change.h"

namespace tileslide {

enum {
    TILE_COUNT = 16,
    BOARD_SIZE = 4,          // cells per row and per column
    CELL = 64,               // pixels per cell
    BOARD_LEFT = 16,         // client point of the board's top-left corner
    BOARD_TOP = 16,
    BOARD_END = 272,         // right and bottom edge of the board
    CLIENT_W = 288,
    CLIENT_H = 304,
    PICTURE_SIZE = 256,
    HOLE = 15,               // the tile left out in play
    STAGE_COUNT = 5,
    HINTS_PER_GAME = 3,

    TITLE_TICKS = 60,        // the title state ends on the tick after the 60th (61 ticks)
    SHUFFLE_TICKS = 80,      // 81 ticks
    SHUFFLE_EVERY = 8,       // a new arrangement at ticks 0, 8, ..., 80 of the shuffle
    SHUFFLE_DRAWS = 16,      // random draws per arrangement
    SLIDE_TICKS = 8,         // a slide takes 8 ticks, 8 pixels each
    HINT_TICKS = 120,
    CLEAR_TICKS = 60,        // 61 ticks
    BLINK_TICKS = 92,        // each half of the Click Next blink

    START_REST_X = 82,       // the Start label rests here from its 20th tick
    LABEL_Y = 182,
    PROMPT_X = 77,
    PROMPT_Y = 240,
};

enum State {
    ST_TITLE,        // solved picture, Start label sliding in
    ST_SHUFFLE,      // a new arrangement every 8 ticks
    ST_PLAY,
    ST_HINT,         // the whole picture instead of the tiles
    ST_COMPLETE,     // the Clear label passing across
    ST_LABEL_OFF,    // the Click Next prompt hidden
    ST_LABEL_ON,     // the Click Next prompt shown
};

// WAVE resources.
enum Sound { SOUND_NONE = 0, SOUND_SLIDE = 123, SOUND_TITLE = 124, SOUND_CLEAR = 125 };

// Menu commands.
enum Command {
    CMD_EXIT = 40005,
    CMD_STAGE_1 = 40027,  // .. 40031 for stage 5
    CMD_STAGE_5 = 40031,
    CMD_HINT = 40050,
};

// Image indexes (bitmap 121 + index).
enum Image { IMG_BACK, IMG_STAGE_1, IMG_STAGE_5 = 5, IMG_START, IMG_CLEAR, IMG_CLICK_NEXT, IMAGE_COUNT };

struct Tile {
    int column, row;          // current cell
    int offset_x, offset_y;   // pixels added while sliding
    int sort_key;             // the shuffle's random number
};

// Where piece i of a stage picture comes from: (64 (i mod 4), 64 (i div 4), 64, 64); its home cell is
// (i mod 4, i div 4).
struct HomeRect {
    int x, y, width, height;
};
extern const HomeRect HOME[TILE_COUNT];

using Rect = gameapp::Box;

struct Puzzle {
    Tile tiles[TILE_COUNT];   // index i shows picture piece i
    int moving_tile;          // the tile sliding or last clicked, -1 none
    int hole_tile;            // the tile not drawn in play
    int stage;                // 0..4
    int state;
    int counter;              // ticks in the state, or ticks left of a slide or of the hint
    int hints_left;
};

// What a step asks of the window.
struct Request {
    int sound;                // SOUND_NONE or the WAVE to play
    gameapp::Change change;   // what to invalidate, without erasing
    bool update_now;          // paint at once (UpdateWindow)
};

using RandomFn = int (*)();

// Stage 0, three hints, the title state, the solved board.
void puzzle_start(Puzzle& p);
// Every tile in its home cell, offsets and keys 0.
void board_reset(Puzzle& p);
// The title state of the current stage, with three hints and a solved board.
void restart(Puzzle& p);

// One 10 ms tick. Its change is exactly what differs between the frames before and after it.
Request puzzle_tick(Puzzle& p, RandomFn random);
// A left-button press at client point (x, y). A press after completion repaints the whole window.
Request puzzle_click(Puzzle& p, int x, int y);
// A menu command while the program runs; returns true when the command is one of the game's. A stage
// command and the hint repaint the whole window.
bool puzzle_command(Puzzle& p, int command, Request& request);
// Whether anything the game shows is counted in ticks: every state but play with no tile sliding, where
// the board stands still until a click.
bool counts_ticks(const Puzzle& p);

// One rearrangement of the shuffle: 16 draws as sort keys, the records sorted by key, the hole tile 15,
// and the arrangement made solvable (two tiles other than the hole swap places when it is not).
void shuffle_board(Puzzle& p, RandomFn random);
// Whether sliding can bring every tile home from this arrangement with this hole.
bool solvable(const Tile tiles[TILE_COUNT], int hole);
// Every tile in its home cell.
bool solved(const Puzzle& p);

// The rectangle of cell (column, row).
Rect cell_rect(int column, int row);

// The context menu is offered in play while hints are left; its item then reads "重排(还可用N次)".
bool hint_menu_offered(const Puzzle& p);
// Writes the hint item's text for the hints left; bounded to `size` characters with the terminator.
void hint_menu_text(int hints_left, wchar_t* out, int size);

// What a frame shows.
bool tiles_shown(const Puzzle& p);         // all but the hint state
bool tile_drawn(const Puzzle& p, int i);   // the hole is skipped in play
bool grid_shown(const Puzzle& p);          // title, shuffle, play
bool hint_picture_shown(const Puzzle& p);
struct Label {
    int image;  // IMG_START, IMG_CLEAR, IMG_CLICK_NEXT, or -1 for none
    int x, y;
};
Label label_of(const Puzzle& p);
// The picture image of the current stage.
inline int stage_image(const Puzzle& p) { return IMG_STAGE_1 + p.stage; }

// Sizes of the label images (127, 128, 129), for the part of the window a label covers.
extern const int LABEL_SIZE[3][2];
// What a frame shows, piece by piece, as the render draws it.
struct Look {
    int stage;
    bool hint_picture;
    bool grid;
    bool drawn[TILE_COUNT];
    int x[TILE_COUNT], y[TILE_COUNT];  // where tile i is drawn
    Label label;
};
Look look_of(const Puzzle& p);
// The client pixels that differ between two frames: a moved tile's old and new place, a label's, the
// board when the grid or the hint picture comes or goes, the whole window for another stage.
gameapp::Change change_between(const Look& shown, const Look& next);

}  // namespace tileslide
