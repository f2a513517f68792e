#include "mem_rules.h"

#include <cwchar>

#include "shell/digit_layout.h"

namespace memload {

const SlotPlace SLOT_PLACES[SLOT_COUNT] = {
    {169, 6, 200, 10},  {195, 24, 222, 28}, {136, 42, 165, 46}, {159, 60, 189, 63}, {106, 78, 132, 82},
    {126, 95, 155, 99}, {70, 113, 100, 117}, {93, 131, 123, 135}, {39, 149, 66, 153}, {60, 166, 90, 170},
};

void meter_start(Meter& m, RandomFn random) {
    for (Slot& s : m.slots) {
        s.counter = random() % 1000;
        s.stage = 0;
    }
}

int cut_count(unsigned load) {
    const unsigned c = load / 10;
    return c > 9 ? 9 : static_cast<int>(c);
}

void slot_looks(const Meter& m, SlotLook looks[SLOT_COUNT]) {
    const int cut = cut_count(m.reading.load);
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const Slot& s = m.slots[k];
        const SlotPlace& at = SLOT_PLACES[k];
        SlotLook& l = looks[k];
        l = SlotLook{};
        if (k < cut) {
            l.cut = true;
            l.source_y = CUT_HEIGHT * s.stage;
            l.width = CUT_WIDTH - (2 - s.stage) * 14;
            l.x = at.band_x + (2 - s.stage) * 8;
            l.y = at.band_y;
        } else {
            l.cut = false;
            l.counter = s.counter;
            l.x = at.counter_x;
            l.y = at.counter_y;
        }
    }
}

void slots_step(Meter& m) {
    const int cut = cut_count(m.reading.load);
    for (int k = 0; k < SLOT_COUNT; ++k) {
        Slot& s = m.slots[k];
        if (k < cut) {
            if (s.stage < 2) ++s.stage;
        } else {
            s.counter = (s.counter + 1) % COUNTER_LIMIT;
            s.stage = 0;
        }
    }
}

int free_percent(std::uint64_t available, std::uint64_t total) {
    // No total to divide by (a failed reading): nothing free rather than a division by zero.
    if (total == 0) return 0;
    return static_cast<int>(static_cast<double>(available) * 100.0 / static_cast<double>(total));
}

void memory_tooltip(const MemoryReading& r, wchar_t* out, std::size_t size) {
    if (!size) return;
    std::swprintf(out, size, L"\x5185\x5B58\x5229\x7528\x7387 %3d%%", static_cast<int>(r.load));
    out[size - 1] = L'\0';
}

std::wstring byte_line(std::uint64_t bytes) {
    wchar_t text[40];
    std::swprintf(text, 40, L"... %llu", static_cast<unsigned long long>(bytes));
    return text;
}

TextLines text_lines(const MemoryReading& r) {
    TextLines t;
    t[0] = L"Total";
    t[1] = byte_line(r.total_physical);
    t[2] = L"Avail";
    t[3] = byte_line(r.available_physical);
    return t;
}

MeterLook look_of(const MemoryReading& r, const SlotLook looks[SLOT_COUNT]) {
    MeterLook l;
    l.text = text_lines(r);
    l.load = r.load;
    l.physical_split = split_row(free_percent(r.available_physical, r.total_physical));
    l.virtual_split = split_row(free_percent(r.available_virtual, r.total_virtual));
    for (int k = 0; k < SLOT_COUNT; ++k) l.slots[k] = looks[k];
    return l;
}

MeterLook meter_look(const Meter& m) {
    SlotLook looks[SLOT_COUNT];
    slot_looks(m, looks);
    return look_of(m.reading, looks);
}

// The cut band of a slot look (cut or not, the same band) as drawn.
static bool same_band(const SlotLook& a, const SlotLook& b) {
    return a.cut == b.cut && (!a.cut || (a.source_y == b.source_y && a.width == b.width && a.x == b.x && a.y == b.y));
}

// The rows of a bar whose colour differs between two splits: those between them.
static Area bar_rows(int x, int a, int b) { return Area{x, a < b ? a : b, BAR_WIDTH, a < b ? b - a : a - b}; }

Change meter_change(const MeterLook& a, const MeterLook& b) {
    Change c;
    // A text line: 12 pixels high, from its x to the face's right edge.
    for (int i = 0; i < TEXT_LINES; ++i)
        c.add_if(a.text[i] != b.text[i], Area{TEXT_X, TEXT_Y + i * TEXT_STEP, MEM_WIDTH - TEXT_X, 12});
    // The number's cells that changed (a digit, or a cell drawn or left blank).
    const CellSpan load = changed_cells(number3_cells(static_cast<int>(a.load), 21), number3_cells(static_cast<int>(b.load), 21), 21);
    c.add(Area{LOAD_X + load.x, LOAD_Y, load.w, 29});
    c.add(bar_rows(PHYSICAL_BAR_X, a.physical_split, b.physical_split));
    c.add(bar_rows(VIRTUAL_BAR_X, a.virtual_split, b.virtual_split));
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const SlotLook &p = a.slots[k], &q = b.slots[k];
        const SlotPlace& at = SLOT_PLACES[k];
        if (!same_band(p, q)) {
            // A band came, grew or went: the slot's place, which holds its counter too.
            c.add(Area{at.band_x, at.band_y, CUT_WIDTH, CUT_HEIGHT});
        } else if (!p.cut) {
            // A running counter: the digit cells that turned (the units on most paints).
            const CellSpan turned = changed_cells(digits_padded_cells(p.counter, COUNTER_DIGITS, COUNTER_CELL_W),
                                                  digits_padded_cells(q.counter, COUNTER_DIGITS, COUNTER_CELL_W),
                                                  COUNTER_CELL_W);
            c.add(Area{at.counter_x + turned.x, at.counter_y, turned.w, COUNTER_CELL_H});
        }
    }
    return c;
}

}  // namespace memload
