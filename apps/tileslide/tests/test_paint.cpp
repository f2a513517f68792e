// tileslide's real window and paint code: every state's frame drawn into a 32-bit canvas and read back
// against the picture the program's own bitmaps predict (the frames are kept as screenshots), its menu
// bar and right-button menu read back from the window, and a whole game driven through the window
// procedure, the window's own picture after each step against the whole frame of its state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/random.h"
#include "robustness.h"
#include "testkit.h"
#include "menu_probe.h"
#include "tests/scripted_game.h"
#include "tileslide.h"

using namespace tileslide;

namespace {

// Pixels (0xRRGGBB) of a picture that the test composes by hand.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    Picture() = default;
    Picture(int width, int height) : w(width), h(height), px(width * height, 0) {}
    explicit Picture(const testkit::Canvas& c) : Picture(c.width(), c.height()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * w + x] = c.pixel(x, y);
    }
    std::uint32_t at(int x, int y) const { return px[y * w + x]; }
    void set(int x, int y, std::uint32_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = v;
    }
    // A rectangle of src at (x, y), clipped; keyed leaves src's black out.
    void put(int x, int y, int cw, int ch, const Picture& src, int sx, int sy, bool keyed = false) {
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i) {
                std::uint32_t s = src.at(sx + i, sy + j);
                if (!(keyed && s == 0)) set(x + i, y + j, s);
            }
    }
};

std::vector<Picture> art;  // index = image index (bitmap 121 + index)
TileSlide* app = nullptr;
// The window is made a day after a 32-bit calendar time runs out; the generator's first draw after it.
const std::uint32_t CREATED_AT = 0x80015180u;  // 2038-01-20 03:14:08 UTC
std::int64_t creation_clock() { return CREATED_AT; }
int draw_after_create = -1;

// What render should produce for the game's current state.
Picture predicted(const Puzzle& g) {
    Picture p = art[IMG_BACK];
    const Picture& picture = art[stage_image(g)];
    for (int i = 0; i < TILE_COUNT; ++i) {
        if (!tile_drawn(g, i)) continue;
        const Tile& t = g.tiles[i];
        p.put(16 + 64 * t.column + t.offset_x, 16 + 64 * t.row + t.offset_y, 64, 64, picture, HOME[i].x, HOME[i].y);
    }
    if (grid_shown(g)) {
        for (int i = 0; i <= 4; ++i)
            for (int k = 16; k < 272; ++k) {
                p.set(16 + 64 * i, k, 0x808080);
                p.set(k, 16 + 64 * i, 0x808080);
            }
    }
    if (hint_picture_shown(g)) p.put(16, 16, 256, 256, picture, 0, 0);
    Label l = label_of(g);
    if (l.image >= 0) p.put(l.x, l.y, art[l.image].w, art[l.image].h, art[l.image], 0, 0, true);
    return p;
}

::testing::AssertionResult same_picture(const testkit::Canvas& got, const Picture& want) {
    int bad = 0, fx = 0, fy = 0;
    std::uint32_t g0 = 0, w0 = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            std::uint32_t g = got.pixel(x, y), w = want.at(x, y);
            if (g != w && bad++ == 0) fx = x, fy = y, g0 = g, w0 = w;
        }
    if (!bad) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ; first at (%d, %d): painted %06X, expected %06X", bad, fx, fy,
                  static_cast<unsigned>(g0), static_cast<unsigned>(w0));
    return ::testing::AssertionFailure() << text;
}

// Paints the app's frame into a fresh canvas.
std::unique_ptr<testkit::Canvas> paint() {
    auto c = std::make_unique<testkit::Canvas>(CLIENT_W, CLIENT_H);
    c->fill(0xFF00FF);
    app->render(c->dc());
    return c;
}

class TileslidePaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        art.clear();
        for (int k = 0; k < IMAGE_COUNT; ++k) {
            std::unique_ptr<testkit::Canvas> c(
                testkit::canvas_of_resource(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(121 + k)));
            art.push_back(c ? Picture(*c) : Picture(1, 1));
        }
        app = new scripted::Scripted<TileSlide>;  // the tests deliver the ticks themselves
        app->clock = creation_clock;
        app->create(GetModuleHandleA(nullptr), TILESLIDE_TITLE);
        draw_after_create = next_random();
    }
    static void TearDownTestSuite() {
        if (app && app->window) DestroyWindow(app->window);
        delete app;
        app = nullptr;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    void SetUp() override {
        ASSERT_NE(app->window, nullptr);
        ASSERT_EQ(art[IMG_BACK].w, CLIENT_W);
        seed_random(2026);
        puzzle_start(app->game);
    }
    // Steps the game as the timer would, without the sounds and the window's repaints.
    void ticks(int n) {
        for (int k = 0; k < n; ++k) puzzle_tick(app->game, next_random);
    }
    void until(int state) {
        for (int k = 0; k < 1000 && app->game.state != state; ++k) puzzle_tick(app->game, next_random);
        ASSERT_EQ(app->game.state, state);
    }
    void check(const char* shot) {
        auto c = paint();
        EXPECT_TRUE(same_picture(*c, predicted(app->game))) << shot;
        if (shot) c->save_bmp(testkit::screenshot_path(std::string("tileslide-") + shot));
    }
};

// The first neighbour of the hole that is in the board.
void click_neighbour(Puzzle& g) {
    const Tile& h = g.tiles[g.hole_tile];
    int c = h.column > 0 ? h.column - 1 : h.column + 1;
    puzzle_click(g, 16 + 64 * c + 32, 16 + 64 * h.row + 32);
}

}  // namespace

TEST_F(TileslidePaint, TheWindowLoadsItsNineImages) {
    ASSERT_EQ(app->images.size(), static_cast<size_t>(IMAGE_COUNT));
    const int sizes[IMAGE_COUNT][2] = {{288, 304}, {256, 256}, {256, 256}, {256, 256}, {256, 256},
                                       {256, 256}, {124, 42},  {121, 42},  {134, 25}};
    for (int k = 0; k < IMAGE_COUNT; ++k) {
        EXPECT_NE(app->images[k].bitmap, nullptr) << "image " << k;
        EXPECT_EQ(app->images[k].width, sizes[k][0]) << "image " << k;
        EXPECT_EQ(app->images[k].height, sizes[k][1]) << "image " << k;
    }
    EXPECT_EQ(app->client.right, CLIENT_W);
    EXPECT_EQ(app->client.bottom, CLIENT_H);
}

TEST_F(TileslidePaint, TheWindowSeedsTheShuffleFromItsClockPast2038) {
    seed_random(CREATED_AT);
    EXPECT_EQ(draw_after_create, next_random()) << "the generator was not seeded with the clock's seconds";
}

namespace {

struct WantItem {
    UINT id;  // -1 for an item that opens a popup
    const wchar_t* text;
};

// Items of a menu against the list: ids, texts, and none checked or greyed.
void expect_items(const std::vector<menuprobe::Item>& got, const std::vector<WantItem>& want, const char* menu) {
    ASSERT_EQ(got.size(), want.size()) << menu;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id) << menu << ", item " << i;
        EXPECT_EQ(got[i].text, want[i].text) << menu << ", item " << i;
        EXPECT_EQ(got[i].state & (MFS_CHECKED | MFS_GRAYED | MFS_DISABLED), 0u) << menu << ", item " << i;
    }
}

}  // namespace

TEST_F(TileslidePaint, TheMenuBarHoldsExitAndTheFiveStages) {
    HMENU bar = GetMenu(app->window);
    ASSERT_NE(bar, nullptr);
    const std::vector<menuprobe::Item> top = menuprobe::items_of(bar);
    expect_items(top, {{UINT(-1), L"文件(&F)"}, {UINT(-1), L"更换舞台(&S)"}}, "menu bar");
    ASSERT_EQ(top.size(), 2u);
    expect_items(menuprobe::items_of(top[0].submenu), {{40005, L"退出(&X)"}}, "文件");
    expect_items(menuprobe::items_of(top[1].submenu),
                 {{40027, L"舞台1"}, {40028, L"舞台2"}, {40029, L"舞台3"}, {40030, L"舞台4"}, {40031, L"舞台5"}},
                 "更换舞台");
}

