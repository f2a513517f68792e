// Reads back, from inside the Wine prefix, what the setup test cannot see from Linux:
//   setup_probe windows FOLDER   one line per top-level window of a process whose file lies in FOLDER:
//                                class|visible (0 or 1)|file name
//   setup_probe lnk FILE.lnk     the shortcut as the shell reads it: target|arguments|working folder|
//                                icon file|icon index
//   setup_probe version FILE     the version record: ProductName|FileDescription|FileVersion|
//                                ProductVersion|OriginalFilename|CompanyName|LegalCopyright, then the
//                                application manifest on the following lines
//   setup_probe icons FILE       the widths of the images of the file's first icon group, blank-separated
//   setup_probe short FILE       the file's short path (GetShortPathNameW)
//   setup_probe stubborn CLASS SECONDS
//                                a window of CLASS that ignores every command and WM_CLOSE, and ends by
//                                itself after SECONDS (a program that does not end when asked)
// Output is UTF-8; the exit code is 0, or 1 when the file cannot be read.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "process_image.h"

namespace {

// Answers one query per run: wmain picks it from the first argument, and the chosen function
// gathers its fields, joins them into text and returns the exit code. Text leaves through print,
// which asks for the UTF-8 length first and then converts, passing explicit lengths so that no
// terminator is written. The window query collects its lines in a Listing handed through the
// enumeration callback and prints them together at the end. The manifest and icon queries map the
// file as data and must read its resources before unloading it.
void print(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// The empty string is skipped because there is no character to point the call at; the change is
// made in place, on the caller's copy.
std::wstring lower(std::wstring s) {
    if (!s.empty()) CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

struct Listing {
    std::wstring prefix;  // <folder>\ in lower case
    std::wstring out;
};

// Both paths return TRUE, since FALSE would end the enumeration at that window.
BOOL CALLBACK list_window(HWND w, LPARAM param) {
    auto* l = reinterpret_cast<Listing*>(param);
    std::wstring image = image_of(w);
    std::wstring low = lower(image);
    if (low.compare(0, l->prefix.size(), l->prefix) != 0 || low.find(L'\\', l->prefix.size()) != std::wstring::npos)
        return TRUE;
    wchar_t cls[256] = L"";
    GetClassNameW(w, cls, 256);
    // The name is cut from image rather than low, so it keeps its original case.
    l->out += std::wstring(cls) + L"|" + (IsWindowVisible(w) ? L"1" : L"0") + L"|" + image.substr(l->prefix.size()) + L"\n";
    return TRUE;
}

// The folder is expected without a trailing backslash, as one is added here.
int windows(const std::wstring& folder) {
    Listing l{lower(folder) + L"\\", L""};
    EnumWindows(list_window, reinterpret_cast<LPARAM>(&l));
    print(l.out);
    return 0;
}

int shortcut(const std::wstring& file) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    int rc = 1;
    // The chain stops at the first failure, leaving the later pointers null and rc at 1, which is
    // why each release below tests its pointer.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
        wchar_t target[MAX_PATH * 2] = L"", args[1024] = L"", dir[MAX_PATH * 2] = L"", icon[MAX_PATH * 2] = L"";
        int index = -1;
        // SLGP_RAWPATH gives the path as stored, with environment variables left unexpanded.
        link->GetPath(target, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        link->GetArguments(args, 1024);
        link->GetWorkingDirectory(dir, MAX_PATH * 2);
        link->GetIconLocation(icon, MAX_PATH * 2, &index);
        print(std::wstring(target) + L"|" + args + L"|" + dir + L"|" + icon + L"|" + std::to_wstring(index) + L"\n");
        rc = 0;
    }
    // Both interfaces have to be released before CoUninitialize shuts COM down on this thread.
    if (persist) persist->Release();
    if (link) link->Release();
    CoUninitialize();
    return rc;
}

int version(const std::wstring& file) {
    DWORD ignored = 0, size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> data(size ? size : 1);
    // A size of zero means there is no version record to read, and the function ends before
    // printing anything.
    if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return 1;
    std::wstring line;
    for (const wchar_t* name : {L"ProductName", L"FileDescription", L"FileVersion", L"ProductVersion", L"OriginalFilename",
                                L"CompanyName", L"LegalCopyright"}) {
        // Only the string table for language 0409 (US English) and code page 04B0 (1200, Unicode)
        // is looked up.
        std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT chars = 0;
        if (!line.empty()) line += L"|";
        line += VerQueryValueW(data.data(), key.c_str(), &value, &chars) && value ? static_cast<const wchar_t*>(value) : L"";
    }
    print(line + L"\n");
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Type 24 is RT_MANIFEST. Each step below passes null on, so a file without this resource
    // still prints its version line and returns 0.
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    // The resource is raw bytes without a terminator, so its length comes from SizeofResource; the
    // pointer lies inside the mapped module and is used before FreeLibrary.
    if (bytes) std::fwrite(bytes, 1, SizeofResource(module, found), stdout);
    if (module) FreeLibrary(module);
    return 0;
}

BOOL CALLBACK first_group(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    *reinterpret_cast<LPWSTR*>(param) = name;
    // FALSE ends the enumeration, so a later group cannot replace the first one.
    return FALSE;
}

int icons(const std::wstring& file) {
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    // Stays null when the file has no icon group; the result is then an empty line and exit code
    // 0.
    LPWSTR name = nullptr;
    EnumResourceNamesW(module, RT_GROUP_ICON, first_group, reinterpret_cast<LONG_PTR>(&name));
    HRSRC found = name ? FindResourceW(module, name, RT_GROUP_ICON) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    std::wstring line;
    if (bytes && SizeofResource(module, found) >= 6) {
        // The image count is a little-endian word at offset 4 of the six-byte header: bytes 03 00
        // mean three images.
        int count = bytes[4] | (bytes[5] << 8);
        // Entries are 14 bytes each, so three images need 6 + 42 = 48 bytes; a shorter resource is
        // read only as far as its last whole entry.
        for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(SizeofResource(module, found)); ++i) {
            int width = bytes[6 + 14 * i];
            // The width is held in one byte, where 0 stands for 256.
            line += (line.empty() ? L"" : L" ") + std::to_wstring(width ? width : 256);
        }
    }
    FreeLibrary(module);
    print(line + L"\n");
    return 0;
}

// Close requests are answered here because DefWindowProcW would destroy the window on WM_CLOSE.
// The timer is what ends the message loop, through PostQuitMessage.
LRESULT CALLBACK stubborn_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_COMMAND:
    case WM_CLOSE: return 0;
    case WM_TIMER: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(w, message, wp, lp);
    }
}

