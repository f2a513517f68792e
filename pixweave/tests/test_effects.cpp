// Each picture show stepped on small images with a scripted clock and generator: what every step draws,
// when the hold begins and ends, and the call that ends the show.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "pix_test_util.h"
#include "show.h"

using namespace pixtest;
using namespace pixweave;

namespace {

// A 56 x 60 screen and a 40 x 30 picture: home (8, 20). Steps 10 ms apart from t = 1000.
struct Rig {
    Img screen{56, 60, 0x00777777};
    Img pic = coded(40, 30);
    Show show;
    std::deque<int> script;  // what the generator answers, in order
    int draws = 0;
    std::uint32_t now = 1000;

    Rig() {
        show.screen = &screen.image;
        show.hold_ms = 100;
        show.rand = [this] {
            ++draws;
            if (script.empty()) {
                ADD_FAILURE() << "the generator was drawn more often than scripted";
                return 0;
            }
            int r = script.front();
            script.pop_front();
            return r;
        };
    }
    int step(Effect e) {
        int r = run_step(show, e, pic.image, now);
        now += 10;
        return r;
    }
    // Steps until the hold check ends the hold (exit mark set); returns how many steps that took.
    int run_until_exit(Effect e) {
        int calls = 0;
        while (show.state.exit_mark == 0 && calls < 1000) {
            EXPECT_EQ(step(e), 1);
            ++calls;
        }
        return calls;
    }
    testing::AssertionResult picture_at(int x, int y) { return shows_picture(screen, pic, x, y); }
};

std::uint32_t darken(std::uint32_t p, int k) {
    auto c = [k](std::uint32_t v) { return int(v & 0xff) - int(v & 0xff) * k / 100; };
    return pix_rgb(c(p >> 16), c(p >> 8), c(p));
}

}  // namespace

TEST(Cut, ShowsThePictureAtHomeHoldsThenEndsWithoutDrawing) {
    Rig r;
    EXPECT_EQ(r.step(EFFECT_CUT), 1);
    EXPECT_TRUE(r.picture_at(8, 20));
    EXPECT_EQ(r.show.state.hold_start, 1000u);
    // 100 ms held is not yet over the hold time; 110 is.
    while (r.now <= 1100) EXPECT_EQ(r.step(EFFECT_CUT), 1);
    EXPECT_EQ(r.show.state.exit_mark, 0);
    EXPECT_EQ(r.step(EFFECT_CUT), 1);  // t = 1110
    EXPECT_EQ(r.show.state.exit_mark, 12);
    r.screen.image.fill(1, 1, 1);
    EXPECT_EQ(r.step(EFFECT_CUT), 0);
    EXPECT_EQ(r.show.state.step, 0);
    EXPECT_EQ(r.screen.at(0, 0), 0x010101u) << "the ending call draws nothing";
    EXPECT_EQ(r.step(EFFECT_CUT), 1) << "the next call starts a new show";
    EXPECT_EQ(r.show.state.hold_start, 1130u);
}

