// memload's rules: the slots over a table of loads, the counters' start values, the bar splits.
#include <gtest/gtest.h>

#include <ostream>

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
    slots_paint(m, looks);
    EXPECT_EQ(looks[0].counter, 838) << "00838 on the first paint";
    slots_paint(m, looks);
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
        slots_paint(m, looks);
        EXPECT_EQ(cut_pattern(looks), c.pattern) << "load " << c.load;
        EXPECT_EQ(cut_count(c.load), static_cast<int>(std::string(c.pattern).find('.')));
    }
}

TEST(Slots, ACutBandGrowsOverThreePaintsAndACounterComesBackAtOnce) {
    Meter m = started();
    m.reading.load = 52;
    SlotLook looks[SLOT_COUNT];
    for (int i = 0; i < 5; ++i) slots_paint(m, looks);
    const int counter5 = m.slots[5].counter;
    m.reading.load = 61;  // slot 5 is cut from now on
    struct Step {
        int width, x, source_y;
    } steps[] = {{97, 126 + 16, 0}, {111, 126 + 8, 17}, {125, 126, 34}, {125, 126, 34}};
    for (const Step& s : steps) {
        slots_paint(m, looks);
        ASSERT_TRUE(looks[5].cut);
        EXPECT_EQ(looks[5].width, s.width);
        EXPECT_EQ(looks[5].x, s.x);
        EXPECT_EQ(looks[5].y, 95);
        EXPECT_EQ(looks[5].source_y, s.source_y);
    }
    EXPECT_EQ(m.slots[5].counter, counter5) << "a cut slot's counter stands still";
    m.reading.load = 52;
    slots_paint(m, looks);
    EXPECT_FALSE(looks[5].cut) << "the counter shows at once";
    EXPECT_EQ(looks[5].counter, counter5);
    EXPECT_EQ(looks[5].x, 155);
    EXPECT_EQ(looks[5].y, 99);
    m.reading.load = 61;
    slots_paint(m, looks);
    EXPECT_EQ(looks[5].width, 97) << "the band grows afresh";
}

TEST(Slots, CountersWrapAt32768) {
    Meter m = started();
    m.slots[9].counter = 32767;
    SlotLook looks[SLOT_COUNT];
    slots_paint(m, looks);
    EXPECT_EQ(looks[9].counter, 32767);
    slots_paint(m, looks);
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

// What a tick's change covers, by part: each slot's band place (bit k), the number, the two bars and
// the four text lines, at the places the face gives them.
struct Covered {
    int slots = 0;
    bool number = false, physical = false, virtual_bar = false;
    int lines = 0;
    bool operator==(const Covered& o) const {
        return slots == o.slots && number == o.number && physical == o.physical && virtual_bar == o.virtual_bar &&
               lines == o.lines;
    }
};
std::ostream& operator<<(std::ostream& os, const Covered& c) {
    return os << "slots " << c.slots << " number " << c.number << " bars " << c.physical << c.virtual_bar << " lines "
              << c.lines;
}
Covered covered(const Change& ch) {
    Covered c;
    for (int i = 0; i < ch.count(); ++i) {
        const Area& a = ch.area(i);
        for (int k = 0; k < SLOT_COUNT; ++k)
            if (a.x == SLOT_PLACES[k].band_x && a.y == SLOT_PLACES[k].band_y && a.w == 125 && a.h == 17) c.slots |= 1 << k;
        if (a.x == 248 && a.y == 146 && a.w == 63 && a.h == 29) c.number = true;
        if (a.x == 3 && a.y == 69 && a.w == 8 && a.h == 128) c.physical = true;
        if (a.x == 14 && a.y == 69 && a.w == 8 && a.h == 128) c.virtual_bar = true;
        for (int l = 0; l < 4; ++l)
            if (a.x == 4 && a.y == 12 + 12 * l && a.w == 336 && a.h == 12) c.lines |= 1 << l;
    }
    return c;
}

}  // namespace

TEST(Repaint, EachTickRepaintsTheRunningCountersAndOnlyWhatElseMoved) {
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
    SlotLook looks[SLOT_COUNT];
    slots_paint(m, looks);
    MeterLook shown = look_of(m.reading, looks);
    struct Tick {
        const char* name;
        unsigned load;
        std::uint64_t avail;
        Covered want;
    } const ticks[] = {
        // Slots 0 to 3 cut at 47 %: their bands grow over the first three paints, then stand.
        {"47 %, second paint", 47, 530, {0b1111111111, false, false, false, 0}},
        {"47 %, third paint", 47, 530, {0b1111111111, false, false, false, 0}},
        {"47 %, the bands stand", 47, 530, {0b1111110000, false, false, false, 0}},
        {"52 %: slot 4 cut", 52, 530, {0b1111110000, true, false, false, 0}},
        {"52 %, slot 4 grows", 52, 530, {0b1111110000, false, false, false, 0}},
        {"52 %, slot 4 grown", 52, 530, {0b1111110000, false, false, false, 0}},
        {"52 %, standing", 52, 530, {0b1111100000, false, false, false, 0}},
        {"avail moves within its split row", 52, 531, {0b1111100000, false, false, false, 0b1000}},
        {"avail moves the split", 52, 250, {0b1111100000, false, true, false, 0b1000}},
        {"100 %: slots to 8 cut", 100, 250, {0b1111100000, true, false, false, 0}},
        {"100 %, slots 5 to 8 grow", 100, 250, {0b1111100000, false, false, false, 0}},
        {"100 %, slots 5 to 8 grown", 100, 250, {0b1111100000, false, false, false, 0}},
        {"100 %, all standing but slot 9's counter", 100, 250, {0b1000000000, false, false, false, 0}},
    };
    for (const Tick& t : ticks) {
        m.reading = reading(t.load, t.avail);
        MeterLook next = next_look(m);
        EXPECT_EQ(covered(meter_change(shown, next)), t.want) << t.name;
        slots_paint(m, looks);
        shown = look_of(m.reading, looks);
    }
}
