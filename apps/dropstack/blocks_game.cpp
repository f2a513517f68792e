/*
 * Plays a brick-breaking game on a BlocksGame record, without drawing or playing sound itself. A
 * step turns raw key state into a KeyTable, moves the paddle through handle_keys and then runs
 * tick, which branches on the game state and finishes with the shake. plan_screen turns the record
 * into a list of blits in rising layer order. changed_areas compares two such lists and clip_blit
 * cuts a blit to one area, so only what differs need be drawn. Sound and stage loading go out
 * through optional callbacks in the record, while pace and at_rest judge how long the loop may
 * sleep.
 */
#include "blocks_game.h"

#include <cstring>

#include "common/random.h"
#include "common/tick_wait.h"

namespace dropstack {

// Digits 1 to 4 in the rows are bricks and also choose their picture; a dot is an empty cell.
// setup_stage counts the bricks from the rows themselves.
const Stage STAGES[STAGE_COUNT] = {
    {109, 132, 0, 73,
     {"....................", "....................", "....................", "....................",
      "........111.........", ".......11111........", "......1111111.......", ".....113111311......",
      ".....133313331......", ".....113111311......", ".....111111111......", "......1111111.......",
      ".......11111........", "........111.........", "........111.........", "........111.........",
      ".........1..........", "....................", "....................", "...................."}},
    {138, 133, 45, 112,
     {".........11.........", "........1111........", ".......111111.......", "......11111111......",
      ".....1111111111.....", "....111111111111....", "...11111111111111...", "...22222211333333...",
      "....222221133333....", ".....2222113333.....", "......22211333......", ".......221133.......",
      "........2113........", ".........11.........", "....................", "....................",
      "....................", "....................", "....................", "...................."}},
    {141, 134, 90, 173,
     {"......1111111.......", ".....111111111......", "....11132223111.....", "....11332223311.....",
      "...1133322233311....", "...1133222223311....", "...1132222222311....", "...1123222223211....",
      "...1133333333311....", "...1112333332111....", "...1111322231111....", "....11132223111.....",
      ".....113222311......", ".....111222111......", "......1111111.......", ".......11111........",
      "........111.........", "....................", "....................", "...................."}},
    {142, 135, 150, 104,
     {".4.......11.......4.", "..1......11......1..", "...1..1.1111.1..1...", "..111..111111..111..",
      "..121.11233211.121..", "41232112311321123214", "..121.11233211.121..", "..111..111111..111..",
      "...1..1.1111.1..1...", "..1......11......1..", ".4.......11.......4.", "....................",
      "....................", "....................", "....................", "....................",
      "....................", "....................", "....................", "...................."}},
};

// Cells are numbered row by row. With 20 to a row, index 147 is row 7, column 7, which in the
// first stage holds '3' and so gives 3. Anything but '1' to '4' gives 0, no brick.
int layout_value(int level, int index) {
    char ch = STAGES[level].rows[index / GRID][index % GRID];
    return ch >= '1' && ch <= '4' ? ch - '0' : 0;
}

// Tile 0 rests at the bottom right; numbers climb a column of four, then move one column left.
// Tile 6 is one column left and two rows up. draw_tile uses the same numbering.
int tile_rest_x(int k) { return TILE_REST_X - TILE_W * (k / 4); }
int tile_rest_y(int k) { return TILE_REST_Y - TILE_H * (k % 4); }
// The source is the rest place relative to the cover's corner, so tiles at rest join into one
// unbroken cover picture.
int tile_source_x(int k) { return tile_rest_x(k) - COVER_X; }
int tile_source_y(int k) { return tile_rest_y(k) - COVER_Y; }

// Sums are done in int and narrowed only when stored. There is no range check, so results must fit
// 16 bits.
static std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

// Without a sound callback the game runs on in silence.
static void request(const BlocksGame& g, int sfx) {
    if (g.sound) g.sound(sfx);
}

static int rand_b() { return next_random_b(); }

// This also clears the sound and load_stage callbacks, so they must be set after it, and before
// new_game if the first stage is to be loaded through them.
void init_game(BlocksGame& g) {
    std::memset(&g, 0, sizeof g);
    g.ball_dx = -4;
    g.ball_dy = -4;
}

void new_game(BlocksGame& g) {
    g.result_showing = 0;
    // The level has to be set before setup_stage, which reads it to lay out the bricks.
    g.level = 0;
    g.lives = START_LIVES;
    setup_stage(g);
    if (g.load_stage) g.load_stage(g.level);
}

// The paddle at its start and the ball resting on it, not launched, with its first heading.
static void rest_ball(BlocksGame& g) {
    g.paddle_x = PADDLE_START_X;
    g.paddle_speed = PADDLE_SPEED;
    // A bounce needs the cooldown at its full value, so a ball that has just left the paddle
    // cannot bounce off it at once.
    g.paddle_cooldown = 0;
    g.ball_x = BALL_START_X;
    g.ball_y = BALL_REST_Y;
    g.ball_dx = -4;
    g.ball_dy = -4;
    g.spin_counter = 0;
    g.launched = 0;
}

// Moves the tiles by o and the standing bricks by -o: one shake step, or its undoing with -o.
static void displace(BlocksGame& g, int o) {
    // Calling this with o and then -o restores the places exactly. Falling tiles are moved too, so
    // their fall is kept. A brick destroyed in between is left displaced, which does not show, and
    // setup_stage places it afresh.
    for (int k = 0; k < TILE_COUNT; ++k) {
        g.tile_x[k] = s16(g.tile_x[k] + o);
        g.tile_y[k] = s16(g.tile_y[k] + o);
    }
    for (int i = 0; i < BRICK_COUNT; ++i)
        if (g.brick_alive[i]) {
            g.brick_x[i] = s16(g.brick_x[i] - o);
            g.brick_y[i] = s16(g.brick_y[i] - o);
        }
}

// Forgets the offset without moving anything. Tiles and bricks must already be back in place, or
// the displacement would stay for good.
static void stop_shake(BlocksGame& g) {
    g.shaking = 0;
    g.shake_counter = 0;
    g.shake_offset = 0;
}

// Builds the stage named by g.level and leaves lives and the callbacks alone. The drop counter
// restarts here and not when a ball is lost.
void setup_stage(BlocksGame& g) {
    g.state = STAGE_START;
    g.state_timer = g.spin_frame = 0;
    g.bricks_left = g.drop_counter = 0;
    for (int i = 0; i < BRICK_COUNT; ++i) {
        g.brick_alive[i] = layout_value(g.level, i) >= 1;
        g.brick_x[i] = s16(LEFT_WALL + CELL * (i % GRID));
        g.brick_y[i] = s16(TOP_WALL + CELL * (i / GRID));
        g.bricks_left += g.brick_alive[i];
    }
    for (int s = 0; s < EXPLOSION_SLOTS; ++s) {
        g.explosion_active[s] = 0;
        g.explosion_x[s] = g.explosion_y[s] = 0;
        g.explosion_tick[s] = 0;
    }
    for (int k = 0; k < TILE_COUNT; ++k) {
        g.tile_x[k] = s16(tile_rest_x(k));
        g.tile_y[k] = s16(tile_rest_y(k));
        g.tile_falling[k] = 0;
        // The speed grows by 1 after each falling step, so a tile is 1, 3, then 6 pixels below its
        // rest place.
        g.tile_speed[k] = 1;
    }
    rest_ball(g);
    // The tiles and bricks were just placed at rest: the shake simply stops.
    stop_shake(g);
}

// The offset is undone first, since stop_shake zeroes the value needed to undo it.
void end_shake(BlocksGame& g) {
    displace(g, -g.shake_offset);
    stop_shake(g);
}

// Carries on in the same stage: destroyed bricks stay gone and fallen tiles stay down. Only the
// lives, ball, paddle and start countdown begin again.
void continue_game(BlocksGame& g) {
    rest_ball(g);
    g.lives = START_LIVES;
    g.state_timer = 0;
    g.state = STAGE_START;
    end_shake(g);
}

// Needs update_keys to have run for this step, and does nothing outside play.
void handle_keys(BlocksGame& g, const KeyTable& keys) {
    if (g.state != PLAYING) return;
    // With both arrows held the two moves cancel, except where the right wall cuts the first one
    // short.
    if (keys.held[KEY_RIGHT]) {
        g.paddle_x = s16(g.paddle_x + g.paddle_speed);
        if (g.paddle_x + PADDLE_W > RIGHT_WALL) g.paddle_x = PADDLE_MAX_X;
    }
    if (keys.held[KEY_LEFT]) {
        g.paddle_x = s16(g.paddle_x - g.paddle_speed);
        if (g.paddle_x < LEFT_WALL) g.paddle_x = LEFT_WALL;
    }
    // Set after the moves, so holding or letting go of Z changes the speed from the next step on.
    g.paddle_speed = keys.held[KEY_Z] ? PADDLE_FAST : PADDLE_SPEED;
    if (keys.pressed[KEY_SPACE]) g.launched = 1;
}

// Uses the slot at explosion_cursor, which hit_brick moves on afterwards. If that slot is still
// busy, the new explosion is dropped and the old one plays out.
void start_explosion(BlocksGame& g, int x, int y) {
    const int s = g.explosion_cursor;
    if (g.explosion_active[s]) return;
    g.explosion_x[s] = s16(x - 10);
    g.explosion_y[s] = s16(y - 10);
    g.explosion_tick[s] = 0;
    g.explosion_frame[s] = 0;
    g.explosion_active[s] = 1;
}

// The counter counts drops, not different tiles: one that has fallen out of the window can be
// dropped and counted again.
static void drop_tile(BlocksGame& g, int k) {
    g.tile_falling[k] = 1;
    g.drop_counter = s16(g.drop_counter + 1);
}

static int draw_tile() {
    int i = rand_b() % 5;
    int j = rand_b() % 4;
    // Column 0 to 4 and place 0 to 3 give tiles 0 to 19; 3 and 2 give tile 14.
    return 4 * i + j;
}

// A tile that is not falling, drawn at random until one is found.
static int draw_standing_tile(const BlocksGame& g) {
    // At least one tile must not be falling, or the loop would not end. Tiles parked below the
    // window count as standing, because fall_tiles clears their flag.
    int k;
    do k = draw_tile();
    while (g.tile_falling[k]);
    return k;
}

// The ball's centre against the hit cell's centre: more than 7 pixels off on an axis counts as that side.
static void bounce_off_brick(BlocksGame& g, int x, int y) {
    // The cell's centre less 7 is its own left or top edge, so each test asks whether the ball's
    // centre lies beyond that edge. For a brick at 100,100 and a ball at 85,95 the centre is
    // 95,105: left only. A centre within the cell leaves the heading as it was.
    const int bx = g.ball_x + 10, by = g.ball_y + 10, cx = x + 7, cy = y + 7;
    const bool left = bx < cx - 7, right = bx > cx + 7, above = by < cy - 7, below = by > cy + 7;
    if (left && above) {
        g.ball_dy = -3;
        // The remainder is 0 to 2, so the ball leaves leftwards at -4, -3 or -2.
        g.ball_dx = s16(rand_b() % 3 - 4);
    } else if (right && above) {
        // To the right the choice is 3 or 4.
        g.ball_dx = s16(3 + rand_b() % 2);
        g.ball_dy = -3;
    } else if (left && below) {
        g.ball_dy = 3;
        g.ball_dx = s16(rand_b() % 3 - 4);
    } else if (right && below) {
        g.ball_dx = s16(3 + rand_b() % 2);
        g.ball_dy = 3;
    } else if (above) {
        g.ball_dy = -3;
    } else if (below) {
        g.ball_dy = 3;
    } else if (left) {
        g.ball_dx = s16(rand_b() % 3 - 4);
    } else if (right) {
        g.ball_dx = 3;
    }
}

static void hit_brick(BlocksGame& g, int i) {
    // Copied with the current shake offset in it, so the explosion and the bounce use the place
    // where the brick was drawn.
    const int x = g.brick_x[i], y = g.brick_y[i];
    start_explosion(g, x, y);
    g.explosion_cursor = s16((g.explosion_cursor + 1) % EXPLOSION_SLOTS);
    request(g, SFX_BRICK);
    g.shaking = 1;
    // Another hit during a shake starts its count again and so lengthens it. The current offset is
    // kept, because shake_step must still undo it.
    g.shake_counter = 0;
    g.brick_alive[i] = 0;
    g.bricks_left = s16(g.bricks_left - 1);
    // Only the state changes here; play_step still finishes the step in which the last brick went.
    if (g.bricks_left <= 0) {
        g.state = STAGE_CLEAR;
        g.result_showing = 1;
        g.state_timer = 0;
    }
    // The random number is drawn before the limit is looked at, so a hit uses one up even when no
    // more tiles may drop.
    if (rand_b() % TILE_DROP_CHANCE == 0 && g.drop_counter <= PLAY_DROP_LIMIT) {
        const int k = draw_standing_tile(g);
        request(g, SFX_PANEL);
        drop_tile(g, k);
    }
    bounce_off_brick(g, x, y);
}

static void lose_ball(BlocksGame& g) {
    g.lives = s16(g.lives - 1);
    rest_ball(g);
    // rest_ball does not touch the shake, so it is ended here and tiles and bricks are back in
    // place before the next ball or the game-over screen.
    end_shake(g);
    // Lives count the spare balls: the one played at 0 still counts, and losing it gives -1 and
    // ends the game.
    if (g.lives < 0) {
        g.state = GAME_OVER;
        g.result_showing = 1;
        request(g, SFX_GAME_OVER);
    } else {
        request(g, SFX_MISS);
    }
}

static void paddle_bounce(BlocksGame& g) {
    // The ball may still be within the paddle's band on the next step. Without the reset its
    // direction would flip again and send it down.
    g.paddle_cooldown = 0;
    g.ball_dy = s16(-g.ball_dy);
    // Distance from the paddle's middle: ball_x 230 over paddle_x 200 gives 19, so the ball leaves
    // at 4. From 6 to 15 it leaves at 3, from 1 to 5 it keeps its sideways speed, and a
    // dead-centre 0 reverses it; the left side mirrors this.
    const int c = g.ball_x - g.paddle_x - 11;
    if (c >= 16)
        g.ball_dx = 4;
    else if (c >= 6)
        g.ball_dx = 3;
    else if (c <= -16)
        g.ball_dx = -4;
    else if (c <= -6)
        g.ball_dx = -3;
    else if (c == 0)
        g.ball_dx = s16(-g.ball_dx);
    request(g, SFX_PADDLE);
}

static void fall_tiles(BlocksGame& g) {
    for (int k = 0; k < TILE_COUNT; ++k) {
        if (!g.tile_falling[k]) continue;
        g.tile_y[k] = s16(g.tile_y[k] + g.tile_speed[k]);
        // A tile past the bottom is parked exactly at SCREEN_H, the value at_rest looks for, and
        // becomes free to be drawn again.
        if (g.tile_y[k] > SCREEN_H) {
            g.tile_falling[k] = 0;
            g.tile_y[k] = SCREEN_H;
        }
        g.tile_speed[k] = s16(g.tile_speed[k] + 1);
    }
}

// The order matters: the ball moves first, then bricks, walls, and paddle or loss are checked
// against its new place.
static void play_step(BlocksGame& g) {
    if (g.launched) {
        // Stops exactly at PADDLE_COOLDOWN, since the paddle test below asks for equality.
        if (g.paddle_cooldown < PADDLE_COOLDOWN) g.paddle_cooldown = s16(g.paddle_cooldown + 1);
        g.ball_y = s16(g.ball_y + g.ball_dy);
        g.ball_x = s16(g.ball_x + g.ball_dx);
    } else {
        g.ball_x = s16(g.paddle_x + BALL_OFFSET);
        g.ball_y = BALL_REST_Y;
    }

    // The ball may overlap several bricks in one step. Each is destroyed, and a later bounce can
    // overwrite the heading set by an earlier one.
    for (int i = 0; i < BRICK_COUNT; ++i) {
        if (!g.brick_alive[i]) continue;
        const int x = g.brick_x[i], y = g.brick_y[i];
        if (g.ball_x < x + CELL && x < g.ball_x + BALL_W && g.ball_y < y + CELL && y < g.ball_y + BALL_H)
            hit_brick(g, i);
    }

    if (g.ball_x < LEFT_WALL) {
        // Put back on the wall, the ball no longer meets the test on the next step, so the heading
        // is not flipped twice.
        g.ball_x = LEFT_WALL;
        g.ball_dx = s16(-g.ball_dx);
        request(g, SFX_WALL);
    }
    if (g.ball_x + BALL_W > RIGHT_WALL) {
        g.ball_x = BALL_MAX_X;
        g.ball_dx = s16(-g.ball_dx);
        request(g, SFX_WALL);
    }
    if (g.ball_y < TOP_WALL) {
        g.ball_y = TOP_WALL;
        g.ball_dy = s16(-g.ball_dy);
        request(g, SFX_WALL);
    }

    // Above the loss line the ball bounces only within a narrow band at the paddle's height and
    // while overlapping it sideways. At or below the line it is lost.
    if (g.ball_y < LOSS_LINE) {
        if (g.ball_x < g.paddle_x + PADDLE_W && g.paddle_x < g.ball_x + BALL_W && g.ball_y > PADDLE_BOUNCE_TOP &&
            g.ball_y <= PADDLE_BOUNCE_BOTTOM && g.paddle_cooldown == PADDLE_COOLDOWN)
            paddle_bounce(g);
    } else {
        lose_ball(g);
    }

    if (g.launched) {
        g.spin_counter = s16(g.spin_counter + 1);
        const int dx = g.ball_dx < 0 ? -g.ball_dx : g.ball_dx;
        // A faster ball turns faster: at a sideways speed of 4 the picture changes every 3 steps,
        // at 3 every 4, at 2 every 5.
        if (g.spin_counter > 6 - dx) {
            g.spin_counter = 0;
            g.spin_frame = s16(g.spin_frame ^ 1);
        }
    }
    fall_tiles(g);
}

// Empties the cover by trying to drop a tile on each tick. If the first draw is already falling,
// another is searched for only below the drop limit.
static void clear_step(BlocksGame& g) {
    int k = draw_tile();
    if (!g.tile_falling[k]) {
        drop_tile(g, k);
    } else if (g.drop_counter < CLEAR_DROP_LIMIT) {
        drop_tile(g, draw_standing_tile(g));
    }
    fall_tiles(g);
    g.state_timer = s16(g.state_timer + 1);
    if (g.state_timer > CLEAR_TICKS) {
        // Held at the limit, so the timer cannot overflow while the player waits and the next
        // stage can be asked for at any later tick.
        g.state_timer = CLEAR_TICKS;
        if (g.next_requested) {
            // After the last stage this returns to the first: 3 + 1 gives 0. Lives are carried
            // over.
            g.level = s16((g.level + 1) % STAGE_COUNT);
            setup_stage(g);
            if (g.load_stage) g.load_stage(g.level);
            g.next_requested = 0;
            g.result_showing = 0;
        }
    }
}

static void shake_step(BlocksGame& g) {
    if (!g.shaking) return;
    // The last offset is undone before a new one is applied, so offsets never add up and
    // everything is back in place when the shake ends.
    displace(g, -g.shake_offset);
    g.shake_counter = s16(g.shake_counter + 1);
    if (g.shake_counter > SHAKE_TICKS) {
        stop_shake(g);
        return;
    }
    // Gives -3 to 3; tiles move by it on both axes and bricks the opposite way.
    const int o = rand_b() % 7 - 3;
    g.shake_offset = s16(o);
    displace(g, o);
}

void tick(BlocksGame& g) {
    switch (g.state) {
    case STAGE_START:
        g.state_timer = s16(g.state_timer + 1);
        if (g.state_timer > START_TICKS) {
            g.state_timer = 0;
            g.state = PLAYING;
        }
        break;
    case PLAYING:
        play_step(g);
        break;
    case STAGE_CLEAR:
        clear_step(g);
        break;
    case GAME_OVER:
        // Mode 3 makes button_highlighted test the restart button instead of the next one.
        g.mouse_mode = 3;
        if (g.restart_requested) {
            continue_game(g);
            g.mouse_mode = 0;
            g.restart_requested = 0;
            g.result_showing = 0;
        }
        break;
    }
    // Runs in every state, so a shake begun by the last brick finishes on the clear screen.
    shake_step(g);
}

// ---- keys ----------------------------------------------------------------------------------------------

const std::uint8_t KEY_CODES[KEY_COUNT] = {65, 67, 68, 73, 83, 87, 88, 90, 38, 40, 37, 39, 32, 17, 27, 13};

// Call it once a step: pressed and released last for one call, and a second call would wipe them
// before handle_keys saw them.
void update_keys(KeyTable& keys, const std::uint8_t state[256]) {
    std::memcpy(keys.state, state, sizeof keys.state);
    for (int k = 0; k < KEY_COUNT; ++k) {
        keys.pressed[k] = 0;
        keys.released[k] = 0;
        // The high bit means the key is down; the low bit, the toggle state, is ignored.
        if (state[KEY_CODES[k]] & 0x80) {
            if (!keys.held[k]) keys.pressed[k] = 1;
            keys.held[k] = 1;
        } else {
            if (keys.held[k]) keys.released[k] = 1;
            keys.held[k] = 0;
        }
    }
}

// ---- pacing --------------------------------------------------------------------------------------------

void init_pacer(Pacer& p, int rate) {
    // The rate must be above 0 and at most 1000, because pace divides by it and needs a period of
    // at least 1 ms.
    std::memset(&p, 0, sizeof p);
    p.rate = rate;
}

// Steps aim at multiples of the period from second_start, less 2 ms, so small delays do not add
// up. With a period of 15, a start at 1000 and now 1013, the step is on time and frames becomes 1.
// The wait is 30 - 13 - 2 = 15, leading to 1028, the next due time.
Pace pace(Pacer& p, std::uint32_t now) {
    Pace out = {false, 0};
    const int period = 1000 / p.rate;
    if (p.rested) {
        // Back from a rest: this step shows what woke the loop, and the steps go on at their rhythm from here.
        p.rested = false;
        out.paint = true;
        p.second_start = now;
        p.frames = 0;
    } else if (now - p.second_start <= 1000) {
        // How far this step runs behind the time the last sleep aimed at (signed: it may come early).
        const std::uint32_t due = p.second_start + static_cast<std::uint32_t>(period * (p.frames + 1) - 2);
        // The subtraction wraps along with the millisecond clock, and the cast turns a step that
        // is 3 ms early into -3 instead of a huge number.
        const std::int32_t behind = static_cast<std::int32_t>(now - due);
        out.paint = true;
        if (behind > STALL_PERIODS * period) {
            // After a stall (a menu, a drag, a busy machine) the second starts again here: the steps go on
            // at their rhythm from now instead of running every missed one back to back.
            p.second_start = now;
            p.frames = 0;
        } else {
            p.frames += 1;
        }
    } else {
        // The second is over: its count is kept in previous, a new one starts, and this step goes
        // unpainted.
        p.previous = p.frames;
        p.second_start = now;
        p.frames = 0;
    }
    // Signed: a step that ran late gives a negative wait, which must not sleep.
    const long long wait = static_cast<long long>(period) * (p.frames + 1) +
                           static_cast<std::int32_t>(p.second_start - now) - 2;
    // Waits under 10 ms are not slept; the next step then runs early, and the following wait makes
    // up for it.
    if (wait >= 10) out.sleep_ms = static_cast<int>(wait);
    p.last = now;
    p.last_sleep = out.sleep_ms;
    p.last_painted = out.paint;
    return out;
}

// ---- rest ---------------------------------------------------------------------------------------------

bool at_rest(const BlocksGame& g, const KeyTable& keys) {
    // True only when further steps would change nothing on screen without input. Explosions count
    // as movement because their frames advance with the paints, and would freeze if painting
    // stopped.
    if (g.shaking) return false;
    for (int s = 0; s < EXPLOSION_SLOTS; ++s)
        if (g.explosion_active[s]) return false;
    switch (g.state) {
    case PLAYING:
        if (g.launched || keys.held[KEY_LEFT] || keys.held[KEY_RIGHT]) return false;
        for (int k = 0; k < TILE_COUNT; ++k)
            if (g.tile_falling[k]) return false;
        return true;
    case STAGE_CLEAR:
        // Later drops find only tiles parked below the window, which nothing shows.
        if (g.state_timer < CLEAR_TICKS) return false;
        for (int k = 0; k < TILE_COUNT; ++k)
            if (g.tile_y[k] < SCREEN_H) return false;
        return true;
    case GAME_OVER:
        // The losing ball ended the shake, and tiles no longer fall in this state, so only a
        // restart can change the game.
        return true;
    default:  // the start screen counts its ticks
        return false;
    }
}

// Rounds up so the sound is not taken to be over too soon: 1 byte at 44100 a second gives 1 ms.
// The product is 64-bit because 32 bits would overflow beyond about 4.29 million bytes.
std::uint32_t sound_length_ms(std::uint32_t bytes, std::uint32_t bytes_per_second) {
    if (bytes_per_second == 0) return 0;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(bytes) * 1000 + bytes_per_second - 1) / bytes_per_second);
}

