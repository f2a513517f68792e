#include "saver_rules.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "common/random.h"

#include <gtest/gtest.h>

using namespace idleveil;

namespace {

TEST(SpeedSlider, EachRequestFromClampedAndUnclampedStarts) {
    struct Case {
        const char* name;
        int speed, request, thumb, expected;
    } cases[] = {
        {"line left", 1000, SCROLL_LINE_LEFT, 0, 990},
        {"line right", 1000, SCROLL_LINE_RIGHT, 0, 1010},
        {"page left", 1000, SCROLL_PAGE_LEFT, 0, 900},
        {"page right", 1000, SCROLL_PAGE_RIGHT, 0, 1100},
        {"thumb position", 1000, SCROLL_THUMB_POSITION, 12345, 12345},
        {"thumb track changes nothing", 1000, SCROLL_THUMB_TRACK, 12345, 1000},
        {"left end", 1000, SCROLL_LEFT, 0, 600},
        {"right end", 1000, SCROLL_RIGHT, 0, 20000},
        {"end of scroll changes nothing", 1000, SCROLL_END, 0, 1000},
        {"unknown request changes nothing", 1000, 99, 0, 1000},
        {"line left at the minimum stays", 600, SCROLL_LINE_LEFT, 0, 600},
        {"page left near the minimum clamps", 650, SCROLL_PAGE_LEFT, 0, 600},
        {"page right near the maximum clamps", 19950, SCROLL_PAGE_RIGHT, 0, 20000},
        {"line right at the maximum stays", 20000, SCROLL_LINE_RIGHT, 0, 20000},
        {"thumb below the range clamps", 1000, SCROLL_THUMB_POSITION, 5, 600},
        {"unclamped 0 from the file, line right", 0, SCROLL_LINE_RIGHT, 0, 600},
        {"unclamped huge value, line left", 50000, SCROLL_LINE_LEFT, 0, 20000},
        {"unclamped negative, end of scroll", -5, SCROLL_END, 0, 600},
        {"INT_MAX, line right, no overflow", INT_MAX, SCROLL_LINE_RIGHT, 0, 20000},
        {"INT_MIN, page left, no overflow", INT_MIN, SCROLL_PAGE_LEFT, 0, 600},
    };
    for (const Case& c : cases) EXPECT_EQ(scrolled_speed(c.speed, c.request, c.thumb), c.expected) << c.name;
}

TEST(SpeedSlider, ClampIntoTheRange) {
    EXPECT_EQ(clamp_speed(599), 600);
    EXPECT_EQ(clamp_speed(600), 600);
    EXPECT_EQ(clamp_speed(1000), 1000);
    EXPECT_EQ(clamp_speed(20000), 20000);
    EXPECT_EQ(clamp_speed(20001), 20000);
}

TEST(ShowOrder, PicturesInTurnEffectFromTheDraw) {
    ShowOrder order;
    EXPECT_EQ(order.picture_index, 0);
    EXPECT_EQ(order.effect_index, 0);
    int draws[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int i = 0; i < 8; ++i) {
        next_show(order, draws[i]);
        EXPECT_EQ(order.picture_index, (i + 1) % 8) << "after show " << i;
        EXPECT_EQ(order.effect_index, draws[i] % 6) << "after show " << i;
    }
    EXPECT_EQ(order.picture_index, 0) << "after the last picture comes the first again";
}

// The eight pictures at their real sizes, each filled with its own colour, and a screen image.
struct Stage {
    static constexpr int SIZES[PICTURE_COUNT][2] = {{464, 640}, {484, 640}, {406, 640}, {640, 447},
                                                    {640, 465}, {640, 452}, {640, 440}, {444, 640}};
    std::vector<std::uint32_t> buffers[PICTURE_COUNT];
    pixweave::PixImage pictures[PICTURE_COUNT];
    std::vector<std::uint32_t> screen_pixels;
    pixweave::PixImage screen;
    Saver saver;
    std::uint32_t now = 5000;

    Stage(int w, int h, int display_ms) : screen_pixels(static_cast<size_t>(w) * h) {
        for (int i = 0; i < PICTURE_COUNT; ++i) {
            buffers[i].assign(static_cast<size_t>(SIZES[i][0]) * SIZES[i][1], pixweave::pix_rgb(20 * i + 10, 7, 99));
            pictures[i] = pixweave::PixImage::over(buffers[i].data(), SIZES[i][0], SIZES[i][1]);
            saver.pictures[i] = &pictures[i];
        }
        screen = pixweave::PixImage::over(screen_pixels.data(), w, h);
        seed_random_b(1);  // the saver never seeds its generator: every run starts from state 1
        saver.start(&screen, display_ms, counting_rand);
        draws = 0;
    }
    static int draws;
    static int counting_rand() {
        ++draws;
        return next_random_b();
    }

