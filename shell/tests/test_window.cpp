// The shell's window procedure on a real window, with a gadget whose hooks count their calls.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "common/tests/tray_probe.h"
#include "gadget.h"
#include "menu_probe.h"
#include "testkit.h"

namespace {

// What the hooks record and what they answer. The desc holds plain function pointers with no
// context argument, so hooks and tests share this one global. It is filled by position, in open()
// and in the timer callback test: a field added or moved here must be matched in both lists.
struct Calls {
    int create, destroy, tick, paint, click;
    DWORD last_now;
    BOOL click_result;
    BOOL tick_result;
    TickOutcome outcome;  // what a tick reports when tick_result is set
} calls;
// hook_tooltip hands out this buffer itself, so a test changes the tip by writing into it. open()
// does not reset it, so a test that changes it puts "live 1" back for the tests that expect that
// text.
wchar_t live_tip[128] = L"live 1";

// Starting the timer is left to the create hook, so every window opened here begins ticking. A
// test that wants to send its own ticks has to kill the timer first.
void hook_create(HWND w) {
    ++calls.create;
    start_gadget_timer(w);
    load_gadget_bitmaps(w);
}
void hook_destroy() {
    ++calls.destroy;
    free_gadget_bitmaps();
}
// With tick_result FALSE the canned outcome is ignored and an empty one returned: no area changed
// and no wait asked for. Setting the flag later switches the reports on without touching the
// outcome.
TickOutcome hook_tick(DWORD now) {
    ++calls.tick;
    calls.last_now = now;
    return calls.tick_result ? calls.outcome : TickOutcome{};
}
// Changing the colour between two paints makes a repaint visible: pixels in the new colour were
// painted since, pixels in the old one were not.
COLORREF paint_colour = RGB(0x20, 0x80, 0x40);
// What the last paint said it reaches, at a point inside the tick's area and one outside it.
bool reached_inside, reached_outside;
// Fills all 64 x 48 pixels whatever the tick changed. When pixels outside the tick's areas keep
// their old colour, it is therefore the shell that held the paint to those areas, not this hook.
// paint_reaches is asked here because its answer depends on the repaint in progress.
void hook_paint(HDC target, HDC) {
    ++calls.paint;
    reached_inside = paint_reaches(Area{12, 6, 2, 2});
    reached_outside = paint_reaches(Area{40, 30, 4, 4});
    RECT r = {0, 0, 64, 48};
    HBRUSH b = CreateSolidBrush(paint_colour);
    FillRect(target, &r, b);
    DeleteObject(b);
}
// The whole picture changed and no wait asked for (0), which leaves the timer at the desc's own
// period.
TickOutcome whole_picture() { return TickOutcome{Change::everything(), 0}; }
BOOL hook_click(HWND) {
    ++calls.click;
    return calls.click_result;
}
const wchar_t* hook_tooltip() { return live_tip; }

// One name that no resource has, then the null that ends the list. Loading runs its failing path,
// and the tests need no artwork.
const char* const no_bitmaps[] = {"NOT_THERE", nullptr};

// A gadget of 64 x 48 pixels with a period of 20 ms; the sizes and the 20 recur as expected values
// in the tests. Only the timer delivery and the tooltip mode vary.
GadgetDesc make_desc(TimerDelivery delivery, TooltipMode tip) {
    return GadgetDesc{"QUILN Shell Test", "VELDARION Shell Test", 64, 48, 20, delivery, no_bitmaps, tip,
                      hook_create, hook_destroy, hook_tick, hook_paint, hook_click, hook_tooltip};
}

// Gives each test an open, shown window with the timer running, in WM_TIMER delivery with a live
// tooltip. A test that needs another desc destroys this window and calls open() again.
class ShellWindow : public testing::Test {
protected:
    GadgetDesc desc = make_desc(TIMER_WM_TIMER, TOOLTIP_LIVE);
    HWND window = nullptr;

