// pulsegauge.exe started as its own process: its captionless centred window, its choose screen on the
// screen, a time chosen with real mouse input, a press elsewhere dragging it, Esc ending it with code 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "gauge_screen.h"
#include "picture.h"
#include "robustness.h"
#include "testkit.h"

using namespace pulsegauge;

namespace {

const char* const CLASS_NAME = "VELDARION Synchronous Meter";

std::unique_ptr<testkit::Canvas> window_picture(HWND window) {
    return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(testkit::window_rect(window)));
}

// A point given from the window's top-left corner, in screen coordinates (for real input).
POINT screen_point(HWND window, int x, int y) {
    const RECT r = testkit::window_rect(window);
    return POINT{r.left + x, r.top + y};
}

std::unique_ptr<testkit::Canvas> sheet(testkit::Program& p, int image) {
    return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(p.resources(), MAKEINTRESOURCEA(FIRST_BITMAP + image)));
}

// Whether the screen shows a sprite row keyed at (x, y) over black, the overlay keyed over both: every
// pixel the overlay leaves black is the sprite's (or black where the sprite is black).
bool shows(const testkit::Canvas& shot, const testkit::Canvas& sprites, const testkit::Canvas& overlay, int row, int x,
           int y) {
    const Sprite& s = SPRITES[row];
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) {
            const std::uint32_t o = overlay.pixel(x + i, y + j);
            const std::uint32_t want = o ? o : sprites.pixel(s.sx + i, s.sy + j);
            if (shot.pixel(x + i, y + j) != want) return false;
        }
    return true;
}

// The real cursor ends in the screen's top-left corner, not over the middle where the next program's
// window opens: a later test's posted clicks inside a menu act at the real cursor.
class ParkTheCursor : public ::testing::Environment {
public:
    void TearDown() override { SetCursorPos(0, 0); }
};
const auto* const park = ::testing::AddGlobalTestEnvironment(new ParkTheCursor);

}  // namespace

