// idleveil's Win32 side: the settings dialog driven on the real dialog template against a settings
// file in the test's own Wine prefix, and the saver window's work on a real window.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/tests/paint_probe.h"
#include "idleveil.h"
#include "resource.h"
#include "settings_file.h"
#include "robustness.h"
#include "scrnsave_layer.h"
#include "testkit.h"

namespace {

// The text under "SPEED", or "(none)".
std::string stored_speed() {
    char text[64];
    GetPrivateProfileStringA("Screen Saver.idleveil", "SPEED", "(none)", text, sizeof text, settings_path().c_str());
    return text;
}

// Runs the real dialog modally; once it stands, script runs inside its loop and must end it.
std::function<void(HWND)> g_script;
INT_PTR CALLBACK driver(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        WINBOOL result = ScreenSaverConfigureDialog(dialog, message, wparam, lparam);
        SetTimer(dialog, 1, 50, nullptr);  // the script runs once the dialog's loop has shown it
        return result;
    }
    if (message == WM_TIMER && wparam == 1) {
        KillTimer(dialog, 1);
        g_script(dialog);
        return TRUE;
    }
    return ScreenSaverConfigureDialog(dialog, message, wparam, lparam);
}
INT_PTR run_dialog(std::function<void(HWND)> script) {
    g_script = std::move(script);
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, driver, 0);
}

HWND slider_of(HWND dialog) { return GetDlgItem(dialog, IDC_SPEED); }
int thumb(HWND dialog) { return GetScrollPos(slider_of(dialog), SB_CTL); }
void scroll(HWND dialog, int request, int position = 0) {
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(request, position), reinterpret_cast<LPARAM>(slider_of(dialog)));
}
void press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(SettingsDialog, TemplateAsTheSystemShowsIt) {
    set_settings(nullptr);
    run_dialog([](HWND dialog) {
        wchar_t text[64];
        GetWindowTextW(dialog, text, 64);
        EXPECT_STREQ(text, L"設定");
        GetDlgItemTextW(dialog, IDOK, text, 64);
        EXPECT_STREQ(text, L"OK");
        GetDlgItemTextW(dialog, IDCANCEL, text, 64);
        EXPECT_STREQ(text, L"ｷｬﾝｾﾙ");
        EXPECT_TRUE(FindWindowExW(dialog, nullptr, L"Static", L"スピード") != nullptr);
        int low = 0, high = 0;
        GetScrollRange(slider_of(dialog), SB_CTL, &low, &high);
        EXPECT_EQ(low, 600);
        EXPECT_EQ(high, 20000);
        testkit::pump(200);  // let the dialog come up on the screen
        RECT r;
        GetWindowRect(dialog, &r);
        std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(r));
        shot->save_bmp(testkit::screenshot_path("idleveil-settings"));
        press(dialog, IDCANCEL);
    });
}

TEST(SettingsDialog, ThumbStartsAtTheStoredTimeClamped) {
    struct Case {
        const char* stored;  // null: no file
        int thumb;
    } cases[] = {
        {nullptr, 1000}, {"1234", 1234}, {"50000", 20000}, {"100", 600}, {"-5", 600}, {"abc", 600}, {"0", 600},
    };
    for (const Case& c : cases) {
        set_settings(c.stored);
        int seen = -1;
        run_dialog([&](HWND dialog) {
            seen = thumb(dialog);
            press(dialog, IDCANCEL);
        });
        EXPECT_EQ(seen, c.thumb) << "stored " << (c.stored ? c.stored : "(no file)");
    }
}

