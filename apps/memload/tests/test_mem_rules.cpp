// memload's rules: the slots over a table of loads, the counters' start values, the bar splits.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "common/random.h"
#include "mem_rules.h"

using namespace memload;

namespace {

Meter started() {
    seed_random(1);  // the program never seeds: the generator starts from its initial state
    Meter m;
    meter_start(m, next_random);
    return m;
}

// What the slots show on one tick's paint, and then the move of the next tick.
void shown_then_ticked(Meter& m, SlotLook looks[SLOT_COUNT]) {
    slot_looks(m, looks);
    slots_step(m);
}

// Which slots a paint shows cut, as a string of 'c' (cut) and '.' (counter).
std::string cut_pattern(const SlotLook looks[SLOT_COUNT]) {
    std::string s;
    for (int k = 0; k < SLOT_COUNT; ++k) s += looks[k].cut ? 'c' : '.';
    return s;
}

}  // namespace

TEST(Slots, CountersStartFromTheUnseededGenerator) {
    Meter m = started();
    const int want[SLOT_COUNT] = {838, 758, 113, 515, 51, 627, 10, 419, 212, 86};
    for (int k = 0; k < SLOT_COUNT; ++k) {
        EXPECT_EQ(m.slots[k].counter, want[k]) << "slot " << k;
        EXPECT_EQ(m.slots[k].stage, 0);
    }
    SlotLook looks[SLOT_COUNT];
    shown_then_ticked(m, looks);
    EXPECT_EQ(looks[0].counter, 838) << "00838 on the first tick";
    shown_then_ticked(m, looks);
    EXPECT_EQ(looks[0].counter, 839) << "00839 on the next";
    EXPECT_EQ(looks[0].x, 200);
    EXPECT_EQ(looks[0].y, 10);
}

TEST(Slots, LoadsCutTheirShareOfSlots) {
    struct Case {
        unsigned load;
        const char* pattern;
    } cases[] = {
        {0, ".........."},  {9, ".........."},  {10, "c........."}, {47, "cccc......"},
        {52, "ccccc....."}, {99, "ccccccccc."}, {100, "ccccccccc."}, {4000000000u, "ccccccccc."},
    };
    for (const Case& c : cases) {
        Meter m = started();
        m.reading.load = c.load;
        SlotLook looks[SLOT_COUNT];
        shown_then_ticked(m, looks);
        EXPECT_EQ(cut_pattern(looks), c.pattern) << "load " << c.load;
        EXPECT_EQ(cut_count(c.load), static_cast<int>(std::string(c.pattern).find('.')));
    }
}

TEST(Slots, ACutBandGrowsOverThreeTicksAndACounterComesBackAtOnce) {
    Meter m = started();
    m.reading.load = 52;
    SlotLook looks[SLOT_COUNT];
    for (int i = 0; i < 5; ++i) shown_then_ticked(m, looks);
    const int counter5 = m.slots[5].counter;
    m.reading.load = 61;  // slot 5 is cut from now on
    struct Step {
        int width, x, source_y;
    } steps[] = {{97, 126 + 16, 0}, {111, 126 + 8, 17}, {125, 126, 34}, {125, 126, 34}};
    for (const Step& s : steps) {
        shown_then_ticked(m, looks);
        ASSERT_TRUE(looks[5].cut);
        EXPECT_EQ(looks[5].width, s.width);
        EXPECT_EQ(looks[5].x, s.x);
        EXPECT_EQ(looks[5].y, 95);
        EXPECT_EQ(looks[5].source_y, s.source_y);
    }
    EXPECT_EQ(m.slots[5].counter, counter5) << "a cut slot's counter stands still";
    m.reading.load = 52;
    shown_then_ticked(m, looks);
    EXPECT_FALSE(looks[5].cut) << "the counter shows at once";
    EXPECT_EQ(looks[5].counter, counter5);
    EXPECT_EQ(looks[5].x, 155);
    EXPECT_EQ(looks[5].y, 99);
    m.reading.load = 61;
    shown_then_ticked(m, looks);
    EXPECT_EQ(looks[5].width, 97) << "the band grows afresh";
}

TEST(Slots, CountersWrapAt32768) {
    Meter m = started();
    m.slots[9].counter = 32767;
    SlotLook looks[SLOT_COUNT];
    shown_then_ticked(m, looks);
    EXPECT_EQ(looks[9].counter, 32767);
    shown_then_ticked(m, looks);
    EXPECT_EQ(looks[9].counter, 0);
}

TEST(Bars, FreeShareAndSplitRow) {
    struct Case {
        std::uint64_t available, total;
        int free, split;
    } cases[] = {
        {25, 100, 25, 101},
        {0, 100, 0, 69},
        {100, 100, 100, 197},
        {4294967296ull, 17179869184ull, 25, 101},  // 4 of 16 GiB, beyond 32 bits
        {17179869183ull, 17179869184ull, 99, 195},
        {1, 3, 33, 111},
        {5, 0, 0, 69},  // no total: nothing free rather than a division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(free_percent(c.available, c.total), c.free) << c.available << " of " << c.total;
        EXPECT_EQ(split_row(free_percent(c.available, c.total)), c.split) << c.available << " of " << c.total;
    }
}

TEST(Text, TooltipAndByteLines) {
    MemoryReading r;
    r.load = 47;
    wchar_t tip[64];
    memory_tooltip(r, tip, 64);
    EXPECT_STREQ(tip, L"内存利用率  47%");
    r.load = 100;
    memory_tooltip(r, tip, 64);
    EXPECT_STREQ(tip, L"内存利用率 100%");
    wchar_t tiny[4];
    memory_tooltip(r, tiny, 4);
    EXPECT_EQ(std::wstring(tiny).size(), 3u);
    EXPECT_EQ(byte_line(17179869184ull), L"... 17179869184");
    EXPECT_EQ(byte_line(4294967295ull), L"... 4294967295") << "unsigned, not -1";
    EXPECT_EQ(byte_line(0), L"... 0");
}

