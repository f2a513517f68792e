// The battery gadget's frames drawn through its real paint hook into memory and compared, pixel by pixel,
// with what its own bitmaps predict; then many thousands of frames to show that nothing leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "cellcharge.h"
#include "gadget.h"
#include "robustness.h"
#include "shell/tests/gadget_frames.h"
#include "testkit.h"

namespace {

using testkit::Canvas;

// The expected pixels come from the same resources the gadget paints with, so changed artwork
// needs no change here. A bitmap that fails to load leaves a null pointer, which SetUp checks
// before a test reads it.
struct Art {
    std::unique_ptr<Canvas> back, number, emergency;
    Art() {
        HMODULE self = GetModuleHandleA(nullptr);
        back.reset(testkit::canvas_of_resource(self, "BACK"));
        number.reset(testkit::canvas_of_resource(self, "NUMBER"));
        emergency.reset(testkit::canvas_of_resource(self, "EMERGENCY"));
    }
};

// The frame the bitmaps predict for a look: the face, the digits OR-ed into their cells, then the bands
// and the ticker copied over it.
std::uint32_t predicted(const Art& art, const BatteryLook& look, int x, int y) {
    // The tests run in reverse paint order: what is painted last is looked up first and returns.
    // The digits end at row 69, between the upper band (rows 0 to 35) and the ticker (from row
    // 71), so no digit pixel is lost to these early returns.
    if (look.top_row != NO_BAND && y < BAND_HEIGHT) return art.emergency->pixel(x, look.top_row + y);
    if (look.bottom_row != NO_BAND && y >= BOTTOM_BAND_Y) return art.emergency->pixel(x, look.bottom_row + y - BOTTOM_BAND_Y);
    if (look.ticker && y >= TICKER_Y && y < TICKER_Y + TICKER_HEIGHT) {
        // Inside the slice the strip hides the ticker background; beside it the background shows.
        // With strip_x 46 and strip_width 168, x 45 is background and x 46 is strip column 0.
        if (x >= look.strip_x && x < look.strip_x + look.strip_width)
            return art.emergency->pixel(look.strip_src + x - look.strip_x, TICKER_STRIP_ROW + y - TICKER_Y);
        return art.emergency->pixel(x, TICKER_BACK_ROW + y - TICKER_Y);
    }
    std::uint32_t p = art.back->pixel(x, y);
    int v = look.number;
    int digits[3] = {(v % 1000) / 100, (v % 100) / 10, v % 10};
    // Leading zeros stay blank but the units digit is drawn even for 0: 7 lights one cell, 85 two,
    // and 100 all three, its middle zero included because the test is on v, not on the digit.
    bool drawn[3] = {digits[0] != 0, v > 9, true};
    for (int k = 0; k < 3; ++k) {
        int cx = 122 + 21 * k;
        if (drawn[k] && x >= cx && x < cx + 21 && y >= 41 && y < 41 + 29)
            p |= art.number->pixel(digits[k] * 21 + x - cx, y - 41);
    }
    return p;
}

// Returns "" when the frame matches, else the first mismatch.
std::string compare(const Canvas& frame, const Art& art, const BatteryLook& look) {
    // Rows go from top to bottom and x runs fastest, so the mismatch reported is the topmost one,
    // and the leftmost within its row.
    for (int y = 0; y < BATTERY_HEIGHT; ++y)
        for (int x = 0; x < BATTERY_WIDTH; ++x) {
            std::uint32_t want = predicted(art, look, x, y), got = frame.pixel(x, y);
            if (want != got) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, expected %06X", x, y, got, want);
                return buf;
            }
        }
    return "";
}

// A state to draw: the reading goes through the presence rule, while the two counters are set
// directly to reach a chosen ticker position and blink phase without running ticks.
struct Look {
    const char* name;
    int reading;
    int ticker_x, blink_count;
};
// Between them the looks cover no bands, each level band, both blink phases (3 % 32 is below 16,
// 20 % 32 is not), the absent bands, and a strip clipped at the right edge (46, 206) and at the
// left (-130).
const Look looks[] = {
    {"85", 85, 214, 0},      {"60", 60, 214, 0},          {"30", 30, 214, 0},
    {"15-ticker", 15, 46, 3}, {"15-blink", 15, -130, 20}, {"absent", BATTERY_UNKNOWN, 214, 0},
    {"15-entering", 15, 206, 0},
};

