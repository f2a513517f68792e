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

// Every tick the slots move on from what the last tick showed (by the reading they showed it with), then
// a new sample; the running counters repaint their slots, the rest only when its look moved.
static TickOutcome memload_tick(DWORD) {
    slots_step(g_meter);
    sample();
    return TickOutcome{g_shown.change_to(meter_look(g_meter), meter_change), 0};
}

// A bar between x and x + 8: the free share bright above the split, the rest dim below it. The fills
// use the DC's own brush, coloured for each: no brush is made or deleted.
static void bar(HDC target, int x, int m, COLORREF bright, COLORREF dim) {
    if (!paint_reaches(Area{x, BAR_TOP, BAR_WIDTH, BAR_HEIGHT})) return;
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    const COLORREF old = GetDCBrushColor(target);
    if (m != BAR_TOP) {
        const RECT r = {x, BAR_TOP, x + BAR_WIDTH, m};
        SetDCBrushColor(target, bright);
        FillRect(target, &r, brush);
    }
    if (m != BAR_BOTTOM) {
        const RECT r = {x, m, x + BAR_WIDTH, BAR_BOTTOM};
        SetDCBrushColor(target, dim);
        FillRect(target, &r, brush);
    }
    SetDCBrushColor(target, old);
}

// Each part is drawn only where the paint reaches it (a tick's repaint is the cells, lines, rows and
// bands that changed), and each bitmap is selected once for all its copies.
void memload_paint(HDC target, HDC source) {
    const MemoryReading& r = g_meter.reading;
    // A paint draws the meter as the last tick left it: a paint clipped to a strip, or to nothing, moves
    // nothing on, so the next one shows the same counters and bands.
    const MeterLook look = meter_look(g_meter);
    g_shown.painted(look);

    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    if (use_gadget_bitmap(source, BMP_BACK)) BitBlt(target, 0, 0, MEM_WIDTH, MEM_HEIGHT, source, 0, 0, SRCCOPY);
    draw_gadget_text(target, TEXT_X, TEXT_Y, TEXT_STEP, look.text.data(), TEXT_LINES);
    if (paint_reaches(Area{LOAD_X, LOAD_Y, 3 * 21, 29}) && use_gadget_bitmap(source, BMP_NUMBER))
        draw_number3(target, source, static_cast<int>(r.load), LOAD_X, LOAD_Y, 0, 0, 21, 29, SRCPAINT);
    bar(target, PHYSICAL_BAR_X, look.physical_split, RGB(0, 128, 0), RGB(0, 64, 0));
    bar(target, VIRTUAL_BAR_X, look.virtual_split, RGB(128, 0, 0), RGB(64, 0, 0));

    bool selected = false;
    for (const SlotLook& l : look.slots) {
        if (!l.cut || !paint_reaches(Area{l.x, l.y, l.width, CUT_HEIGHT})) continue;
        if (!selected && !(selected = use_gadget_bitmap(source, BMP_CUT))) break;
        BitBlt(target, l.x, l.y, l.width, CUT_HEIGHT, source, 0, l.source_y, SRCCOPY);
    }
    selected = false;
    for (const SlotLook& l : look.slots) {
        if (l.cut || !paint_reaches(Area{l.x, l.y, COUNTER_DIGITS * COUNTER_CELL_W, COUNTER_CELL_H})) continue;
        if (!selected && !(selected = use_gadget_bitmap(source, BMP_NUMBERS))) break;
        draw_digits_padded(target, source, l.counter, l.x, l.y, COUNTER_DIGITS, COUNTER_CELL_W, COUNTER_CELL_H, 0, 0,
                           SRCPAINT);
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
