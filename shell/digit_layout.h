// Where the digit routines put their cells: plain arithmetic, no drawing. Each routine lists the cells it
// draws as (digit, x offset from the field's left edge); cells it leaves blank are simply not listed.
#pragma once

struct DigitCell {
    int digit;
    int x;
};

// At most five cells are ever drawn by one call: the n-digit routines draw nothing for n above 5.
constexpr int MAX_DIGIT_CELLS = 5;
struct DigitCells {
    DigitCell cell[MAX_DIGIT_CELLS];
    int count = 0;
    void add(int digit, int x) { cell[count].digit = digit; cell[count].x = x; ++count; }
};

// Three cells at 0, w, 2w: hundreds only when not 0, tens when value > 9, units always.
DigitCells number3_cells(int value, int w);
// n cells (n <= 5) right-aligned, value clamped to 0..maximum, leading zeros blank.
DigitCells number_n_cells(int value, int maximum, int n, int w);
// n cells (n <= 5), every digit drawn, most significant first.
DigitCells digits_padded_cells(int value, int n, int w);

// The cells that differ between two drawings of one field (a digit that changed, or a cell drawn in one
// and left blank in the other), as the span from the first of them to the last: its x offset from the
// field's left edge and its width (0 when both drawings are the same). w is the cell width.
struct CellSpan {
    int x = 0, w = 0;
};
CellSpan changed_cells(const DigitCells& a, const DigitCells& b, int w);
