// The anchor word of the game skeleton's blitting helpers: which point of the destination rectangle the
// given x, y names. Plain arithmetic, shared by the Win32 helpers and the rules' tests.
#pragma once

namespace gameapp {

enum AnchorWord : unsigned {
    ANCHOR_LEFT = 1,      // x is the left edge (no change)
    ANCHOR_RIGHT = 2,     // x is the right edge: x - width
    ANCHOR_CENTRE = 4,    // x is the centre: x - width / 2
    ANCHOR_TOP = 16,      // y is the top edge (no change)
    ANCHOR_BOTTOM = 32,   // y is the bottom edge: y - height
    ANCHOR_MIDDLE = 64,   // y is the middle: y - height / 2
    ANCHOR_LEFT_TOP = ANCHOR_LEFT | ANCHOR_TOP,  // 17, what both games pass
};

struct Origin {
    int x, y;
};

// The top-left corner of a width x height rectangle anchored at (x, y). Right wins over centre and bottom
// over middle when a caller sets both; divisions truncate toward zero.
Origin anchor_origin(int x, int y, int width, int height, unsigned anchor);

}  // namespace gameapp
