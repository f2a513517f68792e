// pulsegauge's Win32 side: the real window's frame in each state, drawn by its own render into a 32-bit
// canvas and read back against a picture composed from the program's own bitmaps; what the timer and
// the pointer invalidate; a whole game driven through the window procedure, the window's own picture
// after each step against the whole frame of its state; the resources the game names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pulsegauge.h"
#include "picture.h"
#include "robustness.h"
#include "testkit.h"
#include "tests/scripted_game.h"

using namespace pulsegauge;

namespace {

using testkit::Picture;

std::vector<Picture> sheets;  // bitmaps 121..126 as the resources hold them

enum Op { COPY, OR, KEYED };

// A sprite row at its own size onto dst at (x, y), clipped, combined as the raster operation does.
void put(Picture& dst, int row, int x, int y, Op op) {
    const Sprite& s = SPRITES[row];
    const Picture& src = sheets[s.image];
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) {
            const int dx = x + i, dy = y + j;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const std::uint32_t p = src.at(s.sx + i, s.sy + j);
            std::uint32_t& d = dst.at(dx, dy);
            if (op == COPY) d = p;
            else if (op == OR) d |= p;
            else if (p) d = p;
        }
}

// A glyph run right to left from (right, bottom), in text: digits, ':' separator, '.' point, '%'.
void run(Picture& dst, const char* text, int first_digit_row, int right, int bottom, bool large_before_point) {
    int x = right;
    bool after_point = false;  // reading from the right: past the decimal point
    for (int k = static_cast<int>(std::string(text).size()) - 1; k >= 0; --k) {
        const char c = text[k];
        int row;
        if (c == ':') row = ROW_SEPARATOR;
        else if (c == '%') row = ROW_PERCENT;
        else if (c == '.') row = ROW_POINT, after_point = true;
        else row = (large_before_point && after_point ? ROW_LARGE_DIGIT : first_digit_row) + (c - '0');
        x -= SPRITES[row].w;
        put(dst, row, x, bottom - SPRITES[row].h, KEYED);
    }
}

// The chronometer's text for a target and the last tick time, from its two masks.
std::string chrono_text(int seconds, std::uint32_t t) {
    const int b = static_cast<std::int32_t>(t ^ CHRONO_MASK_B) % 100;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%03u", seconds, b < 0 ? 0 : b, (t ^ CHRONO_MASK_C) % 1000u);
    return text;
}

// What the frame should be in a state: black, waves, strip, buttons (not bars: checked apart),
// chronometer, percentage, overlay.
struct Want {
    Picture p;
    Want(int w, int h) : p(w, h) {}
    Want& waves(int x1, int x2, int x3) {
        put(p, ROW_WAVE, x1, 35, COPY);
        put(p, ROW_WAVE + 1, x2, 35, OR);
        put(p, ROW_WAVE + 2, x3, 35, OR);
        return *this;
    }
    Want& strip(int state) {
        put(p, ROW_STRIP + state, 50, 52, KEYED);
        return *this;
    }
    Want& buttons(int hovered) {
        for (int i = 0; i < 3; ++i) put(p, (hovered == i ? ROW_TIME_BUTTON_LIT : ROW_TIME_BUTTON) + i, BUTTONS[i].x, 112, KEYED);
        return *this;
    }
    Want& chronometer(const std::string& text) {
        run(p, text.c_str(), ROW_TINY_DIGIT, 308, 18, false);
        return *this;
    }
    Want& percentage(const char* text) {
        run(p, text, ROW_SMALL_DIGIT, 257, 154, true);
        return *this;
    }
    Want& overlay() {
        put(p, ROW_OVERLAY, 0, 0, KEYED);
        return *this;
    }
};

