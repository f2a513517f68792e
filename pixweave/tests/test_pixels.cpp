// The pixel operations on small images: exact values, and clipping at every edge of both images.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "pix_test_util.h"

using namespace pixtest;
using pixweave::pix_rgb;

namespace {
const std::uint32_t BG = 0x00abcdef;  // untouched screen pixels
}

TEST(Fill, SetsEveryPixelFromBlueGreenRed) {
    Img s(5, 3, BG);
    s.image.fill(1, 2, 3);
    for (auto p : s.px) EXPECT_EQ(p, 0x030201u);
}

TEST(FillRect, FillsInsideOrOutsideTheRectangleClippedAtEveryEdge) {
    // A rectangle inside, over each edge, covering all, missing the screen and empty; fill_outside of a
    // rectangle that misses the screen (or has no area) fills all of it.
    const struct { int x, y, w, h; } cases[] = {{1, 1, 2, 2}, {-2, -1, 4, 3}, {3, 2, 9, 9}, {-5, -5, 20, 20},
                                                {5, 0, 3, 3}, {0, 4, 2, 2}, {-9, 0, 4, 4}, {1, 1, 0, 3},
                                                {1, 1, 3, -1}, {2000000000, 0, 2000000000, 2}};
    const std::uint32_t colour = pix_rgb(3, 2, 1);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at (" << c.x << ", " << c.y << ")");
        const bool covers = c.w > 0 && c.h > 0 && c.x < 5 && c.y < 4 && c.x + c.w > 0 && c.y + c.h > 0;
        Img in(5, 4, BG), out(5, 4, BG);
        in.image.fill_rect(c.x, c.y, c.w, c.h, 1, 2, 3);
        out.image.fill_outside(c.x, c.y, c.w, c.h, 1, 2, 3);
        EXPECT_TRUE(shows(in, c.x, c.y, c.w, c.h, BG, [&](int, int) { return colour; }));
        if (covers) EXPECT_TRUE(shows(out, c.x, c.y, c.w, c.h, colour, [&](int, int) { return BG; }));
        else EXPECT_TRUE(shows(out, 0, 0, 0, 0, colour, [&](int, int) { return BG; }));
    }
}

TEST(Copy, ClipsAtEveryEdgeWithoutWrapping) {
    Img pic = coded(4, 3);
    struct Case { int x, y; } cases[] = {{0, 0}, {-2, -1}, {3, 2}, {4, -2}, {-3, 3}, {5, 0}, {0, 4}, {-4, 0}, {-99999, 5}, {2000000000, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
        Img s(5, 4, BG);
        s.image.copy(pic.image, c.x, c.y);
        EXPECT_TRUE(shows(s, c.x, c.y, 4, 3, BG, [&](int i, int j) { return pic.at(i, j); }));
    }
}

TEST(CopyRect, TakesTheSourceRectangleAndClipsBothImages) {
    Img pic = coded(6, 5);
    struct Case { int dx, dy, sx, sy, w, h; } cases[] = {
        {1, 1, 2, 1, 3, 2},   // inside
        {0, 0, 4, 3, 5, 5},   // runs off the source's right and bottom
        {3, 2, 0, 0, 6, 5},   // runs off the screen
        {0, 0, -2, -1, 4, 3}, // starts left of and above the source
        {1, 0, 0, 0, 0, 5},   // zero width
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "dst (" << c.dx << ", " << c.dy << ") src (" << c.sx << ", " << c.sy
                                        << ") " << c.w << "x" << c.h);
        Img s(5, 4, BG);
        s.image.copy_rect(pic.image, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
        EXPECT_TRUE(shows(s, c.dx - c.sx, c.dy - c.sy, 6, 5, BG, [&](int i, int j) {
            bool in_rect = i >= c.sx && j >= c.sy && i < c.sx + c.w && j < c.sy + c.h;
            return in_rect ? pic.at(i, j) : BG;
        }));
    }
}

TEST(AndOrBlit, CombineWithWhatIsThereInsideTheClip) {
    Img pic(3, 2, 0x00f0f00f);
    Img a(4, 3, 0x00ff00ff), o(4, 3, 0x00010203);
    a.image.and_blit(pic.image, 2, 2);
    o.image.or_blit(pic.image, -1, 0);
    EXPECT_TRUE(shows(a, 2, 2, 3, 2, 0x00ff00ffu, [](int, int) { return 0x00f0000fu; }));
    EXPECT_TRUE(shows(o, -1, 0, 3, 2, 0x00010203u, [](int, int) { return 0x00f1f20fu; }));
}

TEST(OrAndRect, LaysMaskThenFrameOverTheRectangleClippedToAllThreeImages) {
    // A 5 x 4 mask and a 4 x 5 frame over a 6 x 6 screen: only pixels inside the rectangle and inside
    // all three images change, each to (pixel OR mask) AND frame of the same place.
    const Img mask = speckled(5, 4, 1), frame = speckled(4, 5, 2);
    const struct { int x, y, w, h; } cases[] = {{1, 1, 2, 2}, {-1, -2, 9, 9}, {3, 0, 5, 3}, {0, 3, 2, 5}, {2, 2, 0, 3}, {9, 0, 2, 2}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at (" << c.x << ", " << c.y << ")");
        Img s = speckled(6, 6, 3);
        const std::vector<std::uint32_t> before = s.px;
        s.image.or_and_rect(mask.image, frame.image, c.x, c.y, c.w, c.h);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool in = x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h && x < 4 && y < 4;
                const std::uint32_t was = before[std::size_t(y) * 6 + x];
                const std::uint32_t want = in ? (was | mask.at(x, y)) & frame.at(x, y) : was;
                ASSERT_EQ(s.at(x, y), want) << x << ", " << y;
            }
    }
}

