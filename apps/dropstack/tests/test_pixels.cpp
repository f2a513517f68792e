// The keyed copies: the run-index copy gives exactly the pixels of the plain keyed copy, clipped the same
// way, and an opaque copy moves black too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pixels.h"

using namespace dropstack;

namespace {

struct Buffer {
    std::vector<std::uint32_t> px;
    Pixels view;
    Buffer(int w, int h, std::uint32_t value = 0) : px(w * h, value), view{px.data(), w, h, w} {}
};

}  // namespace

TEST(Pixels, RunCopyMatchesTheKeyedCopyEverywhere) {
    std::mt19937 rng(7);
    Buffer src(61, 37);
    // Runs of every length, black between them, and a fully opaque row and a fully black row.
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 61; ++x) {
            const bool opaque = y == 3 || (y != 4 && (rng() % 3 != 0));
            src.px[y * 61 + x] = opaque ? 0x010000u * (rng() % 256) + 0x0101u * (1 + rng() % 200) : 0;
        }
    RunIndex runs;
    index_runs(src.view, runs);
    ASSERT_EQ(runs.row.size(), 38u);
    EXPECT_EQ(runs.row[4] - runs.row[3], 1u) << "an opaque row is one run";
    EXPECT_EQ(runs.row[5] - runs.row[4], 0u) << "a black row has none";
    for (int trial = 0; trial < 3000; ++trial) {
        const int sx = static_cast<int>(rng() % 80) - 10, sy = static_cast<int>(rng() % 50) - 6;
        const int w = static_cast<int>(rng() % 70), h = static_cast<int>(rng() % 45);
        const int x = static_cast<int>(rng() % 60) - 20, y = static_cast<int>(rng() % 40) - 15;
        Buffer a(40, 30, 0x123456), b(40, 30, 0x123456);
        copy_pixels(a.view, x, y, src.view, sx, sy, w, h, true);
        copy_runs(b.view, x, y, src.view, runs, sx, sy, w, h);
        ASSERT_EQ(a.px, b.px) << "source (" << sx << ", " << sy << ") " << w << "x" << h << " to (" << x << ", " << y << ")";
    }
}

TEST(Pixels, KeyedSkipsBlackAndOpaqueCopiesIt) {
    Buffer src(2, 1);
    src.px = {0x000000, 0xFF0000};
    src.view.px = src.px.data();
    Buffer keyed(2, 1, 0x00FF00), opaque(2, 1, 0x00FF00);
    copy_pixels(keyed.view, 0, 0, src.view, 0, 0, 2, 1, true);
    copy_pixels(opaque.view, 0, 0, src.view, 0, 0, 2, 1, false);
    EXPECT_EQ(keyed.px, (std::vector<std::uint32_t>{0x00FF00, 0xFF0000}));
    EXPECT_EQ(opaque.px, (std::vector<std::uint32_t>{0x000000, 0xFF0000}));
    fill_pixels(opaque.view, 0);
    EXPECT_EQ(opaque.px, (std::vector<std::uint32_t>{0, 0}));
}
