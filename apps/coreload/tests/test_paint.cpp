// coreload's frames drawn through its real paint hook into memory and read back against what its own
// bitmaps predict; a missing bitmap; and the long paint run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "coreload.h"
#include "gadget.h"
#include "robustness.h"
#include "shell/tests/gadget_frames.h"
#include "tests/kernel_script.h"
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

// The face with the three text lines on it, drawn here in the face's font at the places the lines go:
// (72, 56), (72, 72), (72, 88), white on no background.
std::unique_ptr<Canvas> face_with_text(const Art& art, const std::wstring (&lines)[3]) {
    std::unique_ptr<Canvas> face(new Canvas(CORE_WIDTH, CORE_HEIGHT));
    BitBlt(face->dc(), 0, 0, CORE_WIDTH, CORE_HEIGHT, art.back->dc(), 0, 0, SRCCOPY);
    for (int i = 0; i < 3; ++i) draw_gadget_text(face->dc(), 72, 56 + 16 * i, 0, &lines[i], 1);
    return face;
}

// Pixels that a text line lit on the face (white over the dark well).
int ink(const Canvas& face, const Art& art, int line) {
    int n = 0;
    for (int y = 56 + 16 * line; y < 56 + 16 * line + 16; ++y)
        for (int x = 72; x < CORE_WIDTH; ++x) n += face.pixel(x, y) != art.back->pixel(x, y);
    return n;
}

// What the face and the bitmaps predict at (x, y). A row shows its number and bar when it exists and has
// a value; otherwise the placeholder and the unlit bar.
std::uint32_t predicted(const Canvas& face, const Art& art, const Display& d, int x, int y, bool with_number = true,
                        bool with_gage = true) {
    std::uint32_t p = face.pixel(x, y);
    for (int k = 0; k < MAX_ROWS; ++k) {
        const int ry = 123 + 20 * k;
        if (k < d.rows && d.known[k]) {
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

std::string compare(const Canvas& frame, const Canvas& face, const Art& art, const Display& d, bool with_number = true,
                    bool with_gage = true) {
    for (int y = 0; y < CORE_HEIGHT; ++y)
        for (int x = 0; x < CORE_WIDTH; ++x) {
            std::uint32_t want = predicted(face, art, d, x, y, with_number, with_gage), got = frame.pixel(x, y);
            if (want != got) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, expected %06X", x, y, got, want);
                return buf;
            }
        }
    return "";
}

const wchar_t* const BRAND = L"Intel(R) Core(TM) i7 CPU";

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
    // Rows with their values; a row listed in `failed` has no value (its sample was not taken).
    void show(int rows, const std::vector<int>& values, int failed = -1) {
        g_display = Display();
        g_display.rows = rows;
        int k = 0;
        for (int v : values) g_display.values[k++] = v;
        if (failed >= 0) g_display.known[failed] = false;
    }
    void paint() {
        frame.fill(0xFF00FF);
        coreload_paint(frame.dc(), scratch);
    }
    // The face with the lines of the Intel processor above and the rows' count.
    std::unique_ptr<Canvas> intel_face(const wchar_t* logical) {
        const std::wstring lines[3] = {BRAND, L"Intel", logical};
        return face_with_text(art, lines);
    }
};

}  // namespace

TEST_F(Frames, OneProcessorShowsOneRowAndThreePlaceholders) {
    show(1, {37});
    paint();
    auto face = intel_face(L"Logical CPU：1");
    for (int line = 0; line < 3; ++line) ASSERT_GT(ink(*face, art, line), 20) << "the font drew no text line " << line;
    EXPECT_EQ(compare(frame, *face, art, g_display), "");
    // 37 %: 74 lit pixels and 126 unlit in the row's bar.
    int lit = 0, unlit = 0;
    for (int x = 148; x < 348; ++x) (frame.pixel(x, 128) == art.gage->pixel(x - 148, 4) ? lit : unlit) += 1;
    EXPECT_EQ(lit, 74);
    EXPECT_EQ(unlit, 126);
    frame.save_bmp(testkit::screenshot_path("coreload-one"));
}

TEST_F(Frames, RowsOfEveryLoadAreWhatTheBitmapsPredict) {
    struct Case {
        const char* name;
        int rows;
        std::vector<int> values;
        int failed;
        const wchar_t* logical;
    } cases[] = {
        {"four", 4, {37, 100, 3, 64}, -1, L"Logical CPU：4"},
        {"two", 2, {0, 9}, -1, L"Logical CPU：2"},
        {"full", 1, {100}, -1, L"Logical CPU：1"},
        // Loads read a moment outside 0..100 are drawn as 100 and 0.
        {"over", 3, {101, -1, 55}, -1, L"Logical CPU：3"},
        // A sample not taken: row 0 shows the placeholder and the unlit bar; the others their last loads.
        {"failed", 3, {0, 80, 20}, 0, L"Logical CPU：3"},
        {"closed", 1, {0}, 0, L"Logical CPU：1"},
    };
    for (const Case& c : cases) {
        show(c.rows, c.values, c.failed);
        paint();
        EXPECT_EQ(compare(frame, *intel_face(c.logical), art, g_display), "") << c.name;
        if (std::string(c.name) == "four") frame.save_bmp(testkit::screenshot_path("coreload-four"));
    }
}

