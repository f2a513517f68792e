// picturecycle's Win32 side: the photo frame window, its images, menus and notification-area icon.
// The window procedure is plain procedural code over one process-wide state; tests reach the state and
// the paint routine to draw the frame into a memory DC exactly as WM_PAINT does.
#pragma once
#include <windows.h>

#include "common/period_timer.h"
#include "common/tray_icon.h"
#include "slideshow.h"

namespace picturecycle {

extern const wchar_t* const TITLE;  // "VELDARION Digital Photo Frame", also the tray tip

struct FrameWindow {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    wchar_t class_name[100] = L"";
    SlideShow show;
    pixweave::PixImage screen;
    pixweave::PixImage pictures[PICTURE_COUNT];
    pixweave::PixImage mask, frame;
    TrayIcon icon;                     // the record in its first form (NOTIFYICONDATAW_V1_SIZE)
    const bool& in_tray = icon.shown;  // hidden, with the icon shown
    bool half_transparent = false;
    HDC screen_dc = nullptr;  // holds the screen image's bitmap while the window lives
    HGDIOBJ screen_dc_old = nullptr;
    std::uint32_t (*clock)() = nullptr;  // milliseconds, as GetTickCount (which it is when unset)
    PeriodTimer timer = {TIMER_ID};      // timer.armed_ms: the period it was last armed with
};

FrameWindow& frame_window();

// Registers the class (its name from string 109); true on success.
bool register_frame_class(HINSTANCE instance);
// Creates the window (WM_CREATE centres it, makes it layered and loads every image); nullptr on failure.
HWND create_frame_window(HINSTANCE instance);
LRESULT CALLBACK frame_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The whole program: class, window, accelerators and the message loop; the exit code.
int run_photo_frame(HINSTANCE instance, int show_command);

// One timer tick at clock value now: the slide show's step and the frame, then a repaint of what changed.
void frame_tick(std::uint32_t now);
// What the window does on its timer and when the system's time is set: a tick on the window's clock,
// then the timer armed for the next (every 10 ms while the show moves, the rest of the hold while a
// picture is held, at most 1000 ms).
void frame_timer_tick();
// The screen image copied to dc at (0, 0), as WM_PAINT copies it to the whole-window DC.
void paint_frame(HDC dc);
// "POPUPMENU" with the check marks of the current state; its first popup is what the right button shows.
// The caller destroys it.
HMENU load_popup_menu();

}  // namespace picturecycle
