// tileslide.exe started as its own process: its window and menu bar, the title picture on the screen,
// a stage command, a real click that slides a tile, the context menu only in play, the hint, the keys
// and command that end it with code 0, and a storm of random messages that it outlasts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "robustness.h"
#include "testkit.h"

namespace {

const char* const CLASS_NAME = "VELDARION 15 Puzzle";

std::unique_ptr<testkit::Canvas> art(testkit::Program& p, int number) {
    return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(p.resources(), MAKEINTRESOURCEA(number)));
}

POINT client_origin(HWND w) {
    POINT o = {0, 0};
    ClientToScreen(w, &o);
    return o;
}

std::unique_ptr<testkit::Canvas> client_picture(HWND w) {
    POINT o = client_origin(w);
    RECT r = {o.x, o.y, o.x + 288, o.y + 304};
    return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(r));
}

bool on_grid(int v) { return (v - 16) % 64 == 0; }

// Whether the board shows this picture whole, apart from the grid lines and the band the Start label
// crosses (it moves during the title).
bool board_shows(const testkit::Canvas& shot, const testkit::Canvas& picture, bool skip_label_band) {
    for (int y = 16; y < 272; ++y) {
        if (on_grid(y) || (skip_label_band && y >= 182 && y < 224)) continue;
        for (int x = 16; x < 272; ++x)
            if (!on_grid(x) && shot.pixel(x, y) != picture.pixel(x - 16, y - 16)) return false;
    }
    return true;
}

// The cells (0..15) whose inside shows the dark board of the background: the hole in play.
int empty_cells(const testkit::Canvas& shot, const testkit::Canvas& back, int* last) {
    int n = 0;
    for (int cell = 0; cell < 16; ++cell) {
        int x0 = 16 + 64 * (cell % 4), y0 = 16 + 64 * (cell / 4);
        bool empty = true;
        for (int y = 1; y < 64 && empty; y += 3)
            for (int x = 1; x < 64 && empty; x += 3) empty = shot.pixel(x0 + x, y0 + y) == back.pixel(x0 + x, y0 + y);
        if (empty) {
            ++n;
            *last = cell;
        }
    }
    return n;
}

// Waits until the game is in play (exactly one empty cell); returns the hole's cell or -1.
int wait_for_play(HWND w, const testkit::Canvas& back, DWORD ms = 15000) {
    int hole = -1;
    bool ok = testkit::wait_for([&] {
        int cell = -1;
        if (empty_cells(*client_picture(w), back, &cell) != 1) return false;
        hole = cell;
        return true;
    }, ms);
    return ok ? hole : -1;
}

HWND popup_menu() {
    HWND m = FindWindowA("#32768", nullptr);
    return m && IsWindowVisible(m) ? m : nullptr;
}

}  // namespace

