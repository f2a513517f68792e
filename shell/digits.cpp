// Digit drawing: copies cells of a glyph strip (selected into source) to the places the layout gives.
#include "digit_layout.h"
#include "gadget.h"

static void draw_cells(HDC target, HDC source, const DigitCells& cells, int x, int y, int x0, int y0, int w,
                       int h, DWORD rop) {
    // A cell outside the part being repainted is not copied.
    for (int i = 0; i < cells.count; ++i)
        if (paint_reaches(Area{x + cells.cell[i].x, y, w, h}))
            BitBlt(target, x + cells.cell[i].x, y, w, h, source, x0 + cells.cell[i].digit * w, y0, rop);
}

void draw_number3(HDC target, HDC source, int value, int x, int y, int x0, int y0, int w, int h, DWORD rop) {
    draw_cells(target, source, number3_cells(value, w), x, y, x0, y0, w, h, rop);
}

void draw_number_n(HDC target, HDC source, int x, int y, int value, int maximum, int n) {
    const int w = 30, h = 40;
    draw_cells(target, source, number_n_cells(value, maximum, n, w), x, y, 0, 0, w, h, SRCCOPY);
}

void draw_digits_padded(HDC target, HDC source, int value, int x, int y, int n, int w, int h, int x0, int y0,
                        DWORD rop) {
    draw_cells(target, source, digits_padded_cells(value, n, w), x, y, x0, y0, w, h, rop);
}
