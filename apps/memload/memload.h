// memload's Win32 side, shared with its tests and benchmark.
#pragma once
#include <windows.h>

#include "mem_rules.h"

enum { BMP_BACK, BMP_NUMBER, BMP_CUT, BMP_NUMBERS };

struct GadgetDesc;
extern const GadgetDesc g_gadget;
extern memload::Meter g_meter;

// The system's memory now (64-bit counts; a failed call reads as all zero).
memload::MemoryReading read_memory();
void memload_paint(HDC target, HDC source);
