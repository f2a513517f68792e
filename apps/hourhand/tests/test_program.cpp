// hourhand.exe started as its own process, seen and driven from outside as a user would: its window,
// its looks by file name, its menu commands, the alarm dialog, dragging and its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "clockframe/tests/clock_storm.h"
#include "common/tests/tray_checks.h"
#include "picture.h"
#include "testkit.h"

namespace {

// ExitEndsItWithCodeZero searches the whole desktop for this class, so another running copy of the
// clock would make that test fail.
const char* const kClass = "VELDARION Analog Clock";
// Posted as WM_COMMAND to another process, so these numbers must equal the ids the program's
// window handles.
const int ID_EXIT = 40007, ID_HALF = 40009, ID_TOPMOST = 40010, ID_TRAY = 40011, ID_RESTORE = 40012, ID_ALARM = 40013;
// Indexed by look: 0 for hourhand, 1 for hourhand2, 2 for hourhand3.
const int kBacks[3] = {1003, 1014, 1015};

// Pixels of the name plate (nothing moves there) on the screen against a background bitmap.
int plate_mismatches(HWND window, HMODULE resources, int back) {
    std::unique_ptr<testkit::Canvas> art(testkit::canvas_of_resource(resources, MAKEINTRESOURCEA(back)));
    // -1 fails both kinds of check made on the result, equal to 0 and above 1000, so a bitmap that
    // did not load cannot pass as a match.
    if (!art) return -1;
    // This reads the screen, not the window, so anything lying over the clock counts as
    // mismatches. Callers raise the window to topmost first.
    std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen(testkit::window_rect(window)));
    int bad = 0;
    // Rows 160 to 244 lie below the dial, which ends at 150, and above the date line at 260, so
    // neither the hands nor the date disturb the count. The area is 200 by 85, 17000 pixels.
    for (int y = 160; y < 245; ++y)
        for (int x = 20; x < 220; ++x) bad += screen->pixel(x, y) != art->pixel(x, y);
    return bad;
}

class Program : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so every TEST_F drives a program object of its
    // own.
    testkit::Program program{"hourhand", kClass};
    HWND window() { return program.window(); }
    void command(int id) {
        // Posting returns before the other process has handled the command; the 150 ms pump gives
        // it time to act before the caller looks at the result.
        PostMessageA(window(), WM_COMMAND, id, 0);
        testkit::pump(150);
    }
};

}  // namespace

TEST_F(Program, OpensAtItsPlaceAsALayeredPopupShowingTheFirstLook) {
    ASSERT_NE(window(), nullptr) << "no window of class " << kClass;
    wchar_t title[64] = L"";
    GetWindowTextW(window(), title, 64);
    EXPECT_STREQ(title, L"VELDARION Analog Clock");
    RECT r = testkit::window_rect(window());
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 240);
    EXPECT_EQ(r.bottom - r.top, 320);
    const LONG style = GetWindowLongA(window(), GWL_STYLE), ex = GetWindowLongA(window(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    // Topmost keeps ordinary windows from covering the pixels about to be captured. The repaint
    // then happens in the clock's own process, hence the 400 ms before the capture.
    SetWindowPos(window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    InvalidateRect(window(), nullptr, FALSE);
    testkit::pump(400);
    EXPECT_EQ(plate_mismatches(window(), program.resources(), kBacks[0]), 0);
    std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen(testkit::window_rect(window())));
    screen->save_bmp(testkit::screenshot_path("hourhand-screen"));
}

TEST(ProgramName, TwoOrThreeBeforeTheExtensionChooseTheOtherLooks) {
    for (int variant : {1, 2}) {
        // Variant 1 gives hourhand2 and variant 2 gives hourhand3.
        const std::string name = "hourhand" + std::to_string(variant + 1);
        // FALSE lets the copy overwrite one left behind by an interrupted run.
        ASSERT_TRUE(CopyFileA(testkit::program_path("hourhand").c_str(), testkit::program_path(name).c_str(), FALSE));
        {
            testkit::Program copy(name, kClass);
            ASSERT_NE(copy.window(), nullptr) << name;
            SetWindowPos(copy.window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            InvalidateRect(copy.window(), nullptr, FALSE);
            testkit::pump(400);
            EXPECT_EQ(plate_mismatches(copy.window(), copy.resources(), kBacks[variant]), 0) << name;
            // The plate must also differ clearly from the first look's; otherwise the check above
            // could pass with backgrounds that are alike there.
            EXPECT_GT(plate_mismatches(copy.window(), copy.resources(), kBacks[0]), 1000) << name;
            PostMessageA(copy.window(), WM_COMMAND, ID_EXIT, 0);
            EXPECT_EQ(copy.wait_exit(8000), 0u) << name;
        }
        // Windows does not delete the file of a running program, so the copy has to have exited
        // before this.
        DeleteFileA(testkit::program_path(name).c_str());
    }
}

TEST_F(Program, MenuCommandsChangeAlphaZOrderAndTrayState) {
    ASSERT_NE(window(), nullptr);
    BYTE alpha = 0;
    // The same command switches both ways: the first makes the window half transparent (128), the
    // second opaque again (255).
    command(ID_HALF);
    GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 128);
    command(ID_HALF);
    GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 255);
    command(ID_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    command(ID_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT before = testkit::window_rect(window());
    PostMessageA(window(), WM_COMMAND, ID_TRAY, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return !IsWindowVisible(window()); }, 5000));
    PostMessageA(window(), WM_COMMAND, ID_RESTORE, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return IsWindowVisible(window()); }, 5000));
    RECT after = testkit::window_rect(window());
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Program, AlarmDialogProposesTheNextMinuteAndCancelClosesIt) {
    ASSERT_NE(window(), nullptr);
    SYSTEMTIME now;
    // Read before the dialog is asked for, so the minute it proposes can only be counted from this
    // time or a later one.
    GetLocalTime(&now);
    PostMessageA(window(), WM_COMMAND, ID_ALARM, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(testkit::wait_for([&] {
        // #32770 is the system's class for dialogs. The handle found here is kept for the checks
        // that follow.
        dialog = FindWindowW(L"#32770", L"警报设置");
        return dialog && IsWindowVisible(dialog);
    }, 5000));
    testkit::pump(300);
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(testkit::window_rect(dialog)));
    shot->save_bmp(testkit::screenshot_path("hourhand-alarm"));
    // The hour's digits show: the colon label around the edits does not paint over them.
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, 1510), &edit);
    std::unique_ptr<testkit::Canvas> digits(testkit::capture_screen(edit));
    int ink = 0;
    // Counts dark pixels, those whose lowest byte is below 0x60; an edit without digits would have
    // hardly any.
    for (int y = 0; y < digits->height(); ++y)
        for (int x = 0; x < digits->width(); ++x) ink += (digits->pixel(x, y) & 0xFF) < 0x60;
    EXPECT_GT(ink, 5) << "the hour edit shows no digits";
    wchar_t hour[8] = L"", minute[8] = L"";
    GetDlgItemTextW(dialog, 1510, hour, 8);
    GetDlgItemTextW(dialog, 1511, minute, 8);
    // The proposal is a minute after the clock's latest tick (allow for a minute turning meanwhile).
    bool matches = false;
    for (int extra = 1; extra <= 2; ++extra) {
        // The remainder wraps midnight: at 23:59 with extra 1, 1440 % 1440 is 0, which gives 0:00.
        // The hour has no leading zero but the minute has two digits, so 9:05 is compared as "9"
        // and "05".
        int total = (now.wHour * 60 + now.wMinute + extra) % (24 * 60);
        wchar_t h[8], m[8];
        swprintf(h, 8, L"%d", total / 60);
        swprintf(m, 8, L"%02d", total % 60);
        matches |= std::wstring(h) == hour && std::wstring(m) == minute;
    }
    EXPECT_TRUE(matches) << "proposed " << std::string(hour, hour + wcslen(hour)) << ":"
                         << std::string(minute, minute + wcslen(minute));
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return !IsWindow(dialog); }, 5000));
    EXPECT_TRUE(IsWindowVisible(window()));
}

