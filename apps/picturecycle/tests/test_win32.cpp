// picturecycle's window in this process: what WM_CREATE makes, the frame drawn through the real tick and
// paint code on a scripted clock (read back against the program's own bitmaps, and saved as the README's
// pictures), the menus with their check marks, and a long run of frames.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <shellapi.h>

#include "common/tests/paint_probe.h"
#include "common/tests/tray_probe.h"
#include "picturecycle.h"
#include "pixweave/tests/pix_test_util.h"
#include "robustness.h"
#include "testkit.h"

using namespace picturecycle;

namespace {

HMODULE self() { return GetModuleHandleW(nullptr); }

std::unique_ptr<testkit::Canvas> resource(int id) {
    return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(self(), MAKEINTRESOURCEA(id)));
}

// The window made once per test, its own timer stopped so that the test's clock drives the show.
class FrameTest : public testing::Test {
protected:
    HWND window = nullptr;
    bool had_timer = false;
    std::uint32_t now = 100000;

    void SetUp() override {
        ASSERT_TRUE(register_frame_class(self()));
        window = create_frame_window(self());
        ASSERT_NE(window, nullptr);
        had_timer = KillTimer(window, TIMER_ID);
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
    }
    FrameWindow& g() { return frame_window(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i, now += 10) frame_tick(now);
    }
    std::unique_ptr<testkit::Canvas> painted() {
        auto c = std::make_unique<testkit::Canvas>(SCREEN_W, SCREEN_H);
        c->fill(0xff00ff);
        paint_frame(c->dc());
        return c;
    }
    // Every pixel outside the picture area is the frame's art.
    testing::AssertionResult frame_intact(const testkit::Canvas& c) {
        auto frame = resource(IDB_FRAME);
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                bool in = x >= PICTURE_X && y >= PICTURE_Y && x < PICTURE_X + PICTURE_W && y < PICTURE_Y + PICTURE_H;
                if (!in && c.pixel(x, y) != frame->pixel(x, y))
                    return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << std::hex << c.pixel(x, y)
                                                       << ", the frame " << frame->pixel(x, y);
            }
        return testing::AssertionSuccess();
    }
    // The picture whole at home inside the frame.
    testing::AssertionResult shows_picture(const testkit::Canvas& c, int index) {
        auto pic = resource(PICTURE_IDS[index]);
        for (int y = 0; y < PICTURE_H; ++y)
            for (int x = 0; x < PICTURE_W; ++x)
                if (c.pixel(PICTURE_X + x, PICTURE_Y + y) != pic->pixel(x, y))
                    return testing::AssertionFailure() << "picture pixel (" << x << ", " << y << ") is " << std::hex
                                                       << c.pixel(PICTURE_X + x, PICTURE_Y + y) << ", bitmap "
                                                       << PICTURE_IDS[index] << " has " << pic->pixel(x, y);
        return frame_intact(c);
    }
};

}  // namespace

TEST_F(FrameTest, CreationCentresALayeredPopupLoadsEveryImageAndStartsTheTimer) {
    EXPECT_TRUE(had_timer) << "no timer 32761";
    wchar_t text[64] = L"";
    GetClassNameW(window, text, 64);
    EXPECT_STREQ(text, L"PICTURECYCLE");
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, L"VELDARION Digital Photo Frame");
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 280) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 376) / 2);
    EXPECT_EQ(r.right - r.left, 280);
    EXPECT_EQ(r.bottom - r.top, 376);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(g().screen.width, 280);
    EXPECT_EQ(g().screen.height, 376);
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        EXPECT_EQ(g().pictures[i].width, 240) << "picture " << PICTURE_IDS[i];
        EXPECT_EQ(g().pictures[i].height, 320) << "picture " << PICTURE_IDS[i];
    }
    EXPECT_EQ(g().mask.width, 280);
    EXPECT_EQ(g().frame.height, 376);
    EXPECT_EQ(g().show.effect_index, 6);
    EXPECT_EQ(g().show.display_ms, 1000);
    EXPECT_TRUE(g().show.effects_on);
    // before the first tick: the empty frame
    auto c = painted();
    EXPECT_TRUE(frame_intact(*c));
    EXPECT_EQ(c->pixel(140, 180), 0u);
}