    // Also used in the middle of a test to open a second window. The ASSERT here returns from
    // open() only, not from the test that called it.
    void open(const GadgetDesc& d) {
        // Cleared before the window is created, because the create hook already counts during
        // creation; clearing afterwards would lose that call.
        calls = Calls{0, 0, 0, 0, 0, 0, FALSE, TRUE, whole_picture()};
        paint_colour = RGB(0x20, 0x80, 0x40);
        // The window gets the address of the member, not of d, which may be a temporary that dies
        // with the call. SetUp passes the member itself, and assigning it to itself changes
        // nothing.
        desc = d;
        window = gadget_create_window(&desc, GetModuleHandleA(nullptr));
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    void SetUp() override { open(desc); }
    // Some tests have destroyed the window already, hence the IsWindow check. Emptying the queue
    // also takes out the WM_QUIT that closing leaves behind, which the next test in this thread
    // would otherwise find.
    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
    }
    void command(int id) { SendMessageA(window, WM_COMMAND, id, 0); }
    BYTE alpha() {
        BYTE a = 0;
        DWORD flags = 0;
        GetLayeredWindowAttributes(window, nullptr, &a, &flags);
        return a;
    }
    bool topmost() { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
};

}  // namespace

TEST_F(ShellWindow, StartsCentredLayeredAndOpaqueWithItsHooksCalledOnce) {
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 64) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 48) / 2);
    EXPECT_EQ(r.right - r.left, 64);
    EXPECT_EQ(r.bottom - r.top, 48);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    // WS_CAPTION is two bits, border and dialog frame. Comparing the masked style with WS_POPUP
    // alone requires the popup bit set and both caption bits clear.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & (WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(calls.create, 1);
    EXPECT_EQ(g_shell.client.right, 64);
    EXPECT_EQ(g_shell.client.bottom, 48);
    EXPECT_EQ(g_shell.bitmaps[0], nullptr) << "a bitmap that does not exist stays null";
    EXPECT_NE(g_shell.surface_dc, nullptr);
}

TEST_F(ShellWindow, TimerTicksRepaintWithoutErasingAndPaintCopiesTheSurface) {
    // At 20 ms a tick, 300 ms has room for about 15. The test asks for only 3, since WM_TIMER is
    // delivered when the queue has nothing else and late ones merge.
    testkit::pump(300);
    EXPECT_GE(calls.tick, 3);
    EXPECT_GE(calls.paint, 3);
    EXPECT_EQ(calls.last_now, 0u) << "WM_TIMER delivery passes no time";
    // the surface reached the window: its client area shows the hook's colour
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, 10, 10);
    ReleaseDC(window, dc);
    EXPECT_EQ(c, RGB(0x20, 0x80, 0x40));
}

namespace {
COLORREF window_pixel(HWND w, int x, int y) {
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}
}  // namespace

// Two separate areas in one tick, with points probed just inside and just outside their edges. The
// area at (10, 5) of 20 x 10 covers x 10 to 29 and y 5 to 14, so (29, 14) turns blue while (30,
// 14) and (10, 15) keep the old colour. (40, 30) lies between the two areas and would turn blue if
// their common bounds were painted.
TEST_F(ShellWindow, ATickRepaintsOnlyTheAreasItChangedAndNothingWhenNothingChanged) {
    KillTimer(window, GADGET_TIMER_ID);
    const COLORREF before = RGB(0x20, 0x80, 0x40), blue = RGB(0, 0, 0xFF);
    paint_colour = blue;
    calls.outcome = TickOutcome{};
    calls.outcome.change.add(Area{10, 5, 20, 10});
    calls.outcome.change.add(Area{50, 40, 4, 4});
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    UpdateWindow(window);
    struct { int x, y; COLORREF want; } const points[] = {
        {10, 5, blue}, {29, 14, blue}, {50, 40, blue}, {53, 43, blue},
        {9, 5, before}, {30, 14, before}, {10, 15, before}, {40, 30, before}, {54, 44, before}, {0, 0, before},
    };
    for (const auto& p : points)
        EXPECT_EQ(window_pixel(window, p.x, p.y), p.want) << "(" << p.x << ", " << p.y << ")";

    const int paints = calls.paint;
    // A third colour, so that an unwanted repaint would show in the pixel as well as in the count.
    paint_colour = RGB(0xFF, 0, 0);
    calls.outcome = TickOutcome{};
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    UpdateWindow(window);
    EXPECT_EQ(calls.paint, paints) << "a tick that changed nothing repaints nothing";
    EXPECT_EQ(window_pixel(window, 15, 8), blue);
}

