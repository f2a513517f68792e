/*
 * Turns the kernel's idle counters and the CPUID answers into what the face shows. An open sampler
 * remembers the idle times and the clock of its last good sample, and the next sample derives the
 * loads from their growth since then. display_update copies at most four of those loads into a
 * Display, notes whether row 0 has a value and averages the known rows. The tooltip, the text
 * lines and the face look are read from that Display, and two looks are compared to find the areas
 * to repaint.
 */
#include "cpu_rules.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace coreload {

// For -1 the halves are 4294967295 and -1, and 4294967295 - 4294967296 gives -1 again.
double count_to_double(std::int64_t v) {
    const std::uint64_t u = static_cast<std::uint64_t>(v);
    const std::uint32_t low = static_cast<std::uint32_t>(u & 0xFFFFFFFFu);
    const std::int32_t high = static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32));
    return static_cast<double>(low) + static_cast<double>(high) * 4294967296.0;
}

// Copies the bytes because a position in a byte buffer need not be aligned for a 64-bit read.
static std::int64_t read_i64(const unsigned char* p) {
    std::int64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void sampler_open(LoadSampler& s, const SystemQuery& query) {
    // Starting from a fresh sampler drops the history of an earlier opening; with an empty query
    // it also stays closed, with no loads stored.
    s = LoadSampler();
    if (!query) return;
    unsigned char basic[BASIC_SIZE] = {};
    // A failed basic query leaves the count at 0: one slot, as for a kernel that reports none.
    if (query(INFO_BASIC, basic, BASIC_SIZE) == 0) s.processors = basic[BASIC_PROCESSORS_OFFSET];
    s.slots = s.processors ? static_cast<int>(s.processors) : 1;
    // This size is also the size passed to every later performance query, so it must stay slots
    // times PERFORMANCE_SIZE.
    s.performance.assign(static_cast<std::size_t>(s.slots) * PERFORMANCE_SIZE, 0);
    // An idle time of 0 marks a slot without an earlier sample, which makes its first load 0.
    s.previous_idle.assign(s.slots, 0);
    s.load.assign(s.slots, 0.0);
    s.open = true;
}

// Both queries must succeed before anything in the sampler is written, so after a failure the next
// good sample spans the whole time since the last good one.
bool sampler_sample(LoadSampler& s, const SystemQuery& query) {
    if (!s.open || !query) return false;
    unsigned char day[TIME_OF_DAY_SIZE] = {};
    if (query(INFO_TIME_OF_DAY, day, TIME_OF_DAY_SIZE) != 0) return false;
    const std::int64_t now = read_i64(day + TIME_OF_DAY_CURRENT_OFFSET);
    // The answer goes into a separate buffer, so a query that fails halfway cannot spoil the
    // stored one.
    std::vector<unsigned char> perf(s.performance.size(), 0);
    if (query(INFO_PROCESSOR_PERFORMANCE, perf.data(), static_cast<unsigned long>(perf.size())) != 0) return false;
    s.performance = perf;
    // Two samples within one tick of the kernel clock (or a clock set back) have no time between them:
    // no load rather than a division by zero.
    const double span = count_to_double(now) - count_to_double(s.previous_time);
    for (int i = 0; i < s.slots; ++i) {
        const std::int64_t idle = read_i64(s.performance.data() + static_cast<std::size_t>(i) * PERFORMANCE_SIZE);
        s.load[i] = 0.0;
        // Without an earlier idle time the difference would cover the time since the counter
        // began, not one period.
        if (s.previous_idle[i] != 0 && span > 0.0) {
            const double fraction = (count_to_double(idle) - count_to_double(s.previous_idle[i])) / span;
            // The 0.5 makes the later truncation round to nearest: 3704000 idle units in 10000000
            // give 62.96 + 0.5 = 63.46, read as 63.
            s.load[i] = 100.0 - 100.0 * fraction + 0.5;
        }
        // Moves on even when no load was computed, so the next difference starts from this sample.
        s.previous_idle[i] = idle;
    }
    s.previous_time = now;
    return true;
}

// A closed sampler has an empty load list, so every slot reads as 0.
int sampler_load(const LoadSampler& s, int slot) {
    if (slot < 0 || slot >= static_cast<int>(s.load.size())) return 0;
    return static_cast<int>(s.load[slot]);
}

void sampler_close(LoadSampler& s) { s = LoadSampler(); }

namespace {

struct Vendor {
    const char* id;
    const char* name;
};
// The position in this table becomes vendor_row, and model_name ties rows 0, 1 and 2 to its model
// tables, so the first three must keep their places.
const Vendor VENDORS[] = {
    {"GenuineIntel", "Intel"},   {"AuthenticAMD", "AMD"},  {"CyrixInstead", "Cyrix"},
    {"CentaurHauls", "Centaur"}, {"NexGenDriven", "NexGen"}, {"GenuineTMx86", "Transmeta"},
    {"RiseRiseRise", "Rise"},    {"UMC UMC UMC ", "UMC"},  {"SiS SiS SiS ", "SiS"},
    {"Geode by NSC", "National Semiconductor"},
};

struct Model {
    std::uint32_t signature;  // 0 ends a table; its name is the one used when nothing matched
    const char* name;
};
const Model INTEL[] = {
    {0x0400, "486DX"},
    {0x0410, "486DX"},
    {0x0420, "486SX"},
    {0x0430, "487 or DX2"},
    {0x0440, "i486SL"},
    {0x0450, "SX2"},
    {0x0470, "WriteBack Enhanced DX2"},
    {0x0480, "DX4"},
    {0x1480, "DX4 Overdrive"},
    {0x0510, "Pentium (60,66MHz)"},
    {0x0520, "Pentium (75-200MHz)"},
    {0x1510, "Pentium (60,66MHz) Overdrive"},
    {0x1520, "Pentium (75-200MHz) Overdrive"},
    {0x1530, "Pentium Overdrive for 486"},
    {0x0540, "MMX Pentium (166,200MHz)"},
    {0x1540, "MMX Pentium Overdirve for Pentium(75-133MHz)"},
    {0x0610, "Pentium Pro"},
    {0x0630, "PentiumII (Model 3)"},
    {0x1630, "PentiumII ODP"},
    {0x0650, "Pentium II or II Xeon or Celeron (Model 5)"},
    {0x0660, "Celeron (Model 6)"},
    {0x0670, "Intel Pentium III or III Xeon"},
    {0x0680, "PentiumIII or PentiumIII Xeon or Celeron"},
    {0x06A0, "PentiumIII Xeon"},
    {0, "Unknown"},
};
const Model AMD[] = {
    {0x0480, "Am486 WT"},       {0x0490, "Am486 WB"},       {0x04E0, "Am5x86 WT"},
    {0x04F0, "Am5x86 WB"},      {0x0500, "AMD-K5 model0"},  {0x0510, "AMD-K5 model1"},
    {0x0520, "AMD-K5 model2"},  {0x0530, "AMD-K5 model3"},  {0x0560, "AMD-K6 (0.35u)"},
    {0x0570, "AMD-K6 (0.25u)"}, {0x0580, "AMD-K6-2"},       {0x0590, "AMD-K6-3(Sharptooth)"},
    {0, "Unknown"},
};
const Model CYRIX[] = {{0x0440, "MediaGX"}, {0x0520, "6x86"}, {0x0600, "6x86MX"}, {0, "Unknown"}};

// Takes each register's lowest byte first: 0x756E6547 becomes "Genu". Zero bytes are kept, so a
// caller has to cut at a terminator itself.
std::string registers_text(const std::uint32_t* regs, int count) {
    std::string s;
    for (int r = 0; r < count; ++r)
        for (int b = 0; b < 4; ++b) s += static_cast<char>((regs[r] >> (8 * b)) & 0xFF);
    return s;
}

}  // namespace

const char* model_name(int vendor_row, std::uint32_t eax) {
    const Model* table = vendor_row == 0 ? INTEL : vendor_row == 1 ? AMD : vendor_row == 2 ? CYRIX : nullptr;
    if (!table) return "Unknown";
    // Drops the stepping in the low four bits and everything above bit 13: 0x0433 becomes 0x0430,
    // "487 or DX2".
    const std::uint32_t signature = eax & 0x3FF0;
    const Model* m = table;
    for (; m->signature != 0; ++m)
        if (m->signature == signature) return m->name;
    return m->name;
}

// The name comes from the brand string if the processor offers one, else from the model table,
// else it is "No Support".
Processor identify_processor(bool has_cpuid, const Cpuid& cpuid) {
    Processor p;
    if (!has_cpuid || !cpuid) {
        // No vendor string to look up: the vendor line stays empty.
        p.name = "No Support";
        return p;
    }
    std::uint32_t r[4];
    cpuid(0, r);
    // Saved now because the next CPUID call overwrites r.
    const std::uint32_t highest = r[0];
    const std::uint32_t order[3] = {r[1], r[3], r[2]};  // EBX, EDX, ECX
    const std::string id = registers_text(order, 3);
    for (int row = 0; row < static_cast<int>(sizeof VENDORS / sizeof VENDORS[0]); ++row)
        if (id == VENDORS[row].id) {
            p.vendor = VENDORS[row].name;
            p.vendor_row = row;
            break;
        }
    cpuid(0x80000000u, r);
    // With bit 31 cleared, 0x80000004 becomes 4, meaning that all three brand leaves exist.
    if ((r[0] & 0x7FFFFFFFu) >= 4) {
        std::string brand;
        for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
            cpuid(leaf, r);
            brand += registers_text(r, 4);
        }
        brand = brand.substr(0, brand.find('\0'));  // the string ends at its terminator
        const std::size_t first = brand.find_first_not_of(' ');
        // Leading blanks go and trailing ones stay; a blank brand gives an empty name and does not
        // fall back to the model table.
        p.name = first == std::string::npos ? "" : brand.substr(first);
    } else if (highest >= 1) {
        cpuid(1, r);
        p.name = model_name(p.vendor_row, r[0]);
    } else {
        p.name = "No Support";
    }
    return p;
}

