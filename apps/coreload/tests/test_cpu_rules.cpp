// coreload's rules on scripted kernel answers and CPUID answers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpu_rules.h"
#include "kernel_script.h"

using namespace coreload;

namespace {


}  // namespace

// The first sample can only store idle times and the clock; the second turns their growth into
// loads. The three slots check an exact share, a fraction that rounds down and one that rounds up.
TEST(Sampler, TwoSamplesASecondApartGiveTheLoadsRoundedAndTheFirstGivesZero) {
    Kernel k;
    k.processors = 3;
    k.now = 1000 * SECOND;
    // The starting idle times must not be 0, since the sampler takes a stored 0 as no earlier
    // sample and would report 0 again.
    k.idle = {50 * SECOND, 60 * SECOND, 70 * SECOND};
    LoadSampler s;
    sampler_open(s, k.query());
    EXPECT_EQ(s.slots, 3);
    EXPECT_TRUE(sampler_sample(s, k.query()));
    EXPECT_EQ(sampler_load(s, 0), 0) << "no previous idle time: zero";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sampler_load(s, i), 0);
    k.now += SECOND;
    // idle 0.25 s -> 75 %; 0.996 s -> 0.4 % + 0.5 -> 0; 0.3704 s -> 62.96 + 0.5 -> 63
    k.idle = {k.idle[0] + SECOND / 4, k.idle[1] + 9960000, k.idle[2] + 3704000};
    EXPECT_TRUE(sampler_sample(s, k.query()));
    EXPECT_EQ(sampler_load(s, 0), 75);
    EXPECT_EQ(sampler_load(s, 1), 0);
    EXPECT_EQ(sampler_load(s, 2), 63);
    // The stored load still carries the 0.5 added for rounding; sampler_load cuts it to 75.
    EXPECT_DOUBLE_EQ(s.load[0], 75.5);
    EXPECT_EQ(sampler_load(s, 3), 0) << "a slot that does not exist";
    EXPECT_EQ(sampler_load(s, -1), 0);
}

// Takes two good samples, then fails each of the two queries in turn and checks that loads and
// clock stay as they were, and finally lets a sample succeed.
TEST(Sampler, FailingQueriesAreNotTakenAndChangeNoSlot) {
    Kernel k;
    k.now = 100 * SECOND;
    k.idle = {SECOND, SECOND};
    LoadSampler s;
    sampler_open(s, k.query());
    sampler_sample(s, k.query());
    k.now += SECOND;
    // Half a second idle in one second gives 50.5, read as 50; a tenth of a second gives 90.5,
    // read as 90.
    k.idle = {SECOND + SECOND / 2, SECOND + SECOND / 10};
    ASSERT_TRUE(sampler_sample(s, k.query()));
    ASSERT_EQ(sampler_load(s, 0), 50);
    ASSERT_EQ(sampler_load(s, 1), 90);

    k.fail_time = true;
    k.now += SECOND;
    // Clock and idle times both advance by one second here and are not touched again, so the last
    // sample of the test still has this second to account for.
    k.idle = {k.idle[0] + SECOND, k.idle[1] + SECOND};
    const int queries = k.performance_queries;
    EXPECT_FALSE(sampler_sample(s, k.query()));
    // The time of day is asked first, so its failure must return before the performance counter in
    // the script goes up.
    EXPECT_EQ(k.performance_queries, queries) << "nothing queried after the failed time";
    EXPECT_EQ(s.previous_time, 101 * SECOND) << "the failed time changes nothing";
    EXPECT_EQ(sampler_load(s, 1), 90);

    k.fail_time = false;
    k.fail_performance = true;
    EXPECT_FALSE(sampler_sample(s, k.query()));
    EXPECT_EQ(sampler_load(s, 0), 50) << "rows kept";
    EXPECT_EQ(sampler_load(s, 1), 90);
    // The time query succeeded this time, yet the clock must not be stored: otherwise the next
    // span would be too short for the idle growth it is divided into.
    EXPECT_EQ(s.previous_time, 101 * SECOND);

    // Working again: two seconds of wall time against the idle of two seconds: load 0 (+0.5).
    k.fail_performance = false;
    // The stored clock is still 101 s and now is 102 s, and each slot was idle for that same
    // second: 100 - 100 + 0.5 = 0.5, read as 0.
    EXPECT_TRUE(sampler_sample(s, k.query()));
    EXPECT_EQ(sampler_load(s, 0), 0);
}