// Unlike the test before, this one does not call UpdateWindow after the first tick: the pixel can
// be blue only if the tick painted within its own SendMessage.
TEST_F(ShellWindow, ATickPaintsWhatItChangedAtOnceAndAHiddenWindowWhenItShows) {
    KillTimer(window, GADGET_TIMER_ID);
    const COLORREF blue = RGB(0, 0, 0xFF), red = RGB(0xFF, 0, 0);
    calls.outcome = TickOutcome{};
    calls.outcome.change.add(Area{10, 5, 20, 10});
    paint_colour = blue;
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    // No message was taken after the tick: the window shows it, and nothing is left for WM_PAINT.
    EXPECT_EQ(window_pixel(window, 15, 8), blue);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the tick left its areas to WM_PAINT";
    EXPECT_TRUE(reached_inside);
    EXPECT_FALSE(reached_outside) << "the paint said it reaches outside the tick's areas";
    EXPECT_TRUE(paint_reaches(Area{40, 30, 4, 4})) << "outside a repaint a paint hook draws everything";

    // Hidden: nothing is painted until the window shows again, and then what the tick changed.
    ShowWindow(window, SW_HIDE);
    const int paints = calls.paint;
    // The outcome still holds the area from the first tick, so the hidden tick reports a change at
    // (15, 8). That pixel must turn red once the window shows, although no further tick is sent.
    paint_colour = red;
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_EQ(calls.paint, paints) << "a hidden window was painted";
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    EXPECT_EQ(window_pixel(window, 15, 8), red);
}

// A wait above zero replaces the period and is cut to 1000 ms: 700 stays 700, 5000 becomes 1000.
// Zero means no wait and arms the desc's 20 ms again. The wait of 1 shows that a wait shorter than
// the period is taken as asked. The order matters, as each 0 follows a wait and so proves the way
// back.
TEST_F(ShellWindow, AWaitReArmsTheTimerAtMostOneSecondAndTheOwnPeriodComesBack) {
    struct { int wait, armed; } const cases[] = {{700, 700}, {1000, 1000}, {5000, 1000}, {0, 20}, {1, 1}, {0, 20}};
    for (const auto& c : cases) {
        calls.outcome = TickOutcome{Change::nothing(), c.wait};
        SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
        EXPECT_EQ(g_shell.timer.armed_ms, static_cast<UINT>(c.armed)) << "wait " << c.wait;
        EXPECT_EQ(g_shell.waiting, c.wait > 0) << "wait " << c.wait;
    }
    calls.outcome = TickOutcome{Change::nothing(), 1000};
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    const int ticks = calls.tick;
    testkit::pump(300);
    EXPECT_EQ(calls.tick, ticks) << "no tick within 300 ms of a wait of a second";
}

