// The game skeleton driven through real windows: the property that ties a window to its object, what
// reaches the object before it is attached, the running flag, centring, the keys that close, the timer
// callback, the wait of a still screen and the input that ends it, a paint of only what changed, the
// creation failure box, and the image helpers drawing into 32-bit canvases.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameapp.h"
#include "import_probe.h"
#include "menu_probe.h"
#include "testkit.h"

namespace {

GameWindowDesc desc_of(DWORD style, int w, int h, GameTimerDelivery delivery = GAME_TIMER_MESSAGE,
                       int images = 1) {
    return GameWindowDesc{style, w, h, 0, 10, delivery, images, 40033};
}

// A game that counts what the skeleton hands it and records what reaches its window procedure.
class Probe : public _appMain {
public:
    explicit Probe(const GameWindowDesc& d) : _appMain(d) {}
    int inits = 0, ticks = 0, renders = 0, commands = 0;
    DWORD last_now = 0;
    struct Seen {
        UINT message;
        bool attached;  // the property held this object when the message arrived
    };
    std::vector<Seen> seen;

    LRESULT windowProc(HWND w, UINT m, WPARAM wparam, LPARAM lparam) override {
        seen.push_back(Seen{m, GetPropA(w, GAME_PROPERTY) == this});
        return _appMain::windowProc(w, m, wparam, lparam);
    }
    void initialState() override { ++inits; }
    void tick(DWORD now) override {
        ++ticks;
        last_now = now;
        if (stills_after_tick) counting = false;
    }
    COLORREF colour = RGB(0, 0, 0);
    void render(HDC target) override {
        ++renders;
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, client.right, client.bottom};
        FillRect(target, &all, brush);
        DeleteObject(brush);
    }
    void command(int) override { ++commands; }
    bool menu_offered = true;
    bool contextMenuShown() override { return menu_offered; }
    // Whether something shown counts ticks; a press starts counting, a tick may end it.
    bool counting = true, stills_after_tick = false;
    bool countsTicks() override { return counting; }
    bool leftButton(LPARAM) override {
        counting = true;
        return true;
    }
    std::vector<UINT> periods;  // every period timer 1 was armed with
    void armTimer(UINT period) override {
        periods.push_back(period);
        _appMain::armTimer(period);
    }

    bool saw(UINT m) const {
        for (const Seen& s : seen)
            if (s.message == m) return true;
        return false;
    }
};

HINSTANCE module() { return GetModuleHandleA(nullptr); }

// Pumps this thread's messages until the window is gone (or the time is up).
bool closes(HWND w, DWORD ms = 3000) {
    return testkit::wait_for([&] {
        testkit::pump(10);
        return !IsWindow(w);
    }, ms);
}

// Takes the WM_QUIT that a destroyed game window posts, so that it does not end a later pump.
void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

}  // namespace

