// zerohour's frames drawn through its real paint hook into memory and compared, pixel by pixel, with
// what its own bitmaps predict: leading cells left to the face, the clamps, a missing digit strip.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "gadget.h"
#include "robustness.h"
#include "shell/tests/gadget_frames.h"
#include "testkit.h"
#include "zerohour.h"

using namespace zerohour;
using testkit::Canvas;

namespace {

// The reference bitmaps, loaded from the test executable's own resources apart from the handles in
// g_shell. Predictions therefore still work after a test has deleted one of the hook's bitmaps.
struct Art {
    std::unique_ptr<Canvas> back, number;
    Art() {
        HMODULE self = GetModuleHandleA(nullptr);
        back.reset(testkit::canvas_of_resource(self, "BACK"));
        number.reset(testkit::canvas_of_resource(self, "NUMBER"));
    }
};

// The digit a field shows at a pixel, or -1 where the face shows through.
int digit_at(const Field& f, int value, int x, int y) {
    // The bounds are half open, so a pixel just right of the last cell or just below the field
    // already belongs to the face.
    if (y < f.y || y >= f.y + CELL_H || x < f.x || x >= f.x + f.cells * CELL_W) return -1;
    if (value < 0) value = 0;
    if (value > f.maximum) value = f.maximum;
    // Cells are counted from the right because the numbers are right-aligned: in a five-cell field
    // the leftmost cell gives i = 4, hence power = 10000.
    int i = f.cells - 1 - (x - f.x) / CELL_W;  // 0 for the units cell
    int power = 1;
    for (int k = 0; k < i; ++k) power *= 10;
    // A leading zero leaves its cell to the face, but the units cell is exempt, so 0 is drawn as
    // one "0". With 7 in two cells, the tens cell has power 10 and 7 < 10 gives -1, while the
    // units cell gives 7 / 1 % 10 = 7.
    if (i > 0 && value < power) return -1;
    return value / power % 10;
}

std::uint32_t predicted(const Art& art, const int shown[4], int x, int y) {
    // The order must match that of shown: days, hours, minutes, seconds.
    const Field fields[4] = {DAYS_FIELD, HOURS_FIELD, MINUTES_FIELD, SECONDS_FIELD};
    for (int k = 0; k < 4; ++k) {
        int d = digit_at(fields[k], shown[k], x, y);
        // The strip holds its digits side by side, one CELL_W each, so digit 7 starts at column 7
        // * CELL_W. The remainder is the column within the cell, as the cells of a field adjoin
        // without gaps.
        if (d >= 0) return art.number->pixel(d * CELL_W + (x - fields[k].x) % CELL_W, y - fields[k].y);
    }
    return art.back->pixel(x, y);
}

// "" when the frame matches, else the first mismatch.
std::string compare(const Canvas& frame, const Art& art, const int shown[4]) {
    // Rows run from the top and columns from the left, so the mismatch reported is the topmost
    // one, and the leftmost within that row.
    for (int y = 0; y < FACE_H; ++y)
        for (int x = 0; x < FACE_W; ++x) {
            std::uint32_t want = predicted(art, shown, x, y), got = frame.pixel(x, y);
            if (want != got) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, expected %06X", x, y, got, want);
                return buf;
            }
        }
    return "";
}

