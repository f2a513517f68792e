// The desktop keeper's rules: the thirteen programs it keeps, its settings file, where windows go on
// the first run and after a monitor change, which menu command a window needs to look as it was left,
// and when a change is saved. Plain C++; the Win32 side reads the windows, posts the commands and
// writes the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace keeper {

// How a program's window is brought back: which of its own menu commands hide it in the notification
// area, show it again, and toggle half transparency and always-on-top (0: it has none).
enum class Kind { Gadget, Clock, PhotoFrame, PositionOnly };

struct Commands {
    int hide, restore, half, topmost;
};

Commands commands_of(Kind kind);

struct ProgramInfo {
    const char* name;                 // also the file name without ".exe"
    const char16_t* window_class;     // the class of its main window
    Kind kind;
    int exit_command;                 // WM_COMMAND that ends it from its own menu
    int width, height;                // the size its window opens at (client size of the games)
};

enum { PROGRAM_COUNT = 13 };
extern const std::array<ProgramInfo, PROGRAM_COUNT> PROGRAMS;

// The index of a program by name (ASCII, case-insensitive), or -1.
int program_index(const std::u16string& name);

// Whether a file name (no folder) is one of this program's files: the program's name, anything after it
// that a file name may hold, and ".exe" (hourhand2.exe is hourhand with its brass artwork). Nothing that
// reaches another folder (separators, drive colons) or a device.
bool is_program_file(int program, const std::u16string& file);
std::u16string default_file(int program);  // "<name>.exe"

// ---- geometry ---------------------------------------------------------------------------------------

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
struct Size {
    int width, height;
};

struct Monitor {
    Rect area, work;
};

// ---- window states ----------------------------------------------------------------------------------

struct WindowState {
    int x = 0, y = 0;
    bool in_tray = false, half = false, topmost = false;
    bool operator==(const WindowState& o) const {
        return x == o.x && y == o.y && in_tray == o.in_tray && half == o.half && topmost == o.topmost;
    }
    bool operator!=(const WindowState& o) const { return !(*this == o); }
};

// A running window as read from outside.
struct Observed {
    int x = 0, y = 0;
    bool visible = true;
    int alpha = -1;  // the layered alpha, -1 when it cannot be read (not set yet)
    bool topmost = false;
};

// What the user left, as far as the program's kind can have it (a state it has no command for is
// never recorded: a photo frame is never kept on top, a game never hidden or transparent).
WindowState state_of(Kind kind, const Observed& seen);

// The menu commands, in order, that take the window from what is seen to what is wanted; the position
// is moved separately. Nothing for a state that already matches or cannot be read.
std::vector<int> commands_to_restore(Kind kind, const WindowState& wanted, const Observed& seen);

// ---- settings -----------------------------------------------------------------------------------------

struct ProgramSettings {
    bool kept = true;         // started and brought back by the keeper
    std::u16string file;      // the file that ran
    bool placed = false;      // x and y hold a place the user left it at
    WindowState state;
};

// A further file of a program that the user runs beside the program's own (hourhand3.exe beside
// hourhand.exe): a row of its own, kept, restored and ended on its own.
struct CopySettings {
    int program = -1;
    ProgramSettings settings;  // its file is the copy's name
};

struct Settings {
    std::array<ProgramSettings, PROGRAM_COUNT> programs;  // each program's own row
    std::vector<CopySettings> copies;                     // the further files, at most COPY_LIMIT
    std::vector<Monitor> monitors;                        // what the places were saved on (empty: not known)
};

// ---- rows: each program's own row, then its copies ------------------------------------------------------
// Row r < PROGRAM_COUNT is program r's own; row PROGRAM_COUNT + k is copy k.

int row_count(const Settings& s);
int program_of_row(const Settings& s, int row);
ProgramSettings& row_settings(Settings& s, int row);
const ProgramSettings& row_settings(const Settings& s, int row);
// Whether two file names are the same file (ASCII letters without regard to case, as the file system).
bool same_file(const std::u16string& a, const std::u16string& b);
// The row whose file this is, or -1.
int row_of_file(const Settings& s, int program, const std::u16string& file);
// The row a file of the program that runs now belongs to: its own, or a new one. The program's own row
// takes a new file while it is neither kept nor running (running: whether a row runs now); otherwise the
// file gets a copy row of its own, kept from its first run. -1 when the file is no file of the program or
// the copies are COPY_LIMIT already.
int row_for_running_file(Settings& s, int program, const std::u16string& file, const std::vector<bool>& running);
// A copy's row goes (the rows after it move up by one); a program's own row stays.
void remove_row(Settings& s, int row);
// The rows in the order they are shown: each program's own, then its copies.
std::vector<int> shown_order(const Settings& s);

// Every program kept, none placed: the first run.
Settings default_settings();