// Paints into a memory canvas without a window. Bitmaps are loaded and freed around each test, so
// a test that changes g_shell.bitmaps must put the handles back before TearDown.
class Frames : public testing::Test {
protected:
    Art art;
    Canvas frame{BATTERY_WIDTH, BATTERY_HEIGHT};
    HDC scratch = CreateCompatibleDC(nullptr);
    void SetUp() override {
        ASSERT_TRUE(art.back && art.number && art.emergency) << "the program's bitmaps did not load";
        load_bitmaps_of(&g_gadget, GetModuleHandleA(nullptr));
    }
    void TearDown() override {
        free_gadget_bitmaps();
        DeleteDC(scratch);
    }
    // Starts from a fresh Battery so that no count carries over from the look before. The probe
    // comes first: it makes the single sample's value count at once. battery_animate is not
    // called, so the counters stay exactly as given.
    void show(const Look& l) {
        g_battery = Battery();
        battery_probe(g_battery, l.reading);
        battery_sample(g_battery, l.reading);
        g_battery.ticker_x = l.ticker_x;
        g_battery.blink_count = l.blink_count;
    }
    void paint() { cellcharge_paint(frame.dc(), scratch); }
};

}  // namespace

TEST_F(Frames, EveryLookIsWhatTheBitmapsPredict) {
    for (const Look& l : looks) {
        show(l);
        // A fill that the face has to cover completely: a pixel the paint skips keeps this colour
        // and shows up as a mismatch.
        frame.fill(0xFF00FF);
        paint();
        EXPECT_EQ(compare(frame, art, battery_look(g_battery)), "") << "look " << l.name;
        frame.save_bmp(testkit::screenshot_path(std::string("cellcharge-") + l.name));
    }
}

TEST_F(Frames, BlankHundredsCellKeepsTheFace) {
    // 85 leaves the hundreds cell to the face; 100 lights it.
    for (int reading : {85, 100}) {
        // The hundreds cell covers x 122 to 142 and y 41 to 69. No band or ticker appears at 85 or
        // 100, so a difference from the face there can come only from a digit.
        show({"", reading, 214, 0});
        paint();
        bool lit = false;
        for (int y = 41; y < 70; ++y)
            for (int x = 122; x < 143; ++x)
                if (frame.pixel(x, y) != art.back->pixel(x, y)) lit = true;
        EXPECT_EQ(lit, reading == 100) << "reading " << reading;
    }
}

TEST_F(Frames, AMissingBitmapDrawsNothing) {
    show({"", 85, 214, 0});
    // The handle is kept and put back, as the rest of the test and TearDown work on the same
    // table.
    HBITMAP number = g_shell.bitmaps[BMP_NUMBER];
    g_shell.bitmaps[BMP_NUMBER] = nullptr;
    frame.fill(0xFF00FF);
    paint();
    for (int y = 41; y < 70; ++y)
        for (int x = 122; x < 185; ++x)
            ASSERT_EQ(frame.pixel(x, y), art.back->pixel(x, y)) << "without NUMBER the digit cells show the face";
    g_shell.bitmaps[BMP_NUMBER] = number;
    HBITMAP back = g_shell.bitmaps[BMP_BACK];
    g_shell.bitmaps[BMP_BACK] = nullptr;
    frame.fill(0xFF00FF);
    paint();
    // (60, 60) lies left of the digit cells, and 85 % has no bands or ticker, so BACK is the only
    // bitmap that could have covered it.
    EXPECT_EQ(frame.pixel(60, 60), 0xFF00FFu) << "without BACK the surface keeps what it held";
    g_shell.bitmaps[BMP_BACK] = back;
}

