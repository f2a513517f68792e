// picturecycle.exe started as its own process and seen from outside: its window, the framed picture 129
// on the screen, its menu commands, the notification area and its exit.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <vector>

#include "common/tests/tray_checks.h"
#include "robustness.h"
#include "slideshow.h"
#include "testkit.h"

using namespace picturecycle;

namespace {

const char* const kClass = "PICTURECYCLE";

class Program : public testing::Test {
protected:
    testkit::Program program{"picturecycle", kClass};
    HWND window() { return program.window(); }
    void command(int id) { PostMessageA(window(), WM_COMMAND, id, 0); }
    RECT rect() {
        RECT r = {};
        GetWindowRect(window(), &r);
        return r;
    }
    std::unique_ptr<testkit::Canvas> resource(int id) {
        return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(program.resources(), MAKEINTRESOURCEA(id)));
    }
    // What the window shows with picture index i held in the frame (0xRRGGBB, row by row), from the
    // program's own bitmaps.
    std::vector<std::uint32_t> framed(int index) {
        auto frame = resource(IDB_FRAME), pic = resource(PICTURE_IDS[index]);
        std::vector<std::uint32_t> want(SCREEN_W * SCREEN_H);
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                bool in = x >= PICTURE_X && y >= PICTURE_Y && x < PICTURE_X + PICTURE_W && y < PICTURE_Y + PICTURE_H;
                want[y * SCREEN_W + x] = in ? pic->pixel(x - PICTURE_X, y - PICTURE_Y) : frame->pixel(x, y);
            }
        return want;
    }
    static int differences(const testkit::Canvas& a, const std::vector<std::uint32_t>& want) {
        int n = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) n += a.pixel(x, y) != want[y * SCREEN_W + x];
        return n;
    }
    std::unique_ptr<testkit::Canvas> seen() { return std::unique_ptr<testkit::Canvas>(testkit::capture_screen(rect())); }
    void on_top() { SetWindowPos(window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }
};

}  // namespace

