// Checks an unpacked release folder as a Windows user meets it: every program's version record and
// manifest read back from its file, and every program started from the folder showing its window,
// opening its dialog, and ending with 0 on its exit command (the screen saver: /c, and /s ended by a key);
// the desktop keeper's first run has started every other program from the folder.
//   release_check.exe FOLDER LIST VERSION
// LIST holds one line per program: file|window class|exit command|dialog command|description|arguments.
// Prints one line per program and check; the exit code is the number of failures.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testkit.h"
#include "process_image.h"

namespace {

struct Entry {
    std::wstring file, window_class, description, arguments;
    int exit_command = 0, dialog_command = 0;
};

int failures = 0;

void report(bool ok, const std::wstring& file, const std::wstring& what) {
    if (!ok) ++failures;
    std::wprintf(L"%ls %ls: %ls\n", ok ? L"ok  " : L"FAIL", file.c_str(), what.c_str());
    std::fflush(stdout);
}

std::wstring widen(const std::string& s) {
    std::wstring w(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], static_cast<int>(w.size()));
    w.resize(w.size() - 1);
    return w;
}

std::vector<Entry> read_list(const wchar_t* path) {
    std::vector<Entry> list;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '|')) f.push_back(field);
        if (f.size() < 5) continue;
        Entry e;
        e.file = widen(f[0]);
        e.window_class = widen(f[1]);
        e.exit_command = std::atoi(f[2].c_str());
        e.dialog_command = std::atoi(f[3].c_str());
        e.description = widen(f[4]);
        if (f.size() > 5) e.arguments = widen(f[5]);
        list.push_back(e);
    }
    return list;
}

std::wstring version_string(const std::vector<BYTE>& data, const wchar_t* name) {
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT chars = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), &value, &chars) || !value) return L"(none)";
    return static_cast<const wchar_t*>(value);
}

void check_version_record(const std::wstring& path, const Entry& e, const std::wstring& version) {
    DWORD ignored = 0, size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> data(size ? size : 1);
    if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
        report(false, e.file, L"no version record");
        return;
    }
    struct Expected {
        const wchar_t* name;
        std::wstring value;
    } expected[] = {{L"ProductName", L"VELDARION"},
                    {L"FileDescription", e.description},
                    {L"FileVersion", version},
                    {L"ProductVersion", version},
                    {L"OriginalFilename", e.file},
                    {L"CompanyName", L"The VELDARION authors"}};
    for (const Expected& x : expected) {
        std::wstring got = version_string(data, x.name);
        report(got == x.value, e.file, std::wstring(x.name) + L" \"" + got + L"\", expected \"" + x.value + L"\"");
    }
    std::wstring copyright = version_string(data, L"LegalCopyright");
    report(copyright.find(L"The VELDARION authors") != std::wstring::npos, e.file, L"LegalCopyright \"" + copyright + L"\"");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    unsigned major = 0, minor = 0, patch = 0;
    swscanf(version.c_str(), L"%u.%u.%u", &major, &minor, &patch);
    bool numbers = VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
                   fixed->dwFileVersionMS == DWORD(MAKELONG(minor, major)) && fixed->dwFileVersionLS == DWORD(MAKELONG(0, patch)) &&
                   fixed->dwProductVersionMS == fixed->dwFileVersionMS && fixed->dwFileType == VFT_APP;
    report(numbers, e.file, L"the numeric file and product version " + version + L".0 of an application");
}

void check_manifest(const std::wstring& path, const Entry& e) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    std::string text = bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
    if (module) FreeLibrary(module);
    if (text.empty()) {
        report(false, e.file, L"no application manifest (RT_MANIFEST 1)");
        return;
    }
    const char* wanted[] = {
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">false</dpiAware>",
    };
    bool all = true;
    for (const char* w : wanted) all = all && text.find(w) != std::string::npos;
    report(all, e.file, L"manifest: Common Controls 6, Vista to 11, not DPI-aware");
    report(text.find("requestedExecutionLevel") == std::string::npos, e.file,
           L"manifest asks for no execution level (file writes stay virtualised)");
}

struct Search {
    DWORD process;
    const wchar_t* window_class;
    HWND found;
};

