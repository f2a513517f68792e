/*
 * Picks the picture and effect of each show, steps the running show and keeps the display time in
 * bounds, with no Windows calls of its own. After start, each tick advances the current show one
 * step and, once it ends, moves order on for the following tick. next_period_ms reads the same
 * state, so it is asked after the tick. start leaves the pictures array alone; it has to be filled
 * separately.
 */
#include "saver_rules.h"

#include <climits>

#include "common/tick_wait.h"

namespace idleveil {

int clamp_speed(int speed) {
    if (speed < SPEED_MIN) return SPEED_MIN;
    if (speed > SPEED_MAX) return SPEED_MAX;
    return speed;
}

int display_time_from_profile(unsigned value, const char* text) {
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Stopping here keeps long digit strings from overflowing magnitude; 2^31 itself passes,
        // since -2147483648 fits an int.
        if (magnitude > 1LL << 31) return negative ? INT_MIN : INT_MAX;
    }
    if (!negative && magnitude > INT_MAX) return INT_MAX;
    // The text only detects overflow: "0x10" scans as 0, yet the call's 16 is returned.
    return static_cast<int>(value);
}

int scrolled_speed(int speed, int request, int thumb) {
    // Long arithmetic: a value read from the settings file may sit at the ends of int.
    long long next = speed;
    switch (request) {
    case SCROLL_LINE_LEFT: next -= SPEED_LINE; break;
    case SCROLL_LINE_RIGHT: next += SPEED_LINE; break;
    case SCROLL_PAGE_LEFT: next -= SPEED_PAGE; break;
    case SCROLL_PAGE_RIGHT: next += SPEED_PAGE; break;
    case SCROLL_THUMB_POSITION: next = thumb; break;
    case SCROLL_LEFT: next = SPEED_MIN; break;
    case SCROLL_RIGHT: next = SPEED_MAX; break;
    default: break;
    }
    // Requests that change nothing are clamped too, so a stored 50000 becomes 20000 at any of
    // them.
    if (next < SPEED_MIN) return SPEED_MIN;
    if (next > SPEED_MAX) return SPEED_MAX;
    return static_cast<int>(next);
}

void next_show(ShowOrder& order, int r) {
    order.picture_index = order.picture_index + 1 < PICTURE_COUNT ? order.picture_index + 1 : 0;
    // r must not be negative: the remainder would be too, and saver_effect would fall back to the
    // fade.
    order.effect_index = r % EFFECT_COUNT;
}

pixweave::Effect saver_effect(int index) {
    static const pixweave::Effect table[EFFECT_COUNT] = {
        pixweave::EFFECT_FADE,   pixweave::EFFECT_SLIDE_RIGHT,  pixweave::EFFECT_SLIDE_LEFT,
        pixweave::EFFECT_MOSAIC, pixweave::EFFECT_BOUNCE_LEFT, pixweave::EFFECT_BOUNCE_RIGHT,
    };
    return index >= 0 && index < EFFECT_COUNT ? table[index] : pixweave::EFFECT_FADE;
}

void Saver::start(pixweave::PixImage* screen, int display_ms, int (*rand)()) {
    show.screen = screen;
    show.hold_ms = display_ms;
    show.home_top = pixweave::HOME_CENTRED;
    show.rand = rand;
    show.screen_kept = true;  // the saver only copies the screen image out
    show.state = pixweave::ShowState{};
    order = ShowOrder{};
    last_effect = -1;
    changed = {};
}

bool Saver::tick(std::uint32_t now) {
    changed = {};
    const pixweave::PixImage* picture = pictures[order.picture_index];
    if (!picture || !show.screen) return false;
    const pixweave::Effect effect = saver_effect(order.effect_index);
    // Asked before run_step moves the state on; a switch of effect, or the first tick after start,
    // reports the whole screen.
    changed = effect == last_effect ? pixweave::next_change(show, effect, *picture)
                                    : pixweave::Area{0, 0, show.screen->width, show.screen->height};
    last_effect = effect;
    if (pixweave::run_step(show, effect, *picture, now) != 0) return false;
    next_show(order, show.rand());
    return true;
}

int Saver::next_period_ms(std::uint32_t now, int period_ms) const {
    // When the last tick ended a show, order already names the next one, so its effect is tested
    // here.
    const bool moves = !pixweave::holding(show, saver_effect(order.effect_index));
    return tick_wait::next_period(moves, period_ms, pixweave::hold_wait_ms(show, now));
}

}  // namespace idleveil