TEST(PulsegaugeProgram, CaptionlessCentredWindowOfItsClientSizeEndsOnEscWithZero) {
    testkit::Program p("pulsegauge", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr) << "no window of class " << CLASS_NAME;
    const LONG style = GetWindowLongA(p.window(), GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(GetMenu(p.window()), nullptr);
    char title[64] = {};
    GetWindowTextA(p.window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION Synchronous Meter");

    RECT client, r;
    GetClientRect(p.window(), &client);
    GetWindowRect(p.window(), &r);
    const int h = 240 - GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, h);
    EXPECT_EQ(r.right - r.left, 320) << "no border";
    EXPECT_EQ(r.bottom - r.top, h);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);

    PostMessageA(p.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(p.wait_exit(5000), 0u) << "exit code after Esc";
}

TEST(PulsegaugeProgram, ChoosingTenSecondsMovesToReady) {
    testkit::Program p("pulsegauge", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    auto buttons = sheet(p, IMG_BUTTONS), overlay = sheet(p, IMG_OVERLAY), strips = sheet(p, IMG_STRIPS);
    ASSERT_TRUE(buttons && overlay && strips);
    // Park the pointer away from the buttons, then the choose screen: its strip and three unlit buttons.
    POINT away = screen_point(p.window(), 20, 200);
    testkit::mouse_move(away.x, away.y);
    const bool choose = testkit::wait_for([&] {
        auto shot = window_picture(p.window());
        return shows(*shot, *strips, *overlay, ROW_STRIP + ST_CHOOSE, 50, 52) &&
               shows(*shot, *buttons, *overlay, ROW_TIME_BUTTON + 0, 61, 112) &&
               shows(*shot, *buttons, *overlay, ROW_TIME_BUTTON + 1, 131, 112) &&
               shows(*shot, *buttons, *overlay, ROW_TIME_BUTTON + 2, 201, 112);
    }, 5000);
    EXPECT_TRUE(choose) << "the choose screen never showed";

    // Onto the 10 s button: it lights.
    POINT ten = screen_point(p.window(), 163, 130);
    testkit::mouse_move(ten.x, ten.y);
    EXPECT_TRUE(testkit::wait_for([&] {
        return shows(*window_picture(p.window()), *buttons, *overlay, ROW_TIME_BUTTON_LIT + 1, 131, 112);
    }, 3000)) << "the hovered button did not light";
    RECT before;
    GetWindowRect(p.window(), &before);
    testkit::click(ten.x, ten.y);
    EXPECT_TRUE(testkit::wait_for([&] {
        return shows(*window_picture(p.window()), *strips, *overlay, ROW_STRIP + ST_READY, 50, 52);
    }, 3000)) << "no ready screen after choosing 10 s";
    RECT after;
    GetWindowRect(p.window(), &after);
    EXPECT_EQ(after.left, before.left) << "a consumed click moved the window";
    EXPECT_EQ(after.top, before.top);

    PostMessageA(p.window(), WM_KEYDOWN, VK_F12, 0);
    EXPECT_EQ(p.wait_exit(5000), 0u) << "exit code after F12";
}

TEST(PulsegaugeProgram, PressAwayFromTheButtonsDragsTheWindow) {
    testkit::Program p("pulsegauge", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    RECT before;
    GetWindowRect(p.window(), &before);
    POINT from = screen_point(p.window(), 160, 200);  // the scale, no button there
    testkit::drag(from.x, from.y, from.x + 40, from.y + 30);
    RECT after;
    EXPECT_TRUE(testkit::wait_for([&] {
        GetWindowRect(p.window(), &after);
        // A pixel either way is allowed, as in the other programs' drag tests.
        return std::abs(after.left - before.left - 40) <= 1 && std::abs(after.top - before.top - 30) <= 1;
    }, 3000)) << "window at (" << after.left << ", " << after.top << "), expected (" << before.left + 40 << ", "
              << before.top + 30 << ")";
    // The context menu's exit item closes it.
    PostMessageA(p.window(), WM_COMMAND, 40033, 0);
    EXPECT_EQ(p.wait_exit(5000), 0u);
}

// Random messages in two halves: first with the real cursor on the middle time button, where every
// posted press is the game's click (it plays through choose, ready, timing and result), then with the
// cursor away from the buttons, where presses drag the window. Its menu opens on the right button's
// release, and the storm waits for it and closes it. Afterwards the overlay still shows over whatever
// screen it is on, the game still comes back to its choose screen and on to ready, and exit ends it with 0.
TEST(PulsegaugeProgram, OutlastsAMessageStormAndStillPlays) {
    testkit::Program p("pulsegauge", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    auto overlay = sheet(p, IMG_OVERLAY), strips = sheet(p, IMG_STRIPS);
    ASSERT_TRUE(overlay && strips);
    const HWND w = p.window();
    const RECT home = testkit::window_rect(w);
    const POINT button = screen_point(w, 163, 130), away = screen_point(w, 160, 200);
    testkit::Storm storm;
    storm.window = w;
    storm.count = 25000;
    storm.right_click = true;
    storm.avoid = {40033};
    storm.timer_ids = {1, 2, 4567};
    storm.settle = [&] {
        SetWindowPos(w, nullptr, home.left, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (const POINT& at : {button, away}) {
        testkit::mouse_move(at.x, at.y);
        storm.seed += 1;
        ASSERT_TRUE(testkit::run_storm(p, storm)) << "cursor at (" << at.x << ", " << at.y << ")";
    }
    // Every lit pixel of the overlay is on the screen, whichever state the game is in.
    EXPECT_TRUE(testkit::wait_for([&] {
        auto shot = window_picture(w);
        for (int y = 0; y < shot->height() && y < overlay->height(); ++y)
            for (int x = 0; x < shot->width() && x < overlay->width(); ++x)
                if (overlay->pixel(x, y) && shot->pixel(x, y) != overlay->pixel(x, y)) return false;
        return true;
    }, 3000)) << "the overlay after the storm";
    // Clicks on the middle button lead back to the choose screen (through the rest of a game), then to ready.
    testkit::mouse_move(button.x, button.y);
    auto showing = [&](int strip, DWORD ms) {
        return testkit::wait_for([&] { return shows(*window_picture(w), *strips, *overlay, ROW_STRIP + strip, 50, 52); }, ms);
    };
    bool choose = showing(ST_CHOOSE, 500);
    for (int click = 0; click < 6 && !choose; ++click) {
        testkit::click(button.x, button.y);
        choose = showing(ST_CHOOSE, 2000);
    }
    ASSERT_TRUE(choose) << "no choose screen after the storm";
    testkit::click(button.x, button.y);
    EXPECT_TRUE(showing(ST_READY, 3000)) << "choosing 10 s after the storm did not reach ready";
    EXPECT_EQ(testkit::exit_by_command(p, w, 40033), 0u);
}
