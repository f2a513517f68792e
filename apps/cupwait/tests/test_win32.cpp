// cupwait's Win32 side: the real paint hook drawing each look into a 32-bit canvas, read back against
// what the program's own bitmaps predict, and the real window's hooks playing and stopping the alert.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cupwait.h"
#include "gadget.h"
#include "robustness.h"
#include "shell/tests/gadget_frames.h"
#include "testkit.h"

using namespace cupwait;
using testkit::Canvas;

namespace {

const char* const NAMES[] = {"BACK", "NUMBERL", "NUMBERS", "BUTTON", "EM_BACK", "EM_JPN", "EM_ENG"};
const int BITMAPS = 7;

// The picture a look should give, composed from the bitmaps in paint order.
struct Want {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(FACE_W * FACE_H);
    const std::vector<std::unique_ptr<Canvas>>& art;
    explicit Want(const std::vector<std::unique_ptr<Canvas>>& a) : art(a) {}
    Want& put(int bitmap, int x, int y, int w, int h, int sx, int sy) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) px[(y + j) * FACE_W + x + i] = art[bitmap]->pixel(sx + i, sy + j);
        return *this;
    }
    // The timer face: minutes, seconds and hundredths as text "m ss hh", the preset, start/stop (-1: none).
    Want& timer(const char* digits, int preset, int start_stop_sx) {
        put(BMP_BACK, 0, 0, FACE_W, FACE_H, 0, 0);
        const int large_x[3] = {74, 123, 167}, small_x[2] = {217, 244};
        const char large[3] = {digits[0], digits[2], digits[3]}, small[2] = {digits[5], digits[6]};
        for (int k = 0; k < 3; ++k) put(BMP_NUMBERL, large_x[k], 53, 40, 80, 40 * (large[k] - '0'), 0);
        for (int k = 0; k < 2; ++k) put(BMP_NUMBERS, small_x[k], 84, 25, 50, 25 * (small[k] - '0'), 0);
        put(BMP_BUTTON, 89 + 44 * preset, 145, 37, 15, 37 * preset, 0);
        if (start_stop_sx >= 0) put(BMP_BUTTON, 221, 145, 37, 15, start_stop_sx, 0);
        return *this;
    }
    Want& alert(bool captions, int dest_x, int src_x, int width) {
        put(BMP_EM_BACK, 0, 0, FACE_W, FACE_H, 0, 0);
        if (captions) put(BMP_EM_JPN, 104, 8, 152, 30, 0, 0).put(BMP_EM_JPN, 104, 139, 152, 30, 0, 0);
        if (width > 0) put(BMP_EM_ENG, dest_x, 57, width, 50, src_x, 0);
        return *this;
    }
};

::testing::AssertionResult same_picture(const Canvas& got, const Want& want) {
    int bad = 0, fx = 0, fy = 0;
    for (int y = 0; y < FACE_H; ++y)
        for (int x = 0; x < FACE_W; ++x)
            if (got.pixel(x, y) != want.px[y * FACE_W + x] && bad++ == 0) fx = x, fy = y;
    if (!bad) return ::testing::AssertionSuccess();
    char text[128];
    std::snprintf(text, sizeof text, "%d pixels differ; first at (%d, %d): painted %06X, expected %06X", bad, fx,
                  fy, got.pixel(fx, fy), want.px[fy * FACE_W + fx]);
    return ::testing::AssertionFailure() << text;
}

class Cupwait : public testing::Test {
protected:
    std::vector<std::unique_ptr<Canvas>> art;
    Canvas frame{FACE_W, FACE_H};
    HDC scratch = CreateCompatibleDC(nullptr);
    void SetUp() override {
        HMODULE self = GetModuleHandleA(nullptr);
        for (const char* name : NAMES) {
            art.emplace_back(testkit::canvas_of_resource(self, name));
            ASSERT_TRUE(art.back()) << name << " missing from the resources";
        }
        g_shell.desc = &g_gadget;
        g_shell.instance = self;
        for (int i = 0; i < BITMAPS; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(NAMES[i]);
        timer_reset(g_timer);
    }
    void TearDown() override {
        for (int i = 0; i < BITMAPS; ++i) {
            if (g_shell.bitmaps[i]) DeleteObject(g_shell.bitmaps[i]);
            g_shell.bitmaps[i] = nullptr;
        }
        DeleteDC(scratch);
    }
    void paint() {
        frame.fill(0xFF00FF);
        cupwait_paint(frame.dc(), scratch);
    }
    void keep(const char* look) { EXPECT_TRUE(frame.save_bmp(testkit::screenshot_path(std::string("cupwait-") + look))); }
};

}  // namespace