TEST_F(FrameTest, FramesPicture129SharpAtTheMosaicsStepNineAndHoldsIt) {
    g().show.display_ms = DISPLAY_SLOW;
    ticks(4);
    auto entering = painted();
    EXPECT_TRUE(frame_intact(*entering));
    EXPECT_FALSE(shows_picture(*entering, 0)) << "block 5 still coarse";
    entering->save_bmp(testkit::screenshot_path("picturecycle-mosaic"));
    ticks(6);
    auto held = painted();
    EXPECT_TRUE(shows_picture(*held, 0));
    held->save_bmp(testkit::screenshot_path("picturecycle-hold"));
    ticks(900);  // 9 s later it still holds
    EXPECT_TRUE(shows_picture(*painted(), 0));
    EXPECT_EQ(g().show.picture_index, 0);
}

TEST_F(FrameTest, EachShowDrawsInsideTheFrame) {
    // The looks of the README: each show caught part way, on a picture that suits it, and what that step
    // puts in the picture area, from the shows' numbers. (i, j) is a pixel of the picture area and p the
    // bitmap; the slides move 280 / 10 = 28 a step, the wipe 240 / 10 = 24, the split 240 / 20 = 12.
    using Look = std::function<std::uint32_t(const testkit::Canvas& p, int i, int j)>;
    auto darkened = [](int k) {
        return Look([k](const testkit::Canvas& p, int i, int j) {
            std::uint32_t c = p.pixel(i, j), out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                int v = (c >> shift) & 0xff;
                out |= std::uint32_t(v - v * k / 100) << shift;
            }
            return out;
        });
    };
    // The picture with its left edge at column `left` of the area, showing only left of column `to`;
    // black elsewhere.
    auto placed = [](int left, int to) {
        return Look([=](const testkit::Canvas& p, int i, int j) {
            return i < to && i - left >= 0 && i - left < PICTURE_W ? p.pixel(i - left, j) : 0u;
        });
    };
    auto strips = [](int half) {
        return Look([=](const testkit::Canvas& p, int i, int j) {
            return i < half || i >= PICTURE_W - half ? p.pixel(i, j) : 0u;
        });
    };
    // The mosaic's blocks as the plain reference of the library's tests paints them, worked out once.
    auto blocks = [](int n) {
        auto want = std::make_shared<std::unique_ptr<pixtest::Img>>();
        return Look([=](const testkit::Canvas& p, int i, int j) {
            if (!*want) {
                pixtest::Img pic(PICTURE_W, PICTURE_H);
                for (int y = 0; y < PICTURE_H; ++y)
                    for (int x = 0; x < PICTURE_W; ++x) pic.at(x, y) = p.pixel(x, y);
                *want = std::make_unique<pixtest::Img>(
                    pixtest::mosaic_reference(pixtest::Img(PICTURE_W, PICTURE_H), pic, 0, 0, n));
            }
            return (*want)->at(i, j);
        });
    };
    const struct { const char* name; int effect, picture, steps; bool exit; Look look; } looks[] = {
        // steps 0-9 of the fade: step 9 is 95 - 45 = 50 percent dark
        {"fade", 1, 7, 10, false, darkened(50)},
        // from -240, step 4 at -240 + 5 * 28 = -100
        {"slide", 2, 6, 5, false, placed(-120, PICTURE_W)},
        // from 280, step 5 at 280 - 6 * 28 = 112, 92 columns into the area
        {"slide-left", 3, 5, 6, false, placed(92, PICTURE_W)},
        // step 5 uncovers 6 * 24 = 144 columns from the left
        {"wipe", 4, 16, 6, false, placed(0, 144)},
        // six exit steps shrink each strip from 120 to 48
        {"split", 5, 10, 6, true, strips(48)},
        // the exit's seventh step draws blocks of 7
        {"mosaic-out", 6, 21, 7, true, blocks(7)},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        g().show.show.state = pixweave::ShowState{};
        g().show.effect_index = look.effect;
        g().show.picture_index = look.picture;
        g().show.display_ms = 0;
        if (look.exit) {
            while (g().show.show.state.exit_mark == 0) ticks(1);
        }
        ticks(look.steps);
        ASSERT_EQ(g().show.picture_index, look.picture) << "the show is still running";
        auto c = painted();
        EXPECT_TRUE(frame_intact(*c));
        auto pic = resource(PICTURE_IDS[look.picture]);
        int wrong = 0;
        for (int j = 0; j < PICTURE_H; ++j)
            for (int i = 0; i < PICTURE_W; ++i) {
                std::uint32_t want = look.look(*pic, i, j), got = c->pixel(PICTURE_X + i, PICTURE_Y + j);
                if (got != want && wrong++ == 0)
                    ADD_FAILURE() << "area pixel (" << i << ", " << j << ") is " << std::hex << got << ", expected "
                                  << want;
            }
        EXPECT_EQ(wrong, 0) << "pixels of the picture area that are not this step's";
        EXPECT_TRUE(c->save_bmp(testkit::screenshot_path(std::string("picturecycle-") + look.name)));
    }
}

