// dropstack.exe started as its own process: its window and where it sits, its picture on the screen, which
// presses drag it, its menu and its exit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "robustness.h"
#include "testkit.h"

#include <tlhelp32.h>

namespace {

const char* const CLASS_NAME = "Window";

// With no sound device the program says so once and plays on: such a box is dismissed.
void dismiss_sound_box() {
    if (HWND box = FindWindowA("#32770", "ERROR")) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

RECT client_on_screen(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    POINT a = {0, 0};
    ClientToScreen(w, &a);
    return RECT{a.x, a.y, a.x + r.right, a.y + r.bottom};
}

POINT screen_point(HWND w, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(w, &p);
    return p;
}

// Whether the screen shows the frame bitmap everywhere outside the picture area, except where the spare
// balls sit.
bool frame_shows(HWND w, const testkit::Canvas& frame) {
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(client_on_screen(w)));
    for (int y = 0; y < 460; ++y)
        for (int x = 0; x < 344; ++x) {
            if (x >= 22 && x < 322 && y >= 20 && y < 420) continue;
            if (x >= 175 && x < 261 && y >= 430 && y < 442) continue;
            if (shot->pixel(x, y) != frame.pixel(x, y)) return false;
        }
    return true;
}

// The program started and playing: its first steps have run (the sound set up, or its no-device box
// dismissed) and the game has painted its frame.
struct Started {
    testkit::Program p{"dropstack", CLASS_NAME};
    std::unique_ptr<testkit::Canvas> frame{testkit::canvas_of_resource(p.resources(), MAKEINTRESOURCEA(131))};
    bool playing = p.window() && frame && testkit::wait_for([&] {
        dismiss_sound_box();
        return frame_shows(p.window(), *frame);
    }, 15000);
};

bool moved_to(HWND w, LONG left, LONG top, DWORD ms) {
    return testkit::wait_for([&] {
        RECT r;
        GetWindowRect(w, &r);
        return r.left == left && r.top == top;
    }, ms);
}

}  // namespace

TEST(DropstackProgram, CentredPopupWithTheFrameOverTheCourtAndExitCodeZero) {
    Started s;
    HWND w = s.p.window();
    ASSERT_NE(w, nullptr) << "no window of class " << CLASS_NAME;
    char title[64] = {};
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "VELDARION Blocks");
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & (WS_POPUP | WS_CAPTION), static_cast<LONG>(WS_POPUP));
    RECT c, r;
    GetClientRect(w, &c);
    GetWindowRect(w, &r);
    EXPECT_EQ(c.right, 344);
    EXPECT_EQ(c.bottom, 460);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);

    EXPECT_TRUE(s.playing) << "the frame never covered the edge of the court";

    PostMessageA(w, WM_COMMAND, 104, 0);  // about: does nothing
    EXPECT_EQ(s.p.wait_exit(300), static_cast<DWORD>(STILL_ACTIVE));
    PostMessageA(w, WM_COMMAND, 105, 0);
    EXPECT_EQ(s.p.wait_exit(5000), 0u) << "exit code after the exit command";
}

TEST(DropstackProgram, RestartButtonNeverDragsAndOtherPressesDo) {
    Started s;
    HWND w = s.p.window();
    ASSERT_TRUE(s.playing) << "the game never showed its frame";
    RECT before;
    GetWindowRect(w, &before);
    // The restart button's rectangle, during the start screen: no drag.
    POINT from = screen_point(w, 172, 250);
    testkit::drag(from.x, from.y, from.x + 40, from.y + 30);
    EXPECT_FALSE(moved_to(w, before.left + 40, before.top + 30, 500)) << "the restart rectangle dragged the window";
    RECT still;
    GetWindowRect(w, &still);
    EXPECT_EQ(still.left, before.left);
    EXPECT_EQ(still.top, before.top);

    // The next-stage button with no result showing, and the court elsewhere: both drag.
    from = screen_point(w, 300, 400);
    testkit::drag(from.x, from.y, from.x + 40, from.y + 30);
    EXPECT_TRUE(moved_to(w, before.left + 40, before.top + 30, 2000)) << "the next-stage place did not drag";
    from = screen_point(w, 60, 60);
    testkit::drag(from.x, from.y, from.x - 20, from.y - 10);
    EXPECT_TRUE(moved_to(w, before.left + 20, before.top + 20, 2000)) << "the court did not drag";
}

