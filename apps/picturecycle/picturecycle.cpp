// picturecycle: the photo frame window.
#include "picturecycle.h"

#include <cwchar>

#include "common/popup_menu.h"
#include "common/random.h"

namespace picturecycle {

const wchar_t* const TITLE = L"VELDARION Digital Photo Frame";

namespace {

FrameWindow g;

int next_random() { return next_random_b(); }

std::uint32_t now() { return g.clock ? g.clock() : GetTickCount(); }

void arm_timer(UINT ms) {
    if (g.window) g.timer.arm(g.window, ms);
}

void load_image(pixweave::PixImage& image, int id) { image.create_from_resource(g.window, g.instance, id); }

void free_images() {
    if (g.screen_dc) {
        SelectObject(g.screen_dc, g.screen_dc_old);
        DeleteDC(g.screen_dc);
        g.screen_dc = nullptr;
    }
    g.screen.destroy();
    for (auto& p : g.pictures) p.destroy();
    g.mask.destroy();
    g.frame.destroy();
}

void show_popup(const wchar_t* name, bool with_checks) {
    HMENU bar = with_checks ? load_popup_menu() : LoadMenuW(g.instance, name);
    if (!bar) return;
    // At the window when the cursor cannot be read; the window's menu and the icon's both take the
    // foreground, so that either closes on a click elsewhere.
    popup_menu::track(g.window, GetSubMenu(bar, 0), TPM_BOTTOMALIGN, g.icon.menu_point(),
                      popup_menu::Focus::foreground);
    DestroyMenu(bar);
}

INT_PTR CALLBACK about_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wparam));
                return TRUE;
            }
            break;
    }
    return FALSE;
}

void on_create(HWND window) {
    g.window = window;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow(window, (sw - SCREEN_W) / 2, (sh - SCREEN_H) / 2, SCREEN_W, SCREEN_H, TRUE);
    SetWindowLongW(window, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    g.icon.fill(NOTIFYICONDATAW_V1_SIZE, window, TRAY_ICON_ID, WM_TRAY_NOTIFY, LoadIconW(g.instance, L"MYICON"), TITLE);

    g.screen.create(window, SCREEN_W, SCREEN_H);
    for (int i = 0; i < PICTURE_COUNT; ++i) load_image(g.pictures[i], PICTURE_IDS[i]);
    load_image(g.mask, IDB_MASK);
    load_image(g.frame, IDB_FRAME);
    // Before the first tick the window shows the empty frame.
    g.screen.fill(0, 0, 0);
    g.show.lay_frame(g.screen, g.mask, g.frame);

    g.show.show = pixweave::Show{};
    g.show.show.screen = &g.screen;
    g.show.show.rand = next_random;
    g.show.effect_index = FIRST_EFFECT_INDEX;
    g.show.picture_index = 0;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    g.timer.arm(window, TIMER_MS, true);
}

// Carries out one of the menus' commands; false for any other id (left to the default procedure).
bool on_command(HWND window, int command) {
    switch (command) {
        case IDM_ABOUT:
            DialogBoxParamW(g.instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), window, about_proc, 0);
            break;
        case IDM_EXIT:
            g.icon.remove();
            DestroyWindow(window);
            break;
        case IDM_TRAY: g.icon.hide_window(); break;  // hidden only behind an icon the area took
        case IDM_HALF_TRANSPARENT:
            g.half_transparent = !g.half_transparent;
            SetLayeredWindowAttributes(window, 0, g.half_transparent ? 128 : 255, LWA_ALPHA);
            break;
        case IDM_EFFECTS:
            g.show.effects_on = !g.show.effects_on;
            arm_timer(TIMER_MS);  // the other effect takes the show over at the next tick
            break;
        case IDM_RESTORE: g.icon.restore_window(); break;
        case IDM_FAST:
        case IDM_NORMAL:
        case IDM_SLOW:
            g.show.display_ms = display_time_of(command);
            arm_timer(TIMER_MS);  // a hold being waited through is measured against the new time at once
            break;
        default: return false;
    }
    return true;
}

}  // namespace

FrameWindow& frame_window() { return g; }