int ms_to_quiet(std::uint32_t now, std::uint32_t quiet_at) {
    // The signed difference stays right when the clock wraps between the two times; a moment
    // already past gives 0.
    const std::int32_t left = static_cast<std::int32_t>(quiet_at - now);
    return left <= 0 ? 0 : tick_wait::capped(left);
}

// ---- mouse ---------------------------------------------------------------------------------------------

bool in_restart_button(int x, int y) {
    // These bounds and those of in_next_button must follow the places where plan_screen draws the
    // buttons.
    return x >= SCREEN_W / 2 - 56 && x <= SCREEN_W / 2 + 56 && y >= SCREEN_H / 2 && y <= SCREEN_H / 2 + 40;
}

bool in_next_button(int x, int y) { return x >= 265 && x <= 321 && y >= 386 && y <= 420; }

void mouse_move(BlocksGame& g, int x, int y) {
    g.mouse_x = x;
    g.mouse_y = y;
}

// Returns true when a button took the press. A restart may be noted in any state, but only the
// game-over tick acts on it; the next button needs a result on show.
bool mouse_press(BlocksGame& g, int x, int y) {
    g.mouse_x = x;
    g.mouse_y = y;
    if (in_restart_button(x, y)) {
        g.restart_requested = 1;
        return true;
    }
    if (in_next_button(x, y) && g.result_showing == 1) {
        g.next_requested = 1;
        return true;
    }
    return false;
}

