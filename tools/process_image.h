// The full path of the program file whose process owns a window ("" when it cannot be read), for the
// release and setup checks that tell a program of one folder from the same program elsewhere.
#pragma once
#include <windows.h>

#include <string>

inline std::wstring image_of(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    wchar_t path[MAX_PATH * 2] = L"";
    DWORD n = MAX_PATH * 2;
    std::wstring image = p && QueryFullProcessImageNameW(p, 0, path, &n) ? path : L"";
    if (p) CloseHandle(p);
    return image;
}
