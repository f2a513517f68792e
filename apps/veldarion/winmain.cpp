// veldarion.exe: one keeper per user session. A second start brings the first one's window forward and
// ends; "/tray" (the sign-in start) opens the keeper in the notification area only.
#include <windows.h>

#include <cwchar>

#include "keeper.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    const bool tray_only = command_line && std::wcsstr(command_line, keeper::TRAY_SWITCH) != nullptr;
    HANDLE one = CreateMutexW(nullptr, FALSE, L"Local\\VELDARION Desktop keeper");
    if (one && GetLastError() == ERROR_ALREADY_EXISTS) {
        // The first one may still be making its window.
        for (int tries = 0; tries < 100; ++tries) {
            HWND first = FindWindowW(keeper::WINDOW_CLASS, nullptr);
            if (first) {
                DWORD pid = 0;
                GetWindowThreadProcessId(first, &pid);
                AllowSetForegroundWindow(pid);
                if (!tray_only) PostMessageW(first, keeper::show_message(), 0, 0);
                break;
            }
            Sleep(50);
        }
        CloseHandle(one);
        return 0;
    }
    int code = keeper::run_keeper(instance, tray_only);
    if (one) CloseHandle(one);
    return code;
}
