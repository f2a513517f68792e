// trioecho.exe started as its own process: its window, its picture on the screen, its game driven by
// real mouse input, its exit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "shell/tests/gadget_program.h"
#include "testkit.h"

namespace {

const char* const CLASS_NAME = "QUILN Trivex Signal";

// A bitmap of the program's resources as a canvas.
std::unique_ptr<testkit::Canvas> art(testkit::Program& p, const char* name) {
    return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(p.resources(), name));
}

std::unique_ptr<testkit::Canvas> window_picture(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(r));
}

// Where each panel's art sits, in the look bitmaps and in the window.
struct Place {
    int sx, sy, w, h, x, y;
};
const Place PANELS[3] = {{0, 0, 131, 94, 177, 111}, {131, 0, 96, 132, 112, 8}, {0, 94, 131, 94, 12, 111}};
const char* const LIT[3] = {"IB_RED", "IB_GREEN", "IB_BLUE"};
// A point well inside each panel's hit region (window coordinates), clear of the end images.
const POINT INSIDE[3] = {{280, 190}, {160, 25}, {30, 190}};

// Whether the screen shows the three panels in these looks, OR-ed onto the background (the art of the
// top panel overlaps that of the bottom-left one, so both count where they meet).
bool panels_show(const testkit::Canvas& shot, const testkit::Canvas& back, const testkit::Canvas* const looks[3]) {
    for (int p = 0; p < 3; ++p) {
        const Place& at = PANELS[p];
        for (int y = at.y; y < at.y + at.h; ++y)
            for (int x = at.x; x < at.x + at.w; ++x) {
                std::uint32_t want = back.pixel(x, y);
                for (int q = 0; q < 3; ++q) {
                    const Place& o = PANELS[q];
                    if (x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h)
                        want |= looks[q]->pixel(o.sx + x - o.x, o.sy + y - o.y);
                }
                if (shot.pixel(x, y) != want) return false;
            }
    }
    return true;
}

// Whether a rectangle of the screen equals a rectangle of a bitmap.
bool shows(const testkit::Canvas& shot, int x, int y, int w, int h, const testkit::Canvas& src, int sx, int sy) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (shot.pixel(x + i, y + j) != src.pixel(sx + i, sy + j)) return false;
    return true;
}

bool flooded_red(HWND window) {
    auto shot = window_picture(window);
    for (const POINT& p : INSIDE)
        if (shot->pixel(p.x, p.y) != 0xFF0000) return false;
    return true;
}

POINT screen_point(HWND window, int x, int y) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{r.left + x, r.top + y};
}

}  // namespace

TEST(TrioechoProgram, StartsCentredShowsTheFirstRoundAndExitsWithZero) {
    testkit::Program p("trioecho", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr) << "no window of class " << CLASS_NAME;
    RECT r;
    GetWindowRect(p.window(), &r);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 240);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 240) / 2);
    if (GetSystemMetrics(SM_CXSCREEN) == 1024 && GetSystemMetrics(SM_CYSCREEN) == 768) {
        EXPECT_EQ(r.left, 352);
        EXPECT_EQ(r.top, 264);
    }
    char title[64] = {};
    GetWindowTextA(p.window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION TRIVEX Signal");

    auto back = art(p, "IB_BACK"), digits = art(p, "IB_NUM_S"), guide = art(p, "IB_GUIDE");
    ASSERT_TRUE(back && digits && guide);
    // Round 1 with the watch guide line: the digit 1 in the rightmost cell, the two cells before it blank.
    const bool round_one = testkit::wait_for([&] {
        auto shot = window_picture(p.window());
        return shows(*shot, 71 + 20, 53, 10, 13, *digits, 10, 0) && shows(*shot, 71, 53, 20, 13, *back, 71, 53) &&
               shows(*shot, 20, 214, 212, 19, *guide, 0, 0);
    }, 3000);
    EXPECT_TRUE(round_one) << "round 1 with the watch guide line never showed";

    // About a second later one panel lights in its own colour, the other two unlit.
    std::unique_ptr<testkit::Canvas> lit[3] = {art(p, LIT[0]), art(p, LIT[1]), art(p, LIT[2])};
    auto base = art(p, "IB_BASE");
    ASSERT_TRUE(lit[0] && lit[1] && lit[2] && base);
    const bool signal = testkit::wait_for([&] {
        auto shot = window_picture(p.window());
        for (int k = 0; k < 3; ++k) {
            const testkit::Canvas* looks[3] = {base.get(), base.get(), base.get()};
            looks[k] = lit[k].get();
            if (panels_show(*shot, *back, looks)) return true;
        }
        return false;
    }, 4000);
    EXPECT_TRUE(signal) << "no panel lit in the first round";

    PostMessageA(p.window(), WM_COMMAND, 9999, 0);
    EXPECT_EQ(p.wait_exit(5000), 0u) << "exit code after the exit command";
}

