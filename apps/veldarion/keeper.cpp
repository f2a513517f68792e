#include "keeper.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "common/period_timer.h"
#include "common/popup_menu.h"
#include "common/tray_icon.h"
#include "resource.h"

namespace keeper {

const wchar_t WINDOW_CLASS[] = L"VELDARION Desktop";
const wchar_t TRAY_SWITCH[] = L"/tray";

// Windows gives the same number to every process that registers the same string, so another
// process can ask this window to show itself. The number is only known at run time and is
// registered once, on the first call.
UINT show_message() {
    static const UINT m = RegisterWindowMessageW(L"VELDARION Desktop: show");
    return m;
}

namespace {

enum {
    FAST_POLL_MS = 50,       // while a started program's window is awaited: put back soon after it shows
    POLL_MS = 250,           // while windows are put back, a restart waits or a change is to be saved
    IDLE_POLL_MS = 4000,     // while all are only watched (a move is saved within five seconds)
    DISCOVER_IDLE_MS = 4000, // how often, with nothing started, new windows are looked for
    START_WAIT_MS = 20000,   // a started program that shows no window by then is given up
    SHOW_WAIT_MS = 5000,     // a new window that stays hidden this long is taken as it is
    SETTLE_MS = 6000,        // the commands posted to a window have had their effect by then, or never
    LAYOUT_WAIT_MS = 12000,  // the first run lays out what has appeared by then
    GONE_WAIT_MS = 3000,     // a window gone while its process still runs: the process's end awaited
    TIMER_ID = 1,
    TRAY_ID = 1,
    WM_TRAY = WM_APP + 1,
    WM_REBUILD = WM_APP + 2,  // the rows changed: their controls are made anew (never inside a click)
};

const COLORREF FACE = RGB(30, 36, 46), ROW_A = RGB(36, 43, 55), ROW_B = RGB(28, 34, 44), TEXT = RGB(214, 224, 236),
               TEXT_DIM = RGB(118, 130, 148), TEXT_PROBLEM = RGB(255, 196, 92);

struct Slot {
    enum Phase { NONE, STARTING, SHOWING, RESTORING, WATCHING };
    Phase phase = NONE;
    HWND window = nullptr;
    DWORD pid = 0;
    HANDLE process = nullptr;
    std::wstring file;  // the file that runs
    DWORD since = 0;
    bool ended_by_keeper = false;
    bool end_wanted = false;    // "running" unticked before its window came: ended as it appears
    bool posted = false;        // the restoring commands went out
    bool needs_layout = false;  // a first place is to come from the layout
    bool initial = false;       // started with the keeper
    bool missing = false;       // its file is not in the keeper's folder
    DWORD gone_at = 0;          // when the window went while its process still ran
    DWORD restart_at = 0;       // when it is started again after an unexpected end (0: not waiting)
    Restarts restarts;
    WindowState recorded;
};

struct Keeper {
    HINSTANCE instance = nullptr;
    HWND window = nullptr, status = nullptr, scroll = nullptr, tips = nullptr;
    Language language = Language::English;
    std::wstring folder, exe, settings_dir, settings_path;
    Settings settings;
    bool can_save = true, session_ending = false, save_failed = false;
    std::wstring read_status;            // what reading the settings found
    bool first_run = false;              // no settings file: laid out once the first windows are in
    std::vector<std::wstring> not_found; // files a start could not find
    std::wstring action_status;          // what the last action could not do
    SavePacer pacer;
    std::vector<Slot> slots;  // one per row of the settings
    std::vector<int> order;   // the rows in the order shown
    int first_row = 0, visible_rows = PROGRAM_COUNT;
    std::vector<RowView> shown;  // what the rows show now
    TrayIcon icon;
    PaintLook look;
    HBRUSH face = nullptr, row_a = nullptr, row_b = nullptr;
    DWORD started = 0, last_discovery = 0;
    std::int64_t created = 0;  // the keeper's process start, in 100 ns units
    bool first_discovery = true;
    PeriodTimer timer = {TIMER_ID};  // the windows' reading period
    bool adopting = false;  // windows found now are taken as they stand (a box ticked for one that runs)
    bool raise_pending = false;  // the keeper's window comes to the front when the windows are back
    bool rebuild_pending = false;
};

Keeper g;

std::int64_t now_ms() { return static_cast<std::int64_t>(GetTickCount64()); }

// A wchar_t has 16 bits on Windows, so copying unit by unit both ways keeps every character,
// surrogate pairs included.
std::wstring wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string narrow16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

std::wstring file_part(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool file_exists(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The string from the table is itself the printf format and may use none, one or both of the
// numbers; surplus arguments are ignored. _snwprintf writes no terminator when the text fills its
// limit, so the last element is set by hand.
std::wstring format(UINT id, int a = 0, int b = 0) {
    std::wstring f = text(id);
    wchar_t out[512];
    _snwprintf(out, 511, f.c_str(), a, b);
    out[511] = L'\0';
    return out;
}

std::wstring joined(const std::wstring& a, const std::wstring& b) { return a.empty() ? b : b.empty() ? a : a + L" " + b; }

int row_count() { return keeper::row_count(g.settings); }
ProgramSettings& row(int r) { return row_settings(g.settings, r); }
int program_of(int r) { return program_of_row(g.settings, r); }

// ---- settings file ------------------------------------------------------------------------------------

void read_settings_file() {
    ReadReport report;
    g.settings = default_settings();
    g.read_status.clear();
    DWORD attributes = GetFileAttributesW(g.settings_path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
            g.first_run = true;
        } else {
            g.read_status = text(IDS_STATUS_UNREADABLE);
            g.can_save = false;
        }
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        g.read_status = text(IDS_STATUS_FOLDER);
        g.can_save = false;
        return;
    }
    HANDLE f = CreateFileW(g.settings_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        // Unread, it is not replaced: what it holds may read again next time.
        g.read_status = text(IDS_STATUS_UNREADABLE);
        g.can_save = false;
        return;
    }
    std::string bytes;
    const DWORD limit = 1 << 20;  // far more than the file ever holds
    char buffer[16384];
    DWORD got = 0;
    while (bytes.size() < limit && ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(f);
    if (bytes.size() > limit) bytes.resize(limit);
    g.settings = read_settings(bytes, &report);
    std::wstring s;
    if (report.empty) s = text(IDS_STATUS_EMPTY);
    else if (report.not_text) s = text(IDS_STATUS_NOT_TEXT);
    else {
        if (report.bad_lines == 1) s = format(IDS_STATUS_BAD_LINE, report.first_bad_line);
        else if (report.bad_lines) s = format(IDS_STATUS_BAD_LINES, report.bad_lines, report.first_bad_line);
        if (report.missing_programs == 1) s = joined(s, text(IDS_STATUS_MISSING_ONE));
        else if (report.missing_programs) s = joined(s, format(IDS_STATUS_MISSING, report.missing_programs));
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        s = joined(s, text(IDS_STATUS_READ_ONLY));
        g.can_save = false;
    }
    g.read_status = s;
}

BOOL CALLBACK add_monitor(HMONITOR m, HDC, LPRECT, LPARAM param) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(m, &info)) {
        Monitor mon;
        mon.area = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
        mon.work = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
        reinterpret_cast<std::vector<Monitor>*>(param)->push_back(mon);
    }
    return TRUE;
}

std::vector<Monitor> monitors() {
    std::vector<Monitor> out;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&out));
    return out;
}