HMENU load_popup_menu() {
    HMENU bar = LoadMenuW(g.instance, L"POPUPMENU");
    if (!bar) return nullptr;
    HMENU popup = GetSubMenu(bar, 0);
    popup_menu::set_check(popup, IDM_HALF_TRANSPARENT, g.half_transparent);
    popup_menu::set_check(popup, IDM_EFFECTS, g.show.effects_on);
    int checked = display_time_command(g.show.display_ms);
    for (int id : {IDM_FAST, IDM_NORMAL, IDM_SLOW}) popup_menu::set_check(popup, id, id == checked);
    return bar;
}

void frame_tick(std::uint32_t now) {
    g.show.tick(g.pictures, g.mask, g.frame, now);
    const pixweave::Area& a = g.show.changed;
    if (g.window && !a.empty()) {
        const RECT changed = {a.x, a.y, a.x + a.w, a.y + a.h};
        InvalidateRect(g.window, &changed, FALSE);
        UpdateWindow(g.window);
    }
}

void frame_timer_tick() {
    const std::uint32_t t = now();
    frame_tick(t);
    arm_timer(UINT(g.show.next_period_ms(t)));
}

namespace {

// The screen image's rectangle r copied to dc at the same place.
void paint_area(HDC dc, const RECT& r) {
    if (!g.screen.bitmap) return;
    // One memory DC holds the screen image for the window's life (selecting a bitmap costs more than
    // the copy under Wine).
    if (!g.screen_dc) {
        g.screen_dc = CreateCompatibleDC(dc);
        g.screen_dc_old = SelectObject(g.screen_dc, g.screen.bitmap);
    }
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g.screen_dc, r.left, r.top, SRCCOPY);
}

}  // namespace

void paint_frame(HDC dc) { paint_area(dc, RECT{0, 0, SCREEN_W, SCREEN_H}); }

LRESULT CALLBACK frame_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: on_create(window); return 0;
        case WM_TIMER:
            if (wparam == TIMER_ID) frame_timer_tick();
            return 0;
        case WM_TIMECHANGE:  // a hold is measured on the tick count, but the wait is planned again at once
            frame_timer_tick();
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            HDC whole = GetWindowDC(window);  // the popup has no border: its window and client areas agree
            paint_area(whole, ps.rcPaint);
            ReleaseDC(window, whole);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN: PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, lparam); return 0;
        case WM_RBUTTONDOWN: show_popup(L"POPUPMENU", true); return 0;
        case WM_COMMAND:
            if (on_command(window, LOWORD(wparam))) return 0;
            break;
        case WM_TRAY_NOTIFY:
            if (wparam == TRAY_ICON_ID) {
                if (lparam == WM_LBUTTONDBLCLK) g.icon.restore_window();
                else if (lparam == WM_RBUTTONDOWN) show_popup(L"TASKTRAYMENU", false);
            }
            return 0;
        case WM_CLOSE:
            g.icon.remove();
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            g.timer.kill(window);
            g.icon.remove();  // however the window goes, no icon stays behind
            free_images();
            g.window = nullptr;
            PostQuitMessage(0);
            return 0;
    }
    // A new taskbar (the shell restarted): the icon again, or the window shown.
    if (message == TrayIcon::taskbar_created_message()) {
        g.icon.taskbar_created();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool register_frame_class(HINSTANCE instance) {
    g.instance = instance;
    if (!LoadStringW(instance, IDC_PICTURECYCLE, g.class_name, 100)) std::wcscpy(g.class_name, L"PICTURECYCLE");
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = frame_window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PICTURECYCLE));
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SMALL));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = g.class_name;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND create_frame_window(HINSTANCE instance) {
    g.icon.remove();
    g.half_transparent = false;
    g.show = SlideShow{};
    return CreateWindowExW(0, g.class_name, TITLE, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, SCREEN_W, SCREEN_H,
                           nullptr, nullptr, instance, nullptr);
}

int run_photo_frame(HINSTANCE instance, int show_command) {
    if (!register_frame_class(instance)) return 0;
    HWND window = create_frame_window(instance);
    if (!window) return 0;
    ShowWindow(window, show_command);
    UpdateWindow(window);
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDC_PICTURECYCLE));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return int(msg.wParam);
}

}  // namespace picturecycle
