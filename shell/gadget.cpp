// The gadget window: class, window procedure, menus, notification-area icon, off-screen surface.
#include "gadget.h"

#include <cwchar>

#include "common/dib32.h"
#include "common/popup_menu.h"
#include "common/shown_dc.h"
#include "common/tick_wait.h"

ShellState g_shell;
// The face text's font, made once and kept: under Wine making and matching it costs some 0.2 ms, more
// than the rest of a meter's paint. Freed with the bitmaps.
static HFONT g_text_font;

static void CALLBACK gadget_timer_callback(HWND window, UINT, UINT_PTR, DWORD now) { run_gadget_tick(window, now); }

// Timer 1 armed for a period, with the desc's delivery; anew even at the same period.
static void arm_timer(HWND window, UINT period, bool anew = false) {
    g_shell.timer.id = GADGET_TIMER_ID;
    g_shell.timer.callback = g_shell.desc->timer_delivery == TIMER_CALLBACK ? gadget_timer_callback : nullptr;
    g_shell.timer.arm(window, period, anew);
}

void start_gadget_timer(HWND window) {
    g_shell.waiting = false;
    arm_timer(window, g_shell.desc->timer_period, true);
}

// The areas of a change as one region (null for the whole picture, or when no region could be made).
static HRGN region_of(const Change& change) {
    if (change.whole() || change.empty()) return nullptr;
    struct {
        RGNDATAHEADER header;
        RECT rects[Change::MAX_AREAS];
    } data = {};
    for (int i = 0; i < change.count(); ++i) {
        const Area& a = change.area(i);
        data.rects[i] = RECT{a.x, a.y, a.x + a.w, a.y + a.h};
    }
    const Area b = change.bounds();
    data.header.dwSize = sizeof data.header;
    data.header.iType = RDH_RECTANGLES;
    data.header.nCount = static_cast<DWORD>(change.count());
    data.header.nRgnSize = static_cast<DWORD>(change.count() * sizeof(RECT));
    data.header.rcBound = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
    return ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof data.header + data.header.nRgnSize),
                           reinterpret_cast<const RGNDATA*>(&data));
}

// What a tick changed, invalidated without erasing in one call (each call is a round trip to the window
// server, so several areas go as one region).
static void invalidate(HWND window, const Change& change) {
    if (change.empty()) return;
    HRGN region = region_of(change);
    if (region) {
        InvalidateRgn(window, region, FALSE);
        DeleteObject(region);
    } else {
        InvalidateRect(window, nullptr, FALSE);  // the whole picture, or no region to say it with
    }
}

// The areas the paint under way repaints; only while painting_part is set.
static Change g_painting;
static bool g_painting_part;

bool paint_reaches(const Area& area) { return g_painting_part ? g_painting.meets(area) : !area.empty(); }

// The paint hook into the surface for the areas of a repaint, clipped to clip (null: not clipped, for the
// whole picture). Outside them the surface keeps the pixels the window already shows.
static void paint_surface(const Change& areas, HRGN clip) {
    HDC surface = g_shell.surface_dc;
    if (!surface) return;
    g_painting = areas;
    g_painting_part = !areas.whole();
    SelectClipRgn(surface, clip);
    g_shell.desc->gadget_paint(surface, g_shell.scratch_dc);
    SelectClipRgn(surface, nullptr);
    g_painting_part = false;
}

// A tick's change on the screen at once (see shown_window_dc): painted into the surface, clipped to its
// areas, and copied to the window through its DC; a window that shows nothing has them invalidated.
static void repaint(HWND window, const Change& change) {
    if (change.empty()) return;
    HRGN clip = region_of(change);
    Change areas = clip ? change : Change::everything();
    HDC dc = g_shell.surface_dc ? shown_window_dc(window) : nullptr;
    if (!dc) {
        invalidate(window, areas);
    } else {
        paint_surface(areas, clip);
        const Area b = areas.whole() ? Area{0, 0, g_shell.client.right, g_shell.client.bottom} : areas.bounds();
        SelectClipRgn(dc, clip);
        BitBlt(dc, b.x, b.y, b.w, b.h, g_shell.surface_dc, b.x, b.y, SRCCOPY);
        SelectClipRgn(dc, nullptr);
        ReleaseDC(window, dc);
    }
    if (clip) DeleteObject(clip);
}

static bool live_tooltip();

void run_gadget_tick(HWND window, DWORD now) {
    const GadgetDesc* d = g_shell.desc;
    TickOutcome t = d->gadget_tick(now);
    repaint(window, t.change);
    g_shell.waiting = t.wait_ms > 0;
    UINT period = g_shell.waiting ? static_cast<UINT>(tick_wait::capped(t.wait_ms)) : d->timer_period;
    arm_timer(window, period);
    if (live_tooltip() && g_shell.in_tray) tray_modify();
}

HBITMAP load_gadget_bitmap(const char* name) {
    // As DIB sections, colour sprites widened to 32 bits, the surface's own format.
    return widen_to_32_bits(static_cast<HBITMAP>(
        LoadImageA(g_shell.instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR | LR_CREATEDIBSECTION)));
}