// A new file next to the old one, then put in its place: a crash leaves the old or the new, whole.
bool write_settings_file() {
    if (!g.can_save) return false;
    // The places are where they are on today's monitors.
    std::vector<Monitor> now = monitors();
    if (!now.empty()) g.settings.monitors = now;
    CreateDirectoryW(g.settings_dir.c_str(), nullptr);
    const std::string bytes = write_settings(g.settings);
    const std::wstring fresh = g.settings_path + L".new";
    HANDLE f = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    ok = FlushFileBuffers(f) && ok;
    CloseHandle(f);
    ok = ok && MoveFileExW(fresh.c_str(), g.settings_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(fresh.c_str());
    return ok;
}

// ---- what the window tells ----------------------------------------------------------------------------

std::wstring state_text(int r) {
    const Slot& s = g.slots[r];
    const ProgramSettings& p = row(r);
    switch (s.phase) {
    case Slot::STARTING:
    case Slot::SHOWING:
        return text(IDS_STATE_STARTING);
    case Slot::RESTORING:
        return text(IDS_STATE_RESTORING);
    case Slot::WATCHING: {
        const WindowState& st = s.recorded;
        std::wstring t = text(st.in_tray ? IDS_STATE_IN_TRAY : IDS_STATE_RUNNING);
        if (st.topmost) t += text(IDS_STATE_ON_TOP);
        if (st.half) t += text(IDS_STATE_HALF);
        return t;
    }
    case Slot::NONE:
        break;
    }
    if (s.missing) return text(IDS_STATE_MISSING);
    if (s.restarts.stopped()) return format(IDS_STATE_STOPPED, Restarts::TRIES + 1);
    if (s.restart_at) {
        const int wait = static_cast<int>(std::max<LONG>(0, static_cast<LONG>(s.restart_at - GetTickCount())) + 999) / 1000;
        return format(IDS_STATE_RESTARTING, std::max(1, wait));
    }
    return text(p.kept ? IDS_STATE_NOT_RUNNING_KEPT : IDS_STATE_NOT_RUNNING);
}

bool state_is_problem(int r) { return g.slots[r].missing || g.slots[r].restarts.stopped() || g.slots[r].restart_at; }

View current_view() {
    View v;
    v.rows = g.shown;
    v.first = g.first_row;
    v.visible = g.visible_rows;
    return v;
}

// Above the rows: what is wrong with the settings file, or where it is kept.
void update_notice() {
    HWND notice = GetDlgItem(g.window, IDC_NOTICE);
    if (!notice) return;
    const std::wstring s = !g.read_status.empty() ? g.read_status
                           : g.first_run          ? text(IDS_STATUS_FIRST_RUN)
                                                  : text(IDS_NOTICE_SETTINGS) + L" " + g.settings_path;
    wchar_t old[2048] = L"";
    GetWindowTextW(notice, old, 2048);
    if (s != old) SetWindowTextW(notice, s.c_str());
}

void update_status() {
    if (!g.status) return;
    int kept = 0, running = 0, stopped = 0;
    for (int r = 0; r < row_count(); ++r) {
        if (!row(r).kept) continue;
        ++kept;
        running += g.slots[r].phase != Slot::NONE;
        stopped += g.slots[r].restarts.stopped();
    }
    std::wstring s = format(IDS_STATUS_WATCHING, running, kept);
    if (stopped) s = joined(s, format(stopped == 1 ? IDS_STATUS_STOPPED_ONE : IDS_STATUS_STOPPED, stopped));
    if (g.save_failed) s = joined(s, text(IDS_STATUS_SAVE_FAILED));
    if (!g.not_found.empty()) {
        std::wstring files;
        for (const std::wstring& f : g.not_found) files += (files.empty() ? L"" : L", ") + f;
        s = joined(s, text(IDS_STATUS_NO_FILE) + L" " + files);
    }
    s = joined(s, g.action_status);
    wchar_t old[2048] = L"";
    GetWindowTextW(g.status, old, 2048);
    if (s != old) SetWindowTextW(g.status, s.c_str());
}

// The rows' words as they stand; only rows whose words changed are painted again.
void update_rows() {
    if (!g.window) return;
    std::vector<RowView> now;
    for (int r : g.order) {
        RowView v;
        v.program = program_of(r);
        v.file = wide(row(r).file);
        v.state = state_text(r);
        v.problem = state_is_problem(r);
        now.push_back(v);
    }
    for (size_t k = 0; k < now.size(); ++k) {
        const bool same = k < g.shown.size() && g.shown[k].file == now[k].file && g.shown[k].state == now[k].state &&
                          g.shown[k].problem == now[k].problem && g.shown[k].program == now[k].program;
        const int at = static_cast<int>(k) - g.first_row;
        if (!same && at >= 0 && at < g.visible_rows) {
            RECT band = {0, ROW_Y0 + at * ROW_H, RUNNING_X, ROW_Y0 + (at + 1) * ROW_H};
            InvalidateRect(g.window, &band, FALSE);
        }
    }
    g.shown = now;
    update_status();
}

// Without a pending change this writes nothing, so WM_DESTROY can call it freely. The pacer is
// told of a save even when the write failed; the failure is shown in the status line instead. With
// can_save off it does not count as a failure, since read_status already gives the reason.
void save_now() {
    if (!g.pacer.pending()) return;
    bool ok = write_settings_file();
    g.save_failed = g.can_save && !ok;
    g.pacer.saved();
    update_status();
}

void arm_timer();

// A change is saved soon: the windows are read at the quick period until it is.
void changed() {
    g.pacer.changed(now_ms());
    arm_timer();
}

// ---- the programs' windows ------------------------------------------------------------------------------

Observed observe(HWND w) {
    Observed o;
    RECT r = {};
    GetWindowRect(w, &r);
    o.x = r.left;
    o.y = r.top;
    o.visible = IsWindowVisible(w) != FALSE;
    LONG ex = GetWindowLongW(w, GWL_EXSTYLE);
    o.topmost = (ex & WS_EX_TOPMOST) != 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // Only a layered window that uses an alpha value gets one here. For others o.alpha keeps its
    // default, and restore_step() takes a negative one as not yet readable.
    if ((ex & WS_EX_LAYERED) && GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
        o.alpha = alpha;
    return o;
}

// The file a process runs when it lies in the keeper's own folder (the programs it keeps are those it
// starts from there), read from the process itself: a process id is reused once its process is gone.
std::wstring image_of(HANDLE process) {
    wchar_t path[MAX_PATH * 2] = L"";
    DWORD n = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, path, &n)) return L"";
    const std::wstring full = path, file = file_part(full);
    const std::wstring folder = full.substr(0, full.size() - file.size());
    return CompareStringOrdinal(folder.c_str(), -1, (g.folder + L"\\").c_str(), -1, TRUE) == CSTR_EQUAL ? file : L"";
}

std::int64_t creation_of(HANDLE process) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return static_cast<std::int64_t>(static_cast<ULONGLONG>(created.dwHighDateTime) << 32 | created.dwLowDateTime);
}

bool class_is(HWND w, int program) {
    wchar_t cls[64] = L"";
    return GetClassNameW(w, cls, 64) && wide(PROGRAMS[program].window_class) == cls;
}

// The slot's window is still the one it took: the same class, of the same live process.
bool still_its_window(const Slot& s, int program) {
    DWORD pid = 0;
    return s.window && s.process && IsWindow(s.window) && GetWindowThreadProcessId(s.window, &pid) && pid == s.pid &&
           WaitForSingleObject(s.process, 0) == WAIT_TIMEOUT && class_is(s.window, program);
}

