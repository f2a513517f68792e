// memload's Win32 side, shared with its tests and benchmark.
#pragma once
#include <windows.h>

#include "mem_rules.h"

enum { BMP_BACK, BMP_NUMBER, BMP_CUT, BMP_NUMBERS };

struct GadgetDesc;
extern const GadgetDesc g_gadget;
extern memload::Meter g_meter;
extern ShownLook<memload::MeterLook> g_shown;      // what the paint hook last drew
extern memload::MemoryReading (*g_read_memory)();  // the platform's reading; tests script it

// The system's memory now (64-bit counts; a failed call reads as all zero).
memload::MemoryReading read_memory();
void memload_paint(HDC target, HDC source);
