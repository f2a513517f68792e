/*
 * Keeps a fixed set of programs: starts them, finds their windows, puts a kept program's window
 * back as it was last left, and records where the user moves it. The work hangs on a timer: poll()
 * looks for windows, lays out new ones and takes each program's Slot through its phases, while
 * on_command() turns ticks and menu choices into starts and ends. Both share the single global g,
 * and changed settings reach the disk by way of changed() and save_now(). run_keeper() reads the
 * settings and makes the fonts before it creates the window, because WM_CREATE builds the controls
 * from both.
 */
#include "keeper.h"

#include <shellapi.h>
#include <shlobj.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <vector>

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

// ---- layout of the window -------------------------------------------------------------------------------
enum {
    CLIENT_W = 600,
    HEADER_H = 64,
    ROW_Y0 = 70,
    ROW_H = 28,
    // All that stands below the rows is placed from this sum, so a further program moves it down
    // by 28 pixels. Added up, CLIENT_H is 184 + 28 * PROGRAM_COUNT: ten programs would give 464.
    ROWS_END = ROW_Y0 + PROGRAM_COUNT * ROW_H,
    BUTTON_Y = ROWS_END + 10,
    BUTTON_H = 26,
    SIGN_IN_Y = BUTTON_Y + BUTTON_H + 10,
    STATUS_Y = SIGN_IN_Y + 28,
    CLIENT_H = STATUS_Y + 40,
    POLL_MS = 250,           // how often the windows are read while some are started or put back
    IDLE_POLL_MS = 4000,     // and while all are only watched (a move is saved within five seconds)
    DISCOVER_IDLE_MS = 4000, // how often, with every kept program found, new windows are looked for
    START_WAIT_MS = 20000,   // a started program that shows no window by then is given up
    SHOW_WAIT_MS = 5000,     // a new window that stays hidden this long is taken as it is
    SETTLE_MS = 6000,        // the commands posted to a window have had their effect by then, or never
    LAYOUT_WAIT_MS = 12000,  // the first run lays out what has appeared by then
    TIMER_ID = 1,
    TRAY_ID = 1,
    // Numbers from WM_APP up are left to applications, so this one cannot meet a message of the
    // system or of a standard control.
    WM_TRAY = WM_APP + 1,
};

const COLORREF FACE = RGB(30, 36, 46), ROW_A = RGB(36, 43, 55), ROW_B = RGB(28, 34, 44), TEXT = RGB(214, 224, 236),
               TEXT_DIM = RGB(118, 130, 148);

// What is known of one program's run. NONE means nothing is tracked; STARTING has a process but no
// window yet; the later phases have a window, given by attach(). The slot owns its process handle,
// so it is emptied through clear_slot() and not by plain assignment, which would lose the handle.
struct Slot {
    enum Phase { NONE, STARTING, SHOWING, RESTORING, WATCHING };
    Phase phase = NONE;
    HWND window = nullptr;
    DWORD pid = 0;
    HANDLE process = nullptr;
    std::wstring file;  // the file that runs
    // The GetTickCount() of the latest step: process started, window attached, restoring begun, or
    // commands posted. Each phase measures its wait from here, so a step that begins a new wait
    // has to set it again.
    DWORD since = 0;
    bool ended_by_keeper = false;
    bool posted = false;        // the restoring commands went out
    bool needs_layout = false;  // a first place is to come from the layout
    bool initial = false;       // started with the keeper
    DWORD gone_at = 0;          // when the window went while its process still ran
    // The state last copied to the settings. poll() compares the window with it, so a window that
    // stays put causes no saving.
    WindowState recorded;
};

