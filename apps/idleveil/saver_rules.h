// idleveil's own rules: the order of its picture shows and the display-time slider, as plain code.
#pragma once
#include <cstdint>

#include "pixweave/show.h"

namespace idleveil {

constexpr int PICTURE_COUNT = 8;
constexpr int EFFECT_COUNT = 6;  // fade, slide right, slide left, mosaic, bounce left, bounce right

// The display time of each picture, in milliseconds.
constexpr int SPEED_DEFAULT = 1000;
constexpr int SPEED_MIN = 600;
constexpr int SPEED_MAX = 20000;
constexpr int SPEED_LINE = 10;
constexpr int SPEED_PAGE = 100;

// The scroll-bar request codes the slider answers (the values of SB_LINELEFT ... SB_RIGHT).
enum ScrollRequest {
    SCROLL_LINE_LEFT = 0,
    SCROLL_LINE_RIGHT = 1,
    SCROLL_PAGE_LEFT = 2,
    SCROLL_PAGE_RIGHT = 3,
    SCROLL_THUMB_POSITION = 4,
    SCROLL_THUMB_TRACK = 5,
    SCROLL_LEFT = 6,
    SCROLL_RIGHT = 7,
    SCROLL_END = 8,
};

int clamp_speed(int speed);
// The display time from the settings file: what the profile call made of the value (its unsigned
// answer, which holds a negative number as itself), unless the text is a decimal number too large for
// an int, which the call wraps (99999999999 would read as 1215752191, 4294967295 as -1): that is held
// at the nearest end of int instead, so a longer time than int holds is the longest hold there is.
int display_time_from_profile(unsigned value, const char* text);
// The slider's new value after one request (thumb: the position the request carries), clamped.
int scrolled_speed(int speed, int request, int thumb);

// Which picture shows next, and with which effect.
struct ShowOrder {
    int effect_index = 0;
    int picture_index = 0;
};
// After a show ends: the next picture in turn, and the effect from the draw r.
void next_show(ShowOrder& order, int r);

// The effect of each index of the saver's table.
pixweave::Effect saver_effect(int index);

// The running saver: its show on the screen image, the eight pictures and which one shows next. The
// show's rand is the generator the bounces and the choice of the next effect share.
struct Saver {
    pixweave::Show show;
    ShowOrder order;
    const pixweave::PixImage* pictures[PICTURE_COUNT] = {};

    // Sets the show up on the screen image S: pictures centred both ways, the display time, rand.
    void start(pixweave::PixImage* screen, int display_ms, int (*rand)());
    // One timer tick at clock value now: the current show's next step; when that show ends, the next
    // picture in turn with an effect drawn from rand. True when a show ended in this tick. changed
    // then says what the tick changed of the screen image.
    bool tick(std::uint32_t now);
    // What the last tick changed: nothing while a picture is held, else the part the show drew in.
    pixweave::Area changed;
    int last_effect = -1;  // the effect the last tick stepped (-1 before the first)
    // The timer's period after a tick at now: period_ms while the show moves, the wait to the end of
    // the hold (measured on the clock, at most 1000 ms) while a picture is held.
    int next_period_ms(std::uint32_t now, int period_ms) const;
};

}  // namespace idleveil
