/*
 * Turns an anchored point into a top-left corner, each axis on its own; without a matching bit it
 * stays.
 */
#include "anchor.h"

namespace gameapp {

Origin anchor_origin(int x, int y, int width, int height, unsigned anchor) {
    if (anchor & ANCHOR_RIGHT)
        x -= width;
    else if (anchor & ANCHOR_CENTRE)
        x -= width / 2;
    if (anchor & ANCHOR_BOTTOM)
        y -= height;
    else if (anchor & ANCHOR_MIDDLE)
        y -= height / 2;
    return Origin{x, y};
}

}  // namespace gameapp
