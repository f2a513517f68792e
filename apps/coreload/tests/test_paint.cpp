// coreload's frames drawn through its real paint hook into memory and read back against what its own
// bitmaps predict; a missing bitmap; and the long paint run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "coreload.h"
#include "gadget.h"
#include "robustness.h"
#include "testkit.h"

using namespace coreload;
using testkit::Canvas;

namespace {

struct Art {
    std::unique_ptr<Canvas> back, number, gage;
    Art() {
        HMODULE self = GetModuleHandleA(nullptr);
        back.reset(testkit::canvas_of_resource(self, "BACK"));
        number.reset(testkit::canvas_of_resource(self, "NUMBER"));
        gage.reset(testkit::canvas_of_resource(self, "GAGE"));
    }
};

// The three text lines: the rows of the face that the text may touch.
bool in_text(int x, int y) { return x >= 72 && y >= 56 && y < 56 + 3 * 16; }

// What the bitmaps predict at (x, y) outside the text lines.
std::uint32_t predicted(const Art& art, const Display& d, int x, int y, bool with_number = true, bool with_gage = true) {
    std::uint32_t p = art.back->pixel(x, y);
    for (int k = 0; k < MAX_ROWS; ++k) {
        const int ry = 123 + 20 * k;
        if (k < d.rows) {
            const int v = drawn_value(d.values[k]), w = lit_width(v);
            const int digits[3] = {(v % 1000) / 100, (v % 100) / 10, v % 10};
            const bool drawn[3] = {digits[0] != 0, v > 9, true};
            if (with_number && y >= ry && y < ry + 12) {
                for (int c = 0; c < 3; ++c)
                    if (drawn[c] && x >= 97 + 9 * c && x < 106 + 9 * c) p |= art.number->pixel(digits[c] * 9 + x - 97 - 9 * c, y - ry);
                if (x >= 126 && x < 140) p |= art.number->pixel(x - 126, 12 + y - ry);
            }
            if (with_gage && x >= 148 && x < 348 && y >= ry + 1 && y < ry + 11)
                p = x - 148 < w ? art.gage->pixel(x - 148, y - ry - 1) : art.gage->pixel(x - 148, 10 + y - ry - 1);
        } else {
            if (with_number && x >= 116 && x < 140 && y >= ry && y < ry + 12) p = art.number->pixel(14 + x - 116, 12 + y - ry);
            if (with_gage && x >= 148 && x < 348 && y >= ry + 1 && y < ry + 11) p = art.gage->pixel(x - 148, 10 + y - ry - 1);
        }
    }
    return p;
}

std::string compare(const Canvas& frame, const Art& art, const Display& d, bool with_number = true,
                    bool with_gage = true) {
    for (int y = 0; y < CORE_HEIGHT; ++y)
        for (int x = 0; x < CORE_WIDTH; ++x) {
            if (in_text(x, y)) continue;
            std::uint32_t want = predicted(art, d, x, y, with_number, with_gage), got = frame.pixel(x, y);
            if (want != got) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, expected %06X", x, y, got, want);
                return buf;
            }
        }
    return "";
}

// Pixels of each text line that the text lit (white over the dark well).
int lit_in_line(const Canvas& frame, const Art& art, int line) {
    int n = 0;
    for (int y = 56 + 16 * line; y < 56 + 16 * line + 14; ++y)
        for (int x = 72; x < CORE_WIDTH - 16; ++x)
            if (frame.pixel(x, y) != art.back->pixel(x, y) && (frame.pixel(x, y) & 0xFF) > 0x80) ++n;
    return n;
}

class Frames : public testing::Test {
protected:
    Art art;
    Canvas frame{CORE_WIDTH, CORE_HEIGHT};
    HDC scratch = CreateCompatibleDC(nullptr);
    void SetUp() override {
        ASSERT_TRUE(art.back && art.number && art.gage) << "the program's bitmaps did not load";
        load_bitmaps_of(&g_gadget, GetModuleHandleA(nullptr));
        g_processor.name = "Intel(R) Core(TM) i7 CPU";
        g_processor.vendor = "Intel";
    }
    void TearDown() override {
        free_gadget_bitmaps();
        DeleteDC(scratch);
    }
    void show(int rows, int v0, int v1 = 0, int v2 = 0, int v3 = 0) {
        g_display = Display();
        g_display.rows = rows;
        int v[4] = {v0, v1, v2, v3};
        for (int k = 0; k < rows; ++k) g_display.values[k] = v[k];
    }
    void paint() {
        frame.fill(0xFF00FF);
        coreload_paint(frame.dc(), scratch);
    }
};

}  // namespace