    // One show: which picture with which effect, how many ticks it lasted, how many draws it made.
    struct Shown {
        int picture, effect, ticks, draws;
    };
    Shown run_show() {
        Shown s = {saver.order.picture_index, saver.order.effect_index, 0, draws};
        bool ended = false;
        while (!ended && s.ticks < 100000) {
            now += 10;
            ended = saver.tick(now);
            ++s.ticks;
        }
        s.draws = draws - s.draws - 1;  // less the draw that chose the next effect
        return s;
    }
};
int Stage::draws = 0;

TEST(SaverShows, APreviewSkipsTheBouncesAndMovesOnInTurn) {
    // The generator's first draws from state 1 are 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358,
    // 26962, 24464: effects 5, 5, 4, 4, 5, 4, 0, 0, 4, 2. On a preview smaller than every picture each
    // bounce ends in its first tick, draws nothing, and the next picture follows.
    Stage stage(152, 112, 1000);
    const int expected[][2] = {{0, 0}, {1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 5},
                               {6, 4}, {7, 0}, {0, 0}, {1, 4}, {2, 2}};
    for (const auto& e : expected) {
        Stage::Shown s = stage.run_show();
        EXPECT_EQ(s.picture, e[0]);
        EXPECT_EQ(s.effect, e[1]) << "picture " << s.picture;
        bool bounce = e[1] == 4 || e[1] == 5;
        if (bounce) {
            EXPECT_EQ(s.ticks, 1) << "a bounce on a small screen ends at once";
            EXPECT_EQ(s.draws, 0);
        } else {
            EXPECT_GT(s.ticks, 100) << "the display time of 1000 ms holds the picture for 100 ticks and more";
        }
    }
}

TEST(SaverShows, ABounceSkipsOnlyThePicturesTooLargeForTheScreen) {
    // 1024 x 600: the pictures 640 high do not fit, those 447 high do.
    Stage stage(1024, 600, 1000);
    stage.run_show();  // picture 0, fade
    Stage::Shown one = stage.run_show(), two = stage.run_show(), three = stage.run_show();
    EXPECT_EQ(one.picture, 1);
    EXPECT_EQ(one.ticks, 1);
    EXPECT_EQ(two.picture, 2);
    EXPECT_EQ(two.ticks, 1);
    ASSERT_EQ(three.picture, 3);
    ASSERT_EQ(three.effect, 4);
    EXPECT_GT(three.ticks, 100) << "a bounce that fits runs, holds and flies off";
    // Three draws at its start, then one at every edge contact: the hold starts at the first contact.
    EXPECT_GE(three.draws, 4);
}

TEST(SaverShows, ADisplayTimeTheFileCannotMeanEndsEachHoldAtOnce) {
    // 0 (also what text that is not a number reads as) and negative times end the hold at its first
    // check; the fade then takes its 20 steps in, one to start the hold, one check and 20 steps out (41 ticks).
    for (int display_ms : {0, -5, INT_MIN}) {
        Stage stage(1024, 768, display_ms);
        Stage::Shown s = stage.run_show();
        EXPECT_EQ(s.ticks, 41) << "display time " << display_ms;
        EXPECT_EQ(stage.saver.order.picture_index, 1);
    }
}

TEST(SaverShows, TheLargestDisplayTimeHoldsThatLongAndThenEnds) {
    // INT_MAX ms, about 24.8 days: the hold ends at the first check more than that after it began.
    Stage stage(1024, 768, INT_MAX);
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(stage.saver.tick(stage.now += 10));  // the fade in, the hold starts
    const std::uint32_t start = stage.saver.show.state.hold_start;
    ASSERT_EQ(start, stage.now);
    ASSERT_FALSE(stage.saver.tick(start + 2147483647u));
    EXPECT_EQ(stage.saver.show.state.exit_mark, 0) << "held exactly the display time: not yet over";
    ASSERT_FALSE(stage.saver.tick(start + 2147483648u));
    EXPECT_NE(stage.saver.show.state.exit_mark, 0) << "a millisecond more ends the hold";
    stage.now = start + 2147483648u;
    int ticks = 0;
    while (!stage.saver.tick(stage.now += 10) && ticks < 100) ++ticks;
    EXPECT_EQ(ticks, 19) << "the fade out: 19 steps, and the 20th ends the show";
    EXPECT_EQ(stage.saver.order.picture_index, 1);
}

TEST(SettingsFile, TheDisplayTimeIsWhatTheProfileCallReadsButNeverWrapped) {
    // value: what GetPrivateProfileIntA answered for the text (measured under Wine).
    const struct { const char* text; unsigned value; int display_ms; } cases[] = {
        {"1500", 1500u, 1500},
        {"-5", 4294967291u, -5},
        {"abc", 0u, 0},
        {"", 1000u, 1000},  // an empty value: the call's default
        {"12abc", 12u, 12},
        {"0x10", 16u, 16},  // the call's own reading of other notations stands
        {"2147483647", 2147483647u, INT_MAX},
        {"-2147483648", 2147483648u, INT_MIN},
        // too large for an int: the call wraps them; held at the longest hold instead
        {"99999999999", 1215752191u, INT_MAX},
        {"4294967295", 4294967295u, INT_MAX},
        {"2147483648", 2147483648u, INT_MAX},
        {"99999999999999999999999999999", 2684354559u, INT_MAX},
        // too far below: the shortest, which ends each hold at once as the wrapped value would
        {"-99999999999", 3079215105u, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(display_time_from_profile(c.value, c.text), c.display_ms) << '"' << c.text << '"';
}

}  // namespace
