// The slide show on the program's screen and picture sizes with a scripted clock: the order of pictures
// and effects from the unseeded generator, the frame laid over every tick, and the effects switch handing
// a running show over without restarting it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/random.h"
#include "slideshow.h"

using namespace picturecycle;
using pixweave::PixImage;

namespace {

struct Owned {
    std::vector<std::uint32_t> px;
    PixImage image;
    Owned(int w, int h, std::uint32_t value) : px(std::size_t(w) * h, value) {
        image = PixImage::over(px.data(), w, h);
    }
};

// Picture i is one flat colour that names it; the frame is grey wood around a white opening, the mask
// white around a black one.
struct Rig {
    Owned screen{SCREEN_W, SCREEN_H, 0};
    std::vector<std::unique_ptr<Owned>> pictures;
    PixImage picture_views[PICTURE_COUNT];
    Owned mask{SCREEN_W, SCREEN_H, 0xffffff}, frame{SCREEN_W, SCREEN_H, 0x806040};
    SlideShow show;
    std::uint32_t now = 5000;

    Rig() {
        for (int i = 0; i < PICTURE_COUNT; ++i) {
            pictures.push_back(std::make_unique<Owned>(PICTURE_W, PICTURE_H, colour(i)));
            picture_views[i] = PixImage::over(pictures.back()->px.data(), PICTURE_W, PICTURE_H);
        }
        for (int y = PICTURE_Y; y < PICTURE_Y + PICTURE_H; ++y)
            for (int x = PICTURE_X; x < PICTURE_X + PICTURE_W; ++x) {
                mask.px[y * SCREEN_W + x] = 0;
                frame.px[y * SCREEN_W + x] = 0xffffff;
            }
        show.show.screen = &screen.image;
        show.show.rand = next_random_b;
        seed_random_b(1);  // the state the program starts from: never seeded
    }
    static std::uint32_t colour(int i) { return 0x010000u * (i + 1) + 0x000101u * (200 - i); }
    bool tick() {
        bool ended = show.tick(picture_views, mask.image, frame.image, now);
        now += 10;
        return ended;
    }
    std::uint32_t at(int x, int y) const { return screen.px[y * SCREEN_W + x]; }
    // The picture area all of one colour, inside the frame.
    testing::AssertionResult area_is(std::uint32_t inside) const {
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                bool in = x >= PICTURE_X && y >= PICTURE_Y && x < PICTURE_X + PICTURE_W && y < PICTURE_Y + PICTURE_H;
                std::uint32_t want = in ? inside : 0x806040u;
                if (at(x, y) != want)
                    return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << std::hex << at(x, y)
                                                       << ", expected " << want;
            }
        return testing::AssertionSuccess();
    }
    // The picture shown whole at home inside the frame.
    testing::AssertionResult shows_whole(int picture) const { return area_is(colour(picture)); }
};

}  // namespace

TEST(SlideShow, EffectsFollowTheUnseededGeneratorAndPicturesWrapAfterTheLast) {
    Rig r;
    r.show.display_ms = 0;  // every hold ends at its first check: the shows run back to back
    // 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, ... taken modulo 7, after the first mosaic.
    const int expected[] = {6, 6, 1, 6, 5, 3, 2, 5, 0, 5, 6, 0, 5};
    std::vector<int> effects, pictures;
    for (int tick = 0; tick < 20000 && effects.size() < 46; ++tick) {
        if (r.show.show.state.step == 0) {
            effects.push_back(r.show.current_effect());
            pictures.push_back(r.show.picture_index);
        }
        r.tick();
    }
    ASSERT_EQ(effects.size(), 46u);
    for (std::size_t i = 0; i < sizeof expected / sizeof *expected; ++i) EXPECT_EQ(effects[i], expected[i]) << "show " << i;
    for (int i = 0; i < 46; ++i) EXPECT_EQ(pictures[i], i % PICTURE_COUNT) << "show " << i;
}

