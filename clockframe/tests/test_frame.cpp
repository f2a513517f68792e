// The frame's window procedure on a real window: creation, ticks, the off-screen paint, the menus, the
// commands, the notification-area record and teardown.
#include <gtest/gtest.h>

#include <memory>

#include "common/tests/tray_probe.h"
#include "frame_fixture.h"
#include "menu_probe.h"
#include "testkit.h"

namespace frametest {

// The rectangle gives edges, not a size: 440 - 200 = 240 wide and 470 - 150 = 320 high. Tests
// below rely on these numbers and on the corner (200, 150), and the 50 is the period in ms that
// the timer tests expect, so a change here must be carried into them.
const ClockConstants kTestClock = {
    L"VELDARION Frame Test", {200, 150, 440, 470}, 50, true, true, false,
};

// The expected colour of a window pixel as 0xRRGGBB. Each channel depends on the position, so a
// shifted or badly clipped copy shows as a mismatch. For (30, 190): 30 * 7 = 210 = 0xD2, 190 * 3 =
// 570, low byte 0x3A, and 30 + 190 = 220 = 0xDC, which gives 0xD23ADC.
std::uint32_t pattern(int x, int y) {
    // Must cover the same pixels as the rectangle PaintFace fills. FillRect leaves out the right
    // and bottom edges, hence the half-open ranges here.
    if (x >= 10 && x < 20 && y >= 200 && y < 210) return 0x00FF00;  // the GDI square
    return ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x + y) & 0xFF);
}

// Draws both ways a face can: straight into the pixels, offset by the surface's origin, and
// through the DC. The pixel loop already writes green inside the square, so a DC whose origin is
// wrong betrays itself by a green square somewhere else.
void RecordingFace::PaintFace(ClockFrameWindow&, const ClockSurface& s) {
    ++paints;
    lastSurface = {s.left, s.top, s.left + s.pixels.width, s.top + s.pixels.height};
    for (int y = 0; y < s.pixels.height; ++y)
        for (int x = 0; x < s.pixels.width; ++x) s.pixels.px[y * s.pixels.stride + x] = pattern(s.left + x, s.top + y);
    // GDI in window coordinates: the surface's viewport is moved.
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT square = {10, 200, 20, 210};
    FillRect(s.dc, &square, green);
    DeleteObject(green);
}

// Holds one pending script. Scheduling a second before the first has run replaces it, and
// whichever timer fires first then runs the newer one.
static std::function<void()> g_script;
// A thread timer's callback is called by whatever message loop dispatches it, a menu's modal loop
// included. That lets a script run while the test itself is still blocked in SendMessage.
static void CALLBACK run_script(HWND, UINT, UINT_PTR id, DWORD) {
    // Timers repeat, so this one is stopped before the script runs; a script that pumps messages
    // would otherwise let it fire again.
    KillTimer(nullptr, id);
    // The script is taken out and the global emptied before the call, so the script may itself
    // schedule another. The explicit null is needed because a moved-from std::function has an
    // unspecified value.
    std::function<void()> script = std::move(g_script);
    g_script = nullptr;
    if (script) script();
}
void schedule(std::function<void()> script, UINT delay_ms) {
    g_script = std::move(script);
    // Without a window the id passed in is ignored and the system picks one, which run_script
    // receives and uses to kill the timer.
    SetTimer(nullptr, 0, delay_ms, run_script);
}

// The third field of SYSTEMTIME is the day of the week, so the day is 20 and the time
// 10:05:00.000. set_fixed_time replaces the time of day and leaves the date. The value is kept
// from one test to the next, so a test sets it before using fixed_clock.
static SYSTEMTIME g_time = {2026, 5, 0, 20, 10, 5, 0, 0};
void set_fixed_time(int hour, int minute, int second, int millisecond) {
    g_time.wHour = static_cast<WORD>(hour);
    g_time.wMinute = static_cast<WORD>(minute);
    g_time.wSecond = static_cast<WORD>(second);
    g_time.wMilliseconds = static_cast<WORD>(millisecond);
}
// Has the signature of GetLocalTime, so that it can be put into the frame's readClock.
void WINAPI fixed_clock(LPSYSTEMTIME out) { *out = g_time; }

}  // namespace frametest