TEST(Hold, IsMeasuredFromItsStartAndReadsTheHoldTimeAtEveryCheck) {
    struct Case { const char* what; std::uint32_t start; int hold_ms; int change_after; int new_hold; int calls; } cases[] = {
        {"1000 ms", 1000, 1000, -1, 0, 102},
        {"shortened during the hold", 1000, 1000, 20, 50, 21},
        {"lengthened during the hold", 1000, 50, 3, 200, 22},
        {"across the clock's wrap", 0xffffffc0u, 100, -1, 0, 12},
        {"zero", 1000, 0, -1, 0, 2},
        {"negative", 1000, -600, -1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.now = c.start;
        r.show.hold_ms = c.hold_ms;
        int calls = 0;
        while (r.show.state.exit_mark == 0 && calls < 2000) {
            r.step(EFFECT_CUT);
            if (++calls == c.change_after) r.show.hold_ms = c.new_hold;
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(Fade, InByFivePercentStepsNothingNewAtStepNineteenOutToBlack) {
    Rig r;
    auto faded = [&](int k) {
        return shows(r.screen, 8, 20, 40, 30, 0, [&](int i, int j) { return darken(r.pic.at(i, j), k); });
    };
    for (int n = 0; n < 19; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(r.step(EFFECT_FADE), 1);
        EXPECT_TRUE(faded(95 - 5 * n));
    }
    r.screen.at(0, 0) = 0x123456;
    EXPECT_EQ(r.step(EFFECT_FADE), 1);  // step 19: the hold begins, nothing is drawn
    EXPECT_EQ(r.screen.at(0, 0), 0x123456u);
    EXPECT_EQ(r.show.state.hold_start, 1190u);
    r.screen.at(0, 0) = 0;
    EXPECT_EQ(r.step(EFFECT_FADE), 1);
    EXPECT_TRUE(r.picture_at(8, 20));
    r.run_until_exit(EFFECT_FADE);
    for (int k = 5; k < 100; k += 5) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.step(EFFECT_FADE), 1);
        EXPECT_TRUE(faded(k));
    }
    EXPECT_EQ(r.step(EFFECT_FADE), 0);  // darkened 100 percent: drawn black, and the show ends
    EXPECT_TRUE(all_black(r.screen));
    EXPECT_EQ(r.show.state.step, 0);
}

TEST(Slides, MoveATenthOfTheScreenPerStepSnapHomeAtStepNineAndLeaveThroughTheFarEdge) {
    struct Case { Effect effect; int entry[9]; int exit_first, exit_last; } cases[] = {
        // d = 56 / 10 = 5; from -40 rightwards, never beyond home 8; out until x > 56
        {EFFECT_SLIDE_RIGHT, {-35, -30, -25, -20, -15, -10, -5, 0, 5}, 13, 53},
        // from 56 leftwards, never below home 8; out until x < -40
        {EFFECT_SLIDE_LEFT, {51, 46, 41, 36, 31, 26, 21, 16, 11}, 3, -37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        Rig r;
        for (int n = 0; n < 9; ++n) {
            EXPECT_EQ(r.step(c.effect), 1);
            EXPECT_EQ(r.show.state.x, c.entry[n]) << "step " << n;
            EXPECT_TRUE(r.picture_at(c.entry[n], 20)) << "step " << n;
        }
        EXPECT_EQ(r.step(c.effect), 1);  // step 9: home at once, the hold begins
        EXPECT_EQ(r.show.state.x, 8);
        EXPECT_EQ(r.show.state.hold_start, 1090u);
        for (int y = 20; y < 50; ++y)
            for (int x = 8; x < 48; ++x) ASSERT_EQ(r.screen.at(x, y), r.pic.at(x - 8, y - 20));
        r.run_until_exit(c.effect);
        int x = c.exit_first, dx = c.effect == EFFECT_SLIDE_RIGHT ? 5 : -5;
        for (; x != c.exit_last + dx; x += dx) {
            EXPECT_EQ(r.step(c.effect), 1);
            EXPECT_TRUE(r.picture_at(x, 20)) << "exit at " << x;
        }
        EXPECT_EQ(r.step(c.effect), 0);
        EXPECT_EQ(r.show.state.step, 0);
    }
}

TEST(Wipe, UncoversFromTheLeftHoldsThenCoversFromTheLeftEndingBelowZero) {
    Rig r;
    auto left = [&](int reveal) {
        return shows(r.screen, 8, 20, 40, 30, 0, [&](int i, int j) { return i < reveal ? r.pic.at(i, j) : 0; });
    };
    auto right = [&](int reveal) {
        return shows(r.screen, 8, 20, 40, 30, 0, [&](int i, int j) { return i >= 40 - reveal ? r.pic.at(i, j) : 0; });
    };
    for (int n = 0; n < 9; ++n) {  // g = 40 / 10 = 4
        EXPECT_EQ(r.step(EFFECT_WIPE), 1);
        EXPECT_TRUE(left(4 * (n + 1))) << "step " << n;
    }
    EXPECT_EQ(r.step(EFFECT_WIPE), 1);
    EXPECT_TRUE(left(40));
    EXPECT_EQ(r.show.state.hold_start, 1090u);
    r.run_until_exit(EFFECT_WIPE);
    for (int reveal = 36; reveal >= 4; reveal -= 4) {
        EXPECT_EQ(r.step(EFFECT_WIPE), 1);
        EXPECT_TRUE(right(reveal)) << "reveal " << reveal;
    }
    EXPECT_EQ(r.step(EFFECT_WIPE), 1);  // width exactly 0: a black screen
    EXPECT_TRUE(all_black(r.screen));
    EXPECT_EQ(r.step(EFFECT_WIPE), 0);  // it would drop below 0
    EXPECT_EQ(r.show.state.reveal, 0);
}

TEST(Split, StripsGrowFromBothEdgesMeetAndShrinkBack) {
    Rig r;
    auto strips = [&](int half) {
        return shows(r.screen, 8, 20, 40, 30, 0,
                     [&](int i, int j) { return i < half || i >= 40 - half ? r.pic.at(i, j) : 0; });
    };
    for (int n = 0; n < 9; ++n) {  // s = 40 / 20 = 2
        EXPECT_EQ(r.step(EFFECT_SPLIT), 1);
        EXPECT_TRUE(strips(2 * (n + 1))) << "step " << n;
    }
    EXPECT_EQ(r.step(EFFECT_SPLIT), 1);
    EXPECT_EQ(r.show.state.half, 20);
    EXPECT_TRUE(r.picture_at(8, 20));
    r.run_until_exit(EFFECT_SPLIT);
    for (int half = 18; half >= 2; half -= 2) {
        EXPECT_EQ(r.step(EFFECT_SPLIT), 1);
        EXPECT_TRUE(strips(half)) << "half " << half;
    }
    EXPECT_EQ(r.step(EFFECT_SPLIT), 1);
    EXPECT_TRUE(all_black(r.screen));
    EXPECT_EQ(r.step(EFFECT_SPLIT), 0);
}

TEST(Mosaic, RefinesFromBlockNineSharpAtStepNineCoarsensToElevenAndEnds) {
    Rig r;
    // Each step's screen: black with the picture's blocks at home, as the plain reference paints them.
    r.pic = speckled(40, 30);
    auto mosaic = [&](int block) { return same_pixels(r.screen, mosaic_reference(Img(56, 60), r.pic, 8, 20, block)); };
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(r.step(EFFECT_MOSAIC), 1);
        EXPECT_TRUE(mosaic(9 - n)) << "step " << n;
    }
    EXPECT_EQ(r.step(EFFECT_MOSAIC), 1);
    EXPECT_TRUE(r.picture_at(8, 20));
    r.run_until_exit(EFFECT_MOSAIC);
    for (int m = 1; m <= 10; ++m) {
        EXPECT_EQ(r.step(EFFECT_MOSAIC), 1);
        EXPECT_TRUE(mosaic(m)) << "block " << m;
    }
    EXPECT_EQ(r.step(EFFECT_MOSAIC), 0);  // block 11 is drawn, and the show ends
    EXPECT_TRUE(mosaic(11));
}

TEST(BounceLeft, DrawsItsStartEveryContactAndLeavesAfterTheHold) {
    Rig r;
    r.show.hold_ms = 25;
    // y = 7 % 30, vx = 4 + 2 % 4, vy = 5 % 10 - 5 = 0, so 4; then the contacts' draws.
    r.script = {7, 2, 5, 3, 1, 6};
    struct Expect { int x, y, bounces, draws; } calls[] = {
        {-34, 11, 0, 3}, {-28, 15, 0, 3}, {-22, 19, 0, 3}, {-16, 23, 0, 3}, {-10, 27, 0, 3},
        {-4, 30, 0, 4},  // bottom edge: vy = -(4 + 3 % 4) = -7
        {2, 23, 0, 4}, {8, 16, 0, 4}, {14, 9, 0, 4},
        {16, 2, 1, 5},   // right edge: the first contact starts the hold, vx = -(4 + 1 % 4) = -5
        {11, 0, 1, 6},   // top edge: vy = 4 + 6 % 4 = 6
        {6, 6, 1, 6}, {1, 12, 1, 6},  // 30 ms after the contact the hold is over
    };
    int c = 0;
    for (const auto& e : calls) {
        SCOPED_TRACE(testing::Message() << "call " << ++c);
        EXPECT_EQ(r.step(EFFECT_BOUNCE_LEFT), 1);
        EXPECT_EQ(r.show.state.x, e.x);
        EXPECT_EQ(r.show.state.y, e.y);
        EXPECT_EQ(r.show.state.bounces, e.bounces);
        EXPECT_EQ(r.draws, e.draws);
        EXPECT_TRUE(r.picture_at(e.x, e.y));
    }
    EXPECT_EQ(r.show.state.hold_start, 1090u);
    EXPECT_EQ(r.show.state.exit_mark, 14);
    // Nothing bounces any more: x falls by 5 and y rises by 6 until the picture is past x = -40.
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.step(EFFECT_BOUNCE_LEFT), 1);
        EXPECT_TRUE(r.picture_at(1 - 5 * k, 12 + 6 * k));
    }
    EXPECT_EQ(r.step(EFFECT_BOUNCE_LEFT), 0);
    EXPECT_EQ(r.show.state.step, 0);
    EXPECT_EQ(r.draws, 6);
}

