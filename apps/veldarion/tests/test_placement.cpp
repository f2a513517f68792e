// Where windows go back when the monitors changed, or when a place cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "keeper_rules.h"

using namespace keeper;

namespace {

const Monitor FULL_HD = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
const Monitor WXGA = {{0, 0, 1366, 768}, {0, 0, 1366, 738}};
const Monitor XGA = {{0, 0, 1024, 768}, {0, 0, 1024, 738}};
const Monitor LEFT = {{-1280, 56, 0, 1080}, {-1280, 56, 0, 1080}};
const Monitor SVGA = {{0, 0, 800, 600}, {0, 0, 800, 570}};
// The keeper's own window: a client of 600 x 576 in its frame.
const Size KEEPER = {606, 605};

std::string text(const Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}
bool same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool inside(const Rect& r, const Rect& work) {
    return work.left <= r.left && work.top <= r.top && r.right <= work.right && r.bottom <= work.bottom;
}
std::int64_t area(const Rect& r) { return std::int64_t(r.width()) * r.height(); }
Rect at(int x, int y, Size s) { return {x, y, x + s.width, y + s.height}; }

// The thirteen windows as they stand on the screen: the games with their caption and border around the
// size they give (dropstack draws its own).
std::vector<Size> program_windows() {
    std::vector<Size> out;
    for (const ProgramInfo& p : PROGRAMS) {
        Size s = {p.width, p.height};
        if (p.kind == Kind::PositionOnly && std::string(p.name) != "dropstack") s.width += 8, s.height += 34;
        out.push_back(s);
    }
    return out;
}

std::vector<Wanted> wanted_at(const std::vector<Rect>& places) {
    std::vector<Wanted> out;
    for (const Rect& r : places) out.push_back({r, true});
    return out;
}

// No window (nor fixed rect) lies whole under another one.
::testing::AssertionResult none_wholly_under_another(const std::vector<Rect>& windows, const std::vector<Rect>& fixed = {}) {
    std::vector<Rect> all = windows;
    all.insert(all.end(), fixed.begin(), fixed.end());
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = 0; j < all.size(); ++j)
            if (i != j && overlap_area(all[i], all[j]) >= area(all[i]))
                return ::testing::AssertionFailure() << "rect " << i << " " << text(all[i]) << " lies whole under rect " << j
                                                     << " " << text(all[j]);
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Monitors, TheSameMonitorsInAnyOrderButEveryAreaAndWorkArea) {
    const Monitor taskbar_on_top = {FULL_HD.area, {0, 40, 1920, 1080}};
    struct Case {
        const char* what;
        std::vector<Monitor> saved_on, now;
        bool same;
    } cases[] = {
        {"one and the same", {FULL_HD}, {FULL_HD}, true},
        {"two in another order", {LEFT, FULL_HD}, {FULL_HD, LEFT}, true},
        {"none known on either side", {}, {}, true},
        {"another resolution", {FULL_HD}, {WXGA}, false},
        {"the taskbar moved", {FULL_HD}, {taskbar_on_top}, false},
        {"a monitor removed", {FULL_HD, LEFT}, {FULL_HD}, false},
        {"a monitor added", {FULL_HD}, {FULL_HD, LEFT}, false},
        {"the same one twice is not two others", {FULL_HD, FULL_HD}, {FULL_HD, LEFT}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_monitors(c.saved_on, c.now), c.same) << c.what;
        EXPECT_EQ(same_monitors(c.now, c.saved_on), c.same) << c.what << ", the other way round";
    }
}