namespace {

using namespace frametest;

class Frame : public testing::Test {
protected:
    // Declared before the frame because members are destroyed in reverse order, and destroying the
    // frame calls the face to free what it holds.
    RecordingFace face;
    std::unique_ptr<ClockFrameWindow> frame;
    // A copy of the handle that outlives the window: frame->window becomes null on destruction,
    // while this one can still be passed to IsWindow.
    HWND window = nullptr;
    void SetUp() override {
        frame.reset(new ClockFrameWindow(kTestClock, face, GetModuleHandleW(nullptr)));
        window = frame->Create();
        ASSERT_NE(window, nullptr);
        testkit::pump(100);
    }
    // Destroying the window posts WM_QUIT. One left in the queue would end a message loop of the
    // next test, so it is drained here. A test may already have reset the frame; resetting it
    // again does nothing.
    void TearDown() override {
        frame.reset();
        MSG m;
        while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // Reads 0 when the call fails, which matches neither 255 nor 128, the values the tests expect.
    BYTE alpha() {
        BYTE a = 0;
        GetLayeredWindowAttributes(window, nullptr, &a, nullptr);
        return a;
    }
    // The command is finished when SendMessage returns; the pump then lets posted messages
    // through. Timer ticks can arrive in it too, so tests that count ticks exactly send the
    // message themselves.
    void command(int id) {
        SendMessageW(window, WM_COMMAND, id, 0);
        testkit::pump(50);
    }
};

}  // namespace

TEST_F(Frame, CreatesTheVisibleLayeredPopupAndTicksBeforeTheFirstPaint) {
    EXPECT_EQ(frame->window, window);
    EXPECT_EQ(face.loads, 1);
    EXPECT_GE(face.ticks, 1);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right - r.left, 240);
    EXPECT_EQ(r.bottom - r.top, 320);
    const LONG style = GetWindowLongW(window, GWL_STYLE), ex = GetWindowLongW(window, GWL_EXSTYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER), WS_POPUP | WS_VISIBLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_EQ(alpha(), 255);
    wchar_t text[64] = L"", cls[64] = L"";
    GetWindowTextW(window, text, 64);
    GetClassNameW(window, cls, 64);
    EXPECT_STREQ(text, L"VELDARION Frame Test");
    EXPECT_STREQ(cls, L"VELDARION Frame Test");
    EXPECT_EQ(GetClassLongW(window, GCL_STYLE), static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    // "clockframe_win32_tests.exe": 's' before the extension.
    EXPECT_EQ(frame->FaceVariant, 0);
    EXPECT_FALSE(frame->topmost);
    EXPECT_FALSE(frame->halfTransparent);
}

TEST_F(Frame, EveryTimerMessageTicksAndRepaintsOnlyWhatTheTickChanged) {
    testkit::pump(200);
    // From here to the last exact count nothing is pumped. The real timer's messages wait in the
    // queue and cannot disturb the numbers, since SendMessage calls the window procedure directly.
    const int ticks = face.ticks, paints = face.paints;
    SendMessageW(window, WM_TIMER, 1, 0);  // not the frame's own timer id
    EXPECT_EQ(face.ticks, ticks + 1);
    EXPECT_EQ(face.paints, paints + 1) << "the repaint is done before the tick returns";
    EXPECT_EQ(face.lastSurface.left, 45);
    EXPECT_EQ(face.lastSurface.top, 0);
    EXPECT_EQ(face.lastSurface.right, 195);
    EXPECT_EQ(face.lastSurface.bottom, 150);
    face.changed = {};  // a tick that changed nothing paints nothing
    SendMessageW(window, WM_TIMER, IDT_CLOCK_TICK, 0);
    EXPECT_EQ(face.ticks, ticks + 2);
    EXPECT_EQ(face.paints, paints + 1);
    face.changed = {30, 190, 70, 260};
    SendMessageW(window, WM_TIMER, IDT_CLOCK_TICK, 0);
    EXPECT_EQ(face.paints, paints + 2);
    EXPECT_EQ(face.lastSurface.left, 30);
    EXPECT_EQ(face.lastSurface.bottom, 260);
    // And the real timer keeps ticking, every 50 ms.
    const int before = face.ticks;
    // Five ticks at 50 ms take about 250 ms; the 5000 is only the limit for a slow machine.
    EXPECT_TRUE(testkit::wait_for([&] {
        testkit::pump(20);
        return face.ticks >= before + 5;
    }, 5000));
}

// After every tick the frame arms its timer for what the face asks: a wait while nothing it shows is
// counted in ticks, and the program's period again when ticks count.
TEST_F(Frame, TheTimerIsArmedForThePeriodOrTheWaitTheFaceAsksFor) {
    EXPECT_EQ(frame->timer.armed_ms, 50u) << "armed at creation for the program's period";
    face.nextMs = 300;
    SendMessageW(window, WM_TIMER, IDT_CLOCK_TICK, 0);
    EXPECT_EQ(frame->timer.armed_ms, 300u);
    // The timer runs at the wait: the next ticks come about 300 ms apart.
    const int ticks = face.ticks;
    const DWORD start = GetTickCount();
    EXPECT_TRUE(testkit::wait_for([&] {
        testkit::pump(10);
        return face.ticks >= ticks + 2;
    }, 3000));
    // Two waits of 300 ms make about 600, and 500 leaves room for timer granularity. At the 50 ms
    // period two ticks would take about 100 ms and fail this.
    EXPECT_GE(GetTickCount() - start, 500u);
    face.nextMs = 0;
    SendMessageW(window, WM_TIMER, IDT_CLOCK_TICK, 0);
    EXPECT_EQ(frame->timer.armed_ms, 50u);
}

// A command or a consumed click may change what counts in ticks: the timer is planned again, from a
// clock read at that moment; the system time set ticks at once and plans again.
TEST_F(Frame, CommandsPlanTheTimerAgainAndATimeChangeTicksAtOnce) {
    frame->readClock = fixed_clock;
    set_fixed_time(11, 22, 33, 440);
    face.nextMs = 700;
    const int plans = face.plans, ticks = face.ticks;
    SendMessageW(window, WM_COMMAND, ID_CALENDAR_NEXT_MONTH, 0);
    EXPECT_EQ(face.plans, plans + 1);
    EXPECT_EQ(face.ticks, ticks) << "a command plans without a tick";
    EXPECT_EQ(face.planClock.wSecond, 33);
    EXPECT_EQ(face.planClock.wMilliseconds, 440);
    EXPECT_EQ(frame->timer.armed_ms, 700u);
    // Differs from the 700 armed just before, so the 400 found at the end can come only from a
    // plan made after the time change.
    face.nextMs = 400;
    const int paints = face.paints;
    PostMessageW(window, WM_TIMECHANGE, 0, 0);
    testkit::pump(30);
    EXPECT_GE(face.ticks, ticks + 1);
    EXPECT_GE(face.paints, paints + 1);
    EXPECT_EQ(frame->now.wMinute, 22);
    EXPECT_EQ(frame->timer.armed_ms, 400u);
}

TEST_F(Frame, PrintClientDrawsWhatPaintShows) {
    // Keeps ordinary windows from covering this one, since the comparison reads real screen
    // pixels.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    testkit::pump(300);
    RECT r;
    GetWindowRect(window, &r);
    std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen(r));
    testkit::Canvas printed(240, 320);
    // A colour pattern() does not produce in this window, so an unpainted pixel shows up. Red 0xFF
    // needs x = 73 and green 0 needs y = 0 or 256, and both give a blue of 73, not 0xFF.
    printed.fill(0xFF00FF);
    EXPECT_EQ(SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.dc()), PRF_CLIENT), 0);
    EXPECT_EQ(face.lastSurface.right - face.lastSurface.left, 240);
    EXPECT_EQ(face.lastSurface.bottom - face.lastSurface.top, 320);
    int mismatches = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            // The count rises only on a mismatch, because && stops before it otherwise. Both
            // comparisons share it, so at most three pixels are reported however many are wrong.
            if (printed.pixel(x, y) != pattern(x, y) && mismatches++ < 3)
                ADD_FAILURE() << "printed (" << x << ", " << y << ") is " << std::hex << printed.pixel(x, y);
            if (screen->pixel(x, y) != printed.pixel(x, y) && mismatches++ < 3)
                ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << std::hex << screen->pixel(x, y)
                              << ", printed " << printed.pixel(x, y);
        }
    EXPECT_EQ(mismatches, 0);
    // A partial update: the surface is the update rectangle, drawn in window coordinates.
    RECT part = {30, 190, 70, 260};
    InvalidateRect(window, &part, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(face.lastSurface.left, 30);
    EXPECT_EQ(face.lastSurface.top, 190);
    EXPECT_EQ(face.lastSurface.right, 70);
    EXPECT_EQ(face.lastSurface.bottom, 260);
    // Answering 1 tells the system that the background is dealt with, so it is not filled with the
    // class brush before the paint.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(printed.dc()), 0), 1);
}