// Runs a check once on each path of the copies this processor has: AVX-512 and AVX2 where they are there,
// then SSE2 alone.
template <class Check>
void on_each_path(Check check) {
    const char* names[] = {"SSE2", "AVX2", "AVX-512"};
    for (pixweave::PixPath asked : {pixweave::PIX_AVX512, pixweave::PIX_AVX2, pixweave::PIX_SSE2}) {
        if (pixweave::pix_allow_path(asked) != asked) continue;
        SCOPED_TRACE(names[asked]);
        check();
    }
    pixweave::pix_allow_path(pixweave::PIX_AVX512);
}

TEST(DarkenCopy, TakesKPercentOffEveryChannelTruncating) {
    // Every channel value in every position, with the top byte set to show that it is cleared.
    Img pic(256, 1);
    for (int c = 0; c < 256; ++c) pic.at(c, 0) = 0xff000000u | pix_rgb(c, 255 - c, (c * 7) & 255);
    on_each_path([&] {
        for (int k = 0; k <= 100; ++k) {
            Img s(256, 1, BG);
            s.image.darken_copy(pic.image, 0, 0, k);
            for (int c = 0; c < 256; ++c) {
                auto dark = [k](int v) { return v - v * k / 100; };
                std::uint32_t want = pix_rgb(dark(c), dark(255 - c), dark((c * 7) & 255));
                ASSERT_EQ(s.at(c, 0), want) << "k " << k << ", value " << c;
            }
        }
    });
}

TEST(Copies, RowsOfEveryWidthAtEveryAlignmentAreCopiedOrDarkenedExactlyAndNoFurther) {
    // Widths around the vector steps (4, 8 and 16 pixels), starting at each of sixteen word offsets of the
    // screen's rows (a 64-byte line's), so that the first pixels before an aligned store and the last
    // after it are all met, for the plain copy and the darkened one.
    Img pic(41, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 41; ++x) pic.at(x, y) = 0x5a000000u | pix_rgb(255 - 6 * x, 90 * y + x, 7 * x + 3);
    auto dark = [](std::uint32_t p) {
        auto d = [](int c) { return std::uint32_t(c - c * 37 / 100); };
        return d(p & 0xff) | d((p >> 8) & 0xff) << 8 | d((p >> 16) & 0xff) << 16;
    };
    const struct {
        const char* what;
        std::function<void(Img& screen, const Img& part, int x)> draw;
        std::function<std::uint32_t(std::uint32_t)> want;
    } ops[] = {
        {"copy", [](Img& s, const Img& part, int x) { s.image.copy(part.image, x, 1); },
         [](std::uint32_t p) { return p; }},
        {"darkened copy", [](Img& s, const Img& part, int x) { s.image.darken_copy(part.image, x, 1, 37); }, dark},
    };
    on_each_path([&] {
        for (const auto& op : ops)
            for (int w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 41})
                for (int x = 0; x < 16; ++x) {
                    SCOPED_TRACE(testing::Message() << op.what << ", " << w << " wide at " << x);
                    Img part(w, 3);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < w; ++i) part.at(i, j) = pic.at(i, j);
                    Img s(56, 5, BG);
                    op.draw(s, part, x);
                    ASSERT_TRUE(shows(s, x, 1, w, 3, BG, [&](int i, int j) { return op.want(pic.at(i, j)); }));
                }
    });
}