TEST(SlideShow, TheFirstShowIsPicture129UnderTheMosaicThenItsHold) {
    Rig r;
    r.show.display_ms = DISPLAY_SLOW;
    EXPECT_EQ(r.show.current_effect(), pixweave::EFFECT_MOSAIC);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(r.tick());
    EXPECT_TRUE(r.shows_whole(0)) << "sharp and framed at step 9";
    // It holds the slow display time, measured from step 9.
    std::uint32_t hold_start = r.show.show.state.hold_start;
    std::uint32_t exit_at = 0;
    while (r.show.show.state.exit_mark == 0 && r.now - hold_start < 2 * DISPLAY_SLOW) {
        exit_at = r.now;
        ASSERT_FALSE(r.tick());
    }
    EXPECT_EQ(exit_at - hold_start, std::uint32_t(DISPLAY_SLOW + 10)) << "the first check past the display time";
    EXPECT_TRUE(r.shows_whole(0));
}

TEST(SlideShow, EveryTickLaysTheFrameOverTheScreen) {
    Rig r;
    r.show.effect_index = 2;  // the slide from the left: the picture crosses the frame
    for (int i = 0; i < 4; ++i) r.tick();
    for (int y = 0; y < SCREEN_H; y += 7)
        for (int x = 0; x < SCREEN_W; x += 5) {
            bool in = x >= PICTURE_X && y >= PICTURE_Y && x < PICTURE_X + PICTURE_W && y < PICTURE_Y + PICTURE_H;
            if (!in) {
                ASSERT_EQ(r.at(x, y), 0x806040u) << x << ", " << y;
            }
        }
    // At step 3 the picture's left edge is at -240 + 4 * 28 = -128: its part right of x = 20 shows.
    EXPECT_EQ(r.at(PICTURE_X, 100), Rig::colour(0));
    EXPECT_EQ(r.at(111, 100), Rig::colour(0));
    EXPECT_EQ(r.at(112, 100), 0u);
    EXPECT_EQ(r.at(100, 100), Rig::colour(0));
}

TEST(EffectsSwitch, OffHandsTheRunningShowToTheCutWithoutARestart) {
    Rig r;
    r.show.effect_index = 1;  // the fade
    r.show.display_ms = DISPLAY_FAST;
    for (int i = 0; i < 25; ++i) r.tick();  // holding since step 19
    std::uint32_t hold_start = r.show.show.state.hold_start;
    int step = r.show.show.state.step;
    r.show.effects_on = false;
    EXPECT_EQ(r.show.current_effect(), pixweave::EFFECT_CUT);
    EXPECT_FALSE(r.tick());
    EXPECT_EQ(r.show.show.state.step, step + 1) << "the show goes on, not from its start";
    EXPECT_EQ(r.show.show.state.hold_start, hold_start);
    EXPECT_TRUE(r.shows_whole(0));
    // It ends once the display time has passed since the fade's hold began.
    int ticks = 0;
    while (!r.tick()) ++ticks;
    EXPECT_EQ(r.now - 10 - hold_start, std::uint32_t(DISPLAY_FAST + 20)) << ticks;
    EXPECT_EQ(r.show.picture_index, 1);
}

TEST(EffectsSwitch, AStaleHoldStartEndsTheHandedOverShowAtOnce) {
    Rig r;
    r.show.display_ms = DISPLAY_FAST;
    r.show.show.state.hold_start = r.now;
    r.now += 60000;  // a minute later a slide enters...
    r.show.effect_index = 2;
    for (int i = 0; i < 3; ++i) r.tick();
    r.show.effects_on = false;  // ...and the cut it is handed to finds its hold long over
    EXPECT_FALSE(r.tick());
    EXPECT_TRUE(r.shows_whole(0));
    EXPECT_TRUE(r.tick());
}

TEST(EffectsSwitch, TheEffectIndexKeepsChangingWhileEffectsAreOffAndOnResumesInPhase) {
    Rig r;
    r.show.display_ms = 0;
    r.show.effects_on = false;
    std::vector<int> indexes;
    while (indexes.size() < 4)
        if (r.tick()) indexes.push_back(r.show.effect_index);
    EXPECT_EQ(indexes, (std::vector<int>{6, 1, 6, 5}));
    // Switching on in the middle of a cut hands its step count to the split: past step 9 it holds,
    // drawing no strips over the picture the cut put there (a restart would black it out and grow two
    // strips from its edges).
    r.show.display_ms = DISPLAY_FAST;
    for (int i = 0; i < 12; ++i) r.tick();
    const int step = r.show.show.state.step, picture = r.show.picture_index;
    r.show.effects_on = true;
    EXPECT_EQ(r.show.current_effect(), pixweave::EFFECT_SPLIT);
    EXPECT_FALSE(r.tick());
    EXPECT_EQ(r.show.show.state.step, step + 1);
    EXPECT_EQ(r.show.show.state.exit_mark, 0);
    EXPECT_TRUE(r.shows_whole(picture));
}