TEST_F(Frame, TogglesFollowTheirCommands) {
    command(ID_CLOCK_HALF_TRANSPARENT);
    EXPECT_TRUE(frame->halfTransparent);
    EXPECT_EQ(alpha(), 128);
    command(ID_CLOCK_HALF_TRANSPARENT);
    EXPECT_FALSE(frame->halfTransparent);
    EXPECT_EQ(alpha(), 255);
    command(ID_CLOCK_TOPMOST);
    EXPECT_TRUE(frame->topmost);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    command(ID_CLOCK_TOPMOST);
    EXPECT_FALSE(frame->topmost);
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    command(ID_CLOCK_ALARM);
    command(ID_CALENDAR_NEXT_MONTH);
    // The exact list also shows that the transparency and topmost commands sent earlier were
    // handled by the frame and not passed on to the face.
    EXPECT_EQ(face.commands, (std::vector<int>{40013, 40014}));
    EXPECT_EQ(SendMessageW(window, WM_COMMAND, 12345, 0), 0);  // any other id: default processing
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(Frame, TrayRecordHidesAndRestoresTheWindowInPlace) {
    // The record is filled in at creation, but the icon is added only by the tray command:
    // iconShown is still false here.
    const NOTIFYICONDATAW& icon = frame->tray.data;
    EXPECT_EQ(icon.cbSize, 952u);
    EXPECT_EQ(icon.hWnd, window);
    EXPECT_EQ(icon.uID, 101u);
    // 7 is NIF_MESSAGE | NIF_ICON | NIF_TIP, 1 + 2 + 4.
    EXPECT_EQ(icon.uFlags, 7u);
    EXPECT_EQ(icon.uCallbackMessage, 1025u);
    EXPECT_STREQ(icon.szTip, L"VELDARION Frame Test");
    EXPECT_TRUE(frame->tray.trayEnabled);
    EXPECT_FALSE(frame->tray.iconShown);

    RECT before;
    GetWindowRect(window, &before);
    command(ID_CLOCK_TRAY);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(frame->tray.iconShown);
    EXPECT_TRUE(tray_probe::icon_exists(window, CLOCK_TRAY_UID));
    // Another icon id is ignored; a double click on ours restores.
    SendMessageW(window, WM_CLOCKTRAY, 102, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(IsWindowVisible(window));
    SendMessageW(window, WM_CLOCKTRAY, 101, WM_MOUSEMOVE);
    EXPECT_FALSE(IsWindowVisible(window));
    SendMessageW(window, WM_CLOCKTRAY, 101, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(frame->tray.iconShown);
    EXPECT_FALSE(tray_probe::icon_exists(window, CLOCK_TRAY_UID));
    command(ID_CLOCK_TRAY);
    const int ticks = face.ticks;
    EXPECT_TRUE(testkit::wait_for([&] {
        testkit::pump(20);
        return face.ticks > ticks + 2;
    }, 3000)) << "the timer runs while hidden";
    command(ID_CLOCK_RESTORE);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(frame->tray.iconShown);
    EXPECT_FALSE(tray_probe::icon_exists(window, CLOCK_TRAY_UID));
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Frame, ExitForgetsTheIconAndDestroysTheWindowWithQuitCodeZero) {
    SendMessageW(window, WM_COMMAND, ID_CLOCK_EXIT, 0);  // with no icon shown
    EXPECT_FALSE(frame->tray.iconShown);
    // Reads the queue itself so that it can see WM_QUIT and its code. If the window still existed
    // when the quit arrived, the message would be used up and the wait would run out.
    EXPECT_TRUE(testkit::wait_for([&] {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                EXPECT_EQ(m.wParam, 0u);
                return !IsWindow(window);
            }
            DispatchMessageW(&m);
        }
        return false;
    }, 3000));
    EXPECT_EQ(frame->window, nullptr);
    // The end of the window does not free the face; the end of the frame object does.
    EXPECT_EQ(face.frees, 0);
    frame.reset();
    EXPECT_EQ(face.frees, 1);
}

TEST_F(Frame, TeardownDeletesAShownIconAndTheBitmaps) {
    command(ID_CLOCK_TRAY);
    ASSERT_TRUE(tray_probe::icon_exists(window, CLOCK_TRAY_UID));
    HBITMAP missing = frame->LoadFaceBitmap(4242);
    EXPECT_EQ(missing, nullptr) << "a bitmap that does not load is null";
    // The test carries no bitmaps: the face's come from the system's own (32754, the close box).
    frame->instance = GetModuleHandleW(L"user32.dll");
    HBITMAP loaded = frame->LoadFaceBitmap(32754, BitmapUse::AsStored);
    ASSERT_NE(loaded, nullptr);
    BITMAP info;
    ASSERT_NE(GetObjectW(loaded, sizeof info, &info), 0);
    // The probe looks at the moment the window is destroyed. A check made afterwards could not
    // tell whether the icon had gone before the window.
    EXPECT_EQ(tray_probe::icon_after_destroy(window, CLOCK_TRAY_UID, [&] { frame.reset(); }), 0)
        << "the icon was still there when the window was destroyed";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(face.frees, 1);
    // GetObject returned data for this handle earlier, so 0 now means that the bitmap was deleted.
    EXPECT_EQ(GetObjectW(loaded, sizeof info, &info), 0) << "the face's bitmap outlived the frame";
}

namespace {

// The other fields keep their zeros when no menu was found, so check open before reading them.
struct MenuSeen {
    bool open = false;
    POINT at = {};
    UINT topmost_state = 0, half_state = 0;
    int items = 0;
    HWND foreground = nullptr;
};

// Runs inside the menu's modal loop: what is open, where, with which checks; then closes it.
void look_at_menu(MenuSeen& seen) {
    // #32768 is the system's window class for menus.
    HWND menu_window = FindWindowW(L"#32768", nullptr);
    if (menu_window && IsWindowVisible(menu_window)) {
        seen.open = true;
        seen.foreground = GetForegroundWindow();
        RECT r;
        GetWindowRect(menu_window, &r);
        seen.at = {r.left, r.top};
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
        seen.topmost_state = GetMenuState(menu, ID_CLOCK_TOPMOST, MF_BYCOMMAND);
        seen.half_state = GetMenuState(menu, ID_CLOCK_HALF_TRANSPARENT, MF_BYCOMMAND);
        seen.items = GetMenuItemCount(menu);
    }
    // Called even when no menu was found. While one is open, the SendMessage that opened it does
    // not return until it closes.
    EndMenu();
}

}  // namespace

TEST_F(Frame, MenuKeyOpensTheMenuAtTheTopLeftWithTheChecksOfTheToggles) {
    command(ID_CLOCK_HALF_TRANSPARENT);
    SetForegroundWindow(window);
    MenuSeen seen;
    // Scheduled first, because the SendMessage below blocks for as long as the menu is open.
    schedule([&] { look_at_menu(seen); }, 300);
    // A position of (-1, -1) is how WM_CONTEXTMENU reports the keyboard, so the menu opens at the
    // window's corner.
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(-1, -1));
    testkit::pump(100);
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.at.x, 200);
    EXPECT_EQ(seen.at.y, 150);
    EXPECT_EQ(seen.items, 8);
    EXPECT_TRUE(seen.half_state & MF_CHECKED);
    EXPECT_FALSE(seen.topmost_state & MF_CHECKED);

    // A point outside the window opens nothing.
    MenuSeen outside;
    schedule([&] { look_at_menu(outside); }, 300);
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(50, 50));
    // Nothing blocks this time, so the script runs in this pump. It must last longer than the 300
    // ms delay, or the script would later write to a variable that no longer exists.
    testkit::pump(500);
    EXPECT_FALSE(outside.open);
}

