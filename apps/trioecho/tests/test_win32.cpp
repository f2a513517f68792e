// trioecho's Win32 side: the hit test on the real panel regions, and the real paint hook drawing key
// moments of a game into a 32-bit canvas, read back against what the program's own bitmaps predict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/random.h"
#include "picture.h"
#include "robustness.h"
#include "shell/tests/gadget_frames.h"
#include "testkit.h"
#include "trioecho.h"

using namespace trioecho;

namespace {

using testkit::Picture;

enum Op { COPY, OR, AND };

// A rectangle of src onto dst, both clipped, combined as the raster operation would.
void put(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, Op op) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int dx = x + i, dy = y + j, px = sx + i, py = sy + j;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            if (px < 0 || py < 0 || px >= src.w || py >= src.h) continue;
            std::uint32_t s = src.at(px, py), &d = dst.at(dx, dy);
            d = op == COPY ? s : op == OR ? (d | s) : (d & s);
        }
}

// The program's bitmaps, read from its own resources.
const char* const NAMES[BITMAP_COUNT] = {"IB_BACK", "IB_RESULT", "IB_NUM_S", "IB_BLUE", "IB_GREEN",
                                         "IB_RED", "IB_BASE", "IB_CURSOR", "IB_GUIDE", "IB_YELLOW",
                                         "IB_NUM_L", "IB_END", "IB_NUM_E"};
std::vector<Picture> art;

const Picture& bitmap(int index) { return art[index]; }

// What the picture should be, built up in paint order.
struct Want {
    Picture p;
    Want(int look0, int look1, int look2) : p(bitmap(BM_BACK)) {
        const int looks[3] = {look0, look1, look2};
        for (int k = 0; k < PANEL_COUNT; ++k) {
            const PanelPlace& at = PANEL_PLACES[k];
            put(p, at.x, at.y, at.w, at.h, bitmap(looks[k]), at.sx, at.sy, OR);
        }
    }
    // Digits of a strip as text ('.' leaves the cell alone), cells of w x h from (x0, y0).
    Want& digits(const char* text, int strip, int x, int y, int w, int h, int y0, Op op) {
        for (int k = 0; text[k]; ++k)
            if (text[k] != '.') put(p, x + k * w, y, w, h, bitmap(strip), (text[k] - '0') * w, y0, op);
        return *this;
    }
    Want& round_number(const char* text) { return digits(text, BM_NUM_S, 71, 53, 10, 13, 0, COPY); }
    Want& cursor(bool shown) {
        if (shown) put(p, 12, 214, 8, 19, bitmap(BM_CURSOR), 0, 0, COPY);
        return *this;
    }
    Want& guide(int row) {
        if (row) put(p, 20, 214, 212, 19, bitmap(BM_GUIDE), 0, (row - 1) * 19, COPY);
        return *this;
    }
    Want& answer_time(const char* text) {
        put(p, 218, 68, 36, 24, bitmap(BM_NUM_L), 140, 0, COPY);
        return digits(text, BM_NUM_L, 262, 68, 14, 24, 0, COPY);
    }
    Want& result(int row) {
        put(p, 224, 61, 80, 36, bitmap(BM_RESULT), 0, (row - 1) * 36, COPY);
        return *this;
    }
    // The panels' union in the flood colour where covered(x, y) holds.
    Want& flood(std::uint32_t rgb, const std::function<bool(int, int)>& covered) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (panel_at(x, y) >= 0 && covered(x, y)) p.at(x, y) = rgb;
        return *this;
    }
    Want& end_image(int row, int rows) {
        put(p, 74, 40, 172, rows, bitmap(BM_END), 172, row, AND);
        put(p, 74, 40, 172, rows, bitmap(BM_END), 0, row, OR);
        return *this;
    }
    Want& rounds_completed(const char* text) {
        put(p, 66, 146, 100, 40, bitmap(BM_NUM_E), 280, 40, AND);
        put(p, 66, 146, 100, 40, bitmap(BM_NUM_E), 280, 0, OR);
        digits(text, BM_NUM_E, 170, 146, 28, 40, 40, AND);
        return digits(text, BM_NUM_E, 170, 146, 28, 40, 0, OR);
    }
};