// BM_SETCHECK sends no WM_COMMAND for a check box, so setting one from code does not come back
// into on_command(). A box that does not exist yet is passed over, and one already right is left
// alone to avoid a repaint.
void set_check(int id, bool on) {
    HWND box = GetDlgItem(g.window, id);
    if (box && (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
        SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void show_boxes(int r) {
    const Slot& s = g.slots[r];
    set_check(IDC_RUNNING + r, s.phase != Slot::NONE && !s.end_wanted && !s.ended_by_keeper);  // ending: no longer ticked
    set_check(IDC_KEEP + r, row(r).kept);
}

void request_rebuild() {
    g.order = shown_order(g.settings);  // what is painted follows at once, the controls soon after
    if (g.window && !g.rebuild_pending) g.rebuild_pending = PostMessageW(g.window, WM_REBUILD, 0, 0) != FALSE;
}

void clear_slot(int r) {
    Slot& s = g.slots[r];
    if (s.process) CloseHandle(s.process);
    Slot fresh;
    fresh.restarts = s.restarts;
    fresh.restart_at = s.restart_at;
    fresh.missing = s.missing;
    s = fresh;
    show_boxes(r);
    // A copy's row goes once it is neither kept nor running.
    if (r >= PROGRAM_COUNT && !row(r).kept && !s.restart_at) {
        remove_row(g.settings, r);
        g.slots.erase(g.slots.begin() + r);
        changed();
        request_rebuild();
    }
}

bool start_program(int r) {
    Slot& s = g.slots[r];
    if (s.phase != Slot::NONE) return true;
    const int program = program_of(r);
    std::wstring file = wide(row(r).file);
    if (!is_program_file(program, narrow16(file))) file = wide(default_file(program));
    const std::wstring path = g.folder + L"\\" + file;
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!file_exists(path) || !CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, g.folder.c_str(), &si, &pi)) {
        s.missing = true;
        if (std::find(g.not_found.begin(), g.not_found.end(), file) == g.not_found.end()) g.not_found.push_back(file);
        show_boxes(r);
        update_rows();
        return false;
    }
    CloseHandle(pi.hThread);
    if (s.missing) {
        s.missing = false;
        g.not_found.erase(std::remove(g.not_found.begin(), g.not_found.end(), file), g.not_found.end());
    }
    s.phase = Slot::STARTING;
    s.pid = pi.dwProcessId;
    s.process = pi.hProcess;
    s.file = file;
    s.since = GetTickCount();
    show_boxes(r);
    arm_timer();
    return true;
}

void end_program(int r) {
    Slot& s = g.slots[r];
    s.restart_at = 0;
    if (s.phase == Slot::STARTING) {
        s.end_wanted = true;  // its window is ended as it appears
        return;
    }
    // Only ever the suite's own window of the process it was taken from.
    if (!still_its_window(s, program_of(r))) return;
    s.ended_by_keeper = true;
    PostMessageW(s.window, WM_COMMAND, PROGRAMS[program_of(r)].exit_command, 0);
    show_boxes(r);
}

// A window of row r found: watched, adopted as it stands, or brought back as it was left.
void attach(int r, HWND w, DWORD pid, HANDLE process, const std::wstring& file) {
    Slot& s = g.slots[r];
    const bool started_here = s.phase == Slot::STARTING;
    if (s.process && s.process != process) CloseHandle(s.process);
    s.window = w;
    s.pid = pid;
    s.process = process;
    s.file = file;
    s.since = GetTickCount();
    s.posted = false;
    ProgramSettings& p = row(r);
    if (s.end_wanted) {
        s.end_wanted = false;
        s.phase = Slot::WATCHING;
        s.recorded = state_of(PROGRAMS[program_of(r)].kind, observe(w));
        end_program(r);
        show_boxes(r);
        return;
    }
    const std::int64_t began_before = started_here ? 0 : (g.created - creation_of(process)) / 10000;
    switch (take_found(p.kept, started_here, g.adopting, began_before)) {
    case Take::Watch:
        s.phase = Slot::WATCHING;
        s.recorded = state_of(PROGRAMS[program_of(r)].kind, observe(w));
        break;
    case Take::Adopt:
        s.phase = Slot::WATCHING;  // where the user has it now is where it is kept
        s.recorded = state_of(PROGRAMS[program_of(r)].kind, observe(w));
        p.state = s.recorded;
        p.placed = true;
        changed();
        break;
    case Take::Restore:
        s.phase = Slot::SHOWING;
        // The keeper's own start lays its new windows out together; one with no place started later (a
        // box ticked) keeps the place it opens at.
        s.needs_layout = !p.placed && (s.initial || (!started_here && g.first_discovery));
        break;
    }
    show_boxes(r);
}

struct Found {
    HWND window;
    DWORD pid;
    int program;
};

// Picks top-level windows by class name alone; discover() checks the process and file afterwards.
// The first program with a matching class takes the window, so it is listed once. TRUE is returned
// in every case, because FALSE would end the enumeration.
BOOL CALLBACK collect(HWND w, LPARAM param) {
    wchar_t cls[64] = L"";
    if (!GetClassNameW(w, cls, 64)) return TRUE;
    for (int i = 0; i < PROGRAM_COUNT; ++i)
        if (wide(PROGRAMS[i].window_class) == cls) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            reinterpret_cast<std::vector<Found>*>(param)->push_back({w, pid, i});
            break;
        }
    return TRUE;
}

std::vector<bool> running_rows() {
    std::vector<bool> running;
    for (const Slot& s : g.slots) running.push_back(s.phase != Slot::NONE);
    return running;
}

void discover() {
    std::vector<Found> found;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
    bool rows_changed = false;
    for (const Found& f : found) {
        if (f.pid == GetCurrentProcessId()) continue;
        bool taken = false;
        for (const Slot& o : g.slots) taken = taken || o.window == f.window;
        if (taken) continue;
        // A process started here is known by its handle; another is opened and read each time one of its
        // windows is first seen.
        HANDLE process = nullptr;
        for (const Slot& o : g.slots)
            if (o.phase == Slot::STARTING && o.pid == f.pid) process = o.process;
        const bool own = process != nullptr;
        if (!own) process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, f.pid);
        if (!process) continue;
        DWORD now_pid = 0;
        const std::wstring file = image_of(process);
        int r = -1;
        if (GetWindowThreadProcessId(f.window, &now_pid) && now_pid == f.pid && is_program_file(f.program, narrow16(file))) {
            r = row_of_file(g.settings, f.program, narrow16(file));
            // A new file of a program one of whose windows has just gone waits for that end to be read:
            // the user's own exit frees the program's row for it.
            bool ending = false;
            for (int o = 0; o < row_count(); ++o) ending = ending || (program_of(o) == f.program && g.slots[o].gone_at);
            if (r < 0 && ending) {
                if (!own) CloseHandle(process);
                continue;
            }
            if (r < 0) {
                const int rows_before = row_count();
                r = row_for_running_file(g.settings, f.program, narrow16(file), running_rows());
                g.slots.resize(row_count());
                rows_changed = rows_changed || row_count() != rows_before;  // a copy's new row
                if (r >= 0) changed();
            }
        }
        Slot* s = r >= 0 ? &g.slots[r] : nullptr;
        // A row shows one window; a program the keeper started is waited for by its own process.
        if (!s || s->window || (s->phase == Slot::STARTING && f.pid != s->pid)) {
            if (!own) CloseHandle(process);
            continue;
        }
        attach(r, f.window, f.pid, process, file);
    }
    g.first_discovery = false;
    g.last_discovery = GetTickCount();
    if (rows_changed) request_rebuild();
}

std::vector<Monitor> monitors();

