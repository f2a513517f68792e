// The pixel copies: what each operation leaves in the target, pixel by pixel, at the edges of the clip,
// the target and the source, for rows of every length the four-pixel steps and their tails meet.
#include <gtest/gtest.h>

#include <vector>

#include "sprite_pixels.h"

using namespace gameapp;

namespace {

struct Surface {
    int w, h;
    std::vector<std::uint32_t> p;
    Surface(int w_, int h_, std::uint32_t fill) : w(w_), h(h_), p(static_cast<size_t>(w_ * h_), fill) {}
    Pixels top_down() { return Pixels{p.data(), w, h, w}; }
    Pixels bottom_up() { return Pixels{p.data() + (h - 1) * w, w, h, -w}; }  // row 0 stored last
    std::uint32_t& at(int x, int y) { return p[static_cast<size_t>(y * w + x)]; }
};

const std::uint32_t A = 0x00102030, B = 0x00400001, K = 0x00000000, T = 0xFF000000;  // T: black, top byte set

// A 9 x 2 source: two four-pixel steps and a tail; its first four pixels of row 1 all black.
Surface source() {
    Surface s(9, 2, 0);
    const std::uint32_t rows[2][9] = {{A, K, B, K, A, A, T, B, K}, {K, K, T, K, B, K, A, K, B}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) s.at(x, y) = rows[y][x];
    return s;
}

}  // namespace

TEST(SpritePixels, EachOperationOverAWholeRowOfStepsAndTail) {
    const std::uint32_t D = 0x00808080;
    struct Case {
        PixelOp op;
        std::uint32_t row0[9], row1[9];
    } cases[] = {
        {PIXELS_COPY, {A, K, B, K, A, A, T, B, K}, {K, K, T, K, B, K, A, K, B}},
        {PIXELS_OR, {D | A, D, D | B, D, D | A, D | A, D | T, D | B, D}, {D, D, D | T, D, D | B, D, D | A, D, D | B}},
        {PIXELS_KEYED, {A, D, B, D, A, A, D, B, D}, {D, D, D, D, B, D, A, D, B}},
    };
    Surface src = source();
    const OpaqueRuns runs(src.top_down());
    for (const Case& c : cases)
        for (const OpaqueRuns* r : {static_cast<const OpaqueRuns*>(nullptr), &runs}) {
            Surface dst(9, 2, D);
            combine_pixels(dst.top_down(), Box{0, 0, 9, 2}, 0, 0, src.top_down(), 0, 0, 9, 2, c.op, r);
            for (int x = 0; x < 9; ++x) {
                EXPECT_EQ(dst.at(x, 0), c.row0[x]) << "op " << c.op << " x " << x << (r ? " by runs" : "");
                EXPECT_EQ(dst.at(x, 1), c.row1[x]) << "op " << c.op << " x " << x << (r ? " by runs" : "");
            }
        }
}

TEST(SpritePixels, OnlyInsideTheClipTheTargetAndTheSource) {
    const std::uint32_t D = 0x00777777;
    Surface src = source();
    struct Case {
        const char* what;
        Box clip;
        int x, y, sx, sy, w, h;
        const char* want;  // the target's 6 x 3 pixels: '.' untouched, else the source column copied ('0'..'8')
    } cases[] = {
        // Source row 0 onto target row 1, the clip taking columns 2..4.
        {"clip", {2, 0, 5, 3}, 0, 1, 0, 0, 6, 1, "......" "..234." "......"},
        // Starting left of the target: columns 3.. of the source land at 0..
        {"left of target", {0, 0, 6, 3}, -3, 0, 0, 0, 9, 1, "345678" "......" "......"},
        // A rectangle reaching past the source's right and bottom edges copies only what is there.
        {"past source", {0, 0, 6, 3}, 2, 1, 6, 0, 5, 4, "......" "..678." "..678."},
        // Starting above and left of the source: the part outside draws nothing.
        {"before source", {0, 0, 6, 3}, 0, 0, -2, -1, 5, 2, "......" "..012." "......"},
        {"empty clip", {3, 3, 3, 3}, 0, 0, 0, 0, 9, 2, "......" "......" "......"},
    };
    const OpaqueRuns runs(src.top_down());
    for (const Case& c : cases) {
        for (int way = 0; way < 3; ++way) {
            const bool bottom_up = way == 1, by_runs = way == 2;
            Surface dst(6, 3, D);
            combine_pixels(bottom_up ? dst.bottom_up() : dst.top_down(), c.clip, c.x, c.y, src.top_down(), c.sx, c.sy,
                           c.w, c.h, PIXELS_COPY, by_runs ? &runs : nullptr);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 6; ++x) {
                    const char k = c.want[y * 6 + x];
                    // The source row each target row took: rows from the case's source top.
                    const int sy = y - c.y + c.sy;
                    const std::uint32_t want = k == '.' ? D : src.at(k - '0', sy);
                    const int row = bottom_up ? 2 - y : y;  // where that row is stored
                    EXPECT_EQ(dst.p[static_cast<size_t>(row * 6 + x)], want)
                        << c.what << (bottom_up ? " bottom-up" : by_runs ? " by runs" : "") << " at " << x << "," << y;
                }
        }
    }
}

TEST(SpritePixels, RunsAreTheNonZeroColumnsOfEachRow) {
    Surface src = source();  // row 0: A K B K A A T B K; row 1: K K T K B K A K B
    const OpaqueRuns runs(src.top_down());
    ASSERT_EQ(runs.height(), 2);
    const int want[2][4][2] = {{{0, 1}, {2, 3}, {4, 8}, {0, 0}}, {{2, 3}, {4, 5}, {6, 7}, {8, 9}}};
    const int count[2] = {3, 4};
    for (int y = 0; y < 2; ++y) {
        ASSERT_EQ(runs.end(y) - runs.begin(y), count[y]) << "row " << y;
        for (int k = 0; k < count[y]; ++k) {
            EXPECT_EQ(runs.begin(y)[k].begin, want[y][k][0]) << y << " " << k;
            EXPECT_EQ(runs.begin(y)[k].end, want[y][k][1]) << y << " " << k;
        }
    }
}

TEST(SpritePixels, FillCoversTheBoxInsideTheTarget) {
    Surface dst(5, 3, 1);
    fill_pixels(dst.top_down(), Box{-2, 1, 3, 9}, 7);
    const std::uint32_t want[3][5] = {{1, 1, 1, 1, 1}, {7, 7, 7, 1, 1}, {7, 7, 7, 1, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, y), want[y][x]) << x << "," << y;
}