BOOL CALLBACK find_window(HWND w, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[256] = L"";
    GetClassNameW(w, cls, 256);
    if (pid == s->process && IsWindowVisible(w) && std::wcscmp(cls, s->window_class) == 0) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND window_of(DWORD process, const wchar_t* window_class) {
    Search s = {process, window_class, nullptr};
    EnumWindows(find_window, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A started program, ended at the close of the check if it is still running.
struct Started {
    PROCESS_INFORMATION info = {};
    ~Started() {
        if (!info.hProcess) return;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    DWORD exit_code(DWORD timeout_ms) {
        if (WaitForSingleObject(info.hProcess, timeout_ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

bool start(Started& p, const std::wstring& folder, const std::wstring& path, const std::wstring& arguments) {
    std::wstring command = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    return CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                          &p.info) != FALSE;
}

// Opens the dialog (by a command, or it is the program's own window), checks that it is shown with its
// controls, and closes it with Cancel.
bool dialog_opens_and_closes(DWORD process) {
    HWND dialog = nullptr;
    if (!testkit::wait_for([&] { return (dialog = window_of(process, L"#32770")) != nullptr; }, 10000)) return false;
    bool has_controls = GetWindow(dialog, GW_CHILD) != nullptr;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    bool closed = testkit::wait_for([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
    return has_controls && closed;
}

void check_program(const std::wstring& folder, const Entry& e) {
    const std::wstring path = folder + L"\\" + e.file;
    const bool saver = e.file.size() > 4 && e.file.compare(e.file.size() - 4, 4, L".scr") == 0;
    if (saver) {
        Started settings;
        bool ok = start(settings, folder, path, L"/c") && dialog_opens_and_closes(settings.info.dwProcessId);
        report(ok && settings.exit_code(10000) == 0, e.file, L"/c opens the settings dialog; Cancel ends it with 0");
    }
    Started p;
    if (!start(p, folder, path, e.arguments)) {
        report(false, e.file, L"does not start from " + folder);
        return;
    }
    HWND window = nullptr;
    bool shown = testkit::wait_for([&] { return (window = window_of(p.info.dwProcessId, e.window_class.c_str())) != nullptr; }, 30000);
    report(shown, e.file, L"shows its window of class \"" + e.window_class + L"\"");
    if (!shown) return;
    if (e.dialog_command) {
        PostMessageW(window, WM_COMMAND, e.dialog_command, 0);
        report(dialog_opens_and_closes(p.info.dwProcessId), e.file,
               L"command " + std::to_wstring(e.dialog_command) + L" opens a dialog with its controls, Cancel closes it");
    }
    if (saver) {
        Sleep(1500);  // the saver ignores input for its first moments
        INPUT key[2] = {};
        key[0].type = key[1].type = INPUT_KEYBOARD;
        key[0].ki.wVk = key[1].ki.wVk = VK_SPACE;
        key[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SetForegroundWindow(window);
        SendInput(2, key, sizeof key[0]);
        DWORD code = p.exit_code(15000);
        report(code == 0, e.file, L"a key ends it with 0 (got " + std::to_wstring(code) + L")");
        return;
    }
    PostMessageW(window, WM_COMMAND, e.exit_command, 0);
    DWORD code = p.exit_code(15000);
    report(code == 0, e.file, L"command " + std::to_wstring(e.exit_command) + L" ends it with 0 (got " +
                                  std::to_wstring(code) + L")");
}

struct FolderSearch {
    const wchar_t* window_class;
    std::wstring prefix;  // <folder>\ in lower case
    HWND found;
};

BOOL CALLBACK find_in_folder(HWND w, LPARAM param) {
    auto* s = reinterpret_cast<FolderSearch*>(param);
    wchar_t cls[256] = L"";
    GetClassNameW(w, cls, 256);
    if (std::wcscmp(cls, s->window_class) != 0) return TRUE;
    std::wstring image = image_of(w);
    CharLowerW(&image[0]);
    if (image.compare(0, s->prefix.size(), s->prefix) == 0) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The desktop keeper's first run in a new prefix starts every program it keeps from its own folder: each
// one's window is there, run from the unpacked folder, and is ended again by its own exit command.
void check_keeper_started(const std::wstring& folder, const std::vector<Entry>& list) {
    std::wstring prefix = folder + L"\\";
    CharLowerW(&prefix[0]);
    for (const Entry& e : list) {
        if (e.file == L"veldarion.exe" || e.file.size() < 4 || e.file.compare(e.file.size() - 4, 4, L".scr") == 0) continue;
        FolderSearch s = {e.window_class.c_str(), prefix, nullptr};
        bool found = testkit::wait_for([&] {
            s.found = nullptr;
            EnumWindows(find_in_folder, reinterpret_cast<LPARAM>(&s));
            return s.found != nullptr;
        }, 30000);
        report(found, L"veldarion.exe", L"started " + e.file + L" from the folder");
        if (found) PostMessageW(s.found, WM_COMMAND, e.exit_command, 0);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: release_check FOLDER LIST VERSION\n");
        return 100;
    }
    const std::wstring folder = argv[1], version = argv[3];
    std::vector<Entry> list = read_list(argv[2]);
    if (list.empty()) {
        std::fwprintf(stderr, L"no programs listed in %ls\n", argv[2]);
        return 100;
    }
    for (const Entry& e : list) {
        const std::wstring path = folder + L"\\" + e.file;
        check_version_record(path, e, version);
        check_manifest(path, e);
        check_program(folder, e);
        if (e.file == L"veldarion.exe") check_keeper_started(folder, list);
    }
    std::wprintf(L"%d programs, %d failed checks\n", static_cast<int>(list.size()), failures);
    return failures;
}