TEST(DarkenCopy, ZeroIsThePictureAndOneHundredIsBlack) {
    Img pic = coded(9, 4);
    Img s0(12, 6, BG), s100(12, 6, BG);
    s0.image.darken_copy(pic.image, 2, 1, 0);
    s100.image.darken_copy(pic.image, 5, 3, 100);
    EXPECT_TRUE(shows(s0, 2, 1, 9, 4, BG, [&](int i, int j) { return pic.at(i, j); }));
    EXPECT_TRUE(shows(s100, 5, 3, 9, 4, BG, [](int, int) { return 0u; }));
}

TEST(DarkenCopy, OutOfRangePercentagesClampEachChannel) {
    Img pic(2, 1);
    pic.at(0, 0) = pix_rgb(200, 100, 10);
    pic.at(1, 0) = pix_rgb(255, 0, 128);
    Img s(2, 1);
    s.image.darken_copy(pic.image, 0, 0, -50);  // brighter, clamped at 255
    EXPECT_EQ(s.at(0, 0), pix_rgb(255, 150, 15));
    EXPECT_EQ(s.at(1, 0), pix_rgb(255, 0, 192));
    s.image.darken_copy(pic.image, 0, 0, 150);  // below black, clamped at 0
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(s.at(1, 0), 0u);
}

// Blue values    10 20 30
//                40 50 60
//                70 80 90
Img grey3x3() {
    Img pic(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            int v = 10 * (3 * y + x + 1);
            pic.at(x, y) = pix_rgb(v, v, v);
        }
    return pic;
}
std::uint32_t grey(int v) { return pix_rgb(v, v, v); }

TEST(MosaicCopy, BlockOneIsThePictureWithItsTopByteCleared) {
    Img pic = coded(7, 5);
    for (auto& p : pic.px) p |= 0x5a000000u;
    Img s(9, 8, BG);
    s.image.mosaic_copy(pic.image, 1, 2, 1);
    EXPECT_TRUE(shows(s, 1, 2, 7, 5, BG, [&](int i, int j) { return pic.at(i, j) & 0xffffffu; }));
}

TEST(MosaicCopy, BlendsColumnsOutsideRowsInside) {
    // 10, then (10+50)/2 = 30, (30+80)/2 = 55, (55+60)/2 = 57, (57+90)/2 = 73: column 1 before column 2.
    Img pic = grey3x3();
    Img s(3, 3, BG);
    s.image.mosaic_copy(pic.image, 0, 0, 3);
    EXPECT_TRUE(shows(s, 0, 0, 3, 3, BG, [](int, int) { return grey(73); }));
}

TEST(MosaicCopy, BlocksAreCutAtThePictureEdgesAndBlendOnlyWhatLiesInside) {
    // Blocks of 2 over 3 x 3: (10+50)/2 = 30 at the top left; the right column, the bottom row and
    // the corner are partial blocks that keep their top-left colour.
    Img pic = grey3x3();
    Img s(5, 5, BG);
    s.image.mosaic_copy(pic.image, 1, 1, 2);
    const int want[3][3] = {{30, 30, 30}, {30, 30, 30}, {70, 70, 90}};
    EXPECT_TRUE(shows(s, 1, 1, 3, 3, BG, [&](int i, int j) { return grey(want[j][i]); }));
    // A block wider than the whole picture is the picture's size.
    Img big(5, 5, BG);
    big.image.mosaic_copy(pic.image, 0, 0, 11);
    EXPECT_TRUE(shows(big, 0, 0, 3, 3, BG, [](int, int) { return grey(73); }));
}

