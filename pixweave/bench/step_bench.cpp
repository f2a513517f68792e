// The heaviest step of each picture show on a photo-frame screen (280 x 376, a 240 x 320 picture) and on
// a full-HD screen (1920 x 1080, a 484 x 640 picture), beside a reference that writes the same bytes
// into the same screen image: memset where the step leaves the screen black, memcpy of the picture
// where the step draws it. On the host also beside pixman's fill and copy of those same bytes. Each
// time is the median of nine rounds, the step's rounds taking turns with its references', and each
// ratio the median of the nine rounds' own ratios.
//   pixweave_bench [milliseconds per measurement, default 150]
#if defined(PIXWEAVE_BENCH_PIXMAN)
#include <pixman.h>
#endif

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
constexpr int ROUNDS = 9;

double median_of(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Microseconds per call of each of the calls in each of nine rounds, a round as many calls as fit in a
// ninth of the budget of a measurement. The rounds of the calls take turns, so that what else the machine
// runs meanwhile falls on all of them alike.
std::vector<std::vector<double>> time_us(const std::vector<std::function<void()>>& calls) {
    for (const auto& call : calls)
        for (int i = 0; i < 3; ++i) call();
    std::vector<std::vector<double>> us(calls.size(), std::vector<double>(ROUNDS));
    for (int round = 0; round < ROUNDS; ++round)
        for (std::size_t c = 0; c < calls.size(); ++c) {
            long n = 0;
            auto start = Clock::now(), end = start + std::chrono::microseconds(budget_ms * 1000 / ROUNDS);
            while (Clock::now() < end) {
                for (int i = 0; i < 4; ++i) calls[c]();
                n += 4;
            }
            us[c][round] = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n;
        }
    return us;
}

// The median of each round's own ratio of call a to call b: a machine that slows for a while (a shared
// one does) slows both rounds of a pair alike, where the two medians may come from rounds far apart.
double paired_ratio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = a[i] / b[i];
    return median_of(r);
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

// A rectangle of the picture a step writes: w x h from (sx, sy) to (dx, dy), already inside both images.
struct Piece {
    int dx, dy, sx, sy, w, h;
};

// What one step writes: the picture pieces, and black over the rest of the screen when it fills.
struct Writes {
    bool black = true;
    std::vector<Piece> pieces;
};

Piece clipped(int sw, int sh, int pw, int ph, int dx, int dy, int sx, int sy, int w, int h) {
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({w, sw - dx, pw - sx});
    h = std::min({h, sh - dy, ph - sy});
    return {dx, dy, sx, sy, std::max(w, 0), std::max(h, 0)};
}

// The reference: the same bytes into the same screen, row by row, memset for the black runs and memcpy
// for the picture's. The pieces of one step lie side by side in the same rows.
void reference(Image& screen, const Image& picture, const Writes& writes) {
    const int sw = screen.image.width, sh = screen.image.height, pw = picture.image.width;
    std::vector<Piece> pieces = writes.pieces;
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.dx < b.dx; });
    for (int y = 0; y < sh; ++y) {
        std::uint32_t* row = screen.px.data() + std::size_t(y) * sw;
        int x = 0;
        for (const Piece& p : pieces) {
            if (y < p.dy || y >= p.dy + p.h || p.w == 0) continue;
            if (writes.black) std::memset(row + x, 0, std::size_t(p.dx - x) * 4);
            std::memcpy(row + p.dx, picture.px.data() + std::size_t(p.sy + y - p.dy) * pw + p.sx, std::size_t(p.w) * 4);
            x = p.dx + p.w;
        }
        if (writes.black) std::memset(row + x, 0, std::size_t(sw - x) * 4);
    }
    sink = screen.px[5];
}

#if defined(PIXWEAVE_BENCH_PIXMAN)
// pixman's fill and copy of the same bytes: the black rows above and below the pieces, the black runs
// beside and between them, and each piece.
void with_pixman(Image& screen, const Image& picture, const Writes& writes) {
    const int sw = screen.image.width, sh = screen.image.height, pw = picture.image.width;
    std::uint32_t* s = screen.px.data();
    std::uint32_t* p = const_cast<std::uint32_t*>(picture.px.data());
    int top = sh, bottom = 0;
    for (const Piece& q : writes.pieces)
        if (q.w > 0 && q.h > 0) top = std::min(top, q.dy), bottom = std::max(bottom, q.dy + q.h);
    if (writes.black) {
        if (top >= bottom) {
            pixman_fill(s, sw, 32, 0, 0, sw, sh, 0);
        } else {
            pixman_fill(s, sw, 32, 0, 0, sw, top, 0);
            pixman_fill(s, sw, 32, 0, bottom, sw, sh - bottom, 0);
            std::vector<Piece> pieces = writes.pieces;
            std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.dx < b.dx; });
            int x = 0;
            for (const Piece& q : pieces) {
                if (q.dx > x) pixman_fill(s, sw, 32, x, top, q.dx - x, bottom - top, 0);
                x = q.dx + q.w;
            }
            if (x < sw) pixman_fill(s, sw, 32, x, top, sw - x, bottom - top, 0);
        }
    }
    for (const Piece& q : writes.pieces)
        if (q.w > 0 && q.h > 0) pixman_blt(p, s, pw, sw, 32, 32, q.sx, q.sy, q.dx, q.dy, q.w, q.h);
    sink = s[5];
}
#endif