// The window's size now, or the size it opens at while it has no window.
Size size_of(int r) {
    const Slot& s = g.slots[r];
    RECT w = {};
    if (s.window && GetWindowRect(s.window, &w)) return {w.right - w.left, w.bottom - w.top};
    const ProgramInfo& info = PROGRAMS[program_of(r)];
    return {info.width, info.height};
}

// Where each kept row's window goes back, all rows together (each avoids the others).
std::vector<Rect> planned_places(std::vector<int>* rows, const std::vector<bool>& unplaced) {
    std::vector<Wanted> wanted;
    rows->clear();
    for (int r = 0; r < row_count(); ++r) {
        const ProgramSettings& p = row(r);
        const Slot& s = g.slots[r];
        if (!p.kept || (s.phase == Slot::NONE && !s.restart_at)) continue;
        const Size size = size_of(r);
        Wanted w;
        w.placed = p.placed && !unplaced[r];
        w.place = {p.state.x, p.state.y, p.state.x + size.width, p.state.y + size.height};
        wanted.push_back(w);
        rows->push_back(r);
    }
    return restore_places(wanted, g.settings.monitors, monitors());
}

// Another program's window is moved by a request its own thread carries out, so that one program still
// busy starting up holds up none of the others.
void move_window(HWND w, int x, int y) {
    RECT r = {};
    GetWindowRect(w, &r);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    const UINT async = pid != GetCurrentProcessId() ? SWP_ASYNCWINDOWPOS : 0;
    if (r.left != x || r.top != y) SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | async);
}

// The first places: once every kept program that is coming has its window (or the wait is over), the
// windows without a place are laid out among the others. On the first run the keeper's own window is laid
// out with them where all fit; where they do not, it comes to the front afterwards.
void lay_out_new_windows() {
    std::vector<bool> waiting(row_count(), false);
    bool any = false, coming = false;
    for (int r = 0; r < row_count(); ++r) {
        const Slot& s = g.slots[r];
        if (s.needs_layout && s.window) waiting[r] = any = true;
        coming = coming || (s.phase == Slot::STARTING && s.initial && !row(r).placed);
    }
    if (!any && g.first_run && GetTickCount() - g.started > LAYOUT_WAIT_MS) {
        g.first_run = false;  // nothing came to lay out
        update_notice();
    }
    if (!any || (coming && GetTickCount() - g.started < LAYOUT_WAIT_MS)) return;
    bool placed_any = false;
    for (int r = 0; r < row_count(); ++r) placed_any = placed_any || (row(r).kept && row(r).placed && !waiting[r]);
    const bool keeper_shown = IsWindowVisible(g.window) && !IsIconic(g.window);
    bool keeper_placed = false;
    if (!placed_any && keeper_shown) {
        // All new: the keeper's window is one of them, where all fit side by side.
        std::vector<int> rows;
        std::vector<Size> sizes;
        for (int r = 0; r < row_count(); ++r)
            if (waiting[r]) rows.push_back(r), sizes.push_back(size_of(r));
        RECT k = {};
        GetWindowRect(g.window, &k);
        sizes.push_back({k.right - k.left, k.bottom - k.top});
        POINT origin = {0, 0};
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
        const Rect work = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
        std::vector<Rect> places = lay_out(sizes, work);
        std::int64_t overlap = 0;
        for (size_t a = 0; a < places.size(); ++a)
            for (size_t b = a + 1; b < places.size(); ++b) overlap += overlap_area(places[a], places[b]);
        if (overlap == 0) {
            for (size_t n = 0; n < rows.size(); ++n) {
                ProgramSettings& p = row(rows[n]);
                p.placed = true;
                p.state.x = places[n].left;
                p.state.y = places[n].top;
                g.slots[rows[n]].needs_layout = false;
            }
            move_window(g.window, places.back().left, places.back().top);
            keeper_placed = true;
        }
    }
    if (!keeper_placed) {
        std::vector<int> rows;
        std::vector<Rect> places = planned_places(&rows, waiting);
        for (size_t n = 0; n < rows.size(); ++n) {
            if (!waiting[rows[n]]) continue;
            ProgramSettings& p = row(rows[n]);
            p.placed = true;
            p.state.x = places[n].left;
            p.state.y = places[n].top;
            g.slots[rows[n]].needs_layout = false;
        }
    }
    for (int r = 0; r < row_count(); ++r)
        if (waiting[r]) g.slots[r].needs_layout = false;
    g.first_run = false;
    update_notice();
    changed();
    // Where it could not be laid out with them, it comes to the front once they are all back.
    g.raise_pending = keeper_shown && !keeper_placed;
    InvalidateRect(g.window, nullptr, FALSE);
}

void restore_step(int r) {
    Slot& s = g.slots[r];
    ProgramSettings& p = row(r);
    const Kind kind = PROGRAMS[program_of(r)].kind;
    Observed seen = observe(s.window);
    if (s.needs_layout) return;
    if (!s.posted) {
        // The layered alpha is set as the window is made; a moment's wait for it to be readable.
        if (commands_of(kind).half && seen.alpha < 0 && GetTickCount() - s.since < SHOW_WAIT_MS) return;
        if (!p.placed) {
            p.state.x = seen.x;
            p.state.y = seen.y;
            p.placed = true;
        }
        // Its place among the others, on today's monitors.
        std::vector<int> rows;
        std::vector<Rect> places = planned_places(&rows, std::vector<bool>(row_count(), false));
        for (size_t n = 0; n < rows.size(); ++n)
            if (rows[n] == r) p.state.x = places[n].left, p.state.y = places[n].top;
        move_window(s.window, p.state.x, p.state.y);
        for (int command : commands_to_restore(kind, p.state, seen)) PostMessageW(s.window, WM_COMMAND, command, 0);
        s.posted = true;
        s.since = GetTickCount();
        return;
    }
    WindowState now = state_of(kind, seen);
    if (now == p.state || GetTickCount() - s.since > SETTLE_MS) {
        // What the window shows from here on is what the user has; a refused command is not retried.
        s.phase = Slot::WATCHING;
        s.recorded = now;
        if (now != p.state) p.state = now;
        changed();
    }
}

// The process of row r has ended (its window went, or it never showed one): exit code 0 is the user's own
// exit (no longer kept), any other an end without the user's word (started again, a few times).
void process_ended(int r) {
    Slot& s = g.slots[r];
    DWORD code = 1;
    if (s.process) GetExitCodeProcess(s.process, &code);
    ProgramSettings& p = row(r);
    if (p.kept && !s.ended_by_keeper && !g.session_ending && !s.end_wanted) {
        if (code == 0) {
            p.kept = false;
            changed();
        } else {
            const std::int64_t wait = s.restarts.failed(now_ms());
            s.restart_at = wait >= 0 ? (GetTickCount() + static_cast<DWORD>(wait)) | 1 : 0;
        }
    }
    clear_slot(r);
    update_rows();
}

void window_gone(int r) {
    Slot& s = g.slots[r];
    // The window goes first and its process ends after it; its exit code tells how it ended.
    if (s.process && WaitForSingleObject(s.process, 0) == WAIT_TIMEOUT) {
        if (!s.gone_at) s.gone_at = GetTickCount() | 1;
        if (GetTickCount() - s.gone_at < GONE_WAIT_MS) return;
    }
    process_ended(r);
}

void arm_timer() {
    if (!g.window) return;
    bool awaited = false, busy = g.pacer.pending();
    for (const Slot& s : g.slots) {
        // A window about to be put back (its layered alpha not readable yet) is read again soon too.
        awaited = awaited || s.phase == Slot::STARTING || s.phase == Slot::SHOWING || (s.needs_layout && s.window) ||
                  (s.phase == Slot::RESTORING && !s.posted);
        busy = busy || s.phase == Slot::RESTORING || s.restart_at || s.gone_at;
    }
    const UINT period = awaited ? FAST_POLL_MS : busy ? POLL_MS : IDLE_POLL_MS;
    g.timer.arm(g.window, period);
}