TEST(BounceRight, EntersFromTheRightAndItsFirstLeftContactStartsTheHold) {
    Rig r;
    // y = 31 % 30 = 1, vx = -(4 + 3 % 4) = -7, vy = 15 % 10 - 5 = 0, so 3.
    r.script = {31, 3, 15, 0};
    EXPECT_EQ(r.step(EFFECT_BOUNCE_RIGHT), 1);
    EXPECT_EQ(r.show.state.x, 49);
    EXPECT_EQ(r.show.state.y, 4);
    EXPECT_TRUE(r.picture_at(49, 4));
    // The right edge does not bounce it while it enters: x 42, 35, ..., 0 at the 8th call.
    for (int c = 2; c <= 8; ++c) EXPECT_EQ(r.step(EFFECT_BOUNCE_RIGHT), 1);
    EXPECT_EQ(r.show.state.bounces, 0);
    EXPECT_EQ(r.show.state.x, 0);
    EXPECT_EQ(r.step(EFFECT_BOUNCE_RIGHT), 1);  // x = -7: the first contact, vx = 4 + 0 % 4
    EXPECT_EQ(r.show.state.x, 0);
    EXPECT_EQ(r.show.state.y, 28);
    EXPECT_EQ(r.show.state.velocity_x, 4);
    EXPECT_EQ(r.show.state.bounces, 1);
    EXPECT_EQ(r.show.state.hold_start, 1080u);
    EXPECT_EQ(r.draws, 4);
    EXPECT_TRUE(r.picture_at(0, 28));
}