// Compares a painted canvas with the composed picture.
::testing::AssertionResult same_picture(const testkit::Canvas& got, const Want& want) {
    const std::string d = testkit::differences(got, want.p);
    if (d.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d;
}

// Pixels in which two pictures differ inside a rectangle: a guard that an expected element is visible.
int differing(const Picture& a, const Picture& b, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += a.at(i, j) != b.at(i, j);
    return n;
}

HWND window = nullptr;
// The window is made a day after a 32-bit calendar time runs out; the generator's first draw after it.
const std::uint32_t CREATED_AT = 0x80015180u;  // 2038-01-20 03:14:08 UTC
std::int64_t creation_clock() { return CREATED_AT; }
int draw_after_create = -1;

class Trioecho : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        art.clear();
        for (const char* name : NAMES) {
            std::unique_ptr<testkit::Canvas> c(testkit::canvas_of_resource(GetModuleHandleA(nullptr), name));
            art.push_back(c ? Picture(*c) : Picture(1, 1));
        }
        // The real window: creation loads the bitmaps and makes the regions. The test steps the game
        // itself, so the timer is stopped.
        g_calendar_clock = creation_clock;
        window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
        if (window) KillTimer(window, GADGET_TIMER_ID);
        draw_after_create = next_random();
        g_calendar_clock = calendar_seconds;
    }
    static void TearDownTestSuite() {
        if (window) DestroyWindow(window);
        window = nullptr;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void SetUp() override {
        ASSERT_NE(window, nullptr) << "the gadget window was not created";
        for (int k = 0; k < BITMAP_COUNT; ++k) ASSERT_GT(art[k].w, 1) << NAMES[k] << " missing from the resources";
        seed_random(20261221);
        game_reset(g_game);
    }

    // One tick and the paint that follows it, counted but not kept.
    void tick() {
        game_tick(g_game, next_random);
        flash_paint(g_game);
    }
    void tick_until(const std::function<bool()>& cond, int limit = 200000) {
        for (int n = 0; !cond(); ++n) {
            ASSERT_LT(n, limit) << "state " << g_game.state << " never moved on";
            tick();
        }
    }
    void until_state(int state) {
        tick_until([state] { return g_game.state == state; });
    }
    void press(int panel) {
        game_click(g_game, [panel](int p) { return p == panel; });
    }
    void answer_rounds(int rounds) {
        for (int r = 0; r < rounds; ++r) {
            until_state(ST_INPUT);
            while (g_game.state == ST_INPUT) {
                press(g_game.sequence[g_game.answer_index]);
                tick();
            }
        }
    }
    // A tick whose paint is drawn into the canvas by the paint hook, as WM_PAINT draws it.
    void paint(testkit::Canvas& c) {
        HDC scratch = CreateCompatibleDC(c.dc());
        gadget_paint(c.dc(), scratch);
        DeleteDC(scratch);
    }
    // The end screen after a loss: unlit panels flooded red, the end image shown, the rounds completed.
    Want game_over_picture(const char* round, const char* completed) {
        return Want(BM_BASE, BM_BASE, BM_BASE)
            .round_number(round)
            .cursor(cursor_shown(g_game))
            .flood(0xFF0000, [](int, int) { return true; })
            .end_image(96, 88)
            .rounds_completed(completed);
    }
    void keep(const testkit::Canvas& c, const char* look) {
        EXPECT_TRUE(c.save_bmp(testkit::screenshot_path(std::string("trioecho-") + look))) << look;
    }
};

}  // namespace

TEST_F(Trioecho, EverySoundTheGameAsksForIsAWaveResource) {
    HMODULE self = GetModuleHandleA(nullptr);
    for (int cue = CUE_START; cue <= CUE_ALERT_LOOP; ++cue) {
        const char* name = cue_sound(static_cast<SoundCue>(cue));
        ASSERT_NE(name, nullptr) << "cue " << cue;
        EXPECT_NE(FindResourceA(self, name, "WAVE"), nullptr) << name;
    }
    EXPECT_EQ(cue_sound(CUE_NONE), nullptr);
    EXPECT_EQ(cue_sound(CUE_STOP), nullptr);
    EXPECT_NE(LoadIconA(self, "MYICON"), nullptr);
    for (const char* menu : {"POPUPMENU", "TASKTRAYMENU"}) {
        HMENU m = LoadMenuA(self, menu);
        EXPECT_NE(m, nullptr) << menu;
        if (m) DestroyMenu(m);
    }
}

