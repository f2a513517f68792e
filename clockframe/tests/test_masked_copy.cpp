// The masked parallelogram copy against exact rotations and a plain per-pixel reference.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "masked_copy.h"

namespace {

// Checks the masked copies pixel by pixel by drawing a numbered source through a mask onto a plain
// background. The result is compared with positions worked out by hand or with reference(), which
// maps each destination pixel back into the source. The rectangle copy is compared with the
// parallelogram copy instead, so its test relies on the ones before it. Corners are given as the
// places of the source's top-left, top-right and bottom-left. Views only point into the vectors of
// their Image or Mask, which must outlive them.
struct Image {
    int w, h;
    std::vector<std::uint32_t> px;
    Image(int w, int h, std::uint32_t fill = 0) : w(w), h(h), px(w * h, fill) {}
    // Rows follow each other without padding, and the range is not checked.
    std::uint32_t& at(int x, int y) { return px[y * w + x]; }
    Pixels32 view() { return {px.data(), w, h, w}; }
    ConstPixels32 cview() const { return {px.data(), w, h, w}; }
};

// One bit per pixel, with the leftmost pixel in the highest bit of its byte; a set bit lets the
// source pixel through.
struct Mask {
    int w, h, stride;
    std::vector<std::uint8_t> bits;
    // Rows are padded to whole 32-bit words: a width of 9 gives 40 / 32 * 4 = 4 bytes, a width of
    // 33 gives 8. All bits start clear, so a new mask hides everything.
    Mask(int w, int h) : w(w), h(h), stride((w + 31) / 32 * 4), bits(stride * h, 0) {}
    void set(int x, int y, bool on) {
        // For x = 10 this is 0x80 >> 2 = 0x20, in byte 1 of the row.
        std::uint8_t bit = 0x80 >> (x & 7);
        if (on) bits[y * stride + x / 8] |= bit;
        else bits[y * stride + x / 8] &= ~bit;
    }
    MaskBits view() const { return {bits.data(), w, h, stride}; }
};

// A source whose every pixel is different, and a mask with holes in a checker of 3 x 3 blocks.
Image numbered(int w, int h) {
    Image s(w, h);
    // Column and row can be read from the colour: (2, 3) becomes 0x030455. This holds while both
    // sides stay below 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.at(x, y) = 0x010000u * (x + 1) + 0x000100u * (y + 1) + 0x55;
    return s;
}
Mask checker(int w, int h) {
    Mask m(w, h);
    // Blocks of 3 do not line up with bytes of 8 pixels, so some of them straddle a byte boundary.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.set(x, y, ((x / 3) + (y / 3)) % 2 == 0);
    return m;
}
// Its low byte is 0xEF while each numbered pixel ends in 0x55, so no source pixel can be taken for
// background.
const std::uint32_t kBackground = 0xABCDEF;

// The straightforward form: every destination pixel's centre solved for (u, v) in doubles.
Image reference(int dw, int dh, const PlgPoint c[3], const Image& src, const Mask& mask) {
    Image d(dw, dh, kBackground);
    // The two edges from the first corner: a runs along the source's width and b along its height.
    double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, bx = c[2].x - c[0].x, by = c[2].y - c[0].y;
    // The signed area. Its sign cancels in the quotients below, but zero would divide by zero, so
    // the corners must enclose an area.
    double det = ax * by - ay * bx;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            double px = x + 0.5 - c[0].x, py = y + 0.5 - c[0].y;
            // Solves p = s * a + t * b. For corners (10, 5), (40, 5), (10, 105) and pixel (12, 7),
            // det is 3000, s = 250 / 3000 and t = 75 / 3000; with a 9 x 50 source that is u = 0, v
            // = 1.
            double s = (px * by - py * bx) / det, t = (ax * py - ay * px) / det;
            // The near edges belong to the shape and the far ones do not, which also keeps u and v
            // inside the source.
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            int u = static_cast<int>(std::floor(s * src.w)), v = static_cast<int>(std::floor(t * src.h));
            if (mask.view().at(u, v)) d.at(x, y) = src.px[v * src.w + u];
        }
    return d;
}

// Both images must have the same size, as the loop runs over the first one's pixels.
int differences(const Image& a, const Image& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
    return n;
}

}  // namespace

