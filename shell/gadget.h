// The gadget shell: one fixed-size layered popup per process, painted from an off-screen surface, with
// the right-button menu, the notification-area icon and dragging. A program describes itself with one
// GadgetDesc and supplies the hooks; the shell owns the entry point, the class, the window and the loop.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "common/period_timer.h"
#include "common/tray_icon.h"
#include "tick_change.h"

enum {
    IDM_TRAY = 1000,
    IDM_RESTORE = 1001,
    IDM_HALF_TRANSPARENT = 1010,
    IDM_TOPMOST = 1020,
    IDM_EXIT = 9999,
    TRAY_ICON_ID = 101,
    WM_TRAYNOTIFY = WM_USER,
    GADGET_TIMER_ID = 1,
    GADGET_MAX_BITMAPS = 16,
    GADGET_TIP_CHARS = 64,  // the tip buffer of the icon record, terminator included
};

enum TimerDelivery { TIMER_WM_TIMER, TIMER_CALLBACK };
// What the notification icon's tip shows: always the title; the live text from the start; or the title
// when the icon is added and the live text on every later tick.
enum TooltipMode { TOOLTIP_FIXED, TOOLTIP_LIVE, TOOLTIP_TITLE_THEN_LIVE };

struct GadgetDesc {
    const char* class_name;
    const char* title;
    int width, height;
    UINT timer_period;
    TimerDelivery timer_delivery;
    const char* const* bitmap_names;  // null-terminated list, index order
    TooltipMode tooltip_mode;
    void (*gadget_create)(HWND window);
    void (*gadget_destroy)();
    // What the tick changed (only that is repainted) and the wait it asks for before the next one.
    TickOutcome (*gadget_tick)(DWORD now);
    void (*gadget_paint)(HDC target, HDC source);
    BOOL (*gadget_click)(HWND window);      // optional
    const wchar_t* (*gadget_tooltip)();     // optional: live tooltip text
};

// Process-wide shell state (one window per process).
struct ShellState {
    const GadgetDesc* desc;
    HINSTANCE instance;
    int half_transparent;
    int topmost;
    TrayIcon icon;                      // the record in its first form (NOTIFYICONDATAW_V1_SIZE)
    const bool& in_tray = icon.shown;   // hidden, with the icon shown
    RECT client;
    HBITMAP bitmaps[GADGET_MAX_BITMAPS];
    HDC surface_dc;
    HBITMAP surface_bitmap;
    HDC scratch_dc;     // the paint hook's source DC, made with the surface and kept as long
    PeriodTimer timer;  // timer 1 (GADGET_TIMER_ID), its delivery as the desc says
    bool waiting;       // the last tick asked for a wait: its next change comes from the clock
};
extern ShellState g_shell;

// Entry: register, create, show, run the loop; returns the wParam of the last message (0 on failure).
int gadget_main(const GadgetDesc* desc, HINSTANCE instance, HINSTANCE previous, int show);
// Register the class and create the window without showing it or running a loop (used by tests too).
HWND gadget_create_window(const GadgetDesc* desc, HINSTANCE instance);
LRESULT CALLBACK gadget_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Operations offered to the hooks.
void start_gadget_timer(HWND window);  // timer 1 at the desc's period, WM_TIMER or callback delivery
// One tick as the timer delivers it: the gadget's tick hook; the areas it changed painted into the
// surface and copied to the window at once (a hidden window has them invalidated, without erasing, for
// WM_PAINT when it shows); the timer re-armed for the wait it asked for (or its own period) and, while
// hidden, the live tip refreshed. The shell also runs it when the system time changes while the gadget
// waits on the clock.
void run_gadget_tick(HWND window, DWORD now);
// Whether the paint under way draws anything in area: a repaint draws only the areas it repaints (the
// surface is clipped to them), a paint hook called outside one (a whole repaint into memory) everywhere.
// Paint hooks leave out the drawing calls that lie wholly outside.
bool paint_reaches(const Area& area);
void load_gadget_bitmaps(HWND window);
HBITMAP load_gadget_bitmap(const char* name);  // one bitmap resource of the instance, as load_gadget_bitmaps loads it
void free_gadget_bitmaps();
// The bitmaps of a GadgetDesc into the array without a window or surface (tests and benchmarks that
// call a paint hook themselves); free_gadget_bitmaps frees them.
void load_bitmaps_of(const GadgetDesc* desc, HINSTANCE instance);
// Selects bitmap `index` of the array into source; false (and nothing selected) when it did not load, so
// that the caller skips its copies: a bitmap that did not load draws nothing.
bool use_gadget_bitmap(HDC source, int index);
// Shows the notification icon (the tip as the desc's tooltip mode gives it) and hides the window behind
// it; false, and the window left shown, when the notification area refused the icon.
bool tray_add();
// The live tip onto the shown icon, when it differs from the tip the icon shows.
void tray_modify();
// The loaded menu ("POPUPMENU" with the check marks set, or "TASKTRAYMENU"); the caller destroys it.
HMENU load_window_menu();
HMENU load_tray_menu();

// Text lines in the face of coreload and memload: a 12-pixel fixed-pitch Gothic of the Japanese character
// set, white, on no background; line i at (x, y + i * step).
void draw_gadget_text(HDC target, int x, int y, int step, const std::wstring* lines, int count);

// Digit drawing (the caller has selected the glyph strip into source).
void draw_number3(HDC target, HDC source, int value, int x, int y, int x0, int y0, int w, int h, DWORD rop);
void draw_number_n(HDC target, HDC source, int x, int y, int value, int maximum, int n);
void draw_digits_padded(HDC target, HDC source, int value, int x, int y, int n, int w, int h, int x0, int y0,
                        DWORD rop);
