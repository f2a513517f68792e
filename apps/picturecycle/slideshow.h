// picturecycle's slide show: the 44 pictures one after another in the frame, each brought in and taken
// out by one of seven picture shows, the next show chosen at random (the unseeded generator, so the
// same sequence on every run) when one ends. Plain C++: the Win32 side owns the images and the window
// and calls tick once per 10 ms timer tick.
#pragma once
#include <cstdint>

#include "pix_image.h"
#include "resource.h"
#include "show.h"

namespace picturecycle {

enum {
    SCREEN_W = 280,
    SCREEN_H = 376,
    PICTURE_W = 240,
    PICTURE_H = 320,
    PICTURE_X = 20,  // the pictures' home: x = (280 - 240) / 2, y = 20
    PICTURE_Y = 20,
    PICTURE_COUNT = 44,
    EFFECT_TABLE_SIZE = 7,
    FIRST_EFFECT_INDEX = 6,  // the first show is picture 129 under EFFECT_MOSAIC
    TIMER_ID = 32761,
    TIMER_MS = 10,
    DISPLAY_FAST = 1000,
    DISPLAY_NORMAL = 5000,
    DISPLAY_SLOW = 10000,
    TRAY_ICON_ID = 101,
    WM_TRAY_NOTIFY = 0x0400,  // WM_USER
};

// Bitmap of picture index 0..43: 129-132, 136-139, 141-176.
extern const int PICTURE_IDS[PICTURE_COUNT];
// The effects the slide show picks from.
extern const pixweave::Effect EFFECT_TABLE[EFFECT_TABLE_SIZE];

// The menu command checked for a display time (206, 207, 208), or 0 for any other time.
int display_time_command(int display_ms);
// The display time a command chooses, or 0 if it is not one of 206, 207, 208.
int display_time_of(int command);

struct SlideShow {
    bool effects_on = true;
    int effect_index = FIRST_EFFECT_INDEX;
    int picture_index = 0;
    int display_ms = DISPLAY_FAST;
    pixweave::Show show;  // the program sets show.screen and show.rand (next_random_b, never seeded)

    // The effect the next tick runs: the table's, or EFFECT_CUT while effects are off. Switching hands a
    // running show over as it stands (same show state, no restart).
    pixweave::Effect current_effect() const;
    // One tick: steps the current show on pictures[picture_index] at clock value now; when the show ends,
    // moves to the next picture (after 43 comes 0) and picks effect index rand % 7; then lays the frame
    // over the screen image (mask OR-ed, frame AND-ed, both at (0, 0)). Returns true when a show ended.
    // changed then says what the tick changed of the screen image once framed.
    bool tick(const pixweave::PixImage* pictures, const pixweave::PixImage& mask, const pixweave::PixImage& frame,
              std::uint32_t now);
    // What the last tick changed: nothing while a picture is held, the picture area while a show runs
    // in a frame whose rails nothing drawn can change, else the whole screen image.
    pixweave::Area changed;
    // The timer's period after a tick at now: TIMER_MS while the show moves, the wait to the end of
    // the hold (measured on the clock, at most 1000 ms) while a picture is held.
    int next_period_ms(std::uint32_t now) const;
    // Lays the frame over the screen image: the mask OR-ed on at (0, 0), then the frame AND-ed on. Where
    // the mask is black and the frame white (the picture area of the program's own art) neither changes a
    // pixel, so only the rails around the picture are worked through; whether that holds is found on the
    // first call (a SlideShow lays one mask and frame for its life).
    void lay_frame(pixweave::PixImage& screen, const pixweave::PixImage& mask, const pixweave::PixImage& frame);
    int frame_open = -1;    // -1 not yet known, 0 no, 1 yes
    int rails_fixed = -1;   // the mask white all round the picture area: the rails are the frame's art
    int last_effect = -1;  // the effect the last tick stepped (-1 before the first)
};

}  // namespace picturecycle
