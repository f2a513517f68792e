// litdigits.exe started as its own process: its window, today's date on the screen, the alarm set
// through its real dialog showing the countdown box, the artwork variant of a renamed copy, the drag,
// and its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clockframe/tests/clock_storm.h"
#include "common/tests/tray_checks.h"
#include "digital_rules.h"
#include "picture.h"

using testkit::Picture;

namespace {

const char* const CLASS_NAME = "VELDARION Digital Clock";
const int ID_ALARM = 40013, ID_EXIT = 40007;


// Whether the screen shows, inside (x, y, w, h), the background with these masked copies over it.
bool region_shows(const Picture& shot, const Picture& want, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if ((shot.at(i, j) & 0xFFFFFF) != (want.at(i, j) & 0xFFFFFF)) return false;
    return true;
}

struct Resources {
    Picture back[3], date, date_mask, box, box_mask;
    explicit Resources(HMODULE m) {
        for (int v = 0; v < 3; ++v) back[v] = testkit::picture_of_resource(m, 1003 + v);
        date = testkit::picture_of_resource(m, 1018);
        date_mask = testkit::picture_of_resource(m, 1019);
        box = testkit::picture_of_resource(m, 1016);
        box_mask = testkit::picture_of_resource(m, 1017);
    }
};

// The date line of today over a background.
Picture with_today(const Resources& r, int variant) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::vector<int> cells;
    litdigits::date_glyphs(now.wYear, now.wMonth, now.wDay, cells);
    Picture p = r.back[variant];
    for (size_t i = 0; i < cells.size(); ++i)
        p.masked(30 + 22 * static_cast<int>(i), 100, 22, 37, r.date, r.date_mask, 22 * cells[i], 0);
    return p;
}

struct DialogSearch {
    DWORD process;
    HWND found;
};
BOOL CALLBACK find_dialog(HWND w, LPARAM param) {
    DialogSearch* s = reinterpret_cast<DialogSearch*>(param);
    char cls[16] = "";
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s->process && std::string(cls) == "#32770" && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The program's dialog, once it shows.
HWND dialog_of(testkit::Program& p) {
    DialogSearch s = {GetProcessId(p.process()), nullptr};
    testkit::wait_for([&] {
        EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, 10000);
    return s.found;
}

}  // namespace

TEST(LitdigitsProgram, OpensAtItsPlaceShowingTodayAndExitsWithZero) {
    testkit::Program p("litdigits", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr) << "no window of class " << CLASS_NAME;
    wchar_t title[64] = L"";
    GetWindowTextW(p.window(), title, 64);
    EXPECT_STREQ(title, L"VELDARION Digital Clock");
    RECT r = testkit::window_rect(p.window());
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 240);
    EXPECT_TRUE(GetWindowLongW(p.window(), GWL_EXSTYLE) & WS_EX_LAYERED);

    Resources res(p.resources());
    ASSERT_EQ(res.back[0].w, 320);
    Picture want = with_today(res, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return region_shows(testkit::window_on_screen(p.window()), want, 20, 96, 280, 44); }, 5000))
        << "the date line is not today's";
    Picture shot = testkit::window_on_screen(p.window());
    EXPECT_TRUE(region_shows(shot, want, 30, 35, 102, 56)) << "a countdown box without an alarm";

    PostMessageW(p.window(), WM_COMMAND, ID_EXIT, 0);
    EXPECT_EQ(p.wait_exit(10000), 0u);
}