TEST_F(FrameTest, MenuCarriesItsItemsAndTheCheckMarksOfTheState) {
    HMENU bar = load_popup_menu();
    ASSERT_NE(bar, nullptr);
    HMENU popup = GetSubMenu(bar, 0);
    const struct { int id; const wchar_t* text; } items[] = {
        {IDM_TRAY, L"最小化到托盘(&P)"}, {0, nullptr}, {IDM_HALF_TRANSPARENT, L"半透明(&A)"}, {0, nullptr},
        {IDM_EFFECTS, L"特效(&K)"}, {0, nullptr}, {IDM_FAST, L"快(&L)"}, {IDM_NORMAL, L"普通(&M)"},
        {IDM_SLOW, L"慢(&N)"}, {0, nullptr}, {IDM_EXIT, L"退出(&X)"}};
    ASSERT_EQ(GetMenuItemCount(popup), 11);
    for (int i = 0; i < 11; ++i) {
        wchar_t text[64] = L"";
        GetMenuStringW(popup, i, text, 64, MF_BYPOSITION);
        if (items[i].id) {
            EXPECT_EQ(int(GetMenuItemID(popup, i)), items[i].id) << i;
            EXPECT_STREQ(text, items[i].text) << i;
        } else {
            EXPECT_TRUE(GetMenuState(popup, i, MF_BYPOSITION) & MF_SEPARATOR) << i;
        }
    }
    DestroyMenu(bar);
    HMENU tray = LoadMenuW(self(), L"TASKTRAYMENU");
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(tray, 0)), 3);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(tray, 0), 0), UINT(IDM_RESTORE));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(tray, 0), 2), UINT(IDM_EXIT));
    DestroyMenu(tray);

    auto checked = [](int id) {
        HMENU b = load_popup_menu();
        bool on = GetMenuState(GetSubMenu(b, 0), id, MF_BYCOMMAND) & MF_CHECKED;
        DestroyMenu(b);
        return on;
    };
    auto times = [&] { return std::string() + (checked(IDM_FAST) ? "F" : "-") + (checked(IDM_NORMAL) ? "N" : "-") +
                              (checked(IDM_SLOW) ? "S" : "-"); };
    EXPECT_FALSE(checked(IDM_HALF_TRANSPARENT));
    EXPECT_TRUE(checked(IDM_EFFECTS));
    EXPECT_EQ(times(), "F--");
    SendMessageW(window, WM_COMMAND, IDM_HALF_TRANSPARENT, 0);
    SendMessageW(window, WM_COMMAND, IDM_EFFECTS, 0);
    SendMessageW(window, WM_COMMAND, IDM_SLOW, 0);
    EXPECT_TRUE(checked(IDM_HALF_TRANSPARENT));
    EXPECT_FALSE(checked(IDM_EFFECTS));
    EXPECT_EQ(times(), "--S");
    SendMessageW(window, WM_COMMAND, IDM_NORMAL, 0);
    EXPECT_EQ(times(), "-N-");
    g().show.display_ms = 2500;
    EXPECT_EQ(times(), "---");
    BYTE alpha = 0;
    GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 128);
}

TEST_F(FrameTest, EffectsOffShowsEveryPictureWholeOrNotAtAll) {
    SendMessageW(window, WM_COMMAND, IDM_EFFECTS, 0);
    g().show.display_ms = 50;
    int changes = 0, last = -1;
    for (int i = 0; i < 80; ++i) {
        ticks(1);
        auto c = painted();
        int p = g().show.picture_index;
        // a tick that ends a show draws nothing new: the last picture stays until the next one is cut in
        int shown = g().show.show.state.step == 0 ? (p + PICTURE_COUNT - 1) % PICTURE_COUNT : p;
        ASSERT_TRUE(shows_picture(*c, shown)) << "tick " << i;
        if (shown != last) ++changes, last = shown;
    }
    EXPECT_GE(changes, 9);
    EXPECT_TRUE(painted()->save_bmp(testkit::screenshot_path("picturecycle-cut")));
}

