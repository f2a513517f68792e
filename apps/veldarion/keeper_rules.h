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

struct Settings {
    std::array<ProgramSettings, PROGRAM_COUNT> programs;
};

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
enum { COORDINATE_LIMIT = 30000, LINE_LIMIT = 1024 };

// Reads the file's bytes (UTF-16 with or without a byte-order mark, or 8-bit text); what cannot be read
// keeps its default, and each line is read on its own, so one damaged line loses nothing else.
Settings read_settings(const std::string& bytes, ReadReport* report = nullptr);
// The file's bytes: UTF-16LE with a byte-order mark, CRLF line ends.
std::string write_settings(const Settings& settings);

// ---- layout -------------------------------------------------------------------------------------------

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
struct Size {
    int width, height;
};

std::int64_t overlap_area(const Rect& a, const Rect& b);
// The part of rects[i] that no other rect covers, in pixels.
std::int64_t uncovered_area(const std::vector<Rect>& rects, size_t i);

// Places windows of these sizes inside the work area: none covering another where they fit; where they
// do not, overlapping as little as it can while every window keeps a part no other covers.
std::vector<Rect> lay_out(const std::vector<Size>& sizes, const Rect& work);

struct Monitor {
    Rect area, work;
};

// A place is on a monitor when at least a 32 x 32 piece of the window (or the whole of a smaller
// window) shows there. One that is on none moves into the work area of the nearest monitor.
bool is_on_a_monitor(const Rect& place, const std::vector<Monitor>& monitors);
Rect bring_onto_monitors(const Rect& place, const std::vector<Monitor>& monitors);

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
