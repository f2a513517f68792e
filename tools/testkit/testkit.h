// Helpers for the Win32 tests: 32-bit canvases read back pixel by pixel, screen capture, programs
// started as their own processes, real mouse input, and saved pictures.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// A 32-bit top-down DIB section selected into its own memory DC.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // 0xRRGGBB
    std::uint32_t pixel(int x, int y) const;
    void fill(std::uint32_t rgb);
    // Copies a bitmap (for example a resource) whole onto the canvas at (0, 0).
    void draw_bitmap(HBITMAP bitmap);
    // Writes a 24-bit BMP (the suite converts the pictures of its screenshot folder to PNG).
    bool save_bmp(const std::string& path) const;

private:
    HDC dc_;
    HBITMAP bitmap_, old_;
    std::uint32_t* bits_;
    int w_, h_;
};

// Pixels of a bitmap resource of this module (or another loaded module) as a canvas.
Canvas* canvas_of_resource(HMODULE module, const char* name);
// The screen rectangle as a canvas (through GetDC(NULL)).
Canvas* capture_screen(const RECT& area);
// A window's rectangle on the screen.
inline RECT window_rect(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

// Paths for the test's outputs and the built programs.
// A visible popup window of this thread for a test: its class (registered on first use, with proc) and
// its place on the screen. Null when it cannot be made.
inline HWND plain_window(const wchar_t* class_name, WNDPROC proc, int x, int y, int w, int h) {
    WNDCLASSW c = {};
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = class_name;
    RegisterClassW(&c);  // already registered: the same class
    return CreateWindowExW(0, class_name, class_name, WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           c.hInstance, nullptr);
}

std::string screenshot_path(const std::string& name);  // <the build's screenshot folder>/<name>.bmp
std::string program_path(const std::string& program);  // the .exe (or .scr) in the build's bin folder

// A program started as its own process, with its top-level window found by class name (none looked
// for when class_name is null), and with the given arguments after its name.
class Program {
public:
    Program(const std::string& program, const char* class_name, DWORD timeout_ms = 20000,
            const std::string& arguments = "");
    ~Program();  // ends the process if it is still running
    HWND window() const { return window_; }
    HANDLE process() const { return info_.hProcess; }
    DWORD thread_id() const { return info_.dwThreadId; }
    bool running() const { return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits for the process to end; returns its exit code, or STILL_ACTIVE (259) on timeout.
    DWORD wait_exit(DWORD timeout_ms);
    HMODULE resources();  // the program's .exe loaded as a data file, for its bitmaps

private:
    PROCESS_INFORMATION info_ = {};
    HWND window_ = nullptr;
    HMODULE data_ = nullptr;
    std::string path_;
};

// Polls cond every 20 ms until it holds or timeout_ms passes.
template <class F> bool wait_for(F cond, DWORD timeout_ms) {
    DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > timeout_ms) return false;
        Sleep(20);
    }
    return true;
}

// Real input through SendInput, in screen coordinates.
// The absolute input coordinate (0..65535) that the system maps back to this pixel of a screen size.
int absolute_coordinate(int pixel, int size);
void mouse_move(int x, int y);
void mouse_button(bool left, bool down);
void click(int x, int y, bool left = true);
void drag(int x0, int y0, int x1, int y1);

// Messages pumped for this thread for ms milliseconds.
void pump(DWORD ms);

}  // namespace testkit
