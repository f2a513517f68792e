// The heaviest step of each picture show on a photo-frame screen (280 x 376, a 240 x 320 picture) and on
// a full-HD screen (1920 x 1080, a 484 x 640 picture), beside memset of the screen + memcpy of the
// picture and beside pixman's fill + copy of the same bytes, all in this one run.
//   pixweave_bench [milliseconds per measurement, default 150]
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "show.h"

using namespace pixweave;
using Clock = std::chrono::steady_clock;

namespace {

int budget_ms = 150;
volatile std::uint32_t sink;

// Microseconds per call: the best of five rounds, each as many calls as fit in a fifth of the budget.
double time_us(const std::function<void()>& call) {
    for (int i = 0; i < 3; ++i) call();
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        long calls = 0;
        auto start = Clock::now(), end = start + std::chrono::milliseconds(budget_ms / 5);
        while (Clock::now() < end) {
            for (int i = 0; i < 8; ++i) call();
            calls += 8;
        }
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
        best = std::min(best, us);
    }
    return best;
}

struct Image {
    std::vector<std::uint32_t> px;
    PixImage image;
    Image(int w, int h) : px(std::size_t(w) * h) {
        std::uint32_t s = 12345;
        for (auto& p : px) p = (s = s * 1664525u + 1013904223u) >> 8;
        image = PixImage::over(px.data(), w, h);
    }
};

struct Case {
    const char* name;
    Effect effect;
    std::function<void(ShowState&, const Show&, const PixImage&)> setup;  // the state just before the step
};

// Sets the state a few steps into a show whose hold has just begun at t = 0.
ShowState at(int step, int exit_mark = 0) {
    ShowState s;
    s.step = step;
    s.exit_mark = exit_mark;
    return s;
}

void run(int sw, int sh, int pw, int ph) {
    Image screen(sw, sh), picture(pw, ph);
    Show show;
    show.screen = &screen.image;
    show.hold_ms = 1 << 30;
    show.home_top = sh == 376 ? WIPE_TOP : HOME_CENTRED;
    show.rand = [] { return 1; };
    const PixImage& p = picture.image;
    const int hx = show.home_x(p), hy = show.home_y(p), d = sw / 10;

    std::vector<Case> cases = {
        {"cut, hold", EFFECT_CUT, [](ShowState& s, const Show&, const PixImage&) { s = at(5); }},
        {"fade, first step (fill + 95 %)", EFFECT_FADE, [](ShowState& s, const Show&, const PixImage&) { s = at(0); }},
        {"fade, out", EFFECT_FADE, [](ShowState& s, const Show&, const PixImage&) { s = at(30, 25); }},
        {"slide right, entry", EFFECT_SLIDE_RIGHT,
         [&](ShowState& s, const Show&, const PixImage&) { s = at(8); s.x = hx - d; s.y = hy; }},
        {"slide left, entry", EFFECT_SLIDE_LEFT,
         [&](ShowState& s, const Show&, const PixImage&) { s = at(8); s.x = hx + d; s.y = hy; }},
        {"wipe, first exit step", EFFECT_WIPE,
         [&](ShowState& s, const Show&, const PixImage&) { s = at(30, 30); s.reveal = pw; }},
        {"split, first exit step", EFFECT_SPLIT,
         [&](ShowState& s, const Show&, const PixImage&) { s = at(30, 30); s.half = pw / 2; s.y = WIPE_TOP; }},
        {"bounce left, mid-screen", EFFECT_BOUNCE_LEFT,
         [&](ShowState& s, const Show&, const PixImage&) {
             s = at(20); s.bounces = 1; s.x = (sw - pw) / 2; s.y = (sh - ph) / 2; s.velocity_x = 1; s.velocity_y = 1;
         }},
        {"bounce right, mid-screen", EFFECT_BOUNCE_RIGHT,
         [&](ShowState& s, const Show&, const PixImage&) {
             s = at(20); s.bounces = 1; s.x = (sw - pw) / 2; s.y = (sh - ph) / 2; s.velocity_x = -1; s.velocity_y = 1;
         }},
    };

    // The references: memset of the screen and memcpy of the picture; pixman's fill and copy.
    std::vector<std::uint32_t> copy_to(std::size_t(pw) * ph);
    double mem = time_us([&] {
        std::memset(screen.px.data(), 0, screen.px.size() * 4);
        std::memcpy(copy_to.data(), picture.px.data(), copy_to.size() * 4);
        sink = copy_to[7] + screen.px[5];
    });
    double pix = time_us([&] {
        pixman_fill(screen.px.data(), sw, 32, 0, 0, sw, sh, 0);
        pixman_blt(picture.px.data(), screen.px.data(), pw, sw, 32, 32, 0, 0, hx, std::max(hy, 0), pw,
                   std::min(ph, sh));
        sink = screen.px[5];
    });

    std::printf("\nscreen %d x %d, picture %d x %d: memset + memcpy %.1f us, pixman fill + blt %.1f us\n", sw,
                sh, pw, ph, mem, pix);
    std::printf("  %-34s %10s %12s %10s\n", "step", "us", "/ mem", "/ pixman");
    auto report = [&](const char* name, double us) {
        std::printf("  %-34s %10.1f %11.2fx %9.2fx\n", name, us, us / mem, us / pix);
    };
    for (const auto& c : cases) {
        ShowState start;
        c.setup(start, show, p);
        double us = time_us([&] {
            show.state = start;
            run_step(show, c.effect, p, 0);
        });
        report(c.name, us);
    }
    // The mosaic: every block it draws, entry (fill + blocks 9..1) and exit (fill + blocks 1..11).
    double worst = 0;
    int worst_block = 0;
    for (int block = 1; block <= MOSAIC_EXIT_BLOCK; ++block) {
        ShowState start = block <= MOSAIC_ENTRY_BLOCK ? at(MOSAIC_ENTRY_BLOCK - block) : at(30 + block - 1, 30);
        double us = time_us([&] {
            show.state = start;
            run_step(show, EFFECT_MOSAIC, p, 0);
        });
        if (us > worst) worst = us, worst_block = block;
    }
    char name[64];
    std::snprintf(name, sizeof name, "mosaic, heaviest (block %d)", worst_block);
    report(name, worst);
    double hold = time_us([&] {
        show.state = at(20);
        run_step(show, EFFECT_MOSAIC, p, 0);
    });
    report("mosaic, hold (copy only)", hold);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) budget_ms = std::max(20, std::atoi(argv[1]));
    std::printf("pixweave: the heaviest step of each show (best of 5 rounds)\n");
    run(280, 376, 240, 320);
    run(1920, 1080, 484, 640);
    return 0;
}
