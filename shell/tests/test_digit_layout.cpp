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

TEST(ChangedCells, TheSpanFromTheFirstToTheLastCellThatDiffers) {
    struct { int from, to; int x, w; } cases[] = {
        {838, 839, 24, 6},     // 00838 -> 00839: the units cell
        {839, 840, 18, 12},    // the tens and the units
        {9999, 10000, 0, 30},  // every cell
        {32767, 0, 0, 30},     // the wrap
        {1234, 1234, 0, 0},    // the same
        {10500, 20500, 0, 6},  // only the first cell
    };
    for (auto& c : cases) {
        CellSpan s = changed_cells(digits_padded_cells(c.from, 5, 6), digits_padded_cells(c.to, 5, 6), 6);
        EXPECT_EQ(s.x, c.x) << c.from << " -> " << c.to;
        EXPECT_EQ(s.w, c.w) << c.from << " -> " << c.to;
    }
    // A cell that one drawing leaves blank differs from a drawn one, whatever its digit: 9 -> 10 turns
    // the blank tens cell into a 1; 100 -> 0 blanks the hundreds and tens and keeps the units' 0.
    struct { int from, to; int x, w; } blanks[] = {{9, 10, 21, 42}, {100, 0, 0, 42}, {100, 7, 0, 63}, {47, 47, 0, 0}, {5, 105, 0, 42}};
    for (auto& c : blanks) {
        CellSpan s = changed_cells(number3_cells(c.from, 21), number3_cells(c.to, 21), 21);
        EXPECT_EQ(s.x, c.x) << c.from << " -> " << c.to;
        EXPECT_EQ(s.w, c.w) << c.from << " -> " << c.to;
    }
}
