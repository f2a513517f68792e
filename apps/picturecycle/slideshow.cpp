#include "slideshow.h"

#include <algorithm>

#include "common/tick_wait.h"

namespace picturecycle {

const int PICTURE_IDS[PICTURE_COUNT] = {129, 130, 131, 132, 136, 137, 138, 139, 141, 142, 143,
                                        144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
                                        155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165,
                                        166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176};

const pixweave::Effect EFFECT_TABLE[EFFECT_TABLE_SIZE] = {
    pixweave::EFFECT_CUT,        pixweave::EFFECT_FADE, pixweave::EFFECT_SLIDE_RIGHT, pixweave::EFFECT_SLIDE_LEFT,
    pixweave::EFFECT_WIPE,       pixweave::EFFECT_SPLIT, pixweave::EFFECT_MOSAIC,
};

int display_time_command(int display_ms) {
    switch (display_ms) {
        case DISPLAY_FAST: return IDM_FAST;
        case DISPLAY_NORMAL: return IDM_NORMAL;
        case DISPLAY_SLOW: return IDM_SLOW;
        default: return 0;
    }
}

int display_time_of(int command) {
    switch (command) {
        case IDM_FAST: return DISPLAY_FAST;
        case IDM_NORMAL: return DISPLAY_NORMAL;
        case IDM_SLOW: return DISPLAY_SLOW;
        default: return 0;
    }
}

pixweave::Effect SlideShow::current_effect() const {
    return effects_on ? EFFECT_TABLE[effect_index] : pixweave::EFFECT_CUT;
}

bool SlideShow::tick(const pixweave::PixImage* pictures, const pixweave::PixImage& mask,
                     const pixweave::PixImage& frame, std::uint32_t now) {
    show.hold_ms = display_ms;
    show.home_top = PICTURE_Y;
    const pixweave::Effect effect = current_effect();
    const pixweave::PixImage& picture = pictures[picture_index];
    // A show handed to another effect is repainted whole once.
    changed = effect == last_effect ? pixweave::next_change(show, effect, picture)
                                    : pixweave::Area{0, 0, show.screen->width, show.screen->height};
    last_effect = effect;
    bool ended = pixweave::run_step(show, effect, picture, now) == 0;
    if (ended) {
        int r = show.rand();
        picture_index = (picture_index + 1) % PICTURE_COUNT;
        effect_index = r % EFFECT_TABLE_SIZE;
    }
    lay_frame(*show.screen, mask, frame);
    if (!changed.empty()) {
        // Within the frame: the picture area, or all of it where the rails may show what was drawn.
        if (frame_open == 1 && rails_fixed == 1) changed = {PICTURE_X, PICTURE_Y, PICTURE_W, PICTURE_H};
        else changed = {0, 0, SCREEN_W, SCREEN_H};
    }
    return ended;
}

int SlideShow::next_period_ms(std::uint32_t now) const {
    return tick_wait::next_period(!pixweave::holding(show, current_effect()), TIMER_MS, pixweave::hold_wait_ms(show, now));
}

namespace {

// Whether the mask is black and the frame white all over the picture area: there the OR and the AND
// change nothing, and laying the frame needs only the four rails around it.
bool picture_area_open(const pixweave::PixImage& mask, const pixweave::PixImage& frame) {
    if (mask.width < PICTURE_X + PICTURE_W || mask.height < PICTURE_Y + PICTURE_H ||
        frame.width < PICTURE_X + PICTURE_W || frame.height < PICTURE_Y + PICTURE_H)
        return false;
    for (int y = PICTURE_Y; y < PICTURE_Y + PICTURE_H; ++y)
        for (int x = PICTURE_X; x < PICTURE_X + PICTURE_W; ++x)
            if ((mask.at(x, y) & 0xffffff) != 0 || (frame.at(x, y) & 0xffffff) != 0xffffff) return false;
    return true;
}

// Whether the mask is white all round the picture area: there the OR makes white and the AND the
// frame's art, whatever was drawn beneath.
bool rails_white(const pixweave::PixImage& mask) {
    if (mask.width < SCREEN_W || mask.height < SCREEN_H) return false;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const bool in = x >= PICTURE_X && y >= PICTURE_Y && x < PICTURE_X + PICTURE_W && y < PICTURE_Y + PICTURE_H;
            if (!in && (mask.at(x, y) & 0xffffff) != 0xffffff) return false;
        }
    return true;
}

}  // namespace

void SlideShow::lay_frame(pixweave::PixImage& screen, const pixweave::PixImage& mask,
                          const pixweave::PixImage& frame) {
    if (frame_open < 0) frame_open = picture_area_open(mask, frame);
    if (rails_fixed < 0) rails_fixed = rails_white(mask);
    if (!frame_open || screen.empty() || screen.width < SCREEN_W || screen.height < SCREEN_H) {
        screen.or_blit(mask, 0, 0);
        screen.and_blit(frame, 0, 0);
        return;
    }
    screen.or_and_rect(mask, frame, 0, 0, SCREEN_W, PICTURE_Y);
    screen.or_and_rect(mask, frame, 0, PICTURE_Y + PICTURE_H, SCREEN_W, SCREEN_H - PICTURE_Y - PICTURE_H);
    screen.or_and_rect(mask, frame, 0, PICTURE_Y, PICTURE_X, PICTURE_H);
    screen.or_and_rect(mask, frame, PICTURE_X + PICTURE_W, PICTURE_Y, SCREEN_W - PICTURE_X - PICTURE_W, PICTURE_H);
}

}  // namespace picturecycle
