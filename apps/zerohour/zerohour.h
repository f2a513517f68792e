// zerohour's Win32 side, shared with its tests and benchmark.
#pragma once
#include <windows.h>

#include "elapsed.h"

enum { BMP_BACK, BMP_NUMBER };

struct GadgetDesc;
extern const GadgetDesc g_gadget;
extern zerohour::Elapsed g_elapsed;  // what the paint hook draws
extern ShownLook<zerohour::Elapsed> g_shown;  // what it last drew
extern zerohour::MsClock g_clock;    // the clock it reads; tests move it

// Recomputes the elapsed time from the clock and rewrites the tooltip.
void zerohour_compute();
void zerohour_paint(HDC target, HDC source);
const wchar_t* zerohour_tooltip();
