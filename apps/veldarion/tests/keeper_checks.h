// What the keeper's process tests share: a folder of their own holding the keeper (and the programs it
// keeps), a fresh settings folder, the keeper started from there, and the programs' windows found and
// read from outside as the keeper finds them (class and process file).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keeper_rules.h"
#include "resource.h"
#include "testkit.h"

namespace keeper_checks {

inline std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

inline std::wstring bin_folder() {
    std::wstring p = widen(testkit::program_path("veldarion"));
    return p.substr(0, p.find_last_of(L'\\'));
}

// A test's own place under the build tree: <build>\keeper-tests\<name> (emptied first).
inline std::wstring fresh_folder(const std::wstring& name) {
    wchar_t full[MAX_PATH * 2] = L"";
    GetFullPathNameW((bin_folder() + L"\\..\\keeper-tests").c_str(), MAX_PATH * 2, full, nullptr);
    std::wstring root = full;
    CreateDirectoryW(root.c_str(), nullptr);
    std::wstring dir = root + L"\\" + name;
    // Emptied by the shell's own delete (folders inside too).
    std::wstring from = dir + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// A folder with the keeper and the given files of the build's bin folder (the keeper starts its
// programs from the folder it lives in).
inline std::wstring desk_folder(const std::wstring& name, const std::vector<std::wstring>& files) {
    std::wstring dir = fresh_folder(name);
    CopyFileW((bin_folder() + L"\\veldarion.exe").c_str(), (dir + L"\\veldarion.exe").c_str(), FALSE);
    for (const std::wstring& f : files) CopyFileW((bin_folder() + L"\\" + f).c_str(), (dir + L"\\" + f).c_str(), FALSE);
    return dir;
}

inline std::vector<std::wstring> all_program_files() {
    std::vector<std::wstring> files;
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        std::u16string f = keeper::default_file(i);
        files.push_back(std::wstring(f.begin(), f.end()));
    }
    return files;
}

// %APPDATA% of the keepers this test starts; the settings file is <appdata>\VELDARION\desktop.ini.
inline std::wstring use_settings_folder(const std::wstring& name) {
    std::wstring dir = fresh_folder(name);
    SetEnvironmentVariableW(L"APPDATA", dir.c_str());
    return dir;
}
inline std::wstring settings_file(const std::wstring& appdata) { return appdata + L"\\VELDARION\\desktop.ini"; }

inline void write_file(const std::wstring& path, const std::string& bytes) {
    CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

inline std::string read_file(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "";
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n) bytes.append(buffer, n);
    CloseHandle(f);
    return bytes;
}

inline std::string utf16(const std::wstring& text) {
    std::string b = "\xFF\xFE";
    for (wchar_t c : text) b.push_back(static_cast<char>(c & 0xFF)), b.push_back(static_cast<char>(c >> 8));
    return b;
}

// A settings file that keeps nothing: the keeper starts no program.
inline std::string keeps_nothing() {
    keeper::Settings s = keeper::default_settings();
    for (auto& p : s.programs) p.kept = false;
    return keeper::write_settings(s);
}

// A process started from a folder (its own working folder), ended at the close of the test.
class Started {
public:
    Started(const std::wstring& path, const std::wstring& arguments = L"") {
        std::wstring command = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        std::wstring dir = path.substr(0, path.find_last_of(L'\\'));
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &info_);
        if (info_.hThread) CloseHandle(info_.hThread);
    }
    ~Started() {
        if (!info_.hProcess) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
        CloseHandle(info_.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    DWORD pid() const { return info_.dwProcessId; }
    HANDLE process() const { return info_.hProcess; }
    DWORD wait_exit(DWORD ms) {
        if (!info_.hProcess || WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_ = {};
};

inline std::wstring image_of(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return L"";
    wchar_t path[MAX_PATH * 2] = L"";
    DWORD n = MAX_PATH * 2;
    std::wstring out = QueryFullProcessImageNameW(p, 0, path, &n) ? path : L"";
    CloseHandle(p);
    return out;
}

struct Search {
    const wchar_t* cls;
    std::vector<HWND> found;
};
inline BOOL CALLBACK collect(HWND w, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    wchar_t cls[64] = L"";
    GetClassNameW(w, cls, 64);
    if (lstrcmpW(cls, s->cls) == 0) s->found.push_back(w);
    return TRUE;
}

// The windows of a class whose process runs a file of this folder.
inline std::vector<HWND> windows_of(const wchar_t* cls, const std::wstring& folder) {
    Search s = {cls, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&s));
    std::vector<HWND> out;
    for (HWND w : s.found) {
        std::wstring image = image_of(w);
        if (image.size() > folder.size() && lstrcmpiW(image.substr(0, folder.size() + 1).c_str(), (folder + L"\\").c_str()) == 0)
            out.push_back(w);
    }
    return out;
}

inline HWND program_window(int program, const std::wstring& folder) {
    std::u16string cls16 = keeper::PROGRAMS[program].window_class;
    std::wstring cls(cls16.begin(), cls16.end());
    std::vector<HWND> w = windows_of(cls.c_str(), folder);
    return w.empty() ? nullptr : w[0];
}

// A program's window of the folder once it shows, or null when none shows in time.
inline HWND shown_window(int program, const std::wstring& folder, DWORD ms = 15000) {
    HWND w = nullptr;
    return testkit::wait_for([&] { return (w = program_window(program, folder)) != nullptr && IsWindowVisible(w); }, ms) ? w : nullptr;
}

inline HWND keeper_window(DWORD pid) {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"VELDARION Desktop", nullptr); w;
         w = FindWindowExW(nullptr, w, L"VELDARION Desktop", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) return w;
    }
    return nullptr;
}

// A keeper started from a folder, with its window.
struct KeeperProcess {
    std::wstring folder;
    Started process;
    HWND window = nullptr;
    explicit KeeperProcess(const std::wstring& dir, const std::wstring& args = L"")
        : folder(dir), process(dir + L"\\veldarion.exe", args) {
        // Found once it shows (its boxes are made by then), or once it is there at all when it starts hidden.
        const bool hidden = args.find(L"/tray") != std::wstring::npos;
        testkit::wait_for([&] { return (window = keeper_window(process.pid())) != nullptr && (hidden || IsWindowVisible(window)); }, 20000);
    }
    DWORD exit() {
        PostMessageW(window, WM_COMMAND, IDM_EXIT, 0);
        return process.wait_exit(10000);
    }
};

inline std::wstring control_text(HWND keeper, int id) {
    wchar_t text[1024] = L"";
    GetWindowTextW(GetDlgItem(keeper, id), text, 1024);
    return text;
}

// Ticks or unticks a box of the keeper as a click does.
// A click on a box as the button itself takes one: it turns and tells the keeper in one message on the
// keeper's thread, so nothing the keeper shows in between (its boxes follow its settings) can turn it back.
inline void click_box(HWND keeper, int id) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(GetDlgItem(keeper, id), BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &result);
}

inline bool checked(HWND keeper, int id) { return SendMessageW(GetDlgItem(keeper, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

inline void send(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(w, message, wparam, lparam, SMTO_NORMAL, 10000, &result);
}

// Ends every program of the folder by its own exit command, then whatever still runs.
inline void end_programs(const std::wstring& folder) {
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        std::u16string cls16 = keeper::PROGRAMS[i].window_class;
        std::wstring cls(cls16.begin(), cls16.end());
        for (HWND w : windows_of(cls.c_str(), folder)) PostMessageW(w, WM_COMMAND, keeper::PROGRAMS[i].exit_command, 0);
    }
    testkit::wait_for([&] {
        for (int i = 0; i < keeper::PROGRAM_COUNT; ++i)
            if (program_window(i, folder)) return false;
        return true;
    }, 15000);
}

}  // namespace keeper_checks