TEST(TileslideProgram, OpensCentredWithItsCaptionMenuBarAndA288x304Board) {
    testkit::Program p("tileslide", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr) << "no window of class " << CLASS_NAME;
    char title[64] = {};
    GetWindowTextA(p.window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION 15 Puzzle");
    RECT client, outer, desktop;
    GetClientRect(p.window(), &client);
    GetWindowRect(p.window(), &outer);
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(client.right, 288);
    EXPECT_EQ(client.bottom, 304);
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    EXPECT_EQ(outer.left, (desktop.right - w) / 2);
    EXPECT_EQ(outer.top, (desktop.bottom - h) / 2);
    LONG style = GetWindowLongA(p.window(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the window can be resized";
    // A menu bar: the window is taller than caption, borders and client alone.
    EXPECT_NE(GetMenu(p.window()), nullptr);
    EXPECT_GE(h - 304, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));

    auto back = art(p, 121), stage1 = art(p, 122);
    ASSERT_TRUE(back && stage1);
    // Frame around the board: the background's own pixels (once the first frame is painted: the window
    // shows when it is centred, before its images are loaded).
    EXPECT_TRUE(testkit::wait_for([&] {
        auto shot = client_picture(p.window());
        return shot->pixel(5, 5) == back->pixel(5, 5) && shot->pixel(144, 290) == back->pixel(144, 290) &&
               shot->pixel(280, 20) == back->pixel(280, 20);
    }, 3000)) << "the frame around the board never showed";
}

TEST(TileslideProgram, TheTitleShowsStageOnesSolvedPictureAndAStageCommandItsOwn) {
    testkit::Program p("tileslide", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    auto stage1 = art(p, 122), stage3 = art(p, 124);
    ASSERT_TRUE(stage1 && stage3);
    // The title lasts 61 ticks; a stage command starts another one if the first was missed.
    bool seen = false;
    for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
        seen = testkit::wait_for([&] { return board_shows(*client_picture(p.window()), *stage1, true); }, 1500);
        if (!seen) PostMessageA(p.window(), WM_COMMAND, 40027, 0);
    }
    EXPECT_TRUE(seen) << "the title never showed stage 1's picture";

    bool third = false;
    for (int attempt = 0; attempt < 3 && !third; ++attempt) {
        PostMessageA(p.window(), WM_COMMAND, 40029, 0);
        third = testkit::wait_for([&] { return board_shows(*client_picture(p.window()), *stage3, true); }, 1500);
    }
    EXPECT_TRUE(third) << "stage 3's title never showed its picture";
}

TEST(TileslideProgram, AClickSlidesATileAndTheContextMenuAndHintComeOnlyInPlay) {
    testkit::Program p("tileslide", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    auto back = art(p, 121), stage1 = art(p, 122);
    ASSERT_TRUE(back && stage1);
    POINT o = client_origin(p.window());
    LPARAM at = MAKELPARAM(o.x + 144, o.y + 144);

    // Title: no menu.
    PostMessageA(p.window(), WM_COMMAND, 40027, 0);
    PostMessageA(p.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(p.window()), at);
    EXPECT_FALSE(testkit::wait_for([] { return popup_menu() != nullptr; }, 300)) << "a menu outside play";

    int hole = wait_for_play(p.window(), *back);
    ASSERT_GE(hole, 0) << "the game never reached play";
    // A real click on a neighbour of the hole: that neighbour's cell becomes the hole.
    int column = hole % 4, row = hole / 4;
    int nc = column > 0 ? column - 1 : column + 1;
    testkit::click(o.x + 16 + 64 * nc + 32, o.y + 16 + 64 * row + 32);
    int moved_to = -1;
    EXPECT_TRUE(testkit::wait_for([&] {
        int cell = -1;
        return empty_cells(*client_picture(p.window()), *back, &cell) == 1 && (moved_to = cell) == row * 4 + nc;
    }, 3000)) << "the hole stayed at cell " << moved_to << " after a click on cell " << row * 4 + nc;

    // In play: the context menu opens.
    PostMessageA(p.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(p.window()), at);
    HWND menu = nullptr;
    EXPECT_TRUE(testkit::wait_for([&] { return (menu = popup_menu()) != nullptr; }, 3000)) << "no menu in play";
    if (menu) {
        RECT mr;
        GetWindowRect(menu, &mr);
        EXPECT_NEAR(mr.left, o.x + 144, 2) << "the menu opened away from the point";
        // The whole window, caption and menu bar included, with the menu over it.
        RECT both;
        GetWindowRect(p.window(), &both);
        if (mr.right > both.right) both.right = mr.right;
        if (mr.bottom > both.bottom) both.bottom = mr.bottom;
        std::unique_ptr<testkit::Canvas>(testkit::capture_screen(both))->save_bmp(
            testkit::screenshot_path("tileslide-hint-menu"));
        PostMessageA(p.window(), WM_CANCELMODE, 0, 0);
        EXPECT_TRUE(testkit::wait_for([] { return popup_menu() == nullptr; }, 3000)) << "the menu stayed open";
    }

    // The hint: the whole picture, no grid, no hole.
    PostMessageA(p.window(), WM_COMMAND, 40050, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return board_shows(*client_picture(p.window()), *stage1, false); }, 2000))
        << "the hint did not show the whole picture";
    auto shot = client_picture(p.window());
    EXPECT_EQ(shot->pixel(80, 100), stage1->pixel(64, 84)) << "the grid shows during the hint";
}

TEST(TileslideProgram, EscapeF12AndTheExitCommandEndItWithCodeZero) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wparam;
    } const cases[] = {{"Esc", WM_KEYDOWN, VK_ESCAPE}, {"F12", WM_KEYDOWN, VK_F12}, {"exit", WM_COMMAND, 40005}};
    for (const Case& c : cases) {
        testkit::Program p("tileslide", CLASS_NAME);
        ASSERT_NE(p.window(), nullptr) << c.what;
        PostMessageA(p.window(), c.message, c.wparam, 0);
        EXPECT_EQ(p.wait_exit(10000), 0u) << c.what;
    }
}

TEST(TileslideProgram, OutlastsAMessageStormAndStillPlays) {
    testkit::Program p("tileslide", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    auto back = art(p, 121), stage2 = art(p, 123);
    ASSERT_TRUE(back && stage2);
    testkit::Storm st;
    st.window = p.window();
    st.count = 20000;
    st.left_press_waits = false;  // a press never drags this window
    // The menu opens only in play with hints left: most right presses open nothing, and each is waited for.
    st.modal_every = 2500;
    st.modal_wait_ms = 1500;
    st.command_ids = {40027, 40028, 40029, 40030, 40031, 40050};
    st.avoid = {40005};
    st.timer_ids = {1, 2};
    POINT o = client_origin(p.window());
    // The context menu at a point of the board (it opens only in play, with hints left).
    st.extra_messages = {{WM_CONTEXTMENU, reinterpret_cast<WPARAM>(p.window()), MAKELPARAM(o.x + 100, o.y + 100), true}};
    ASSERT_TRUE(testkit::run_storm(p, st));
    // Still a game: stage 2 from its title into play.
    bool titled = false;
    for (int attempt = 0; attempt < 3 && !titled; ++attempt) {
        PostMessageA(p.window(), WM_COMMAND, 40028, 0);
        titled = testkit::wait_for([&] { return board_shows(*client_picture(p.window()), *stage2, true); }, 1500);
    }
    EXPECT_TRUE(titled) << "no stage 2 title after the storm";
    EXPECT_GE(wait_for_play(p.window(), *back), 0) << "no play after the storm";
    EXPECT_EQ(testkit::exit_by_command(p, p.window(), 40005), 0u);
}
