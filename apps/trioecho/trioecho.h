// trioecho on the gadget shell: the game's process-wide state, its panel regions and its hooks.
#pragma once
#include "alert_stream.h"
#include "common/random.h"
#include "gadget.h"
#include "signal_game.h"

extern const GadgetDesc g_gadget;
extern trioecho::Game g_game;
extern ShownLook<trioecho::ScreenLook> g_shown;  // what the paint hook last drew
extern HRGN g_panel_regions[trioecho::PANEL_COUNT];

// The first panel (tried in the order 0, 1, 2) whose region holds the client point, or -1.
int panel_at(int x, int y);
// Plays what a tick asked for from this module's WAVE resources: the looping alert through g_alert's
// stream where it can be made, every other sound (and the alert where it cannot) with PlaySoundA.
void play_cue(trioecho::SoundCue cue);
extern trioecho::AlertStream g_alert;
// The clock whose seconds seed the signals at creation (the calendar time; a test hands in another).
extern CalendarClock g_calendar_clock;
// The sound call every cue goes through (PlaySoundA; a test puts a recorder here).
extern BOOL(WINAPI* g_play_sound)(LPCSTR sound, HMODULE module, DWORD flags);

void gadget_create(HWND window);
void gadget_destroy();
TickOutcome gadget_tick(DWORD now);
void gadget_paint(HDC target, HDC source);
BOOL gadget_click(HWND window);