TEST(Text, TotalThenAvailEachOverItsByteCount) {
    MemoryReading r;
    r.total_physical = 17179869184ull;
    r.available_physical = 4294967296ull;
    r.total_virtual = 2147352576ull;
    r.available_virtual = 1ull;
    const TextLines t = text_lines(r);
    const wchar_t* want[TEXT_LINES] = {L"Total", L"... 17179869184", L"Avail", L"... 4294967296"};
    for (int i = 0; i < TEXT_LINES; ++i) EXPECT_EQ(t[i], want[i]) << "line " << i;
}

namespace {

// The areas of a change as text, sorted: "x,y,w,h" each.
std::string areas_of(const Change& ch) {
    std::vector<std::string> all;
    for (int i = 0; i < ch.count(); ++i) {
        const Area& a = ch.area(i);
        all.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.w) + "," + std::to_string(a.h));
    }
    std::sort(all.begin(), all.end());
    std::string text;
    for (const std::string& a : all) text += a + " ";
    return text;
}

// The face's places: each slot's band place (125 x 17) and counter place (five 6 x 8 cells).
const int kBand[10][2] = {{169, 6}, {195, 24}, {136, 42}, {159, 60}, {106, 78}, {126, 95}, {70, 113}, {93, 131}, {39, 149}, {60, 166}};
const int kCounter[10][2] = {{200, 10}, {222, 28}, {165, 46}, {189, 63}, {132, 82}, {155, 99}, {100, 117}, {123, 135}, {66, 153}, {90, 170}};

struct Want {
    int bands = 0;     // slots whose band place is repainted (bit k)
    int counters = 0;  // slots whose counter's last `cells` digit cells are repainted
    int cells = 1;
    std::vector<Area> others;  // the number's cells, a bar's rows, a text line
    Change change() const {
        Change c;
        for (int k = 0; k < 10; ++k) {
            if (bands & 1 << k) c.add(Area{kBand[k][0], kBand[k][1], 125, 17});
            if (counters & 1 << k) c.add(Area{kCounter[k][0] + 6 * (5 - cells), kCounter[k][1], 6 * cells, 8});
        }
        for (const Area& a : others) c.add(a);
        return c;
    }
};

}  // namespace

// Each tick repaints the digit cells that turned in the running counters (the units, and the tens too
// when they turn), the band places of slots whose band grows or comes, and only what else moved: the
// number's cells that changed, a bar's rows between its old and new split, a text line whose count moved.
TEST(Repaint, EachTickRepaintsTheDigitsThatTurnedTheGrowingBandsAndOnlyWhatElseMoved) {
    Meter m;
    meter_start(m, [] { return 0; });
    auto reading = [](unsigned load, std::uint64_t avail) {
        MemoryReading r;
        r.load = load;
        r.total_physical = 1000;
        r.available_physical = avail;
        r.total_virtual = 400;
        r.available_virtual = 100;
        return r;
    };
    m.reading = reading(47, 530);
    MeterLook shown = meter_look(m);
    const Area line3{4, 48, 336, 12};
    struct Tick {
        const char* name;
        unsigned load;
        std::uint64_t avail;
        Want want;
    } const ticks[] = {
        // Slots 0 to 3 cut at 47 %: their bands grow over the first three paints, then stand; the
        // counters of slots 4 to 9 run from 0.
        {"47 %, second paint", 47, 530, {0b1111, 0b1111110000, 1, {}}},
        {"47 %, third paint", 47, 530, {0b1111, 0b1111110000, 1, {}}},
        {"47 %, the bands stand", 47, 530, {0, 0b1111110000, 1, {}}},
        // 47 -> 52: the tens and units cells of the number at (248, 146), 21 x 29 each
        {"52 %: slot 4 cut", 52, 530, {0b10000, 0b1111100000, 1, {Area{269, 146, 42, 29}}}},
        {"52 %, slot 4 grows", 52, 530, {0b10000, 0b1111100000, 1, {}}},
        {"52 %, slot 4 grown", 52, 530, {0b10000, 0b1111100000, 1, {}}},
        {"52 %, standing", 52, 530, {0, 0b1111100000, 1, {}}},
        {"avail moves within its split row", 52, 531, {0, 0b1111100000, 1, {line3}}},
        // 53 % free splits at row 136, 25 % at row 101: rows 101 to 135 change colour
        {"avail moves the split", 52, 250, {0, 0b1111100000, 1, {line3, Area{3, 101, 8, 35}}}},
        // slot 9's counter turns from 9 to 10: its tens and units
        {"100 %: slots to 8 cut", 100, 250, {0b111100000, 0b1000000000, 2, {Area{248, 146, 63, 29}}}},
        {"100 %, slots 5 to 8 grow", 100, 250, {0b111100000, 0b1000000000, 1, {}}},
        {"100 %, slots 5 to 8 grown", 100, 250, {0b111100000, 0b1000000000, 1, {}}},
        {"100 %, all standing but slot 9's counter", 100, 250, {0, 0b1000000000, 1, {}}},
    };
    for (const Tick& t : ticks) {
        // The slots move on as the last tick showed them, then the new sample.
        slots_step(m);
        m.reading = reading(t.load, t.avail);
        const MeterLook next = meter_look(m);
        EXPECT_EQ(areas_of(meter_change(shown, next)), areas_of(t.want.change())) << t.name;
        shown = next;
    }
}