TEST_F(Trioecho, TheWindowSeedsTheSignalsFromItsClockPast2038) {
    seed_random(CREATED_AT);
    EXPECT_EQ(draw_after_create, next_random()) << "the generator was not seeded with the clock's seconds";
}

TEST_F(Trioecho, HitTestFollowsThePanelRegions) {
    // GDI regions hold their left and top edges and leave out their right and bottom edges.
    struct Case {
        const char* where;
        int x, y, panel;
    } cases[] = {
        {"bottom right middle", 250, 160, 0},
        {"bottom right, left edge", 180, 180, 0},
        {"bottom right, top edge", 260, 113, 0},
        {"bottom right, last column", 303, 160, 0},
        {"bottom right, right edge", 304, 160, -1},
        {"bottom right, last row", 250, 200, 0},
        {"bottom right, bottom edge", 250, 201, -1},
        {"left of bottom right", 179, 180, -1},
        {"above the bottom right slant", 190, 130, -1},
        {"below the bottom right slant", 200, 160, 0},
        {"top middle", 160, 60, 1},
        {"top, top-left corner", 115, 11, 1},
        {"top, above the top edge", 150, 10, -1},
        {"top, last column", 203, 50, 1},
        {"top, right edge", 204, 50, -1},
        {"top, left of the left edge", 114, 50, -1},
        {"top, last row", 160, 135, 1},
        {"top, bottom edge", 160, 136, -1},
        {"beside the top's lower left slant", 120, 130, -1},
        {"bottom left middle", 60, 160, 2},
        {"bottom left, left edge", 15, 150, 2},
        {"left of bottom left", 14, 150, -1},
        {"bottom left, top edge", 50, 113, 2},
        {"bottom left, last column", 138, 180, 2},
        {"bottom left, right edge", 139, 180, -1},
        {"bottom left, last row", 60, 200, 2},
        {"bottom left, bottom edge", 60, 201, -1},
        {"above the bottom left slant", 130, 140, -1},
        {"between the panels", 160, 150, -1},
        {"window corner", 0, 0, -1},
        {"guide line", 100, 220, -1},
        {"round number", 80, 58, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(panel_at(c.x, c.y), c.panel) << c.where << " (" << c.x << ", " << c.y << ")";
}

TEST_F(Trioecho, ClickReadsTheCursorInWindowCoordinates) {
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 240) / 2);
    struct Case {
        int state, x, y, taken, panel;
    } cases[] = {
        {ST_INPUT, 60, 160, 1, 2},
        {ST_INPUT, 160, 60, 1, 1},
        {ST_INPUT, 250, 160, 1, 0},
        {ST_INPUT, 160, 150, 0, -1},
        {ST_SHOW_ON, 160, 60, 0, -1},
        {ST_END, 5, 5, 1, -1},
    };
    for (const Case& c : cases) {
        g_game.state = c.state;
        g_game.picked_panel = -1;
        SetCursorPos(r.left + c.x, r.top + c.y);
        // Under Wine the move reaches the cursor's reading a moment later.
        EXPECT_TRUE(testkit::wait_for([&] {
            POINT at;
            return GetCursorPos(&at) && at.x == r.left + c.x && at.y == r.top + c.y;
        }, 2000));
        EXPECT_EQ(gadget_click(window), c.taken) << "state " << c.state << " at (" << c.x << ", " << c.y << ")";
        if (c.panel >= 0) {
            EXPECT_EQ(g_game.picked_panel, c.panel) << "(" << c.x << ", " << c.y << ")";
        }
    }
}