// Everything the functions share, held in the one object g. It is used on the thread that runs the
// message loop, the enumeration callbacks included, so nothing is locked.
struct Keeper {
    HINSTANCE instance = nullptr;
    HWND window = nullptr, status = nullptr;
    std::wstring folder, exe, settings_dir, settings_path;
    Settings settings;
    // can_save starts true and is only ever turned off, by read_settings_file(), when the file
    // could not be read, is a folder or is read-only. From then on nothing is written for the rest
    // of the run.
    bool can_save = true, session_ending = false, save_failed = false;
    std::wstring read_status;   // what reading the settings found
    std::wstring action_status; // what the last action could not do
    SavePacer pacer;
    Slot slots[PROGRAM_COUNT];
    TrayIcon icon;
    PaintLook look;
    HBRUSH face = nullptr, row_a = nullptr, row_b = nullptr;
    DWORD started = 0, last_discovery = 0;
    bool first_discovery = true;
    // The period the timer was last given by poll() or changed(). The 0 differs from both periods,
    // so the first of them to run sets the timer.
    UINT poll_period = 0;
    bool adopting = false;  // windows found now are taken as they stand (running before, or kept by a tick)
    bool japanese = false;
    std::map<DWORD, std::wstring> images;  // process id -> its file name, for the windows seen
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

// ---- settings file ------------------------------------------------------------------------------------

void read_settings_file() {
    // The defaults are set first, so each early return leaves usable settings behind. A file that
    // is merely missing counts as a first run and may be created later. Any other failure turns
    // saving off, so that a file which could not be read is not overwritten with defaults.
    ReadReport report;
    g.settings = default_settings();
    g.read_status.clear();
    DWORD attributes = GetFileAttributesW(g.settings_path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
            g.read_status = text(IDS_STATUS_FIRST_RUN);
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
    // The loop tests the size before each read, so after a short read the last one may pass the
    // limit by up to 16383 bytes. The surplus is cut off here.
    if (bytes.size() > limit) bytes.resize(limit);
    g.settings = read_settings(bytes, &report);
    std::wstring s;
    if (report.empty) s = text(IDS_STATUS_EMPTY);
    else if (report.not_text) s = text(IDS_STATUS_NOT_TEXT);
    else {
        // Both complaints can hold for one file: the count of bad lines with the number of the
        // first, then the count of programs it does not mention. They are joined with a space into
        // one status line.
        if (report.bad_lines) s = format(IDS_STATUS_BAD_LINES, report.bad_lines, report.first_bad_line);
        if (report.missing_programs) s += (s.empty() ? L"" : L" ") + format(IDS_STATUS_MISSING, report.missing_programs);
    }
    // What a read-only file holds is still used; only the writing back is given up.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        s += (s.empty() ? L"" : L" ") + text(IDS_STATUS_READ_ONLY);
        g.can_save = false;
    }
    g.read_status = s;
}

// A new file next to the old one, then put in its place: a crash leaves the old or the new, whole.
bool write_settings_file() {
    if (!g.can_save) return false;
    // The result is not looked at, because the call also fails when the folder is already there.
    // If the folder really cannot be made, creating the file below fails and reports it.
    CreateDirectoryW(g.settings_dir.c_str(), nullptr);
    const std::string bytes = write_settings(g.settings);
    // It lies in the same folder, hence on the same volume, so the move at the end is a rename and
    // not a copy.
    const std::wstring fresh = g.settings_path + L".new";
    HANDLE f = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    // Flushed before the rename, so that the real name does not come to stand for contents still
    // waiting in the cache. The call stands first in the condition so that it runs even after a
    // failed write.
    ok = FlushFileBuffers(f) && ok;
    CloseHandle(f);
    ok = ok && MoveFileExW(fresh.c_str(), g.settings_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(fresh.c_str());
    return ok;
}

// Builds the line from what reading found, then a failed save, or the count of kept programs if
// there is neither; the last action's complaint comes after. The text is set only when it differs,
// which spares a repaint, and before the control exists the call does nothing.
void update_status() {
    if (!g.status) return;
    int kept = 0;
    for (const ProgramSettings& p : g.settings.programs) kept += p.kept;
    std::wstring s = g.read_status;
    if (g.save_failed) s += (s.empty() ? L"" : L" ") + text(IDS_STATUS_SAVE_FAILED);
    if (s.empty()) s = format(IDS_STATUS_WATCHING, kept, PROGRAM_COUNT);
    if (!g.action_status.empty()) s += L" " + g.action_status;
    wchar_t old[1024] = L"";
    GetWindowTextW(g.status, old, 1024);
    if (s != old) SetWindowTextW(g.status, s.c_str());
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

// A change is saved soon: the windows are read at the quick period until it is.
void changed() {
    g.pacer.changed(now_ms());
    if (g.window && g.poll_period != POLL_MS) {
        g.poll_period = POLL_MS;
        SetTimer(g.window, TIMER_ID, POLL_MS, nullptr);
    }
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

// Gives the file name of a process, without its folder. discover() asks again for the same windows
// at each look, so the answers are kept by process id. Past 256 entries the whole map is emptied,
// which bounds it at the cost of asking anew.
std::wstring image_of(DWORD pid) {
    auto found = g.images.find(pid);
    if (found != g.images.end()) return found->second;
    std::wstring name;
    // This limited right is enough for the name query and is granted for many processes that
    // refuse the full query right.
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (p) {
        wchar_t path[MAX_PATH * 2] = L"";
        DWORD n = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(p, 0, path, &n)) name = file_part(path);
        CloseHandle(p);
    }
    if (g.images.size() > 256) g.images.clear();
    g.images[pid] = name;
    return name;
}

// BM_SETCHECK sends no WM_COMMAND for a check box, so setting one from code does not come back
// into on_command(). A box that does not exist yet is passed over, and one already right is left
// alone to avoid a repaint.
void set_check(int id, bool on) {
    HWND box = GetDlgItem(g.window, id);
    if (box && (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
        SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Any phase but NONE counts as running, so the box is ticked from the moment the process is
// created, before its window appears.
void show_boxes(int i) {
    set_check(IDC_RUNNING + i, g.slots[i].phase != Slot::NONE);
    set_check(IDC_KEEP + i, g.settings.programs[i].kept);
}

// The handle is closed before the slot is overwritten, since the fresh Slot holds null and the old
// value would be lost. The flags of the past run go too: without that, ended_by_keeper would still
// hold for the next one.
void clear_slot(int i) {
    Slot& s = g.slots[i];
    if (s.process) CloseHandle(s.process);
    s = Slot();
    show_boxes(i);
}

// Only creates the process; poll() finds its window later. The file named in the settings is used
// if it is accepted for this program and lies in the keeper's folder, otherwise the default file.
// A slot already in use gives true without a second start.
bool start_program(int i) {
    Slot& s = g.slots[i];
    if (s.phase != Slot::NONE) return true;
    std::wstring file = wide(g.settings.programs[i].file);
    if (!is_program_file(i, narrow16(file)) || !file_exists(g.folder + L"\\" + file)) file = wide(default_file(i));
    const std::wstring path = g.folder + L"\\" + file;
    // The quotes keep a path with spaces together as one argument. The string has to be a writable
    // one, because CreateProcessW may alter its command line in place.
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, g.folder.c_str(), &si, &pi)) {
        g.action_status = text(IDS_STATUS_NO_FILE) + L" " + file;
        update_status();
        // A tick the user has just made is taken back, as the slot is still at NONE.
        show_boxes(i);
        return false;
    }
    CloseHandle(pi.hThread);
    s.phase = Slot::STARTING;
    s.pid = pi.dwProcessId;
    s.process = pi.hProcess;
    s.file = file;
    s.since = GetTickCount();
    show_boxes(i);
    return true;
}

// Asks the program to leave by its own exit command. The command is posted, not sent, so a program
// that does not answer cannot hold up the keeper. The flag is set first, so that window_gone()
// does not take the ending for the user's wish. A program without a window yet is left as it is.
void end_program(int i) {
    Slot& s = g.slots[i];
    if (!s.window) return;
    s.ended_by_keeper = true;
    PostMessageW(s.window, WM_COMMAND, PROGRAMS[i].exit_command, 0);
}

// A window of program i found: taken as it stands when it ran before the keeper, brought back as it was
// left when it is new.
void attach(int i, HWND w, DWORD pid, const std::wstring& file) {
    Slot& s = g.slots[i];
    // Has to be read before the phase changes below: it separates a program the keeper started
    // from one that was found running.
    const bool started_here = s.phase == Slot::STARTING;
    s.window = w;
    s.pid = pid;
    s.file = file;
    // A program started here already has the handle from CreateProcessW. For a found one these
    // rights allow waiting for its end and asking for its exit code; if it is refused, only the
    // loss of the window shows that the program has ended.
    if (!s.process) s.process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    s.since = GetTickCount();
    s.posted = false;
    ProgramSettings& p = g.settings.programs[i];
    // A program that is not kept is only followed, so that its box and its end are noticed; its
    // window is neither moved nor recorded.
    if (!p.kept) {
        s.phase = Slot::WATCHING;
    } else if ((g.first_discovery || g.adopting) && !started_here) {
        s.phase = Slot::WATCHING;  // adopted: where the user has it now is where it is kept
        s.recorded = state_of(PROGRAMS[i].kind, observe(w));
        p.state = s.recorded;
        p.placed = true;
        p.file = narrow16(file);
        changed();
    } else {
        s.phase = started_here ? Slot::SHOWING : Slot::RESTORING;
        // The keeper's own start lays its new windows out together; one with no place started later (a
        // box ticked) keeps the place it opens at.
        s.needs_layout = !p.placed && s.initial;
        if (narrow16(file) != p.file) {
            p.file = narrow16(file);
            changed();
        }
    }
    show_boxes(i);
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

// Gives windows to slots that have none. When several match one program, the first listed wins, as
// its slot then has a window and the others are skipped.
void discover() {
    std::vector<Found> found;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
    for (const Found& f : found) {
        Slot& s = g.slots[f.program];
        if (s.window) continue;
        bool taken = false;
        for (const Slot& o : g.slots) taken = taken || o.window == f.window;
        if (taken || f.pid == GetCurrentProcessId()) continue;
        // A program this keeper started is waited for by its own process.
        if (s.phase == Slot::STARTING && f.pid != s.pid) continue;
        const std::wstring file = image_of(f.pid);
        // A class name can be used by any program, so the file that runs must also be one accepted
        // for this program.
        if (!is_program_file(f.program, narrow16(file))) continue;
        attach(f.program, f.window, f.pid, file);
    }
    // From now on a kept program's window that turns up counts as new and is restored, unless
    // g.adopting is set.
    g.first_discovery = false;
    g.last_discovery = GetTickCount();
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

// The first places: once every kept program that is coming has its window (or the wait is over), the
// windows without a place are laid out on the primary monitor's work area, with their real sizes.
void lay_out_new_windows() {
    std::vector<int> waiting;
    bool coming = false;
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        const Slot& s = g.slots[i];
        if (s.needs_layout && s.window) waiting.push_back(i);
        coming = coming || (s.phase == Slot::STARTING && s.initial && !g.settings.programs[i].placed);
    }
    // Say three programs without a place are started and two have windows after 2 seconds: both
    // wait until the third has its window or is given up, or until 12 seconds after the keeper's
    // start. If the third comes after that, it is laid out by itself.
    if (waiting.empty() || (coming && GetTickCount() - g.started < LAYOUT_WAIT_MS)) return;
    // The point 0,0 lies on the primary monitor, whose top left corner is the origin of the screen
    // coordinates.
    POINT origin = {0, 0};
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
    const Rect work = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    std::vector<Size> sizes;
    for (int i : waiting) {
        RECT r = {};
        GetWindowRect(g.slots[i].window, &r);
        sizes.push_back({r.right - r.left, r.bottom - r.top});
    }
    std::vector<Rect> places = lay_out(sizes, work);
    // The k-th place belongs to the k-th size, so waiting, sizes and places must keep the same
    // order. Only the settings change here; clearing needs_layout lets restore_step() do the
    // actual move.
    for (size_t k = 0; k < waiting.size(); ++k) {
        ProgramSettings& p = g.settings.programs[waiting[k]];
        p.placed = true;
        p.state.x = places[k].left;
        p.state.y = places[k].top;
        g.slots[waiting[k]].needs_layout = false;
    }
    changed();
}

// Works over several polls. The first pass moves the window and posts the commands for whatever
// else differs; later passes read the window until it shows the wanted state or SETTLE_MS has run
// out. At 250 ms a poll, that is about 24 readings.
void restore_step(int i) {
    Slot& s = g.slots[i];
    ProgramSettings& p = g.settings.programs[i];
    const Kind kind = PROGRAMS[i].kind;
    Observed seen = observe(s.window);
    if (s.needs_layout) return;
    if (!s.posted) {
        // The layered alpha is set as the window is made; a moment's wait for it to be readable.
        if (commands_of(kind).half && seen.alpha < 0 && GetTickCount() - s.since < SHOW_WAIT_MS) return;
        // A kept program with no recorded place, and none coming from the layout, keeps the place
        // it opened at.
        if (!p.placed) {
            p.state.x = seen.x;
            p.state.y = seen.y;
            p.placed = true;
        }
        RECT r = {};
        GetWindowRect(s.window, &r);
        // The settings hold a position but no size, so the window's present size completes the
        // rectangle. A place of 100,50 and a window of 300 by 200 give 100,50,400,250.
        Rect place = {p.state.x, p.state.y, p.state.x + (r.right - r.left), p.state.y + (r.bottom - r.top)};
        place = bring_onto_monitors(place, monitors());
        // The corrected position goes back into the settings, because the later passes compare the
        // window with p.state. With the old position there they could not match, and the wait
        // would run to its end.
        p.state.x = place.left;
        p.state.y = place.top;
        if (seen.x != place.left || seen.y != place.top)
            SetWindowPos(s.window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (int command : commands_to_restore(kind, p.state, seen)) PostMessageW(s.window, WM_COMMAND, command, 0);
        s.posted = true;
        // The settling time counts from the posting, not from when the window was found.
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

void window_gone(int i) {
    Slot& s = g.slots[i];
    // The window goes first and its process ends after it; its exit code tells how it ended.
    if (s.process && WaitForSingleObject(s.process, 0) == WAIT_TIMEOUT) {
        if (!s.gone_at) s.gone_at = GetTickCount() | 1;
        if (GetTickCount() - s.gone_at < 3000) return;
    }
    // The 1 stands for an end of which nothing is known: without a process handle the program
    // stays kept. A process that is still running reads as STILL_ACTIVE, 259, which is not 0
    // either.
    DWORD code = 1;
    if (s.process) GetExitCodeProcess(s.process, &code);
    // Ended by the user from its own menu (exit code 0): no longer kept. Not so when the keeper ended it,
    // the session is ending, or it failed.
    if (g.settings.programs[i].kept && !s.ended_by_keeper && !g.session_ending && code == 0) {
        g.settings.programs[i].kept = false;
        changed();
    }
    clear_slot(i);
    update_status();
}

// One turn of the timer. The order matters: slots whose start has failed are emptied first, then
// windows are found, then laid out, then each slot takes its step, so a window laid out now can be
// moved in the same turn. Saving comes last and so includes what this turn changed.
void poll() {
    const DWORD now = GetTickCount();
    bool looking = g.first_discovery || now - g.last_discovery >= DISCOVER_IDLE_MS;
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        Slot& s = g.slots[i];
        if (s.phase == Slot::STARTING) {
            looking = true;
            // Giving up only drops the handle and empties the slot; the process itself is not
            // ended.
            if (WaitForSingleObject(s.process, 0) == WAIT_OBJECT_0 || now - s.since > START_WAIT_MS) clear_slot(i);
        }
    }
    if (looking) discover();
    lay_out_new_windows();
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        Slot& s = g.slots[i];
        if (!s.window) continue;
        // Its process's end, or (for a window that goes before its process) the window gone.
        if ((s.process && WaitForSingleObject(s.process, 0) == WAIT_OBJECT_0) || !IsWindow(s.window)) {
            window_gone(i);
            continue;
        }
        switch (s.phase) {
        case Slot::SHOWING:
            if (IsWindowVisible(s.window) || now - s.since > SHOW_WAIT_MS) {
                s.phase = Slot::RESTORING;
                s.since = now;
            }
            break;
        case Slot::RESTORING:
            restore_step(i);
            break;
        case Slot::WATCHING:
            if (g.settings.programs[i].kept) {
                WindowState st = state_of(PROGRAMS[i].kind, observe(s.window));
                if (st != s.recorded) {
                    s.recorded = st;
                    g.settings.programs[i].state = st;
                    g.settings.programs[i].placed = true;
                    changed();
                }
            }
            break;
        default:
            break;
        }
    }
    if (g.pacer.due(now_ms())) save_now();
    // Quick while windows come and go back to their places, slow while they are only watched.
    bool busy = g.pacer.pending();
    for (const Slot& s : g.slots) busy = busy || (s.phase != Slot::NONE && s.phase != Slot::WATCHING);
    const UINT period = busy ? POLL_MS : IDLE_POLL_MS;
    // SetTimer with an existing id replaces that timer and begins its period anew, so it is called
    // only when the period really changes.
    if (period != g.poll_period && g.window) {
        g.poll_period = period;
        SetTimer(g.window, TIMER_ID, period, nullptr);
    }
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

// A .scr file is an ordinary executable; by Windows convention /c opens its settings and /s runs
// it full screen. Both handles are closed at once, since the saver is not followed afterwards.
void start_saver(const wchar_t* argument) {
    const std::wstring path = g.folder + L"\\idleveil.scr";
    std::wstring command = L"\"" + path + L"\" " + argument;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, g.folder.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        g.action_status = text(IDS_STATUS_NO_FILE) + L" idleveil.scr";
        update_status();
    }
}

void show_keeper() {
    if (g.icon.shown) g.icon.restore_window();
    else ShowWindow(g.window, IsIconic(g.window) ? SW_RESTORE : SW_SHOWNORMAL);
    SetForegroundWindow(g.window);
}

void hide_keeper() {
    if (!g.icon.hide_window()) ShowWindow(g.window, SW_MINIMIZE);  // no notification area: the taskbar
}

// The choice comes back as a WM_COMMAND to the keeper's window, so entries that share an id with a
// button run the same code in on_command().
void open_menu(POINT at) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, IDM_OPEN, text(IDS_OPEN).c_str());
    AppendMenuW(menu, MF_STRING, IDC_START_ALL, text(IDS_START_ALL).c_str());
    AppendMenuW(menu, MF_STRING, IDC_END_ALL, text(IDS_END_ALL).c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_EXIT, text(IDS_EXIT).c_str());
    // A menu opened from the notification area does not close on a click elsewhere unless its
    // owner is the foreground window. The empty message posted after it belongs to the same known
    // remedy and lets the menu close properly the next time.
    SetForegroundWindow(g.window);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, g.window, nullptr);
    PostMessageW(g.window, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

// For a child window the menu parameter carries its id. BS_AUTOCHECKBOX is the number 3 and not a
// single flag, so the test below works because the push button and static styles used here have
// both low bits clear; a default push button, 1, would pass as a check box.
HWND control(const wchar_t* cls, const std::wstring& caption, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(0, cls, caption.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, g.window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g.instance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(g.look.font), FALSE);
    // Without the theme, the boxes take the window's own colours.
    if (style & BS_AUTOCHECKBOX) SetWindowTheme(c, L"", L"");
    return c;
}

void create_controls() {
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        const int y = ROW_Y0 + i * ROW_H + 4;
        control(L"BUTTON", text(IDS_RUNNING), BS_AUTOCHECKBOX | WS_TABSTOP, 356, y, 90, 20, IDC_RUNNING + i);
        control(L"BUTTON", text(IDS_KEEP), BS_AUTOCHECKBOX | WS_TABSTOP, 448, y, 146, 20, IDC_KEEP + i);
    }
    // The four buttons share the width less 8 pixels at each side and three gaps of 8: (600 - 16 -
    // 24) / 4 = 140. They start at 8, 156, 304 and 452, and the last ends at 592.
    const int w = (CLIENT_W - 16 - 3 * 8) / 4;
    const UINT labels[] = {IDS_START_ALL, IDS_END_ALL, IDS_SAVER_SETTINGS, IDS_SAVER_TRY};
    const int ids[] = {IDC_START_ALL, IDC_END_ALL, IDC_SAVER_SETTINGS, IDC_SAVER_TRY};
    for (int k = 0; k < 4; ++k)
        control(L"BUTTON", text(labels[k]), BS_PUSHBUTTON | WS_TABSTOP, 8 + k * (w + 8), BUTTON_Y, w, BUTTON_H, ids[k]);
    control(L"BUTTON", text(IDS_SIGN_IN), BS_AUTOCHECKBOX | WS_TABSTOP, 12, SIGN_IN_Y, CLIENT_W - 24, 20, IDC_SIGN_IN);
    g.status = control(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 12, STATUS_Y, CLIENT_W - 24, 36, IDC_STATUS);
    set_check(IDC_SIGN_IN, starts_at_sign_in());
    for (int i = 0; i < PROGRAM_COUNT; ++i) show_boxes(i);
    update_status();
}

void on_command(int id) {
    if ((id >= IDC_RUNNING && id < IDC_RUNNING + PROGRAM_COUNT) || id == IDC_START_ALL) discover();  // none twice
    if (id >= IDC_RUNNING && id < IDC_RUNNING + PROGRAM_COUNT) {
        const int i = id - IDC_RUNNING;
        // An automatic check box has changed its tick before it sends the command, so this reads
        // what the user wants, not what was there before.
        bool on = SendMessageW(GetDlgItem(g.window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (on) start_program(i);
        else end_program(i);
        // Sets the box to what is true now. After a tick is removed it comes back until the
        // program's window has gone, since the exit command is only posted.
        show_boxes(i);
        return;
    }
    if (id >= IDC_KEEP && id < IDC_KEEP + PROGRAM_COUNT) {
        const int i = id - IDC_KEEP;
        ProgramSettings& p = g.settings.programs[i];
        p.kept = SendMessageW(GetDlgItem(g.window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Slot& s = g.slots[i];
        if (p.kept && s.window && s.phase == Slot::WATCHING) {
            // Kept from now on, where and as it is, by the file that runs.
            s.recorded = state_of(PROGRAMS[i].kind, observe(s.window));
            p.state = s.recorded;
            p.placed = true;
            p.file = narrow16(s.file);
        } else if (p.kept && s.phase == Slot::NONE) {
            // One that runs already is adopted as it stands, never started a second time.
            g.adopting = true;
            discover();
            g.adopting = false;
            // The slot was not started with the keeper, so initial stays false, and a program
            // without a recorded place keeps the one it opens at.
            if (s.phase == Slot::NONE) start_program(i);
        }
        changed();
        update_status();
        return;
    }
    switch (id) {
    case IDC_START_ALL:
        for (int i = 0; i < PROGRAM_COUNT; ++i) start_program(i);
        break;
    case IDC_END_ALL:
        for (int i = 0; i < PROGRAM_COUNT; ++i) end_program(i);
        break;
    case IDC_SAVER_SETTINGS:
        start_saver(L"/c");
        break;
    case IDC_SAVER_TRY:
        start_saver(L"/s");
        break;
    case IDC_SIGN_IN: {
        bool on = SendMessageW(GetDlgItem(g.window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (!set_sign_in(on)) {
            g.action_status = text(IDS_STATUS_REGISTRY);
            update_status();
        }
        // Read back from the registry, so the box shows what is stored there even if the change
        // failed.
        set_check(IDC_SIGN_IN, starts_at_sign_in());
        break;
    }
    case IDM_OPEN:
        show_keeper();
        break;
    case IDM_EXIT:
        // The programs go on running. WM_DESTROY then saves a pending change and ends the message
        // loop.
        DestroyWindow(g.window);
        break;
    default:
        break;
    }
}

// Gives a row's boxes the colour paint_keeper() gives the row, by the same odd and even rule;
// every other control stands on the plain face colour.
HBRUSH brush_for(HWND child) {
    int id = GetDlgCtrlID(child);
    for (int base : {IDC_RUNNING, IDC_KEEP})
        if (id >= base && id < base + PROGRAM_COUNT) return (id - base) % 2 ? g.row_b : g.row_a;
    return g.face;
}

LRESULT CALLBACK window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // Set before anything else: CreateWindowExW has not returned yet, and control() and
        // set_check() need the handle already.
        g.window = w;
        g.icon.fill(sizeof(NOTIFYICONDATAW), w, TRAY_ID, WM_TRAY,
                    static_cast<HICON>(LoadImageW(g.instance, MAKEINTRESOURCEW(IDI_KEEPER), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)),
                    text(IDS_TITLE).c_str());
        create_controls();
        SetTimer(w, TIMER_ID, POLL_MS, nullptr);
        return 0;
    case WM_TIMER:
        if (wparam == TIMER_ID) poll();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        paint_keeper(dc, g.look, CLIENT_W, CLIENT_H);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, because paint_keeper() fills the whole client area.
        // Erasing it first would make it flicker.
        return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        HBRUSH b = brush_for(reinterpret_cast<HWND>(lparam));
        // The text background takes its colour from the brush itself, so the two match. The system
        // uses the returned brush after this call, hence it must be one that g keeps and not one
        // made here.
        LOGBRUSH lb = {};
        GetObjectW(b, sizeof lb, &lb);
        SetTextColor(dc, GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == IDC_STATUS ? TEXT_DIM : TEXT);
        SetBkColor(dc, lb.lbColor);
        return reinterpret_cast<LRESULT>(b);
    }
    case WM_COMMAND:
        on_command(LOWORD(wparam));
        return 0;
    case WM_CONTEXTMENU: {
        POINT at = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // Both values are -1 when the menu is asked for by keyboard; it then opens at the top left
        // corner of the client area.
        if (at.x == -1 && at.y == -1) {
            at.x = at.y = 0;
            ClientToScreen(w, &at);
        }
        open_menu(at);
        return 0;
    }
    case WM_TRAY:
        if (wparam != TRAY_ID) return 0;
        if (lparam == WM_LBUTTONDBLCLK) show_keeper();
        else if (lparam == WM_RBUTTONDOWN) open_menu(g.icon.menu_point());
        return 0;
    case WM_CLOSE:
        hide_keeper();  // the keeper stays in the notification area; its menu's exit ends it
        return 0;
    case WM_QUERYENDSESSION:
        // The session ends: the programs are ended by it, not by the user, and stay kept.
        g.session_ending = true;
        // Marks a change even if there was none, since save_now() would otherwise skip the write.
        changed();
        save_now();
        return TRUE;
    case WM_ENDSESSION:
        if (wparam) {
            changed();
            save_now();
        } else {
            // The end of the session was called off, so a program the user ends from its menu is
            // again no longer kept.
            g.session_ending = false;
        }
        return 0;
    case WM_DESTROY:
        KillTimer(w, TIMER_ID);
        g.icon.remove();
        save_now();
        PostQuitMessage(0);
        return 0;
    default:
        // These numbers are fetched at run time and cannot be case labels, so they are compared
        // here.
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

static bool japanese_interface() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// A string of the table in one language, or an empty one.
static std::wstring string_in(HINSTANCE instance, UINT id, LANGID language) {
    // String resources are stored in blocks of 16, numbered from 1. Id 37 is in block 37 / 16 + 1
    // = 3, at index 37 % 16 = 5.
    HRSRC r = FindResourceExW(instance, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!r) return L"";
    const wchar_t* p = static_cast<const wchar_t*>(LockResource(LoadResource(instance, r)));
    if (!p) return L"";
    // Each string is a length followed by that many characters, with no terminator, so earlier
    // ones are stepped over one by one. For index 5 that is five steps. An unused id has length 0
    // and gives an empty string.
    for (UINT k = 0; k < id % 16; ++k) p += 1 + *p;
    return std::wstring(p + 1, *p);
}

// Japanese is tried only when the user's interface is Japanese, and a string missing there falls
// back to the neutral table. If that has none either, the result is empty.
std::wstring text(UINT id) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (japanese_interface()) {
        std::wstring s = string_in(instance, id, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN));
        if (!s.empty()) return s;
    }
    return string_in(instance, id, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// The caller owns the bitmap, fonts and icons in the result and gives them back through
// free_look().
PaintLook make_look(HINSTANCE instance, const std::wstring& folder) {
    PaintLook look;
    look.header = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(IDB_HEADER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    const wchar_t* face = japanese_interface() ? L"MS UI Gothic" : L"Tahoma";
    auto font = [&](int height, int weight) {
        // A negative height asks for the height of the characters themselves, without the font's
        // inner leading.
        return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
    };
    look.font = font(12, FW_NORMAL);
    look.bold = font(12, FW_BOLD);
    look.title = font(20, FW_BOLD);
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        std::wstring path = folder + L"\\" + wide(default_file(i));
        ExtractIconExW(path.c_str(), 0, &look.icons[i], nullptr, 1);
    }
    return look;
}

// Must not run while the controls still use the font; run_keeper() calls it after the message
// loop, when the window is gone. Resetting the struct at the end leaves no handle that could be
// deleted twice.
void free_look(PaintLook& look) {
    if (look.header) DeleteObject(look.header);
    for (HFONT f : {look.font, look.bold, look.title})
        if (f) DeleteObject(f);
    for (HICON& i : look.icons)
        if (i) DestroyIcon(i), i = nullptr;
    look = PaintLook();
}

// Draws from its arguments alone and makes its own brushes, so it does not depend on g and can
// paint on any device context. The text columns end at x = 352, just before the first check box at
// 356.
void paint_keeper(HDC dc, const PaintLook& look, int width, int height) {
    HBRUSH face = CreateSolidBrush(FACE), row_a = CreateSolidBrush(ROW_A), row_b = CreateSolidBrush(ROW_B);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, face);
    if (look.header) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, look.header);
        BitBlt(dc, 0, 0, width, HEADER_H, source, 0, 0, SRCCOPY);
        // A bitmap has to be selected out again before its context is deleted; the look still owns
        // it and the next painting uses it.
        SelectObject(source, old);
        DeleteDC(source);
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = SelectObject(dc, look.title);
    SetTextColor(dc, TEXT);
    const std::wstring title = text(IDS_TITLE), subtitle = text(IDS_SUBTITLE);
    TextOutW(dc, 76, 10, title.c_str(), static_cast<int>(title.size()));
    SelectObject(dc, look.font);
    SetTextColor(dc, TEXT_DIM);
    TextOutW(dc, 76, 34, subtitle.c_str(), static_cast<int>(subtitle.size()));
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        const int y = ROW_Y0 + i * ROW_H;
        RECT row = {0, y, width, y + ROW_H};
        FillRect(dc, &row, i % 2 ? row_b : row_a);
        if (look.icons[i]) DrawIconEx(dc, 12, y + 2, look.icons[i], 24, 24, 0, nullptr, DI_NORMAL);
        const std::wstring name = text(IDS_NAME + i), description = text(IDS_DESCRIPTION + i);
        SelectObject(dc, look.bold);
        SetTextColor(dc, TEXT);
        RECT name_box = {44, y, 148, y + ROW_H};
        DrawTextW(dc, name.c_str(), -1, &name_box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, look.font);
        SetTextColor(dc, TEXT_DIM);
        RECT text_box = {150, y, 352, y + ROW_H};
        DrawTextW(dc, description.c_str(), -1, &text_box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The fonts belong to the look, so the context must not be left holding one of them.
    SelectObject(dc, old_font);
    DeleteObject(face);
    DeleteObject(row_a);
    DeleteObject(row_b);
}

int run_keeper(HINSTANCE instance, bool tray_only) {
    g.instance = instance;
    g.started = GetTickCount();
    wchar_t path[MAX_PATH * 2] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    g.exe = path;
    g.folder = g.exe.substr(0, g.exe.find_last_of(L"\\/"));
    g.settings_dir = settings_folder();
    g.settings_path = g.settings_dir + L"\\desktop.ini";
    read_settings_file();
    g.look = make_look(instance, g.folder);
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
    RECT r = {0, 0, CLIENT_W, CLIENT_H};
    // Turns the wanted client size into the outer size with caption and frame, which is what
    // CreateWindowExW expects.
    AdjustWindowRectEx(&r, style, FALSE, 0);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HWND window = CreateWindowExW(0, WINDOW_CLASS, text(IDS_TITLE).c_str(), style, work.left + (work.right - work.left - w) / 2,
                                  work.top + std::max(0L, (work.bottom - work.top - h) / 2), w, h, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (tray_only) {
        if (!g.icon.hide_window()) ShowWindow(window, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    // The kept programs that are not running yet: found running first (adopted), the others started.
    poll();
    // The flag is set before the message loop runs, so before any later poll() can attach the new
    // window. attach() needs it to decide whether a window without a place waits for the layout.
    for (int i = 0; i < PROGRAM_COUNT; ++i)
        if (g.settings.programs[i].kept && g.slots[i].phase == Slot::NONE && start_program(i)) g.slots[i].initial = true;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Handles Tab, the arrow keys and the like between the controls. A message it has dealt
        // with must not be dispatched a second time.
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Closing a handle does not end its process: the programs outlive the keeper.
    for (Slot& s : g.slots)
        if (s.process) CloseHandle(s.process), s.process = nullptr;
    free_look(g.look);
    // Deleted only now, because the control colour messages hand these brushes out for as long as
    // the window exists.
    for (HBRUSH b : {g.face, g.row_a, g.row_b}) DeleteObject(b);
    return 0;
}

}  // namespace keeper