// Covers a span of zero and a negative one. Both samples count as taken, with load 0, and both
// move the stored values on.
TEST(Sampler, NoTimeBetweenSamplesGivesZeroLoadInsteadOfDividingByZero) {
    Kernel k;
    k.now = 100 * SECOND;
    k.idle = {SECOND, SECOND};
    LoadSampler s;
    sampler_open(s, k.query());
    sampler_sample(s, k.query());
    k.idle = {SECOND + 10, SECOND + 20};  // the same time of day
    EXPECT_TRUE(sampler_sample(s, k.query()));
    EXPECT_EQ(sampler_load(s, 0), 0);
    EXPECT_EQ(sampler_load(s, 1), 0);
    EXPECT_EQ(s.previous_idle[1], SECOND + 20) << "the idle times still move on";
    // The span is now minus one second; the sampler accepts the earlier clock and will measure the
    // next sample from it.
    k.now -= SECOND;  // a clock set back
    EXPECT_TRUE(sampler_sample(s, k.query()));
    EXPECT_DOUBLE_EQ(s.load[0], 0.0);
}

// Opens one sampler several times in a row, which also shows that each opening replaces the slots
// of the one before.
TEST(Sampler, ClosedOrWithoutProcessorsItHasOneSlot) {
    LoadSampler s;
    sampler_open(s, SystemQuery());
    EXPECT_FALSE(s.open);
    EXPECT_EQ(s.slots, 1);
    EXPECT_FALSE(sampler_sample(s, SystemQuery()));
    Kernel k;
    k.processors = 0;
    sampler_open(s, k.query());
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.slots, 1);
    // One slot still needs a buffer for one processor's record, 48 bytes.
    EXPECT_EQ(s.performance.size(), static_cast<std::size_t>(PERFORMANCE_SIZE));
    // Read as a signed byte, 200 would come out as -56.
    k.processors = 200;
    sampler_open(s, k.query());
    EXPECT_EQ(s.slots, 200) << "the count is an unsigned byte";
    sampler_close(s);
    EXPECT_FALSE(s.open);
    // The query itself works here, so the refusal comes from the closed state alone.
    EXPECT_FALSE(sampler_sample(s, k.query()));
}

TEST(Sampler, CountsConvertAsLowUnsignedPlusHighSigned) {
    // The top bit of the low half is set; taken as signed, the half would add -1 instead of
    // 4294967295.
    EXPECT_DOUBLE_EQ(count_to_double(0xFFFFFFFFll), 4294967295.0);
    EXPECT_DOUBLE_EQ(count_to_double(0x100000000ll), 4294967296.0);
    EXPECT_DOUBLE_EQ(count_to_double(-1), -1.0);
    // The high half is 1 and the low half 0x23456789: 4294967296 + 591751049 = 4886718345.
    EXPECT_DOUBLE_EQ(count_to_double(0x123456789ll), 4886718345.0);
}