// The first pass asks for no wait, so WM_TIMECHANGE adds no tick; the second asks for 800 ms, and
// it adds exactly one.
TEST_F(ShellWindow, ASystemTimeChangeTicksAtOnceOnlyWhileTheGadgetWaitsOnTheClock) {
    KillTimer(window, GADGET_TIMER_ID);
    for (int wait : {0, 800}) {
        calls.outcome = TickOutcome{Change::nothing(), wait};
        SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
        // The tick just sent may have armed the timer again, and a timer tick would upset the
        // exact count below.
        KillTimer(window, GADGET_TIMER_ID);
        const int ticks = calls.tick;
        SendMessageA(window, WM_TIMECHANGE, 0, 0);
        EXPECT_EQ(calls.tick, ticks + (wait > 0 ? 1 : 0)) << "after a tick that asked to wait " << wait;
    }
    // The tick it runs re-plans: a gadget whose ticks count again is back at its period.
    calls.outcome = TickOutcome{Change::nothing(), 0};
    // The loop ended on a wait of 800, so the gadget is still waiting and this message does run a
    // tick. That tick reports 0, which clears the waiting state and arms 20 ms.
    SendMessageA(window, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(g_shell.timer.armed_ms, 20u);
    EXPECT_FALSE(g_shell.waiting);
}

TEST_F(ShellWindow, HalfTransparencyTogglesAlpha) {
    command(IDM_HALF_TRANSPARENT);
    EXPECT_EQ(alpha(), 128);
    EXPECT_EQ(g_shell.half_transparent, 1);
    command(IDM_HALF_TRANSPARENT);
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(g_shell.half_transparent, 0);
}

TEST_F(ShellWindow, TopmostTogglesTheZOrderBand) {
    command(IDM_TOPMOST);
    EXPECT_TRUE(topmost());
    command(IDM_TOPMOST);
    EXPECT_FALSE(topmost());
}

TEST_F(ShellWindow, CheckMarksOfTheLoadedMenuFollowTheToggles) {
    struct { int topmost, half; } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (auto& c : cases) {
        // The commands toggle, so each is sent only when the state differs from the case. The menu
        // is loaded after that, because the marks are checked on a freshly loaded one.
        if (g_shell.topmost != c.topmost) command(IDM_TOPMOST);
        if (g_shell.half_transparent != c.half) command(IDM_HALF_TRANSPARENT);
        HMENU menu = load_window_menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ((GetMenuState(menu, IDM_TOPMOST, MF_BYCOMMAND) & MF_CHECKED) != 0, c.topmost != 0);
        EXPECT_EQ((GetMenuState(menu, IDM_HALF_TRANSPARENT, MF_BYCOMMAND) & MF_CHECKED) != 0, c.half != 0);
        EXPECT_FALSE(GetMenuState(menu, IDM_TRAY, MF_BYCOMMAND) & MF_CHECKED);
        DestroyMenu(menu);
    }
}

// The items sit in the submenu at position 0 of the loaded menu, whose own text is the title
// checked first. A null text in the tables stands for a separator, which has no text or id to
// compare. Menus are read by position, so a reordered item fails too.
TEST_F(ShellWindow, MenusHoldTheirItemsInOrder) {
    struct Item { UINT id; const wchar_t* text; };
    const Item popup[] = {{IDM_TRAY, L"最小化到托盘(&P)"}, {0, nullptr}, {IDM_TOPMOST, L"总在最前(&T)"},
                          {IDM_HALF_TRANSPARENT, L"半透明(&A)"}, {0, nullptr}, {IDM_EXIT, L"退出(&X)"}};
    const Item tray[] = {{IDM_RESTORE, L"回到原来的大小(&R)"}, {0, nullptr}, {IDM_EXIT, L"退出(&X)"}};
    struct { HMENU menu; const Item* items; int count; } menus[] = {
        {load_window_menu(), popup, 6}, {load_tray_menu(), tray, 3}};
    for (auto& m : menus) {
        ASSERT_NE(m.menu, nullptr);
        wchar_t title[64];
        GetMenuStringW(m.menu, 0, title, 64, MF_BYPOSITION);
        EXPECT_STREQ(title, L" 虚拟菜单");
        HMENU sub = GetSubMenu(m.menu, 0);
        ASSERT_EQ(GetMenuItemCount(sub), m.count);
        for (int i = 0; i < m.count; ++i) {
            if (!m.items[i].text) {
                EXPECT_TRUE(GetMenuState(sub, i, MF_BYPOSITION) & MF_SEPARATOR) << "item " << i;
                continue;
            }
            wchar_t text[64];
            GetMenuStringW(sub, i, text, 64, MF_BYPOSITION);
            EXPECT_STREQ(text, m.items[i].text) << "item " << i;
            EXPECT_EQ(GetMenuItemID(sub, i), m.items[i].id) << "item " << i;
        }
        DestroyMenu(m.menu);
    }
}

// Both menus open at the cursor with the window in the foreground, and a message posted after each lets
// the menu close when the user clicks elsewhere (the icon's menu needs it; the window's gets the same).
TEST_F(ShellWindow, TheWindowsAndTheIconsMenusTakeTheForegroundAndPostAMessageAfter) {
    // The cursor is placed away from the (5, 5) in the window's own message, so the expected
    // position proves that the menu follows the cursor and not the message.
    SetCursorPos(300, 250);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        int items;
    } cases[] = {{"the window's menu", WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5), 6},
                 {"the icon's menu", WM_TRAYNOTIFY, TRAY_ICON_ID, WM_RBUTTONDOWN, 3}};
    for (const Case& c : cases) {
        // The foreground is given away before each case; otherwise the window could hold it from
        // the case before and the check below would prove nothing.
        SetForegroundWindow(GetDesktopWindow());
        const menuprobe::Shown m = menuprobe::menu_opened_by(window, c.message, c.wparam, c.lparam);
        ASSERT_TRUE(m.open) << c.name;
        EXPECT_EQ(static_cast<int>(m.items.size()), c.items) << c.name;
        EXPECT_EQ(m.rect.left, 300) << c.name;
        EXPECT_EQ(m.rect.bottom, 250) << c.name << ": bottom-aligned at the cursor";
        EXPECT_EQ(m.foreground, window) << c.name;
        EXPECT_TRUE(m.null_after) << c.name << ": no WM_NULL posted after the menu";
    }
}

