// The test kit's real input: an absolute mouse move puts the cursor on exactly the pixel asked for,
// across the whole screen (drag tests compare window positions to the pixel).
#include <gtest/gtest.h>

#include <windows.h>

#include "testkit.h"

TEST(TestkitInput, AbsoluteInputLandsOnEveryColumnAndRow) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    int wrong = 0;
    for (int k = 0; k < w || k < h; ++k) {
        const POINT want = {k % w, k % h};
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = testkit::absolute_coordinate(want.x, w);
        in.mi.dy = testkit::absolute_coordinate(want.y, h);
        ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
        POINT at = {};
        GetCursorPos(&at);
        if ((at.x != want.x || at.y != want.y) && ++wrong <= 3)
            ADD_FAILURE() << "asked (" << want.x << ", " << want.y << "), the cursor is at (" << at.x << ", " << at.y << ")";
    }
    EXPECT_EQ(wrong, 0);
    testkit::mouse_move(0, 0);
}