// Letting go withdraws both requests, so a tick acts on one only while the button is still held.
void mouse_release(BlocksGame& g) {
    g.next_requested = 0;
    g.restart_requested = 0;
}

bool button_highlighted(const BlocksGame& g) {
    return g.mouse_mode == 3 ? in_restart_button(g.mouse_x, g.mouse_y) : in_next_button(g.mouse_x, g.mouse_y);
}

// ---- one paint -----------------------------------------------------------------------------------------

static void put(ScreenPlan& plan, int layer, int sheet, bool keyed, int sx, int sy, int w, int h, int x, int y) {
    // A full plan silently drops further blits. Callers must add in rising layer order, as
    // changed_areas relies on it.
    if (plan.count >= PLAN_MAX) return;
    Blit& b = plan.blit[plan.count++];
    b.layer = static_cast<std::uint16_t>(layer);
    b.sheet = static_cast<std::uint8_t>(sheet);
    b.keyed = keyed ? 1 : 0;
    b.sx = s16(sx);
    b.sy = s16(sy);
    b.w = s16(w);
    b.h = s16(h);
    b.x = s16(x);
    b.y = s16(y);
}

// Paddle source x by lives 0, 1, 2.
static const int PADDLE_SOURCE_X[3] = {43, 86, 0};

// Not a pure query: it advances the explosions and requests the sounds tied to the timer. Call it
// once per paint, or explosions run too fast and sounds repeat.
void plan_screen(BlocksGame& g, ScreenPlan& plan) {
    plan.count = 0;
    const int W = SCREEN_W, H = SCREEN_H;
    put(plan, LAYER_PICTURE, SHEET_PICTURE, false, 0, 0, PICTURE_W, PICTURE_H, PICTURE_X, PICTURE_Y);
    for (int k = 0; k < TILE_COUNT; ++k)
        put(plan, LAYER_TILE + k, SHEET_COVER, true, tile_source_x(k), tile_source_y(k), TILE_W, TILE_H, g.tile_x[k], g.tile_y[k]);
    if (g.state != STAGE_CLEAR && g.state != GAME_OVER)
        put(plan, LAYER_BALL, SHEET_SPRITES, true, 1, g.spin_frame ? 82 : 61, BALL_W, BALL_H, g.ball_x, g.ball_y);
    put(plan, LAYER_FRAME, SHEET_FRAME, true, 0, 0, W, H, 0, 0);
    const int offset = STAGES[g.level].colour_offset;
    for (int i = 0; i < BRICK_COUNT; ++i) {
        if (!g.brick_alive[i]) continue;
        const int v = layout_value(g.level, i);
        put(plan, LAYER_BRICK + i, SHEET_SPRITES, true, CELL * (v - 1) + offset, 30, CELL, CELL, g.brick_x[i], g.brick_y[i]);
    }
    if (g.state != STAGE_CLEAR) {
        // Guards the three-entry table: at game over lives is -1 and no paddle is drawn.
        if (g.lives >= 0 && g.lives <= 2)
            put(plan, LAYER_PADDLE, SHEET_SPRITES, true, PADDLE_SOURCE_X[g.lives], 17, PADDLE_W, PADDLE_H, g.paddle_x, PADDLE_Y);
        for (int j = 0; j < g.lives && j < 2; ++j) put(plan, LAYER_LIFE + j, SHEET_SPRITES, true, 43 + 43 * j, 17, 42, 12, 175 + 43 * j, 430);
    }
    for (int s = 0; s < EXPLOSION_SLOTS; ++s) {
        if (!g.explosion_active[s]) continue;
        const int f = g.explosion_frame[s];
        // Frames lie four to a row: frame 6 is column 2 of row 1. The source is taken before the
        // frame advances, so the last frame is still drawn in the paint that frees its slot.
        const int sx = EXPLOSION_SIZE * (f % 4), sy = 104 + EXPLOSION_SIZE * (f / 4);
        g.explosion_tick[s] = s16(g.explosion_tick[s] + 1);
        if (g.explosion_tick[s] >= EXPLOSION_FRAME_PAINTS) {
            g.explosion_tick[s] = 0;
            g.explosion_frame[s] = s16(g.explosion_frame[s] + 1);
            if (g.explosion_frame[s] >= EXPLOSION_FRAMES) {
                g.explosion_frame[s] = 0;
                g.explosion_active[s] = 0;
            }
        }
        put(plan, LAYER_EXPLOSION + s, SHEET_SPRITES, true, sx, sy, EXPLOSION_SIZE, EXPLOSION_SIZE, g.explosion_x[s], g.explosion_y[s]);
    }
    const int t = g.state_timer;
    switch (g.state) {
    case STAGE_START:
        // Equality asks for the sound at one tick only, while the word stays up from then on.
        if (t == START_WORD_TICK) request(g, SFX_START);
        if (t >= START_WORD_TICK) put(plan, LAYER_START_WORD, SHEET_CAPTIONS, true, 195, 142, 173, 100, W / 2 - 86, 100);
        if (t >= START_WORD2_TICK) put(plan, LAYER_START_WORD2, SHEET_CAPTIONS, true, 6, 276, 170, 99, W / 2 - 85, 210);
        break;
    case STAGE_CLEAR:
        if (g.level < STAGE_COUNT - 1) {
            if (t >= CLEAR_WORD_TICK && t < CLEAR_TICKS) put(plan, LAYER_CLEAR_WORD, SHEET_CAPTIONS, true, 3, 9, 174, 100, W / 2 - 87, 100);
            if (t == CLEAR_SOUND_TICK) request(g, SFX_CLEAR);
            if (t >= CLEAR_SOUND_TICK && t < CLEAR_TICKS)
                put(plan, LAYER_CLEAR_WORD2, SHEET_CAPTIONS, true, 3, 143, 173, 99, W / 2 - 86, 210);
            // The button shows from the start of the clear screen, though clear_step acts on it
            // only once the timer has reached CLEAR_TICKS.
            put(plan, LAYER_NEXT_BUTTON, SHEET_CAPTIONS, true, button_highlighted(g) ? 70 : 2, 525, 56, 34, 265, 386);
        } else {
            if (t == FINAL_SOUND_TICK) request(g, SFX_CLEAR);
            if (t < CLEAR_TICKS) put(plan, LAYER_FINAL_CAPTION, SHEET_CAPTIONS, true, 187, 407, 248, 95, W / 2 - 124, H / 2 - 47);
            put(plan, LAYER_END_MARK, SHEET_CAPTIONS, true, 164, 525, 31, 33, 290, 387);
        }
        break;
    case GAME_OVER:
        put(plan, LAYER_OVER_CAPTION, SHEET_CAPTIONS, true, 197, 9, 171, 99, W / 2 - 85, H / 2 - 109);
        put(plan, LAYER_RESTART_BUTTON, SHEET_CAPTIONS, true, 2, button_highlighted(g) ? 656 : 608, 112, 40, W / 2 - 56, H / 2);
        break;
    }
}