TEST_F(Frames, AHundredThousandPaintsAcrossTheLooksKeepNoGdiObject) {
    const int n = sizeof looks / sizeof looks[0], frames = 100000;
    EXPECT_TRUE(testkit::long_paint_run(frame, frames, [&](HDC, int i) {
        show(looks[i % n]);
        paint();
    }));
    // 99999 % 7 is 4, so the run ends on "15-blink"; its state is set again to compare the frame
    // left on the canvas with a known look.
    const Look& last = looks[(frames - 1) % n];
    show(last);
    EXPECT_EQ(compare(frame, art, battery_look(g_battery)), "") << "last frame, look " << last.name;
}

namespace {

std::vector<int> g_script;  // the readings the window's ticks take, in order
std::size_t g_next_reading = 0;
// Past its end the script repeats its last reading, so a script of one value is a steady battery;
// an empty script reads as unknown.
int scripted_reading() { return g_script.empty() ? BATTERY_UNKNOWN : g_script[std::min(g_next_reading++, g_script.size() - 1)]; }

// Expands runs of (reading, count): {{85, 3}, {86, 2}} gives 85, 85, 85, 86, 86.
std::vector<int> readings(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [reading, count] : runs) out.insert(out.end(), count, reading);
    return out;
}

}  // namespace

TEST(Window, AfterEveryScriptedTickTheWindowShowsAWholeRepaintOfItsState) {
    // The run lengths matter: 60 ticks at 15 % outlast a ticker pass of 54 and a blink cycle of
    // 32, and runs of 28 exceed the 26 samples that switch presence, leaving ticks to check after
    // the switch.
    struct Script {
        const char* name;
        std::vector<int> readings;  // the probe's and the first sample's, then one per tick
    } const scripts[] = {
        {"levels up and down", readings({{85, 3}, {86, 2}, {60, 2}, {30, 2}, {71, 2}, {100, 2}, {40, 2}})},
        {"low: the ticker across and the blink", readings({{21, 2}, {15, 60}, {21, 2}, {20, 4}})},
        {"a battery lost and found", readings({{50, 2}, {BATTERY_UNKNOWN, 28}, {30, 28}})},
        {"a desktop machine", readings({{BATTERY_UNKNOWN, 10}})},
    };
    int (*platform)() = g_read_battery;
    // Replaced before a window exists, because creating it already takes two readings.
    g_read_battery = scripted_reading;
    for (const Script& s : scripts) {
        g_script = s.readings;
        g_next_reading = 0;
        gadget_frames::GadgetWindow w(g_gadget);
        ASSERT_NE(w.hwnd(), nullptr);
        for (std::size_t k = 2; k < s.readings.size(); ++k) {
            w.tick();
            // The whole repaint goes through the paint hook, which records its look in g_shown.
            // Saving and restoring it keeps the next tick comparing against what the window itself
            // last drew; otherwise a missed repaint could go unnoticed.
            std::string diff = w.differences_before_and_after_outside_paints([](HDC dc) {
                ShownLook<BatteryLook> shown = g_shown;
                gadget_frames::paint_whole_with(g_gadget, dc);
                g_shown = shown;
            });
            ASSERT_EQ(diff, "") << s.name << ", tick " << k - 1 << " (reading " << s.readings[k] << ")";
        }
    }
    g_read_battery = platform;
}

TEST(Window, AFaceThatStandsStillLeavesNothingToRepaint) {
    int (*platform)() = g_read_battery;
    g_read_battery = scripted_reading;
    for (int reading : {BATTERY_UNKNOWN, 85, 55}) {
        g_script = {reading};
        g_next_reading = 0;
        gadget_frames::GadgetWindow w(g_gadget);
        ASSERT_NE(w.hwnd(), nullptr);
        w.tick();
        // 40 ticks span a full blink cycle of 32, which shows that the running blink count does
        // not cause a repaint while no low band is drawn.
        for (int k = 0; k < 40; ++k) ASSERT_FALSE(w.invalid_after_tick()) << "reading " << reading << ", tick " << k + 2;
    }
    g_script = {15};
    g_next_reading = 0;
    gadget_frames::GadgetWindow w(g_gadget);
    w.tick();
    EXPECT_TRUE(w.invalid_after_tick()) << "at 15 % the ticker moves on every tick";
    g_read_battery = platform;
}