// Compares a painted canvas with the composed picture; inside skip (the squeezed bar, checked apart)
// whatever was painted counts.
::testing::AssertionResult same_picture(const testkit::Canvas& got, const Want& want, RECT skip = RECT{0, 0, 0, 0}) {
    Picture p = want.p;
    for (int y = skip.top; y < skip.bottom; ++y)
        for (int x = skip.left; x < skip.right; ++x) p.at(x, y) = got.pixel(x, y);
    const std::string d = testkit::differences(got, p);
    if (d.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d;
}

// The bar drawn at (50, 112) squeezed from 36 rows to 28: each painted row is one of the two source
// rows nearest its place, the rows in order, and the whole squeeze uses rows from top to bottom.
::testing::AssertionResult squeezed_bar(const testkit::Canvas& got, int row) {
    const Sprite& s = SPRITES[row];
    const Picture& src = sheets[s.image];
    int last = -1;
    for (int j = 0; j < BAR_H; ++j) {
        int match = -1;
        for (int k = j * s.h / BAR_H; k <= (j * s.h + s.h - 1) / BAR_H && k < s.h; ++k) {
            bool same = true;
            for (int i = 0; i < s.w && same; ++i) same = got.pixel(BAR_X + i, BAR_Y + j) == src.at(s.sx + i, s.sy + k);
            if (same && k >= last) {
                match = k;
                break;
            }
        }
        if (match < 0) return ::testing::AssertionFailure() << "bar row " << j << " is none of the source rows near it";
        last = match;
    }
    return ::testing::AssertionSuccess();
}

class Probe : public scripted::Scripted<PulseGauge> {  // the tests deliver the ticks themselves
public:
    int renders = 0;
    RECT update = {};
    void render(HDC target) override {
        ++renders;
        GetClipBox(target, &update);  // WM_PAINT renders into the invalid part only
        PulseGauge::render(target);
    }
};

Probe* app = nullptr;

class Pulsegauge : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sheets.clear();
        for (int n = FIRST_BITMAP; n < FIRST_BITMAP + IMAGE_COUNT; ++n) {
            std::unique_ptr<testkit::Canvas> c(testkit::canvas_of_resource(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(n)));
            sheets.push_back(c ? Picture(*c) : Picture(1, 1));
        }
        app = new Probe;
        if (!app->create(GetModuleHandleA(nullptr), PULSEGAUGE_TITLE)) {
            delete app;
            app = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (app) {
            DestroyWindow(app->window);
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            }
            app->shutdown();
            delete app;
        }
        app = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(app, nullptr) << "the window was not created";
        for (int k = 0; k < IMAGE_COUNT; ++k) ASSERT_GT(sheets[k].w, 1) << "bitmap " << FIRST_BITMAP + k << " missing";
        game_init(app->game, 0);
        hover_update(app->game, 0, 0);
    }
    Game& g() { return app->game; }
    // The frame as WM_PAINT draws it, into a canvas of the client size.
    std::unique_ptr<testkit::Canvas> frame() {
        std::unique_ptr<testkit::Canvas> c(new testkit::Canvas(app->client.right, app->client.bottom));
        c->fill(0x123456);  // render must cover everything
        app->PulseGauge::render(c->dc());
        return c;
    }
    Want want() { return Want(app->client.right, app->client.bottom); }
    void keep(const testkit::Canvas& c, const char* look) {
        EXPECT_TRUE(c.save_bmp(testkit::screenshot_path(std::string("pulsegauge-") + look))) << look;
    }
    // Clicks through the rules as the window does (hover from a pointer position first).
    void press(int x, int y, DWORD now) {
        hover_update(g(), x, y);
        app->apply(game_click(g(), now, x, y));
    }
    void ticks(int n, DWORD now = 0) {
        for (int k = 0; k < n; ++k) app->timerTick(now);
    }
};

}  // namespace

TEST_F(Pulsegauge, ResourcesTheGameNamesAreThere) {
    HMODULE self = GetModuleHandleA(nullptr);
    for (int n : {SOUND_RESULT_MUSIC, SOUND_START, SOUND_CHOSEN, SOUND_STOPPED})
        EXPECT_NE(FindResourceA(self, MAKEINTRESOURCEA(n), "WAVE"), nullptr) << "sound " << n;
    EXPECT_NE(LoadIconA(self, MAKEINTRESOURCEA(130)), nullptr);
    HMENU menu = LoadMenuA(self, MAKEINTRESOURCEA(119));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), 1);
    EXPECT_EQ(GetMenuItemID(popup, 0), static_cast<UINT>(PULSEGAUGE_EXIT));
    wchar_t text[32] = {};
    GetMenuStringW(popup, 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"退出(&X)");
    GetMenuStringW(menu, 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"主要选项");
    DestroyMenu(menu);
    // The images as the game loaded them, at their table sizes.
    const int size[IMAGE_COUNT][2] = {{224, 216}, {320, 240}, {224, 112}, {300, 82}, {480, 384}, {77, 8}};
    ASSERT_EQ(app->images.size(), static_cast<size_t>(IMAGE_COUNT));
    for (int k = 0; k < IMAGE_COUNT; ++k) {
        EXPECT_NE(app->images[k].bitmap, nullptr);
        EXPECT_EQ(app->images[k].width, size[k][0]);
        EXPECT_EQ(app->images[k].height, size[k][1]);
    }
}

