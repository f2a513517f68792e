// What pulsegauge shows: the sprite table that cuts its six images into pieces, the two number readouts
// as glyph runs, and the list of sprite copies that make one frame, in drawing order. Plain C++; the
// Win32 side fills the client area black and then carries out the list.
#pragma once

#include "sprite_pixels.h"
#include "timing_game.h"

namespace pulsegauge {

enum {
    SCREEN_W = 320,
    SCREEN_H = 240,
    IMAGE_COUNT = 6,  // bitmaps 121..126 at indexes 0..5
    FIRST_BITMAP = 121,
};

enum ImageIndex { IMG_BUTTONS, IMG_OVERLAY, IMG_STRIPS, IMG_DIGITS, IMG_WAVES, IMG_TINY };

// Rows of the sprite table.
enum SpriteRow {
    ROW_TIME_BUTTON = 0,      // 0..2: 5, 10, 15 s
    ROW_TIME_BUTTON_LIT = 3,  // 3..5: the same highlighted
    ROW_START_BAR = 6,
    ROW_START_BAR_LIT = 7,
    ROW_STOP_BAR = 8,
    ROW_STOP_BAR_LIT = 9,
    ROW_OVERLAY = 10,
    ROW_STRIP = 11,           // 11..14: the instruction strip of each state
    ROW_LARGE_DIGIT = 15,     // 15..24
    ROW_SMALL_DIGIT = 25,     // 25..34
    ROW_POINT = 35,
    ROW_PERCENT = 36,
    ROW_WAVE = 37,            // 37..39
    ROW_TINY_DIGIT = 40,      // 40..49
    ROW_SEPARATOR = 50,
    SPRITE_COUNT = 51,
    ROW_NONE = -1,            // a glyph that is not drawn and takes no space
};

// A piece of an image, stored as source x, source y, width, height, image index.
struct Sprite {
    int sx, sy, w, h, image;
};
extern const Sprite SPRITES[SPRITE_COUNT];

// How a sprite goes onto the frame.
enum Raster {
    RASTER_KEYED,  // black is transparent
    RASTER_COPY,   // SRCCOPY
    RASTER_OR,     // SRCPAINT
};

struct DrawOp {
    int row;
    int x, y, w, h;  // destination (left, top) and size; the sprite is scaled to it
    int raster;
};

enum { MAX_DRAW_OPS = 32 };
struct FramePlan {
    int count;
    DrawOp op[MAX_DRAW_OPS];
};

// The frame of the game's present state, after the black fill: waves (result), instruction strip,
// buttons or bar, chronometer, percentage (result), overlay last.
void plan_frame(const Game& g, FramePlan& plan);

// Carries out the frame's plan over 32-bit pixels inside clip, as the window's GDI frame draws it: black,
// then each copy in order (copied, ORed, keyed), from sheets[k], the pixels of image k, read only along
// runs[k] when runs are given. False, with dst untouched, when a copy that reaches into clip is scaled (the
// squeezed bars): such a part is left to GDI.
bool compose_frame(const FramePlan& plan, const gameapp::Pixels sheets[IMAGE_COUNT], const gameapp::Pixels& dst,
                   const Box& clip, const gameapp::OpaqueRuns* runs = nullptr);

// Where wave strip k (0, 1, 2) stands in the result state: its left edge, from the strip's offset
// truncated toward zero.
int wave_x(const Game& g, int k);

// Glyph runs, right to left, as sprite rows (ROW_NONE for a glyph left out). Each returns the count.
enum { CHRONO_GLYPHS = 9, PERCENT_GLYPHS = 7 };
// a:bb:ccc: the target's seconds and two fields scrambled from the last tick time (0:00:000 before a
// run); the real elapsed time is never shown.
int chronometer_glyphs(const Game& g, int rows[CHRONO_GLYPHS]);
// The rate, given in hundredths of a percent, with two decimals and a percent sign: 0.05%, 81.00%, 100.00%.
int percentage_glyphs(int hundredths, int rows[PERCENT_GLYPHS]);

// The two fixed masks the chronometer scrambles the tick time with.
extern const std::uint32_t CHRONO_MASK_B, CHRONO_MASK_C;

// Where the runs end (right edge) and stand (bottom).
enum { CHRONO_RIGHT = 308, CHRONO_BOTTOM = 18, PERCENT_RIGHT = 257, PERCENT_BOTTOM = 154 };

// Layout of the pieces that are not buttons.
enum {
    WAVE_Y = 35,
    STRIP_X = 50,
    STRIP_Y = 52,
    BAR_X = 50,
    BAR_Y = 112,
    BAR_H = 28,  // the 36-row bars are drawn squeezed to 28 rows
};

}  // namespace pulsegauge