// What reading found wrong; all zero for a sound file.
struct ReadReport {
    bool empty = false;        // no bytes at all
    bool not_text = false;     // bytes that are no text (no line could be read)
    int bad_lines = 0;         // lines that could not be read (unknown programs, keys, values, too long)
    int first_bad_line = 0;    // 1-based
    int missing_programs = 0;  // programs the file says nothing about (given the defaults)
    bool sound() const { return !empty && !not_text && bad_lines == 0 && missing_programs == 0; }
};

// Coordinates outside this range are no place on any screen.
enum { COORDINATE_LIMIT = 30000, LINE_LIMIT = 1024, COPY_LIMIT = 32, MONITOR_LIMIT = 16 };

// Reads the file's bytes (UTF-16 with or without a byte-order mark, or 8-bit text); what cannot be read
// keeps its default, and each line is read on its own, so one damaged line loses nothing else.
Settings read_settings(const std::string& bytes, ReadReport* report = nullptr);
// The file's bytes: UTF-16LE with a byte-order mark, CRLF line ends.
std::string write_settings(const Settings& settings);

// ---- layout -------------------------------------------------------------------------------------------


std::int64_t overlap_area(const Rect& a, const Rect& b);
// The part of rects[i] that no other rect covers, in pixels.
std::int64_t uncovered_area(const std::vector<Rect>& rects, size_t i);

// Places windows of these sizes inside the work area among the obstacles (rects that stay where they
// are and count as windows): none covering another where they fit; where they do not, overlapping as
// little as it can while every window keeps a part no other covers.
std::vector<Rect> lay_out(const std::vector<Size>& sizes, const Rect& work, const std::vector<Rect>& obstacles = {});


// A place is on a monitor when at least a 32 x 32 piece of the window (or the whole of a smaller
// window) shows there. One that is on none moves into the work area of the nearest monitor.
bool is_on_a_monitor(const Rect& place, const std::vector<Monitor>& monitors);
Rect bring_onto_monitors(const Rect& place, const std::vector<Monitor>& monitors);

// Today's monitors are those the places were saved on (the same areas and work areas, in any order).
bool same_monitors(const std::vector<Monitor>& saved_on, const std::vector<Monitor>& now);
struct Wanted {
    Rect place;          // where it was left; its size is the window's size
    bool placed = true;  // false: no place could be read, only the size counts
};
// Where each window goes back (same order, same sizes), given the monitors its place was saved on (empty:
// not known, taken as today's), today's monitors, and fixed rects that count as windows but never move.
// On other monitors than the saved ones, a window stays only where it still lies whole inside a work
// area; on the same ones, wherever it is on a monitor. One that does not stay comes whole into the work
// area of the nearest monitor, where it covers least of the others, nearest its place brought inside.
// The windows with no place are then laid out among all the others on the primary monitor's work area
// (the one holding (0, 0), else the first). With no monitors, the places come back unchanged.
std::vector<Rect> restore_places(const std::vector<Wanted>& windows, const std::vector<Monitor>& saved_on,
                                 const std::vector<Monitor>& now, const std::vector<Rect>& obstacles = {});

// ---- the watch ----------------------------------------------------------------------------------------

// What is done with a window of a row that is found running.
enum class Take {
    Watch,    // not kept: only shown in its row
    Restore,  // put back as it was left
    Adopt,    // kept where and as it stands now
};
// A process that began at most RECENT_MS before the keeper (or after it) is one the keeper's own start
// belongs with (the Startup folder, a hand start a moment earlier): it is put back as it was left.
enum { RECENT_MS = 10000 };
// kept: the row is kept; started_here: the keeper started this process; just_ticked: the user ticked
// "keep" for a program already running; began_before_keeper_ms: how long before the keeper's start the
// process began (negative: after it).
Take take_found(bool kept, bool started_here, bool just_ticked, std::int64_t began_before_keeper_ms);

// A kept program that ends without the user's word (a non-zero exit code: a crash, an ended task) is
// started again after 1, 5 and 25 s; a fourth such end within a minute of the first leaves it stopped.
class Restarts {
public:
    enum { SERIES_MS = 60000, TRIES = 3 };
    // A non-zero exit now: the wait before the next start, or -1 when it is to stay stopped.
    std::int64_t failed(std::int64_t now_ms);
    void reset() { *this = Restarts(); }  // the user starts it: a new series
    bool stopped() const { return stopped_; }
    int failures() const { return count_; }

private:
    int count_ = 0;
    std::int64_t first_ = 0;
    bool stopped_ = false;
};

// ---- saving --------------------------------------------------------------------------------------------

// Saves soon after a change: once nothing has changed for QUIET_MS, and at the latest LATEST_MS after the
// first unsaved change (a window dragged for a long time is saved while it moves).
class SavePacer {
public:
    enum { QUIET_MS = 600, LATEST_MS = 2500 };
    void changed(std::int64_t now_ms);
    bool due(std::int64_t now_ms) const;
    bool pending() const { return pending_; }
    void saved() { pending_ = false; }

private:
    bool pending_ = false;
    std::int64_t first_ = 0, last_ = 0;
};

}  // namespace keeper