// Loads are set by hand to check truncation, clamping and averaging without a kernel. In the
// four-row case 10 + 20 + 30 + 41 = 101, and 101 / 4 gives 25; with eight processors the first
// four give 300 / 4 = 75.
TEST(Display, RowsAverageAndTooltip) {
    struct Case {
        int processors;
        std::vector<double> loads;
        bool sampled;
        int rows;
        const wchar_t* tip;
    } cases[] = {
        {1, {37.7}, true, 1, L"CPU利用率  37%"},
        {4, {10, 20, 30, 41}, true, 4, L"CPU利用率  25%"},
        {8, {100, 100, 50, 50, 0, 0, 0, 0}, true, 4, L"CPU利用率  75%"},  // the four rows shown
        {1, {100}, true, 1, L"CPU利用率 100%"},
        // Loads read a moment outside 0..100 count as they are drawn.
        {1, {-1.5}, true, 1, L"CPU利用率   0%"},
        {2, {101.5, 99.5}, true, 2, L"CPU利用率  99%"},
        // A sample not taken: row 0 has no value, the others keep their last loads.
        {2, {0, 100}, false, 2, L"CPU利用率 100%"},
        {1, {0}, false, 1, L"CPU利用率 ---%"},
    };
    for (const Case& c : cases) {
        LoadSampler s;
        s.open = true;
        // display_update reads just the slot count and the loads, so the sampler's other buffers
        // can stay empty.
        s.slots = c.processors;
        s.load = c.loads;
        Display d;
        display_update(d, s, c.sampled);
        EXPECT_EQ(d.rows, c.rows) << c.processors << " processors";
        EXPECT_EQ(d.known[0], c.sampled) << c.processors << " processors";
        for (int i = 1; i < d.rows; ++i) EXPECT_TRUE(d.known[i]) << "row " << i << " keeps its load";
        // The Display is new in each case, so rows past the count still hold their initial 0.
        for (int i = d.rows; i < MAX_ROWS; ++i) EXPECT_EQ(d.values[i], 0);
        wchar_t tip[64];
        display_tooltip(d, tip, 64);
        EXPECT_STREQ(tip, c.tip) << c.processors << " processors";
    }
}

// Idle and wall time are read apart, so an idle processor can come out at -1 for a moment: a load that
// was taken, drawn as 0. A sample whose query failed is no load at all.
TEST(Display, ALoadTakenBelowZeroIsAnIdleZeroAndAFailedSampleHasNoValue) {
    Kernel k;
    k.processors = 1;
    k.now = 100 * SECOND;
    k.idle = {SECOND};
    LoadSampler s;
    sampler_open(s, k.query());
    sampler_sample(s, k.query());
    k.now += SECOND;
    k.idle = {SECOND + 10200000};  // 1.02 s idle in 1 s: 100 - 102 + 0.5 = -1.5
    Display d;
    // The sample is an argument, so it has finished before display_update starts reading the loads
    // through its reference to s.
    display_update(d, s, sampler_sample(s, k.query()));
    EXPECT_TRUE(d.known[0]);
    // Truncation is toward zero, so -1.5 becomes -1 and not -2.
    EXPECT_EQ(d.values[0], -1);
    EXPECT_EQ(drawn_value(d.values[0]), 0);
    k.fail_performance = true;
    display_update(d, s, sampler_sample(s, k.query()));
    // The sampler still holds the load from before; the false result of the sample is what takes
    // the value away from row 0.
    EXPECT_FALSE(d.known[0]) << "a failed query is not drawn as a load";
}

// One percent lights two of the bar's 200 pixels, so 37 lights 74. Values outside the range are
// clamped first, which keeps the lit part within the bar.
TEST(Display, DrawnValuesAreClampedAndBarsSplitAtTheirShare) {
    struct Case {
        int value, drawn, lit;
    } cases[] = {{37, 37, 74}, {100, 100, 200}, {0, 0, 0}, {101, 100, 200}, {-1, 0, 0}, {1, 1, 2}, {99, 99, 198}};
    for (const Case& c : cases) {
        EXPECT_EQ(drawn_value(c.value), c.drawn) << c.value;
        EXPECT_EQ(lit_width(drawn_value(c.value)), c.lit) << c.value;
    }
}