void poll() {
    const DWORD now = GetTickCount();
    bool looking = g.first_discovery || now - g.last_discovery >= DISCOVER_IDLE_MS;
    for (int r = 0; r < row_count(); ++r) {
        Slot& s = g.slots[r];
        if (s.phase == Slot::STARTING) {
            looking = true;
            if (WaitForSingleObject(s.process, 0) == WAIT_OBJECT_0) process_ended(r);
            else if (now - s.since > START_WAIT_MS) clear_slot(r);
        } else if (s.phase == Slot::NONE && s.restart_at && static_cast<LONG>(now - s.restart_at) >= 0) {
            s.restart_at = 0;
            if (row(r).kept) start_program(r);
            looking = true;
        }
    }
    // Ends first: a program's own row that its end leaves free is there for a new file of it found now.
    for (int r = row_count() - 1; r >= 0; --r) {
        Slot& s = g.slots[r];
        // Its process's end, or (for a window that goes before its process) the window gone.
        if (s.window && ((s.process && WaitForSingleObject(s.process, 0) == WAIT_OBJECT_0) || !IsWindow(s.window))) window_gone(r);
    }
    if (looking) discover();
    lay_out_new_windows();
    for (int r = 0; r < row_count(); ++r) {
        Slot& s = g.slots[r];
        if (!s.window || s.gone_at) continue;
        if (s.phase == Slot::SHOWING && (IsWindowVisible(s.window) || now - s.since > SHOW_WAIT_MS)) {
            s.phase = Slot::RESTORING;  // put back at once, in this same look
            s.since = now;
        }
        if (s.phase == Slot::RESTORING) restore_step(r);
        if (s.phase == Slot::WATCHING) {
            WindowState st = state_of(PROGRAMS[program_of(r)].kind, observe(s.window));
            if (st != s.recorded) {
                s.recorded = st;
                if (row(r).kept) {
                    row(r).state = st;
                    row(r).placed = true;
                    changed();
                }
            }
        }
    }
    if (g.pacer.due(now_ms())) save_now();
    if (g.raise_pending) {
        bool settled = true;
        for (const Slot& s : g.slots) settled = settled && (s.phase == Slot::NONE || s.phase == Slot::WATCHING);
        if (settled) {
            g.raise_pending = false;
            SetWindowPos(g.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(g.window);
        }
    }
    update_rows();
    arm_timer();
}

// ---- the keeper's own window ------------------------------------------------------------------------

std::wstring run_value() { return L"\"" + g.exe + L"\" " + TRAY_SWITCH; }
// Windows runs the commands listed under this key when the user signs in. Being below
// HKEY_CURRENT_USER, it can be written without administrator rights.
const wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t RUN_NAME[] = L"VELDARION Desktop";

// True only if the entry is exactly the command this copy would write. An entry left by a copy in
// another folder therefore shows as not ticked, and ticking the box replaces it.
bool starts_at_sign_in() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    wchar_t value[1024] = L"";
    // A registry string may be stored without its terminator. One element is held back from the
    // size, and as the array starts out zeroed, the value ends in a null either way.
    DWORD size = sizeof value - sizeof(wchar_t), type = 0;
    bool same = RegQueryValueExW(key, RUN_NAME, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
                type == REG_SZ && run_value() == value;
    RegCloseKey(key);
    return same;
}

bool set_sign_in(bool on) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r;
    if (on) {
        const std::wstring v = run_value();
        // The size is in bytes and includes the terminator, as REG_SZ data should.
        r = RegSetValueExW(key, RUN_NAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                           static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    } else {
        r = RegDeleteValueW(key, RUN_NAME);
        // Removing an entry that is not there reaches the wanted state, so it counts as done.
        if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

void start_saver(const wchar_t* argument) {
    const std::wstring path = g.folder + L"\\idleveil.scr";
    std::wstring command = L"\"" + path + L"\" " + argument;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, g.folder.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        g.action_status.clear();
    } else {
        g.action_status = text(IDS_STATUS_NO_FILE) + L" idleveil.scr";
    }
    update_status();
}

// The version its own version record gives ("1.4.0").
std::wstring own_version() {
    HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    if (!r) return L"";
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
    const DWORD n = SizeofResource(nullptr, r);
    for (DWORD at = 0; p && at + 16 <= n; at += 4) {
        DWORD word[4];
        CopyMemory(word, p + at, sizeof word);
        if (word[0] != 0xFEEF04BD) continue;
        wchar_t v[64];
        _snwprintf(v, 63, L"%u.%u.%u", HIWORD(word[2]), LOWORD(word[2]), HIWORD(word[3]));
        v[63] = L'\0';
        return v;
    }
    return L"";
}

void show_about() {
    const std::wstring body = text(IDS_TITLE) + L" " + own_version() + L"\n\n" + text(IDS_ABOUT_SETTINGS) + L"\n" + g.settings_path +
                              L"\n\n" + text(IDS_ABOUT_FOLDER) + L"\n" + g.folder;
    MessageBoxW(g.window, body.c_str(), text(IDS_ABOUT_TITLE).c_str(), MB_OK | MB_ICONINFORMATION);
}

void show_keeper() {
    if (g.icon.shown) g.icon.restore_window();
    else ShowWindow(g.window, IsIconic(g.window) ? SW_RESTORE : SW_SHOWNORMAL);
    SetForegroundWindow(g.window);
}

void hide_keeper() {
    if (!g.icon.hide_window()) ShowWindow(g.window, SW_MINIMIZE);  // no notification area: the taskbar
}

void open_menu(POINT at) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, IDM_OPEN, text(IDS_OPEN).c_str());
    AppendMenuW(menu, MF_STRING, IDC_START_ALL, text(IDS_START_ALL).c_str());
    AppendMenuW(menu, MF_STRING, IDC_END_ALL, text(IDS_END_ALL).c_str());
    AppendMenuW(menu, MF_STRING, IDC_ABOUT, text(IDS_ABOUT_MENU).c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_EXIT, text(IDS_EXIT).c_str());
    popup_menu::track(g.window, menu, TPM_RIGHTBUTTON, at, popup_menu::Focus::foreground);
    DestroyMenu(menu);
}

HWND control(const wchar_t* cls, const std::wstring& caption, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(0, cls, caption.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, g.window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g.instance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(g.look.font), FALSE);
    // Without the theme, the boxes take the window's own colours.
    if ((style & 0xF) == BS_AUTOCHECKBOX && wcscmp(cls, L"BUTTON") == 0) SetWindowTheme(c, L"", L"");
    return c;
}

