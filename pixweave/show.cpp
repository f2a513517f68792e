// The nine picture shows, each a step function over the shared show state.
#include "show.h"

#include <algorithm>
#include <cstdlib>

#include "common/tick_wait.h"

namespace pixweave {

int Show::home_x(const PixImage& picture) const { return (screen->width - picture.width) / 2; }

int Show::home_y(const PixImage& picture) const {
    return home_top == HOME_CENTRED ? (screen->height - picture.height) / 2 : home_top;
}

bool Show::hold_over(std::uint32_t now) const {
    return (long long)std::uint32_t(now - state.hold_start) > (long long)hold_ms;
}

namespace {

void black(Show& show) { show.screen->fill(0, 0, 0); }

// The opening of every step but the bounces': n := step, step := n + 1.
int advance(Show& show) { return show.state.step++; }

void hold_check(Show& show, std::uint32_t now, int n) {
    if (show.hold_over(now)) show.state.exit_mark = n + 1;
}

int finish(Show& show) {
    show.state.step = 0;
    return 0;
}

// How far a slide moves, and how far the wipe and the split grow or shrink, in one step. At least one
// pixel, so that a tiny screen or picture still ends its show.
int stride(int length, int parts) { return std::max(1, length / parts); }

template <int Direction>  // +1: in from the left, out to the right; -1: the mirror
int slide(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    PixImage& screen = *show.screen;
    const int n = advance(show), home = show.home_x(picture), w = picture.width, width = screen.width;
    bool fill = false;  // the screen black around the picture
    if (n == 0) {
        fill = true;
        s.exit_mark = 0;
        s.x = Direction > 0 ? -w : width;
        s.y = show.home_y(picture);
    }
    const int d = stride(width, 10) * Direction;
    if (s.exit_mark != 0) {
        fill = true;
        s.x += d;
        if (Direction > 0 ? s.x > width : s.x < -w) {
            black(show);
            return finish(show);
        }
    } else if (n == ENTRY_STEPS) {
        s.x = home;
        s.hold_start = now;
    } else if (n < ENTRY_STEPS) {
        fill = true;
        s.x = Direction > 0 ? std::min(s.x + d, home) : std::max(s.x + d, home);
    } else {
        hold_check(show, now, n);
    }
    screen.copy(picture, s.x, s.y, fill ? AROUND_BLACK : AROUND_KEPT);
    return 1;
}

// A bounce's entry, bounces and hold, once its position has moved: Direction +1 enters from the left.
template <int Direction>
void bounce_edges(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    const int right = show.screen->width - picture.width, bottom = show.screen->height - picture.height;
    auto speed = [&] { return 4 + show.rand() % 4; };
    auto touch = [&] {
        if (s.bounces == 0) s.hold_start = now;
        ++s.bounces;
    };
    if (Direction > 0) {
        if (s.x < 0 && s.bounces > 0) {  // while bounces is 0 the picture may still be entering
            s.x = 0;
            s.velocity_x = speed();
        } else if (s.x > right) {
            touch();
            s.x = right;
            s.velocity_x = -speed();
        }
    } else {
        if (s.x < 0) {
            s.x = 0;
            s.velocity_x = speed();
            touch();
        } else if (s.x > right && s.bounces > 0) {
            s.x = right;
            s.velocity_x = -speed();
        }
    }
    if (s.y < 0) {
        s.y = 0;
        s.velocity_y = speed();
    } else if (s.y > bottom) {
        s.y = bottom;
        s.velocity_y = -speed();
    }
    if (s.bounces > 0 && show.hold_over(now)) s.exit_mark = s.step;
}

template <int Direction>
int bounce(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    PixImage& screen = *show.screen;
    // Skipped on a screen smaller than the picture, and for a picture that has no pixels.
    if (picture.empty() || screen.width < picture.width || screen.height < picture.height) return finish(show);
    // Where the last call left the picture on black, if it did: a call of this show after its first.
    const bool on_black = show.screen_kept && s.step >= 2;
    const int old_x = s.x, old_y = s.y;
    if (s.step == 0) {
        s.exit_mark = 0;  // the screen goes black around the picture below, as in every call
        s.bounces = 0;
        s.x = Direction > 0 ? -picture.width : screen.width;
        s.y = show.rand() % picture.height;
        s.velocity_x = (4 + show.rand() % 4) * Direction;
        s.velocity_y = show.rand() % 10 - 5;
        if (s.velocity_y == 0) s.velocity_y = Direction > 0 ? 4 : 3;
        s.step = 1;
    }
    ++s.step;
    s.x += s.velocity_x;
    s.y += s.velocity_y;
    if (s.exit_mark == 0) {
        bounce_edges<Direction>(show, picture, now);
    } else if (s.x < -picture.width || s.x > screen.width || s.y < -picture.height || s.y > screen.height) {
        return finish(show);
    }
    if (on_black && std::abs(s.x - old_x) <= BOUNCE_REACH && std::abs(s.y - old_y) <= BOUNCE_REACH) {
        // Black where the picture was and is no longer: the strips of its old place beside the new.
        const int w = picture.width, h = picture.height, top = std::max(old_y, s.y), bottom = std::min(old_y, s.y) + h;
        screen.fill_rect(old_x, old_y, w, s.y - old_y, 0, 0, 0);                   // above the new place
        screen.fill_rect(old_x, s.y + h, w, old_y - s.y, 0, 0, 0);                 // below it
        screen.fill_rect(old_x, top, s.x - old_x, bottom - top, 0, 0, 0);          // left of it
        screen.fill_rect(s.x + w, top, old_x - s.x, bottom - top, 0, 0, 0);        // right of it
        screen.copy(picture, s.x, s.y);
    } else {
        screen.copy(picture, s.x, s.y, AROUND_BLACK);
    }
    return 1;
}

}  // namespace

int step_cut(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    const int n = advance(show);
    if (n == 0) {
        s.exit_mark = 0;
        s.hold_start = now;
    }
    s.x = show.home_x(picture);
    s.y = show.home_y(picture);
    if (s.exit_mark != 0) return finish(show);
    show.screen->copy(picture, s.x, s.y, AROUND_BLACK);
    hold_check(show, now, n);
    return 1;
}

int step_fade(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    PixImage& screen = *show.screen;
    const int n = advance(show), x = show.home_x(picture), y = show.home_y(picture);
    if (n == 0) {  // the darkened copy below blacks the rest of the screen
        s.exit_mark = 0;
        s.x = x;
        s.y = y;
    }
    if (s.exit_mark != 0) {
        // out in 20 steps: darkened by 5, 10, ..., 100 percent
        int k = (n - s.exit_mark + 1) * 5;
        screen.darken_copy(picture, x, y, k);
        if (k >= 100) return finish(show);
    } else if (n < FADE_HOLD_STEP) {
        screen.darken_copy(picture, x, y, 95 - 5 * n, n == 0 ? AROUND_BLACK : AROUND_KEPT);
    } else if (n == FADE_HOLD_STEP) {
        s.hold_start = now;
    } else {
        screen.copy(picture, x, y);
        hold_check(show, now, n);
    }
    return 1;
}

int step_slide_right(Show& show, const PixImage& picture, std::uint32_t now) { return slide<1>(show, picture, now); }

int step_slide_left(Show& show, const PixImage& picture, std::uint32_t now) { return slide<-1>(show, picture, now); }

int step_wipe(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    PixImage& screen = *show.screen;
    const int n = advance(show), x = show.home_x(picture), w = picture.width, h = picture.height;
    if (n == 0) {
        s.exit_mark = 0;
        s.reveal = 0;
    }
    const int g = stride(w, 10);
    if (s.exit_mark != 0) {
        s.reveal -= g;
        if (s.reveal < 0) {
            s.reveal = 0;
            black(show);
            return finish(show);
        }
        screen.copy_rect(picture, x + w - s.reveal, WIPE_TOP, w - s.reveal, 0, s.reveal, h, AROUND_BLACK);
        return 1;
    }
    if (n == ENTRY_STEPS) {
        s.hold_start = now;
        s.reveal = w;
    } else if (n < ENTRY_STEPS) {
        s.reveal = std::min(s.reveal + g, w);
    } else {
        hold_check(show, now, n);
    }
    screen.copy_rect(picture, x, WIPE_TOP, 0, 0, s.reveal, h, n == 0 ? AROUND_BLACK : AROUND_KEPT);
    return 1;
}

int step_split(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    PixImage& screen = *show.screen;
    const int n = advance(show), x = show.home_x(picture), w = picture.width, h = picture.height;
    bool fill = false;  // the screen black but for the two strips
    if (n == 0) {
        fill = true;
        s.exit_mark = 0;
        s.half = 0;
        s.y = WIPE_TOP;
    }
    const int step = stride(w, 20);
    if (s.exit_mark != 0) {
        fill = true;
        s.half -= step;
        if (s.half < 0) {
            s.half = 0;
            black(show);
            return finish(show);
        }
    } else if (n == ENTRY_STEPS) {
        s.half = w / 2;
        s.hold_start = now;
    } else if (n < ENTRY_STEPS) {
        fill = true;
        s.half += step;
    } else {
        hold_check(show, now, n);
    }
    // The left strip, with the screen black around it (over the right strip's place too) in the same
    // pass; then the right strip.
    screen.copy_rect(picture, x, s.y, 0, 0, s.half, h, fill ? AROUND_BLACK : AROUND_KEPT);
    screen.copy_rect(picture, x + w - s.half, s.y, w - s.half, 0, s.half, h);
    return 1;
}

int step_mosaic(Show& show, const PixImage& picture, std::uint32_t now) {
    ShowState& s = show.state;
    PixImage& screen = *show.screen;
    const int n = advance(show), x = show.home_x(picture), y = show.home_y(picture);
    if (n == 0) {  // the entry below blacks the screen
        s.exit_mark = 0;
        s.x = x;
        s.y = y;
    }
    if (s.exit_mark != 0) {
        // out through blocks 1, 2, ..., 11
        int m = n + 1 - s.exit_mark;
        screen.mosaic_copy(picture, x, y, m, AROUND_BLACK);
        if (m >= MOSAIC_EXIT_BLOCK) return finish(show);
    } else if (n == ENTRY_STEPS) {
        s.hold_start = now;
        screen.copy(picture, x, y);
    } else if (n > ENTRY_STEPS) {
        screen.copy(picture, x, y);
        hold_check(show, now, n);
    } else {
        screen.mosaic_copy(picture, x, y, MOSAIC_ENTRY_BLOCK - n, AROUND_BLACK);
    }
    return 1;
}

int step_bounce_left(Show& show, const PixImage& picture, std::uint32_t now) { return bounce<1>(show, picture, now); }

int step_bounce_right(Show& show, const PixImage& picture, std::uint32_t now) { return bounce<-1>(show, picture, now); }

StepFn effect_step(int effect) {
    static const StepFn table[EFFECT_COUNT] = {step_cut,  step_fade,  step_slide_right, step_slide_left,
                                               step_wipe, step_split, step_mosaic,      step_bounce_left,
                                               step_bounce_right};
    return effect >= 0 && effect < EFFECT_COUNT ? table[effect] : step_cut;
}

int run_step(Show& show, int effect, const PixImage& picture, std::uint32_t now) {
    return effect_step(effect)(show, picture, now);
}

bool holding(const Show& show, int effect) {
    const ShowState& s = show.state;
    if (s.exit_mark != 0 || s.step == 0) return false;
    switch (effect) {
        case EFFECT_CUT: return true;
        case EFFECT_FADE: return s.step > FADE_HOLD_STEP + 1;
        case EFFECT_SLIDE_RIGHT:
        case EFFECT_SLIDE_LEFT:
        case EFFECT_WIPE:
        case EFFECT_SPLIT:
        case EFFECT_MOSAIC: return s.step > ENTRY_STEPS;
        default: return false;
    }
}

Area next_change(const Show& show, int effect, const PixImage& picture) {
    const ShowState& s = show.state;
    const PixImage& screen = *show.screen;
    const Area whole{0, 0, screen.width, screen.height};
    if (s.step == 0) return whole;
    if (holding(show, effect)) return {};
    const Area home{show.home_x(picture), show.home_y(picture), picture.width, picture.height};
    switch (effect) {
        case EFFECT_CUT: return {};  // past its hold: the call that ends it draws nothing
        case EFFECT_FADE:
            if (s.exit_mark == 0 && s.step == FADE_HOLD_STEP) return {};
            return home;
        case EFFECT_MOSAIC: return home;
        case EFFECT_WIPE:
        case EFFECT_SPLIT: return {home.x, WIPE_TOP, home.w, home.h};
        case EFFECT_SLIDE_RIGHT:
        case EFFECT_SLIDE_LEFT: return {0, s.y, screen.width, picture.height};
        case EFFECT_BOUNCE_LEFT:
        case EFFECT_BOUNCE_RIGHT: {
            // After its first call a bounce leaves the picture at (x, y) on black, and a call moves it
            // by its velocity (at most 7 pixels each way) or back to an edge it passed: the old place and
            // the new lie inside the old one widened by BOUNCE_REACH all round.
            if (s.step < 2 || picture.empty() || screen.width < picture.width || screen.height < picture.height)
                return whole;
            return {s.x - BOUNCE_REACH, s.y - BOUNCE_REACH, picture.width + 2 * BOUNCE_REACH,
                    picture.height + 2 * BOUNCE_REACH};
        }
        default: return whole;
    }
}

int hold_wait_ms(const Show& show, std::uint32_t now) {
    return tick_wait::ms_until(std::uint32_t(now - show.state.hold_start), (long long)show.hold_ms + 1);
}

}  // namespace pixweave
