// The game application skeleton: _main (window property, centring, message loop) and _appMain (the
// game window, its timer, images and back buffer, and the window procedure both games share).
#include "gameapp.h"

#include <windowsx.h>

#include <cstring>

#include "common/dib32.h"
#include "common/pointer.h"
#include "common/popup_menu.h"
#include "common/shown_dc.h"
#include "common/tick_wait.h"

const char GAME_PROPERTY[] = "Main Class Property";

// ---------------------------------------------------------------- images, blits, sounds

// The mask of an image's black pixels: a colour-to-mono copy turns the source's background colour into 1.
static HBITMAP make_key_mask(HBITMAP colour, int width, int height) {
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (!mask) return nullptr;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ old_from = SelectObject(from, colour), old_to = SelectObject(to, mask);
    SetBkColor(from, RGB(0, 0, 0));
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    return mask;
}

ImageEntry load_image(int number) {
    ImageEntry e = {};
    // A number names a resource of the program's own module. It is never retried as a file name: the
    // number is not a path.
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(number),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    e.bitmap = widen_to_32_bits(loaded);
    BITMAP info;
    if (e.bitmap && GetObjectA(e.bitmap, sizeof info, &info)) {
        e.width = info.bmWidth;
        e.height = info.bmHeight;
        e.bits_per_pixel = info.bmBitsPixel;
        if (e.bits_per_pixel > 1) e.key_mask = make_key_mask(e.bitmap, e.width, e.height);
    }
    return e;
}

void free_image(ImageEntry& image) {
    if (image.bitmap) DeleteObject(image.bitmap);
    if (image.key_mask) DeleteObject(image.key_mask);
    image = ImageEntry{};
}

// The memory context that holds an image for one transfer. Making and deleting one per copy costs Wine
// about 20 us, as much as the copies of a whole frame, so one is kept and every image leaves it again
// after its transfer; release_blit_context() deletes it.
static HDC g_blit_context = nullptr;

static HDC blit_context() {
    if (!g_blit_context) g_blit_context = CreateCompatibleDC(nullptr);
    return g_blit_context;
}

void release_blit_context() {
    if (g_blit_context) DeleteDC(g_blit_context);
    g_blit_context = nullptr;
}

void blit_image(HDC target, const ImageEntry& image, int x, int y, int width, int height, int sx, int sy, int sw,
                int sh, unsigned anchor, DWORD raster) {
    if (!image.bitmap) return;  // a missing image draws nothing
    gameapp::Origin at = gameapp::anchor_origin(x, y, width, height, anchor);
    RECT clip;
    const int reach = GetClipBox(target, &clip);
    if (reach == NULLREGION) return;
    if (reach != ERROR &&
        (at.x >= clip.right || at.y >= clip.bottom || at.x + width <= clip.left || at.y + height <= clip.top))
        return;
    HDC source = blit_context();
    if (!source) return;
    HGDIOBJ old = SelectObject(source, image.bitmap);
    if (raster) {
        StretchBlt(target, at.x, at.y, width, height, source, sx, sy, sw, sh, raster);
    } else if (image.key_mask) {
        // Clear the image's own pixels (the mask is 0 there, white in the target's colours), then OR the
        // image in: black adds nothing where the mask kept the target. Scaled, both copies pick whole
        // rows and columns, the same ones for the mask and the image.
        COLORREF text = SetTextColor(target, RGB(0, 0, 0)), back = SetBkColor(target, RGB(255, 255, 255));
        SelectObject(source, image.key_mask);
        if (sw == width && sh == height) {
            BitBlt(target, at.x, at.y, width, height, source, sx, sy, SRCAND);
            SelectObject(source, image.bitmap);
            BitBlt(target, at.x, at.y, width, height, source, sx, sy, SRCPAINT);
        } else {
            const int mode = SetStretchBltMode(target, COLORONCOLOR);
            StretchBlt(target, at.x, at.y, width, height, source, sx, sy, sw, sh, SRCAND);
            SelectObject(source, image.bitmap);
            StretchBlt(target, at.x, at.y, width, height, source, sx, sy, sw, sh, SRCPAINT);
            SetStretchBltMode(target, mode);
        }
        SetTextColor(target, text);
        SetBkColor(target, back);
    } else {
        TransparentBlt(target, at.x, at.y, width, height, source, sx, sy, sw, sh, RGB(0, 0, 0));
    }
    SelectObject(source, old);
}

void copy_image(HDC target, const ImageEntry& image, int x, int y, int width, int height, unsigned anchor) {
    blit_image(target, image, x, y, width, height, 0, 0, width, height, anchor, SRCCOPY);
}