BOOL WINAPI no_cursor(LPPOINT) { return FALSE; }

TEST_F(Frame, TrayRightPressOpensTheTrayMenuAtTheCursorOrAtTheWindow) {
    command(ID_CLOCK_TRAY);
    struct Case {
        const char* name;
        TrayIcon::CursorReader reader;
        POINT at;
    };
    const Case cases[] = {{"at the cursor", GetCursorPos, {500, 400}}, {"no cursor position", no_cursor, {200, 150}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cursor is put here in both cases, so a menu at (200, 150) in the second shows that
        // the position came through the replaced reader.
        SetCursorPos(500, 400);
        frame->tray.data.read_cursor = c.reader;
        MenuSeen seen;
        schedule([&] { look_at_menu(seen); }, 300);
        // Clears any such message left from before, so that the check below can find only one
        // posted by this press.
        menuprobe::take_posted_null(window);
        SendMessageW(window, WM_CLOCKTRAY, 101, WM_RBUTTONDOWN);
        EXPECT_TRUE(menuprobe::take_posted_null(window))
            << "a message posted after the icon's menu lets it close when the user clicks elsewhere";
        testkit::pump(100);
        ASSERT_TRUE(seen.open);
        EXPECT_EQ(seen.foreground, window) << "the window is in the foreground while the icon's menu shows";
        EXPECT_EQ(seen.items, 3);
        EXPECT_NEAR(seen.at.x, c.at.x, 2);
        EXPECT_NEAR(seen.at.y, c.at.y, 2);
    }
}

TEST_F(Frame, ExitFromTheTrayMenuOrACloseDeletesTheShownIcon) {
    struct Way {
        const char* name;
        bool through_menu;
    };
    for (Way way : {Way{"the tray menu's exit", true}, Way{"closed from outside", false}}) {
        SCOPED_TRACE(way.name);
        if (!IsWindow(window)) {
            // The second way needs a new window, as the first destroyed its own. The new frame is
            // constructed before reset deletes the old one, so for a moment two frames share the
            // face.
            frame.reset(new ClockFrameWindow(kTestClock, face, GetModuleHandleW(nullptr)));
            window = frame->Create();
            ASSERT_NE(window, nullptr);
        }
        command(ID_CLOCK_TRAY);
        ASSERT_TRUE(tray_probe::icon_exists(window, CLOCK_TRAY_UID));
        const int seen = tray_probe::icon_after_destroy(window, CLOCK_TRAY_UID, [&] {
            if (way.through_menu) {
                // Inside the menu's loop: its exit item by its mnemonic.
                schedule([&] { PostMessageW(window, WM_KEYDOWN, 'X', 1 | (MapVirtualKeyW('X', 0) << 16)); }, 300);
                SendMessageW(window, WM_CLOCKTRAY, 101, WM_RBUTTONDOWN);
            } else {
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
            // The wait belongs inside the probe's action: the posted close is handled only here,
            // while the probe is still watching for the destruction.
            testkit::wait_for([&] {
                testkit::pump(20);
                return !IsWindow(window);
            }, 5000);
        });
        EXPECT_FALSE(IsWindow(window)) << "the window was not closed";
        EXPECT_EQ(seen, 0) << "the icon was still there when the window was destroyed";
        EXPECT_FALSE(frame->tray.iconShown);
    }
}

TEST(FrameCopies, SeveralRunSideBySide) {
    // Declared outside the block so that both faces outlive the frames that use them.
    RecordingFace a, b;
    {
        ClockFrameWindow one(kTestClock, a, GetModuleHandleW(nullptr)), two(kTestClock, b, GetModuleHandleW(nullptr));
        HWND w1 = one.Create(), w2 = two.Create();
        ASSERT_TRUE(w1 && w2);
        EXPECT_NE(w1, w2);
        testkit::pump(300);
        EXPECT_GE(a.ticks, 2);
        EXPECT_GE(b.ticks, 2);
        SendMessageW(w1, WM_COMMAND, ID_CLOCK_TOPMOST, 0);
        EXPECT_TRUE(one.topmost);
        EXPECT_FALSE(two.topmost);
    }
    MSG m;
    // No fixture cleans up after this test, so it removes the quit messages of its two windows
    // itself.
    while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}