namespace {

// A processor that answers CPUID from a table of leaves.
struct Chip {
    // Each entry must hold four values in the order EAX, EBX, ECX, EDX, because the callable reads
    // all four.
    std::map<std::uint32_t, std::vector<std::uint32_t>> leaves;
    Cpuid cpuid() const {
        // Captures the Chip by pointer, so the Chip must outlive the callable. A leaf that is not
        // in the table answers with zeros.
        return [this](std::uint32_t leaf, std::uint32_t r[4]) {
            auto it = leaves.find(leaf);
            for (int i = 0; i < 4; ++i) r[i] = it == leaves.end() ? 0 : it->second[i];
        };
    }
};

// Packs four characters with the first in the lowest byte, the reverse of registers_text: "Genu"
// becomes 0x756E6547. The last byte is widened before its shift so that it cannot run into a sign
// bit.
std::uint32_t word(const char* four) {
    return static_cast<std::uint8_t>(four[0]) | static_cast<std::uint8_t>(four[1]) << 8 |
           static_cast<std::uint8_t>(four[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[3])) << 24;
}

// Leaf 0 with a vendor string (EBX, EDX, ECX) and a highest leaf.
Chip chip(const char* vendor, std::uint32_t highest, std::uint32_t signature = 0) {
    Chip c;
    // The vendor string needs twelve characters. Its last four go into ECX and its middle four
    // into EDX, since the table is in register order and not in string order.
    c.leaves[0] = {highest, word(vendor), word(vendor + 8), word(vendor + 4)};
    c.leaves[1] = {signature, 0, 0, 0};
    // Announces no extended leaf beyond this one, so the name comes from leaf 1 unless brand() is
    // called afterwards.
    c.leaves[0x80000000u] = {0x80000000u, 0, 0, 0};
    return c;
}

// Adds a brand string to a chip: the text is padded with zero bytes or cut to 48, then split into
// three leaves of sixteen bytes, and leaf 0x80000000 is raised to announce them.
void brand(Chip& c, const std::string& text) {
    std::string b = text;
    b.resize(48, '\0');
    c.leaves[0x80000000u] = {0x80000004u, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        std::vector<std::uint32_t> r(4);
        for (int i = 0; i < 4; ++i) r[i] = word(b.data() + k * 16 + i * 4);
        c.leaves[0x80000002u + k] = r;
    }
}

}  // namespace

TEST(Identify, EveryVendorStringOfTheTable) {
    struct Case {
        const char* id;
        const char* vendor;
        int row;
    } cases[] = {
        {"GenuineIntel", "Intel", 0},   {"AuthenticAMD", "AMD", 1},       {"CyrixInstead", "Cyrix", 2},
        {"CentaurHauls", "Centaur", 3}, {"NexGenDriven", "NexGen", 4},    {"GenuineTMx86", "Transmeta", 5},
        {"RiseRiseRise", "Rise", 6},    {"UMC UMC UMC ", "UMC", 7},       {"SiS SiS SiS ", "SiS", 8},
        {"Geode by NSC", "National Semiconductor", 9}, {"HygonGenuine", "", -1},
    };
    for (const Case& c : cases) {
        Chip x = chip(c.id, 1, 0x0600);
        Processor p = identify_processor(true, x.cpuid());
        EXPECT_EQ(p.vendor, c.vendor) << c.id;
        EXPECT_EQ(p.vendor_row, c.row) << c.id;
        // Rows 0 to 2 are left out because they have model tables; for Cyrix the signature 0x0600
        // used here finds "6x86MX".
        if (c.row >= 3 || c.row < 0) {
            EXPECT_EQ(p.name, "Unknown") << c.id << ": no model table";
        }
    }
}

// The chip also carries signature 0x0670, which the Intel table knows, so a wrong fall back to the
// table would show up as a Pentium III name, even for the empty brand.
TEST(Identify, BrandStringsFromTheirFirstNonBlank) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"Intel(R) Core(TM) i7 CPU", "Intel(R) Core(TM) i7 CPU"},
        {"        Intel(R) Xeon(R)  CPU   E5", "Intel(R) Xeon(R)  CPU   E5"},
        {" AMD Ryzen 7 5800X 8-Core Processor             ", "AMD Ryzen 7 5800X 8-Core Processor             "},
        {"                                               X", "X"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Chip x = chip("GenuineIntel", 0x16, 0x0670);
        brand(x, c.text);
        EXPECT_EQ(identify_processor(true, x.cpuid()).name, c.name) << "\"" << c.text << "\"";
    }
    // Four extended leaves are not enough: bit 31 cleared, 3 < 4: the model tables.
    Chip x = chip("GenuineIntel", 1, 0x0670);
    x.leaves[0x80000000u] = {0x80000003u, 0, 0, 0};
    EXPECT_EQ(identify_processor(true, x.cpuid()).name, "Intel Pentium III or III Xeon");
}

