// dropstack's game: the court, the four stage layouts, the ball, paddle, bricks and cover tiles, stepped
// once per game tick. Plain C++ (no windows.h): the rules ask for sounds and stage pictures through two
// callbacks, and say what one paint shows as a list of copies that the Win32 side carries out.
#pragma once
#include <cstdint>

namespace dropstack {

enum {
    SCREEN_W = 344,  // client size of the window
    SCREEN_H = 460,
    LEFT_WALL = 22,
    RIGHT_WALL = SCREEN_W - 22,  // 322
    TOP_WALL = 20,
    LOSS_LINE = 420,  // a ball whose top reaches this is lost
    PICTURE_X = 22,
    PICTURE_Y = 20,
    PICTURE_W = 300,
    PICTURE_H = 400,
    GRID = 20,  // rows and columns of the brick grid
    CELL = 15,  // pixels per brick cell
    BRICK_COUNT = GRID * GRID,
    PADDLE_W = 42,
    PADDLE_H = 11,
    PADDLE_Y = 388,
    PADDLE_START_X = 140,
    PADDLE_MAX_X = SCREEN_W - 64,  // 280
    PADDLE_SPEED = 5,
    PADDLE_FAST = 8,
    BALL_W = 19,
    BALL_H = 20,
    BALL_REST_Y = 372,
    BALL_OFFSET = 18,  // the resting ball's x from the paddle's
    BALL_START_X = PADDLE_START_X + BALL_OFFSET,
    BALL_MAX_X = SCREEN_W - 41,  // 303
    PADDLE_BOUNCE_TOP = 368,     // a bounce needs 368 < ball y <= 384
    PADDLE_BOUNCE_BOTTOM = 384,
    PADDLE_COOLDOWN = 10,
    COVER_X = 19,
    COVER_Y = 17,
    COVER_W = 310,
    COVER_H = 408,
    TILE_W = 62,
    TILE_H = 102,
    TILE_COUNT = 20,  // k = 4 i + j: i columns from the right, j rows from the bottom
    TILE_REST_X = 267,
    TILE_REST_Y = 323,
    EXPLOSION_SLOTS = 10,
    EXPLOSION_SIZE = 32,
    EXPLOSION_FRAMES = 16,
    EXPLOSION_FRAME_PAINTS = 4,
    START_TICKS = 400,  // the start screen lasts until the timer exceeds this
    CLEAR_TICKS = 200,  // the clear screen's timer holds here; the next stage may start from then on
    SHAKE_TICKS = 15,
    PLAY_DROP_LIMIT = 8,    // during play a tile drops only while the drop counter is at most this
    CLEAR_DROP_LIMIT = 19,  // at stage clear a draw that finds a falling tile redraws while below this
    TILE_DROP_CHANCE = 7,   // one brick hit in seven knocks a tile loose
    START_LIVES = 2,
    STAGE_COUNT = 4,
};

enum GameState { STAGE_START = 0, STAGE_CLEAR = 1, PLAYING = 2, GAME_OVER = 3 };

// Sound effects by index.
enum Sfx {
    SFX_BRICK,
    SFX_CLEAR,
    SFX_GAME_OVER,
    SFX_PANEL,
    SFX_MISS,
    SFX_PADDLE,
    SFX_START,
    SFX_WALL,
    SFX_MUSIC,  // never requested
    SFX_COUNT,
    SFX_NONE = -1,
};

// Screen timer values at which the paint requests the stage sounds.
enum {
    START_WORD_TICK = 50,    // SFX_START, the first start word from here on
    START_WORD2_TICK = 250,  // the second start word
    CLEAR_WORD_TICK = 60,    // the first clear word, stages 1-3
    CLEAR_SOUND_TICK = 110,  // SFX_CLEAR and the second clear word, stages 1-3
    FINAL_SOUND_TICK = 2,    // SFX_CLEAR of stage 4
};

// One row of the stage table.
struct Stage {
    int picture, cover;  // bitmap resources
    int colour_offset;   // x of value 1 in the sprite sheet's brick row
    int bricks;
    const char* rows[GRID];  // '.' empty, '1'-'4' a brick of that value
};
extern const Stage STAGES[STAGE_COUNT];
// The cell value (0-4) of brick index r * 20 + c in a stage.
int layout_value(int level, int index);

// Rest position of cover tile k, and where it shows the cover bitmap from.
int tile_rest_x(int k);
int tile_rest_y(int k);
int tile_source_x(int k);
int tile_source_y(int k);

struct BlocksGame {
    std::int16_t state;
    std::int16_t level;
    std::int16_t paddle_x;
    std::int16_t lives;
    std::int16_t paddle_speed;
    std::int16_t spin_counter;
    std::int16_t spin_frame;
    std::int16_t ball_x, ball_y;
    std::int32_t launched;
    std::int16_t tile_x[TILE_COUNT], tile_y[TILE_COUNT];
    std::int16_t brick_x[BRICK_COUNT], brick_y[BRICK_COUNT];
    std::int16_t tile_speed[TILE_COUNT];
    std::int32_t tile_falling[TILE_COUNT];
    std::int32_t brick_alive[BRICK_COUNT];
    std::int16_t bricks_left;
    std::int16_t drop_counter;
    std::int32_t shaking;
    std::int16_t shake_offset;
    std::int16_t state_timer;
    std::int16_t paddle_cooldown;
    std::int16_t shake_counter;
    std::int16_t explosion_x[EXPLOSION_SLOTS], explosion_y[EXPLOSION_SLOTS];
    std::int32_t explosion_active[EXPLOSION_SLOTS];
    std::int16_t explosion_tick[EXPLOSION_SLOTS], explosion_frame[EXPLOSION_SLOTS];