void load_bitmaps_of(const GadgetDesc* desc, HINSTANCE instance) {
    g_shell.desc = desc;
    g_shell.instance = instance;
    const char* const* names = desc->bitmap_names;
    for (int i = 0; names && names[i] && i < GADGET_MAX_BITMAPS; ++i) g_shell.bitmaps[i] = load_gadget_bitmap(names[i]);
}

void load_gadget_bitmaps(HWND window) {
    load_bitmaps_of(g_shell.desc, g_shell.instance);
    g_shell.surface_dc = CreateCompatibleDC(nullptr);
    GetClientRect(window, &g_shell.client);
    HDC window_dc = GetDC(window);
    g_shell.surface_bitmap = CreateCompatibleBitmap(window_dc, g_shell.client.right, g_shell.client.bottom);
    // Made once: making and deleting a DC for every paint cost some 20 microseconds under Wine.
    g_shell.scratch_dc = CreateCompatibleDC(window_dc);
    ReleaseDC(window, window_dc);
    SelectObject(g_shell.surface_dc, g_shell.surface_bitmap);
}

bool use_gadget_bitmap(HDC source, int index) {
    if (index < 0 || index >= GADGET_MAX_BITMAPS || !g_shell.bitmaps[index]) return false;
    SelectObject(source, g_shell.bitmaps[index]);
    return true;
}

void free_gadget_bitmaps() {
    // The scratch DC first: a bitmap still selected into it could not be deleted.
    if (g_shell.scratch_dc) DeleteDC(g_shell.scratch_dc);
    g_shell.scratch_dc = nullptr;
    for (HBITMAP& b : g_shell.bitmaps) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    if (g_shell.surface_dc) DeleteDC(g_shell.surface_dc);
    if (g_shell.surface_bitmap) DeleteObject(g_shell.surface_bitmap);
    if (g_text_font) DeleteObject(g_text_font);
    g_text_font = nullptr;
    g_shell.surface_dc = nullptr;
    g_shell.surface_bitmap = nullptr;
}

static bool live_tooltip() { return g_shell.desc->tooltip_mode != TOOLTIP_FIXED && g_shell.desc->gadget_tooltip; }

// The tip for the icon being added (adding) or for a later refresh.
static const wchar_t* tooltip_text(bool adding) {
    static wchar_t title[GADGET_TIP_CHARS];
    const GadgetDesc* d = g_shell.desc;
    bool title_first = adding && d->tooltip_mode == TOOLTIP_TITLE_THEN_LIVE;
    if (live_tooltip() && !title_first) return d->gadget_tooltip();
    MultiByteToWideChar(CP_ACP, 0, d->title, -1, title, GADGET_TIP_CHARS);
    title[GADGET_TIP_CHARS - 1] = L'\0';
    return title;
}

bool tray_add() {
    TrayIcon& icon = g_shell.icon;
    if (!icon.shown) icon.set_tip(tooltip_text(true));
    return icon.hide_window();
}

void tray_modify() {
    TrayIcon& icon = g_shell.icon;
    const wchar_t* tip = tooltip_text(false);
    // The tip the icon shows already: sending it again would change nothing but cost a call to the
    // notification area (cellcharge's tip stands still for as long as its battery does).
    if (icon.shown && std::wcsncmp(tip, icon.szTip, icon.tip_capacity() - 1) == 0) return;
    icon.modify_tip(tip);
}

static HFONT gadget_text_font() {
    if (!g_text_font)
        g_text_font = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_MODERN | FIXED_PITCH,
                                  L"\xFF2D\xFF33\x3000\x30B4\x30B7\x30C3\x30AF");  // "ＭＳ　ゴシック"
    return g_text_font;
}

void draw_gadget_text(HDC target, int x, int y, int step, const std::wstring* lines, int count) {
    // A line outside the part being repainted is left alone (its cell is the font's 12 pixels high,
    // and it may run to the face's right edge); with none inside, nothing is selected either.
    auto reached = [&](int i) { return paint_reaches(Area{x, y + i * step, 0x4000, 12}); };
    int first = 0;
    while (first < count && !reached(first)) ++first;
    if (first == count) return;
    HGDIOBJ old = SelectObject(target, gadget_text_font());
    SetBkMode(target, TRANSPARENT);
    SetTextColor(target, RGB(255, 255, 255));
    for (int i = first; i < count; ++i)
        if (reached(i)) TextOutW(target, x, y + i * step, lines[i].c_str(), static_cast<int>(lines[i].size()));
    SelectObject(target, old);
}

HMENU load_window_menu() {
    HMENU menu = LoadMenuA(g_shell.instance, "POPUPMENU");
    if (menu) {
        popup_menu::set_check(menu, IDM_TOPMOST, g_shell.topmost != 0);
        popup_menu::set_check(menu, IDM_HALF_TRANSPARENT, g_shell.half_transparent != 0);
    }
    return menu;
}

HMENU load_tray_menu() { return LoadMenuA(g_shell.instance, "TASKTRAYMENU"); }