TEST(MosaicCopy, SkipsBlocksStartingLeftOrAboveAndCutsThoseAtTheRightAndBottom) {
    Img pic = grey3x3();
    // At (-1, -1) with blocks of 2 only the corner block (2, 2) starts inside: it lands on (1, 1).
    Img s(3, 3, BG);
    s.image.mosaic_copy(pic.image, -1, -1, 2);
    EXPECT_TRUE(shows(s, 1, 1, 1, 1, BG, [](int, int) { return grey(90); }));
    // At (2, 2) on a 3 x 3 screen the first block is cut to its top-left pixel.
    Img t(3, 3, BG);
    t.image.mosaic_copy(pic.image, 2, 2, 2);
    EXPECT_TRUE(shows(t, 2, 2, 1, 1, BG, [](int, int) { return grey(30); }));
    // Blocks of 1 partly outside: the clipped picture.
    Img u(3, 3, BG);
    u.image.mosaic_copy(pic.image, -2, 1, 1);
    EXPECT_TRUE(shows(u, -2, 1, 3, 3, BG, [&](int i, int j) { return pic.at(i, j); }));
}

TEST(MosaicCopy, EveryPixelOfABlockHasTheBlocksColour) {
    // A larger picture: each 4 x 4 block one colour, neighbouring blocks told apart.
    Img pic = coded(18, 10);
    Img s(18, 10, BG);
    s.image.mosaic_copy(pic.image, 0, 0, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 18; ++x) ASSERT_EQ(s.at(x, y), s.at(x / 4 * 4, y / 4 * 4)) << x << ", " << y;
    EXPECT_NE(s.at(0, 0), s.at(4, 0));
    EXPECT_NE(s.at(16, 8), s.at(12, 8));
}

TEST(MosaicCopy, EveryBlockOneToElevenAtEveryKindOfPlacementMatchesThePlainReference) {
    // A 23 x 17 picture (no block size from 2 to 11 divides both sides, so the right and bottom blocks
    // are partial) on a 30 x 21 screen, and a 101 x 17 one on a 108 x 21 screen (at every block size
    // eight and four whole blocks then lie side by side, with some left over, as across a screen-wide
    // picture): inside, cut by the screen's right and bottom edges, and started left of or above it,
    // where whole rows or columns of blocks are left out.
    for (const Img& pic : {speckled(23, 17), speckled(101, 17, 777)}) {
        const int sw = pic.w() + 7;
        const struct { const char* what; int x, y; } places[] = {
            {"inside", 3, 2},
            {"at the corner", 0, 0},
            {"cut by the right and bottom edges", sw - 16, 9},
            {"left of the screen", -5, 1},
            {"above the screen", 2, -7},
            {"left and above by one", -1, -1},
            {"left and above by a whole block and more", -12, -11},
            {"past the right edge", sw, 0},
            {"below the screen", 0, 21},
            {"far off to the left", -100000, 0},
        };
        for (int n = 1; n <= 11; ++n)
            for (const auto& p : places) {
                SCOPED_TRACE(testing::Message() << pic.w() << " wide, block " << n << ", " << p.what << " (" << p.x
                                                << ", " << p.y << ")");
                Img s(sw, 21, BG);
                const Img want = mosaic_reference(s, pic, p.x, p.y, n);
                s.image.mosaic_copy(pic.image, p.x, p.y, n);
                ASSERT_TRUE(same_pixels(s, want));
            }
    }
}