void keyed_image(HDC target, const ImageEntry& image, int x, int y, int width, int height, unsigned anchor) {
    blit_image(target, image, x, y, width, height, 0, 0, width, height, anchor, 0);
}

void image_part(HDC target, const ImageEntry& image, int x, int y, int width, int height, int sx, int sy, int sw,
                int sh, unsigned anchor) {
    blit_image(target, image, x, y, width, height, sx, sy, sw, sh, anchor, SRCCOPY);
}

void play_sound(HINSTANCE instance, int number) {
    PlaySoundA(MAKEINTRESOURCEA(number), instance, SND_RESOURCE | SND_NODEFAULT | SND_ASYNC);
}

void stop_sound(HINSTANCE instance) { PlaySoundA(nullptr, instance, 0); }

// ---------------------------------------------------------------- the shared window procedure

LRESULT CALLBACK game_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    _main* object;
    if (message == WM_CREATE)
        object = static_cast<_main*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    else
        object = static_cast<_main*>(GetPropA(window, GAME_PROPERTY));
    if (!object) return DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_DESTROY) object->detach();
    return object->windowProc(window, message, wparam, lparam);
}

// Registers the class of `name`; a class this process registered before counts (a second window of the
// same kind in one process, as the tests make).
static bool register_class(HINSTANCE instance, const char* name, int class_menu) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = game_window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(GAME_ICON));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));  // never erased by the system
    wc.lpszMenuName = class_menu ? MAKEINTRESOURCEA(class_menu) : nullptr;
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// ---------------------------------------------------------------- _main

_main::_main() : instance(nullptr), window(nullptr), message(), name() {}

_main::~_main() = default;

int _main::create(HINSTANCE inst, const char* title) {
    instance = inst;
    lstrcpynA(name, title, GAME_NAME_CHARS);
    if (!register_class(instance, name, 0)) return 0;
    window = CreateWindowExA(0, name, name, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window) return 0;
    attach();
    return 1;
}