TEST_F(Pulsegauge, ChooseFrameLightsTheButtonUnderThePointer) {
    for (int hovered : {-1, 0, 1, 2}) {
        hover_update(g(), hovered < 0 ? 10 : BUTTONS[hovered].x + 20, hovered < 0 ? 10 : 130);
        auto c = frame();
        EXPECT_TRUE(same_picture(*c, want().strip(ST_CHOOSE).buttons(hovered).chronometer("0:00:000").overlay()))
            << "hovered " << hovered;
        if (hovered == 1) keep(*c, "choose");
    }
}

TEST_F(Pulsegauge, ReadyAndTimingShowTheirBarsSqueezedTo28Rows) {
    press(163, 130, 1000);  // 10 s
    ASSERT_EQ(g().state, ST_READY);
    const RECT bar = {BAR_X, BAR_Y, BAR_X + 224, BAR_Y + BAR_H};
    auto c = frame();
    EXPECT_TRUE(same_picture(*c, want().strip(ST_READY).chronometer("0:00:000").overlay(), bar));
    EXPECT_TRUE(squeezed_bar(*c, ROW_START_BAR_LIT));
    keep(*c, "ready");
    hover_update(g(), 10, 200);
    EXPECT_TRUE(squeezed_bar(*frame(), ROW_START_BAR));

    press(163, 130, 2000);
    ASSERT_EQ(g().state, ST_TIMING);
    hover_update(g(), 10, 200);
    // A tick time whose two scrambled fields read 47 and 391.
    const std::uint32_t t = (CHRONO_MASK_B ^ 1247u);
    app->timerTick(t);
    ASSERT_EQ(chrono_text(10, t).substr(0, 6), "10:47:");
    c = frame();
    EXPECT_TRUE(same_picture(*c, want().strip(ST_TIMING).chronometer(chrono_text(10, t)).overlay(), bar));
    EXPECT_TRUE(squeezed_bar(*c, ROW_STOP_BAR));
    keep(*c, "timing");
}

TEST_F(Pulsegauge, ResultWavesAreOredAndTheRateShown) {
    press(163, 130, 1000);
    press(163, 130, 5000);
    press(163, 130, 5000 + 9000);  // one second early: 90
    ASSERT_EQ(g().state, ST_RESULT);
    ASSERT_EQ(g().score, 90.0f);
    ticks(10);  // up to the music: the strips wait at -160, -80 and 0
    auto c = frame();
    EXPECT_TRUE(same_picture(*c, want().waves(-160, -80, 0).strip(ST_RESULT).chronometer(chrono_text(10, 0))
                                     .percentage("0.00%").overlay()));
    ticks(10);  // counter 20, a third of the way through the first phase: the strips run apart
    const int x1 = wave_x(g(), 0), x2 = wave_x(g(), 1), x3 = wave_x(g(), 2);
    EXPECT_EQ(x1, -106);
    EXPECT_EQ(x2, -62);
    EXPECT_EQ(x3, -53);
    c = frame();
    EXPECT_TRUE(same_picture(*c, want().waves(x1, x2, x3).strip(ST_RESULT).chronometer(chrono_text(10, 0))
                                     .percentage("0.00%").overlay()));
    keep(*c, "waves");
    ticks(55);  // the final picture: 81.00 %, the outer strips 16 pixels apart
    ASSERT_EQ(g().counter, FINAL_TICK);
    const int f1 = wave_x(g(), 0), f2 = wave_x(g(), 1), f3 = wave_x(g(), 2);
    EXPECT_NEAR(f1 - f3, 16, 1);
    c = frame();
    EXPECT_TRUE(same_picture(*c, want().waves(f1, f2, f3).strip(ST_RESULT).chronometer(chrono_text(10, 0))
                                     .percentage("81.00%").overlay()));
    keep(*c, "result-90");
}

