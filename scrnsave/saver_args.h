// The screen-saver command line and the input rule of the saver window, as plain code.
#pragma once
#include <cstdint>

namespace scrnsave {

enum class SaverMode {
    Configure,       // the settings dialog: "/c", "/c:<hwnd>", "/c <hwnd>", an empty line, anything unknown
    Save,            // "/s": the full-screen saver
    Preview,         // "/p <hwnd>" (or "/l <hwnd>"): a child of the given window
    ChangePassword,  // "/a": nothing to do, the system keeps the password
    Invalid,         // "/p" without a usable window handle: nothing to do
};

struct SaverCommand {
    SaverMode mode;
    std::uintptr_t parent;  // window handle value, 0 for none
};

// Parses the arguments after the program's own name (a switch may start with '/' or '-', in either
// case; the handle may follow after ':' or blanks, in decimal).
SaverCommand parse_saver_command(const wchar_t* arguments);

// The arguments of a whole command line as CreateProcess passes it: the program name (quoted or not)
// and the blanks after it skipped.
const wchar_t* skip_program_name(const wchar_t* command_line);

// How far the mouse may move from where it was when the saver started before the saver ends.
constexpr int MOUSE_SLACK = 4;
inline bool moved_beyond_slack(int x0, int y0, int x, int y) {
    int dx = x - x0, dy = y - y0;
    return dx > MOUSE_SLACK || dx < -MOUSE_SLACK || dy > MOUSE_SLACK || dy < -MOUSE_SLACK;
}

}  // namespace scrnsave