TEST_F(Trioecho, WatchThenLosingRoundOneByWaiting) {
    testkit::Canvas c(320, 240);
    tick();
    paint(c);
    EXPECT_TRUE(same_picture(c, Want(BM_BASE, BM_BASE, BM_BASE).round_number("..0").cursor(true)))
        << "after the first tick";
    tick_until([] { return g_game.state == ST_SHOW_ON; });
    game_tick(g_game, next_random);
    paint(c);
    const int shown = g_game.sequence[0];
    int looks[3] = {BM_BASE, BM_BASE, BM_BASE};
    looks[shown] = PANEL_LIT_LOOK[shown];
    Want watch = Want(looks[0], looks[1], looks[2]).round_number("..1").cursor(true).guide(1);
    EXPECT_TRUE(same_picture(c, watch)) << "the first signal lit (panel " << shown << ")";
    EXPECT_GT(differing(watch.p, Want(BM_BASE, BM_BASE, BM_BASE).p, 0, 0, 320, 240), 1000) << "lit = unlit art";
    keep(c, "watch");

    // Nobody answers: the answer time runs out and the panels flood red, with 0 rounds completed.
    until_state(ST_END);
    game_tick(g_game, next_random);
    g_game.blink_ticks = 0;
    paint(c);
    Want over = game_over_picture("..1", "..0");
    EXPECT_TRUE(same_picture(c, over)) << "game over in round 1";
    EXPECT_EQ(c.pixel(60, 160), 0xFF0000u);
    EXPECT_EQ(c.pixel(280, 180), 0xFF0000u) << "the far corner of the bottom-right panel";
}

TEST_F(Trioecho, YourTurnSuccessWrongAndGameOverInRoundTwelve) {
    testkit::Canvas c(320, 240);
    answer_rounds(6);
    until_state(ST_INPUT);
    ASSERT_EQ(g_game.round_length, 7);
    paint(c);
    Want turn150 = Want(BM_BASE, BM_BASE, BM_BASE).round_number("..7").cursor(cursor_shown(g_game)).guide(2);
    turn150.answer_time("150");
    EXPECT_TRUE(same_picture(c, turn150)) << "first paint of the input";
    EXPECT_GT(differing(turn150.p, Want(BM_BASE, BM_BASE, BM_BASE).p, 71, 53, 30, 13), 10) << "no digit drawn";
    keep(c, "your-turn");
    tick();
    paint(c);
    Want turn149 = Want(BM_BASE, BM_BASE, BM_BASE).round_number("..7").cursor(cursor_shown(g_game)).guide(2);
    EXPECT_TRUE(same_picture(c, turn149.answer_time("149"))) << "one tick later";

    // Round 11 answered: the success image, the last clicked panel still lit.
    answer_rounds(5);
    ASSERT_EQ(g_game.state, ST_JUDGE);
    ASSERT_EQ(g_game.round_length, 11);
    const int last = g_game.sequence[10];
    game_tick(g_game, next_random);
    paint(c);
    int looks[3] = {BM_BASE, BM_BASE, BM_BASE};
    looks[last] = PANEL_LIT_LOOK[last];
    Want success = Want(looks[0], looks[1], looks[2]).round_number(".11").cursor(cursor_shown(g_game)).result(1);
    EXPECT_TRUE(same_picture(c, success)) << "round 11 judged";
    keep(c, "success");

    // A wrong press in round 12: the wrong-answer look for ten paints, then unlit.
    until_state(ST_INPUT);
    ASSERT_EQ(g_game.round_length, 12);
    press((g_game.sequence[0] + 1) % 3);
    game_tick(g_game, next_random);
    ASSERT_EQ(g_game.state, ST_JUDGE);
    paint(c);
    Want wrong = Want(BM_YELLOW, BM_YELLOW, BM_YELLOW).round_number(".12").cursor(cursor_shown(g_game)).guide(2);
    EXPECT_TRUE(same_picture(c, wrong)) << "the paint after the wrong press";
    keep(c, "wrong");
    // A point of the bottom-left panel, as each look paints it over the background.
    const std::uint32_t back = bitmap(BM_BACK).at(60, 160);
    const std::uint32_t yellow = back | bitmap(BM_YELLOW).at(60 - 12, 160 - 111 + 94);
    const std::uint32_t unlit = back | bitmap(BM_BASE).at(60 - 12, 160 - 111 + 94);
    ASSERT_NE(yellow, unlit);
    for (int k = 2; k <= 11; ++k) {
        paint(c);
        EXPECT_EQ(c.pixel(60, 160), k <= 10 ? yellow : unlit) << "paint " << k;
    }

    until_state(ST_END);
    g_game.blink_ticks = 3;
    paint(c);
    Want over = game_over_picture(".12", ".11");
    EXPECT_TRUE(same_picture(c, over)) << "game over in round 12";
    keep(c, "game-over");
    // The end image blinks: hidden for eight ticks, the number with it only while shown.
    g_game.blink_ticks = 8;
    paint(c);
    Want hidden = Want(BM_BASE, BM_BASE, BM_BASE)
                      .round_number(".12")
                      .cursor(cursor_shown(g_game))
                      .flood(0xFF0000, [](int, int) { return true; });
    hidden.rounds_completed(".11");
    EXPECT_TRUE(same_picture(c, hidden)) << "end image hidden";
}