void add_tip(HWND c, UINT id) {
    if (!g.tips || !c) return;
    std::wstring tip = text(id);
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = g.window;
    info.uId = reinterpret_cast<UINT_PTR>(c);
    info.lpszText = &tip[0];
    SendMessageW(g.tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// The rows' boxes where the scroll puts them: the rows out of view hidden.
void place_rows() {
    for (size_t k = 0; k < g.order.size(); ++k) {
        const int r = g.order[k], at = static_cast<int>(k) - g.first_row;
        const bool in_view = at >= 0 && at < g.visible_rows;
        const int y = ROW_Y0 + at * ROW_H + (ROW_H - 20) / 2;
        for (int id : {IDC_RUNNING + r, IDC_KEEP + r}) {
            HWND c = GetDlgItem(g.window, id);
            if (!c) continue;
            if (in_view) SetWindowPos(c, nullptr, id == IDC_RUNNING + r ? RUNNING_X : KEEP_X, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(c, in_view ? SW_SHOWNA : SW_HIDE);
        }
    }
    if (g.scroll) {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = static_cast<int>(g.order.size()) - 1;
        si.nPage = static_cast<UINT>(g.visible_rows);
        si.nPos = g.first_row;
        SetScrollInfo(g.scroll, SB_CTL, &si, TRUE);
        ShowWindow(g.scroll, static_cast<int>(g.order.size()) > g.visible_rows ? SW_SHOWNA : SW_HIDE);
    }
    RECT band = {0, ROW_Y0, CLIENT_W, ROW_Y0 + g.visible_rows * ROW_H};
    InvalidateRect(g.window, &band, FALSE);
}

void scroll_to(int first) {
    const int most = std::max(0, static_cast<int>(g.order.size()) - g.visible_rows);
    first = std::max(0, std::min(most, first));
    if (first == g.first_row) return;
    g.first_row = first;
    place_rows();
}

void move_below_rows(HWND c, int dy_from_rows_end, int x) {
    if (c) SetWindowPos(c, nullptr, x, ROW_Y0 + g.visible_rows * ROW_H + dy_from_rows_end, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The controls below the rows, where the rows end.
void place_below_rows() {
    const int ids[] = {IDC_START_ALL, IDC_END_ALL, IDC_SAVER_SETTINGS, IDC_SAVER_TRY};
    int x = 8;
    for (int k = 0; k < 4; ++k) {
        move_below_rows(GetDlgItem(g.window, ids[k]), 6, x);
        x += (k < 2 ? START_BUTTON_W : SAVER_BUTTON_W) + 8;
    }
    move_below_rows(GetDlgItem(g.window, IDC_SIGN_IN), 6 + 32, 12);
    move_below_rows(g.status, 6 + 32 + 24, 12);
    move_below_rows(GetDlgItem(g.window, IDC_ABOUT), 6 + 32 + 24 + 2, ABOUT_X);
    move_below_rows(GetDlgItem(g.window, IDC_EXIT), 6 + 32 + 24 + 2, ABOUT_X + SMALL_BUTTON_W + 8);
}

// The window's height for its rows: all of them where the work area has room, else as many as fit, scrolled.
void fit_window() {
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(g.window, GWL_STYLE));
    RECT frame = {0, 0, CLIENT_W, client_height(0)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int room = (work.bottom - work.top) - (frame.bottom - frame.top);
    const int rows = static_cast<int>(g.order.size());
    g.visible_rows = std::max<int>(MIN_VISIBLE_ROWS, std::min(rows, room / ROW_H));
    g.visible_rows = std::min(g.visible_rows, std::max(rows, 1));
    RECT want = {0, 0, CLIENT_W, client_height(g.visible_rows)};
    AdjustWindowRectEx(&want, style, FALSE, 0);
    RECT now = {};
    GetWindowRect(g.window, &now);
    const int h = want.bottom - want.top;
    int top = now.top;
    if (top + h > work.bottom) top = std::max<int>(work.top, work.bottom - h);
    SetWindowPos(g.window, nullptr, now.left, top, want.right - want.left, h, SWP_NOZORDER | SWP_NOACTIVATE);
    g.first_row = std::max(0, std::min(g.first_row, rows - g.visible_rows));
    place_below_rows();
}

// The row controls made anew for the rows as they are (a copy came or went).
void rebuild_rows() {
    if (!g.window) return;
    g.slots.resize(row_count());
    for (int r = 0; r < PROGRAM_COUNT + COPY_LIMIT; ++r)
        for (int base : {IDC_RUNNING, IDC_KEEP})
            if (HWND c = GetDlgItem(g.window, base + r)) DestroyWindow(c);
    if (g.tips) DestroyWindow(g.tips);
    g.tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, g.window, nullptr,
                             g.instance, nullptr);
    if (g.tips) SendMessageW(g.tips, TTM_SETMAXTIPWIDTH, 0, 360);
    g.order = shown_order(g.settings);
    for (int r = 0; r < row_count(); ++r) {
        add_tip(control(L"BUTTON", text(IDS_RUNNING), BS_AUTOCHECKBOX | WS_TABSTOP, RUNNING_X, 0, RUNNING_W, 20, IDC_RUNNING + r),
                IDS_TIP_RUNNING);
        add_tip(control(L"BUTTON", text(IDS_KEEP), BS_AUTOCHECKBOX | WS_TABSTOP, KEEP_X, 0, KEEP_W, 20, IDC_KEEP + r), IDS_TIP_KEEP);
        show_boxes(r);
    }
    add_tip(GetDlgItem(g.window, IDC_SIGN_IN), IDS_TIP_SIGN_IN);
    fit_window();
    place_rows();
    g.shown.clear();
    update_rows();
    InvalidateRect(g.window, nullptr, FALSE);
}

void create_controls() {
    const UINT labels[] = {IDS_START_ALL, IDS_END_ALL, IDS_SAVER_SETTINGS, IDS_SAVER_TRY};
    const int ids[] = {IDC_START_ALL, IDC_END_ALL, IDC_SAVER_SETTINGS, IDC_SAVER_TRY};
    for (int k = 0; k < 4; ++k)
        control(L"BUTTON", text(labels[k]), BS_PUSHBUTTON | WS_TABSTOP, 0, 0, k < 2 ? START_BUTTON_W : SAVER_BUTTON_W, 26, ids[k]);
    control(L"BUTTON", text(IDS_SIGN_IN), BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, CLIENT_W - 24, 20, IDC_SIGN_IN);
    g.status = control(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, 0, ABOUT_X - 20, 34, IDC_STATUS);
    control(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 12, NOTICE_Y + 3, CLIENT_W - 24, NOTICE_H - 4, IDC_NOTICE);
    update_notice();
    control(L"BUTTON", text(IDS_ABOUT_BUTTON), BS_PUSHBUTTON | WS_TABSTOP, 0, 0, SMALL_BUTTON_W, 26, IDC_ABOUT);
    control(L"BUTTON", text(IDS_EXIT_BUTTON), BS_PUSHBUTTON | WS_TABSTOP, 0, 0, SMALL_BUTTON_W, 26, IDC_EXIT);
    g.scroll = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, SCROLL_X, ROW_Y0, 16, ROW_H * MIN_VISIBLE_ROWS, g.window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SCROLL)), g.instance, nullptr);
    set_check(IDC_SIGN_IN, starts_at_sign_in());
    rebuild_rows();
    if (g.scroll) SetWindowPos(g.scroll, nullptr, SCROLL_X, ROW_Y0, 16, g.visible_rows * ROW_H, SWP_NOZORDER | SWP_NOACTIVATE);
}

void on_row_box(int id) {
    const bool running_box = id < IDC_KEEP;
    const int r = id - (running_box ? IDC_RUNNING : IDC_KEEP);
    if (r >= row_count()) return;
    const bool on = SendMessageW(GetDlgItem(g.window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    Slot& s = g.slots[r];
    if (running_box) {
        if (on) {
            s.end_wanted = false;
            s.restarts.reset();
            s.restart_at = 0;
            start_program(r);
        } else {
            end_program(r);
        }
        show_boxes(r);
        update_rows();
        return;
    }
    if (on && s.phase == Slot::NONE) {
        // One that runs already is adopted as it stands, never started a second time: looked for while
        // the row is still unkept, so that a new file of the program that runs takes this row.
        g.adopting = true;
        discover();
        g.adopting = false;
    }
    Slot& now = g.slots[r];  // the rows may have grown
    ProgramSettings& p = row(r);
    p.kept = on;
    if (p.kept && now.window && now.phase == Slot::WATCHING) {
        // Kept from now on, where and as it is, by the file that runs.
        now.recorded = state_of(PROGRAMS[program_of(r)].kind, observe(now.window));
        p.state = now.recorded;
        p.placed = true;
    } else if (p.kept && now.phase == Slot::NONE) {
        now.restarts.reset();
        start_program(r);
    } else if (!p.kept) {
        now.restart_at = 0;
    }
    changed();
    show_boxes(r);
    if (!p.kept && r >= PROGRAM_COUNT && now.phase == Slot::NONE) clear_slot(r);  // the copy's row goes
    update_rows();
}

void on_command(int id) {
    if ((id >= IDC_RUNNING && id < IDC_RUNNING + PROGRAM_COUNT + COPY_LIMIT) || id == IDC_START_ALL) discover();  // none twice
    if ((id >= IDC_RUNNING && id < IDC_RUNNING + PROGRAM_COUNT + COPY_LIMIT) || (id >= IDC_KEEP && id < IDC_KEEP + PROGRAM_COUNT + COPY_LIMIT)) {
        on_row_box(id);
        return;
    }
    switch (id) {
    case IDC_START_ALL:
        for (int r = 0; r < row_count(); ++r) {
            g.slots[r].restarts.reset();
            g.slots[r].end_wanted = false;
            start_program(r);
        }
        update_rows();
        break;
    case IDC_END_ALL:
        for (int r = 0; r < row_count(); ++r) end_program(r);
        update_rows();
        break;
    case IDC_SAVER_SETTINGS:
        start_saver(L"/c");
        break;
    case IDC_SAVER_TRY:
        start_saver(L"/s");
        break;
    case IDC_SIGN_IN: {
        bool on = SendMessageW(GetDlgItem(g.window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        g.action_status = set_sign_in(on) ? L"" : text(IDS_STATUS_REGISTRY);
        update_status();
        set_check(IDC_SIGN_IN, starts_at_sign_in());
        break;
    }
    case IDC_ABOUT:
        show_about();
        break;
    case IDM_OPEN:
        show_keeper();
        break;
    case IDC_EXIT:
    case IDM_EXIT:
        DestroyWindow(g.window);
        break;
    default:
        break;
    }
}

HBRUSH brush_for(HWND child) {
    const int id = GetDlgCtrlID(child);
    for (int base : {IDC_RUNNING, IDC_KEEP})
        if (id >= base && id < base + PROGRAM_COUNT + COPY_LIMIT) {
            const int r = id - base;
            const auto at = std::find(g.order.begin(), g.order.end(), r) - g.order.begin();
            return (at - g.first_row) % 2 ? g.row_b : g.row_a;
        }
    return g.face;
}

LRESULT CALLBACK window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        g.window = w;
        g.icon.fill(sizeof(NOTIFYICONDATAW), w, TRAY_ID, WM_TRAY,
                    static_cast<HICON>(LoadImageW(g.instance, MAKEINTRESOURCEW(IDI_KEEPER), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)),
                    text(IDS_TITLE).c_str());
        create_controls();
        arm_timer();
        return 0;
    case WM_TIMER:
        if (wparam == TIMER_ID) poll();
        return 0;
    case WM_REBUILD:
        g.rebuild_pending = false;
        rebuild_rows();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT c = {};
        GetClientRect(w, &c);
        paint_keeper(dc, g.look, current_view(), c.right, c.bottom);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        HBRUSH b = brush_for(reinterpret_cast<HWND>(lparam));
        LOGBRUSH lb = {};
        GetObjectW(b, sizeof lb, &lb);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        SetTextColor(dc, id == IDC_NOTICE && !g.read_status.empty() ? TEXT_PROBLEM : id == IDC_STATUS || id == IDC_NOTICE ? TEXT_DIM : TEXT);
        SetBkColor(dc, lb.lbColor);
        return reinterpret_cast<LRESULT>(b);
    }
    case WM_COMMAND:
        on_command(LOWORD(wparam));
        return 0;
    case WM_VSCROLL: {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(g.scroll, SB_CTL, &si);
        int first = g.first_row;
        switch (LOWORD(wparam)) {
        case SB_LINEUP: --first; break;
        case SB_LINEDOWN: ++first; break;
        case SB_PAGEUP: first -= g.visible_rows; break;
        case SB_PAGEDOWN: first += g.visible_rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: first = si.nTrackPos; break;
        case SB_TOP: first = 0; break;
        case SB_BOTTOM: first = static_cast<int>(g.order.size()); break;
        default: break;
        }
        scroll_to(first);
        return 0;
    }
    case WM_MOUSEWHEEL:
        scroll_to(g.first_row - GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA * 3);
        return 0;
    case WM_CONTEXTMENU: {
        const POINT at = popup_menu::context_point(w, lparam);
        open_menu(at);
        return 0;
    }
    case WM_TRAY:
        if (wparam != TRAY_ID) return 0;
        if (lparam == WM_LBUTTONDBLCLK) show_keeper();
        else if (lparam == WM_RBUTTONDOWN) open_menu(g.icon.menu_point());
        return 0;
    case WM_CLOSE:
        hide_keeper();  // the keeper stays in the notification area; its Exit ends it
        return 0;
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
        if (message == WM_DISPLAYCHANGE || wparam == SPI_SETWORKAREA) fit_window();
        break;
    case WM_QUERYENDSESSION:
        // The session ends: the programs are ended by it, not by the user, and stay kept.
        g.session_ending = true;
        changed();
        save_now();
        return TRUE;
    case WM_ENDSESSION:
        if (wparam) {
            changed();
            save_now();
        } else {
            g.session_ending = false;
        }
        return 0;
    case WM_DESTROY:
        g.timer.kill(w);
        g.icon.remove();
        save_now();
        PostQuitMessage(0);
        return 0;
    default:
        if (message == show_message()) {
            show_keeper();
            return 0;
        }
        if (message == TrayIcon::taskbar_created_message()) {
            g.icon.taskbar_created();
            return 0;
        }
        break;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

std::wstring settings_folder() {
    wchar_t buffer[MAX_PATH * 2] = L"";
    DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, MAX_PATH * 2);
    // On success n is the length without the terminator; a value that does not fit gives the size
    // needed, which is at least the buffer's. That case and a missing variable go on to the
    // shell's answer, and failing that to the current directory.
    if (n && n < MAX_PATH * 2) return std::wstring(buffer) + L"\\VELDARION";
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer) == S_OK) return std::wstring(buffer) + L"\\VELDARION";
    return L".";
}

}  // namespace