TEST_F(Cupwait, IdleFaceShowsZeroThePresetAndABlinkingStartButton) {
    g_timer.preset = 1;
    g_timer.blink_count = 3;
    paint();
    EXPECT_TRUE(same_picture(frame, Want(art).timer("0 00 00", 1, 148))) << "start button shown";
    keep("idle");
    g_timer.blink_count = 20;
    paint();
    EXPECT_TRUE(same_picture(frame, Want(art).timer("0 00 00", 1, -1))) << "start button hidden: the face's own";
    // The two looks really differ where the button is.
    int differ = 0;
    for (int y = 145; y < 160; ++y)
        for (int x = 221; x < 258; ++x) differ += art[BMP_BUTTON]->pixel(148 + x - 221, y - 145) != art[BMP_BACK]->pixel(x, y);
    EXPECT_GT(differ, 100);
}

TEST_F(Cupwait, RunningFaceShowsTheRemainingTimeAndTheStopButton) {
    g_timer.preset = 1;
    g_timer.timer_state = RUNNING;
    g_timer.shown_minutes = 3;
    g_timer.shown_seconds = 59;
    g_timer.shown_hundredths = 96;
    g_timer.blink_count = 20;
    paint();
    EXPECT_TRUE(same_picture(frame, Want(art).timer("3 59 96", 1, 111)));
    keep("running");
    g_timer.shown_minutes = 0;
    g_timer.shown_seconds = 7;
    g_timer.shown_hundredths = 4;
    g_timer.preset = 2;
    paint();
    EXPECT_TRUE(same_picture(frame, Want(art).timer("0 07 04", 2, 111))) << "leading zeros drawn";
}

TEST_F(Cupwait, AlertScreenBlinksItsCaptionsAndScrollsItsBand) {
    g_timer.timer_state = ALERTING;
    struct Case {
        const char* name;
        int ticker_x, blink;
        bool captions;
        int dest, src, width;
    } cases[] = {
        {"alert", 40, 2, true, 40, 0, 320},
        {"alert-blink", -150, 20, false, 0, 150, 210},
        {nullptr, 360, 0, true, 0, 0, 0},
        {nullptr, 352, 40, true, 352, 0, 8},
        {nullptr, -352, 31, false, 0, 352, 8},
    };
    for (const Case& c : cases) {
        g_timer.ticker_x = c.ticker_x;
        g_timer.blink_count = c.blink;
        paint();
        EXPECT_TRUE(same_picture(frame, Want(art).alert(c.captions, c.dest, c.src, c.width))) << "ticker " << c.ticker_x;
        if (c.name) keep(c.name);
    }
}

TEST_F(Cupwait, AMissingBitmapDrawsNothing) {
    DeleteObject(g_shell.bitmaps[BMP_NUMBERL]);
    g_shell.bitmaps[BMP_NUMBERL] = nullptr;
    g_timer.blink_count = 20;
    paint();
    Want want(art);
    want.timer("0 00 00", 0, -1);
    // Where the large digits would be, the face shows.
    for (int x : {74, 123, 167}) want.put(BMP_BACK, x, 53, 40, 80, x, 53);
    EXPECT_TRUE(same_picture(frame, want));
}

namespace {

struct Played {
    std::string sound;  // "" for none
    HMODULE module;
    DWORD flags;
};
std::vector<Played> played;
BOOL listen(const char* sound, HMODULE module, DWORD flags) {
    played.push_back({sound ? sound : "", module, flags});
    return TRUE;
}

}  // namespace