// ---- what changed -------------------------------------------------------------------------------------

static const Rect WINDOW_AREA = {0, 0, SCREEN_W, SCREEN_H};

static Rect intersect(const Rect& a, const Rect& b) {
    const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    const int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    // Rectangles that only share an edge have no overlap and give the empty one; callers recognise
    // it by a width of 0.
    return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{0, 0, 0, 0};
}

// The bounding box, which may take in pixels that belong to neither.
static Rect join(const Rect& a, const Rect& b) {
    const int x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
    const int x1 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    const int y1 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Unlike intersect, a shared edge counts, so neighbouring areas merge into one.
static bool touch(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

static long long area_of(const Rect& r) { return static_cast<long long>(r.w) * r.h; }

static void add_area(Areas& out, Rect r) {
    r = intersect(r, WINDOW_AREA);
    if (r.w <= 0) return;
    // Join every area the new one touches, again and again as it grows.
    for (int k = 0; k < out.count;) {
        if (touch(out.rect[k], r)) {
            r = join(out.rect[k], r);
            // The last entry fills the gap, and the search restarts because the grown area may now
            // touch ones already passed.
            out.rect[k] = out.rect[--out.count];
            k = 0;
        } else {
            ++k;
        }
    }
    if (out.count < AREA_MAX) {
        out.rect[out.count++] = r;
        return;
    }
    // All taken: into the one it grows least.
    int best = 0;
    // A negative growth means that no candidate has been measured yet.
    long long growth = -1;
    for (int k = 0; k < out.count; ++k) {
        const long long g = area_of(join(out.rect[k], r)) - area_of(out.rect[k]);
        if (growth < 0 || g < growth) best = k, growth = g;
    }
    // The joined box is not checked against the others, so in this case the areas may overlap.
    out.rect[best] = join(out.rect[best], r);
}

static Rect place_of(const Blit& b) { return Rect{b.x, b.y, b.w, b.h}; }

// The layer is left out because the caller has already matched it.
static bool same_blit(const Blit& a, const Blit& b) {
    return a.sheet == b.sheet && a.keyed == b.keyed && a.sx == b.sx && a.sy == b.sy && a.w == b.w && a.h == b.h &&
           a.x == b.x && a.y == b.y;
}

void changed_areas(const ScreenPlan* before, const ScreenPlan& after, Areas& out) {
    out.count = 0;
    if (!before) {
        // With no earlier plan to compare, the whole window counts as changed.
        add_area(out, WINDOW_AREA);
        return;
    }
    // Both lists rise in layer order: walk them side by side. A layer in both at the same place with the same
    // source changes nothing; every other one counts with its place in each.
    int i = 0, j = 0;
    while (i < before->count || j < after.count) {
        const Blit* a = i < before->count ? &before->blit[i] : nullptr;
        const Blit* b = j < after.count ? &after.blit[j] : nullptr;
        if (a && b && a->layer == b->layer) {
            if (!same_blit(*a, *b)) {
                // The old place must be redrawn to remove the picture and the new place to show
                // it.
                add_area(out, place_of(*a));
                add_area(out, place_of(*b));
            }
            ++i, ++j;
        } else if (a && (!b || a->layer < b->layer)) {
            add_area(out, place_of(*a));
            ++i;
        } else {
            add_area(out, place_of(*b));
            ++j;
        }
    }
}

// Returns false and leaves out untouched when the blit lies outside the area.
bool clip_blit(const Blit& b, const Rect& area, Blit& out) {
    const Rect r = intersect(place_of(b), area);
    if (r.w <= 0) return false;
    out = b;
    // The source moves by as much as was cut off: a blit at x 10 from source 100, in an area
    // starting at 16, is drawn at 16 from source 106.
    out.sx = s16(b.sx + r.x - b.x);
    out.sy = s16(b.sy + r.y - b.y);
    out.x = s16(r.x);
    out.y = s16(r.y);
    out.w = s16(r.w);
    out.h = s16(r.h);
    return true;
}

}  // namespace dropstack
