// cupwait's Win32 side, shared with its tests and benchmark.
#pragma once
#include <windows.h>

#include "cup_timer.h"

enum { BMP_BACK, BMP_NUMBERL, BMP_NUMBERS, BMP_BUTTON, BMP_EM_BACK, BMP_EM_JPN, BMP_EM_ENG };

// The flags the looping alert is played with: SND_RESOURCE | SND_ASYNC | SND_NODEFAULT | SND_LOOP.
constexpr DWORD ALERT_FLAGS = 0x4000F;

struct GadgetDesc;
extern const GadgetDesc g_gadget;
extern cupwait::CupTimer g_timer;  // the state the hooks step and the paint hook draws
extern ShownLook<cupwait::CupLook> g_shown;  // what the paint hook last drew

// Where the sounds go: PlaySoundA by default; a test can listen instead.
using PlaySoundFn = BOOL (*)(const char* sound, HMODULE module, DWORD flags);
extern PlaySoundFn g_play_sound;

void cupwait_play(cupwait::Sound sound);
void cupwait_paint(HDC target, HDC source);
TickOutcome cupwait_tick(DWORD now);
BOOL cupwait_click(HWND window);
