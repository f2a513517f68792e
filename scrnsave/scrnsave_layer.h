// The screen-saver library of this code base: the standard hooks and globals of <scrnsave.h>, and the
// entry the program's WinMain calls.
#pragma once
#include <windows.h>
#include <scrnsave.h>

// The class of the saver window (full-screen and preview), as the system's own library names it.
constexpr const wchar_t* SAVER_WINDOW_CLASS = L"WindowsScreenSaverClass";

// The program's three hooks, handed over by the entry point (which names them, so a static link takes
// the program's code in).
struct SaverHooks {
    WNDPROC saver_proc;                    // ScreenSaverProc
    DLGPROC configure_dialog;              // ScreenSaverConfigureDialog
    WINBOOL(WINAPI* register_dialog_classes)(HANDLE);  // RegisterDialogClasses
};

// Reads the command line and runs the saver, its preview or its settings dialog; the exit code.
int screen_saver_main(HINSTANCE instance, const SaverHooks& hooks);
