// memload's rules: the memory reading it shows, the percentages of its two bars, and the ten slots whose
// cut bands grow over three ticks while the others run their counters. Plain C++.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/tick_change.h"

namespace memload {

enum {
    MEM_WIDTH = 340,
    MEM_HEIGHT = 200,
    SLOT_COUNT = 10,
    CUT_WIDTH = 125,
    CUT_HEIGHT = 17,
    CUT_STAGES = 3,
    COUNTER_DIGITS = 5,
    COUNTER_CELL_W = 6,
    COUNTER_CELL_H = 8,
    COUNTER_LIMIT = 32768,
    BAR_TOP = 69,
    BAR_BOTTOM = 197,
    BAR_HEIGHT = 128,
    PHYSICAL_BAR_X = 3,
    VIRTUAL_BAR_X = 14,
    BAR_WIDTH = 8,
    LOAD_X = 248,
    LOAD_Y = 146,
};

// What one sample of the system's memory reports. The byte counts are 64-bit: the 32-bit fields of the
// older call saturate at 2 GiB (4 GiB for a large-address-aware program).
struct MemoryReading {
    unsigned load = 0;  // percent in use
    std::uint64_t total_physical = 0, available_physical = 0;
    std::uint64_t total_virtual = 0, available_virtual = 0;
};

struct SlotPlace {
    int band_x, band_y, counter_x, counter_y;
};
extern const SlotPlace SLOT_PLACES[SLOT_COUNT];

struct Slot {
    int stage = 0;    // 0, 1 or 2: how far the cut band has grown
    int counter = 0;  // 0..32767
};

struct Meter {
    MemoryReading reading;
    Slot slots[SLOT_COUNT];
};

using RandomFn = int (*)();
// Every slot uncut with its counter at random() mod 1000, slot 0 first.
void meter_start(Meter& m, RandomFn random);

// Slots covered by cut bands: load / 10, at most 9.
int cut_count(unsigned load);

// What a paint draws for a slot.
struct SlotLook {
    bool cut;
    // cut: the band's source rectangle in "CUT" (x 0) and where it goes
    int source_y, width, x, y;
    // not cut: the counter shown and where
    int counter;
};
// What the slots show as the meter stands: a paint draws exactly this, however often it comes and
// whatever part of the face it is clipped to.
void slot_looks(const Meter& m, SlotLook looks[SLOT_COUNT]);
// One tick's move of the slots (about ten a second): a cut band grows one stage (up to 2); an uncut
// slot's counter advances by one modulo 32768 and its band starts afresh.
void slots_step(Meter& m);

// The free share of a bar in whole percent (0 when the total is 0) and the row where it splits.
int free_percent(std::uint64_t available, std::uint64_t total);
inline int split_row(int free) { return BAR_TOP + free * BAR_HEIGHT / 100; }

// "内存利用率 %3d%%" with the load, always terminated.
void memory_tooltip(const MemoryReading& r, wchar_t* out, std::size_t size);
// "... " and the byte count, unsigned.
std::wstring byte_line(std::uint64_t bytes);

enum { TEXT_LINES = 4, TEXT_X = 4, TEXT_Y = 12, TEXT_STEP = 12 };
// The face's text lines, top to bottom: "Total", the total physical bytes, "Avail", the available ones.
using TextLines = std::array<std::wstring, TEXT_LINES>;
TextLines text_lines(const MemoryReading& r);

// What one paint draws, as compared between paints.
struct MeterLook {
    TextLines text;
    unsigned load = 0;
    int physical_split = 0, virtual_split = 0;
    SlotLook slots[SLOT_COUNT] = {};
};
// The look of a paint that drew these slot looks for this reading.
MeterLook look_of(const MemoryReading& r, const SlotLook looks[SLOT_COUNT]);
// The look every paint draws while the meter stands as it is.
MeterLook meter_look(const Meter& m);
// What differs between two looks: the text lines, the number's cells, the bars' rows between their
// splits, the places of slots whose band came, grew or went, and the counters' digit cells that turned.
Change meter_change(const MeterLook& shown, const MeterLook& next);

}  // namespace memload
