// coreload's rules: the load sampler over the kernel's per-processor idle times, the processor's name
// from its CPUID answers, and what the face shows (rows, bars, the tooltip). Plain C++: the kernel query
// and the CPUID instruction come in as callables, so scripted answers drive the host tests.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/tick_change.h"

namespace coreload {

enum {
    CORE_WIDTH = 420,
    CORE_HEIGHT = 256,
    MAX_ROWS = 4,
    BAR_WIDTH = 200,
    // Information classes of the kernel query and the sizes read from them.
    INFO_BASIC = 0,
    INFO_TIME_OF_DAY = 3,
    INFO_PROCESSOR_PERFORMANCE = 8,
    BASIC_SIZE = 44,
    BASIC_PROCESSORS_OFFSET = 40,  // unsigned byte
    TIME_OF_DAY_SIZE = 32,
    TIME_OF_DAY_CURRENT_OFFSET = 8,  // signed 64-bit, 100 ns units
    PERFORMANCE_SIZE = 48,           // per processor; IdleTime (signed 64-bit) first
};

// The kernel query: fills buffer (size bytes) with one information class; returns the status (0: done).
using SystemQuery = std::function<long(int info_class, void* buffer, unsigned long size)>;

struct LoadSampler {
    bool open = false;
    unsigned processors = 0;  // as the kernel reports them
    int slots = 1;            // processors, or 1 when 0 or closed
    std::vector<unsigned char> performance;
    std::vector<std::int64_t> previous_idle;
    std::vector<double> load;
    std::int64_t previous_time = 0;
};

// Opens the sampler with the query (an empty one leaves it closed: one slot).
void sampler_open(LoadSampler& s, const SystemQuery& query);
// One sample: the load of every slot from the idle time since the last sample. Returns whether it was
// taken: false when the sampler is closed or a query fails, and then no slot changes. A load that was
// taken can itself come out a little below 0 or above 100 (idle and wall time are read apart).
bool sampler_sample(LoadSampler& s, const SystemQuery& query);
// The load of a slot truncated toward zero; 0 for a slot that does not exist.
int sampler_load(const LoadSampler& s, int slot);
void sampler_close(LoadSampler& s);

// A 64-bit count as the sampler converts it to double: the low 32 bits unsigned plus the high 32 bits
// signed times 2^32.
double count_to_double(std::int64_t v);

// CPUID leaf -> EAX, EBX, ECX, EDX.
using Cpuid = std::function<void(std::uint32_t leaf, std::uint32_t regs[4])>;

struct Processor {
    std::string vendor;  // empty without CPUID or when the vendor string is not in the table
    std::string name;
    int vendor_row = -1;
};
// has_cpuid: whether EFLAGS bit 21 can be toggled.
Processor identify_processor(bool has_cpuid, const Cpuid& cpuid);
// The model table's name for a vendor row and a leaf-1 EAX (masked with 0x3FF0 here).
const char* model_name(int vendor_row, std::uint32_t eax);

struct Display {
    int rows = 1;             // 1 to 4
    int values[MAX_ROWS] = {0, 0, 0, 0};
    // Whether a row has a value to show; row 0 has none after a sample that was not taken.
    bool known[MAX_ROWS] = {true, true, true, true};
    int average = 0;             // of the known rows as drawn
    bool average_known = true;   // false when no row has a value
};
int display_rows(const LoadSampler& s);
// Row 0 from this sample (no value when it was not taken), the others from the sampler's slots, which
// keep their last loads; the average of the rows that have a value, as they are drawn.
void display_update(Display& d, const LoadSampler& s, bool sampled);
// "CPU利用率 %3d%%" with the average, or "---" in place of the number when there is none; always
// terminated.
void display_tooltip(const Display& d, wchar_t* out, std::size_t size);
// "Logical CPU：%d" with the rows.
std::wstring logical_cpu_line(int rows);

enum { TEXT_LINES = 3, TEXT_X = 72, TEXT_Y = 56, TEXT_STEP = 16 };
// The face's text lines, top to bottom: the processor name, the vendor name, "Logical CPU：%d".
using TextLines = std::array<std::wstring, TEXT_LINES>;
TextLines text_lines(const Processor& p, const Display& d);

// A known row's value as drawn: clamped to 0..100, so that a load taken a moment below 0 or above 100
// shows as 0 or 100 (an idle row never flickers).
int drawn_value(int v);
// Lit width of a row's bar for a drawn value.
inline int lit_width(int drawn) { return drawn * BAR_WIDTH / 100; }

// What the face shows, as compared between paints: the text lines and each row's value as drawn (or none).
struct FaceLook {
    TextLines text;
    int rows[MAX_ROWS];  // the drawn value, or -1 for the placeholder
};
FaceLook face_look(const Processor& p, const Display& d);
// The text block and the rows that differ between two looks.
Change face_change(const FaceLook& shown, const FaceLook& next);

}  // namespace coreload