TEST(DropstackProgram, RightButtonOpensTheFileMenu) {
    Started s;
    HWND w = s.p.window();
    ASSERT_TRUE(s.playing) << "the game never showed its frame";
    POINT at = screen_point(w, 100, 100);
    testkit::click(at.x, at.y, false);
    HWND menu = nullptr;
    EXPECT_TRUE(testkit::wait_for([&] {
        menu = FindWindowA("#32768", nullptr);
        return menu && IsWindowVisible(menu);
    }, 3000)) << "no popup menu";
    // What it shows: the first popup of menu 109, whose one item is the exit command.
    HMENU bar = LoadMenuW(s.p.resources(), MAKEINTRESOURCEW(109));
    ASSERT_NE(bar, nullptr);
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 1);
    EXPECT_EQ(GetMenuItemID(file, 0), 105u);
    wchar_t text[32] = {};
    GetMenuStringW(file, 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"退出(&X)");
    GetMenuStringW(bar, 1, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"帮助(&H)");
    DestroyMenu(bar);
    if (menu) testkit::click(at.x + 20, at.y + 10);  // the item itself
    EXPECT_EQ(s.p.wait_exit(5000), 0u) << "choosing exit did not end the program";
}

namespace {

void key(WORD vk, bool down) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

// Whether the screen shows the game-over caption where the game draws it.
bool shows_game_over(HWND w, const testkit::Canvas& captions) {
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(client_on_screen(w)));
    int lit = 0;
    for (int y = 0; y < 99; ++y)
        for (int x = 0; x < 171; ++x) {
            const std::uint32_t c = captions.pixel(197 + x, 9 + y);
            if (!c) continue;
            if (shot->pixel(87 + x, 121 + y) != c) return false;
            ++lit;
        }
    return lit > 1000;
}

}  // namespace