// Looks up names by signature alone. 0xFF06A5 masked with 0x3FF0 is 0x06A0, and 0x0400 is a 486DX
// for Intel but unknown for AMD, since each vendor has its own table.
TEST(Identify, ModelTablesBySignatureWithTheirEndRows) {
    struct Case {
        const char* id;
        std::uint32_t eax;
        const char* name;
    } cases[] = {
        {"GenuineIntel", 0x0400, "486DX"},
        {"GenuineIntel", 0x0410, "486DX"},
        {"GenuineIntel", 0x0433, "487 or DX2"},  // stepping masked off
        {"GenuineIntel", 0x1480, "DX4 Overdrive"},
        {"GenuineIntel", 0x1540, "MMX Pentium Overdirve for Pentium(75-133MHz)"},
        {"GenuineIntel", 0x0650, "Pentium II or II Xeon or Celeron (Model 5)"},
        {"GenuineIntel", 0x06A0, "PentiumIII Xeon"},
        {"GenuineIntel", 0xFF06A5, "PentiumIII Xeon"},  // extended bits masked off
        {"GenuineIntel", 0x0F20, "Unknown"},
        {"AuthenticAMD", 0x0480, "Am486 WT"},
        {"AuthenticAMD", 0x04E0, "Am5x86 WT"},
        {"AuthenticAMD", 0x0590, "AMD-K6-3(Sharptooth)"},
        {"AuthenticAMD", 0x0400, "Unknown"},
        {"CyrixInstead", 0x0440, "MediaGX"},
        {"CyrixInstead", 0x0520, "6x86"},
        {"CyrixInstead", 0x0600, "6x86MX"},
        {"CyrixInstead", 0x0610, "Unknown"},
        {"CentaurHauls", 0x0520, "Unknown"},
    };
    for (const Case& c : cases) {
        // chip() announces no brand leaves, so the model table decides every name here.
        Chip x = chip(c.id, 2, c.eax);
        EXPECT_EQ(identify_processor(true, x.cpuid()).name, c.name) << c.id << " " << std::hex << c.eax;
    }
}

TEST(Identify, WithoutCpuidOrLeafOneNoSupport) {
    // The empty callable must not be called; the false flag returns before that.
    Processor none = identify_processor(false, Cpuid());
    EXPECT_EQ(none.vendor, "") << "no vendor string to look up";
    EXPECT_EQ(none.name, "No Support");
    // Leaf 1 holds a signature the Intel table knows, but the highest leaf is 0, so it must not be
    // used.
    Chip x = chip("GenuineIntel", 0, 0x0670);
    Processor p = identify_processor(true, x.cpuid());
    EXPECT_EQ(p.vendor, "Intel");
    EXPECT_EQ(p.name, "No Support") << "leaf 0 reports no leaf 1";
}