    // Shared with the screen: the ball's velocity, the next explosion slot, the mouse requests.
    std::int16_t ball_dx, ball_dy;
    std::int16_t explosion_cursor;
    int next_requested;     // the button is held down on the next-stage button
    int restart_requested;  // the button is held down on the restart button
    int result_showing;     // a stage-clear or game-over screen is up
    std::int16_t mouse_mode;  // 3 while the game-over screen is up
    int mouse_x, mouse_y;   // the last mouse position, client coordinates

    // What the rules ask of the platform; either may be null.
    void (*sound)(int sfx);
    void (*load_stage)(int level);  // the stage's picture and cover
};

// The process's starting values: everything zero, the ball's velocity (-4, -4), no callbacks.
void init_game(BlocksGame& g);
void new_game(BlocksGame& g);
void setup_stage(BlocksGame& g);
void continue_game(BlocksGame& g);
// Paddle and launch from the key table (PLAYING only).
struct KeyTable;
void handle_keys(BlocksGame& g, const KeyTable& keys);
void tick(BlocksGame& g);
void start_explosion(BlocksGame& g, int x, int y);
// Returns the tiles and standing bricks to their undisplaced places and ends the shake.
void end_shake(BlocksGame& g);

// ---- the key table ----------------------------------------------------------------------------------
enum { KEY_COUNT = 16 };
enum KeyIndex {
    KEY_A, KEY_C, KEY_D, KEY_I, KEY_S, KEY_W, KEY_X, KEY_Z,
    KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_CTRL, KEY_ESC, KEY_ENTER,
};
// Virtual-key codes in table order.
extern const std::uint8_t KEY_CODES[KEY_COUNT];
struct KeyTable {
    std::uint8_t state[256];  // the last keyboard state read
    std::int16_t held[KEY_COUNT], pressed[KEY_COUNT], released[KEY_COUNT];
};
// Takes a new 256-byte keyboard state (high bit set: key down).
void update_keys(KeyTable& keys, const std::uint8_t state[256]);

// ---- the frame pacer --------------------------------------------------------------------------------
struct Pacer {
    int rate;                  // steps per second
    std::uint32_t second_start;  // when the current second began
    int frames;                // painted in the current second
    int previous;              // painted in the previous second
    std::uint32_t last;        // time of the last call
    int last_sleep;            // the sleep the last call asked for
    bool last_painted;         // whether the last call painted
    bool rested;               // the loop rested for input after the last call
};
// A step found more than this many periods behind its time restarts the pacer's second.
enum { STALL_PERIODS = 3 };
struct Pace {
    bool paint;   // this step is painted
    int sleep_ms; // 0: no sleep
};
void init_pacer(Pacer& p, int rate);
// One step at time now (milliseconds): whether it paints, and how long to sleep after it. The step after
// a rest paints and starts the second again there, as after a stall.
Pace pace(Pacer& p, std::uint32_t now);

// ---- rest ----------------------------------------------------------------------------------------------
// Whether nothing the screen shows is counted in ticks, after a tick with these keys: no explosion, no
// shake, and the ball resting on the paddle with no arrow held and no tile falling, or the clear screen
// held at its last timer value with every tile out of the window, or the game-over screen. Then a tick
// changes nothing a player sees, and the loop may rest until input arrives instead of stepping on.
bool at_rest(const BlocksGame& g, const KeyTable& keys);
// A sound stays ready this long after its end before the device may rest (what the mixer had queued).
enum { SOUND_TAIL_MS = 200 };
// The length of a sound of this many bytes at this byte rate, in whole milliseconds, rounded up.
std::uint32_t sound_length_ms(std::uint32_t bytes, std::uint32_t bytes_per_second);
// Milliseconds from now until the device may rest when the last sound requested ends at quiet_at (a
// 32-bit millisecond clock that may wrap): 0 once it may, else at most tick_wait's longest wait.
int ms_to_quiet(std::uint32_t now, std::uint32_t quiet_at);

// ---- the mouse -----------------------------------------------------------------------------------------
bool in_restart_button(int x, int y);
bool in_next_button(int x, int y);
void mouse_move(BlocksGame& g, int x, int y);
// A left press: returns true when the game takes it, false when it should drag the window.
bool mouse_press(BlocksGame& g, int x, int y);
void mouse_release(BlocksGame& g);
// Whether the button of the current screen shows highlighted (the pointer over it).
bool button_highlighted(const BlocksGame& g);

// ---- one paint ------------------------------------------------------------------------------------------
enum Sheet { SHEET_PICTURE, SHEET_COVER, SHEET_SPRITES, SHEET_FRAME, SHEET_CAPTIONS, SHEET_COUNT };
struct Blit {
    std::uint8_t sheet;
    std::uint8_t keyed;  // black is transparent
    std::int16_t sx, sy, w, h, x, y;
    std::uint16_t layer;  // what it draws; a plan lists its copies in rising layer order
};
// Layers: the picture, 20 tiles, the ball, the frame, 400 bricks, the paddle, 2 life icons, 10 explosion
// slots, then the captions and buttons.
enum Layer {
    LAYER_PICTURE = 0,
    LAYER_TILE = 1,
    LAYER_BALL = LAYER_TILE + TILE_COUNT,
    LAYER_FRAME,
    LAYER_BRICK,
    LAYER_PADDLE = LAYER_BRICK + BRICK_COUNT,
    LAYER_LIFE,
    LAYER_EXPLOSION = LAYER_LIFE + 2,
    LAYER_START_WORD = LAYER_EXPLOSION + EXPLOSION_SLOTS,
    LAYER_START_WORD2,
    LAYER_CLEAR_WORD,
    LAYER_CLEAR_WORD2,
    LAYER_NEXT_BUTTON,
    LAYER_FINAL_CAPTION,
    LAYER_END_MARK,
    LAYER_OVER_CAPTION,
    LAYER_RESTART_BUTTON,
};
enum { PLAN_MAX = 1 + TILE_COUNT + 1 + 1 + BRICK_COUNT + 3 + EXPLOSION_SLOTS + 3 };
struct ScreenPlan {
    int count;
    Blit blit[PLAN_MAX];
};
// What one paint draws over the black surface, in order. Painting is what advances the explosions, and
// a paint at the right screen timer requests the stage sounds.
void plan_screen(BlocksGame& g, ScreenPlan& plan);

// ---- what changed between two paints ------------------------------------------------------------------
struct Rect {
    int x, y, w, h;
};
enum { AREA_MAX = 6 };
struct Areas {
    int count;  // 0: nothing changed
    Rect rect[AREA_MAX];
};
// The parts of the window whose pixels differ between the paint of `before` and that of `after` (from
// nothing when before is null: the whole window): wherever a layer came, went or changed, its old and
// new places, joined where they touch and within the window.
void changed_areas(const ScreenPlan* before, const ScreenPlan& after, Areas& out);
// The part of a copy that falls inside area; false when none does.
bool clip_blit(const Blit& b, const Rect& area, Blit& out);

}  // namespace dropstack