TEST_F(Pulsegauge, APerfectStopLinesTheWavesUp) {
    press(93, 130, 1000);  // 5 s
    hover_update(g(), 163, 130);
    app->apply(game_click(g(), 3000, 163, 130));
    app->apply(game_click(g(), 8000, 163, 130));
    ASSERT_EQ(g().score, 100.0f);
    ticks(FINAL_TICK);
    auto c = frame();
    EXPECT_TRUE(same_picture(*c, want().waves(-80, -80, -80).strip(ST_RESULT).chronometer(chrono_text(5, 0))
                                     .percentage("100.00%").overlay()));
    keep(*c, "result-100");
    // Where the three strips lie on each other their colours add up to white.
    int white = 0;
    for (int x = 20; x < 300; ++x)
        for (int y = 40; y < 160; ++y) white += c->pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 100);
}

TEST_F(Pulsegauge, TimingTicksRepaintOnlyTheReadout) {
    press(163, 130, 1000);
    press(163, 130, 2000);
    ASSERT_EQ(g().state, ST_TIMING);
    UpdateWindow(app->window);  // take whatever the clicks invalidated
    app->renders = 0;
    app->timerTick(123456);
    EXPECT_EQ(app->renders, 1) << "the tick paints at once";
    EXPECT_EQ(app->update.left, 238);
    EXPECT_EQ(app->update.top, 10);
    EXPECT_EQ(app->update.right, 308);
    EXPECT_EQ(app->update.bottom, 18);
    EXPECT_EQ(g().last_tick_time, 123456u);
    // In the choose state a tick paints nothing.
    game_init(g(), 0);
    UpdateWindow(app->window);
    app->renders = 0;
    app->timerTick(5);
    UpdateWindow(app->window);
    EXPECT_EQ(app->renders, 0);
}

