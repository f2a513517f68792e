#include <gtest/gtest.h>

#include <string>

#include "digit_layout.h"

// Renders a layout as text, one character per cell: the digit, or '.' for a cell left blank.
static std::string show(const DigitCells& cells, int n, int w) {
    std::string s(n, '.');
    for (int i = 0; i < cells.count; ++i) {
        int pos = cells.cell[i].x / w;
        EXPECT_EQ(cells.cell[i].x, pos * w) << "cell not on the grid";
        EXPECT_TRUE(pos >= 0 && pos < n) << "cell " << pos << " outside the field";
        if (pos >= 0 && pos < n) s[pos] = static_cast<char>('0' + cells.cell[i].digit);
    }
    return s;
}

TEST(DrawNumber3, LeadingCellsBlankAndLastThreeDigitsShown) {
    struct { int value; const char* shown; } cases[] = {
        {7, "..7"}, {42, ".42"}, {105, "105"}, {1005, ".05"}, {0, "..0"}, {100, "100"}, {999, "999"},
        {10, ".10"}, {2100, "100"},
    };
    for (auto& c : cases)
        EXPECT_EQ(show(number3_cells(c.value, 21), 3, 21), c.shown) << "value " << c.value;
}

TEST(DrawNumberN, RightAlignedAndClamped) {
    struct { int value, maximum, n; const char* shown; } cases[] = {
        {7, 24, 2, ".7"}, {30, 24, 2, "24"}, {-5, 24, 2, ".0"}, {0, 99999, 5, "....0"},
        {12345, 99999, 5, "12345"}, {100, 99999, 5, "..100"}, {120000, 99999, 5, "99999"},
    };
    for (auto& c : cases)
        EXPECT_EQ(show(number_n_cells(c.value, c.maximum, c.n, 30), c.n, 30), c.shown)
            << "value " << c.value << " maximum " << c.maximum << " n " << c.n;
}

TEST(DrawDigitsPadded, EveryDigitWithLeadingZeros) {
    struct { int value, n; const char* shown; } cases[] = {
        {42, 5, "00042"}, {0, 3, "000"}, {123456, 5, "23456"}, {7, 1, "7"},
    };
    for (auto& c : cases)
        EXPECT_EQ(show(digits_padded_cells(c.value, c.n, 9), c.n, 9), c.shown) << "value " << c.value;
}

TEST(DigitLayouts, MoreThanFiveCellsDrawNothingInsteadOfOverrunning) {
    for (int n : {6, 8, 12, 100, -1}) {
        EXPECT_EQ(number_n_cells(123, 99999, n, 6).count, 0) << "n " << n;
        EXPECT_EQ(digits_padded_cells(123, n, 6).count, 0) << "n " << n;
    }
    EXPECT_EQ(digits_padded_cells(12345, 5, 6).count, 5);
    EXPECT_EQ(number_n_cells(12345, 99999, 5, 6).count, 5);
}
