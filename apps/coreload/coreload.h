// coreload's Win32 side, shared with its tests and benchmark.
#pragma once
#include <windows.h>

#include "cpu_rules.h"

enum { BMP_BACK, BMP_NUMBER, BMP_GAGE };

struct GadgetDesc;
extern const GadgetDesc g_gadget;
extern coreload::LoadSampler g_sampler;
extern coreload::Processor g_processor;
extern coreload::Display g_display;
extern ShownLook<coreload::FaceLook> g_shown;  // what the paint hook last drew
extern coreload::SystemQuery g_query;         // the kernel query the ticks sample through

// The kernel query through ntdll's NtQuerySystemInformation, looked up at run time (empty without it).
coreload::SystemQuery system_query();
// Whether EFLAGS bit 21 can be toggled, and the CPUID instruction.
bool cpuid_available();
void cpuid(std::uint32_t leaf, std::uint32_t regs[4]);
// Before the window class: open the sampler, take the first sample, identify the processor.
void coreload_start();
void coreload_paint(HDC target, HDC source);
