// The desktop keeper's window: the thirteen programs with their boxes, the notification-area icon, and
// the watch that starts, adopts, restores and records their windows.
#pragma once
#include <windows.h>

#include <string>

#include "keeper_rules.h"

namespace keeper {

extern const wchar_t WINDOW_CLASS[];  // "VELDARION Desktop"
// Posted by a second start to the first keeper's window: show yourself.
UINT show_message();
// The command-line switch of the sign-in start: the notification area only.
extern const wchar_t TRAY_SWITCH[];

// Texts in the interface language (Japanese, or English for every other language).
std::wstring text(UINT id);

// What the window paints besides its controls, drawn into any device context (the test's too).
struct PaintLook {
    HBITMAP header = nullptr;
    HFONT font = nullptr, bold = nullptr, title = nullptr;
    HICON icons[PROGRAM_COUNT] = {};
};
void paint_keeper(HDC dc, const PaintLook& look, int width, int height);
PaintLook make_look(HINSTANCE instance, const std::wstring& folder);
void free_look(PaintLook& look);

// The whole program: the window (hidden in the notification area when tray_only) and its loop.
int run_keeper(HINSTANCE instance, bool tray_only);

}  // namespace keeper