// ---- texts and painting --------------------------------------------------------------------------------

std::wstring text_in(Language language, UINT id) { return language::string(GetModuleHandleW(nullptr), id, language); }

std::wstring text(UINT id) {
    static const Language language = language::of_interface();
    return text_in(language, id);
}

std::vector<Label> labels() {
    std::vector<Label> out = {
        {IDS_RUNNING, RUNNING_W, true, Font::Normal},
        {IDS_KEEP, KEEP_W, true, Font::Normal},
        {IDS_START_ALL, START_BUTTON_W, false, Font::Normal},
        {IDS_END_ALL, START_BUTTON_W, false, Font::Normal},
        {IDS_SAVER_SETTINGS, SAVER_BUTTON_W, false, Font::Normal},
        {IDS_SAVER_TRY, SAVER_BUTTON_W, false, Font::Normal},
        {IDS_SIGN_IN, CLIENT_W - 24, true, Font::Normal},
        {IDS_ABOUT_BUTTON, SMALL_BUTTON_W, false, Font::Normal},
        {IDS_EXIT_BUTTON, SMALL_BUTTON_W, false, Font::Normal},
        {IDS_HEADING_PROGRAM, NAME_R - NAME_X, false, Font::Bold},
        {IDS_HEADING_STATE, STATE_R - STATE_X, false, Font::Bold},
    };
    for (UINT id : {IDS_STATE_STARTING, IDS_STATE_RESTORING, IDS_STATE_RUNNING, IDS_STATE_IN_TRAY, IDS_STATE_MISSING,
                    IDS_STATE_NOT_RUNNING, IDS_STATE_NOT_RUNNING_KEPT})
        out.push_back({id, STATE_R - STATE_X, false, Font::Normal});
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        out.push_back({static_cast<UINT>(IDS_DESCRIPTION + i), NAME_R - NAME_X, false, Font::Small});
        out.push_back({static_cast<UINT>(IDS_NAME + i), NAME_R - NAME_X, false, Font::Bold});
    }
    return out;
}

