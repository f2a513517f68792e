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

// Where a full-screen saver reads the power status, GetSystemPowerStatus unless a test puts its own
// reading here (Wine's never changes); null puts the platform's back.
using PowerStatusReader = BOOL(WINAPI*)(LPSYSTEM_POWER_STATUS);
void set_power_status_reader(PowerStatusReader reader);

// Reads the command line and runs the saver, its preview or its settings dialog; the exit code.
int screen_saver_main(HINSTANCE instance, const SaverHooks& hooks);
