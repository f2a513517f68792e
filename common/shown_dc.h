// The device context for painting a change into a window at once, outside WM_PAINT. Under Wine an
// invalidation and its WM_PAINT cost the window server several round trips for BeginPaint and EndPaint,
// GetDC none. A window that shows nothing (hidden, minimised) gives null: its change is then
// invalidated for the paint it gets when it shows again.
#pragma once
#include <windows.h>

inline HDC shown_window_dc(HWND window) {
    return IsWindowVisible(window) && !IsIconic(window) ? GetDC(window) : nullptr;
}