// Three balls launched from a paddle parked in the corner are soon lost; the game-over screen then takes
// presses on its two buttons and lets every other press drag the window.
TEST(DropstackProgram, GameOverButtonsTakePressesAndElsewhereDrags) {
    Started s;
    HWND w = s.p.window();
    ASSERT_TRUE(s.playing) << "the game never showed its frame";
    std::unique_ptr<testkit::Canvas> captions(testkit::canvas_of_resource(s.p.resources(), MAKEINTRESOURCEA(143)));
    ASSERT_TRUE(captions);
    SetForegroundWindow(w);
    POINT inside = screen_point(w, 200, 60);
    testkit::click(inside.x, inside.y);  // the window takes the keyboard (a click on the court drags nowhere)
    key(VK_RIGHT, true);
    bool over = false;
    const DWORD start = GetTickCount();
    while (!over && GetTickCount() - start < 90000) {
        key(VK_SPACE, true);
        testkit::pump(60);
        key(VK_SPACE, false);
        over = testkit::wait_for([&] { return shows_game_over(w, *captions); }, 400);
    }
    key(VK_RIGHT, false);
    ASSERT_TRUE(over) << "three balls were not lost within 90 s";

    RECT before;
    GetWindowRect(w, &before);
    // The next-stage button takes the press while a result shows, and so does the restart button.
    POINT from = screen_point(w, 300, 400);
    testkit::drag(from.x, from.y, from.x + 40, from.y + 30);
    EXPECT_FALSE(moved_to(w, before.left + 40, before.top + 30, 500)) << "the next-stage button dragged";
    EXPECT_TRUE(shows_game_over(w, *captions)) << "a press on the next-stage button left the game-over screen";
    // Anywhere else drags.
    from = screen_point(w, 60, 300);
    testkit::drag(from.x, from.y, from.x + 30, from.y + 20);
    EXPECT_TRUE(moved_to(w, before.left + 30, before.top + 20, 2000)) << "a press beside the buttons did not drag";
    GetWindowRect(w, &before);
    // The restart button continues the stage: the caption goes, and the window stays.
    from = screen_point(w, 172, 250);
    testkit::click(from.x, from.y);
    EXPECT_TRUE(testkit::wait_for([&] { return !shows_game_over(w, *captions); }, 3000)) << "restart did not continue";
    RECT after;
    GetWindowRect(w, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// Twenty thousand random messages (each press that drags waits for the game, whose steps run at 65 a
// second between messages, so a storm costs more here than at a gadget): presses that drag, the menu (closed each time), keys, stray
// commands and timer ticks. The game plays on and still shows its frame; exit still ends it with 0.
TEST(DropstackProgram, OutlastsAMessageStormAndStillPaintsItsFrame) {
    Started s;
    HWND w = s.p.window();
    ASSERT_TRUE(s.playing) << "the game never showed its frame";
    RECT home;
    GetWindowRect(w, &home);
    testkit::Storm storm;
    storm.window = w;
    storm.count = 20000;
    storm.command_ids = {104};
    storm.avoid = {105};
    storm.timer_ids = {1, 2, 4567};
    storm.key_codes = {VK_LEFT, VK_RIGHT, VK_SPACE, 'Z', 'A', VK_RETURN, VK_ESCAPE, VK_UP};
    storm.dismiss = [](HWND popup) {
        char cls[32] = {};
        GetClassNameA(popup, cls, sizeof cls);
        if (std::string(cls) != "#32770") return false;
        PostMessageA(popup, WM_COMMAND, IDOK, 0);  // the no-device message box, should it show
        return true;
    };
    storm.settle = [&] {
        SetWindowPos(w, nullptr, home.left, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    ASSERT_TRUE(testkit::run_storm(s.p, storm));
    EXPECT_TRUE(testkit::wait_for([&] { return frame_shows(w, *s.frame); }, 5000)) << "the frame after the storm";
    EXPECT_EQ(testkit::exit_by_command(s.p, w, 105), 0u);
}

namespace {

int threads_of(HANDLE process) {
    const DWORD pid = GetProcessId(process);
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 e = {};
    e.dwSize = sizeof e;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e)) n += e.th32OwnerProcessID == pid;
    CloseHandle(snap);
    return n;
}

}  // namespace

// Whenever no sound is left to play the program holds no sound device, and so none of the threads Wine
// mixes with: after the start sound (which the device is made for) and while the ball waits on the paddle;
// the first sound after the launch makes the device again, and once it is over the device rests again.
TEST(DropstackProgram, TheSoundDeviceRestsWheneverNoSoundIsLeftToPlay) {
    Started s;
    HWND w = s.p.window();
    ASSERT_TRUE(s.playing) << "the game never showed its frame";
    // The start screen lasts about six seconds and its sound a little less: the count rises for the sound
    // and falls once it is over.
    int most = threads_of(s.p.process()), resting = most;
    EXPECT_TRUE(testkit::wait_for([&] {
        const int n = threads_of(s.p.process());
        if (n > most) most = n, resting = n;
        if (n < resting) resting = n;
        return resting < most;
    }, 15000)) << "the device never rested after the start sound (" << most << " threads)";
    testkit::pump(1500);  // the rest of the start screen
    SetForegroundWindow(w);
    POINT inside = screen_point(w, 200, 60);
    testkit::click(inside.x, inside.y);  // the window takes the keyboard
    key(VK_SPACE, true);
    testkit::pump(60);
    key(VK_SPACE, false);
    int flying = resting;
    EXPECT_TRUE(testkit::wait_for([&] {
        flying = threads_of(s.p.process());
        return flying > resting;
    }, 5000)) << "no sound in flight made the device again (" << resting << " threads)";
    EXPECT_EQ(flying, most) << "the device made again holds the threads it held for the start sound";
    // The paddle held at the left edge: the ball is soon lost (left where it was launched, a ball sent
    // straight up can come back to it again and again, each bounce a sound), and the next one waits on
    // the paddle in silence.
    key(VK_LEFT, true);
    EXPECT_TRUE(testkit::wait_for([&] { return threads_of(s.p.process()) == resting; }, 30000))
        << "the device never rested again after the launch";
    key(VK_LEFT, false);
    EXPECT_EQ(testkit::exit_by_command(s.p, w, 105), 0u);
}