TEST_F(Trioecho, RaggedFloodIsClippedToThePanels) {
    until_state(ST_INPUT);
    until_state(ST_OVER_FILL);
    tick_until([] { return g_game.fill_step == 16; });
    testkit::Canvas c(320, 240);
    paint(c);
    // The cell sizes the paint just drew decide where the colour reaches.
    auto covered = [](int x, int y) {
        for (int i = 0; i < FILL_COLUMNS; ++i)
            for (int j = 0; j < FILL_ROWS; ++j) {
                if (i + j >= 16) continue;
                const FillCell& cell = g_game.fill_cells[i][j];
                if (x < cell.width && y >= 240 - cell.height) return true;
            }
        return false;
    };
    Want want = Want(BM_BASE, BM_BASE, BM_BASE).round_number("..1").cursor(cursor_shown(g_game)).flood(0xFF0000, covered);
    EXPECT_TRUE(same_picture(c, want)) << "fill step 16";
    EXPECT_EQ(c.pixel(20, 195), 0xFF0000u) << "the bottom-left panel is reached first";
    EXPECT_NE(c.pixel(280, 120), 0xFF0000u) << "the far corner of the bottom-right panel is not reached yet";
    keep(c, "flood");
}

TEST_F(Trioecho, ClearedGameFloodsGreenWithoutNumber) {
    answer_rounds(SEQUENCE_LENGTH);
    until_state(ST_CLEAR_FILL);
    ASSERT_EQ(g_game.round_length, 256);
    until_state(ST_END);
    g_game.blink_ticks = 0;
    testkit::Canvas c(320, 240);
    paint(c);
    Want cleared = Want(BM_BASE, BM_BASE, BM_BASE)
                       .round_number("256")
                       .cursor(cursor_shown(g_game))
                       .flood(0x00FF00, [](int, int) { return true; })
                       .end_image(0, 92);
    EXPECT_TRUE(same_picture(c, cleared)) << "after round 256";
    keep(c, "cleared");
}

TEST_F(Trioecho, AHundredThousandPaintsAcrossTheLooksKeepNoGdiObject) {
    // The game played through its looks (watch, answer, judge, flood, end screen) and on from a new
    // game, every tick painted; each end-screen paint makes two regions and a brush.
    testkit::Canvas c(320, 240);
    int end_ticks = 0;
    EXPECT_TRUE(testkit::long_paint_run(c, 100000, [&](HDC, int) {
        // Right answers for three rounds, then a wrong one.
        if (g_game.state == ST_INPUT) press((g_game.sequence[g_game.answer_index] + (g_game.round_length > 3)) % 3);
        game_tick(g_game, next_random);
        end_ticks = g_game.state == ST_END ? end_ticks + 1 : 0;
        if (end_ticks > 200) game_reset(g_game);
        paint(c);
    }));
    // The last frame still exact: the end screen of a game lost in round 4.
    seed_random(20261221);
    game_reset(g_game);
    answer_rounds(3);
    until_state(ST_END);
    g_game.blink_ticks = 0;
    paint(c);
    EXPECT_TRUE(same_picture(c, game_over_picture("..4", "..3"))) << "after the long run";
}

TEST_F(Trioecho, HiddenItsTooltipStaysTheTitleWhileTheGameTicks) {
    SendMessageA(window, WM_COMMAND, IDM_TRAY, 0);
    ASSERT_EQ(g_shell.in_tray, 1);
    EXPECT_STREQ(g_shell.icon.szTip, L"VELDARION TRIVEX Signal");
    for (int i = 0; i < 5; ++i) SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_STREQ(g_shell.icon.szTip, L"VELDARION TRIVEX Signal");
    SendMessageA(window, WM_COMMAND, IDM_RESTORE, 0);
    EXPECT_EQ(g_shell.in_tray, 0);
}

