// The picture shows: nine effects that each bring one picture onto a screen image, hold it for the
// hold time and take it away. An effect is a step function called once per timer tick; each call draws
// the next state into the screen image and returns 1 while the show runs, 0 in the call that ends it
// (which sets step back to 0, so the next call starts a new show). All effects share one ShowState and
// each resets what it uses when it starts, so a program may hand a running show to another effect.
#pragma once
#include <cstdint>
#include <functional>

#include "pix_image.h"

namespace pixweave {

enum Effect {
    EFFECT_CUT,           // appears at once, holds
    EFFECT_FADE,          // fades in from black, holds, fades out
    EFFECT_SLIDE_RIGHT,   // slides in from the left edge, holds, out through the right edge
    EFFECT_SLIDE_LEFT,    // slides in from the right edge, holds, out through the left edge
    EFFECT_WIPE,          // uncovered left to right, holds, covered again left to right
    EFFECT_SPLIT,         // two strips grow from the edges until they meet, hold, shrink back
    EFFECT_MOSAIC,        // coarse blocks refine to the picture, hold, coarsen again
    EFFECT_BOUNCE_LEFT,   // enters from the left at a random height, bounces about, flies off
    EFFECT_BOUNCE_RIGHT,  // the same, entering from the right
    EFFECT_COUNT
};

enum {
    HOME_CENTRED = -1,  // Show::home_top: the picture's home row is (H - h) / 2
    WIPE_TOP = 20,      // the wipe and the split always draw at this row
    ENTRY_STEPS = 9,    // slides, wipe, split, mosaic: the step at which the picture is home
    FADE_HOLD_STEP = 19,
    MOSAIC_ENTRY_BLOCK = 9,
    MOSAIC_EXIT_BLOCK = 11,
    BOUNCE_REACH = 8,  // more than the 7 pixels a bounce moves in one step at the most, each way
};

struct ShowState {
    std::int32_t step = 0;          // calls made in the current show; 0: the next call starts one
    std::int32_t exit_mark = 0;     // 0 while entering and holding, else the step the exit began at
    std::int32_t x = 0, y = 0;      // where the picture's top-left corner is drawn
    std::uint32_t hold_start = 0;   // clock value at which the hold began
    std::int32_t reveal = 0;        // width shown by the wipe
    std::int32_t half = 0;          // width of each strip of the split
    std::int32_t velocity_x = 0, velocity_y = 0;  // pixels per step of the bounces
    std::int32_t bounces = 0;       // edge contacts counted by the bounces
};

// One program's show: the screen image S, the hold time (read at every hold check, so a new value
// applies at once), the home row, the random generator the bounces draw from, and the shared state.
struct Show {
    PixImage* screen = nullptr;
    std::int32_t hold_ms = 1000;
    std::int32_t home_top = WIPE_TOP;  // or HOME_CENTRED
    std::function<int()> rand;         // 0..32767; the programs pass next_random_b, never seeded
    ShowState state;
    // The program draws nothing into S between steps (it only copies S out): a bounce, which leaves
    // its picture on black, then blacks only the strip its picture leaves instead of the whole screen.
    bool screen_kept = false;

    int home_x(const PixImage& picture) const;
    int home_y(const PixImage& picture) const;
    // The hold has lasted longer than the hold time: the unsigned 32-bit elapsed time (which survives
    // the clock's wrap) against the hold time widened to 64 bits, so a zero or negative hold time ends
    // every hold at its first check.
    bool hold_over(std::uint32_t now) const;
};

// now is the clock in milliseconds (GetTickCount) read for this call.
using StepFn = int (*)(Show& show, const PixImage& picture, std::uint32_t now);

int step_cut(Show& show, const PixImage& picture, std::uint32_t now);
int step_fade(Show& show, const PixImage& picture, std::uint32_t now);
int step_slide_right(Show& show, const PixImage& picture, std::uint32_t now);
int step_slide_left(Show& show, const PixImage& picture, std::uint32_t now);
int step_wipe(Show& show, const PixImage& picture, std::uint32_t now);
int step_split(Show& show, const PixImage& picture, std::uint32_t now);
int step_mosaic(Show& show, const PixImage& picture, std::uint32_t now);
int step_bounce_left(Show& show, const PixImage& picture, std::uint32_t now);
int step_bounce_right(Show& show, const PixImage& picture, std::uint32_t now);

// The step function of an effect (EFFECT_CUT for a value out of range).
StepFn effect_step(int effect);
// effect_step(effect)(show, picture, now).
int run_step(Show& show, int effect, const PixImage& picture, std::uint32_t now);

// What a program needs to repaint only what a step changes, and to wait through a hold. All of it
// speaks of the next call of effect's step, where the call before was a call of the same effect (a
// program that hands a show to another effect repaints the whole screen once).

// A rectangle of the screen image; empty when w or h is 0.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// The show holds its picture: every call draws what the call before drew, until the hold check ends
// the hold, which only the clock moves (cut from its second call, fade from step 21, the slides, wipe,
// split and mosaic from step 10; never the bounces, which move all through their hold).
bool holding(const Show& show, int effect);
// The part of the screen image the next call may change: nothing in a hold, in the fade's step 19
// (which draws nothing) and in the call that ends a cut; the picture's home in the fade, the mosaic
// and the cut; its place at row 20 in the wipe and the split; the picture's rows in the slides; the
// bounces' picture where it stands widened by BOUNCE_REACH; the whole screen at a show's first call.
Area next_change(const Show& show, int effect, const PixImage& picture);
// Milliseconds from now until the hold is over (the first clock value at which hold_over answers
// true), 1 to 1000.
int hold_wait_ms(const Show& show, std::uint32_t now);

}  // namespace pixweave
