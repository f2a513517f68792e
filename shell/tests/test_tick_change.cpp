// A tick's change: the bounds the shell copies to the window, and the overflow into the whole picture.
#include <gtest/gtest.h>

#include "shell/tick_change.h"

namespace {

bool same(const Area& a, const Area& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// The bounds hold every area: a later area that reaches further left, up, right or down than the first
// moves that edge, and only that one.
TEST(TickChange, TheBoundsHoldEveryAreaWhicheverEdgeALaterOneMoves) {
    const Area first{20, 30, 10, 10};  // (20, 30) to (30, 40)
    const struct Case {
        const char* name;
        Area later, bounds;
    } cases[] = {
        {"further left", {5, 32, 4, 4}, {5, 30, 25, 10}},
        {"further up", {22, 10, 4, 4}, {20, 10, 10, 30}},
        {"further right", {22, 32, 30, 4}, {20, 30, 32, 10}},
        {"further down", {22, 32, 4, 20}, {20, 30, 10, 22}},
        {"inside", {22, 32, 4, 4}, {20, 30, 10, 10}},
        {"apart, below right", {100, 200, 5, 6}, {20, 30, 85, 176}},
    };
    for (const Case& c : cases) {
        Change change;
        change.add(first);
        change.add(c.later);
        const Area b = change.bounds();
        EXPECT_TRUE(same(b, c.bounds)) << c.name << ": (" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
    }
    EXPECT_TRUE(same(Change().bounds(), Area{0, 0, 0, 0})) << "nothing changed";
}

TEST(TickChange, AnEmptyAreaAddsNothingAndOneAreaTooManyMakesTheWholePicture) {
    Change c;
    c.add(Area{5, 5, 0, 9});
    c.add(Area{5, 5, 9, -1});
    EXPECT_TRUE(c.empty());
    for (int i = 0; i < Change::MAX_AREAS; ++i) c.add(Area{i, 0, 1, 1});
    EXPECT_FALSE(c.whole());
    EXPECT_EQ(c.count(), Change::MAX_AREAS);
    c.add(Area{0, 9, 1, 1});
    EXPECT_TRUE(c.whole());
}
