#include "slideshow.h"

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
    bool ended = pixweave::run_step(show, current_effect(), pictures[picture_index], now) == 0;
    if (ended) {
        int r = show.rand();
        picture_index = (picture_index + 1) % PICTURE_COUNT;
        effect_index = r % EFFECT_TABLE_SIZE;
    }
    show.screen->or_blit(mask, 0, 0);
    show.screen->and_blit(frame, 0, 0);
    return ended;
}

}  // namespace picturecycle