TEST(MaskedParallelogramCopy, QuarterTurnsAreTheExactlyRotatedImage) {
    // Unequal sides, so that swapped axes show up.
    const int w = 7, h = 11;
    Image src = numbered(w, h);
    Mask mask = checker(w, h);
    // Each turn: its corners, and where source pixel (u, v) must land.
    struct Turn {
        int degrees;
        PlgPoint corners[3];
        int (*dx)(int u, int v);
        int (*dy)(int u, int v);
    };
    // At 90 degrees the source's rows run leftwards from x = 30. The pixel (0, 0) fills the column
    // from 29 to 30 and lands at (29, 10), and (6, 10) lands at (19, 16).
    const Turn turns[] = {
        {0, {{10, 10}, {17, 10}, {10, 21}}, [](int u, int) { return 10 + u; }, [](int, int v) { return 10 + v; }},
        {90, {{30, 10}, {30, 17}, {19, 10}}, [](int, int v) { return 29 - v; }, [](int u, int) { return 10 + u; }},
        {180, {{30, 30}, {23, 30}, {30, 19}}, [](int u, int) { return 29 - u; }, [](int, int v) { return 29 - v; }},
        {270, {{10, 30}, {10, 23}, {21, 30}}, [](int, int v) { return 10 + v; }, [](int u, int) { return 29 - u; }},
    };
    for (const Turn& t : turns) {
        Image dst(40, 40, kBackground), want(40, 40, kBackground);
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u)
                if (mask.view().at(u, v)) want.at(t.dx(u, v), t.dy(u, v)) = src.at(u, v);
        masked_parallelogram_copy(dst.view(), 0, 0, t.corners, src.cview(), 0, 0, w, h, mask.view(), 0, 0);
        EXPECT_EQ(differences(dst, want), 0) << t.degrees << " degrees";
    }
}

TEST(MaskedParallelogramCopy, AnyAngleMatchesThePlainReferenceAndKeepsMaskedOutPixels) {
    const int w = 9, h = 50;
    Image src = numbered(w, h);
    Mask mask = checker(w, h);
    // Steps of 7 give 52 angles, and 0 is the only quarter turn among them.
    for (int degrees = 0; degrees < 360; degrees += 7) {
        double a = degrees * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
        // Turns a source point about (4, 40), puts that pivot at (60, 60) and rounds to whole
        // pixels. At 0 degrees the source's corner (0, 0) goes to (56, 20).
        auto turn = [&](double x, double y) {
            x -= 4; y -= 40;
            return PlgPoint{static_cast<int>(std::lround(60 + x * c - y * s)), static_cast<int>(std::lround(60 + x * s + y * c))};
        };
        PlgPoint corners[3] = {turn(0, 0), turn(w, 0), turn(0, h)};
        Image dst(120, 120, kBackground);
        masked_parallelogram_copy(dst.view(), 0, 0, corners, src.cview(), 0, 0, w, h, mask.view(), 0, 0);
        // Gets the same rounded corners as the copy, so the rounding cannot cause differences.
        Image want = reference(120, 120, corners, src, mask);
        EXPECT_EQ(differences(dst, want), 0) << degrees << " degrees";
        int drawn = 0, kept = 0;
        // Counting by colour works because no source pixel has the background's colour.
        for (std::uint32_t p : dst.px) (p == kBackground ? kept : drawn)++;
        EXPECT_GT(drawn, 150) << degrees << " degrees";  // about half of the 450 source pixels
        EXPECT_GT(kept, 120 * 120 - 450) << degrees << " degrees";
    }
}

TEST(MaskedParallelogramCopy, StretchedAndShearedParallelogramsMatchTheReference) {
    const int w = 9, h = 50;
    Image src = numbered(w, h);
    Mask mask = checker(w, h);
    const PlgPoint cases[][3] = {
        {{10, 5}, {40, 5}, {10, 105}},    // three times wider, twice as tall
        {{30, 20}, {33, 21}, {31, 45}},   // smaller than the source
        {{20, 10}, {50, 30}, {5, 90}},    // sheared and turned
        {{90, 100}, {60, 98}, {95, 10}},  // mirrored
    };
    for (const auto& corners : cases) {
        Image dst(120, 120, kBackground);
        masked_parallelogram_copy(dst.view(), 0, 0, corners, src.cview(), 0, 0, w, h, mask.view(), 0, 0);
        Image want = reference(120, 120, corners, src, mask);
        EXPECT_EQ(differences(dst, want), 0) << "corners (" << corners[0].x << ", " << corners[0].y << ")";
    }
}

