// zerohour: the time elapsed since the null point, recomputed from the clock every 500 ms and shown as
// days, hours, minutes and seconds in large digits; the tooltip spells it out.
#include "zerohour.h"

#include "gadget.h"

using namespace zerohour;

Elapsed g_elapsed;
ShownLook<Elapsed> g_shown;
MsClock g_clock = clock_ms_now;
static std::int64_t g_read_ms;  // the clock reading of the last compute
static wchar_t g_tooltip[GADGET_TIP_CHARS];

void zerohour_compute() {
    g_read_ms = g_clock();
    g_elapsed = elapsed_at(calendar_time_of(g_read_ms));
    format_tooltip(g_elapsed, g_tooltip, GADGET_TIP_CHARS);
}

static void zerohour_create(HWND window) {
    g_shown = ShownLook<Elapsed>();
    start_gadget_timer(window);
    zerohour_compute();
    load_gadget_bitmaps(window);
}

static void zerohour_destroy() { free_gadget_bitmaps(); }

// Nothing on the face is counted in ticks: each tick waits for the next second of the clock, and only
// the fields whose value moved are repainted.
static TickOutcome zerohour_tick(DWORD) {
    zerohour_compute();
    return TickOutcome{g_shown.change_to(g_elapsed, elapsed_change), wait_ms(g_read_ms)};
}

static void draw_field(HDC target, HDC source, const Field& f, int value) {
    draw_number_n(target, source, f.x, f.y, value, f.maximum, f.cells);
}

void zerohour_paint(HDC target, HDC source) {
    HBITMAP back = g_shell.bitmaps[BMP_BACK], number = g_shell.bitmaps[BMP_NUMBER];
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    g_shown.painted(g_elapsed);
    // A bitmap that did not load draws nothing.
    if (back) {
        SelectObject(source, back);
        BitBlt(target, 0, 0, FACE_W, FACE_H, source, 0, 0, SRCCOPY);
    }
    if (number) {
        SelectObject(source, number);
        draw_field(target, source, DAYS_FIELD, shown_days(g_elapsed));
        draw_field(target, source, HOURS_FIELD, g_elapsed.hours);
        draw_field(target, source, MINUTES_FIELD, g_elapsed.minutes);
        draw_field(target, source, SECONDS_FIELD, g_elapsed.seconds);
    }
    if (original) SelectObject(source, original);
}

const wchar_t* zerohour_tooltip() { return g_tooltip; }

static const char* const bitmap_names[] = {"BACK", "NUMBER", nullptr};

extern const GadgetDesc g_gadget = {
    "QUILN Nullpoint Timer", "VELDARION Nullpoint Timer", FACE_W, FACE_H, PERIOD_MS, TIMER_WM_TIMER,
    bitmap_names, TOOLTIP_TITLE_THEN_LIVE, zerohour_create, zerohour_destroy, zerohour_tick, zerohour_paint,
    nullptr, zerohour_tooltip,
};