// Runs the paint hook without a window: SetUp fills the parts of g_shell that the hook reads, and
// each test sets g_elapsed before calling paint().
class Frames : public testing::Test {
protected:
    Art art;
    Canvas frame{FACE_W, FACE_H};
    // The source DC into which the hook selects its bitmaps. The hook puts the original bitmap
    // back before it returns; a bitmap still selected here could not be deleted by TearDown or by
    // the test of the missing strip.
    HDC scratch = CreateCompatibleDC(nullptr);
    void SetUp() override {
        // A fatal failure in SetUp skips the test body but not TearDown, which is why TearDown has
        // to cope with bitmaps that were not loaded.
        ASSERT_TRUE(art.back && art.number) << "the program's bitmaps did not load";
        g_shell.desc = &g_gadget;
        g_shell.instance = GetModuleHandleA(nullptr);
        // The slots follow bitmap_names: index 0 is BMP_BACK and index 1 is BMP_NUMBER.
        for (int i = 0; i < 2; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(g_gadget.bitmap_names[i]);
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            // The slot may already be null, because one test deletes the digit strip itself.
            if (g_shell.bitmaps[i]) DeleteObject(g_shell.bitmaps[i]);
            g_shell.bitmaps[i] = nullptr;
        }
        DeleteDC(scratch);
    }
    void paint() {
        // Magenta overwrites the previous frame first, so a pixel that the hook fails to write
        // shows up as a mismatch instead of passing on leftovers.
        frame.fill(0xFF00FF);
        zerohour_paint(frame.dc(), scratch);
    }
};

}  // namespace

TEST_F(Frames, EachFieldIsRightAlignedWithItsLeadingCellsLeftToTheFace) {
    // The expected numbers are written out by hand instead of being taken from split_elapsed.
    // -3663 is one hour, one minute and three seconds before the null point, and every field must
    // show 0. At 100000 days only the day field stops at its maximum; the ten seconds are still
    // drawn.
    struct Case {
        const char* name;
        std::int64_t seconds;
        int shown[4];      // days, hours, minutes, seconds as drawn
        const char* look;  // the picture kept for the README, if any
    } cases[] = {
        {"today", INT64_C(9232) * 86400 + 7 * 3600 + 5 * 60 + 42, {9232, 7, 5, 42}, "today"},
        {"the null point", 0, {0, 0, 0, 0}, "start"},
        {"one day", 86400, {1, 0, 0, 0}, "one-day"},
        {"every cell lit", INT64_C(12345) * 86400 + 23 * 3600 + 59 * 60 + 59, {12345, 23, 59, 59}, nullptr},
        {"before the null point", -3663, {0, 0, 0, 0}, nullptr},
        {"day 100000", INT64_C(100000) * 86400 + 10, {99999, 0, 0, 10}, "day-100000"},
    };
    for (const Case& c : cases) {
        // The hook takes no time argument and draws whatever g_elapsed holds, so this must come
        // before paint().
        g_elapsed = split_elapsed(c.seconds);
        paint();
        EXPECT_EQ(compare(frame, art, c.shown), "") << c.name;
        if (c.look) frame.save_bmp(testkit::screenshot_path(std::string("zerohour-") + c.look));
    }
}

TEST_F(Frames, SevenHoursFillsOnlyTheRightCell) {
    g_elapsed = split_elapsed(7 * 3600);
    paint();
    // Each comparison adds 0 or 1, so the sums count differing pixels and both must stay 0.
    int left_changed = 0, right_changed = 0;
    for (int y = HOURS_FIELD.y; y < HOURS_FIELD.y + CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            left_changed += frame.pixel(HOURS_FIELD.x + x, y) != art.back->pixel(HOURS_FIELD.x + x, y);
            right_changed += frame.pixel(HOURS_FIELD.x + CELL_W + x, y) != art.number->pixel(7 * CELL_W + x, y - HOURS_FIELD.y);
        }
    EXPECT_EQ(left_changed, 0) << "the tens cell of the hours must keep the face";
    EXPECT_EQ(right_changed, 0) << "the units cell of the hours must be the digit 7";
    // And the digit 7 is not what the face shows there.
    int lit = 0;
    // Guards the check above: if the face looked like a 7 in that cell, a hook that drew no digit
    // would pass as well. More than 60 pixels must tell the two apart.
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x)
            lit += art.number->pixel(7 * CELL_W + x, y) != art.back->pixel(HOURS_FIELD.x + CELL_W + x, HOURS_FIELD.y + y);
    EXPECT_GT(lit, 60);
}