// Checks both sides of the icon: the record the shell filled, and whether the notification area
// really has an icon under this window and id.
TEST_F(ShellWindow, TrayHidesWithTheIconRecordFilledAndRestoreShows) {
    command(IDM_TRAY);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(g_shell.in_tray, 1);
    const NOTIFYICONDATAW& n = g_shell.icon;
    EXPECT_EQ(n.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));
    EXPECT_EQ(n.hWnd, window);
    EXPECT_EQ(n.uID, static_cast<UINT>(TRAY_ICON_ID));
    EXPECT_EQ(n.uCallbackMessage, static_cast<UINT>(WM_TRAYNOTIFY));
    EXPECT_STREQ(n.szTip, L"live 1");
    EXPECT_TRUE(tray_probe::icon_exists(window, TRAY_ICON_ID));
    command(IDM_RESTORE);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(g_shell.in_tray, 0);
    EXPECT_FALSE(tray_probe::icon_exists(window, TRAY_ICON_ID));
}

namespace {
int modify_calls;
// Stands in for the shell's notify function: counts the changes and passes every message on, so
// the real icon stays in step with the record.
BOOL WINAPI count_modify(DWORD message, PNOTIFYICONDATAW data) {
    if (message == NIM_MODIFY) ++modify_calls;
    return Shell_NotifyIconW(message, data);
}
}  // namespace

TEST_F(ShellWindow, LiveTooltipFollowsTheTickWhileHidden) {
    command(IDM_TRAY);
    std::wcscpy(live_tip, L"live 2");
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_STREQ(g_shell.icon.szTip, L"live 2");
    // A tip update flags the tip alone, so the icon's image and callback message are left as they
    // were added.
    EXPECT_EQ(g_shell.icon.uFlags, static_cast<UINT>(NIF_TIP));
    // Ticks whose tip is the one shown send nothing to the notification area; a new tip goes at once.
    modify_calls = 0;
    g_shell.icon.notify = count_modify;
    for (int i = 0; i < 5; ++i) SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_EQ(modify_calls, 0);
    std::wcscpy(live_tip, L"live 3");
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_EQ(modify_calls, 1);
    EXPECT_STREQ(g_shell.icon.szTip, L"live 3");
    // g_shell is global and outlives this test, so the real function is put back before the icon
    // is deleted and the next test begins.
    g_shell.icon.notify = Shell_NotifyIconW;
    std::wcscpy(live_tip, L"live 1");
}

TEST_F(ShellWindow, TitleThenLiveTooltipAddsTheTitleAndFollowsTheTicks) {
    // SetUp opened a window with the live tooltip mode; it goes first, since the shell keeps its
    // state in the one global g_shell.
    DestroyWindow(window);
    open(make_desc(TIMER_WM_TIMER, TOOLTIP_TITLE_THEN_LIVE));
    command(IDM_TRAY);
    EXPECT_STREQ(g_shell.icon.szTip, L"VELDARION Shell Test") << "the icon is added with the title";
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_STREQ(g_shell.icon.szTip, L"live 1") << "the next tick shows the live text";
    std::wcscpy(live_tip, L"live 2");
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_STREQ(g_shell.icon.szTip, L"live 2");
    std::wcscpy(live_tip, L"live 1");
    command(IDM_RESTORE);
    command(IDM_TRAY);
    EXPECT_STREQ(g_shell.icon.szTip, L"VELDARION Shell Test") << "added again: the title again";
}

