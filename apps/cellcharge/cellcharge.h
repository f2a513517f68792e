// The battery gadget's Win32 side, shared with its tests.
#pragma once
#include <windows.h>

#include "battery_rules.h"

enum { BMP_BACK, BMP_NUMBER, BMP_EMERGENCY };

struct GadgetDesc;
extern const GadgetDesc g_gadget;
extern Battery g_battery;  // the state the paint hook draws
extern ShownLook<BatteryLook> g_shown;  // the look the paint hook last drew
extern int (*g_read_battery)();  // the platform's reading; tests script it

int read_battery_percent();
void cellcharge_paint(HDC target, HDC source);
