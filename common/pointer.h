// Where the mouse pointer is over a window, for a press or a move that the program reads itself.
#pragma once
#include <windows.h>

// The cursor in the window's client coordinates. A cursor that cannot be read is on nothing: (-1, -1),
// outside every client area, never an earlier point or one converted twice.
inline POINT client_pointer(HWND window) {
    POINT at = {0, 0};
    if (!GetCursorPos(&at)) return POINT{-1, -1};
    ScreenToClient(window, &at);
    return at;
}