TEST_F(TileslidePaint, TheRightButtonMenuOffersAHintWhileHintsAreLeftInPlayOnly) {
    POINT at = {100, 100};
    ClientToScreen(app->window, &at);
    auto menu = [&] {
        return menuprobe::menu_opened_by(app->window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(app->window),
                                         MAKELPARAM(at.x, at.y));
    };
    EXPECT_FALSE(menu().open) << "a menu in the title";
    until(ST_SHUFFLE);
    EXPECT_FALSE(menu().open) << "a menu in the shuffle";
    until(ST_PLAY);
    const wchar_t* const texts[] = {L"重排(还可用3次)", L"重排(还可用2次)", L"重排(还可用1次)"};
    for (const wchar_t* text : texts) {
        const menuprobe::Shown m = menu();
        ASSERT_TRUE(m.open) << "no menu in play with " << app->game.hints_left << " hints left";
        EXPECT_EQ(m.rect.left, at.x);
        EXPECT_EQ(m.rect.top, at.y);
        expect_items(m.items, {{40050, text}}, "right-button menu");
        SendMessageW(app->window, WM_COMMAND, 40050, 0);
        ASSERT_EQ(app->game.state, ST_HINT);
        EXPECT_FALSE(menu().open) << "a menu during the hint";
        ticks(HINT_TICKS);
        ASSERT_EQ(app->game.state, ST_PLAY);
    }
    EXPECT_FALSE(menu().open) << "a menu after the third hint";
    // A stage command gives the next game its three hints again.
    SendMessageW(app->window, WM_COMMAND, 40028, 0);
    until(ST_PLAY);
    const menuprobe::Shown m = menu();
    ASSERT_TRUE(m.open);
    expect_items(m.items, {{40050, texts[0]}}, "right-button menu of the next game");
}

TEST_F(TileslidePaint, TitleShowsTheSolvedPictureWithTheStartLabel) {
    ticks(1);
    check("title-entering");
    ticks(29);
    check("title");
    auto c = paint();
    // Resting in the middle: the label's own pixels at (82, 182).
    int shown = 0;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 124; ++x)
            if (art[IMG_START].at(x, y)) shown += c->pixel(82 + x, 182 + y) == art[IMG_START].at(x, y);
    EXPECT_GT(shown, 1000) << "the Start label is not at (82, 182)";
}

TEST_F(TileslidePaint, ShuffleAndPlayDrawTheArrangementAndTheHoleShowsTheDarkBoard) {
    until(ST_SHUFFLE);
    ticks(20);
    check("shuffle");
    until(ST_PLAY);
    check(nullptr);
    // The hole's cell is the background's.
    const Tile& h = app->game.tiles[app->game.hole_tile];
    auto c = paint();
    for (int y = 1; y < 64; ++y)
        for (int x = 1; x < 64; ++x) {
            int px = 16 + 64 * h.column + x, py = 16 + 64 * h.row + y;
            ASSERT_EQ(c->pixel(px, py), art[IMG_BACK].at(px, py)) << px << ", " << py;
        }
    // A few moves in, mid-slide.
    for (int k = 0; k < 3; ++k) {
        click_neighbour(app->game);
        ticks(SLIDE_TICKS);
    }
    click_neighbour(app->game);
    ticks(3);
    ASSERT_GT(app->game.counter, 0);
    check("play");
}

