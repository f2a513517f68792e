/*
 * Gives the tests pixel-exact canvases, copies of bitmap resources and of the screen, control of a
 * program in its own process, and real mouse input. Drawing goes through a canvas's DC, while
 * reads, fills and saves go straight to the bitmap's memory, so those flush GDI first. A Program
 * starts its process and looks for its window in the constructor, and its destructor ends the
 * process. Mouse input goes to the system's shared input, with message pumping between steps so
 * that windows of the calling thread can react.
 */
#include "testkit.h"

#include <cstdio>
#include <cstring>

#include "common/dib32.h"

namespace testkit {

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    // The negative height makes row 0 the top one, which the index y * w_ + x relies on everywhere
    // below.
    BITMAPINFO info = dib32_info(w, -h);
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    old_ = static_cast<HBITMAP>(SelectObject(dc_, bitmap_));
}

Canvas::~Canvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

std::uint32_t Canvas::pixel(int x, int y) const {
    // GDI may batch drawing calls; without the flush the memory could still lack the latest ones.
    // The mask drops the top byte, which is no part of the colour.
    GdiFlush();
    return bits_[y * w_ + x] & 0xFFFFFF;
}

void Canvas::fill(std::uint32_t rgb) {
    GdiFlush();
    for (int i = 0; i < w_ * h_; ++i) bits_[i] = rgb;
}

void Canvas::draw_bitmap(HBITMAP bitmap) {
    BITMAP b;
    if (!bitmap || !GetObject(bitmap, sizeof b, &b)) return;
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, bitmap);
    BitBlt(dc_, 0, 0, b.bmWidth, b.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

bool Canvas::save_bmp(const std::string& path) const {
    GdiFlush();
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    int stride = (w_ * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER head = {};
    head.biSize = sizeof head;
    head.biWidth = w_;
    head.biHeight = h_;
    head.biPlanes = 1;
    head.biBitCount = 24;
    head.biSizeImage = stride * h_;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof head;
    file.bfSize = file.bfOffBits + head.biSizeImage;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&head, sizeof head, 1, f);
    std::vector<unsigned char> row(stride, 0);
    // The positive biHeight declares a bottom-up picture, so the canvas's last row is written
    // first.
    for (int y = h_ - 1; y >= 0; --y) {
        for (int x = 0; x < w_; ++x) {
            std::uint32_t p = bits_[y * w_ + x];
            row[x * 3] = p & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = (p >> 16) & 0xFF;
        }
        std::fwrite(row.data(), 1, stride, f);
    }
    return std::fclose(f) == 0;
}

Canvas* canvas_of_resource(HMODULE module, const char* name) {
    // LR_CREATEDIBSECTION keeps the resource's own colour format instead of converting it to the
    // display's. The caller owns the canvas returned.
    HBITMAP b = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!b) return nullptr;
    BITMAP info;
    GetObject(b, sizeof info, &info);
    Canvas* c = new Canvas(info.bmWidth, info.bmHeight);
    c->draw_bitmap(b);
    DeleteObject(b);
    return c;
}

Canvas* capture_screen(const RECT& r) {
    Canvas* c = new Canvas(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(c->dc(), 0, 0, c->width(), c->height(), screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return c;
}

// Unix paths of the build tree become Wine's Z: drive.
static std::string windows_path(std::string p) {
    for (char& ch : p)
        if (ch == '/') ch = '\\';
    // "/a/b" becomes "Z:\a\b"; a path that does not start with a slash only has its slashes
    // turned.
    return p.size() && p[0] == '\\' ? "Z:" + p : p;
}

std::string screenshot_path(const std::string& name) {
    std::string dir = windows_path(VELDARION_SHOT_DIR);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "\\" + name + ".bmp";
}

std::string program_path(const std::string& program) {
    // A name with a dot keeps its extension, so "x.scr" stays as it is and "x" becomes "x.exe".
    std::string name = program.find('.') == std::string::npos ? program + ".exe" : program;
    return windows_path(VELDARION_BIN_DIR) + "\\" + name;
}

Program::Program(const std::string& program, const char* class_name, DWORD timeout_ms,
                 const std::string& arguments)
    : path_(program_path(program)) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string cmd = "\"" + path_ + "\"";
    if (!arguments.empty()) cmd += " " + arguments;
    // CreateProcessA takes a non-const command line, hence the writable, terminated copy.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    if (!CreateProcessA(path_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info_))
        return;
    if (!class_name) return;
    // The window of this process only: another copy of the program may run on the same display.
    wait_for([&] {
        // Each poll searches afresh, going on from the last match until a visible window has the
        // right process id. On timeout window_ stays null, which callers must check.
        window_ = nullptr;
        for (HWND w = FindWindowExA(nullptr, nullptr, class_name, nullptr); w && !window_;
             w = FindWindowExA(nullptr, w, class_name, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == info_.dwProcessId && IsWindowVisible(w)) window_ = w;
        }
        return window_ != nullptr;
    }, timeout_ms);
}

Program::~Program() {
    if (data_) FreeLibrary(data_);
    if (info_.hProcess) {
        // A running program is first asked to close and gets 3 seconds before it is terminated
        // with exit code 1.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            if (window_ && IsWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(info_.hProcess, 3000) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

DWORD Program::wait_exit(DWORD timeout_ms) {
    // A process that never started also gives STILL_ACTIVE.
    if (!info_.hProcess) return STILL_ACTIVE;
    if (WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HMODULE Program::resources() {
    // Loaded on first use, without running the program's code, then kept until the destructor
    // frees it; the handle must not outlive this object.
    if (!data_) data_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return data_;
}

// The system maps an absolute coordinate back to a pixel as (d * size) >> 16, rounding down: d rounded
// up comes back as exactly the pixel (rounded to the nearest, a third of all pixels came back one less).
int absolute_coordinate(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }

static void send_mouse(DWORD flags, int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // On a 1920-pixel-wide screen pixel 1 gives 35, and 35 * 1920 >> 16 is 1 again; 34 would
        // give 0.
        in.mi.dx = absolute_coordinate(x, GetSystemMetrics(SM_CXSCREEN));
        in.mi.dy = absolute_coordinate(y, GetSystemMetrics(SM_CYSCREEN));
    }
    SendInput(1, &in, sizeof in);
}

void mouse_move(int x, int y) {
    send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
    SetCursorPos(x, y);
}

void mouse_button(bool left, bool down) {
    // Without the absolute flag the coordinates are unused: the button acts wherever the cursor
    // is, so move it first.
    send_mouse(left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                    : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP), 0, 0);
}

void click(int x, int y, bool left) {
    mouse_move(x, y);
    pump(60);
    mouse_button(left, true);
    pump(60);
    mouse_button(left, false);
    pump(60);
}

void drag(int x0, int y0, int x1, int y1) {
    mouse_move(x0, y0);
    pump(100);
    mouse_button(true, true);
    pump(200);
    for (int i = 1; i <= 10; ++i) {
        // Multiplying before dividing makes the tenth step land exactly on the end point: from 100
        // to 205 the steps are 110, 121, up to 205.
        mouse_move(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
        pump(40);
    }
    pump(100);
    mouse_button(true, false);
    pump(200);
}

void pump(DWORD ms) {
    DWORD start = GetTickCount();
    // The queue is emptied at least once, even for 0 ms. The unsigned difference below stays right
    // when the tick count wraps.
    do {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

}  // namespace testkit