TEST(RestorePlaces, EachWindowAlone) {
    const std::vector<Monitor> none;
    struct Case {
        const char* what;
        std::vector<Monitor> saved_on, now;
        Rect place;
        std::vector<Rect> obstacles;
        Rect expected;
    } cases[] = {
        {"fits and stays", {FULL_HD}, {FULL_HD}, {100, 200, 340, 520}, {}, {100, 200, 340, 520}},
        {"fits wholly on the smaller screen and stays", {FULL_HD}, {WXGA}, {1000, 400, 1240, 720}, {}, {1000, 400, 1240, 720}},
        {"parked half off on the same monitor stays", {FULL_HD}, {FULL_HD}, {1800, 500, 2080, 876}, {}, {1800, 500, 2080, 876}},
        {"parked half off, no saved monitors known", none, {FULL_HD}, {1800, 500, 2080, 876}, {}, {1800, 500, 2080, 876}},
        {"parked over another window stays", {FULL_HD}, {FULL_HD}, {1800, 100, 2040, 420}, {{1600, 0, 1920, 600}},
         {1800, 100, 2040, 420}},
        {"partly above the left monitor, monitors in another order", {LEFT, FULL_HD}, {FULL_HD, LEFT},
         {-1100, 20, -860, 340}, {}, {-1100, 20, -860, 340}},
        {"a 31 pixel strip on the same monitor comes on", {FULL_HD}, {FULL_HD}, {1889, 100, 2129, 420}, {},
         {1680, 100, 1920, 420}},
        {"off every monitor, a window where it would come on", {FULL_HD}, {FULL_HD}, {2000, 100, 2240, 420},
         {{1314, 0, 1920, 605}}, {1680, 605, 1920, 925}},
        {"a photo frame 18 % on the smaller screen", {FULL_HD}, {WXGA}, {1316, 200, 1596, 576}, {}, {1086, 200, 1366, 576}},
        {"a photo frame 18 % on the smaller screen, a window at the edge", {FULL_HD}, {WXGA}, {1316, 200, 1596, 576},
         {{760, 0, 1366, 605}}, {480, 200, 760, 576}},
        {"on the smaller screen but partly under its taskbar", {FULL_HD}, {WXGA}, {500, 520, 820, 760}, {}, {500, 498, 820, 738}},
        {"its monitor removed", {FULL_HD, LEFT}, {FULL_HD}, {-1000, 300, -760, 620}, {}, {0, 300, 240, 620}},
        {"larger than the work area, monitors changed", {FULL_HD}, {SVGA}, {100, 100, 1100, 900}, {}, {0, 0, 1000, 800}},
        {"larger than the work area, off every monitor", none, {SVGA}, {-2000, 0, -1000, 800}, {}, {0, 0, 1000, 800}},
        {"far away at the coordinate limit", none, {FULL_HD, LEFT}, {-30000, 29000, -29760, 29320}, {},
         {-1280, 760, -1040, 1080}},
        {"no monitors: left alone", {FULL_HD}, none, {-30000, -30000, -29000, -29000}, {}, {-30000, -30000, -29000, -29000}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> got = restore_places({{c.place, true}}, c.saved_on, c.now, c.obstacles);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_TRUE(same(got[0], c.expected)) << c.what << ": " << text(got[0]) << ", expected " << text(c.expected);
    }
}

// Where the spot that covers least of the others would take all of a small window, the window that comes
// on leaves it a part of its own.
TEST(RestorePlaces, AWindowThatComesOnLeavesTheOthersAPartOfTheirOwn) {
    const Rect large = {0, 0, 800, 470}, small = {0, 470, 100, 570};  // the screen's work area full but for a strip
    const Rect strip = {0, 900, 800, 1000};                            // below the screen
    const std::vector<Rect> got = restore_places({{large, true}, {small, true}, {strip, true}}, {SVGA}, {SVGA});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(same(got[0], large));
    EXPECT_TRUE(same(got[1], small));
    EXPECT_TRUE(inside(got[2], SVGA.work)) << text(got[2]);
    EXPECT_EQ(got[2].width(), 800);
    EXPECT_EQ(got[2].height(), 100);
    EXPECT_TRUE(none_wholly_under_another(got));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_GT(uncovered_area(got, i), 0) << "window " << i << " at " << text(got[i]);
}

// Two windows left side by side off the right of a larger screen were both pushed to the same spot at the
// edge, one wholly under the other.
TEST(RestorePlaces, TwoWindowsPushedToTheSameEdgeBothShow) {
    const Rect place = {1500, 100, 1740, 420};
    const std::vector<Rect> got = restore_places(wanted_at({place, place}), {FULL_HD}, {WXGA});
    ASSERT_EQ(got.size(), 2u);
    // One takes the spot at the edge, the other the nearest spot beside it that it does not cover (to its
    // left: 240 pixels away, where below would be 320).
    const Rect edge = {1126, 100, 1366, 420}, beside = {886, 100, 1126, 420};
    EXPECT_TRUE((same(got[0], edge) && same(got[1], beside)) || (same(got[0], beside) && same(got[1], edge)))
        << text(got[0]) << " and " << text(got[1]);
}

TEST(RestorePlaces, TheThirteenFromFullHdOnOtherScreens) {
    const std::vector<Size> sizes = program_windows();
    const std::vector<Rect> laid = lay_out(sizes, FULL_HD.work);
    // By hand: the same laid out places moved right and down, so those at the right and bottom edges
    // stand partly off the screen (still at least 64 x 40 pixels on it).
    std::vector<Rect> shifted;
    for (const Rect& r : laid) shifted.push_back({r.left + 150, r.top + 120, r.right + 150, r.bottom + 120});
    int partly_off = 0;
    for (const Rect& r : shifted) partly_off += !inside(r, FULL_HD.area);
    ASSERT_GT(partly_off, 0);

    struct Saved {
        const char* what;
        std::vector<Rect> places;
    } saved[] = {{"laid out", laid}, {"moved partly off", shifted}};
    for (const Saved& s : saved) {
        for (const Monitor& now : {XGA, WXGA, FULL_HD}) {
            // The keeper's own window at the top left of today's screen, or none.
            for (const std::vector<Rect>& obstacles : {std::vector<Rect>{}, std::vector<Rect>{at(0, 0, KEEPER)}}) {
                SCOPED_TRACE(std::string(s.what) + " on " + std::to_string(now.area.right) + "x" +
                             std::to_string(now.area.bottom) + (obstacles.empty() ? "" : " beside the keeper"));
                const std::vector<Rect> got = restore_places(wanted_at(s.places), {FULL_HD}, {now}, obstacles);
                ASSERT_EQ(got.size(), sizes.size());
                const bool changed = now.area.right != FULL_HD.area.right;
                for (size_t i = 0; i < got.size(); ++i) {
                    SCOPED_TRACE(PROGRAMS[i].name);
                    EXPECT_EQ(got[i].width(), sizes[i].width);
                    EXPECT_EQ(got[i].height(), sizes[i].height);
                    if (!changed || inside(s.places[i], now.work))
                        EXPECT_TRUE(same(got[i], s.places[i])) << text(got[i]) << ", left at " << text(s.places[i]);
                    else
                        EXPECT_TRUE(inside(got[i], now.work)) << text(got[i]);
                }
                if (changed) {
                    EXPECT_TRUE(none_wholly_under_another(got, obstacles));
                    // The screen is too small for all: each still keeps a part that no other covers.
                    std::vector<Rect> all = got;
                    all.insert(all.end(), obstacles.begin(), obstacles.end());
                    for (size_t i = 0; i < all.size(); ++i) EXPECT_GT(uncovered_area(all, i), 0) << "rect " << i << " " << text(all[i]);
                }
            }
        }
    }
}

TEST(RestorePlaces, AWindowWithNoPlaceGoesWhereNoOtherIs) {
    const std::vector<Size> sizes = program_windows();
    const std::vector<Rect> laid = lay_out(sizes, FULL_HD.work);
    for (size_t lost = 0; lost < sizes.size(); ++lost) {
        SCOPED_TRACE(PROGRAMS[lost].name);
        std::vector<Wanted> windows = wanted_at(laid);
        // An unreadable place: the size is known, the place is not (left at the origin, over others).
        windows[lost] = {at(0, 0, sizes[lost]), false};
        const std::vector<Rect> got = restore_places(windows, {FULL_HD}, {FULL_HD});
        ASSERT_EQ(got.size(), sizes.size());
        for (size_t i = 0; i < got.size(); ++i) {
            if (i == lost) continue;
            EXPECT_TRUE(same(got[i], laid[i])) << PROGRAMS[i].name << " moved to " << text(got[i]);
            EXPECT_EQ(overlap_area(got[lost], got[i]), 0) << "over " << PROGRAMS[i].name << ": " << text(got[lost]);
        }
        EXPECT_TRUE(inside(got[lost], FULL_HD.work)) << text(got[lost]);
        EXPECT_EQ(got[lost].width(), sizes[lost].width);
        EXPECT_EQ(got[lost].height(), sizes[lost].height);
    }
}

TEST(RestorePlaces, WindowsWithNoPlaceGoOnThePrimaryMonitorAmongTheOthers) {
    const Monitor right_of_origin = {{100, 0, 1124, 768}, {100, 0, 1124, 738}};
    const Monitor further_right = {{1124, 0, 2148, 768}, {1124, 0, 2148, 738}};
    struct Case {
        const char* what;
        std::vector<Monitor> now;
        Rect primary_work;
    } cases[] = {
        {"the monitor at the origin, listed second", {LEFT, FULL_HD}, FULL_HD.work},
        {"no monitor at the origin: the first", {further_right, right_of_origin}, further_right.work},
    };
    const Size size = {320, 240};
    const Rect placed = {300, 300, 620, 540};
    for (const Case& c : cases) {
        const std::vector<Rect> got = restore_places({{at(0, 0, size), false}, {placed, true}}, {}, c.now);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_TRUE(inside(got[0], c.primary_work)) << c.what << ": " << text(got[0]);
        EXPECT_EQ(overlap_area(got[0], got[1]), 0) << c.what << ": " << text(got[0]);
    }

    // The first run: nothing placed, the keeper's window at the top left. Every window goes beside it
    // and beside the others.
    const std::vector<Size> sizes = program_windows();
    std::vector<Wanted> fresh;
    for (const Size& s : sizes) fresh.push_back({at(0, 0, s), false});
    const std::vector<Rect> keeper = {at(0, 0, KEEPER)};
    std::vector<Rect> got = restore_places(fresh, {}, {FULL_HD}, keeper);
    ASSERT_EQ(got.size(), sizes.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(inside(got[i], FULL_HD.work)) << PROGRAMS[i].name << " at " << text(got[i]);
        EXPECT_EQ(overlap_area(got[i], keeper[0]), 0) << PROGRAMS[i].name << " at " << text(got[i]);
        for (size_t j = i + 1; j < got.size(); ++j)
            EXPECT_EQ(overlap_area(got[i], got[j]), 0) << PROGRAMS[i].name << " and " << PROGRAMS[j].name;
    }
    // With no fixed rects, the first run is the layout itself.
    got = restore_places(fresh, {}, {FULL_HD});
    const std::vector<Rect> first = lay_out(sizes, FULL_HD.work);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(same(got[i], first[i])) << PROGRAMS[i].name;
}

// Whatever a settings file holds: places anywhere within the coordinate limit, windows larger than any
// monitor, saved monitors that are no monitors at all. Each window keeps its size and either stays where it
// stood (on a monitor, and wholly inside a work area where the monitors changed) or comes into a work area
// of today (at its top left where it is larger).
TEST(RestorePlaces, AnythingFromTheFileGivesAPlaceOnTheScreen) {
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto any_rect = [&](int limit, int most) {
        const int x = pick(-limit, limit), y = pick(-limit, limit);
        return Rect{x, y, x + pick(1, most), y + pick(1, most)};
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<Monitor> saved_on, now;
        for (int k = pick(0, 3); k > 0; --k) saved_on.push_back({any_rect(COORDINATE_LIMIT, 4000), any_rect(COORDINATE_LIMIT, 4000)});
        if (round % 3 == 0) saved_on = {FULL_HD};
        for (int k = pick(1, 3); k > 0; --k) {
            Rect a = any_rect(4000, 2500);
            now.push_back({a, {a.left, a.top, a.right, a.bottom - std::min(a.height() - 1, 40)}});
        }
        std::vector<Wanted> windows;
        for (int k = pick(1, 8); k > 0; --k) windows.push_back({any_rect(COORDINATE_LIMIT, 3000), pick(0, 4) > 0});
        std::vector<Rect> obstacles;
        if (round % 2) obstacles.push_back(any_rect(4000, 700));
        const bool changed = !saved_on.empty() && !same_monitors(saved_on, now);

        const std::vector<Rect> got = restore_places(windows, saved_on, now, obstacles);
        ASSERT_EQ(got.size(), windows.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Rect& was = windows[i].place;
            const Rect& r = got[i];
            SCOPED_TRACE("round " + std::to_string(round) + ", window " + std::to_string(i) + " from " + text(was));
            ASSERT_EQ(r.width(), was.width());
            ASSERT_EQ(r.height(), was.height());
            auto in_work = [&](const Monitor& m) {
                const Rect& w = m.work;
                return r.left >= w.left && r.top >= w.top && (r.right <= w.right || r.left == w.left) &&
                       (r.bottom <= w.bottom || r.top == w.top);
            };
            const bool stayed = windows[i].placed && same(r, was);
            if (stayed && changed) {
                EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](const Monitor& m) { return inside(r, m.work); }));
            } else if (stayed) {
                EXPECT_TRUE(is_on_a_monitor(r, now));
            } else {
                EXPECT_TRUE(std::any_of(now.begin(), now.end(), in_work)) << text(r);
            }
        }
    }
}

