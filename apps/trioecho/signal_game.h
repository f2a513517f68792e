// trioecho's game: the twelve states stepped once per 32 ms tick, the press test, the flash return that
// painting counts, and the ragged flood of the end screen. Plain C++: each step says which sound it wants
// and the Win32 side plays it, paints the state and owns the regions, bitmaps and sounds.
#pragma once

#include "shell/tick_change.h"

namespace trioecho {

enum {
    SEQUENCE_LENGTH = 256,
    PANEL_COUNT = 3,
    ANSWER_TICKS = 150,  // ticks the player has for each click
    FLASH_PAINTS = 10,   // paints a clicked panel (or the wrong-answer look) stays
    LEAD_IN_TICKS = 30,
    LIT_TICKS = 20,
    DARK_TICKS = 10,
    RESULT_TICKS = 63,
    FILL_COLUMNS = 17,
    FILL_ROWS = 13,
    FILL_STEPS = 33,  // fill_step at which the flood covers everything
    FILL_CELL = 20,   // pixels per fill step
    FILL_JITTER = 20, // a cell edge moves by 0..19 pixels
    SCREEN_W = 320,
    SCREEN_H = 240,
};

// Bitmap indexes: the order of the gadget's bitmap list.
enum BitmapIndex {
    BM_BACK, BM_RESULT, BM_NUM_S, BM_BLUE, BM_GREEN, BM_RED, BM_BASE, BM_CURSOR, BM_GUIDE, BM_YELLOW,
    BM_NUM_L, BM_END, BM_NUM_E, BITMAP_COUNT
};

enum GameState {
    ST_NEW_GAME,
    ST_ROUND_START,
    ST_LEAD_IN,
    ST_SHOW_GAP,
    ST_SHOW_ON,
    ST_INPUT_LEAD_IN,
    ST_INPUT,
    ST_JUDGE,
    ST_RESULT,
    ST_CLEAR_FILL,
    ST_OVER_FILL,
    ST_END,
};

// What a tick asks of the sound device.
enum SoundCue {
    CUE_NONE,
    CUE_START,       // "SND_START"
    CUE_DISP,        // "SND_DISP"
    CUE_CLICK,       // "SND_CLICK"
    CUE_OK,          // "SND_OK"
    CUE_NG,          // "SND_NG"
    CUE_ALERT_LOOP,  // "SND_ALERT", looped until stopped
    CUE_STOP,        // stop the looping alert
};
// The WAVE resource a cue plays, or nullptr for CUE_NONE and CUE_STOP.
const char* cue_sound(SoundCue cue);

struct FillCell {
    int width, height;  // (0, 0) until the cell is first drawn
};

struct Game {
    int state;
    int sequence[SEQUENCE_LENGTH];
    int round_length;   // signals in this round; also the round number on screen
    int show_index;     // next signal to show
    int answer_index;   // next signal the player must click
    int picked_panel;   // panel of the last accepted press
    int click_pending;  // 1 when a press counted since the last tick
    int wait_ticks;     // countdown of the current state
    int panel_look[PANEL_COUNT];  // bitmap index drawn for panels 0, 1, 2
    int flash_paints;   // paints left before the panels go back to unlit (0: no automatic return)
    int guide_row;      // 0 none, 1 watch, 2 your turn
    int result_row;     // 0 none, 1 success, 2 failure
    int blink_ticks;    // 0..255
    int frame_ticks;    // 0..255
    int round_ok;
    int alert_on;       // 1 while the looping alert plays
    int fill_step;      // 0..FILL_STEPS
    FillCell fill_cells[FILL_COLUMNS][FILL_ROWS];
};

using RandomFn = int (*)();

// The state a new window starts from: state 0, counters 0, panels unlit, no fill.
void game_reset(Game& g);

// One 32 ms tick: the step of the current state, then the two blink counters advance and the pending
// press is forgotten. random is drawn from only when a new game fills its sequence.
SoundCue game_tick(Game& g, RandomFn random);

// A left-button press. inside(panel) tells whether the press lies in that panel's region; the panels are
// tried in the order 0, 1, 2. Returns click_pending: 1 when the game took the press (a panel during
// input, anything on the end screen), 0 when the window should be dragged instead.
template <class Inside> int game_click(Game& g, Inside inside) {
    g.click_pending = 0;
    if (g.state == ST_INPUT) {
        for (int p = 0; p < PANEL_COUNT; ++p) {
            if (inside(p)) {
                g.picked_panel = p;
                g.click_pending = 1;
                break;
            }
        }
    } else if (g.state == ST_END) {
        g.click_pending = 1;
    }
    return g.click_pending;
}

// Counts one paint off a panel flash; when it runs out the panels are unlit from the next paint on.
void flash_paint(Game& g);

// What one paint shows besides the panels.
bool cursor_shown(const Game& g);        // the blinking cursor of the guide line
bool result_shown(const Game& g);        // the blinking success or failure image
bool answer_time_shown(const Game& g);   // label and ticks left
bool end_screen_shown(const Game& g);    // the flood (states 9 to 11)
bool end_image_shown(const Game& g);     // once the flood is complete, blinking
bool rounds_completed_shown(const Game& g);  // after a game over, with the end image

// The ragged flood: rectangles anchored at the bottom-left corner of the window, one per cell (i, j) with
// i + j < fill_step. A cell drawn for the first time takes its width and then its height from random
// (random mod 20 + 20 i, random mod 20 + 20 j) and keeps them until the next game clears the cells.
// The plan lists only the rectangles that no other one covers: filling them colours exactly the union.
struct CellRect {
    int left, top, right, bottom;
};
struct FillPlan {
    bool whole;  // fill_step reached FILL_STEPS: fill the whole window
    int count;
    CellRect rect[FILL_COLUMNS * FILL_ROWS];
};
void plan_fill(Game& g, RandomFn random, FillPlan& plan);

// Screen geometry.
struct Point {
    int x, y;
};
struct PanelShape {
    int count;
    Point point[6];
};
// Hit regions in window coordinates, for panels 0 (bottom right), 1 (top), 2 (bottom left).
extern const PanelShape PANEL_SHAPES[PANEL_COUNT];
// Where each panel sits in a panel-look bitmap and on screen.
struct PanelPlace {
    int sx, sy, w, h, x, y;
};
extern const PanelPlace PANEL_PLACES[PANEL_COUNT];
// The lit look of each panel.
extern const int PANEL_LIT_LOOK[PANEL_COUNT];

// Rows of the end image: the cleared image from row 0 (92 rows), the game-over one from row 96 to the
// bitmap's last row 183.
struct EndImageRows {
    int y, h;
};
EndImageRows end_image_rows(const Game& g);

// What one paint draws, as compared between paints. A panel flash is counted in paints: while it runs,
// each paint counts one off, so every tick repaints the panels until it ends.
struct ScreenLook {
    int panel_look[PANEL_COUNT];
    int flash_paints;
    int round;          // the round number
    bool cursor;
    int guide_row;
    int result;         // the result image's row shown, or 0
    int answer;         // the ticks left shown, or -1
    bool end_screen;
    int fill_step, alert_on;
    bool end_image;
    int rounds;         // the rounds completed shown, or -1
};
ScreenLook screen_look(const Game& g);
// The panels, the round number, the cursor, the guide, the right side and the flood that differ between
// two looks.
Change screen_change(const ScreenLook& shown, const ScreenLook& next);

}  // namespace trioecho