TEST(Bounces, SkipAPictureLargerThanTheScreenInEitherDirection) {
    for (Effect e : {EFFECT_BOUNCE_LEFT, EFFECT_BOUNCE_RIGHT})
        for (auto size : {std::pair{39, 60}, std::pair{56, 29}, std::pair{20, 10}}) {
            SCOPED_TRACE(testing::Message() << e << " on " << size.first << "x" << size.second);
            Rig r;
            Img small(size.first, size.second, 0x00555555);
            r.show.screen = &small.image;
            EXPECT_EQ(r.step(e), 0);
            EXPECT_EQ(r.show.state.step, 0);
            EXPECT_EQ(r.draws, 0);
            for (auto p : small.px) EXPECT_EQ(p, 0x00555555u);
        }
}

TEST(Shows, EndOnAPictureThatHasNoPixels) {
    // A picture whose bitmap failed to load: every show still ends, and draws no picture.
    for (int e = 0; e < EFFECT_COUNT; ++e) {
        SCOPED_TRACE(e);
        Rig r;
        r.script = {1, 2, 3};
        PixImage none;
        int calls = 0;
        while (run_step(r.show, e, none, r.now += 10) && calls < 5000) ++calls;
        EXPECT_LT(calls, 5000);
    }
}

TEST(Shows, HomeRowIsTwentyOrCentred) {
    Rig r;
    EXPECT_EQ(r.show.home_y(r.pic.image), 20);
    r.show.home_top = HOME_CENTRED;
    EXPECT_EQ(r.show.home_y(r.pic.image), 15);
    EXPECT_EQ(r.show.home_x(r.pic.image), 8);
    r.step(EFFECT_CUT);
    EXPECT_TRUE(r.picture_at(8, 15));
}