TEST(Skeleton, TheWindowCarriesTheObjectInItsPropertyUntilItIsDestroyed) {
    Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Property Probe"), 1);
    EXPECT_EQ(GetPropA(p.window, "Main Class Property"), static_cast<HANDLE>(&p));
    char cls[64] = {}, text[64] = {};
    GetClassNameA(p.window, cls, sizeof cls);
    GetWindowTextA(p.window, text, sizeof text);
    EXPECT_STREQ(cls, "Skeleton Property Probe");
    EXPECT_STREQ(text, "Skeleton Property Probe");
    EXPECT_EQ(p.inits, 1);
    EXPECT_EQ(p.running, 1);
    EXPECT_TRUE(IsWindowVisible(p.window));

    HWND w = p.window;
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
    // WM_DESTROY reached the object after detach, and nothing after it did.
    ASSERT_FALSE(p.seen.empty());
    EXPECT_EQ(p.seen.back().message, static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(p.seen.back().attached) << "the property was still set when WM_DESTROY reached the object";
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_DESTROY posted no quit";
    EXPECT_EQ(quit.wParam, 0u);
}

TEST(Skeleton, OnlyWmCreateReachesTheObjectBeforeItIsAttached) {
    Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Attach Probe"), 1);
    ASSERT_FALSE(p.seen.empty());
    EXPECT_EQ(p.seen[0].message, static_cast<UINT>(WM_CREATE)) << "first message the object saw";
    for (size_t i = 1; i < p.seen.size(); ++i)
        EXPECT_TRUE(p.seen[i].attached) << "message 0x" << std::hex << p.seen[i].message
                                        << " reached the object before attach";
    EXPECT_FALSE(p.saw(WM_NCCREATE));
    DestroyWindow(p.window);
    drain();
}

TEST(Skeleton, TheRunningFlagGatesPaintTicksAndCommands) {
    Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Running Probe"), 1);
    KillTimer(p.window, GAME_TIMER_ID);
    struct Step {
        int running;
        int renders, ticks, commands;  // what one paint, one WM_TIMER and one command add
    } const steps[] = {{0, 0, 0, 0}, {1, 1, 1, 1}};
    for (const Step& s : steps) {
        p.running = s.running;
        int renders = p.renders, ticks = p.ticks, commands = p.commands;
        InvalidateRect(p.window, nullptr, FALSE);
        UpdateWindow(p.window);
        SendMessageA(p.window, WM_TIMER, GAME_TIMER_ID, 0);
        SendMessageA(p.window, WM_COMMAND, 40027, 0);
        EXPECT_EQ(p.renders - renders, s.renders) << "running " << s.running;
        EXPECT_EQ(p.ticks - ticks, s.ticks) << "running " << s.running;
        EXPECT_EQ(p.commands - commands, s.commands) << "running " << s.running;
        // A paint without the flag still validates the window (default handling): no paint storm.
        RECT dirty;
        EXPECT_FALSE(GetUpdateRect(p.window, &dirty, FALSE)) << "running " << s.running;
    }
    DestroyWindow(p.window);
    drain();
}

TEST(Skeleton, TheWindowIsCentredAndOneLargerThanTheDesktopSitsAtTheOrigin) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    struct Case {
        int w, h;
        const char* title;
    } const cases[] = {{200, 100, "Skeleton Centre Small"}, {1600, 1200, "Skeleton Centre Large"},
                       {300, 1200, "Skeleton Centre Tall"}};
    for (const Case& c : cases) {
        Probe p(desc_of(WS_POPUP, c.w, c.h));
        ASSERT_EQ(p.create(module(), c.title), 1);
        RECT r;
        GetWindowRect(p.window, &r);
        int x = (desktop.right - r.right + r.left) / 2, y = (desktop.bottom - r.bottom + r.top) / 2;
        EXPECT_EQ(r.left, x > 0 ? x : 0) << c.title;
        EXPECT_EQ(r.top, y > 0 ? y : 0) << c.title;
        DestroyWindow(p.window);
        drain();
    }
}

TEST(Skeleton, ClientSizeAllowsForAMenuBarEvenWithoutOne) {
    // The menu flag of AdjustWindowRect is always set: a popup without a menu gains its height.
    Probe p(desc_of(WS_POPUP, 320, 200));
    ASSERT_EQ(p.create(module(), "Skeleton Popup Size"), 1);
    EXPECT_EQ(p.client.right, 320);
    EXPECT_EQ(p.client.bottom, 200 + GetSystemMetrics(SM_CYMENU));
    DestroyWindow(p.window);
    drain();
}

TEST(Skeleton, EscapeAndF12CloseTheWindowOtherKeysDoNot) {
    struct Case {
        WPARAM key;
        bool closes;
    } const cases[] = {{VK_ESCAPE, true}, {VK_F12, true}, {VK_SPACE, false}, {VK_F11, false}};
    for (const Case& c : cases) {
        Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
        ASSERT_EQ(p.create(module(), "Skeleton Keys"), 1);
        HWND w = p.window;
        PostMessageA(w, WM_KEYDOWN, c.key, 0);
        if (c.closes) {
            EXPECT_TRUE(closes(w)) << "key " << c.key;
        } else {
            testkit::pump(100);
            EXPECT_TRUE(IsWindow(w)) << "key " << c.key;
            DestroyWindow(w);
        }
        drain();
    }
}

TEST(Skeleton, TheExitCommandClosesTheWindow) {
    Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Exit Command"), 1);
    HWND w = p.window;
    PostMessageA(w, WM_COMMAND, 40033, 0);
    EXPECT_TRUE(closes(w));
    EXPECT_EQ(p.commands, 0) << "the exit command also went to the game";
    drain();
}

