// memload's frames drawn through its real paint hook into memory and read back against what its own
// bitmaps predict: the bars, the load, the slots cut and uncut; a missing bitmap; the long paint run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/random.h"
#include "gadget.h"
#include "memload.h"
#include "robustness.h"
#include "shell/tests/gadget_frames.h"
#include "testkit.h"

using namespace memload;
using testkit::Canvas;

namespace {

// The program's four bitmaps as canvases, taken straight from the resources of the test executable
// so that a prediction does not go through the shell's bitmap table. One that fails to load is
// null and stops the test in SetUp.
struct Art {
    std::unique_ptr<Canvas> back, number, cut, numbers;
    Art() {
        HMODULE self = GetModuleHandleA(nullptr);
        back.reset(testkit::canvas_of_resource(self, "BACK"));
        number.reset(testkit::canvas_of_resource(self, "NUMBER"));
        cut.reset(testkit::canvas_of_resource(self, "CUT"));
        numbers.reset(testkit::canvas_of_resource(self, "NUMBERS"));
    }
};

// The face with the four text lines on it, drawn here in the face's font at the places the lines go:
// (4, 12), (4, 24), (4, 36), (4, 48), white on no background.
std::unique_ptr<Canvas> face_with_text(const Art& art, const std::wstring (&lines)[4]) {
    std::unique_ptr<Canvas> face(new Canvas(MEM_WIDTH, MEM_HEIGHT));
    BitBlt(face->dc(), 0, 0, MEM_WIDTH, MEM_HEIGHT, art.back->dc(), 0, 0, SRCCOPY);
    // Each line gets its own call with a step of 0 and a row worked out here, so the expected face
    // does not lean on the stepping memload_paint relies on.
    for (int i = 0; i < 4; ++i) draw_gadget_text(face->dc(), 4, 12 + 12 * i, 0, &lines[i], 1);
    return face;
}

// Pixels that a text line lit on the face.
int ink(const Canvas& face, const Art& art, int line) {
    int n = 0;
    for (int y = 12 + 12 * line; y < 24 + 12 * line; ++y)
        for (int x = 4; x < MEM_WIDTH; ++x) n += face.pixel(x, y) != art.back->pixel(x, y);
    return n;
}

// The looks must be those from before the paint, because painting moves the slots on.
struct Frame {
    MemoryReading reading;
    SlotLook looks[SLOT_COUNT];
};

// What the face and the bitmaps predict at (x, y) for a reading and the slot looks of its paint.
std::uint32_t predicted(const Canvas& face, const Art& art, const Frame& f, int x, int y, bool with_cut = true) {
    // The layers go on in memload_paint's order: face and text, number, bars, slots.
    std::uint32_t p = face.pixel(x, y);
    const int load = static_cast<int>(f.reading.load);
    const int digits[3] = {(load % 1000) / 100, (load % 100) / 10, load % 10};
    // Leading zeros stay blank, but a zero after a drawn digit shows: 5 draws one cell, 47 two,
    // and 100 all three because its tens test is load > 9, not a nonzero digit.
    const bool drawn[3] = {digits[0] != 0, load > 9, true};
    for (int c = 0; c < 3; ++c) {
        const int cx = LOAD_X + 21 * c;
        // The number is blitted with SRCPAINT, so its pixels are ORed onto the face; the bars and
        // bands below replace what is under them.
        if (drawn[c] && x >= cx && x < cx + 21 && y >= LOAD_Y && y < LOAD_Y + 29)
            p |= art.number->pixel(digits[c] * 21 + x - cx, y - LOAD_Y);
    }
    // Colours here are 0xRRGGBB, as Canvas::pixel is compared, whereas a COLORREF keeps red in the
    // low byte.
    struct Bar {
        int x, free;
        std::uint32_t bright, dim;
    } bars[2] = {{PHYSICAL_BAR_X, free_percent(f.reading.available_physical, f.reading.total_physical), 0x008000, 0x004000},
                 {VIRTUAL_BAR_X, free_percent(f.reading.available_virtual, f.reading.total_virtual), 0x800000, 0x400000}};
    for (const Bar& b : bars)
        if (x >= b.x && x < b.x + BAR_WIDTH && y >= BAR_TOP && y < BAR_BOTTOM) p = y < split_row(b.free) ? b.bright : b.dim;
    for (const SlotLook& l : f.looks) {
        if (l.cut) {
            // Without the CUT bitmap the pixel keeps the face's value, and no counter takes the
            // band's place.
            if (with_cut && x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + CUT_HEIGHT)
                p = art.cut->pixel(x - l.x, l.source_y + y - l.y);
        } else if (x >= l.x && x < l.x + 5 * COUNTER_CELL_W && y >= l.y && y < l.y + COUNTER_CELL_H) {
            // Cell k counts from the left and shows the digit of 10^(4-k), zeros included: for
            // 838, cell 0 gives 838 / 10000 = 0 and cell 2 gives 838 / 100 % 10 = 8.
            const int k = (x - l.x) / COUNTER_CELL_W;
            int power = 1;
            for (int i = 0; i < 4 - k; ++i) power *= 10;
            const int d = (l.counter / power) % 10;
            p |= art.numbers->pixel(d * COUNTER_CELL_W + (x - l.x) % COUNTER_CELL_W, y - l.y);
        }
    }
    return p;
}

// Returns the first pixel that differs, row by row from the top, or an empty string when the whole
// frame matches.
std::string compare(const Canvas& frame, const Canvas& face, const Art& art, const Frame& f, bool with_cut = true) {
    for (int y = 0; y < MEM_HEIGHT; ++y)
        for (int x = 0; x < MEM_WIDTH; ++x) {
            const std::uint32_t want = predicted(face, art, f, x, y, with_cut), got = frame.pixel(x, y);
            if (want != got) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, expected %06X", x, y, got, want);
                return buf;
            }
        }
    return "";
}

