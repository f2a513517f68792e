// pulsegauge's game: pick 5, 10 or 15 seconds, press start, press stop when you believe the time has
// passed. The real time is taken at the two presses; the 50 ms tick only drives the display and the
// result animation, in which three wave strips slide towards each other and line up only for a perfect
// guess. Plain C++: the Win32 side passes in the times and the pointer, and carries out what each step
// asks for (a sound, a repaint).
#pragma once

#include <cstdint>

#include "change.h"

namespace pulsegauge {

enum GameState { ST_CHOOSE, ST_READY, ST_TIMING, ST_RESULT, STATE_COUNT };

enum {
    BUTTON_COUNT = 3,
    NO_BUTTON = -1,
    START_STOP_BUTTON = 1,  // the middle button; start and stop sit where the 10 s button is
    TARGET_STEP_MS = 5000,  // button i chooses (i + 1) x 5 s
    TIMER_PERIOD_MS = 50,
    MUSIC_TICK = 10,        // result tick on which the music starts
    PHASE_TICKS = 30,
    FIRST_PHASE_END = MUSIC_TICK + PHASE_TICKS,   // 40
    FINAL_TICK = FIRST_PHASE_END + PHASE_TICKS,   // 70: the final picture, held
    WAVE_TRAVEL = 160,      // pixels the outer strips travel in the first phase
    RETURN_TRAVEL = 80,     // and back at most in the second
    WAVE2_AMPLITUDE = 20,
};

// One phase step, 1/30, in single precision (0.0333333): thirty of them make exactly 1.
extern const float PHASE_STEP;

// WAVE resources.
enum Sound {
    SOUND_NONE = 0,
    SOUND_STOP = -1,          // stop whatever is playing
    SOUND_RESULT_MUSIC = 150,
    SOUND_START = 151,
    SOUND_CHOSEN = 152,
    SOUND_STOPPED = 153,
};

struct Rect {
    int x, y, w, h;
};
// Hit rectangles of the three buttons (the button images are drawn at the same places). Both edges
// count as inside: x from x to x + w, y from y to y + h.
extern const Rect BUTTONS[BUTTON_COUNT];
using Box = gameapp::Box;
// What the display repaints on each tick of the timing state: the chronometer readout.
extern const Box READOUT_BOX;
// What changes on each tick of the result animation: the band of the wave strips, with the percentage
// readout inside it.
extern const Box WAVE_BAND;

struct Game {
    int state;
    int counter;            // ticks in the result state, 0..FINAL_TICK
    int hovered;            // button under the pointer as of the last move, or NO_BUTTON
    int previous_hovered;
    std::uint32_t last_tick_time;  // time of the last tick while timing (ms)
    int target;             // ms: 5000, 10000 or 15000; 0 before a choice
    std::uint32_t start_time;
    std::uint32_t stop_time;
    float score;            // 0..100
    float shown_rate;       // the synchronisation rate on screen, percent
    int shown_hundredths;   // the same as the readout shows it, in hundredths of a percent
    float wave1, wave2, wave3;  // horizontal offsets of the three strips, pixels
};

// What a step asks of the window.
struct Effect {
    int sound;               // Sound: SOUND_NONE, SOUND_STOP or a resource to play
    gameapp::Change change;  // what to invalidate (never erasing)
    bool update_now;         // paint at once (UpdateWindow)
    bool consumed;           // a click: the game took it (otherwise the press drags the window)
};

// The fields as a new window starts them; now is the system time in ms.
void game_init(Game& g, std::uint32_t now);

// A pointer move to (x, y) in client coordinates. True when the hovered button changed, so the whole
// window wants repainting.
bool hover_update(Game& g, int x, int y);

// A left-button press. The button pressed is the hovered one as of the last pointer move, not the
// press position; (x, y) is where the pointer is now, used for the hover update after a reset.
Effect game_click(Game& g, std::uint32_t now, int x, int y);

// One timer tick, given the system time the timer reports.
Effect game_tick(Game& g, std::uint32_t tick_time);

// Whether anything the game shows is counted in ticks: the running clock's readout and the result
// animation up to its final picture. The choose and ready screens and the final picture stand still.
bool counts_ticks(const Game& g);

// The rate the readout shows on tick k of the second phase, in hundredths of a percent: score x g with
// g = min(k / 30, score / 100), cut to the hundredth below, a rate that is a whole hundredth showing as
// that hundredth.
int rate_hundredths(float score, int phase_tick);

// The score of a stop elapsed ms after the start, against the target: 100 on the target, falling
// linearly to 0 at no time and at twice the target, 0 beyond.
float score_of(int target, std::uint32_t elapsed);

}  // namespace pulsegauge
