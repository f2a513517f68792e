// idleveil's Win32 side: the saver window's work, the settings file and the dialog, shared with tests.
#pragma once
#include <windows.h>

#include "common/period_timer.h"
#include "saver_rules.h"

enum { SAVER_TIMER_ID = 32767, SAVER_TIMER_MS = 10 };

// Where the display time is kept: the section and the file name from the string table.
struct SettingsPlace {
    char section[64];
    char file[64];
};
SettingsPlace settings_place(HINSTANCE instance);
int read_display_time(const SettingsPlace& place);  // "SPEED", 1000 when missing
bool write_display_time(const SettingsPlace& place, int display_ms);

// What the saver window does at creation, on each tick and at destruction.
void saver_create(HWND window);
// A tick on the saver's clock, the part it changed presented, and the timer armed for the next: every
// 10 ms while the show moves, the rest of the hold while a picture is held (at most 1000 ms). The
// window procedure calls it on the timer and when the system's time is set.
void saver_tick(HWND window);
void saver_present(HWND window);  // the screen image to the whole-window DC at (0, 0)
// The saver's clock in milliseconds, GetTickCount unless a test hands in another (nullptr: back to it).
void set_saver_clock(std::uint32_t (*clock)());
const PeriodTimer& saver_timer();  // the saver's timer (timer.armed_ms: the period last armed)
void saver_destroy(HWND window);
const idleveil::Saver& saver_state();
const pixweave::PixImage& saver_screen();