class Frames : public testing::Test {
protected:
    Art art;
    Canvas frame{MEM_WIDTH, MEM_HEIGHT};
    HDC scratch = CreateCompatibleDC(nullptr);
    void SetUp() override {
        ASSERT_TRUE(art.back && art.number && art.cut && art.numbers) << "the program's bitmaps did not load";
        load_bitmaps_of(&g_gadget, GetModuleHandleA(nullptr));
        seed_random(1);
        g_meter = Meter();
        meter_start(g_meter, next_random);
    }
    void TearDown() override {
        free_gadget_bitmaps();
        DeleteDC(scratch);
    }
    void read(unsigned load, std::uint64_t total, std::uint64_t avail, std::uint64_t vtotal, std::uint64_t vavail) {
        g_meter.reading.load = load;
        g_meter.reading.total_physical = total;
        g_meter.reading.available_physical = avail;
        g_meter.reading.total_virtual = vtotal;
        g_meter.reading.available_virtual = vavail;
    }
    // Paints once and moves the slots on as the next tick does; returns what the rules say this paint
    // showed.
    Frame paint() {
        Frame f;
        f.reading = g_meter.reading;
        slot_looks(g_meter, f.looks);
        frame.fill(0xFF00FF);
        memload_paint(frame.dc(), scratch);
        slots_step(g_meter);
        return f;
    }
    // The face with the lines of a total and an available byte count.
    std::unique_ptr<Canvas> face(const wchar_t* total, const wchar_t* avail) {
        const std::wstring lines[4] = {L"Total", total, L"Avail", avail};
        return face_with_text(art, lines);
    }
};

// 64-bit, so that products such as 16 * GIB do not overflow.
const std::uint64_t GIB = 1ull << 30;

}  // namespace

// The cases share one meter. Load 5 cuts no slot and so resets the stages, which lets the bands
// grow from the start again at 100. Loads 5 and 100 also take both bars to their ends, where one
// of the two fills is skipped.
TEST_F(Frames, LoadBarsAndSlotsAreWhatTheBitmapsPredict) {
    struct Case {
        const char* name;
        unsigned load;
        std::uint64_t total, avail, vtotal, vavail;
        const wchar_t *total_line, *avail_line;
    } cases[] = {
        // 25 % free: the physical bar splits at row 101
        {"47", 47, 16 * GIB, 4 * GIB, 2 * GIB, GIB, L"... 17179869184", L"... 4294967296"},
        {"5", 5, 8 * GIB, 8 * GIB, 4 * GIB, 0, L"... 8589934592", L"... 8589934592"},
        {"100", 100, 4 * GIB, 0, 2 * GIB, 2 * GIB, L"... 4294967296", L"... 0"},
    };
    for (const Case& c : cases) {
        read(c.load, c.total, c.avail, c.vtotal, c.vavail);
        auto expected = face(c.total_line, c.avail_line);
        for (int line = 0; line < 4; ++line) ASSERT_GT(ink(*expected, art, line), 8) << "the font drew no text line " << line;
        // Three paints take a newly cut band through each of its widths.
        for (int i = 0; i < 3; ++i) {
            Frame f = paint();
            EXPECT_EQ(compare(frame, *expected, art, f), "") << "load " << c.name << ", paint " << i;
        }
        frame.save_bmp(testkit::screenshot_path(std::string("memload-") + c.name));
    }
    // 25 * 128 / 100 = 32 puts the physical split at row 69 + 32 = 101, and 50 % puts the virtual
    // one at 69 + 64 = 133; the split row belongs to the dim part.
    read(47, 16 * GIB, 4 * GIB, 2 * GIB, GIB);
    paint();
    EXPECT_EQ(frame.pixel(5, 100), 0x008000u) << "row 100 of the physical bar is bright";
    EXPECT_EQ(frame.pixel(5, 101), 0x004000u) << "row 101 is dim";
    EXPECT_EQ(frame.pixel(16, 132), 0x800000u) << "50 % of virtual memory free: bright down to row 132";
    EXPECT_EQ(frame.pixel(16, 133), 0x400000u);
}