namespace {
struct SoundCall {
    std::string sound;  // "" for the null sound that stops
    DWORD flags;
};
std::vector<SoundCall> sound_calls;
BOOL WINAPI record_sound(LPCSTR sound, HMODULE, DWORD flags) {
    sound_calls.push_back({sound ? sound : "", flags});
    return TRUE;
}
// Whether the last sound call stopped the sound, and none started a sound after it.
bool stopped_last() { return !sound_calls.empty() && sound_calls.back().sound.empty(); }
}  // namespace

// Wine's audio under the test runner is a silent device that plays in real time: the streamed alert is
// the program's own, not PlaySoundA's loop.
TEST_F(Trioecho, TheLoopingAlertStreamsTheAlertSamplesFedByTheTicksUntilTheEndScreenClick) {
    sound_calls.clear();
    g_play_sound = record_sound;
    // Lost in round 1: the alert starts on the flood, and no PlaySoundA loop is left running beside it.
    while (g_game.state != ST_END && !g_game.alert_on) gadget_tick(0);
    ASSERT_EQ(g_game.alert_on, 1);
    ASSERT_TRUE(g_alert.playing()) << "the alert did not start its stream";
    EXPECT_TRUE(stopped_last()) << "a sound started beside the alert";
    for (const SoundCall& c : sound_calls) EXPECT_NE(c.sound, "SND_ALERT") << "the alert went to PlaySoundA";
    // Its samples are the "SND_ALERT" resource: 2.69 s of 16-bit mono at 22050 Hz.
    EXPECT_EQ(g_alert.samples().frame_bytes, 2u);
    EXPECT_EQ((g_alert.samples().frames * 100 + 11025) / 22050, 269u);
    // The stream holds a second of it and takes more as it plays, from the game's ticks alone.
    const std::uint32_t first = g_alert.samples().next;
    EXPECT_EQ(first, g_alert.buffer_frames());
    EXPECT_TRUE(testkit::wait_for([&] {
        gadget_tick(0);
        return g_alert.samples().next != first;
    }, 3000)) << "the stream was never topped up";
    while (g_game.state != ST_END) gadget_tick(0);
    EXPECT_TRUE(g_alert.playing());
    gadget_click(window);  // the end screen takes any press
    gadget_tick(0);
    EXPECT_FALSE(g_alert.playing()) << "the click did not stop the alert";
    EXPECT_TRUE(stopped_last());
    EXPECT_EQ(g_game.alert_on, 0);

    // A new sound cuts the alert off, as PlaySoundA's next sound would.
    ASSERT_TRUE(g_alert.start());
    play_cue(CUE_START);
    EXPECT_FALSE(g_alert.playing()) << "the alert played on under a new sound";
    EXPECT_EQ(sound_calls.back().sound, "SND_START");

    // Again, and this time the window goes while the alert plays.
    while (g_game.state != ST_END) gadget_tick(0);
    ASSERT_TRUE(g_alert.playing());
    DestroyWindow(window);
    EXPECT_FALSE(g_alert.playing()) << "the alert outlived the window";
    g_play_sound = PlaySoundA;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    if (window) KillTimer(window, GADGET_TIMER_ID);
}