TEST(Bounces, OnlyTheFirstContactStartsTheHold) {
    for (Effect e : {EFFECT_BOUNCE_LEFT, EFFECT_BOUNCE_RIGHT}) {
        SCOPED_TRACE(e);
        Rig r;
        r.show.hold_ms = 100000;
        r.show.rand = [] { return 0; };  // y = 0, |vx| = 4, vy = -5: it runs to and fro along the top
        std::uint32_t first = 0;
        int calls = 0;
        while (r.show.state.bounces < 3 && calls++ < 500) {
            std::uint32_t at = r.now;
            r.step(e);
            if (r.show.state.bounces == 1 && first == 0) first = at;
        }
        EXPECT_EQ(r.show.state.bounces, 3);
        EXPECT_EQ(r.show.state.hold_start, first);
        EXPECT_EQ(r.show.state.exit_mark, 0);
    }
}

namespace {

// A show of effect stepped to its end on a 56 x 60 screen with a 40 x 30 picture, the clock starting at
// t; at each call: the step's number, the screen before and after, and what the show said beforehand.
struct Call {
    int step;
    bool holding;
    Area change;
    std::vector<std::uint32_t> before, after;
};

std::vector<Call> whole_show(Effect e, int hold_ms, std::uint32_t t, bool kept = false) {
    Img screen(56, 60, 0x00777777);
    Img pic = coded(40, 30);
    Show show;
    show.screen = &screen.image;
    show.hold_ms = hold_ms;
    show.screen_kept = kept;
    std::uint32_t seed = 1;
    show.rand = [&seed] { return int(((seed = seed * 214013u + 2531011u) >> 16) & 0x7fff); };
    std::vector<Call> calls;
    do {
        Call c{show.state.step, holding(show, e), next_change(show, e, pic.image), screen.px, {}};
        int r = run_step(show, e, pic.image, t);
        c.after = screen.px;
        calls.push_back(std::move(c));
        t += 10;
        if (r == 0) break;
    } while (calls.size() < 5000);
    return calls;
}

}  // namespace

TEST(ShowChanges, EveryStepChangesOnlyWhatTheShowSaidAndAHoldNothing) {
    // The call from which each show holds its picture: cut after its first call; fade after its step 20
    // (19 draws nothing, 20 the sharp picture); the slides, wipe, split and mosaic after the step 9 that
    // brings the picture home; the bounces never.
    const struct { Effect effect; int first_held; } shows_[] = {
        {EFFECT_CUT, 1},          {EFFECT_FADE, 21},  {EFFECT_SLIDE_RIGHT, 10}, {EFFECT_SLIDE_LEFT, 10},
        {EFFECT_WIPE, 10},        {EFFECT_SPLIT, 10}, {EFFECT_MOSAIC, 10},      {EFFECT_BOUNCE_LEFT, -1},
        {EFFECT_BOUNCE_RIGHT, -1},
    };
    for (const auto& c : shows_) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect);
        const std::vector<Call> calls = whole_show(c.effect, 200, 1000);
        int held = 0;
        for (const Call& call : calls) {
            SCOPED_TRACE(testing::Message() << "step " << call.step);
            bool in_hold = c.first_held >= 0 && call.step >= c.first_held && call.before == call.after;
            if (call.holding) ++held;
            if (c.first_held >= 0 && call.step >= c.first_held && call.step < c.first_held + 15) {
                EXPECT_TRUE(call.holding && in_hold);
            }
            if (c.first_held < 0 || call.step < c.first_held) {
                EXPECT_FALSE(call.holding);
            }
            // every pixel that changed lies inside the announced area
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 56; ++x) {
                    const std::size_t i = std::size_t(y) * 56 + x;
                    if (call.before[i] == call.after[i]) continue;
                    const Area& a = call.change;
                    ASSERT_TRUE(x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h)
                        << "(" << x << ", " << y << ") changed outside " << a.w << " x " << a.h << " at (" << a.x
                        << ", " << a.y << ")";
                }
        }
        if (c.first_held >= 0) {
            EXPECT_GE(held, 15) << "a 200 ms hold at 10 ms a step";
        }
    }
}