int display_rows(const LoadSampler& s) { return s.slots < MAX_ROWS ? s.slots : MAX_ROWS; }

// Entries past d.rows keep whatever they held, so readers must check the row count first.
void display_update(Display& d, const LoadSampler& s, bool sampled) {
    d.rows = display_rows(s);
    d.values[0] = sampled ? sampler_load(s, 0) : 0;
    d.known[0] = sampled;
    for (int i = 1; i < d.rows; ++i) {
        d.values[i] = sampler_load(s, i);
        d.known[i] = true;
    }
    int sum = 0, count = 0;
    for (int i = 0; i < d.rows; ++i) {
        if (!d.known[i]) continue;
        // Sums the clamped values, so 101 and 99 average as (100 + 99) / 2 = 99 in whole numbers.
        sum += drawn_value(d.values[i]);
        ++count;
    }
    d.average_known = count > 0;
    d.average = count ? sum / count : 0;
}

void display_tooltip(const Display& d, wchar_t* out, std::size_t size) {
    if (!size) return;
    if (d.average_known)
        std::swprintf(out, size, L"CPU\x5229\x7528\x7387 %3d%%", d.average);
    else
        std::swprintf(out, size, L"CPU\x5229\x7528\x7387 ---%%");
    // Terminates the text even if it did not fit and swprintf reported an error.
    out[size - 1] = L'\0';
}