TEST_F(Frames, ACutSlotShowsItsBandGrowingAndTheFirstCounterCounts) {
    read(0, 8 * GIB, 4 * GIB, 2 * GIB, GIB);
    auto expected = face(L"... 8589934592", L"... 4294967296");
    Frame f = paint();
    EXPECT_EQ(f.looks[0].counter, 838);
    EXPECT_EQ(compare(frame, *expected, art, f), "");
    read(61, 8 * GIB, 4 * GIB, 2 * GIB, GIB);
    // Load 61 cuts slots 0 to 5. The paint at load 0 left slot 5 at stage 0, so its band starts at
    // the narrowest width.
    for (int width : {97, 111, 125}) {
        f = paint();
        ASSERT_TRUE(f.looks[5].cut);
        EXPECT_EQ(f.looks[5].width, width);
        EXPECT_EQ(compare(frame, *expected, art, f), "") << "slot 5 band " << width << " wide";
    }
    // The band covers the slot's counter window.
    EXPECT_EQ(frame.pixel(155, 100), art.cut->pixel(155 - 126, 34 + 100 - 95));
    frame.save_bmp(testkit::screenshot_path("memload-61"));
}

TEST_F(Frames, AMissingBitmapDrawsNothing) {
    read(52, 8 * GIB, 2 * GIB, 2 * GIB, GIB);
    // The handle is kept and put back below, so that TearDown's free_gadget_bitmaps finds it in
    // the table again.
    HBITMAP cut = g_shell.bitmaps[BMP_CUT];
    g_shell.bitmaps[BMP_CUT] = nullptr;
    Frame f = paint();
    EXPECT_EQ(compare(frame, *face(L"... 8589934592", L"... 2147483648"), art, f, false), "")
        << "without CUT the cut slots show the face";
    g_shell.bitmaps[BMP_CUT] = cut;
}

TEST_F(Frames, AHundredThousandPaintsAcrossTheLoadsKeepNoGdiObject) {
    const int frames = 100000;
    Frame last;
    EXPECT_TRUE(testkit::long_paint_run(frame, frames, [&](HDC, int i) {
        read(static_cast<unsigned>((i / 7) % 101), 16 * GIB, (i % 17) * GIB, 2 * GIB, (i % 3) * GIB / 2);
        last.reading = g_meter.reading;
        slot_looks(g_meter, last.looks);
        memload_paint(frame.dc(), scratch);
        slots_step(g_meter);
    }));
    // The last frame read 16 GiB in all and 99999 mod 17 = 5 GiB available.
    EXPECT_EQ(compare(frame, *face(L"... 17179869184", L"... 5368709120"), art, last), "") << "the last frame";
}

TEST(Reading, TheSystemReportsItsMemoryIn64Bits) {
    MemoryReading r = read_memory();
    EXPECT_GT(r.total_physical, 0u);
    EXPECT_LE(r.available_physical, r.total_physical);
    EXPECT_LE(r.load, 100u);
    MEMORYSTATUSEX ex = {};
    ex.dwLength = sizeof ex;
    ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
    // Only the total is compared between the two calls, as available memory can move from one to
    // the next.
    EXPECT_EQ(r.total_physical, ex.ullTotalPhys) << "the 64-bit count, not the 32-bit field";
}

namespace {

// g_read_memory is a plain function pointer and cannot carry state, so the script hands over its
// reading through this global.
MemoryReading g_scripted;
MemoryReading scripted_memory() { return g_scripted; }

}  // namespace

// Scripted readings through the window's own ticks: after every tick, and again after the desktop's own
// paints between ticks (strips, a paint of nothing), the window shows what a whole repaint of the same
// state draws (the counters and bands as the ticks moved them), byte lines, bars and number included.
TEST(Window, AfterEveryScriptedSampleAndEveryOutsidePaintTheWindowShowsAWholeRepaintOfItsState) {
    MemoryReading (*platform)() = g_read_memory;
    g_read_memory = scripted_memory;
    struct Reading {
        unsigned load;
        std::uint64_t avail, vavail;
        int ticks;
    } const script[] = {
        {47, 3 * GIB, 1 * GIB, 4}, {52, 3 * GIB - 4096, 1 * GIB, 4}, {61, GIB, GIB / 2, 5},
        {100, GIB / 8, 0, 4},      {5, 7 * GIB, 2 * GIB, 4},
    };
    g_scripted = MemoryReading{script[0].load, 8 * GIB, script[0].avail, 2 * GIB, script[0].vavail};
    gadget_frames::GadgetWindow w(g_gadget);
    ASSERT_NE(w.hwnd(), nullptr);
    auto whole_repaint = [](HDC dc) {
        const ShownLook<MeterLook> shown = g_shown;
        gadget_frames::paint_whole_with(g_gadget, dc);
        g_shown = shown;
    };
    for (const Reading& r : script) {
        g_scripted = MemoryReading{r.load, 8 * GIB, r.avail, 2 * GIB, r.vavail};
        for (int t = 0; t < r.ticks; ++t) {
            EXPECT_TRUE(w.invalid_after_tick()) << "slot 9's counter runs on every tick";
            EXPECT_EQ(w.differences_before_and_after_outside_paints(whole_repaint), "")
                << "load " << r.load << ", tick " << t + 1;
        }
    }
    g_read_memory = platform;
}