int _main::run() {
    while (message.message != WM_QUIT) {
        if (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

BOOL _main::attach() {
    if (!IsWindow(window)) return FALSE;
    return SetPropA(window, GAME_PROPERTY, this);
}

void _main::detach() {
    if (IsWindow(window)) RemovePropA(window, GAME_PROPERTY);
}

void _main::centre() {
    RECT desktop, own;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(window, &own);
    int w = own.right - own.left, h = own.bottom - own.top;
    int x = (desktop.right - desktop.left - w) / 2;
    int y = (desktop.bottom - desktop.top - h) / 2;
    if (x <= 0) x = 0;
    if (y <= 0) y = 0;
    SetWindowPos(window, HWND_NOTOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOSIZE);
}

LRESULT _main::windowProc(HWND w, UINT m, WPARAM wparam, LPARAM lparam) { return DefWindowProcA(w, m, wparam, lparam); }

// ---------------------------------------------------------------- _appMain

_appMain* _appMain::current = nullptr;

_appMain::_appMain(const GameWindowDesc& desc)
    : running(0), windowRect(), client(), pointer(), backBuffer(nullptr), memoryContext(nullptr), desc_(desc) {
    timer.id = GAME_TIMER_ID;
    timer.callback = desc.timer_delivery == GAME_TIMER_CALLBACK ? timerCallback : nullptr;
    current = this;
}

_appMain::~_appMain() {
    shutdown();
    if (current == this) current = nullptr;
}

int _appMain::create(HINSTANCE inst, const char* title) {
    instance = inst;
    lstrcpynA(name, title, GAME_NAME_CHARS);  // bounded: a longer title is cut, never overruns the field
    if (!createWindow()) {
        MessageBoxW(nullptr, L"ウィンドウの作成に失敗", L"warning", MB_OK);
        shutdown();
        return 0;
    }
    return 1;
}

int _appMain::createWindow() {
    if (!register_class(instance, name, desc_.class_menu)) return 0;
    RECT r = {0, 0, desc_.client_width, desc_.client_height};
    AdjustWindowRect(&r, desc_.style, TRUE);
    window = CreateWindowExA(0, name, name, desc_.style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!window) return 0;
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &client);
    attach();
    centre();
    seedRandom();

    for (int k = 0; k < desc_.image_count; ++k) images.push_back(load_image(GAME_FIRST_IMAGE + k));
    memoryContext = CreateCompatibleDC(nullptr);
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    HDC window_dc = GetDC(window);
    backBuffer = CreateCompatibleBitmap(window_dc, desktop.right, desktop.bottom);
    ReleaseDC(window, window_dc);
    SelectObject(memoryContext, backBuffer);
    initialState();
    InvalidateRect(window, nullptr, FALSE);

    running = 1;
    planTicks();
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return 1;
}

int _appMain::run() {
    int code = _main::run();
    shutdown();
    return code;
}

void _appMain::shutdown() {
    running = 0;
    timer.kill(window);
    for (ImageEntry& e : images) free_image(e);
    images.clear();
    release_blit_context();
    if (memoryContext) DeleteDC(memoryContext);
    if (backBuffer) DeleteObject(backBuffer);
    memoryContext = nullptr;
    backBuffer = nullptr;
}

void _appMain::readPointer() { pointer = client_pointer(window); }

void _appMain::armTimer(UINT period) { timer.arm(window, period); }

void _appMain::planTicks() {
    const int own = static_cast<int>(desc_.timer_period);
    const UINT period = static_cast<UINT>(tick_wait::next_period(countsTicks(), own, tick_wait::MAX_WAIT_MS));
    if (period == timer.armed_ms) return;
    armTimer(period);
}

// What a step changed as one region (null for the whole window, or when no region could be made).
static HRGN region_of(const gameapp::Change& change) {
    if (change.whole()) return nullptr;
    HRGN all = nullptr;
    for (int i = 0; i < change.count(); ++i) {
        const gameapp::Box& b = change.box(i);
        HRGN box = CreateRectRgn(b.left, b.top, b.right, b.bottom);
        if (!box) {
            if (all) DeleteObject(all);
            return nullptr;
        }
        if (!all) {
            all = box;
            continue;
        }
        CombineRgn(all, all, box, RGN_OR);
        DeleteObject(box);
    }
    return all;
}

void _appMain::paintPart(HDC dc, HRGN part) {
    SelectClipRgn(memoryContext, part);
    render(memoryContext);
    SelectClipRgn(memoryContext, nullptr);
    BitBlt(dc, 0, 0, client.right, client.bottom, paintSource(), 0, 0, SRCCOPY);
}

void _appMain::show(const gameapp::Change& change, bool paint_now) {
    if (change.empty()) return;
    HRGN part = region_of(change);
    // Painted at once through the window's DC (see shown_window_dc); a window that shows nothing and a
    // change to be shown later are invalidated, in one request.
    HDC dc = paint_now ? shown_window_dc(window) : nullptr;
    if (dc) {
        SelectClipRgn(dc, part);
        paintPart(dc, part);
        SelectClipRgn(dc, nullptr);
        ReleaseDC(window, dc);
    } else if (part) {
        InvalidateRgn(window, part, FALSE);
    } else {
        InvalidateRect(window, nullptr, FALSE);
    }
    if (part) DeleteObject(part);
}

void CALLBACK _appMain::timerCallback(HWND, UINT, UINT_PTR, DWORD now) {
    if (current) current->timerTick(now);
}

void _appMain::showContextMenu(HWND w, LPARAM lparam) {
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(GAME_CONTEXT_MENU));
    if (!IsMenu(menu)) return;
    prepareContextMenu(menu);
    popup_menu::track(w, GetSubMenu(menu, 0), TPM_VERTICAL, popup_menu::context_point(w, lparam),
                      popup_menu::Focus::kept);
    DestroyMenu(menu);
}

LRESULT _appMain::windowProc(HWND w, UINT m, WPARAM wparam, LPARAM lparam) {
    switch (m) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        if (!running) break;
        // Only the invalid part is drawn: the back buffer outside it is never copied to the window, which
        // already shows the same picture there. The part is the paint context's own region (in screen
        // coordinates), which BeginPaint has already asked the server for: no second request a frame.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        if (update && GetRandomRgn(dc, update, SYSRGN) == 1) {
            POINT origin = {0, 0};
            ClientToScreen(w, &origin);
            OffsetRgn(update, -origin.x, -origin.y);
        } else if (update) {
            DeleteObject(update);
            update = nullptr;  // the whole frame
        }
        paintPart(dc, update);
        if (update) DeleteObject(update);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE || wparam == VK_F12) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        if (running && contextMenuShown()) showContextMenu(w, lparam);
        break;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id == desc_.exit_command) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            return 0;
        }
        if (running) {
            command(id);
            planTicks();
        }
        break;
    }
    case WM_TIMER:
        if (wparam == GAME_TIMER_ID && desc_.timer_delivery == GAME_TIMER_MESSAGE) timerTick(GetMessageTime());
        return 0;
    case WM_TIMECHANGE:
        // A wait ends at once when the clock is set; a tick that something counts comes at its period.
        if (running && !countsTicks()) timerTick(GetTickCount());
        break;
    case WM_LBUTTONDOWN:
        if (running) {
            const bool handled = leftButton(lparam);
            planTicks();  // a press that starts something ticks at the period from now on
            if (handled) return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (running) {
            const bool handled = mouseMove(lparam);
            planTicks();
            if (handled) return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(w, m, wparam, lparam);
}
