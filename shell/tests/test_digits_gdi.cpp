// The digit routines drawn into memory device contexts and read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "gadget.h"
#include "testkit.h"

namespace {

// A strip of ten 6x8 cells; cell d is filled with the colour (d + 1) * 0x10 in every channel except
// for a black column at its left edge, so OR and copy can be told apart.
const int W = 6, H = 8;
std::uint32_t digit_colour(int d) { return 0x100000u * (d + 1) + 0x10u * (d + 1); }

struct Strip {
    testkit::Canvas canvas{10 * W, 2 * H};
    Strip() {
        canvas.fill(0);
        for (int d = 0; d < 10; ++d) {
            HBRUSH b = CreateSolidBrush(RGB((digit_colour(d) >> 16) & 0xFF, 0, digit_colour(d) & 0xFF));
            RECT r = {d * W + 1, 0, (d + 1) * W, H};
            FillRect(canvas.dc(), &r, b);
            DeleteObject(b);
        }
        // second band (rows H..2H-1) all white: a mask band that leaves nothing behind with SRCAND
        RECT band = {0, H, 10 * W, 2 * H};
        FillRect(canvas.dc(), &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
};

// Reads which digit each cell of a field shows: '.' where the background is untouched.
std::string read_field(const testkit::Canvas& c, int x, int y, int cells, std::uint32_t background,
                       std::uint32_t (*expected)(int, std::uint32_t)) {
    std::string s;
    for (int k = 0; k < cells; ++k) {
        int px = x + k * W + 3, py = y + 4;
        std::uint32_t p = c.pixel(px, py);
        char ch = '?';
        if (p == background) ch = '.';
        for (int d = 0; d < 10; ++d)
            if (p == expected(d, background)) ch = static_cast<char>('0' + d);
        EXPECT_EQ(c.pixel(x + k * W, py), background) << "the black column of cell " << k << " covered the background";
        s += ch;
    }
    return s;
}

std::uint32_t ored(int d, std::uint32_t bg) { return digit_colour(d) | bg; }

}  // namespace

TEST(DigitDrawing, Number3WithSrcPaintLightsTheBackgroundAndLeavesBlankCells) {
    Strip strip;
    struct { int value; const char* shown; } cases[] = {{7, "..7"}, {42, ".42"}, {105, "105"}, {0, "..0"}, {100, "100"}};
    for (auto& c : cases) {
        testkit::Canvas target(40, 20);
        target.fill(0x000A0A);  // a dark face; OR keeps its blue-green and adds the digit
        draw_number3(target.dc(), strip.canvas.dc(), c.value, 2, 3, 0, 0, W, H, SRCPAINT);
        EXPECT_EQ(read_field(target, 2, 3, 3, 0x000A0A, ored), c.shown) << "value " << c.value;
        EXPECT_EQ(target.pixel(1, 1), 0x000A0Au) << "drawn outside the field";
    }
}

TEST(DigitDrawing, Number3WithMaskPairDrawsOverAnyBackground) {
    Strip strip;
    testkit::Canvas target(40, 20);
    target.fill(0x0000FF);
    // mask band is white: SRCAND keeps the background, then SRCPAINT ORs the digit on
    draw_number3(target.dc(), strip.canvas.dc(), 11, 0, 0, 0, H, W, H, SRCAND);
    EXPECT_EQ(read_field(target, 0, 0, 3, 0x0000FF, ored), "...");
    draw_number3(target.dc(), strip.canvas.dc(), 11, 0, 0, 0, 0, W, H, SRCPAINT);
    EXPECT_EQ(read_field(target, 0, 0, 3, 0x0000FF, ored), ".11");
}

TEST(DigitDrawing, NumberNCopiesThirtyByFortyCellsClamped) {
    // draw_number_n uses cells of 30 x 40 from the strip's origin
    testkit::Canvas strip(300, 40);
    for (int d = 0; d < 10; ++d) {
        HBRUSH b = CreateSolidBrush(RGB(d * 20 + 10, 0x40, 0));
        RECT r = {d * 30, 0, d * 30 + 30, 40};
        FillRect(strip.dc(), &r, b);
        DeleteObject(b);
    }
    struct { int value, maximum; std::uint32_t left, right; } cases[] = {
        {7, 24, 0x123456, 0x4000u | (7 * 20 + 10) << 16}, {30, 24, 0x4000u | (2 * 20 + 10) << 16, 0x4000u | (4 * 20 + 10) << 16},
        {-3, 24, 0x123456, 0x4000u | 10 << 16},
    };
    for (auto& c : cases) {
        testkit::Canvas target(70, 50);
        target.fill(0x123456);
        draw_number_n(target.dc(), strip.dc(), 5, 5, c.value, c.maximum, 2);
        EXPECT_EQ(target.pixel(5 + 15, 25), c.left) << "value " << c.value;
        EXPECT_EQ(target.pixel(35 + 15, 25), c.right) << "value " << c.value;
        EXPECT_EQ(target.pixel(66, 25), 0x123456u) << "value " << c.value << " drawn past x + n*w";
    }
}

TEST(DigitDrawing, DigitsPaddedDrawsLeadingZeros) {
    Strip strip;
    testkit::Canvas target(40, 20);
    target.fill(0x202020);
    draw_digits_padded(target.dc(), strip.canvas.dc(), 42, 1, 1, 4, W, H, 0, 0, SRCCOPY);
    // SRCCOPY: the cell's black edge column replaces the background, so read the cell middles only
    std::string s;
    for (int k = 0; k < 4; ++k) {
        std::uint32_t p = target.pixel(1 + k * W + 3, 5);
        for (int d = 0; d < 10; ++d)
            if (p == digit_colour(d)) s += static_cast<char>('0' + d);
    }
    EXPECT_EQ(s, "0042");
}