// The client area's top-left corner on the screen.
POINT client_origin(HWND w) {
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    return origin;
}

TEST(Skeleton, TheContextMenuOpensAtItsPointOrFromTheKeyboardAtTheWindow) {
    Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Context Menu"), 1);
    KillTimer(p.window, GAME_TIMER_ID);
    const POINT origin = client_origin(p.window);
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        const char* what;
        short x, y;     // the point in lParam
        int left, top;  // where the menu opens
    } const cases[] = {
        {"a point", 300, 200, 300, 200},
        // Shift+F10 or the menu key: at the window's top-left corner, not the screen's.
        {"the keyboard", -1, -1, origin.x, origin.y},
        // Left of the screen's origin (a monitor on the left): kept on the screen at its left edge.
        {"a point left of the screen", -100, 50, 0, 50},
    };
    for (const Case& c : cases) {
        const menuprobe::Shown m = menuprobe::menu_opened_by(p.window, WM_CONTEXTMENU,
                                                             reinterpret_cast<WPARAM>(p.window), MAKELPARAM(c.x, c.y));
        ASSERT_TRUE(m.open) << c.what << ": no menu";
        EXPECT_EQ(m.rect.left, c.left) << c.what << " (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(m.rect.top, c.top) << c.what << " (" << c.x << ", " << c.y << ")";
        EXPECT_LT(m.rect.right, screen_w) << c.what;
        ASSERT_EQ(m.items.size(), 1u) << c.what;
        EXPECT_EQ(m.items[0].id, 40033u);
        EXPECT_EQ(m.items[0].text, L"退出(&X)");
    }
    // The program's condition keeps it shut.
    p.menu_offered = false;
    EXPECT_FALSE(menuprobe::menu_opened_by(p.window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(p.window),
                                           MAKELPARAM(300, 200)).open);
    DestroyWindow(p.window);
    drain();
}

extern "C" decltype(&GetCursorPos) imp_GetCursorPos __asm__("__imp__GetCursorPos@4");
BOOL WINAPI no_cursor(LPPOINT) { return FALSE; }