TEST(MaskedParallelogramCopy, ClipsToTheDestinationAndHonoursItsOrigin) {
    const int w = 8, h = 8;
    Image src = numbered(w, h);
    // With every bit set, only the clipping decides which pixels are drawn.
    Mask all(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) all.set(x, y, true);
    // The destination is the window's area from (100, 50); the square lies across its top-left corner.
    Image dst(10, 10, kBackground);
    PlgPoint corners[3] = {{96, 46}, {104, 46}, {96, 54}};
    masked_parallelogram_copy(dst.view(), 100, 50, corners, src.cview(), 0, 0, w, h, all.view(), 0, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Destination pixel (0, 0) is window point (100, 50), 4 right of and 4 below the
            // square's corner (96, 46), so it shows source pixel (4, 4); the visible part is 4 x
            // 4.
            std::uint32_t want = (x < 4 && y < 4) ? src.at(x + 4, y + 4) : kBackground;
            EXPECT_EQ(dst.at(x, y), want) << "(" << x << ", " << y << ")";
        }
    // A sub-rectangle of the source (a strip cell) with its mask at the same place.
    Image cell(4, 4, kBackground);
    PlgPoint at[3] = {{0, 0}, {2, 0}, {0, 2}};
    // A 2 x 2 cell onto 2 x 2 pixels, so nothing is scaled: (1, 1) shows source pixel (5 + 1, 6 +
    // 1).
    masked_parallelogram_copy(cell.view(), 0, 0, at, src.cview(), 5, 6, 2, 2, all.view(), 5, 6);
    EXPECT_EQ(cell.at(0, 0), src.at(5, 6));
    EXPECT_EQ(cell.at(1, 1), src.at(6, 7));
    EXPECT_EQ(cell.at(2, 2), kBackground);
    // A degenerate parallelogram draws nothing.
    PlgPoint flat[3] = {{0, 0}, {4, 0}, {8, 0}};
    Image none(10, 10, kBackground);
    // The corners lie on one line, so the area is 4 * 0 - 0 * 8 = 0 and no pixel can be mapped
    // back.
    masked_parallelogram_copy(none.view(), 0, 0, flat, src.cview(), 0, 0, w, h, all.view(), 0, 0);
    EXPECT_EQ(differences(none, Image(10, 10, kBackground)), 0);
}

TEST(MaskedRectCopy, IsTheUnrotatedParallelogramCopyWhereverItLands) {
    Image src = numbered(23, 17);
    Mask mask = checker(23, 17);
    // Position in the window, position in the source, size, and the window point of the
    // destination's corner. In the third case destination (0, 0) reads source (2 + 4, 1 + 3) = (6,
    // 4).
    struct Case { int x, y, sx, sy, w, h, origin_x, origin_y; } cases[] = {
        {3, 2, 0, 0, 23, 17, 0, 0},     // whole sprite inside
        {5, 4, 7, 3, 9, 8, 0, 0},       // a cell of a strip
        {-4, -3, 2, 1, 12, 10, 0, 0},   // over the top-left edge
        {24, 15, 0, 0, 23, 17, 0, 0},   // over the bottom-right edge
        {10, 10, 3, 5, 6, 6, 8, 9},     // the destination is a window area whose corner is (8, 9)
        {2, 2, 18, 12, 9, 9, 0, 0},     // the rectangle runs past the source
        {40, 2, 0, 0, 5, 5, 0, 0},      // wholly outside
    };
    for (const Case& c : cases) {
        Image fast(30, 20, kBackground), plain(30, 20, kBackground);
        // This call takes no mask position, so the mask is read at the same place as the source;
        // the call below passes sx and sy twice to match.
        masked_rect_copy(fast.view(), c.origin_x, c.origin_y, c.x, c.y, src.cview(), c.sx, c.sy, c.w, c.h, mask.view());
        // The edges are exactly w and h long and parallel to the axes, so the general copy neither
        // scales nor turns.
        const PlgPoint corners[3] = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x, c.y + c.h}};
        masked_parallelogram_copy(plain.view(), c.origin_x, c.origin_y, corners, src.cview(), c.sx, c.sy, c.w, c.h,
                                  mask.view(), c.sx, c.sy);
        EXPECT_EQ(differences(fast, plain), 0) << "at (" << c.x << ", " << c.y << ") from (" << c.sx << ", " << c.sy
                                               << ")";
        int drawn = 0;
        for (std::uint32_t p : fast.px) drawn += p != kBackground;
        // Two empty images would also be equal, so every case except the one wholly outside, at x
        // = 40, must draw something.
        if (c.x < 30) {
            EXPECT_GT(drawn, 0) << "at (" << c.x << ", " << c.y << ")";
        }
    }
}