TEST_F(Frames, AMissingDigitStripLeavesTheFaceAlone) {
    // The slot has to be nulled along with the deletion: the hook skips a bitmap only when its
    // handle is null, and TearDown would otherwise delete the same handle a second time.
    DeleteObject(g_shell.bitmaps[BMP_NUMBER]);
    g_shell.bitmaps[BMP_NUMBER] = nullptr;
    g_elapsed = split_elapsed(INT64_C(9232) * 86400 + 7 * 3600);
    paint();
    int differ = 0;
    for (int y = 0; y < FACE_H; ++y)
        for (int x = 0; x < FACE_W; ++x) differ += frame.pixel(x, y) != art.back->pixel(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(Frames, TheTimerTickRecomputesFromTheClock) {
    // What the gadget computes for the real clock now, against the arithmetic for the same reading.
    CalendarTime before = calendar_now();
    // The compute is bracketed by two clock readings, so its result must lie between them.
    // Demanding equality with either one would fail whenever a second passes in between.
    zerohour_compute();
    CalendarTime after = calendar_now();
    Elapsed low = elapsed_at(before), high = elapsed_at(after);
    // Folds the fields back into seconds so that they compare as one number: 1 day, 2:03:04 is ((1
    // * 24 + 2) * 60 + 3) * 60 + 4 = 93784.
    std::int64_t got = ((g_elapsed.days * 24 + g_elapsed.hours) * 60 + g_elapsed.minutes) * 60 + g_elapsed.seconds;
    EXPECT_GE(got, ((low.days * 24 + low.hours) * 60 + low.minutes) * 60 + low.seconds);
    EXPECT_LE(got, ((high.days * 24 + high.hours) * 60 + high.minutes) * 60 + high.seconds);
    wchar_t want[64];
    // The tooltip can be compared exactly, as zerohour_compute formats it from the same g_elapsed
    // that is read here.
    format_tooltip(g_elapsed, want, 64);
    EXPECT_STREQ(zerohour_tooltip(), want);
}

TEST_F(Frames, AHundredThousandPaintsLeakNothingAndTheLastFrameIsExact) {
    // Each frame its own count, walking through every field's digits and the clamps.
    auto count_of = [](int i) { return INT64_C(7919) * i * 13 - INT64_C(3600); };
    ASSERT_TRUE(testkit::long_paint_run(frame, 100000, [&](HDC dc, int i) {
        g_elapsed = split_elapsed(count_of(i));
        zerohour_paint(dc, scratch);
    }));
    // The expectation is built anew from the last count, so the frame must still hold what that
    // paint left in it.
    g_elapsed = split_elapsed(count_of(99999));
    const int shown[4] = {shown_days(g_elapsed), g_elapsed.hours, g_elapsed.minutes, g_elapsed.seconds};
    EXPECT_EQ(compare(frame, art, shown), "");
}

TEST(ZerohourWindow, TheIconIsAddedWithTheTitleThenFollowsTheTicks) {
    HWND window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    ASSERT_NE(window, nullptr);
    KillTimer(window, GADGET_TIMER_ID);  // the test delivers the ticks itself
    // SendMessage returns only after the window has handled the command, so the state can be
    // checked at once, without a wait.
    SendMessageA(window, WM_COMMAND, IDM_TRAY, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_STREQ(g_shell.icon.szTip, L"VELDARION Nullpoint Timer") << "the icon is added with the title";
    SendMessageA(window, WM_TIMER, GADGET_TIMER_ID, 0);
    EXPECT_STREQ(g_shell.icon.szTip, zerohour_tooltip()) << "the next tick shows the elapsed time";
    EXPECT_EQ(std::wstring(g_shell.icon.szTip).substr(0, 8), L"ヌルポイントから");
    DestroyWindow(window);
    MSG m;
    // Empties this thread's queue, a quit message included, so that nothing left by this window
    // reaches the message loop of a later test.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

namespace {

// The time that test_clock reports, in milliseconds. It moves only when a test assigns it, which
// makes every wait exact.
std::int64_t g_test_ms;
std::int64_t test_clock() { return g_test_ms; }

// Turns a local wall-clock time into the milliseconds that g_clock delivers. A tm counts months
// from zero and years from 1900; the -1 leaves it to the library to find out whether daylight
// saving time applies.
std::int64_t local_ms(int day, int hour, int minute, int second, int ms) {
    std::tm t = {};
    t.tm_year = 100;
    t.tm_mon = 8;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return local_calendar_time(t) * 1000 + ms;
}

}  // namespace

TEST(ZerohourWindow, EachTickWaitsForTheNextSecondAndRepaintsWhatMovedAsAWholeRepaintDraws) {
    // The clock is swapped before the window exists because creating the gadget already computes
    // once from g_clock. It is put back at the end for the tests that follow.
    MsClock platform = g_clock;
    g_clock = test_clock;
    g_test_ms = local_ms(13, 12, 34, 56, 200);
    gadget_frames::GadgetWindow w(g_gadget);
    ASSERT_NE(w.hwnd(), nullptr);
    // The steps build on one another: repaints tells whether the shown second differs from the
    // step before, so their order matters. armed is the rest of the current second, 1000 - ms: 200
    // gives 800, 990 gives 10, and a full second gives 1000. The last step moves the clock back
    // from 250 to 100 ms within one second, so nothing is repainted, yet the wait grows to 900.
    struct Step {
        const char* name;
        int day, hour, minute, second, ms;
        bool by_time_change;  // the clock was set: WM_TIMECHANGE instead of the timer
        int armed;            // the wait the timer is armed with afterwards
        std::int64_t days;
        int hours, minutes, seconds;  // what the face shows
        bool repaints;
    } const steps[] = {
        {"12:34:56.200", 13, 12, 34, 56, 200, false, 800, 0, 12, 34, 56, false},
        {"half a second on", 13, 12, 34, 56, 700, false, 300, 0, 12, 34, 56, false},
        {"the next second", 13, 12, 34, 57, 0, false, 1000, 0, 12, 34, 57, true},
        {"a tick late", 13, 12, 34, 59, 990, false, 10, 0, 12, 34, 59, true},
        {"a minute", 13, 12, 35, 0, 4, false, 996, 0, 12, 35, 0, true},
        {"set forward", 13, 23, 59, 59, 600, true, 400, 0, 23, 59, 59, true},
        {"midnight", 14, 0, 0, 0, 0, false, 1000, 1, 0, 0, 0, true},
        {"set back", 13, 12, 0, 0, 250, true, 750, 0, 12, 0, 0, true},
        {"set back within the second", 13, 12, 0, 0, 100, true, 900, 0, 12, 0, 0, false},
    };
    for (const Step& s : steps) {
        g_test_ms = local_ms(s.day, s.hour, s.minute, s.second, s.ms);
        const bool repainted = s.by_time_change ? w.repainted_by(WM_TIMECHANGE) : w.invalid_after_tick();
        EXPECT_EQ(repainted, s.repaints) << s.name;
        EXPECT_EQ(g_shell.timer.armed_ms, static_cast<UINT>(s.armed)) << s.name;
        EXPECT_EQ(g_elapsed.days, s.days) << s.name;
        EXPECT_EQ(g_elapsed.hours, s.hours) << s.name;
        EXPECT_EQ(g_elapsed.minutes, s.minutes) << s.name;
        EXPECT_EQ(g_elapsed.seconds, s.seconds) << s.name;
        // The comparison paint goes through zerohour_paint, which records g_elapsed in g_shown as
        // drawn. The record is put back afterwards, so that the comparison does not change which
        // fields the next step finds moved.
        EXPECT_EQ(w.differences_before_and_after_outside_paints([](HDC dc) {
            ShownLook<Elapsed> shown = g_shown;
            gadget_frames::paint_whole_with(g_gadget, dc);
            g_shown = shown;
        }), "") << s.name;
    }
    g_clock = platform;
}
