// The anchor word: which point of a destination rectangle the helpers' x, y names.
#include <gtest/gtest.h>

#include "anchor.h"

using gameapp::anchor_origin;

TEST(AnchorWord, EachFlagMovesTheOriginByItsShareOfTheSize) {
    struct Case {
        unsigned anchor;
        int x, y;  // origin of a 124 x 41 rectangle anchored at (100, 200)
    } const cases[] = {
        {17, 100, 200},                  // left, top: what both games pass
        {1, 100, 200},  {16, 100, 200},  {0, 100, 200},
        {2 | 16, -24, 200},              // right edge
        {4 | 16, 38, 200},               // centre: 124 / 2
        {1 | 32, 100, 159},              // bottom edge
        {1 | 64, 100, 180},              // middle: 41 / 2 truncates to 20
        {2 | 32, -24, 159},
        {4 | 64, 38, 180},
    };
    for (const Case& c : cases) {
        gameapp::Origin o = anchor_origin(100, 200, 124, 41, c.anchor);
        EXPECT_EQ(o.x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(o.y, c.y) << "anchor " << c.anchor;
    }
}

TEST(AnchorWord, HalvingTruncatesTowardZeroAndRightWinsOverCentre) {
    EXPECT_EQ(anchor_origin(0, 0, 7, 5, 4 | 64).x, -3);
    EXPECT_EQ(anchor_origin(0, 0, 7, 5, 4 | 64).y, -2);
    EXPECT_EQ(anchor_origin(10, 10, 6, 6, 2 | 4 | 32 | 64).x, 4);
    EXPECT_EQ(anchor_origin(10, 10, 6, 6, 2 | 4 | 32 | 64).y, 4);
}