TEST(CupwaitWindow, TheAlertLoopsUntilDismissedAndDestroyStopsItToo) {
    played.clear();
    const PlaySoundFn original = g_play_sound;
    g_play_sound = listen;
    HWND window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    ASSERT_NE(window, nullptr);
    KillTimer(window, GADGET_TIMER_ID);  // the test steps the timer itself
    ShowWindow(window, SW_SHOWNORMAL);
    RECT r;
    GetWindowRect(window, &r);
    HMODULE self = GetModuleHandleA(nullptr);

    // A 3-minute run timed at tick 1000, ended by a tick 180 s later.
    g_timer.timer_state = RUNNING;
    EXPECT_FALSE(cupwait_tick(1000).change.empty());
    g_timer.start_tick = 1000;
    EXPECT_TRUE(cupwait_tick(1000 + 180000).change.whole()) << "the alert screen replaces the face";
    ASSERT_EQ(g_timer.timer_state, ALERTING);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].sound, "SND_ALERT");
    EXPECT_EQ(played[0].module, self);
    EXPECT_EQ(played[0].flags, 0x4000Fu);
    EXPECT_NE(FindResourceA(self, "SND_ALERT", "WAVE"), nullptr);

    // The close button does nothing while the alert is on; a press beside the buttons stops it.
    SetCursorPos(r.left + 344, r.top + 23);
    EXPECT_TRUE(cupwait_click(window));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(played.size(), 1u);
    SetCursorPos(r.left + 30, r.top + 100);
    EXPECT_TRUE(cupwait_click(window)) << "the dismissing press is not a drag";
    EXPECT_EQ(g_timer.timer_state, IDLE);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].sound, "");
    EXPECT_EQ(played[1].flags, static_cast<DWORD>(SND_PURGE));
    // Idle again: the same press drags.
    EXPECT_FALSE(cupwait_click(window));

    // An alert still on when the window goes is stopped by the destroy.
    g_timer.timer_state = ALERTING;
    DestroyWindow(window);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[2].sound, "");
    EXPECT_EQ(played[2].flags, static_cast<DWORD>(SND_PURGE));
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_play_sound = original;
}

TEST(CupwaitWindow, TheCloseButtonEndsTheWindowWhenNotAlerting) {
    const PlaySoundFn original = g_play_sound;
    g_play_sound = listen;
    HWND window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    RECT r;
    GetWindowRect(window, &r);
    SetCursorPos(r.left + 344, r.top + 23);
    EXPECT_TRUE(cupwait_click(window));
    EXPECT_FALSE(IsWindow(window));
    MSG m;
    bool quit = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) quit |= m.message == WM_QUIT;
    EXPECT_TRUE(quit) << "the loop would not end";
    g_play_sound = original;
}

namespace {

// The paint hook, counted: a repaint is drawn at once in the tick or by WM_PAINT.
int paints = 0;
void counting_paint(HDC target, HDC source) {
    ++paints;
    cupwait_paint(target, source);
}

// Runs the real timer for about ms milliseconds; returns the ticks it delivered (blink_count counts them).
int run_timer(DWORD ms) {
    const int blink0 = g_timer.blink_count;
    testkit::pump(ms);
    return (g_timer.blink_count - blink0 + 256) % 256;
}

}  // namespace

