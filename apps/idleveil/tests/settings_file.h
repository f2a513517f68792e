// The saver's settings file in the test's own Wine prefix (the profile calls put a bare name in the
// Windows folder), put in a known state by the tests.
#pragma once
#include <windows.h>

#include <string>

inline std::string settings_path() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\idleveil.ini";
}

// No file (nor a folder in its place), or a file whose "SPEED" holds the text.
inline void set_settings(const char* speed_text) {
    std::string path = settings_path();
    RemoveDirectoryA(path.c_str());
    DeleteFileA(path.c_str());
    if (speed_text) WritePrivateProfileStringA("Screen Saver.idleveil", "SPEED", speed_text, path.c_str());
}