// Runs the whole path from scripted CPUID and kernel answers to the three text lines. Eight
// processors read as 4 because the line counts the rows shown, and a count of 0 reads as 1.
TEST(Text, TheLinesNameTheProcessorItsVendorAndTheRows) {
    struct Case {
        const char* vendor_id;
        const char* brand_text;  // null: no brand string
        std::uint32_t signature;
        unsigned char processors;
        const wchar_t* lines[3];
    } cases[] = {
        {"GenuineIntel", "  Intel(R) Core(TM) i7 CPU", 0, 1, {L"Intel(R) Core(TM) i7 CPU", L"Intel", L"Logical CPU：1"}},
        {"AuthenticAMD", "AMD Ryzen 7 5800X", 0, 8, {L"AMD Ryzen 7 5800X", L"AMD", L"Logical CPU：4"}},
        {"CyrixInstead", nullptr, 0x0520, 2, {L"6x86", L"Cyrix", L"Logical CPU：2"}},
        {"HygonGenuine", nullptr, 0x0520, 3, {L"Unknown", L"", L"Logical CPU：3"}},
        {nullptr, nullptr, 0, 0, {L"No Support", L"", L"Logical CPU：1"}},  // no CPUID, no processor count
    };
    for (const Case& c : cases) {
        Chip x;
        if (c.vendor_id) x = chip(c.vendor_id, 1, c.signature);
        if (c.brand_text) brand(x, c.brand_text);
        // A case without a vendor string stands for a processor without CPUID: the flag is false
        // and the callable empty.
        const Processor p = identify_processor(c.vendor_id != nullptr, c.vendor_id ? x.cpuid() : Cpuid());
        Kernel k;
        k.processors = c.processors;
        LoadSampler s;
        sampler_open(s, k.query());
        Display d;
        display_update(d, s, sampler_sample(s, k.query()));
        const TextLines t = text_lines(p, d);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], c.lines[i]) << (c.vendor_id ? c.vendor_id : "no CPUID") << ", line " << i;
    }
}

// Compares pairs of looks and expects exactly the rectangles that differ. Raw values go in, so 101
// against 100 and 0 against -1 must produce no area once they are clamped.
TEST(Repaint, OnlyTheRowsWhoseDrawnValueMovedAndTheTextWhenItChanges) {
    Processor p;
    p.name = "Chip";
    p.vendor = "Intel";
    // Builds a look from raw row values; unknown names a row that has no value, as row 0 has after
    // a failed sample.
    auto look = [&](int rows, std::vector<int> values, int unknown = -1) {
        Display d;
        d.rows = rows;
        for (std::size_t k = 0; k < values.size(); ++k) d.values[k] = values[k];
        if (unknown >= 0) d.known[unknown] = false;
        return face_look(p, d);
    };
    // Rows at y 123 + 20 k, from the number at x 97 to the bar's end at 348, 12 high; the text lines from
    // (72, 56) to the right edge, three 12-pixel lines 16 apart.
    auto row = [](int k) { return Area{97, 123 + 20 * k, 251, 12}; };
    // The width is 420 - 72 = 348 and the height 2 * 16 + 12 = 44.
    const Area text = {72, 56, 348, 44};
    struct Case {
        const char* name;
        FaceLook from, to;
        std::vector<Area> areas;
    } const cases[] = {
        {"the same loads", look(2, {3, 7}), look(2, {3, 7}), {}},
        {"row 1 moved", look(2, {3, 7}), look(2, {3, 8}), {row(1)}},
        {"101 and 100 draw alike", look(2, {100, -1}), look(2, {101, 0}), {}},
        {"a failed sample", look(4, {5, 5, 5, 5}), look(4, {5, 5, 5, 5}, 0), {row(0)}},
        {"every row", look(4, {1, 2, 3, 4}), look(4, {5, 6, 7, 8}), {row(0), row(1), row(2), row(3)}},
        {"the logical count", look(1, {9}), look(2, {9, 0}), {text, row(1)}},
    };
    // Going from one row to two changes the "Logical CPU" line and turns row 1 from the
    // placeholder into a 0, so both areas are expected while row 0 is not.
    for (const Case& c : cases) {
        Change ch = face_change(c.from, c.to);
        ASSERT_FALSE(ch.whole()) << c.name;
        ASSERT_EQ(ch.count(), static_cast<int>(c.areas.size())) << c.name;
        // Areas are compared by position, so the expected lists follow the order in which
        // face_change adds them: the text first, then the rows from the top.
        for (int i = 0; i < ch.count(); ++i) {
            const Area &a = ch.area(i), &w = c.areas[i];
            EXPECT_TRUE(a.x == w.x && a.y == w.y && a.w == w.w && a.h == w.h)
                << c.name << ": area " << i << " is (" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << ")";
        }
    }
}