TEST_F(Frames, WithoutCpuidTheNameReadsNoSupportOverAnEmptyVendorLine) {
    g_processor = identify_processor(false, Cpuid());
    show(1, {12});
    paint();
    const std::wstring lines[3] = {L"No Support", L"", L"Logical CPU：1"};
    auto face = face_with_text(art, lines);
    EXPECT_EQ(ink(*face, art, 1), 0);
    EXPECT_EQ(compare(frame, *face, art, g_display), "");
}

TEST_F(Frames, AMissingBitmapDrawsNothing) {
    show(2, {45, 80});
    auto face = intel_face(L"Logical CPU：2");
    HBITMAP number = g_shell.bitmaps[BMP_NUMBER];
    g_shell.bitmaps[BMP_NUMBER] = nullptr;
    paint();
    EXPECT_EQ(compare(frame, *face, art, g_display, false, true), "") << "without NUMBER: no digit cells";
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
    auto look = [&](int i) { show(1 + i % 4, {i % 103, (i * 7) % 101, (i * 13) % 100, 100 - i % 100}, i % 5 ? -1 : 0); };
    EXPECT_TRUE(testkit::long_paint_run(frame, frames, [&](HDC, int i) {
        look(i);
        coreload_paint(frame.dc(), scratch);
    }));
    look(frames - 1);  // four rows
    EXPECT_EQ(compare(frame, *intel_face(L"Logical CPU：4"), art, g_display), "") << "last frame";
}

// The program's own start on the real kernel and CPUID: the window samples once a second, and after its
// first tick its rows hold loads of this machine's processors.
TEST(Window, SamplesTheRealProcessorsOnItsTicks) {
    coreload_start();
    ASSERT_TRUE(g_sampler.open) << "NtQuerySystemInformation not found";
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(g_sampler.slots, static_cast<int>(info.dwNumberOfProcessors)) << "the kernel reports its processors";
    EXPECT_TRUE(cpuid_available());
    EXPECT_FALSE(g_processor.name.empty());
    EXPECT_NE(g_processor.name, "No Support");

    HWND w = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    ASSERT_NE(w, nullptr);
    const std::int64_t created = g_sampler.previous_time;
    EXPECT_TRUE(testkit::wait_for([&] {
        testkit::pump(0);
        return g_sampler.previous_time != created;
    }, 5000)) << "no tick sampled the kernel";
    const int rows = info.dwNumberOfProcessors < 4 ? static_cast<int>(info.dwNumberOfProcessors) : 4;
    EXPECT_EQ(g_display.rows, rows);
    EXPECT_EQ(text_lines(g_processor, g_display)[2], L"Logical CPU：" + std::to_wstring(rows));
    for (int k = 0; k < g_display.rows; ++k) {
        EXPECT_TRUE(g_display.known[k]) << "row " << k;
        EXPECT_GE(g_display.values[k], -1) << "row " << k;
        EXPECT_LE(g_display.values[k], 101) << "row " << k;
    }
    EXPECT_EQ(std::wstring(g_gadget.gadget_tooltip()).substr(0, 7), L"CPU利用率 ");
    DestroyWindow(w);
    testkit::pump(0);
}

// Scripted loads through the window's own ticks: after every tick the window shows what a whole repaint
// of the same state draws, and a second whose loads did not move repaints nothing.
TEST(Window, AfterEveryScriptedSampleTheWindowShowsAWholeRepaintOfItsState) {
    Kernel k;
    k.processors = 3;
    k.now = 1000 * SECOND;
    k.idle = {50 * SECOND, 50 * SECOND, 50 * SECOND};
    coreload_start();  // the real processor's name
    g_sampler = LoadSampler();
    sampler_open(g_sampler, k.query());
    sampler_sample(g_sampler, k.query());
    g_query = k.query();
    gadget_frames::GadgetWindow w(g_gadget);
    ASSERT_NE(w.hwnd(), nullptr);
    struct Second {
        int loads[3];  // percent busy of each processor over the second
        bool fails;    // the time query fails
        bool repaints;
    } const seconds[] = {
        {{10, 20, 30}, false, true}, {{10, 20, 30}, false, false}, {{10, 25, 30}, false, true},
        {{100, 0, 37}, false, true}, {{100, 0, 37}, true, true},   {{100, 0, 37}, false, true},
        {{100, 0, 37}, false, false},
    };
    for (std::size_t i = 0; i < sizeof seconds / sizeof seconds[0]; ++i) {
        const Second& s = seconds[i];
        k.now += SECOND;
        for (int p = 0; p < 3; ++p) k.idle[p] += SECOND * (100 - s.loads[p]) / 100;
        k.fail_time = s.fails;
        EXPECT_EQ(w.invalid_after_tick(), s.repaints) << "second " << i + 1;
        EXPECT_EQ(w.differences_before_and_after_outside_paints([](HDC dc) {
            ShownLook<FaceLook> shown = g_shown;
            gadget_frames::paint_whole_with(g_gadget, dc);
            g_shown = shown;
        }), "") << "second " << i + 1;
    }
    EXPECT_EQ(g_display.values[2], 37);
    g_query = SystemQuery();
}