TEST_F(ShellWindow, DoubleClickOnTheIconRestoresInPlace) {
    SetWindowPos(window, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    command(IDM_TRAY);
    // For a notification icon, wParam carries the icon's id and lParam the mouse message, so the
    // next id with the same double click must do nothing.
    SendMessageA(window, WM_TRAYNOTIFY, TRAY_ICON_ID + 1, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(IsWindowVisible(window)) << "another icon's message is ignored";
    SendMessageA(window, WM_TRAYNOTIFY, TRAY_ICON_ID, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(g_shell.in_tray, 0);
    EXPECT_FALSE(tray_probe::icon_exists(window, TRAY_ICON_ID));
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
}

TEST_F(ShellWindow, EveryWayOutWithAShownIconDeletesIt) {
    struct Way {
        const char* name;
        void (*leave)(HWND);
    };
    const Way ways[] = {
        {"the exit command", [](HWND w) { SendMessageA(w, WM_COMMAND, IDM_EXIT, 0); }},
        {"close", [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); }},
        {"destroy, not through close", [](HWND w) { DestroyWindow(w); }},
    };
    // The first way uses the window from SetUp; each later one finds it destroyed and opens
    // another. open() clears the counters, which is why the destroy count is 1 on every pass and
    // not a running total.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!IsWindow(window)) open(desc);
        command(IDM_TRAY);
        ASSERT_TRUE(tray_probe::icon_exists(window, TRAY_ICON_ID)) << "the icon exists while hidden";
        EXPECT_EQ(tray_probe::icon_after_destroy(window, TRAY_ICON_ID, [&] { way.leave(window); }), 0)
            << "the icon was still there when the window was destroyed";
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(calls.destroy, 1);
        EXPECT_EQ(g_shell.in_tray, 0);
    }
}

TEST_F(ShellWindow, ATimerOfAnotherIdIsLeftToTheDefault) {
    KillTimer(window, GADGET_TIMER_ID);
    const int ticks = calls.tick;
    SendMessageA(window, WM_TIMER, 2, 0);
    SendMessageA(window, WM_TIMER, 4567, 0);
    EXPECT_EQ(calls.tick, ticks);
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_EQ(calls.tick, ticks + 1);
}

TEST_F(ShellWindow, ExitClosesAndPostsQuitWithZero) {
    command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(window));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);
}

// A press the click hook does not use is posted on as a press on the caption, which Windows
// answers by moving the window. A press the hook uses must post nothing.
TEST_F(ShellWindow, LeftPressDragsUnlessTheClickHookUsesIt) {
    for (BOOL used : {FALSE, TRUE}) {
        calls.click_result = used;
        MSG m;
        while (PeekMessageA(&m, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {}
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
        // Taken out of the queue rather than dispatched: dispatching it would start the system's
        // move loop, which waits for the mouse.
        bool posted = PeekMessageA(&m, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
        EXPECT_EQ(posted, !used) << "click hook returned " << used;
        if (posted) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(HTCAPTION));
            EXPECT_EQ(m.lParam, MAKELPARAM(5, 7));
        }
    }
    EXPECT_EQ(calls.click, 2);
}

// Stays outside the fixture because it needs callback delivery from the start and ticks that
// report nothing at first. desc is a local, so the window is destroyed before the test returns.
TEST(ShellTimerCallback, RepaintsOnlyWhenTheTickReportsAChange) {
    GadgetDesc desc = make_desc(TIMER_CALLBACK, TOOLTIP_FIXED);
    calls = Calls{0, 0, 0, 0, 0, 0, FALSE, FALSE, whole_picture()};
    HWND window = gadget_create_window(&desc, GetModuleHandleA(nullptr));
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Lets the paints of opening the window finish, so that the count taken next can rise only
    // through a tick.
    testkit::pump(100);
    int paints = calls.paint;
    testkit::pump(200);
    EXPECT_GE(calls.tick, 3);
    EXPECT_NE(calls.last_now, 0u) << "the callback passes the system time";
    EXPECT_EQ(calls.paint, paints) << "no change, no repaint";
    // The outcome has been the whole picture since the start; this flag alone makes the ticks
    // report it, so the added paints come from the report and not from the timer running.
    calls.tick_result = TRUE;
    testkit::pump(200);
    EXPECT_GT(calls.paint, paints);
    // a fixed tooltip is the title
    SendMessageA(window, WM_COMMAND, IDM_TRAY, 0);
    EXPECT_STREQ(g_shell.icon.szTip, L"VELDARION Shell Test");
    DestroyWindow(window);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
}