TEST(SettingsDialog, EachScrollRequestMovesTheThumb) {
    set_settings("1000");
    std::string trail;
    run_dialog([&](HWND dialog) {
        const struct {
            int request, position, thumb;
        } steps[] = {
            {SB_LINERIGHT, 0, 1010},    {SB_LINELEFT, 0, 1000},  {SB_PAGERIGHT, 0, 1100},
            {SB_PAGELEFT, 0, 1000},     {SB_THUMBPOSITION, 15000, 15000},
            {SB_THUMBTRACK, 3000, 15000}, {SB_RIGHT, 0, 20000},   {SB_PAGERIGHT, 0, 20000},
            {SB_LEFT, 0, 600},          {SB_LINELEFT, 0, 600},   {SB_ENDSCROLL, 0, 600},
        };
        for (const auto& s : steps) {
            scroll(dialog, s.request, s.position);
            EXPECT_EQ(thumb(dialog), s.thumb) << "after request " << s.request;
        }
        press(dialog, IDCANCEL);
    });
}

TEST(SettingsDialog, OkWritesTheClampedTimeAndCancelWritesNothing) {
    set_settings("50000");
    EXPECT_EQ(run_dialog([](HWND dialog) { press(dialog, IDOK); }), IDOK);
    EXPECT_EQ(stored_speed(), "20000") << "OK with an unmoved slider writes the clamped value";

    EXPECT_EQ(run_dialog([](HWND dialog) {
                  scroll(dialog, SB_LEFT);
                  press(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(stored_speed(), "20000") << "Cancel leaves the file as it was";

    set_settings(nullptr);
    run_dialog([](HWND dialog) {
        scroll(dialog, SB_PAGERIGHT);
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(GetFileAttributesA(settings_path().c_str()), INVALID_FILE_ATTRIBUTES) << "Cancel made no file";

    EXPECT_EQ(run_dialog([](HWND dialog) {
                  scroll(dialog, SB_PAGERIGHT);
                  press(dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(stored_speed(), "1100");
}

TEST(SettingsDialog, AnUnwritableFileStillEndsWithOk) {
    // A folder where the file should be: the write fails whoever runs the test.
    set_settings(nullptr);
    ASSERT_TRUE(CreateDirectoryA(settings_path().c_str(), nullptr));
    EXPECT_EQ(run_dialog([](HWND dialog) {
                  scroll(dialog, SB_RIGHT);
                  press(dialog, IDOK);
              }),
              IDOK);
    RemoveDirectoryA(settings_path().c_str());
}

// The saver's window procedure on a real preview: a child of a window of this thread.
struct PreviewWindow {
    static constexpr int W = 152, H = 112;
    HWND frame = nullptr, saver = nullptr;
    explicit PreviewWindow(int w = W, int h = H) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ScreenSaverProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"idleveil test saver";
        RegisterClassW(&wc);
        fChildPreview = TRUE;
        frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, w > W ? 0 : 600,
                                w > W ? 0 : 400, w, h, nullptr, nullptr, nullptr, nullptr);
        saver = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, w, h, frame, nullptr,
                                wc.hInstance, nullptr);
    }
    ~PreviewWindow() {
        DestroyWindow(frame);
        MSG m;  // the saver's destroy posts the quit message: take it off this thread's queue
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // One timer tick. The saver reads the clock at every step: let it move on between ticks, as it does
    // between real ones, so that a hold of 0 ms ends at its first check.
    void tick() {
        DWORD before = GetTickCount();
        while (GetTickCount() == before) Sleep(1);
        SendMessageW(saver, WM_TIMER, SAVER_TIMER_ID, 0);
    }
};

// Pixels of the preview, on the screen image and on the window, that are not the centre of the picture.
int off_centre_pixels(const PreviewWindow& preview, int picture_id) {
    std::unique_ptr<testkit::Canvas> picture(
        testkit::canvas_of_resource(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(picture_id)));
    if (!picture) return -1;
    const pixweave::PixImage& screen = saver_screen();
    int sx = (picture->width() - PreviewWindow::W) / 2, sy = (picture->height() - PreviewWindow::H) / 2;
    testkit::Canvas shown(PreviewWindow::W, PreviewWindow::H);
    HDC dc = GetWindowDC(preview.saver);
    BitBlt(shown.dc(), 0, 0, PreviewWindow::W, PreviewWindow::H, dc, 0, 0, SRCCOPY);
    ReleaseDC(preview.saver, dc);
    int wrong = 0;
    for (int y = 0; y < PreviewWindow::H; ++y)
        for (int x = 0; x < PreviewWindow::W; ++x) {
            std::uint32_t want = picture->pixel(sx + x, sy + y);
            if ((screen.at(x, y) & 0xffffff) != want || shown.pixel(x, y) != want) ++wrong;
        }
    return wrong;
}

TEST(SaverWindow, APreviewShowsThePicturesCentreAndMovesPastTheBounces) {
    set_settings("0");  // every hold ends at its first check
    PreviewWindow preview;
    ASSERT_TRUE(preview.saver);
    ASSERT_EQ(saver_screen().width, PreviewWindow::W);
    ASSERT_EQ(saver_screen().height, PreviewWindow::H);
    for (int i = 0; i < 20; ++i) preview.tick();  // the fade's 19 steps in and the start of the hold
    preview.tick();
    EXPECT_EQ(off_centre_pixels(preview, IDB_PICTURE_0), 0) << "picture 3004 during its hold";
    testkit::Canvas shot(PreviewWindow::W, PreviewWindow::H);
    HDC dc = GetWindowDC(preview.saver);
    BitBlt(shot.dc(), 0, 0, PreviewWindow::W, PreviewWindow::H, dc, 0, 0, SRCCOPY);
    ReleaseDC(preview.saver, dc);
    shot.save_bmp(testkit::screenshot_path("idleveil-preview"));
    for (int i = 21; i < 41; ++i) preview.tick();  // its 20 steps out
    EXPECT_EQ(saver_state().order.picture_index, 1);
    // The next six draws choose bounces, which end at once on a screen this small.
    for (int i = 0; i < 6; ++i) preview.tick();
    EXPECT_EQ(saver_state().order.picture_index, 7);
    EXPECT_EQ(saver_state().order.effect_index, 0);
    for (int i = 0; i < 21; ++i) preview.tick();
    EXPECT_EQ(off_centre_pixels(preview, IDB_PICTURE_7), 0) << "picture 137 during its hold";
}

TEST(SaverWindow, TakesItsDisplayTimeFromTheSettingsFileAsItStands) {
    // Through the real profile calls at the window's creation: outside 600-20000 the value is used as
    // it stands, text that is no number reads 0, an empty value or none the default 1000, and a number
    // too large for an int the longest hold there is.
    const struct { const char* stored; int display_ms; bool ends_at_first_check; } cases[] = {
        {"-5", -5, true}, {"abc", 0, true}, {"", 1000, false}, {nullptr, 1000, false},
        {"99999999999", INT_MAX, false}, {"300", 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::string("\"") + c.stored + "\"" : std::string("no file"));
        set_settings(c.stored);
        PreviewWindow preview;
        ASSERT_TRUE(preview.saver);
        EXPECT_EQ(saver_state().show.hold_ms, c.display_ms);
        for (int i = 0; i < 20; ++i) preview.tick();  // the fade in; its step 19 starts the hold
        ASSERT_EQ(saver_state().show.state.step, 20);
        preview.tick();  // the first check, a few milliseconds into the hold
        EXPECT_EQ(saver_state().show.state.exit_mark != 0, c.ends_at_first_check);
    }
}

TEST(SaverWindow, ManyThousandTicksKeepNoGdiObjectAndTheWindowShowsTheScreenImage) {
    set_settings("600");
    PreviewWindow preview;
    ASSERT_TRUE(preview.saver);
    testkit::Canvas frame(PreviewWindow::W, PreviewWindow::H);
    // Each frame is the real tick (a step of the show and the copy through the whole-window DC), read
    // back from the window. A tick takes the window's DC and gives it back (the screen image stays in
    // one memory DC): 25,000 ticks (four minutes of the saver) keep the run to seconds.
    EXPECT_TRUE(testkit::long_paint_run(frame, 25000, [&](HDC dc, int) {
        saver_tick(preview.saver);
        HDC window_dc = GetWindowDC(preview.saver);
        BitBlt(dc, 0, 0, PreviewWindow::W, PreviewWindow::H, window_dc, 0, 0, SRCCOPY);
        ReleaseDC(preview.saver, window_dc);
    }));
    const pixweave::PixImage& screen = saver_screen();
    int wrong = 0;
    for (int y = 0; y < PreviewWindow::H; ++y)
        for (int x = 0; x < PreviewWindow::W; ++x)
            if (frame.pixel(x, y) != (screen.at(x, y) & 0xffffff)) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the last frame on the window that differ from the screen image";
    EXPECT_GT(saver_state().order.picture_index + saver_state().show.state.step, 0) << "the show moved on";
}

std::uint32_t g_test_ms;
std::uint32_t test_clock() { return g_test_ms; }

TEST(SaverWindow, EachTickRepaintsWhatChangedAsAWholeRepaintDrawsAndAHeldPictureWaitsForTheEndOfItsHold) {
    // An 800 x 700 saver window (picture 3004, 464 x 640, at home (168, 30)) driven through its window
    // procedure on the saver's own clock: the part each tick copies to the window and has WM_PAINT
    // repaint, the window read back against the screen image whole, and the period the timer is armed
    // with.
    set_settings("1000");
    set_saver_clock(test_clock);
    g_test_ms = 700000;
    PreviewWindow preview(800, 700);
    HWND saver = preview.saver;
    ASSERT_TRUE(saver);
    KillTimer(saver, SAVER_TIMER_ID);  // the test's ticks only
    PaintProbe probe(saver);
    const RECT whole = {0, 0, 800, 700}, home = {168, 30, 168 + 464, 30 + 640}, none = {0, 0, 0, 0};
    enum How { TIMER, TIME_SET };
    const struct {
        const char* name;
        How how;
        int ticks, ms_each;  // the clock moved on by ms_each before each of the ticks
        RECT repainted;
        UINT armed;
    } steps[] = {
        {"fade, its first step: the screen black, the picture at 95 %", TIMER, 1, 10, whole, 10},
        {"steps 1 to 18", TIMER, 18, 10, home, 10},
        {"step 19: nothing new", TIMER, 1, 10, none, 10},
        {"step 20: the picture sharp, 10 ms into the hold", TIMER, 1, 10, home, 991},
        {"0.5 s on, the time set", TIME_SET, 1, 500, none, 491},
        {"the hold is over: the exit is marked", TIMER, 1, 491, none, 10},
        {"out, 5 %", TIMER, 1, 10, home, 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        probe.clear();
        for (int i = 0; i < s.ticks; ++i) {
            g_test_ms += s.ms_each;
            SendMessageW(saver, s.how == TIME_SET ? WM_TIMECHANGE : WM_TIMER, s.how == TIME_SET ? 0 : SAVER_TIMER_ID, 0);
        }
        EXPECT_TRUE(EqualRect(&probe.painted, &s.repainted)) << "repainted " << probe.painted;
        EXPECT_EQ(probe.paints, IsRectEmpty(&s.repainted) ? 0 : s.ticks);
        EXPECT_EQ(saver_timer().armed_ms, s.armed);
        testkit::Canvas shown(800, 700);
        HDC dc = GetWindowDC(saver);
        BitBlt(shown.dc(), 0, 0, 800, 700, dc, 0, 0, SRCCOPY);
        ReleaseDC(saver, dc);
        const pixweave::PixImage& screen = saver_screen();
        int wrong = 0;
        for (int y = 0; y < 700; ++y)
            for (int x = 0; x < 800; ++x)
                if (shown.pixel(x, y) != (screen.at(x, y) & 0xffffff)) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels on the window unlike the screen image";
    }
    set_saver_clock(nullptr);
}

}  // namespace