TEST_F(TileslidePaint, HintHidesTilesAndGridButKeepsTheFrame) {
    until(ST_PLAY);
    Request r;
    puzzle_command(app->game, CMD_HINT, r);
    ASSERT_EQ(app->game.state, ST_HINT);
    check("hint");
    auto c = paint();
    for (int y = 0; y < CLIENT_H; ++y)
        for (int x = 0; x < CLIENT_W; ++x) {
            bool board = x >= 16 && x < 272 && y >= 16 && y < 272;
            std::uint32_t want = board ? art[IMG_STAGE_1].at(x - 16, y - 16) : art[IMG_BACK].at(x, y);
            ASSERT_EQ(c->pixel(x, y), want) << x << ", " << y;
        }
}

TEST_F(TileslidePaint, CompletionShowsThePictureWithoutGridThenClearThenTheBlinkingPrompt) {
    // Solved by hand: every stage looks the same way once complete.
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        app->game.stage = stage;
        board_reset(app->game);
        app->game.state = ST_COMPLETE;
        app->game.counter = 30;
        check(stage == 0 ? "clear" : nullptr);
    }
    app->game.stage = 2;
    app->game.state = ST_LABEL_OFF;
    app->game.counter = 10;
    check(nullptr);
    app->game.state = ST_LABEL_ON;
    check("click-next");
    app->game.state = ST_COMPLETE;
    app->game.counter = 60;  // Clear at x = 322: entirely outside
    check(nullptr);
    app->game.state = ST_LABEL_OFF;
    auto off = paint();
    app->game.state = ST_COMPLETE;
    auto gone = paint();
    EXPECT_TRUE(same_picture(*gone, Picture(*off))) << "the Clear label at 322 left a mark";
}

TEST_F(TileslidePaint, EveryStagePictureIsCutIntoItsTiles) {
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        Request r;
        puzzle_command(app->game, CMD_STAGE_1 + stage, r);
        until(ST_SHUFFLE);
        ticks(1);
        check(nullptr);
    }
}

TEST_F(TileslidePaint, TwentyThousandPaintsAcrossTheScreensKeepNoGdiObject) {
    // A frame of every screen in turn; the game is stepped through a whole game's states on the way.
    until(ST_PLAY);
    const Puzzle play = app->game;
    struct Screen {
        int state, counter;
    } const screens[] = {{ST_TITLE, 10}, {ST_SHUFFLE, 8}, {ST_PLAY, 0}, {ST_HINT, 50}, {ST_COMPLETE, 30}, {ST_LABEL_ON, 4}};
    const int n = sizeof screens / sizeof screens[0], frames = 20000;
    testkit::Canvas frame(CLIENT_W, CLIENT_H);
    EXPECT_TRUE(testkit::long_paint_run(frame, frames, [&](HDC dc, int i) {
        app->game = play;
        app->game.stage = (i / n) % STAGE_COUNT;
        app->game.state = screens[i % n].state;
        app->game.counter = screens[i % n].counter;
        app->render(dc);
    }));
    EXPECT_TRUE(same_picture(frame, predicted(app->game))) << "the last frame";
}