std::wstring logical_cpu_line(int rows) {
    wchar_t text[32];
    std::swprintf(text, 32, L"Logical CPU\xFF1A%d", rows);
    return text;
}

static std::wstring widen(const std::string& s) {
    std::wstring w;
    // Going through unsigned char keeps bytes from 0x80 up from turning into negative,
    // sign-extended values.
    for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
}

TextLines text_lines(const Processor& p, const Display& d) {
    TextLines t;
    t[0] = widen(p.name);
    t[1] = widen(p.vendor);
    t[2] = logical_cpu_line(d.rows);
    return t;
}

int drawn_value(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

FaceLook face_look(const Processor& p, const Display& d) {
    FaceLook look;
    look.text = text_lines(p, d);
    // -1 lies outside 0..100, so a missing value never compares equal to a drawn 0.
    for (int k = 0; k < MAX_ROWS; ++k) look.rows[k] = k < d.rows && d.known[k] ? drawn_value(d.values[k]) : -1;
    return look;
}

// The row rectangle is the one coreload_paint tests before drawing a row; change both together, or
// a changed row may be left unpainted.
Change face_change(const FaceLook& a, const FaceLook& b) {
    Change c;
    // The three lines of 12 pixels at TEXT_STEP apart, to the face's right edge.
    c.add_if(a.text != b.text, Area{TEXT_X, TEXT_Y, CORE_WIDTH - TEXT_X, (TEXT_LINES - 1) * TEXT_STEP + 12});
    // A row: the number from x 97, the percent sign, the bar to x 348; 12 pixels from y 123 + 20 k.
    for (int k = 0; k < MAX_ROWS; ++k) c.add_if(a.rows[k] != b.rows[k], Area{97, 123 + 20 * k, 148 + BAR_WIDTH - 97, 12});
    return c;
}

}  // namespace coreload