TEST(EffectsSwitch, OnCarriesTheRunningShowOnInTheStoredEffectsPhase) {
    // A cut runs with effects off; switched on, the next tick is the stored effect's step s + 1 of the
    // same show, drawn as that step draws. Picture 129 here is red 1, green 200, blue 200.
    const struct {
        const char* what;
        int display_ms, ticks_off, effect_index;
        std::uint32_t inside;  // the whole picture area after the tick
    } cases[] = {
        // the fade's step 5 is 95 - 5 * 5 = 70 percent dark: 200 - 140 = 60 (a restart: 95, 10)
        {"into the fade's entry at step 5", DISPLAY_FAST, 5, 1, 0x013c3cu},
        // past step 9 the split holds and draws nothing over the picture
        {"into the split's hold at step 12", DISPLAY_FAST, 12, 5, 0x01c8c8u},
        // a hold of 0 ends at the cut's check in step 1, so step 2 is the fade's first exit step:
        // 5 percent dark, 200 - 10 = 190
        {"into the fade's exit at step 2", 0, 2, 1, 0x01bebeu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.show.display_ms = c.display_ms;
        r.show.effects_on = false;
        for (int i = 0; i < c.ticks_off; ++i) ASSERT_FALSE(r.tick());
        ASSERT_EQ(r.show.show.state.step, c.ticks_off);
        r.show.effects_on = true;
        r.show.effect_index = c.effect_index;
        EXPECT_FALSE(r.tick());
        EXPECT_EQ(r.show.show.state.step, c.ticks_off + 1) << "the show goes on, not from its start";
        EXPECT_EQ(r.show.picture_index, 0);
        EXPECT_TRUE(r.area_is(c.inside));
    }
}

TEST(DisplayTime, CommandsAndCheckMarks) {
    const struct { int command, ms; } table[] = {{IDM_FAST, 1000}, {IDM_NORMAL, 5000}, {IDM_SLOW, 10000}};
    for (auto t : table) {
        EXPECT_EQ(display_time_of(t.command), t.ms);
        EXPECT_EQ(display_time_command(t.ms), t.command);
    }
    EXPECT_EQ(display_time_command(2500), 0);
    EXPECT_EQ(display_time_of(IDM_EFFECTS), 0);
}

TEST(LayFrame, GivesWhatTheOrAndTheAndGiveForAnyArt) {
    // The program's kind of art (black mask and white frame over the picture area), and art that draws
    // into the picture area too: laying the frame equals OR-ing the mask and AND-ing the frame.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open picture area" : "art over the picture area");
        Rig r;
        std::uint32_t s = 7;
        auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
        for (auto& p : r.mask.px) p = next() & 0x00ffffff;
        for (auto& p : r.frame.px) p = next() & 0x00ffffff;
        for (int y = PICTURE_Y; y < PICTURE_Y + PICTURE_H; ++y)
            for (int x = PICTURE_X; x < PICTURE_X + PICTURE_W; ++x)
                if (open || (x + y) % 5) {
                    r.mask.px[y * SCREEN_W + x] = 0;
                    r.frame.px[y * SCREEN_W + x] = 0xffffff;
                }
        for (auto& p : r.screen.px) p = next() & 0x00ffffff;
        Owned want(SCREEN_W, SCREEN_H, 0);
        want.px = r.screen.px;
        want.image.or_blit(r.mask.image, 0, 0);
        want.image.and_blit(r.frame.image, 0, 0);
        r.show.lay_frame(r.screen.image, r.mask.image, r.frame.image);
        EXPECT_EQ(r.show.frame_open, open ? 1 : 0);
        EXPECT_TRUE(r.screen.px == want.px);
    }
}
