// The timing game, counted in 50 ms ticks; the player's timing measured in milliseconds.
#include "timing_game.h"

#include <algorithm>
#include <cmath>

namespace pulsegauge {

const float PHASE_STEP = 1.0f / PHASE_TICKS;

const Rect BUTTONS[BUTTON_COUNT] = {{61, 112, 64, 36}, {131, 112, 64, 36}, {201, 112, 64, 36}};

const Box READOUT_BOX = {238, 10, 308, 18};

// The 128-row strips at y 35, across the 320-pixel client area.
const Box WAVE_BAND = {0, 35, 320, 35 + 128};

namespace {

const double PI = 3.14159265358979323846;

bool inside(const Rect& r, int x, int y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// 20 sin(360 u degrees): one whole period of the middle strip's sway as u runs from 0 to 1.
float sway(float u) { return static_cast<float>(WAVE2_AMPLITUDE * std::sin(360.0 * u * PI / 180.0)); }

void reset(Game& g, std::uint32_t now, int x, int y) {
    g.target = 0;
    g.start_time = now;
    g.stop_time = 0;
    g.score = 0;
    g.shown_rate = 0;
    g.shown_hundredths = 0;
    g.wave1 = g.wave2 = g.wave3 = 0;
    g.state = ST_CHOOSE;
    g.counter = 0;
    hover_update(g, x, y);
}

Effect whole(int sound) { return Effect{sound, gameapp::Change::everything(), false, true}; }

void result_step(Game& g, Effect& e) {
    ++g.counter;
    if (g.counter < MUSIC_TICK) return;
    if (g.counter == MUSIC_TICK) {
        e.sound = SOUND_RESULT_MUSIC;
        return;
    }
    if (g.counter > FINAL_TICK) {
        g.counter = FINAL_TICK;  // the final picture stays
        return;
    }
    if (g.counter <= FIRST_PHASE_END) {
        // The outer strips run apart by a whole period while the middle one sways once.
        const float t = static_cast<float>(g.counter - MUSIC_TICK) * PHASE_STEP;
        g.wave1 = WAVE_TRAVEL * t;
        g.wave2 = sway(t);
        g.wave3 = WAVE_TRAVEL * t;
        g.shown_rate = 0;
        g.shown_hundredths = 0;
    } else {
        // They come back as far as the score allows; only a perfect score lines all three up.
        const float t = static_cast<float>(g.counter - FIRST_PHASE_END) * PHASE_STEP;
        const float limit = g.score * 0.01f;
        float u = t;
        if (u < 0) u = 0;
        if (u > limit) u = limit;
        g.wave1 = WAVE_TRAVEL - RETURN_TRAVEL * u;
        g.wave2 = sway(u);
        g.wave3 = WAVE_TRAVEL - RETURN_TRAVEL * u;
        g.shown_rate = g.score * u;
        g.shown_hundredths = rate_hundredths(g.score, g.counter - FIRST_PHASE_END);
    }
    e.change = gameapp::Change::of(WAVE_BAND);
    e.update_now = true;
}

}  // namespace

void game_init(Game& g, std::uint32_t now) {
    g = Game{};
    g.hovered = NO_BUTTON;
    g.previous_hovered = NO_BUTTON;
    g.start_time = now;
}

bool hover_update(Game& g, int x, int y) {
    g.previous_hovered = g.hovered;
    g.hovered = NO_BUTTON;
    if (g.state == ST_CHOOSE) {
        for (int i = 0; i < BUTTON_COUNT; ++i)
            if (inside(BUTTONS[i], x, y)) {
                g.hovered = i;
                break;
            }
    } else if (g.state == ST_READY || g.state == ST_TIMING) {
        if (inside(BUTTONS[START_STOP_BUTTON], x, y)) g.hovered = START_STOP_BUTTON;
    }
    return g.hovered != g.previous_hovered;
}

int rate_hundredths(float score, int phase_tick) {
    // In double, from the fractions themselves: the single-precision rate lands just below the hundredth
    // for 29 of the 101 whole scores (a score of 80 would end at 63.99%). The thousandth added makes up
    // for rounding in the last bits and is far from reaching the next hundredth.
    double g = static_cast<double>(phase_tick) / PHASE_TICKS;
    if (g < 0) g = 0;
    g = std::min(g, static_cast<double>(score) / 100.0);
    const double hundredths = std::floor(static_cast<double>(score) * g * 100.0 + 1e-3);
    if (!(hundredths > 0)) return 0;
    return static_cast<int>(std::min(hundredths, 10000.0));  // 100.00% at most
}

float score_of(int target, std::uint32_t elapsed) {
    // 64-bit: an elapsed time of days is far beyond what an int holds.
    std::int64_t error = static_cast<std::int64_t>(target) - static_cast<std::int64_t>(elapsed);
    if (error < 0) error = -error;
    float score = static_cast<float>(static_cast<double>(target - error) / target * 100.0);
    if (score < 0) score = 0;
    if (score > 100) score = 100;
    return score;
}

Effect game_click(Game& g, std::uint32_t now, int x, int y) {
    switch (g.state) {
    case ST_CHOOSE:
        if (g.hovered < 0) break;
        g.target = (g.hovered + 1) * TARGET_STEP_MS;
        g.state = ST_READY;
        g.counter = 0;
        return whole(SOUND_CHOSEN);
    case ST_READY:
        if (g.hovered != START_STOP_BUTTON) break;
        g.start_time = now;
        g.state = ST_TIMING;
        g.counter = 0;
        return whole(SOUND_START);
    case ST_TIMING:
        if (g.hovered != START_STOP_BUTTON) break;
        g.stop_time = now;
        g.score = score_of(g.target, g.stop_time - g.start_time);
        g.state = ST_RESULT;
        g.counter = 0;
        return whole(SOUND_STOPPED);
    case ST_RESULT:
        // Never a drag: the first click skips to the final picture, the next one starts over.
        if (g.counter < FINAL_TICK)
            g.counter = FINAL_TICK - 1;
        else
            reset(g, now, x, y);
        return whole(SOUND_STOP);
    }
    return Effect{SOUND_NONE, gameapp::Change::nothing(), false, false};
}

Effect game_tick(Game& g, std::uint32_t tick_time) {
    Effect e{SOUND_NONE, gameapp::Change::nothing(), false, false};
    switch (g.state) {
    case ST_TIMING:
        g.last_tick_time = tick_time;
        e.change = gameapp::Change::of(READOUT_BOX);
        e.update_now = true;
        break;
    case ST_RESULT:
        result_step(g, e);
        break;
    default:
        break;
    }
    return e;
}

bool counts_ticks(const Game& g) {
    return g.state == ST_TIMING || (g.state == ST_RESULT && g.counter < FINAL_TICK);
}

}  // namespace pulsegauge
