/*
 * Splits numbers into digits by dividing by powers of ten, and finds the strip in which two such
 * layouts differ. The comparison turns x offsets back into cell indexes, so it needs the same w
 * that both layouts were made with.
 */
#include "digit_layout.h"

DigitCells number3_cells(int value, int w) {
    DigitCells cells;
    int hundreds = (value % 1000) / 100;
    if (hundreds != 0) cells.add(hundreds, 0);
    // Tests the whole value, not the tens digit, so 205 keeps its middle 0 while 7 leaves this
    // cell blank.
    if (value > 9) cells.add((value % 100) / 10, w);
    cells.add(value % 10, 2 * w);
    return cells;
}

DigitCells number_n_cells(int value, int maximum, int n, int w) {
    DigitCells cells;
    if (n < 0 || n > MAX_DIGIT_CELLS) return cells;  // more cells than any caller draws: none
    if (value < 0) value = 0;
    if (value > maximum) value = maximum;
    int power = 1;  // 10^i; n is at most 5, so this never overflows
    for (int i = 0; i < n; ++i) {
        // i counts from the right, and i == 0 makes a value of 0 still show one digit. With n = 3
        // and w = 30, 42 gives 2 at 60 and 4 at 30.
        if (i == 0 || value >= power) cells.add((value % (power * 10)) / power, (n - 1 - i) * w);
        power *= 10;
    }
    return cells;
}

DigitCells digits_padded_cells(int value, int n, int w) {
    DigitCells cells;
    if (n < 0 || n > MAX_DIGIT_CELLS) return cells;
    for (int k = n - 1, pos = 0; k >= 0; --k, ++pos) {
        int power = 1;
        for (int p = 0; p < k; ++p) power *= 10;
        // Digits above the field drop out: 1234 with n = 3 gives 2, 3, 4.
        cells.add((value / power) % 10, pos * w);
    }
    return cells;
}

CellSpan changed_cells(const DigitCells& a, const DigitCells& b, int w) {
    // The digit at each of the field's cells, -1 where the cell is left blank.
    int da[MAX_DIGIT_CELLS], db[MAX_DIGIT_CELLS];
    for (int i = 0; i < MAX_DIGIT_CELLS; ++i) da[i] = db[i] = -1;
    auto place = [w](const DigitCells& cells, int* at) {
        for (int i = 0; i < cells.count; ++i) {
            // A zero w would divide by zero, so every digit then lands in cell 0.
            const int k = w > 0 ? cells.cell[i].x / w : 0;
            if (k >= 0 && k < MAX_DIGIT_CELLS) at[k] = cells.cell[i].digit;
        }
    };
    place(a, da);
    place(b, db);
    int first = MAX_DIGIT_CELLS, last = -1;
    for (int k = 0; k < MAX_DIGIT_CELLS; ++k)
        if (da[k] != db[k]) {
            if (first > k) first = k;
            last = k;
        }
    CellSpan span;
    // Unchanged cells in between are included: differences in cells 1 and 3 with w = 10 give x 10,
    // width 30.
    if (last >= 0) span = CellSpan{first * w, (last - first + 1) * w};
    return span;
}