int stubborn(const std::wstring& window_class, int seconds) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = stubborn_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = window_class.c_str();
    RegisterClassW(&wc);
    HWND w = CreateWindowW(window_class.c_str(), L"stubborn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, wc.hInstance, nullptr);
    if (!w) return 1;
    // SetTimer counts in milliseconds, so 3 seconds become 3000; the first tick already ends the
    // program.
    SetTimer(w, 1, seconds * 1000, nullptr);
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, and the loop ends on both.
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
}

}  // namespace

// argc includes the program's own name, so a command with one operand needs 3 and stubborn needs
// 4. A wrong count falls through to the usage text just as an unknown command does.
int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"windows") == 0) return windows(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"lnk") == 0) return shortcut(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"version") == 0) return version(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"icons") == 0) return icons(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"short") == 0) {
        wchar_t path[MAX_PATH * 2] = L"";
        // Zero is the call's failure result, for instance when the file does not exist.
        if (!GetShortPathNameW(argv[2], path, MAX_PATH * 2)) return 1;
        print(std::wstring(path) + L"\n");
        return 0;
    }
    if (argc == 4 && std::wcscmp(argv[1], L"stubborn") == 0) return stubborn(argv[2], _wtoi(argv[3]));
    std::fwprintf(stderr, L"usage: setup_probe windows FOLDER | lnk FILE | version FILE | icons FILE | short FILE | stubborn CLASS SECONDS\n");
    // Differs from 0 and 1, so a mistyped command is not taken for a query's result.
    return 100;
}