TEST_F(Pulsegauge, PointerMovesHighlightThroughTheWindowProcedure) {
    RECT r;
    GetWindowRect(app->window, &r);
    SetWindowPos(app->window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetCursorPos(r.left + 233, r.top + 130);
    SendMessageA(app->window, WM_MOUSEMOVE, 0, MAKELPARAM(233, 130));
    EXPECT_EQ(g().hovered, 2);
    app->renders = 0;
    UpdateWindow(app->window);
    EXPECT_EQ(app->renders, 1) << "a hover change repaints";
    // A click on the hovered button is consumed by the game.
    SendMessageA(app->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(233, 130));
    EXPECT_EQ(g().state, ST_READY);
    EXPECT_EQ(g().target, 15000);
    SetCursorPos(r.left + 163, r.top + 130);
    SendMessageA(app->window, WM_MOUSEMOVE, 0, MAKELPARAM(163, 130));
    EXPECT_EQ(g().hovered, 1);
    SetWindowPos(app->window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

TEST_F(Pulsegauge, TenThousandFramesThroughEveryStateKeepNoGdiObject) {
    // Games played over and over (a choice, start, stop, the whole animation, the click back), each tick
    // painted as WM_PAINT paints it.
    testkit::Canvas c(app->client.right, app->client.bottom);
    DWORD now = 1000;
    EXPECT_TRUE(testkit::long_paint_run(c, 10000, [&](HDC dc, int i) {
        now += TIMER_PERIOD_MS;
        const int step = i % 120;
        if (step == 0) press(BUTTONS[i / 120 % 3].x + 10, 130, now);  // 5, 10 or 15 s
        if (step == 5) press(163, 130, now);                          // start
        if (step == 30) press(163, 130, now);                         // stop
        if (step == 119) press(10, 10, now);                          // back to choose
        game_tick(g(), now);
        app->PulseGauge::render(dc);
    }));
    // The last frame (i = 9999: step 39, the tenth result tick, of a 15 s game) still exact.
    ASSERT_EQ(g().state, ST_RESULT);
    ASSERT_EQ(g().counter, MUSIC_TICK);
    ASSERT_EQ(g().target, 15000);
    EXPECT_TRUE(same_picture(c, want().waves(-160, -80, 0).strip(ST_RESULT).chronometer(chrono_text(15, g().last_tick_time))
                                    .percentage("0.00%").overlay()));
}

TEST_F(Pulsegauge, EachScriptedStepLeavesTheWindowShowingTheWholeFrameOfItsState) {
    // Games as the message loop drives them: pointer moves, presses and ticks, each painted before the
    // next. After each row the window's own picture is the whole frame of the state, and the timer runs
    // at 50 ms while the clock runs or the result animation moves, at the longest wait (1000 ms) while
    // the choose, ready or final result screen stands still.
    enum Action { MOVE, PRESS, TICKS, SCORE };
    struct Step {
        const char* what;
        Action action;
        int x, y;  // a client point, or the ticks or the score in x
        int state;
        UINT period;
    } const steps[] = {
        {"choose, nothing lit", MOVE, 10, 10, ST_CHOOSE, 1000},
        {"choose, standing still", TICKS, 20, 0, ST_CHOOSE, 1000},
        {"choose, 10 s lit", MOVE, 163, 130, ST_CHOOSE, 1000},
        {"choose, 15 s lit", MOVE, 233, 130, ST_CHOOSE, 1000},
        {"ready for 15 s", PRESS, 233, 130, ST_READY, 1000},
        {"ready, start lit", MOVE, 163, 130, ST_READY, 1000},
        {"ready, standing still", TICKS, 5, 0, ST_READY, 1000},
        {"timing", PRESS, 163, 130, ST_TIMING, 50},
        {"timing, the readout running", TICKS, 7, 0, ST_TIMING, 50},
        {"timing, stop unlit", MOVE, 10, 200, ST_TIMING, 50},
        {"timing, stop lit", MOVE, 163, 130, ST_TIMING, 50},
        {"result", PRESS, 163, 130, ST_RESULT, 50},
        {"result, scored 90", SCORE, 90, 0, ST_RESULT, 50},
        {"result, before the music", TICKS, 9, 0, ST_RESULT, 50},
        {"result, the music's tick", TICKS, 1, 0, ST_RESULT, 50},
        {"result, first phase", TICKS, 12, 0, ST_RESULT, 50},
        {"result, first phase over", TICKS, 18, 0, ST_RESULT, 50},
        {"result, second phase", TICKS, 15, 0, ST_RESULT, 50},
        {"result, the final picture", TICKS, 15, 0, ST_RESULT, 1000},
        {"result, held", TICKS, 10, 0, ST_RESULT, 1000},
        {"choose again, 15 s lit", PRESS, 233, 130, ST_CHOOSE, 1000},
        {"ready for 10 s", PRESS, 163, 130, ST_READY, 1000},
        {"timing from the same place", PRESS, 163, 130, ST_TIMING, 50},
        {"stopped at once", PRESS, 163, 130, ST_RESULT, 50},
        {"result, into the first phase", TICKS, 25, 0, ST_RESULT, 50},
        {"result, skipped", PRESS, 300, 200, ST_RESULT, 50},
        {"result, the final picture at once", TICKS, 1, 0, ST_RESULT, 1000},
    };
    game_init(g(), 0);
    scripted::repaint_all(*app);
    for (const Step& s : steps) {
        switch (s.action) {
        case MOVE: {
            POINT at = {s.x, s.y};
            ClientToScreen(app->window, &at);
            SetCursorPos(at.x, at.y);
            scripted::deliver(*app, WM_MOUSEMOVE, 0, MAKELPARAM(s.x, s.y));
            break;
        }
        case PRESS:
            scripted::press(*app, s.x, s.y);
            break;
        case TICKS:
            scripted::ticks(*app, s.x);
            break;
        case SCORE:
            g().score = static_cast<float>(s.x);  // shown from the second phase on
            break;
        }
        SCOPED_TRACE(s.what);
        ASSERT_EQ(g().state, s.state);
        EXPECT_EQ(scripted::window_differs(*app), "");
        EXPECT_EQ(app->timer.armed_ms, s.period);
    }
    EXPECT_EQ(g().counter, FINAL_TICK);
}