// The pointer in client coordinates; a cursor that cannot be read is on nothing, (-1, -1), never the last
// point read converted once more (which put the next press of a game at a shifted point).
TEST(Skeleton, ThePointerIsReadInClientCoordinatesAndAnUnreadableOneIsOnNothing) {
    Probe p(desc_of(WS_CAPTION | WS_SYSMENU, 200, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Pointer"), 1);
    const POINT origin = client_origin(p.window);
    ASSERT_TRUE(SetCursorPos(origin.x + 30, origin.y + 20));
    p.readPointer();
    EXPECT_EQ(p.pointer.x, 30);
    EXPECT_EQ(p.pointer.y, 20);
    {
        testkit::ImportProbe<decltype(&GetCursorPos)> probe(&imp_GetCursorPos, no_cursor);
        p.readPointer();
    }
    EXPECT_EQ(p.pointer.x, -1);
    EXPECT_EQ(p.pointer.y, -1);
    DestroyWindow(p.window);
    drain();
}

TEST(Skeleton, TimerTicksArriveByMessageOrThroughTheCallback) {
    for (GameTimerDelivery delivery : {GAME_TIMER_MESSAGE, GAME_TIMER_CALLBACK}) {
        Probe p(desc_of(WS_POPUP, 100, 100, delivery));
        ASSERT_EQ(_appMain::current, &p);
        ASSERT_EQ(p.create(module(), "Skeleton Timer"), 1);
        EXPECT_TRUE(testkit::wait_for([&] {
            testkit::pump(10);
            return p.ticks >= 5;
        }, 5000)) << "delivery " << delivery << ": " << p.ticks << " ticks";
        if (delivery == GAME_TIMER_CALLBACK) {
            EXPECT_NE(p.last_now, 0u) << "the callback's time was not passed on";
        }
        DestroyWindow(p.window);
        drain();
    }
}

TEST(Skeleton, AStillScreenWaitsASecondAndAPressTicksAtThePeriodAtOnce) {
    Probe p(desc_of(WS_POPUP, 100, 100));
    p.counting = false;
    ASSERT_EQ(p.create(module(), "Skeleton Wait"), 1);
    EXPECT_EQ(p.periods, (std::vector<UINT>{1000})) << "a still screen at creation";
    // A press that starts something: the 10 ms period from that message on, and real ticks at it.
    SendMessageA(p.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(p.periods, (std::vector<UINT>{1000, 10}));
    EXPECT_TRUE(testkit::wait_for([&] {
        testkit::pump(10);
        return p.ticks >= 3;
    }, 3000)) << p.ticks << " ticks";
    // Ticks that change nothing do not set the timer again; the tick that ends the count waits again.
    EXPECT_EQ(p.periods, (std::vector<UINT>{1000, 10}));
    p.stills_after_tick = true;
    const int before = p.ticks;
    EXPECT_TRUE(testkit::wait_for([&] {
        testkit::pump(10);
        return p.ticks > before;
    }, 3000));
    EXPECT_EQ(p.periods, (std::vector<UINT>{1000, 10, 1000}));
    EXPECT_EQ(p.timer.armed_ms, 1000u);
    DestroyWindow(p.window);
    drain();
}

TEST(Skeleton, ASetClockEndsAWaitAtOnceButAddsNoTickToACount) {
    Probe p(desc_of(WS_POPUP, 100, 100));
    ASSERT_EQ(p.create(module(), "Skeleton Time Change"), 1);
    struct Case {
        bool counting;
        int ticks;  // what WM_TIMECHANGE adds
    } const cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        p.counting = c.counting;
        p.planTicks();
        const int before = p.ticks;
        SendMessageA(p.window, WM_TIMECHANGE, 0, 0);
        EXPECT_EQ(p.ticks - before, c.ticks) << "counting " << c.counting;
    }
    DestroyWindow(p.window);
    drain();
}

TEST(Skeleton, AChangePaintsOnlyItsBoxesAndNothingPaintsNothing) {
    Probe p(desc_of(WS_POPUP, 100, 60));
    ASSERT_EQ(p.create(module(), "Skeleton Change"), 1);
    KillTimer(p.window, GAME_TIMER_ID);
    UpdateWindow(p.window);
    const COLORREF old_colour = RGB(0, 0, 0), new_colour = RGB(200, 40, 10);
    auto shown = [&](int x, int y) {
        HDC dc = GetDC(p.window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(p.window, dc);
        return c;
    };
    p.colour = new_colour;
    const int renders = p.renders;
    p.show(gameapp::Change::nothing(), true);
    EXPECT_EQ(p.renders, renders) << "nothing changed, yet it painted";
    gameapp::Change c;
    c.add(gameapp::Box{10, 10, 30, 20});
    c.add(gameapp::Box{50, 40, 60, 50});
    p.show(c, true);
    EXPECT_EQ(p.renders, renders + 1) << "not painted at once";
    struct Point {
        int x, y;
        bool changed;
    } const points[] = {{10, 10, true}, {29, 19, true}, {55, 45, true}, {30, 15, false}, {9, 15, false},
                        {40, 30, false}, {60, 45, false}, {0, 0, false}};
    for (const Point& pt : points) {
        const COLORREF want = pt.changed ? new_colour : old_colour;
        EXPECT_EQ(shown(pt.x, pt.y), want) << "window at " << pt.x << ", " << pt.y;
        // The frame was drawn into the back buffer only where it changed.
        EXPECT_EQ(GetPixel(p.memoryContext, pt.x, pt.y), want) << "back buffer at " << pt.x << ", " << pt.y;
    }
    DestroyWindow(p.window);
    drain();
}

// A change asked to show at once is on the window before show returns, with nothing left for a
// WM_PAINT; one to show later is only invalidated (its box and nothing else); on a hidden window
// nothing is drawn, and the window shown again repaints.
TEST(Skeleton, AChangeShowsAtOnceOnAShownWindowAndWaitsForThePaintOtherwise) {
    Probe p(desc_of(WS_POPUP, 100, 60));
    ASSERT_EQ(p.create(module(), "Skeleton Show"), 1);
    KillTimer(p.window, GAME_TIMER_ID);
    UpdateWindow(p.window);
    const gameapp::Change box = gameapp::Change::of(gameapp::Box{10, 10, 30, 20});
    struct Case {
        const char* what;
        bool hidden, paint_now;
        int renders;   // by show itself
        bool pending;  // the box left for a WM_PAINT
    } const cases[] = {{"shown, at once", false, true, 1, false},
                       {"shown, later", false, false, 0, true},
                       {"hidden, at once", true, true, 0, false}};
    for (const Case& c : cases) {
        ShowWindow(p.window, c.hidden ? SW_HIDE : SW_SHOWNOACTIVATE);
        UpdateWindow(p.window);
        ValidateRect(p.window, nullptr);
        const int renders = p.renders;
        const size_t seen = p.seen.size();
        p.show(box, c.paint_now);
        EXPECT_EQ(p.renders - renders, c.renders) << c.what;
        for (size_t i = seen; i < p.seen.size(); ++i)
            EXPECT_NE(p.seen[i].message, static_cast<UINT>(WM_PAINT)) << c.what;
        RECT dirty = {};
        EXPECT_EQ(GetUpdateRect(p.window, &dirty, FALSE) != FALSE, c.pending) << c.what;
        if (c.pending) {
            EXPECT_EQ(dirty.left, 10) << c.what;
            EXPECT_EQ(dirty.top, 10) << c.what;
            EXPECT_EQ(dirty.right, 30) << c.what;
            EXPECT_EQ(dirty.bottom, 20) << c.what;
        }
    }
    const int renders = p.renders;
    ShowWindow(p.window, SW_SHOWNOACTIVATE);
    UpdateWindow(p.window);
    EXPECT_EQ(p.renders, renders + 1) << "shown again, the window repaints";
    DestroyWindow(p.window);
    drain();
}

namespace {

// What the message box of a failed creation said, read by a second thread that then presses OK.
struct BoxSeen {
    std::wstring caption, text;
};

DWORD WINAPI answer_box(void* arg) {
    BoxSeen* seen = static_cast<BoxSeen*>(arg);
    HWND box = nullptr;
    testkit::wait_for([&] { return (box = FindWindowW(L"#32770", L"warning")) != nullptr; }, 10000);
    if (!box) return 1;
    wchar_t buf[128] = {};
    GetWindowTextW(box, buf, 128);
    seen->caption = buf;
    GetDlgItemTextW(box, 0xFFFF, buf, 128);  // the message box's text control
    seen->text = buf;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}

}  // namespace

TEST(Skeleton, AWindowThatCannotBeCreatedSaysSoAndFails) {
    // A child window without a parent cannot be created.
    Probe p(desc_of(WS_CHILD, 100, 100));
    BoxSeen seen;
    HANDLE closer = CreateThread(nullptr, 0, answer_box, &seen, 0, nullptr);
    EXPECT_EQ(p.create(module(), "Skeleton Failing Window"), 0);
    WaitForSingleObject(closer, 10000);
    CloseHandle(closer);
    EXPECT_EQ(seen.caption, L"warning");
    EXPECT_EQ(seen.text, L"ウィンドウの作成に失敗");
    EXPECT_EQ(p.running, 0);
    EXPECT_TRUE(p.images.empty());
    EXPECT_EQ(p.memoryContext, nullptr);
}

// ---------------------------------------------------------------- images and blits

namespace {

std::unique_ptr<testkit::Canvas> fixture() {
    return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(module(), MAKEINTRESOURCEA(121)));
}

// Whether the canvas shows the fixture's (sx, sy, w, h) at (x, y) and `ground` everywhere else.
::testing::AssertionResult shows(const testkit::Canvas& c, const testkit::Canvas& art, int x, int y, int sx, int sy,
                                 int w, int h, std::uint32_t ground, bool keyed = false) {
    for (int j = 0; j < c.height(); ++j)
        for (int i = 0; i < c.width(); ++i) {
            bool inside = i >= x && i < x + w && j >= y && j < y + h;
            std::uint32_t want = ground;
            if (inside) {
                std::uint32_t a = art.pixel(sx + i - x, sy + j - y);
                if (!(keyed && a == 0)) want = a;
            }
            if (c.pixel(i, j) != want)
                return ::testing::AssertionFailure() << "pixel (" << i << ", " << j << ") is " << std::hex
                                                     << c.pixel(i, j) << ", expected " << want;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SkeletonImages, ANumberedBitmapLoadsAt32BitsWithItsSizeAndAMissingOneIsNull) {
    ImageEntry e = load_image(121);
    ASSERT_NE(e.bitmap, nullptr);
    EXPECT_EQ(e.width, 8);
    EXPECT_EQ(e.height, 6);
    EXPECT_EQ(e.bits_per_pixel, 32);
    free_image(e);
    EXPECT_EQ(e.bitmap, nullptr);

    // There is no bitmap 122: the entry stays empty (the number is never handed on as a file name).
    ImageEntry missing = load_image(122);
    EXPECT_EQ(missing.bitmap, nullptr);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.height, 0);
    // And drawing it leaves the target alone.
    testkit::Canvas c(12, 10);
    c.fill(0x123456);
    copy_image(c.dc(), missing, 0, 0, 8, 6, gameapp::ANCHOR_LEFT_TOP);
    keyed_image(c.dc(), missing, 0, 0, 8, 6, gameapp::ANCHOR_LEFT_TOP);
    EXPECT_EQ(c.pixel(0, 0), 0x123456u);
    EXPECT_EQ(c.pixel(5, 5), 0x123456u);
}

TEST(SkeletonImages, TheHelpersDrawAtTheAnchoredRectangle) {
    auto art = fixture();
    ASSERT_TRUE(art);
    ImageEntry e = load_image(121);
    struct Case {
        unsigned anchor;
        int x, y;  // the point given
        int left, top;  // where the 8 x 6 image lands
    } const cases[] = {{17, 3, 2, 3, 2}, {2 | 16, 11, 2, 3, 2}, {4 | 64, 7, 5, 3, 2}, {1 | 32, 3, 8, 3, 2},
                       {2 | 32, 20, 12, 12, 6}};
    for (const Case& k : cases) {
        testkit::Canvas c(20, 14);
        c.fill(0x0000FF);
        copy_image(c.dc(), e, k.x, k.y, 8, 6, k.anchor);
        EXPECT_TRUE(shows(c, *art, k.left, k.top, 0, 0, 8, 6, 0x0000FF)) << "copy, anchor " << k.anchor;
        c.fill(0x0000FF);
        keyed_image(c.dc(), e, k.x, k.y, 8, 6, k.anchor);
        EXPECT_TRUE(shows(c, *art, k.left, k.top, 0, 0, 8, 6, 0x0000FF, true)) << "keyed, anchor " << k.anchor;
    }
    // A part of the image at its own size.
    testkit::Canvas c(20, 14);
    c.fill(0x00FF00);
    image_part(c.dc(), e, 5, 4, 3, 2, 4, 3, 3, 2, gameapp::ANCHOR_LEFT_TOP);
    EXPECT_TRUE(shows(c, *art, 5, 4, 4, 3, 3, 2, 0x00FF00));
    // Keyed parts through the key mask, at their own size and doubled: the black first column of the
    // fixture leaves the ground.
    c.fill(0x00FF00);
    blit_image(c.dc(), e, 9, 3, 4, 3, 0, 2, 4, 3, gameapp::ANCHOR_LEFT_TOP, 0);
    EXPECT_TRUE(shows(c, *art, 9, 3, 0, 2, 4, 3, 0x00FF00, true));
    c.fill(0x00FF00);
    blit_image(c.dc(), e, 0, 0, 8, 6, 0, 1, 4, 3, gameapp::ANCHOR_LEFT_TOP, 0);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) {
            std::uint32_t a = art->pixel(i / 2, 1 + j / 2);
            EXPECT_EQ(c.pixel(i, j), a ? a : 0x00FF00u) << "doubled keyed " << i << ", " << j;
        }
    // Doubled: every source pixel becomes a 2 x 2 block.
    c.fill(0x00FF00);
    image_part(c.dc(), e, 0, 0, 6, 4, 2, 1, 3, 2, gameapp::ANCHOR_LEFT_TOP);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c.pixel(i, j), art->pixel(2 + i / 2, 1 + j / 2)) << i << ", " << j;
    free_image(e);
}