TEST_F(FrameTest, TenThousandFramesKeepNoGdiObjectAndStillDrawTheFrameRight) {
    g().show.display_ms = 0;
    testkit::Canvas canvas(SCREEN_W, SCREEN_H);
    int moves = 0, last = 0;
    EXPECT_TRUE(testkit::long_paint_run(canvas, 10000, [&](HDC dc, int) {
        ticks(1);
        if (g().show.picture_index != last) ++moves, last = g().show.picture_index;
        paint_frame(dc);
    }));
    EXPECT_GT(moves, PICTURE_COUNT) << "the show went round all the pictures";
    EXPECT_TRUE(frame_intact(canvas));
    DestroyWindow(window);
    EXPECT_EQ(g().screen.pixels, nullptr) << "WM_DESTROY frees the screen image";
    EXPECT_EQ(g().pictures[43].bitmap, nullptr);
}

TEST_F(FrameTest, LeavingFromTheNotificationAreaTakesTheIconAlong) {
    struct Way {
        const char* name;
        UINT message;
        WPARAM wparam;
    };
    const Way ways[] = {{"exit command", WM_COMMAND, IDM_EXIT}, {"close", WM_CLOSE, 0}, {"destroy", 0, 0}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!IsWindow(window)) {
            window = create_frame_window(self());
            ASSERT_NE(window, nullptr);
        }
        SendMessageW(window, WM_COMMAND, IDM_TRAY, 0);
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_TRUE(g().in_tray);
        EXPECT_TRUE(tray_probe::icon_exists(window, TRAY_ICON_ID));
        EXPECT_STREQ(g().icon.szTip, L"VELDARION Digital Photo Frame");
        EXPECT_EQ(g().icon.cbSize, DWORD(NOTIFYICONDATAW_V1_SIZE));
        EXPECT_EQ(g().icon.uCallbackMessage, UINT(WM_TRAY_NOTIFY));
        HWND leaving = window;
        const int seen = tray_probe::icon_after_destroy(leaving, TRAY_ICON_ID, [&] {
            if (way.message)
                SendMessageW(leaving, way.message, way.wparam, 0);
            else
                DestroyWindow(leaving);
        });
        EXPECT_FALSE(IsWindow(leaving));
        EXPECT_EQ(seen, 0) << "the icon was still there when the window was destroyed";
        EXPECT_FALSE(g().in_tray);
        MSG m;
        EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message";
        EXPECT_EQ(m.wParam, 0u);
    }
}

// Runs inside a menu's modal loop: where the open menu stands; then it is closed.
static RECT menu_seen;
static void CALLBACK look_at_menu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu && IsWindowVisible(menu)) GetWindowRect(menu, &menu_seen);
    EndMenu();
}
static BOOL WINAPI no_cursor(LPPOINT) { return FALSE; }