static void track_menu(HWND window, HMENU menu) {
    if (!menu) return;
    // Without a cursor position the menu opens at the window, never at an unset point. Both menus (the
    // window's and the icon's) take the foreground, so that either closes on a click elsewhere.
    popup_menu::track(window, GetSubMenu(menu, 0), TPM_BOTTOMALIGN, g_shell.icon.menu_point(),
                      popup_menu::Focus::foreground);
    DestroyMenu(menu);
}

static void on_command(HWND window, int command) {
    switch (command) {
    case IDM_TRAY:
        tray_add();  // hidden only with an icon to bring it back
        break;
    case IDM_RESTORE:
        g_shell.icon.restore_window();
        break;
    case IDM_HALF_TRANSPARENT:
        g_shell.half_transparent = !g_shell.half_transparent;
        SetLayeredWindowAttributes(window, 0, g_shell.half_transparent ? 128 : 255, LWA_ALPHA);
        break;
    case IDM_TOPMOST:
        g_shell.topmost = !g_shell.topmost;
        SetWindowPos(window, g_shell.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        break;
    case IDM_EXIT:
        SendMessageA(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// WM_PAINT (the window shown, uncovered or invalidated from outside): the paint hook draws the
// picture clipped to the rectangle that needs repainting, and only that rectangle is copied.
static void on_paint(HWND window) {
    PAINTSTRUCT ps;
    HDC paint_dc = BeginPaint(window, &ps);
    const RECT& r = ps.rcPaint;
    Change areas;
    areas.add(Area{r.left, r.top, r.right - r.left, r.bottom - r.top});
    HRGN clip = CreateRectRgnIndirect(&r);
    paint_surface(clip ? areas : Change::everything(), clip);
    if (clip) DeleteObject(clip);
    BitBlt(paint_dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_shell.surface_dc, r.left, r.top, SRCCOPY);
    EndPaint(window, &ps);
}

LRESULT CALLBACK gadget_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const GadgetDesc* d = g_shell.desc;
    switch (message) {
    case WM_CREATE: {
        // Signed division: a gadget larger than the screen starts above and left of its origin.
        int x = (GetSystemMetrics(SM_CXSCREEN) - d->width) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - d->height) / 2;
        MoveWindow(window, x, y, d->width, d->height, TRUE);
        SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        g_shell.icon.fill(NOTIFYICONDATAW_V1_SIZE, window, TRAY_ICON_ID, WM_TRAYNOTIFY,
                          LoadIconA(g_shell.instance, "MYICON"), L"");
        d->gadget_create(window);
        return 0;
    }
    case WM_DESTROY:
        g_shell.icon.remove();  // whatever led here, no icon is left behind
        d->gadget_destroy();
        g_shell.timer.kill(window);
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        on_paint(window);
        return 0;
    case WM_CLOSE:
        g_shell.icon.remove();
        DestroyWindow(window);
        return 0;
    case WM_COMMAND:
        on_command(window, static_cast<short>(LOWORD(wparam)));
        return 0;
    case WM_TIMER:
        if (wparam != GADGET_TIMER_ID || d->timer_delivery != TIMER_WM_TIMER) break;
        run_gadget_tick(window, 0);
        return 0;
    case WM_TIMECHANGE:
        // A gadget waiting on the clock shows the new time at once; one whose ticks count is left alone.
        if (g_shell.waiting) run_gadget_tick(window, d->timer_delivery == TIMER_CALLBACK ? GetTickCount() : 0);
        return 0;
    case WM_LBUTTONDOWN:
        if (d->gadget_click && d->gadget_click(window)) return 0;
        PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        track_menu(window, load_window_menu());
        return 0;
    case WM_TRAYNOTIFY:
        if (wparam != TRAY_ICON_ID) return 0;
        if (lparam == WM_LBUTTONDBLCLK)
            g_shell.icon.restore_window();
        else if (lparam == WM_RBUTTONDOWN) {
            track_menu(window, load_tray_menu());
        }
        return 0;
    default:
        // A new taskbar (the shell restarted): the icon again, or the window shown.
        if (message == TrayIcon::taskbar_created_message()) {
            g_shell.icon.taskbar_created();
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND gadget_create_window(const GadgetDesc* desc, HINSTANCE instance) {
    g_shell.desc = desc;
    g_shell.instance = instance;
    g_shell.icon.remove();
    g_shell.half_transparent = 0;
    g_shell.topmost = 0;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = gadget_window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "MYICON");
    wc.hCursor = static_cast<HCURSOR>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512), IMAGE_CURSOR, 0, 0,
                                                 LR_SHARED | LR_DEFAULTSIZE));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = desc->class_name;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return CreateWindowExA(WS_EX_LAYERED, desc->class_name, desc->title, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                           desc->width, desc->height, nullptr, nullptr, instance, nullptr);
}

int gadget_main(const GadgetDesc* desc, HINSTANCE instance, HINSTANCE, int show) {
    HWND window = gadget_create_window(desc, instance);
    if (!window) return 0;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
