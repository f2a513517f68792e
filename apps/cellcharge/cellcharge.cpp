// The battery gadget: reads the battery charge every 40 ms and paints the face, the number, the level
// bands and, when low, the blinking emergency bands and the ticker.
#include "cellcharge.h"

#include "gadget.h"

Battery g_battery;
ShownLook<BatteryLook> g_shown;
static wchar_t g_tooltip[GADGET_TIP_CHARS];

int read_battery_percent() {
    SYSTEM_POWER_STATUS status;
    // A failed call tells nothing about the battery: it counts as the unknown reading.
    if (!GetSystemPowerStatus(&status)) return BATTERY_UNKNOWN;
    return status.BatteryLifePercent;
}

int (*g_read_battery)() = read_battery_percent;

static void sample() {
    battery_sample(g_battery, g_read_battery());
    battery_tooltip(g_battery, g_tooltip, GADGET_TIP_CHARS);
}

static void cellcharge_create(HWND window) {
    start_gadget_timer(window);
    g_battery = Battery();
    g_shown = ShownLook<BatteryLook>();
    battery_probe(g_battery, g_read_battery());
    sample();
    load_gadget_bitmaps(window);
}

static void cellcharge_destroy() { free_gadget_bitmaps(); }

// Every tick samples (the presence rule counts samples); only what the new look changes is repainted.
static TickOutcome cellcharge_tick(DWORD) {
    sample();
    battery_animate(g_battery);
    return TickOutcome{g_shown.change_to(battery_look(g_battery), battery_change), 0};
}

void cellcharge_paint(HDC target, HDC source) {
    BatteryLook look = battery_look(g_battery);
    g_shown.painted(look);
    HGDIOBJ old = GetCurrentObject(source, OBJ_BITMAP);
    if (use_gadget_bitmap(source, BMP_BACK)) BitBlt(target, 0, 0, BATTERY_WIDTH, BATTERY_HEIGHT, source, 0, 0, SRCCOPY);
    if (use_gadget_bitmap(source, BMP_NUMBER)) draw_number3(target, source, look.number, NUMBER_X, NUMBER_Y, 0, 0, NUMBER_CELL_W, NUMBER_CELL_H, SRCPAINT);
    if (!use_gadget_bitmap(source, BMP_EMERGENCY)) {
        SelectObject(source, old);
        return;
    }
    // Each band and the ticker only where the repaint reaches them.
    if (look.top_row != NO_BAND) {
        if (paint_reaches(Area{0, 0, BATTERY_WIDTH, BAND_HEIGHT}))
            BitBlt(target, 0, 0, BATTERY_WIDTH, BAND_HEIGHT, source, 0, look.top_row, SRCCOPY);
        if (paint_reaches(Area{0, BOTTOM_BAND_Y, BATTERY_WIDTH, BAND_HEIGHT}))
            BitBlt(target, 0, BOTTOM_BAND_Y, BATTERY_WIDTH, BAND_HEIGHT, source, 0, look.bottom_row, SRCCOPY);
    }
    if (look.ticker && paint_reaches(Area{0, TICKER_Y, BATTERY_WIDTH, TICKER_HEIGHT})) {
        BitBlt(target, 0, TICKER_Y, BATTERY_WIDTH, TICKER_HEIGHT, source, 0, TICKER_BACK_ROW, SRCCOPY);
        if (look.strip_width > 0)
            BitBlt(target, look.strip_x, TICKER_Y, look.strip_width, TICKER_HEIGHT, source, look.strip_src,
                   TICKER_STRIP_ROW, SRCCOPY);
    }
    SelectObject(source, old);
}

static const wchar_t* cellcharge_tooltip() { return g_tooltip; }

static const char* const bitmap_names[] = {"BACK", "NUMBER", "EMERGENCY", nullptr};

extern const GadgetDesc g_gadget = {
    "QUILN Battery Meter", "VELDARION Battery Meter", BATTERY_WIDTH, BATTERY_HEIGHT, 40, TIMER_WM_TIMER,
    bitmap_names, TOOLTIP_LIVE, cellcharge_create, cellcharge_destroy, cellcharge_tick, cellcharge_paint,
    nullptr, cellcharge_tooltip,
};