TEST_F(FrameTest, TheIconsMenuStandsOnTheCursorOrOnTheWindowWithoutOne) {
    SendMessageW(window, WM_COMMAND, IDM_TRAY, 0);
    struct Case {
        const char* name;
        TrayIcon::CursorReader reader;
        POINT at;  // the menu's bottom-left corner (it opens bottom-aligned)
    };
    const Case cases[] = {{"at the cursor", GetCursorPos, {500, 400}},
                          {"no cursor position", no_cursor, {(1024 - SCREEN_W) / 2, (768 - SCREEN_H) / 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCursorPos(500, 400);
        g().icon.read_cursor = c.reader;
        menu_seen = {};
        SetTimer(nullptr, 0, 300, look_at_menu);
        SendMessageW(window, WM_TRAY_NOTIFY, TRAY_ICON_ID, WM_RBUTTONDOWN);
        testkit::pump(100);
        EXPECT_NEAR(menu_seen.left, c.at.x, 2);
        EXPECT_NEAR(menu_seen.bottom, c.at.y, 2);
        EXPECT_GT(menu_seen.bottom - menu_seen.top, 20) << "no menu opened";
    }
    g().icon.read_cursor = GetCursorPos;
}

namespace {

std::uint32_t g_test_ms;
std::uint32_t test_clock() { return g_test_ms; }

// The window on the screen as a canvas. Wine hands a window's painted pixels to the display when its
// thread goes idle (and otherwise only now and then); the ticks here are sent, so the thread never goes
// idle on its own (seen: after the icon's menu test, every read-back found the picture area black). So
// the read-back lets the thread go idle first, with the window's own timer stopped: the test's ticks stay
// the only ones (what the program arms it with is still read from timer.armed_ms). A program's own message
// loop goes idle between its ticks.
std::unique_ptr<testkit::Canvas> on_screen(HWND window) {
    KillTimer(window, TIMER_ID);
    testkit::pump(60);
    return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(testkit::window_rect(window)));
}

testing::AssertionResult same_picture(const testkit::Canvas& got, const testkit::Canvas& want) {
    int bad = 0;
    std::ostringstream out;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && bad++ < 3)
                out << " (" << x << ", " << y << ") is " << std::hex << got.pixel(x, y) << ", expected "
                    << want.pixel(x, y) << std::dec << ";";
    if (bad == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad << " pixels differ:" << out.str();
}

}  // namespace

TEST_F(FrameTest, EachTickRepaintsWhatChangedAsAWholeRepaintDrawsAndAHeldPictureWaitsForTheEndOfItsHold) {
    // Driven through the window procedure on the window's own clock: what each tick has WM_PAINT
    // repaint (the picture area or nothing: the frame around it never changes); the window's picture after it (painted
    // into the real window, read back from the screen) against the screen image painted whole into a
    // memory DC; and the period the timer is armed with.
    g().clock = test_clock;
    g_test_ms = 500000;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    PaintProbe probe(window);
    const RECT area = {PICTURE_X, PICTURE_Y, PICTURE_X + PICTURE_W, PICTURE_Y + PICTURE_H}, none = {0, 0, 0, 0};
    enum How { TIMER, TIME_SET };
    struct Step {
        const char* name;
        How how;
        int ticks, ms_each;  // the clock moved on by ms_each before each of the ticks
        RECT repainted;
        UINT armed;
    } const steps[] = {
        {"mosaic, block 9: the first tick (the frame stands)", TIMER, 1, 10, area, 10},
        {"block 8", TIMER, 1, 10, area, 10},
        {"blocks 7 to 2", TIMER, 6, 10, area, 10},
        {"block 1", TIMER, 1, 10, area, 10},
        {"step 9: sharp, the hold begins", TIMER, 1, 10, area, 1000},
        {"0.4 s into the hold, the time set", TIME_SET, 1, 400, none, 601},
        {"the hold's last moment", TIMER, 1, 600, none, 1},
        {"the hold is over: the exit is marked", TIMER, 1, 1, none, 10},
        {"exit, block 1 (the sharp picture again)", TIMER, 1, 10, area, 10},
        {"exit, block 2", TIMER, 1, 10, area, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        probe.clear();
        for (int i = 0; i < s.ticks; ++i) {
            g_test_ms += s.ms_each;
            if (s.how == TIME_SET) SendMessageW(window, WM_TIMECHANGE, 0, 0);
            else SendMessageW(window, WM_TIMER, TIMER_ID, 0);
        }
        EXPECT_TRUE(EqualRect(&probe.painted, &s.repainted)) << "repainted " << probe.painted;
        EXPECT_EQ(probe.paints, IsRectEmpty(&s.repainted) ? 0 : s.ticks);
        EXPECT_TRUE(same_picture(*on_screen(window), *painted()));
        EXPECT_EQ(g().timer.armed_ms, s.armed);
    }
    // A display time chosen while a hold is waited through is measured from the next tick, 10 ms on.
    for (int i = 0; i < 500 && !pixweave::holding(g().show.show, g().show.current_effect()); ++i) {
        g_test_ms += 10;
        SendMessageW(window, WM_TIMER, TIMER_ID, 0);
    }
    ASSERT_EQ(g().timer.armed_ms, 1000u);
    SendMessageW(window, WM_COMMAND, IDM_FAST, 0);
    EXPECT_EQ(g().timer.armed_ms, UINT(TIMER_MS));
    g().clock = nullptr;
    KillTimer(window, TIMER_ID);
}