PaintLook make_look(HINSTANCE instance, const std::wstring& folder, Language language) {
    PaintLook look;
    look.language = language;
    look.header = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(IDB_HEADER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    const wchar_t* face = language == Language::Japanese ? L"MS UI Gothic" : language == Language::Chinese ? L"SimSun" : L"Tahoma";
    auto font = [&](int height, int weight) {
        return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
    };
    look.font = font(12, FW_NORMAL);
    look.bold = font(12, FW_BOLD);
    look.small = font(language == Language::English ? 11 : 12, FW_NORMAL);  // kana and hanzi want their full size
    look.title = font(20, FW_BOLD);
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        std::wstring path = folder + L"\\" + wide(default_file(i));
        ExtractIconExW(path.c_str(), 0, &look.icons[i], nullptr, 1);
    }
    return look;
}

void free_look(PaintLook& look) {
    if (look.header) DeleteObject(look.header);
    for (HFONT f : {look.font, look.bold, look.small, look.title})
        if (f) DeleteObject(f);
    for (HICON& i : look.icons)
        if (i) DestroyIcon(i), i = nullptr;
    look = PaintLook();
}

static void draw_text(HDC dc, const std::wstring& s, int left, int top, int right, int bottom, UINT flags) {
    RECT box = {left, top, right, bottom};
    DrawTextW(dc, s.c_str(), -1, &box, flags | DT_NOPREFIX);
}

void paint_keeper(HDC dc, const PaintLook& look, const View& view, int width, int height) {
    const Language language = look.language;
    HBRUSH face = CreateSolidBrush(FACE), row_a = CreateSolidBrush(ROW_A), row_b = CreateSolidBrush(ROW_B);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, face);
    if (look.header) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, look.header);
        BitBlt(dc, 0, 0, width, HEADER_H, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = SelectObject(dc, look.title);
    SetTextColor(dc, TEXT);
    const std::wstring title = text_in(language, IDS_TITLE), subtitle = text_in(language, IDS_SUBTITLE);
    TextOutW(dc, 76, 10, title.c_str(), static_cast<int>(title.size()));
    SelectObject(dc, look.font);
    SetTextColor(dc, TEXT_DIM);
    TextOutW(dc, 76, 34, subtitle.c_str(), static_cast<int>(subtitle.size()));
    SelectObject(dc, look.bold);
    SetTextColor(dc, TEXT_DIM);
    draw_text(dc, text_in(language, IDS_HEADING_PROGRAM), NAME_X, HEADINGS_Y, NAME_R, ROW_Y0, DT_SINGLELINE | DT_VCENTER);
    draw_text(dc, text_in(language, IDS_HEADING_STATE), STATE_X, HEADINGS_Y, STATE_R, ROW_Y0, DT_SINGLELINE | DT_VCENTER);
    for (int at = 0; at < view.visible; ++at) {
        const int y = ROW_Y0 + at * ROW_H, k = view.first + at;
        RECT band = {0, y, width, y + ROW_H};
        FillRect(dc, &band, at % 2 ? row_b : row_a);
        if (k < 0 || k >= static_cast<int>(view.rows.size())) continue;
        const RowView& r = view.rows[k];
        if (look.icons[r.program]) DrawIconEx(dc, ICON_X, y + (ROW_H - 24) / 2, look.icons[r.program], 24, 24, 0, nullptr, DI_NORMAL);
        SelectObject(dc, look.bold);
        SetTextColor(dc, TEXT);
        draw_text(dc, r.file, NAME_X, y, NAME_R, y + 15, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
        SelectObject(dc, look.small);
        SetTextColor(dc, TEXT_DIM);
        // Set on the row's foot, whatever the font's own height (fonts stand in for one another).
        draw_text(dc, text_in(language, IDS_DESCRIPTION + r.program), NAME_X, y + 10, NAME_R, y + ROW_H,
                  DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
        SelectObject(dc, look.font);
        SetTextColor(dc, r.problem ? TEXT_PROBLEM : TEXT);
        // One line centred in the row, two where it needs them.
        RECT measure = {STATE_X, 0, STATE_R, 0};
        DrawTextW(dc, r.state.c_str(), -1, &measure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        const int h = std::min<int>(ROW_H - 2, measure.bottom);
        draw_text(dc, r.state, STATE_X, y + (ROW_H - h) / 2, STATE_R, y + (ROW_H - h) / 2 + h, DT_WORDBREAK | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old_font);
    DeleteObject(face);
    DeleteObject(row_a);
    DeleteObject(row_b);
}

int run_keeper(HINSTANCE instance, bool tray_only) {
    g.instance = instance;
    g.started = GetTickCount();
    g.created = creation_of(GetCurrentProcess());
    g.language = language::of_interface();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    wchar_t path[MAX_PATH * 2] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    g.exe = path;
    g.folder = g.exe.substr(0, g.exe.find_last_of(L"\\/"));
    g.settings_dir = settings_folder();
    g.settings_path = g.settings_dir + L"\\desktop.ini";
    read_settings_file();
    g.slots.assign(row_count(), Slot());
    g.look = make_look(instance, g.folder, g.language);
    g.face = CreateSolidBrush(FACE);
    g.row_a = CreateSolidBrush(ROW_A);
    g.row_b = CreateSolidBrush(ROW_B);

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KEEPER));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_KEEPER), IMAGE_ICON, 16, 16, 0));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassExW(&wc)) return 1;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r = {0, 0, CLIENT_W, client_height(PROGRAM_COUNT)};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = r.right - r.left, h = std::min<int>(r.bottom - r.top, work.bottom - work.top);
    HWND window = CreateWindowExW(0, WINDOW_CLASS, text(IDS_TITLE).c_str(), style, work.left + (work.right - work.left - w) / 2,
                                  work.top + std::max(0L, (work.bottom - work.top - h) / 2), w, h, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (tray_only) {
        if (!g.icon.hide_window()) ShowWindow(window, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    // The kept programs that are not running yet: found running first, the others started.
    discover();
    for (int i = 0; i < row_count(); ++i)
        if (row(i).kept && g.slots[i].phase == Slot::NONE && start_program(i)) g.slots[i].initial = true;
    update_rows();
    arm_timer();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    for (Slot& s : g.slots)
        if (s.process) CloseHandle(s.process), s.process = nullptr;
    free_look(g.look);
    for (HBRUSH b : {g.face, g.row_a, g.row_b}) DeleteObject(b);
    return 0;
}

}  // namespace keeper