TEST_F(Frames, OneProcessorShowsOneRowAndThreePlaceholders) {
    show(1, 37);
    paint();
    EXPECT_EQ(compare(frame, art, g_display), "");
    // 37 %: 74 lit pixels and 126 unlit in the row's bar.
    int lit = 0, unlit = 0;
    for (int x = 148; x < 348; ++x) (frame.pixel(x, 128) == art.gage->pixel(x - 148, 4) ? lit : unlit) += 1;
    EXPECT_EQ(lit, 74);
    EXPECT_EQ(unlit, 126);
    for (int line = 0; line < 3; ++line) EXPECT_GT(lit_in_line(frame, art, line), 20) << "text line " << line;
    frame.save_bmp(testkit::screenshot_path("coreload-one"));
}

TEST_F(Frames, RowsOfEveryLoadAreWhatTheBitmapsPredict) {
    struct Case {
        const char* name;
        int rows, v[4];
    } cases[] = {
        {"four", 4, {37, 100, 3, 64}}, {"two", 2, {0, 9}}, {"full", 1, {100}},
        {"over", 3, {101, -1, 55}},    {"closed", 1, {-1}},
    };
    for (const Case& c : cases) {
        show(c.rows, c.v[0], c.v[1], c.v[2], c.v[3]);
        paint();
        EXPECT_EQ(compare(frame, art, g_display), "") << c.name;
        if (std::string(c.name) == "four") frame.save_bmp(testkit::screenshot_path("coreload-four"));
    }
}

TEST_F(Frames, AMissingBitmapDrawsNothing) {
    show(2, 45, 80);
    HBITMAP number = g_shell.bitmaps[BMP_NUMBER];
    g_shell.bitmaps[BMP_NUMBER] = nullptr;
    paint();
    EXPECT_EQ(compare(frame, art, g_display, false, true), "") << "without NUMBER: no digit cells";
    g_shell.bitmaps[BMP_NUMBER] = number;
    HBITMAP back = g_shell.bitmaps[BMP_BACK];
    g_shell.bitmaps[BMP_BACK] = nullptr;
    paint();
    EXPECT_EQ(frame.pixel(5, 5), 0xFF00FFu) << "without BACK the surface keeps what it held";
    EXPECT_EQ(frame.pixel(150, 125), art.gage->pixel(2, 1)) << "the bars are still drawn";
    g_shell.bitmaps[BMP_BACK] = back;
}

TEST_F(Frames, AHundredThousandPaintsAcrossTheLoadsKeepNoGdiObject) {
    const int frames = 100000;
    auto look = [&](int i) { show(1 + i % 4, i % 103, (i * 7) % 101, (i * 13) % 100, 100 - i % 100); };
    EXPECT_TRUE(testkit::long_paint_run(frame, frames, [&](HDC, int i) {
        look(i);
        coreload_paint(frame.dc(), scratch);
    }));
    look(frames - 1);
    EXPECT_EQ(compare(frame, art, g_display), "") << "last frame";
    for (int line = 0; line < 3; ++line) EXPECT_GT(lit_in_line(frame, art, line), 20) << "text line " << line;
}

TEST(Sampler, TheRealKernelReportsTheProcessorsAndTheirLoads) {
    SystemQuery q = system_query();
    ASSERT_TRUE(q) << "NtQuerySystemInformation not found";
    LoadSampler s;
    sampler_open(s, q);
    EXPECT_GE(s.slots, 1);
    EXPECT_EQ(s.slots, static_cast<int>(s.processors)) << "the kernel reports its processors";
    sampler_sample(s, q);
    Sleep(300);
    const int load = sampler_sample(s, q);
    EXPECT_GE(load, -2);
    EXPECT_LE(load, 102);
    EXPECT_TRUE(cpuid_available());
    Processor p = identify_processor(cpuid_available(), cpuid);
    EXPECT_FALSE(p.name.empty());
    EXPECT_NE(p.name, "No Support");
}