TEST(TrioechoProgram, WaitingLosesFloodsRedAndAClickRestartsInPlace) {
    testkit::Program p("trioecho", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    RECT before;
    GetWindowRect(p.window(), &before);
    // Lead-in, the signal, the answer time, the result and the fill: about 10 s.
    ASSERT_TRUE(testkit::wait_for([&] { return flooded_red(p.window()); }, 20000)) << "the panels never flooded red";

    // Lost in round 1: 0 rounds completed, drawn with its mask over the red flood.
    auto numbers = art(p, "IB_NUM_E");
    ASSERT_TRUE(numbers);
    // The fill reaches the panels' middles before it is complete; the number follows it.
    auto reads_zero = [&] {
        auto shot = window_picture(p.window());
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 28; ++i) {
                std::uint32_t want = (0xFF0000 & numbers->pixel(i, 40 + j)) | numbers->pixel(i, j);
                if (shot->pixel(170 + 56 + i, 146 + j) != want) return false;
            }
        return true;
    };
    EXPECT_TRUE(testkit::wait_for(reads_zero, 3000)) << "the rounds completed never read 0";

    POINT at = screen_point(p.window(), INSIDE[1].x, INSIDE[1].y);
    testkit::click(at.x, at.y);
    // A new game: the panels unlit again during the lead-in of round 1.
    auto back = art(p, "IB_BACK"), base = art(p, "IB_BASE");
    ASSERT_TRUE(back && base);
    const testkit::Canvas* unlit[3] = {base.get(), base.get(), base.get()};
    EXPECT_TRUE(testkit::wait_for([&] { return panels_show(*window_picture(p.window()), *back, unlit); }, 3000))
        << "the click did not restart the game";
    RECT after;
    GetWindowRect(p.window(), &after);
    EXPECT_EQ(after.left, before.left) << "the end-screen click moved the window";
    EXPECT_EQ(after.top, before.top) << "the end-screen click moved the window";
}

TEST(TrioechoProgram, PressOutsideThePanelsDragsTheWindow) {
    testkit::Program p("trioecho", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    RECT before;
    GetWindowRect(p.window(), &before);
    POINT from = screen_point(p.window(), 160, 225);  // the guide line, outside every panel
    testkit::drag(from.x, from.y, from.x + 40, from.y + 30);
    RECT after;
    EXPECT_TRUE(testkit::wait_for([&] {
        GetWindowRect(p.window(), &after);
        return after.left == before.left + 40 && after.top == before.top + 30;
    }, 2000)) << "window at (" << after.left << ", " << after.top << "), expected (" << before.left + 40 << ", "
              << before.top + 30 << ")";
}

TEST(TrioechoProgram, HidesBehindItsIconWhoseMenuRestoresAndExits) {
    testkit::Program p("trioecho", CLASS_NAME);
    gadget_checks::expect_tray_icon_works(p);
}

TEST(TrioechoProgram, OutlastsAMessageStormAndStillPaintsItsFace) {
    testkit::Program p("trioecho", CLASS_NAME);
    auto back = art(p, "IB_BACK");
    ASSERT_TRUE(back);
    // Whatever the game reached, the face around the panels is the background, freshly painted.
    gadget_checks::expect_storm_outlasted(p, [&] { return shows(*window_picture(p.window()), 0, 0, 70, 50, *back, 0, 0); });
}