// Where no stream can be made, the alert is PlaySoundA's loop as before, stopped the same ways.
TEST_F(Trioecho, WithoutAnAudioStreamTheAlertLoopsThroughPlaySound) {
    sound_calls.clear();
    g_play_sound = record_sound;
    g_alert.release();  // no endpoint enumerator: no stream
    while (g_game.state != ST_END) gadget_tick(0);
    EXPECT_FALSE(g_alert.playing());
    auto loop = std::find_if(sound_calls.begin(), sound_calls.end(), [](const SoundCall& c) { return c.sound == "SND_ALERT"; });
    ASSERT_NE(loop, sound_calls.end());
    EXPECT_EQ(loop->flags, static_cast<DWORD>(SND_RESOURCE | SND_ASYNC | SND_NODEFAULT | SND_LOOP));
    EXPECT_FALSE(stopped_last());
    gadget_click(window);
    gadget_tick(0);
    EXPECT_TRUE(stopped_last()) << "the click did not stop the alert";
    EXPECT_EQ(sound_calls.back().flags, static_cast<DWORD>(SND_PURGE));

    while (g_game.state != ST_END) gadget_tick(0);
    ASSERT_EQ(g_game.alert_on, 1);
    DestroyWindow(window);
    EXPECT_TRUE(stopped_last()) << "the alert outlived the window";
    g_play_sound = PlaySoundA;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    if (window) KillTimer(window, GADGET_TIMER_ID);
}

namespace {

std::int64_t fixed_calendar() { return 1'000'000'000; }

}  // namespace

// A game played through the real window: ticks as the timer delivers them, presses as the mouse gives
// them. After every tick the window shows what a whole repaint of the state its paint drew shows: the
// lit and flashed panels, the round number, the blinks, the countdown, the result and the flood.
TEST(TrioechoWindow, AfterEveryTickOfAPlayedGameTheWindowShowsAWholeRepaint) {
    CalendarClock clock = g_calendar_clock;
    g_calendar_clock = fixed_calendar;
    g_play_sound = record_sound;
    gadget_frames::GadgetWindow w(g_gadget);
    ASSERT_NE(w.hwnd(), nullptr);
    static Game painted_game;
    static std::uint32_t painted_random;
    w.before_paint = [] {
        painted_game = g_game;
        painted_random = detail::random_state();
    };
    auto same_as_whole = [&] {
        return w.differences_from([](HDC dc) {
            Game game = g_game;
            std::uint32_t random = detail::random_state();
            ShownLook<ScreenLook> shown = g_shown;
            g_game = painted_game;
            detail::random_state() = painted_random;
            gadget_frames::paint_whole_with(g_gadget, dc);
            g_game = game;
            detail::random_state() = random;
            g_shown = shown;
        });
    };
    const RECT r = testkit::window_rect(w.hwnd());
    const POINT inside[PANEL_COUNT] = {{250, 160}, {160, 60}, {60, 160}};
    auto press = [&](int panel) {
        SetCursorPos(r.left + inside[panel].x, r.top + inside[panel].y);
        SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside[panel].x, inside[panel].y));
    };
    int ticks = 0, still = 0;
    auto step = [&](const char* what) {
        ++ticks;
        still += !w.invalid_after_tick();
        EXPECT_EQ(same_as_whole(), "") << what << ", tick " << ticks << " in state " << g_game.state;
    };
    auto until = [&](int state, const char* what) {
        for (int k = 0; k < 400 && g_game.state != state; ++k) step(what);
        ASSERT_EQ(g_game.state, state) << what;
    };
    // Round 1 shown and answered; round 2 shown, its first signal answered, then a wrong panel.
    until(ST_INPUT, "round 1 shown");
    step("waiting for the answer");
    press(g_game.sequence[0]);
    step("round 1 answered");
    // The answered panel stays lit for 10 paints, one a tick, though nothing else changes meanwhile.
    auto unlit = [] { return g_game.panel_look[0] == BM_BASE && g_game.panel_look[1] == BM_BASE && g_game.panel_look[2] == BM_BASE; };
    int lit_paints = 1;
    for (; !unlit() && lit_paints < 30; ++lit_paints) step("the answered panel flashing");
    EXPECT_EQ(lit_paints, 10);
    until(ST_INPUT, "round 2 shown");
    press(g_game.sequence[0]);
    for (int k = 0; k < 12; ++k) step("the first signal answered, the panel flashing");
    press((g_game.sequence[1] + 1) % PANEL_COUNT);
    step("a wrong panel");
    until(ST_END, "the result and the flood");
    for (int k = 0; k < 20; ++k) step("the end screen");
    press(0);
    until(ST_INPUT, "a new game");
    // Lost by waiting: the countdown runs out.
    until(ST_END, "timed out");
    EXPECT_GT(still, 0) << "no tick left the picture as it stood";
    g_calendar_clock = clock;
    g_play_sound = PlaySoundA;
}