TEST_F(TileslidePaint, EachScriptedStepLeavesTheWindowShowingTheWholeFrameOfItsState) {
    // A whole game as the message loop drives it: ticks, clicks and commands through the window procedure,
    // each painted before the next. After each row the window's own picture is the whole frame of the
    // state, and the timer runs at 10 ms while anything shown is counted in ticks, at the longest wait
    // (1000 ms) while the board stands still.
    enum Action { TICKS, CLICK_NEIGHBOUR, CLICK_CELL, HINT, STAGE, ONE_SLIDE_FROM_SOLVED };
    struct Step {
        const char* what;
        Action action;
        int n;  // ticks, a cell (column + 4 row) or a stage
        int state;
        UINT period;
    } const steps[] = {
        {"title, Start still left of the window", TICKS, 1, ST_TITLE, 10},
        {"title, Start entering", TICKS, 6, ST_TITLE, 10},
        {"title, Start resting", TICKS, 20, ST_TITLE, 10},
        {"title, its last tick", TICKS, 33, ST_TITLE, 10},
        {"shuffle, Start gone", TICKS, 1, ST_SHUFFLE, 10},
        {"shuffle, first arrangement", TICKS, 1, ST_SHUFFLE, 10},
        {"shuffle, between arrangements", TICKS, 5, ST_SHUFFLE, 10},
        {"shuffle, third arrangement", TICKS, 11, ST_SHUFFLE, 10},
        {"play, the last arrangement with its hole", TICKS, 64, ST_PLAY, 1000},
        {"play, standing still", TICKS, 40, ST_PLAY, 1000},
        {"play, a neighbour of the hole clicked", CLICK_NEIGHBOUR, 0, ST_PLAY, 10},
        {"play, mid-slide", TICKS, 3, ST_PLAY, 10},
        {"play, the slide over", TICKS, 5, ST_PLAY, 1000},
        {"hint", HINT, 0, ST_HINT, 10},
        {"hint, counting", TICKS, 119, ST_HINT, 10},
        {"hint over, the same board", TICKS, 1, ST_PLAY, 1000},
        {"play, one slide from solved", ONE_SLIDE_FROM_SOLVED, 0, ST_PLAY, 1000},
        {"play, the last tile clicked", CLICK_CELL, 15, ST_PLAY, 10},
        {"play, the last tile mid-way", TICKS, 4, ST_PLAY, 10},
        {"complete, grid gone", TICKS, 4, ST_COMPLETE, 10},
        {"complete, Clear entering", TICKS, 10, ST_COMPLETE, 10},
        {"complete, Clear on the board", TICKS, 25, ST_COMPLETE, 10},
        {"complete, Clear leaving", TICKS, 21, ST_COMPLETE, 10},
        {"label off", TICKS, 5, ST_LABEL_OFF, 10},
        {"label on", TICKS, 92, ST_LABEL_ON, 10},
        {"label off again", TICKS, 92, ST_LABEL_OFF, 10},
        {"stage 2's title after a click", CLICK_CELL, 0, ST_TITLE, 10},
        {"stage 2's title, Start entering", TICKS, 12, ST_TITLE, 10},
        {"stage 5 chosen during the title", STAGE, 4, ST_TITLE, 10},
        {"stage 5 in play", TICKS, 142, ST_PLAY, 1000},
        {"stage 5 chosen again in play", STAGE, 4, ST_TITLE, 10},
    };
    seed_random(77);
    puzzle_start(app->game);
    scripted::repaint_all(*app);
    for (const Step& s : steps) {
        Puzzle& g = app->game;
        switch (s.action) {
        case TICKS:
            scripted::ticks(*app, s.n);
            break;
        case CLICK_NEIGHBOUR: {
            const Tile& h = g.tiles[g.hole_tile];
            const int c = h.column > 0 ? h.column - 1 : h.column + 1;
            scripted::press(*app, 16 + 64 * c + 32, 16 + 64 * h.row + 32);
            break;
        }
        case CLICK_CELL:
            scripted::press(*app, 16 + 64 * (s.n % 4) + 32, 16 + 64 * (s.n / 4) + 32);
            break;
        case HINT:
            scripted::deliver(*app, WM_COMMAND, CMD_HINT);
            break;
        case STAGE:
            scripted::deliver(*app, WM_COMMAND, CMD_STAGE_1 + s.n);
            break;
        case ONE_SLIDE_FROM_SOLVED:
            // Solved but for tile 14 in the bottom-right cell and the hole left of it.
            board_reset(g);
            g.tiles[14].column = 3;
            g.tiles[HOLE].column = 2;
            g.state = ST_PLAY;
            g.counter = 0;
            scripted::repaint_all(*app);
            break;
        }
        SCOPED_TRACE(s.what);
        ASSERT_EQ(g.state, s.state);
        EXPECT_EQ(scripted::window_differs(*app), "");
        EXPECT_EQ(app->timer.armed_ms, s.period);
    }
}