// The thirteen windows and the keeper's own: on a full HD screen with its taskbar, every set of them fits
// with none over another.
TEST(Layout, TheThirteenAndTheKeeperFitOnFullHdWithATaskbar) {
    const std::vector<Size> all = program_windows();
    for (unsigned mask = 0; mask < 1u << PROGRAM_COUNT; ++mask) {
        std::vector<Size> sizes = {KEEPER};
        for (int i = 0; i < PROGRAM_COUNT; ++i)
            if (mask & 1u << i) sizes.push_back(all[i]);
        const std::vector<Rect> r = lay_out(sizes, FULL_HD.work);
        ASSERT_EQ(r.size(), sizes.size());
        for (size_t i = 0; i < r.size(); ++i) {
            ASSERT_TRUE(inside(r[i], FULL_HD.work) && r[i].width() == sizes[i].width && r[i].height() == sizes[i].height)
                << "set " << mask << ", window " << i << " at " << text(r[i]);
            for (size_t j = i + 1; j < r.size(); ++j)
                ASSERT_EQ(overlap_area(r[i], r[j]), 0) << "set " << mask << ": windows " << i << " and " << j;
        }
    }
}

// Too many windows for the screen: every window still keeps a part that no other covers (not only none
// lies whole under another one), in every set of eleven or more of the thirteen.
TEST(Layout, OnXgaEveryWindowKeepsAPartOfItsOwn) {
    const std::vector<Size> all = program_windows();
    for (const Rect& work : {XGA.area, XGA.work}) {
        for (unsigned mask = 0; mask < 1u << PROGRAM_COUNT; ++mask) {
            if (__builtin_popcount(mask) < 11) continue;
            std::vector<Size> sizes;
            for (int i = 0; i < PROGRAM_COUNT; ++i)
                if (mask & 1u << i) sizes.push_back(all[i]);
            const std::vector<Rect> r = lay_out(sizes, work);
            ASSERT_EQ(r.size(), sizes.size());
            for (size_t i = 0; i < r.size(); ++i)
                EXPECT_GT(uncovered_area(r, i), 0) << "set " << mask << " on " << work.bottom << ": window " << i << " at " << text(r[i]);
        }
    }
}