TEST_F(Program, OpensCentredAsALayeredPopupWithItsTitle) {
    ASSERT_NE(window(), nullptr) << "no window of class " << kClass;
    char title[64] = "";
    GetWindowTextA(window(), title, sizeof title);
    EXPECT_STREQ(title, "VELDARION Digital Photo Frame");
    RECT r = rect();
    EXPECT_EQ(r.left, (1024 - 280) / 2);
    EXPECT_EQ(r.top, (768 - 376) / 2);
    EXPECT_EQ(r.right - r.left, 280);
    EXPECT_EQ(r.bottom - r.top, 376);
    EXPECT_TRUE(GetWindowLongA(window(), GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(GetWindowLongA(window(), GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(Program, ShowsPicture129InTheFrameDuringItsHold) {
    ASSERT_NE(window(), nullptr);
    command(IDM_SLOW);  // ten seconds of hold from the first show on
    on_top();
    auto want = framed(0);
    std::unique_ptr<testkit::Canvas> got;
    int off = -1;
    EXPECT_TRUE(testkit::wait_for([&] {
        got = seen();
        return (off = differences(*got, want)) == 0;
    }, 8000)) << off << " pixels differ from picture 129 in the frame";
    got->save_bmp(testkit::screenshot_path("picturecycle-screen"));
    // and it is still there two seconds later
    testkit::pump(2000);
    EXPECT_EQ(differences(*seen(), want), 0);
}

TEST_F(Program, HalfTransparencyAndEffectsToggle) {
    ASSERT_NE(window(), nullptr);
    BYTE alpha = 0;
    command(IDM_HALF_TRANSPARENT);
    EXPECT_TRUE(testkit::wait_for([&] {
        GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
        return alpha == 128;
    }, 3000));
    command(IDM_HALF_TRANSPARENT);
    EXPECT_TRUE(testkit::wait_for([&] {
        GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
        return alpha == 255;
    }, 3000));

    // With the effects off and the fast display time every picture is cut in whole: each look of the
    // window is picture 129 or picture 130 in the frame, and 130 comes within a few seconds.
    on_top();
    auto first = framed(0), second = framed(1);
    ASSERT_TRUE(testkit::wait_for([&] { return differences(*seen(), first) == 0; }, 8000));
    command(IDM_EFFECTS);
    command(IDM_FAST);
    bool reached = false;
    int looks = 0;
    DWORD start = GetTickCount();
    while (!reached && GetTickCount() - start < 6000) {
        auto c = seen();
        bool is_first = differences(*c, first) == 0;
        reached = !is_first && differences(*c, second) == 0;
        ASSERT_TRUE(is_first || reached) << "a look part way between pictures after " << looks << " looks";
        ++looks;
        Sleep(15);
    }
    EXPECT_TRUE(reached);
}

TEST_F(Program, RightPressOpensTheMenuAndLeftDragMovesTheFrame) {
    ASSERT_NE(window(), nullptr);
    SetForegroundWindow(window());
    RECT r = rect();
    testkit::mouse_move(r.left + 60, r.top + 200);
    testkit::pump(100);
    testkit::mouse_button(false, true);  // the menu opens on the press
    HWND menu = nullptr;
    EXPECT_TRUE(testkit::wait_for([&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }, 3000));
    testkit::mouse_button(false, false);
    if (menu) {
        RECT m;
        GetWindowRect(menu, &m);
        EXPECT_EQ(m.bottom, r.top + 200) << "the menu stands on the cursor (TPM_BOTTOMALIGN)";
    }
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    testkit::wait_for([&] { return !IsWindowVisible(menu); }, 2000);

    testkit::drag(r.left + 100, r.top + 120, r.left + 150, r.top + 90);
    EXPECT_TRUE(testkit::wait_for([&] { return rect().left == r.left + 50 && rect().top == r.top - 30; }, 3000))
        << "frame at (" << rect().left << ", " << rect().top << "), expected (" << r.left + 50 << ", " << r.top - 30 << ")";
}

TEST_F(Program, HidesBehindItsIconWhoseMenuRestoresAndExits) {
    tray_checks::expect_tray_icon_works(program, {IDM_TRAY, WM_TRAY_NOTIFY, TRAY_ICON_ID});
    EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
}

TEST_F(Program, ClosingEndsItWithZero) {
    ASSERT_NE(window(), nullptr);
    PostMessageA(window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.wait_exit(8000), 0u);
}

TEST_F(Program, AltQuestionMarkOpensTheAboutBoxAndOkClosesIt) {
    ASSERT_NE(window(), nullptr);
    SetForegroundWindow(window());
    testkit::pump(200);
    keybd_event(VK_MENU, 0, 0, 0);
    keybd_event(VK_OEM_2, 0, 0, 0);  // the "/" key: "?" with shift, "/" without
    keybd_event(VK_OEM_2, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    HWND about = nullptr;
    ASSERT_TRUE(testkit::wait_for([&] { return (about = FindWindowW(L"#32770", L"关于 picturecycle")) != nullptr; }, 5000));
    EXPECT_EQ(GetWindow(about, GW_OWNER), window());
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return !IsWindow(about); }, 5000));
    PostMessageA(window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.wait_exit(8000), 0u);
}

TEST_F(Program, OutlastsAMessageStormAndStillShowsAPictureInItsFrame) {
    ASSERT_NE(window(), nullptr);
    HWND w = window();
    testkit::Storm s;
    s.window = w;
    s.command_ids = {IDM_HALF_TRANSPARENT, IDM_EFFECTS, IDM_FAST, IDM_NORMAL, IDM_SLOW};
    s.avoid = {IDM_EXIT};
    s.modal_command_ids = {IDM_ABOUT};
    // Only ids the program does not own: its own tick paints at once (UpdateWindow), which would answer
    // the storm's wait for a paint while posted messages still wait in the queue, and the storm would
    // then open a menu with keys queued behind it (Enter picks the item under the cursor: exit). The
    // real timer keeps ticking all through the storm.
    s.timer_ids = {1, 2, 4567};
    // Adding and removing the notification icon is slow without a tray: a few of each.
    s.slow_messages = {{WM_COMMAND, IDM_TRAY, 0, false},
                       {WM_COMMAND, IDM_RESTORE, 0, false},
                       {WM_TRAY_NOTIFY, TRAY_ICON_ID, WM_LBUTTONDBLCLK, false}};
    s.extra_messages = {{WM_TRAY_NOTIFY, TRAY_ICON_ID, WM_RBUTTONDOWN, true},  // the icon's menu
                        {WM_TRAY_NOTIFY, TRAY_ICON_ID + 1, WM_LBUTTONDBLCLK, false},
                        {WM_TRAY_NOTIFY, TRAY_ICON_ID + 1, WM_RBUTTONDOWN, false},
                        {WM_TRAY_NOTIFY, TRAY_ICON_ID, WM_MOUSEMOVE, false}};
    s.unhide = [w] {
        PostMessageA(w, WM_COMMAND, IDM_RESTORE, 0);
        testkit::wait_for([w] { return IsWindowVisible(w) != FALSE; }, 10000);
    };
    s.settle = [w] {
        PostMessageA(w, WM_COMMAND, IDM_RESTORE, 0);
        testkit::wait_for([w] { return IsWindowVisible(w) != FALSE; }, 10000);
        BYTE alpha = 0;
        GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr);
        if (alpha != 255) PostMessageA(w, WM_COMMAND, IDM_HALF_TRANSPARENT, 0);
        PostMessageA(w, WM_COMMAND, IDM_SLOW, 0);  // ten-second holds to look at
        SetWindowPos(w, HWND_TOPMOST, (1024 - SCREEN_W) / 2, (768 - SCREEN_H) / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    };
    ASSERT_TRUE(testkit::run_storm(program, s));
    // Whichever picture the show has reached, it is soon held whole in the frame.
    std::vector<std::vector<std::uint32_t>> looks;
    for (int i = 0; i < PICTURE_COUNT; ++i) looks.push_back(framed(i));
    int best = -1;
    EXPECT_TRUE(testkit::wait_for([&] {
        auto c = seen();
        for (int i = 0; i < PICTURE_COUNT; ++i)
            if (c->pixel(PICTURE_X, PICTURE_Y) == looks[i][PICTURE_Y * SCREEN_W + PICTURE_X] &&
                differences(*c, looks[i]) == 0) {
                best = i;
                return true;
            }
        return false;
    }, 15000)) << "no picture held whole in the frame after the storm";
    std::printf("after the storm: picture %d in the frame\n", best >= 0 ? PICTURE_IDS[best] : -1);
    EXPECT_EQ(testkit::exit_by_command(program, w, IDM_EXIT), 0u);
}