struct Case {
    const char* name;
    Effect effect;
    ShowState start;  // the state just before the step
    Writes writes;    // what it writes
};

// The state a few steps into a show whose hold has just begun at t = 0.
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
    // The picture whole at (x, y), or part of it.
    auto whole = [&](int x, int y) { return clipped(sw, sh, pw, ph, x, y, 0, 0, pw, ph); };
    auto part = [&](int dx, int dy, int sx, int w) { return clipped(sw, sh, pw, ph, dx, dy, sx, 0, w, ph); };
    auto with = [](ShowState s, auto change) { change(s); return s; };
    const int reveal = pw - pw / 10, half = pw / 2 - pw / 20;
    const int mid_x = (sw - pw) / 2, mid_y = (sh - ph) / 2;

    std::vector<Case> cases = {
        {"cut, hold", EFFECT_CUT, at(5), {true, {whole(hx, hy)}}},
        {"fade, first step (fill + 95 %)", EFFECT_FADE, at(0), {true, {whole(hx, hy)}}},
        {"fade, out", EFFECT_FADE, at(30, 25), {false, {whole(hx, hy)}}},
        {"slide right, entry", EFFECT_SLIDE_RIGHT, with(at(8), [&](ShowState& s) { s.x = hx - d - 1; s.y = hy; }),
         {true, {whole(hx - 1, hy)}}},
        {"slide left, entry", EFFECT_SLIDE_LEFT, with(at(8), [&](ShowState& s) { s.x = hx + d + 1; s.y = hy; }),
         {true, {whole(hx + 1, hy)}}},
        {"wipe, first exit step", EFFECT_WIPE, with(at(30, 30), [&](ShowState& s) { s.reveal = pw; }),
         {true, {part(hx + pw - reveal, WIPE_TOP, pw - reveal, reveal)}}},
        {"split, first exit step", EFFECT_SPLIT,
         with(at(30, 30), [&](ShowState& s) { s.half = pw / 2; s.y = WIPE_TOP; }),
         {true, {part(hx, WIPE_TOP, 0, half), part(hx + pw - half, WIPE_TOP, pw - half, half)}}},
        {"bounce left, mid-screen", EFFECT_BOUNCE_LEFT,
         with(at(20), [&](ShowState& s) { s.bounces = 1; s.x = mid_x - 1; s.y = mid_y - 1; s.velocity_x = 1; s.velocity_y = 1; }),
         {true, {whole(mid_x, mid_y)}}},
        {"bounce right, mid-screen", EFFECT_BOUNCE_RIGHT,
         with(at(20), [&](ShowState& s) { s.bounces = 1; s.x = mid_x + 1; s.y = mid_y - 1; s.velocity_x = -1; s.velocity_y = 1; }),
         {true, {whole(mid_x, mid_y)}}},
    };
    // The mosaic: every block it draws, entry (blocks 9..1) and exit (blocks 1..11), and its hold.
    char names[MOSAIC_EXIT_BLOCK + 1][48];
    for (int block = 1; block <= MOSAIC_EXIT_BLOCK; ++block) {
        std::snprintf(names[block], sizeof names[block], "mosaic, block %d", block);
        ShowState start = block <= MOSAIC_ENTRY_BLOCK ? at(MOSAIC_ENTRY_BLOCK - block) : at(30 + block - 1, 30);
        cases.push_back({names[block], EFFECT_MOSAIC, start, {true, {whole(hx, hy)}}});
    }
    cases.push_back({"mosaic, hold (copy only)", EFFECT_MOSAIC, at(20), {false, {whole(hx, hy)}}});

    std::printf("\nscreen %d x %d, picture %d x %d (medians of %d rounds; each ratio the median of the rounds' own)\n", sw, sh,
                pw, ph, ROUNDS);
#if defined(PIXWEAVE_BENCH_PIXMAN)
    std::printf("  %-34s %9s %9s %8s %9s %8s\n", "step", "us", "ref us", "/ ref", "pixman", "/ pixman");
#else
    std::printf("  %-34s %9s %9s %8s\n", "step", "us", "ref us", "/ ref");
#endif
    double worst = 0;
    for (const auto& c : cases) {
        std::vector<std::function<void()>> calls = {
            [&] {
                show.state = c.start;
                run_step(show, c.effect, p, 0);
            },
            [&] { reference(screen, picture, c.writes); },
        };
#if defined(PIXWEAVE_BENCH_PIXMAN)
        calls.push_back([&] { with_pixman(screen, picture, c.writes); });
#endif
        const std::vector<std::vector<double>> t = time_us(calls);
        const double us = median_of(t[0]), ref = median_of(t[1]), to_ref = paired_ratio(t[0], t[1]);
        std::printf("  %-34s %9.1f %9.1f %7.2fx", c.name, us, ref, to_ref);
#if defined(PIXWEAVE_BENCH_PIXMAN)
        std::printf(" %9.1f %7.2fx", median_of(t[2]), paired_ratio(t[0], t[2]));
#endif
        std::printf("\n");
        worst = std::max(worst, to_ref);
    }
    std::printf("  the step farthest from its reference: %.2fx\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) budget_ms = std::max(20, std::atoi(argv[1]));
    std::printf("pixweave: the heaviest step of each show beside the same bytes written plainly\n");
    run(280, 376, 240, 320);
    run(1920, 1080, 484, 640);
    return 0;
}
