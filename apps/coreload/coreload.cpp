// coreload: samples the processors' idle times once a second and paints the processor's name, its
// vendor, the number of logical processors and one load row per processor (at most four).
#include "coreload.h"

#include <cpuid.h>

#include "gadget.h"

using namespace coreload;

LoadSampler g_sampler;
Processor g_processor;
Display g_display;
ShownLook<FaceLook> g_shown;
SystemQuery g_query;
static wchar_t g_tooltip[GADGET_TIP_CHARS];

SystemQuery system_query() {
    // ntdll is in every process: no reference is taken or released.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll) return SystemQuery();
    typedef LONG(WINAPI * QueryFn)(int, void*, ULONG, ULONG*);
    QueryFn fn = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    if (!fn) return SystemQuery();
    return [fn](int info_class, void* buffer, unsigned long size) -> long {
        return fn(info_class, buffer, size, nullptr);
    };
}

bool cpuid_available() {
    unsigned long before, after;
    __asm__ volatile(
        "pushfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl $0x200000, %1\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %1\n\t"
        "popfl\n\t"
        : "=&r"(before), "=&r"(after)
        :
        : "cc");
    return ((before ^ after) & 0x200000) != 0;
}

void cpuid(std::uint32_t leaf, std::uint32_t r[4]) {
    unsigned a, b, c, d;
    __cpuid(leaf, a, b, c, d);
    r[0] = a, r[1] = b, r[2] = c, r[3] = d;
}

void coreload_start() {
    g_query = system_query();
    sampler_open(g_sampler, g_query);
    sampler_sample(g_sampler, g_query);
    g_processor = identify_processor(cpuid_available(), cpuid);
}

static void update() {
    display_update(g_display, g_sampler, sampler_sample(g_sampler, g_query));
    display_tooltip(g_display, g_tooltip, GADGET_TIP_CHARS);
}

static void coreload_create(HWND window) {
    g_shown = ShownLook<FaceLook>();
    start_gadget_timer(window);
    update();
    load_gadget_bitmaps(window);
}

static void coreload_destroy() {
    sampler_close(g_sampler);
    g_query = SystemQuery();
    free_gadget_bitmaps();
}

// A sample every tick; only the rows (or text) whose look it changed are repainted.
static TickOutcome coreload_tick(DWORD) {
    update();
    return TickOutcome{g_shown.change_to(face_look(g_processor, g_display), face_change), 0};
}

// A row without a value (no processor, or a sample that was not taken): the placeholder over the
// number and the unlit bar.
static void paint_empty_row(HDC target, HDC source, int k) {
    const int y = 123 + 20 * k;
    if (use_gadget_bitmap(source, BMP_NUMBER)) BitBlt(target, 116, y, 24, 12, source, 14, 12, SRCCOPY);
    if (use_gadget_bitmap(source, BMP_GAGE)) BitBlt(target, 148, y + 1, BAR_WIDTH, 10, source, 0, 10, SRCCOPY);
}

void coreload_paint(HDC target, HDC source) {
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    if (use_gadget_bitmap(source, BMP_BACK)) BitBlt(target, 0, 0, CORE_WIDTH, CORE_HEIGHT, source, 0, 0, SRCCOPY);

    g_shown.painted(face_look(g_processor, g_display));
    const TextLines text = text_lines(g_processor, g_display);
    draw_gadget_text(target, TEXT_X, TEXT_Y, TEXT_STEP, text.data(), TEXT_LINES);

    for (int k = 0; k < MAX_ROWS; ++k) {
        // A row (number, percent sign, bar) outside the part being repainted is left out.
        if (!paint_reaches(Area{97, 123 + 20 * k, 148 + BAR_WIDTH - 97, 12})) continue;
        if (k >= g_display.rows || !g_display.known[k]) {
            paint_empty_row(target, source, k);
            continue;
        }
        const int y = 123 + 20 * k, v = drawn_value(g_display.values[k]), w = lit_width(v);
        if (use_gadget_bitmap(source, BMP_NUMBER)) {
            draw_number3(target, source, v, 97, y, 0, 0, 9, 12, SRCPAINT);
            BitBlt(target, 126, y, 14, 12, source, 0, 12, SRCPAINT);
        }
        if (use_gadget_bitmap(source, BMP_GAGE)) {
            if (w > 0) BitBlt(target, 148, y + 1, w, 10, source, 0, 0, SRCCOPY);
            if (w < BAR_WIDTH) BitBlt(target, 148 + w, y + 1, BAR_WIDTH - w, 10, source, w, 10, SRCCOPY);
        }
    }
    if (original) SelectObject(source, original);
}

static const wchar_t* coreload_tooltip() { return g_tooltip; }

static const char* const bitmap_names[] = {"BACK", "NUMBER", "GAGE", nullptr};

extern const GadgetDesc g_gadget = {
    "QUILN CPU Meter", "VELDARION CPU Meter", CORE_WIDTH, CORE_HEIGHT, 1000, TIMER_WM_TIMER, bitmap_names,
    TOOLTIP_TITLE_THEN_LIVE, coreload_create, coreload_destroy, coreload_tick, coreload_paint, nullptr,
    coreload_tooltip,
};