TEST(LitdigitsProgram, AlarmSetInItsDialogShowsTheCountdownBox) {
    testkit::Program p("litdigits", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    Resources res(p.resources());
    // The proposal is the minute after the clock's last tick: asked for in a minute's last seconds, it
    // is due (and rings, and is spent) before the box can be looked at. So not then.
    ASSERT_TRUE(testkit::wait_for([] {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return now.wSecond < 50;
    }, 15000));
    PostMessageW(p.window(), WM_COMMAND, ID_ALARM, 0);
    HWND dialog = dialog_of(p);
    ASSERT_NE(dialog, nullptr) << "the alarm dialog did not open";
    // The proposal is one minute from now; "set" arms it.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(testkit::wait_for([&] { return !IsWindow(dialog); }, 5000));
    auto box_shown = [&] {
        Picture shot = testkit::window_on_screen(p.window());
        Picture want = res.back[0];
        want.masked(30, 35, 102, 56, res.box, res.box_mask, 0, 0);
        // The caption strip and the frame above the digits, which do not change.
        return region_shows(shot, want, 30, 35, 102, 20);
    };
    EXPECT_TRUE(testkit::wait_for(box_shown, 5000)) << "no countdown box after setting the alarm";
    // Clearing it takes the box away.
    PostMessageW(p.window(), WM_COMMAND, ID_ALARM, 0);
    dialog = dialog_of(p);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return !box_shown(); }, 5000)) << "the box stayed after clearing";
    PostMessageW(p.window(), WM_COMMAND, ID_EXIT, 0);
    EXPECT_EQ(p.wait_exit(10000), 0u);
}

TEST(LitdigitsProgram, ARenamedCopyShowsItsVariantAndDrags) {
    std::string original = testkit::program_path("litdigits"), copy = testkit::program_path("litdigits2");
    ASSERT_TRUE(CopyFileA(original.c_str(), copy.c_str(), FALSE));
    {
        testkit::Program p("litdigits2", CLASS_NAME);
        ASSERT_NE(p.window(), nullptr);
        Resources res(p.resources());
        Picture want = with_today(res, 1);
        EXPECT_TRUE(testkit::wait_for([&] { return region_shows(testkit::window_on_screen(p.window()), want, 0, 0, 320, 96); }, 5000))
            << "the top of the window is not variant 1's background";
        RECT r = testkit::window_rect(p.window());
        testkit::drag(r.left + 160, r.top + 60, r.left + 220, r.top + 100);
        // Within a pixel: absolute input coordinates are scaled to 0..65535 and back.
        EXPECT_TRUE(testkit::wait_for([&] {
            RECT now = testkit::window_rect(p.window());
            return std::abs(now.left - (r.left + 60)) <= 1 && std::abs(now.top - (r.top + 40)) <= 1;
        }, 3000)) << "window at (" << testkit::window_rect(p.window()).left << ", " << testkit::window_rect(p.window()).top << ")";
        PostMessageW(p.window(), WM_COMMAND, ID_EXIT, 0);
        EXPECT_EQ(p.wait_exit(10000), 0u);
    }
    DeleteFileA(copy.c_str());
}

TEST(LitdigitsProgram, HidesBehindItsIconWhoseMenuRestoresAndExits) {
    testkit::Program p("litdigits", CLASS_NAME);
    tray_checks::expect_tray_icon_works(p, {ID_CLOCK_TRAY, WM_CLOCKTRAY, CLOCK_TRAY_UID});
}

TEST(LitdigitsProgram, OutlastsAMessageStormAndStillShowsToday) {
    testkit::Program p("litdigits", CLASS_NAME);
    ASSERT_NE(p.window(), nullptr);
    testkit::Storm storm = clock_storm(p.window(), {100, 100}, true);
    storm.count = 10000;
    ASSERT_TRUE(testkit::run_storm(p, storm));
    Resources res(p.resources());
    Picture want = with_today(res, 0);
    // The face's title strip and today's date line (an alarm the storm set may show its box between).
    EXPECT_TRUE(testkit::wait_for([&] {
        Picture shot = testkit::window_on_screen(p.window());
        return region_shows(shot, want, 0, 0, 320, 30) && region_shows(shot, want, 20, 96, 280, 42);
    }, 5000)) << "the face is not the background with today's date after the storm";
    EXPECT_EQ(testkit::exit_by_command(p, p.window(), ID_EXIT), 0u);
}