TEST_F(Program, RightButtonOpensTheMenuAndTheLeftButtonDragsTheWindow) {
    ASSERT_NE(window(), nullptr);
    SetForegroundWindow(window());
    RECT r = testkit::window_rect(window());
    testkit::click(r.left + 120, r.top + 200, false);
    HWND menu = nullptr;
    // #32768 is the system's class for popup menus.
    EXPECT_TRUE(testkit::wait_for([&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }, 3000));
    // The menu has to be gone before the drag, since an open menu would take the button press
    // itself.
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    testkit::wait_for([&] { return !IsWindowVisible(menu); }, 2000);

    testkit::drag(r.left + 120, r.top + 200, r.left + 180, r.top + 240);
    // Within a pixel: absolute input coordinates are scaled to 0..65535 and back.
    EXPECT_TRUE(testkit::wait_for([&] {
        RECT now = testkit::window_rect(window());
        // The drag goes 60 px right and 40 px down, and the window must move by the same amounts.
        return std::abs(now.left - (r.left + 60)) <= 1 && std::abs(now.top - (r.top + 40)) <= 1;
    }, 3000)) << "window at (" << testkit::window_rect(window()).left << ", " << testkit::window_rect(window()).top << ")";
}

TEST_F(Program, HidesBehindItsIconWhoseMenuRestoresAndExits) {
    tray_checks::expect_tray_icon_works(program, {ID_CLOCK_TRAY, WM_CLOCKTRAY, CLOCK_TRAY_UID});
}

TEST_F(Program, ExitEndsItWithCodeZero) {
    ASSERT_NE(window(), nullptr);
    PostMessageA(window(), WM_COMMAND, ID_EXIT, 0);
    EXPECT_EQ(program.wait_exit(8000), 0u);
    EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
}

TEST_F(Program, OutlastsAMessageStormAndStillShowsItsFace) {
    ASSERT_NE(window(), nullptr);
    testkit::Storm storm = clock_storm(window(), {100, 100}, true);
    storm.count = 10000;
    ASSERT_TRUE(testkit::run_storm(program, storm));
    SetWindowPos(window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(window(), nullptr, FALSE);
    // The lambda below stores its latest count here, so the failure message and the diagnostics
    // show the last attempt.
    int mismatches = -1;
    EXPECT_TRUE(testkit::wait_for([&] { return (mismatches = plate_mismatches(window(), program.resources(), kBacks[0])) == 0; },
                                  5000))
        << mismatches << " pixels of the name plate differ after the storm";
    // Also entered at -1, when the bitmap did not load. The picture and the window's state help
    // tell a hidden, transparent or moved window from a wrongly painted one.
    if (mismatches) {
        std::unique_ptr<testkit::Canvas> screen(testkit::capture_screen({0, 0, 1024, 768}));
        screen->save_bmp(testkit::screenshot_path("hourhand-after-storm"));
        BYTE alpha = 0;
        GetLayeredWindowAttributes(window(), nullptr, &alpha, nullptr);
        RECT r = testkit::window_rect(window());
        ADD_FAILURE() << "visible " << IsWindowVisible(window()) << " alpha " << int(alpha) << " at (" << r.left << ", "
                      << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    }
    // A clean exit code shows that the program still obeys its menu command after the storm.
    EXPECT_EQ(testkit::exit_by_command(program, window(), ID_EXIT), 0u);
}