TEST(ShowChanges, ABounceOnAScreenLeftAsItDrewItBlacksOnlyWhatItsPictureLeavesAndShowsTheSameFrames) {
    // Bounces on a screen the program does not draw into between steps, from every side's contacts
    // and through the exit, frame for frame as on a screen blacked whole at every step.
    for (Effect e : {EFFECT_BOUNCE_LEFT, EFFECT_BOUNCE_RIGHT})
        for (int hold_ms : {0, 300, 3000}) {
            SCOPED_TRACE(testing::Message() << "effect " << e << ", hold " << hold_ms);
            const std::vector<Call> plain = whole_show(e, hold_ms, 1000), kept = whole_show(e, hold_ms, 1000, true);
            ASSERT_EQ(plain.size(), kept.size());
            for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_TRUE(plain[i].after == kept[i].after) << "call " << i;
        }
}

TEST(ShowChanges, WaitingThroughTheHoldShowsTheSameFramesAndEndsTheHoldOnTime) {
    // A show ticked every 10 ms and the same show ticked at the hold's wait while it holds: the same
    // pictures in the same order, and the exit begins at the same clock value (the first tick after
    // the hold time has passed), for holds shorter and longer than the longest wait.
    for (Effect e : {EFFECT_CUT, EFFECT_FADE, EFFECT_SLIDE_RIGHT, EFFECT_WIPE, EFFECT_SPLIT, EFFECT_MOSAIC})
        for (int hold_ms : {0, 95, 1000, 2345}) {
            SCOPED_TRACE(testing::Message() << "effect " << e << ", hold " << hold_ms);
            auto frames = [&](bool wait, std::uint32_t& exit_at, int& longest) {
                Img screen(56, 60, 0x00777777);
                Img pic = coded(40, 30);
                Show show;
                show.screen = &screen.image;
                show.hold_ms = hold_ms;
                std::vector<std::vector<std::uint32_t>> seen;
                std::uint32_t t = 0xfffffe00u;  // across the clock's wrap
                longest = 0;
                for (int calls = 0; calls < 5000; ++calls) {
                    const int before = show.state.exit_mark;
                    int r = run_step(show, e, pic.image, t);
                    if (before == 0 && show.state.exit_mark != 0) exit_at = t;
                    if (seen.empty() || seen.back() != screen.px) seen.push_back(screen.px);
                    if (r == 0) break;
                    const int period = wait && holding(show, e) ? hold_wait_ms(show, t) : 10;
                    longest = std::max(longest, period);
                    t += period;
                }
                return seen;
            };
            std::uint32_t exit_ticked = 0, exit_waited = 0;
            int longest_ticked, longest_waited;
            const auto ticked = frames(false, exit_ticked, longest_ticked), waited = frames(true, exit_waited, longest_waited);
            EXPECT_TRUE(ticked == waited) << ticked.size() << " frames ticked, " << waited.size() << " waited";
            EXPECT_LE(exit_waited - exit_ticked + 10u, 20u) << "the exit began at " << exit_waited << ", not "
                                                            << exit_ticked;
            EXPECT_LE(longest_waited, 1000);
            if (hold_ms > 2000) {
                EXPECT_EQ(longest_waited, 1000);
            }
        }
}

TEST(ShowChanges, TheHoldsWaitIsTheTimeToItsEndAtLeastOneAndAtMostOneSecond) {
    const struct { std::uint32_t start, now; int hold_ms, wait; } cases[] = {
        {1000, 1000, 100, 101},       {1000, 1030, 100, 71},         {1000, 1100, 100, 1},
        {1000, 1101, 100, 1},         {1000, 5000, 100, 1},          {1000, 1000, 5000, 1000},
        {1000, 5200, 5000, 801},      {0xfffffff0u, 0x10, 100, 69},  {1000, 1000, 0, 1},
        {1000, 1000, -600, 1},        {1000, 1000, 0x7fffffff, 1000}, {1000, 999, 100, 1},
    };
    for (const auto& c : cases) {
        Show show;
        show.hold_ms = c.hold_ms;
        show.state.hold_start = c.start;
        EXPECT_EQ(hold_wait_ms(show, c.now), c.wait) << "hold " << c.hold_ms << " from " << c.start << " at " << c.now;
    }
}
