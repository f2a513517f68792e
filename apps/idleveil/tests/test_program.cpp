// idleveil.scr started as the system starts a screen saver: full screen with /s, inside a window with
// /p, and its settings dialog with /c or no arguments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "robustness.h"
#include "settings_file.h"
#include "testkit.h"

namespace {

const char* const SAVER_CLASS = "WindowsScreenSaverClass";

// Does the screen show rectangle (sx, sy, w, h) of the picture at (x, y)?
bool screen_shows(const testkit::Canvas& picture, int sx, int sy, int x, int y, int w, int h) {
    RECT area = {x, y, x + w, y + h};
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(area));
    for (int j = 0; j < h; j += 3)
        for (int i = 0; i < w; i += 3)
            if (shot->pixel(i, j) != picture.pixel(sx + i, sy + j)) return false;
    return true;
}

// Polls while pumping this thread's messages (a window of this thread may be the saver's parent).
template <class F> bool pump_until(F cond, DWORD timeout_ms) {
    DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > timeout_ms) return false;
        testkit::pump(15);
    }
    return true;
}

TEST(Saver, FullScreenTopmostShowsTheFirstPictureCentredThenEndsOnAKey) {
    set_settings("20000");
    testkit::Program saver("idleveil.scr", SAVER_CLASS, 20000, "/s");
    ASSERT_NE(saver.window(), nullptr) << "no saver window";
    RECT r;
    GetWindowRect(saver.window(), &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_TRUE(GetWindowLongA(saver.window(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    std::unique_ptr<testkit::Canvas> first(testkit::canvas_of_resource(saver.resources(), MAKEINTRESOURCEA(3004)));
    ASSERT_TRUE(first);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (w - first->width()) / 2, y = (h - first->height()) / 2;
    EXPECT_TRUE(pump_until([&] { return screen_shows(*first, 0, 0, x, y, first->width(), first->height()); }, 15000))
        << "picture 3004 never stood centred at (" << x << ", " << y << ")";
    RECT left_band = {0, 0, x, h};
    std::unique_ptr<testkit::Canvas> band(testkit::capture_screen(left_band));
    EXPECT_EQ(band->pixel(x / 2, h / 2), 0u) << "the screen around the picture is black";
    testkit::Canvas* shot = testkit::capture_screen(RECT{0, 0, w, h});
    shot->save_bmp(testkit::screenshot_path("idleveil-full-screen"));
    delete shot;

    PostMessageA(saver.window(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(saver.wait_exit(10000), 0u) << "a key ends the saver with code 0";
}

// The saver's eight pictures, read from its resources.
std::vector<std::unique_ptr<testkit::Canvas>> pictures_of(testkit::Program& saver) {
    static const int IDS[8] = {3004, 3005, 3006, 3007, 3020, 3023, 3027, 137};
    std::vector<std::unique_ptr<testkit::Canvas>> pictures;
    for (int id : IDS) pictures.emplace_back(testkit::canvas_of_resource(saver.resources(), MAKEINTRESOURCEA(id)));
    return pictures;
}

// Whether one of the pictures stands centred on a screen of w x h, exactly.
bool shows_a_centred_picture(const std::vector<std::unique_ptr<testkit::Canvas>>& pictures, int w, int h) {
    for (const auto& p : pictures)
        if (p && screen_shows(*p, 0, 0, (w - p->width()) / 2, (h - p->height()) / 2, p->width(), p->height()))
            return true;
    return false;
}

TEST(Saver, OutlastsAStormOfWhatMustNotEndItAndStillShowsItsPictures) {
    // Everything a running saver may receive without the user touching anything: ticks of its timer and
    // others, paints, posted mouse moves (the cursor itself stays), menu commands, the system's own
    // requests to start a saver or close, a power event that leaves the AC line as it was.
    set_settings("600");
    testkit::Program saver("idleveil.scr", SAVER_CLASS, 20000, "/s");
    ASSERT_NE(saver.window(), nullptr);
    HWND window = saver.window();
    testkit::Storm storm;
    storm.window = window;
    storm.presses = 0;
    storm.right_presses = 0;
    storm.keys = 0;
    storm.activations = 0;
    storm.left_press_waits = false;
    // Every tick steps the show over the whole screen (and paints at once, which the storm's own wait
    // for an idle queue cannot tell from the end of the queue): few of them, and time afterwards for
    // the saver to work through what is still queued.
    storm.timers = 2;
    storm.timer_ids = {32767, 1, 4567};
    storm.extra_messages = {{WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
                            {WM_SYSCOMMAND, SC_CLOSE, 0, false},
                            {WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, false},
                            {WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT, false}};
    storm.extras = 3;
    ASSERT_TRUE(testkit::run_storm(saver, storm));
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // The show goes on: within a few shows a picture stands centred, exactly as its bitmap.
    auto pictures = pictures_of(saver);
    EXPECT_TRUE(testkit::wait_for([&] { return shows_a_centred_picture(pictures, w, h); }, 60000))
        << "no picture stood centred after the storm";
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(saver.wait_exit(60000), 0u) << "a button ends the saver with code 0 after the storm";
}

TEST(Saver, ASecondStartDoesNothingAndTheMouseEndsItOnlyBeyondASmallMove) {
    set_settings("20000");
    testkit::mouse_move(500, 400);
    testkit::pump(100);
    testkit::Program saver("idleveil.scr", SAVER_CLASS, 20000, "/s");
    ASSERT_NE(saver.window(), nullptr);

    testkit::Program again("idleveil.scr", nullptr, 0, "/s");
    EXPECT_EQ(again.wait_exit(10000), 0u) << "the second start ends at once";
    EXPECT_EQ(FindWindowA(SAVER_CLASS, nullptr), saver.window());

    testkit::mouse_move(502, 401);
    EXPECT_EQ(saver.wait_exit(800), static_cast<DWORD>(STILL_ACTIVE)) << "a move of two pixels is noise";
    testkit::mouse_move(560, 430);
    EXPECT_EQ(saver.wait_exit(10000), 0u) << "a real move ends the saver";
}

TEST(Saver, EndsWhenAnotherWindowIsActivatedAndOnSuspend) {
    // The AC line's changes are scripted in the library's own tests: Wine's power status never moves.
    set_settings("20000");
    HWND other = nullptr;
    const struct { const char* what; void (*act)(HWND saver, HWND& other); } cases[] = {
        {"another window activated",
         [](HWND, HWND& other) {
             other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 20, 20, 80, 40, nullptr, nullptr,
                                     nullptr, nullptr);
             SetForegroundWindow(other);
         }},
        {"suspend", [](HWND saver, HWND&) { PostMessageA(saver, WM_POWERBROADCAST, PBT_APMSUSPEND, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::Program saver("idleveil.scr", SAVER_CLASS, 20000, "/s");
        ASSERT_NE(saver.window(), nullptr);
        ASSERT_TRUE(pump_until([&] { return GetForegroundWindow() == saver.window(); }, 10000)) << "never active";
        testkit::pump(300);
        EXPECT_EQ(saver.wait_exit(0), static_cast<DWORD>(STILL_ACTIVE)) << "ended before anything happened";
        c.act(saver.window(), other);
        EXPECT_TRUE(pump_until([&] { return saver.wait_exit(0) != STILL_ACTIVE; }, 10000)) << "still running";
        EXPECT_EQ(saver.wait_exit(0), 0u);
        if (other) DestroyWindow(other);
        other = nullptr;
    }
}

TEST(Saver, SettingsDialogFromSlashCAndAnEmptyCommandLine) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    const std::string owner_arg = "/c:" + std::to_string(reinterpret_cast<uintptr_t>(owner));
    struct Case {
        std::string arguments;
        HWND owner;
    } cases[] = {{"/c", nullptr}, {"", nullptr}, {owner_arg, owner}};
    for (const Case& c : cases) {
        // The dialog disables its owner, a window of this thread: pump while it comes up.
        testkit::Program settings("idleveil.scr", nullptr, 0, c.arguments);
        HWND dialog = nullptr;
        ASSERT_TRUE(pump_until([&] { return (dialog = FindWindowW(L"#32770", L"設定")) && IsWindowVisible(dialog); },
                               20000))
            << "no dialog for \"" << c.arguments << '"';
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), c.owner) << c.arguments;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(pump_until([&] { return settings.wait_exit(0) != STILL_ACTIVE; }, 10000)) << c.arguments;
        EXPECT_EQ(settings.wait_exit(0), 0u) << c.arguments;
    }
    DestroyWindow(owner);
}

// A window standing in for the system's preview, on a thread of its own that answers the saver's
// messages (a child's default handling asks its parent about wheels and cursors) while the test waits.
class PreviewFrame {
public:
    PreviewFrame(int x, int y, int w, int h) {
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([=] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "idleveil preview frame";
            RegisterClassA(&wc);
            window_ = CreateWindowExA(0, wc.lpszClassName, "preview", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                                      w, h, nullptr, nullptr, wc.hInstance, nullptr);
            SetEvent(ready);
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        });
        WaitForSingleObject(ready, 10000);
        CloseHandle(ready);
    }
    ~PreviewFrame() {
        close();
        thread_.join();
    }
    HWND window() const { return window_; }
    // Destroys the window (on its own thread) and ends that thread's loop.
    void close() {
        if (!window_) return;
        DWORD id = GetWindowThreadProcessId(window_, nullptr);
        PostMessageA(window_, WM_CLOSE, 0, 0);
        testkit::wait_for([&] { return !IsWindow(window_); }, 10000);
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    std::thread thread_;
};

TEST(Saver, PreviewRunsInsideTheGivenWindowThroughAStormUntilItCloses) {
    set_settings("600");
    const int W = 152, H = 112;  // the size of the system's preview, smaller than every picture
    PreviewFrame frame(700, 500, W, H);
    ASSERT_TRUE(frame.window());
    testkit::Program preview("idleveil.scr", nullptr, 0,
                             "/p " + std::to_string(reinterpret_cast<uintptr_t>(frame.window())));
    HWND child = nullptr;
    ASSERT_TRUE(testkit::wait_for(
        [&] { return (child = FindWindowExA(frame.window(), nullptr, SAVER_CLASS, nullptr)) != nullptr; }, 20000))
        << "no saver window inside the preview";
    RECT r;
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, W);
    EXPECT_EQ(r.bottom, H);
    // The saver keeps running inside the frame: through its first show and the six bounces after it,
    // which end at once in a window this small. (Wine does not put a drawing that another process
    // makes into a child of this process's window on the screen, so the pictures themselves are
    // checked on an in-process preview by the Win32 tests.)
    Sleep(2000);
    EXPECT_EQ(preview.wait_exit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindowVisible(child));

    // Input of every kind leaves a preview running: it is the settings window's, not the saver's.
    testkit::Storm storm;
    storm.window = child;
    storm.count = 20000;
    storm.left_press_waits = false;
    storm.right_press_modal = false;
    storm.timers = 2;
    storm.timer_ids = {32767, 1};
    ASSERT_TRUE(testkit::run_storm(preview, storm));
    EXPECT_EQ(preview.wait_exit(0), static_cast<DWORD>(STILL_ACTIVE));

    frame.close();
    EXPECT_EQ(preview.wait_exit(20000), 0u) << "closing the preview's window ends the saver with code 0";
}

}  // namespace
