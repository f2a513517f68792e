// memload: samples the system's memory every 100 ms and paints the load, the physical and virtual bars,
// the byte counts and the ten slots.
#include "memload.h"

#include "common/random.h"
#include "gadget.h"

using namespace memload;

Meter g_meter;
ShownLook<MeterLook> g_shown;
MemoryReading (*g_read_memory)() = read_memory;
static wchar_t g_tooltip[GADGET_TIP_CHARS];

MemoryReading read_memory() {
    MemoryReading r;
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return r;
    r.load = status.dwMemoryLoad;
    r.total_physical = status.ullTotalPhys;
    r.available_physical = status.ullAvailPhys;
    r.total_virtual = status.ullTotalVirtual;
    r.available_virtual = status.ullAvailVirtual;
    return r;
}

static void sample() {
    g_meter.reading = g_read_memory();
    memory_tooltip(g_meter.reading, g_tooltip, GADGET_TIP_CHARS);
}

static void memload_create(HWND window) {
    g_shown = ShownLook<MeterLook>();
    start_gadget_timer(window);
    sample();
    meter_start(g_meter, next_random);
    load_gadget_bitmaps(window);
}

static void memload_destroy() { free_gadget_bitmaps(); }

// A sample every tick; the running counters repaint their slots, the rest only when its look moved.
static TickOutcome memload_tick(DWORD) {
    sample();
    return TickOutcome{g_shown.change_to(next_look(g_meter), meter_change), 0};
}

static void fill(HDC target, int left, int top, int right, int bottom, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(target, brush);
    RECT r = {left, top, right, bottom};
    FillRect(target, &r, brush);
    SelectObject(target, old);
    DeleteObject(brush);
}

// A bar between x and x + 8: the free share bright above the split, the rest dim below it.
static void bar(HDC target, int x, int free, COLORREF bright, COLORREF dim) {
    const int m = split_row(free);
    if (m != BAR_TOP) fill(target, x, BAR_TOP, x + BAR_WIDTH, m, bright);
    if (m != BAR_BOTTOM) fill(target, x, m, x + BAR_WIDTH, BAR_BOTTOM, dim);
}

void memload_paint(HDC target, HDC source) {
    const MemoryReading& r = g_meter.reading;
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    if (use_gadget_bitmap(source, BMP_BACK)) BitBlt(target, 0, 0, MEM_WIDTH, MEM_HEIGHT, source, 0, 0, SRCCOPY);

    const TextLines text = text_lines(r);
    draw_gadget_text(target, TEXT_X, TEXT_Y, TEXT_STEP, text.data(), TEXT_LINES);

    if (use_gadget_bitmap(source, BMP_NUMBER))
        draw_number3(target, source, static_cast<int>(r.load), LOAD_X, LOAD_Y, 0, 0, 21, 29, SRCPAINT);
    bar(target, PHYSICAL_BAR_X, free_percent(r.available_physical, r.total_physical), RGB(0, 128, 0), RGB(0, 64, 0));
    bar(target, VIRTUAL_BAR_X, free_percent(r.available_virtual, r.total_virtual), RGB(128, 0, 0), RGB(64, 0, 0));

    SlotLook looks[SLOT_COUNT];
    slots_paint(g_meter, looks);
    g_shown.painted(look_of(r, looks));
    for (const SlotLook& l : looks) {
        if (l.cut) {
            if (use_gadget_bitmap(source, BMP_CUT)) BitBlt(target, l.x, l.y, l.width, CUT_HEIGHT, source, 0, l.source_y, SRCCOPY);
        } else if (use_gadget_bitmap(source, BMP_NUMBERS)) {
            draw_digits_padded(target, source, l.counter, l.x, l.y, COUNTER_DIGITS, COUNTER_CELL_W, COUNTER_CELL_H, 0, 0,
                               SRCPAINT);
        }
    }
    if (original) SelectObject(source, original);
}

static const wchar_t* memload_tooltip() { return g_tooltip; }

static const char* const bitmap_names[] = {"BACK", "NUMBER", "CUT", "NUMBERS", nullptr};

extern const GadgetDesc g_gadget = {
    "QUILN RAM Meter", "VELDARION Memory Meter", MEM_WIDTH, MEM_HEIGHT, 100, TIMER_WM_TIMER, bitmap_names,
    TOOLTIP_TITLE_THEN_LIVE, memload_create, memload_destroy, memload_tick, memload_paint, nullptr,
    memload_tooltip,
};