TEST(MosaicCopy, BlendsEachChannelOnItsOwnAndIgnoresTheTopByte) {
    // Worked by hand, blocks of 2 over 3 x 2. Block (0, 0): (200, 10, 7) with (101, 51, 250) gives
    // ((200 + 101) / 2, (10 + 51) / 2, (7 + 250) / 2) = (150, 30, 128): the blue sum 257 carries into no
    // other channel, and the set top bytes into none. Block (2, 0) has no column to its right: its own
    // top-left colour.
    Img pic(3, 2);
    pic.at(0, 0) = 0xff000000u | pix_rgb(200, 10, 7);
    pic.at(1, 0) = pix_rgb(0, 100, 255);
    pic.at(2, 0) = 0x80000000u | pix_rgb(33, 66, 99);
    pic.at(0, 1) = pix_rgb(1, 2, 3);
    pic.at(1, 1) = 0xff000000u | pix_rgb(101, 51, 250);
    pic.at(2, 1) = pix_rgb(8, 9, 10);
    Img s(4, 3, BG);
    s.image.mosaic_copy(pic.image, 1, 1, 2);
    const std::uint32_t a = pix_rgb(150, 30, 128), b = pix_rgb(33, 66, 99);
    EXPECT_TRUE(shows(s, 1, 1, 3, 2, BG, [&](int i, int) { return i < 2 ? a : b; }));
}

TEST(AroundBlack, EveryOperationBlacksAllItDoesNotDrawAndDrawsWhatItDrawsAlone) {
    // Each operation on a screen of another colour, with the rest made black in the same pass: inside,
    // at the corner, cut by the right and bottom edges, started left of and above the screen, wholly
    // off it each way (the whole screen black), and from a picture with no pixels.
    const Img pic = speckled(7, 5);
    const pixweave::PixImage none;
    const struct { const char* what; int x, y; bool empty; } places[] = {
        {"inside", 3, 2, false},          {"at the corner", 0, 0, false},     {"cut right and below", 9, 6, false},
        {"left and above", -2, -1, false}, {"past the right edge", 13, 0, false}, {"below", 0, 9, false},
        {"far off to the left", -100000, 3, false}, {"a picture with no pixels", 2, 2, true},
    };
    auto dark = [](std::uint32_t p) {
        auto d = [](int c) { return std::uint32_t(c - c * 30 / 100); };
        return d(p & 0xff) | d((p >> 8) & 0xff) << 8 | d((p >> 16) & 0xff) << 16;
    };
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.what << " (" << p.x << ", " << p.y << ")");
        const pixweave::PixImage& src = p.empty ? none : pic.image;
        const int w = p.empty ? 0 : pic.w(), h = p.empty ? 0 : pic.h();
        Img copied(13, 9, BG), part(13, 9, BG), darkened(13, 9, BG), black(13, 9, 0);
        copied.image.copy(src, p.x, p.y, pixweave::AROUND_BLACK);
        EXPECT_TRUE(shows(copied, p.x, p.y, w, h, 0, [&](int i, int j) { return pic.at(i, j); }));
        // columns 2..5 and rows 1..3 of the picture, drawn at (x, y)
        part.image.copy_rect(src, p.x, p.y, 2, 1, 4, 3, pixweave::AROUND_BLACK);
        EXPECT_TRUE(shows(part, p.x, p.y, std::min(w, 4), std::min(h, 3), 0,
                          [&](int i, int j) { return pic.at(i + 2, j + 1); }));
        darkened.image.darken_copy(src, p.x, p.y, 30, pixweave::AROUND_BLACK);
        EXPECT_TRUE(shows(darkened, p.x, p.y, w, h, 0, [&](int i, int j) { return dark(pic.at(i, j)); }));
        for (int n : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "mosaic of " << n);
            Img mosaic(13, 9, BG);
            mosaic.image.mosaic_copy(src, p.x, p.y, n, pixweave::AROUND_BLACK);
            if (p.empty) EXPECT_TRUE(all_black(mosaic));
            else EXPECT_TRUE(same_pixels(mosaic, mosaic_reference(black, pic, p.x, p.y, n)));
        }
    }
}

TEST(EmptyImages, DrawNothingAndTakeNothing) {
    pixweave::PixImage none;
    Img s(4, 4, BG), pic = coded(2, 2);
    s.image.copy(none, 0, 0);
    s.image.darken_copy(none, 0, 0, 50);
    s.image.mosaic_copy(none, 0, 0, 3);
    s.image.or_blit(none, 0, 0);
    for (auto p : s.px) EXPECT_EQ(p, BG);
    none.fill(1, 2, 3);
    none.copy(pic.image, 0, 0);
    none.mosaic_copy(pic.image, 0, 0, 2);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.pixels, nullptr);
}