TEST(CupwaitWindow, TheTimerCallbackRepaintsOnlyWhenTheTickAsks) {
    GadgetDesc desc = g_gadget;
    desc.gadget_paint = counting_paint;
    HWND window = gadget_create_window(&desc, GetModuleHandleA(nullptr));
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    testkit::pump(100);

    // Idle: a paint on every 16th tick only.
    paints = 0;
    int ticks = run_timer(1500);
    EXPECT_GE(ticks, 16) << "the 32 ms timer hardly ran";
    EXPECT_LE(paints, ticks / 16 + 1) << ticks << " idle ticks";
    EXPECT_GE(paints, ticks / 16 - 1) << ticks << " idle ticks";

    // Running: every tick repaints (a slow machine may fold two ticks into one paint).
    g_timer.timer_state = RUNNING;
    g_timer.preset = 0;
    g_timer.duration_ms = 0;
    paints = 0;
    ticks = run_timer(1500);
    EXPECT_GE(paints, ticks / 2) << ticks << " running ticks";
    EXPECT_LE(paints, ticks + 1) << ticks << " running ticks";
    EXPECT_EQ(g_timer.shown_minutes, 2) << "a 3-minute run counting down";

    DestroyWindow(window);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(Cupwait, AHundredThousandPaintsAcrossTheLooksLeakNothing) {
    // Frame i: idle, running or alerting by i mod 3, the blink and the band moving with i.
    auto look = [](int i) {
        timer_reset(g_timer);
        g_timer.timer_state = i % 3;
        g_timer.preset = i % 7 % 3;
        g_timer.blink_count = i % 256;
        g_timer.ticker_x = 360 - 8 * (i % 90);
        g_timer.shown_minutes = i % 6;
        g_timer.shown_seconds = i % 60;
        g_timer.shown_hundredths = i % 100;
    };
    ASSERT_TRUE(testkit::long_paint_run(frame, 100000, [&](HDC dc, int i) {
        look(i);
        cupwait_paint(dc, scratch);
    }));
    look(99999);  // the last frame: idle, 3:39.99 on the face, 4 minutes chosen, start button off
    Want want(art);
    if (g_timer.timer_state == ALERTING) {
        BandCopy c = band_copy(g_timer.ticker_x);
        want.alert(captions_shown(g_timer), c.dest_x, c.src_x, c.width);
    } else {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d %02d %02d", g_timer.shown_minutes, g_timer.shown_seconds,
                      g_timer.shown_hundredths);
        want.timer(digits, g_timer.preset, start_stop_source_x(g_timer));
    }
    EXPECT_TRUE(same_picture(frame, want));
}

// The real window stepped through idle, a chosen preset, a run and its alert: after every tick and press
// the window shows what a whole repaint of the same state draws, and an idle tick between the blinks
// leaves nothing to repaint.
TEST(CupwaitWindow, AfterEveryScriptedTickAndPressTheWindowShowsAWholeRepaint) {
    const PlaySoundFn original = g_play_sound;
    g_play_sound = listen;
    gadget_frames::GadgetWindow w(g_gadget);
    ASSERT_NE(w.hwnd(), nullptr);
    RECT r = testkit::window_rect(w.hwnd());
    auto same_as_whole = [&] {
        return w.differences_before_and_after_outside_paints([](HDC dc) {
            ShownLook<CupLook> shown = g_shown;
            gadget_frames::paint_whole_with(g_gadget, dc);
            g_shown = shown;
        });
    };
    auto press = [&](int x, int y) {
        SetCursorPos(r.left + x, r.top + y);
        cupwait_click(w.hwnd());
        UpdateWindow(w.hwnd());
    };
    DWORD now = 50000;
    // Idle: the start button blinks every 16 ticks; the ticks between change nothing.
    for (int k = 1; k <= 40; ++k) {
        now += 32;
        EXPECT_EQ(w.invalid_after_tick(now), k % 16 == 0) << "idle tick " << k;
        ASSERT_EQ(same_as_whole(), "") << "idle tick " << k;
    }
    press(150, 150);  // 4 minutes
    ASSERT_EQ(same_as_whole(), "") << "the 4-minute preset chosen";
    press(240, 150);  // start
    ASSERT_EQ(same_as_whole(), "") << "started";
    w.tick(now += 32);  // the run is timed: 4 00 00
    g_timer.start_tick = now;
    ASSERT_EQ(same_as_whole(), "") << "the first running tick";
    const DWORD offsets[] = {32, 64, 990, 1000, 59990, 60000, 60032, 239990, 239999};
    for (DWORD o : offsets) {
        w.tick(g_timer.start_tick + o);
        ASSERT_EQ(same_as_whole(), "") << o << " ms into the run";
    }
    w.tick(g_timer.start_tick + 240000);
    ASSERT_EQ(g_timer.timer_state, ALERTING);
    ASSERT_EQ(same_as_whole(), "") << "the alert screen";
    for (int k = 1; k <= 100; ++k) {
        w.tick(now += 32);
        ASSERT_EQ(same_as_whole(), "") << "alert tick " << k;
    }
    press(30, 100);  // dismissed
    ASSERT_EQ(g_timer.timer_state, IDLE);
    ASSERT_EQ(same_as_whole(), "") << "dismissed";
    for (int k = 1; k <= 20; ++k) {
        w.tick(now += 32);
        ASSERT_EQ(same_as_whole(), "") << "idle again, tick " << k;
    }
    g_play_sound = original;
}
