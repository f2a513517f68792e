// idleveil: a screen saver that shows its eight pictures one after another on a black screen, each
// brought in and taken out by a picture show, with a settings dialog for the display time.
#include "idleveil.h"

#include <cstdio>

#include "common/random.h"
#include "resource.h"
#include "scrnsave_layer.h"

namespace {

const int PICTURE_IDS[idleveil::PICTURE_COUNT] = {
    IDB_PICTURE_0, IDB_PICTURE_1, IDB_PICTURE_2, IDB_PICTURE_3,
    IDB_PICTURE_4, IDB_PICTURE_5, IDB_PICTURE_6, IDB_PICTURE_7,
};

pixweave::PixImage g_screen;
pixweave::PixImage g_pictures[idleveil::PICTURE_COUNT];
idleveil::Saver g_saver;
std::uint32_t (*g_clock)() = nullptr;
PeriodTimer g_timer = {SAVER_TIMER_ID};

std::uint32_t saver_now() { return g_clock ? g_clock() : GetTickCount(); }

// A memory DC that holds the screen image while the window lives (made at the first copy).
HDC g_screen_dc = nullptr;
HGDIOBJ g_screen_dc_old = nullptr;

// Lets the screen image go from the memory DC, so that the image can be freed or replaced.
void free_screen_dc() {
    if (!g_screen_dc) return;
    SelectObject(g_screen_dc, g_screen_dc_old);
    DeleteDC(g_screen_dc);
    g_screen_dc = nullptr;
}

// The screen image's rectangle r to the whole-window DC at the same place.
void present_area(HWND window, const RECT& r) {
    if (!g_screen.bitmap) return;
    HDC target = GetWindowDC(window);
    if (!g_screen_dc) {
        g_screen_dc = CreateCompatibleDC(target);
        g_screen_dc_old = SelectObject(g_screen_dc, reinterpret_cast<HBITMAP>(g_screen.bitmap));
    }
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, g_screen_dc, r.left, r.top, SRCCOPY);
    ReleaseDC(window, target);
}

}  // namespace

void set_saver_clock(std::uint32_t (*clock)()) { g_clock = clock; }
const PeriodTimer& saver_timer() { return g_timer; }

SettingsPlace settings_place(HINSTANCE instance) {
    SettingsPlace place = {};
    LoadStringA(instance, IDS_SETTINGS_SECTION, place.section, sizeof place.section);
    LoadStringA(instance, IDS_SETTINGS_FILE, place.file, sizeof place.file);
    return place;
}

int read_display_time(const SettingsPlace& place) {
    UINT value = GetPrivateProfileIntA(place.section, "SPEED", idleveil::SPEED_DEFAULT, place.file);
    // The text as well, to tell a number too large for the call from what it wrapped it to.
    char text[32];
    GetPrivateProfileStringA(place.section, "SPEED", "", text, sizeof text, place.file);
    return idleveil::display_time_from_profile(value, text);
}

bool write_display_time(const SettingsPlace& place, int display_ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", display_ms);
    return WritePrivateProfileStringA(place.section, "SPEED", text, place.file) != FALSE;
}

void saver_create(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    free_screen_dc();
    g_screen.create(window, client.right - client.left, client.bottom - client.top);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    for (int i = 0; i < idleveil::PICTURE_COUNT; ++i) {
        g_pictures[i].create_from_resource(window, instance, PICTURE_IDS[i]);
        g_saver.pictures[i] = &g_pictures[i];
    }
    g_saver.start(&g_screen, read_display_time(settings_place(instance)), next_random_b);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    g_timer.arm(window, SAVER_TIMER_MS, true);
}

void saver_present(HWND window) { present_area(window, RECT{0, 0, g_screen.width, g_screen.height}); }

void saver_tick(HWND window) {
    const std::uint32_t now = saver_now();
    g_saver.tick(now);
    const pixweave::Area& a = g_saver.changed;
    if (!a.empty()) {
        const RECT changed = {a.x, a.y, a.x + a.w, a.y + a.h};
        present_area(window, changed);
        InvalidateRect(window, &changed, FALSE);
        UpdateWindow(window);
    }
    g_timer.arm(window, UINT(g_saver.next_period_ms(now, SAVER_TIMER_MS)));
}

void saver_destroy(HWND window) {
    g_timer.kill(window);
    free_screen_dc();
    for (pixweave::PixImage& picture : g_pictures) picture.destroy();
    g_screen.destroy();
    g_saver.show.screen = nullptr;
}

const idleveil::Saver& saver_state() { return g_saver; }
const pixweave::PixImage& saver_screen() { return g_screen; }

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        saver_create(window);
        break;
    case WM_TIMER:
        saver_tick(window);
        break;
    case WM_TIMECHANGE:  // a hold is measured on the tick count, but the wait is planned again at once
        saver_tick(window);
        break;
    case WM_DESTROY:
        saver_destroy(window);
        PostQuitMessage(0);
        return 0;
    }
    return DefScreenSaverProc(window, message, wparam, lparam);
}

WINBOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    static int display_ms;
    static SettingsPlace place;
    HWND slider = GetDlgItem(dialog, IDC_SPEED);
    switch (message) {
    case WM_INITDIALOG:
        place = settings_place(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE)));
        display_ms = idleveil::clamp_speed(read_display_time(place));
        SetScrollRange(slider, SB_CTL, idleveil::SPEED_MIN, idleveil::SPEED_MAX, FALSE);
        SetScrollPos(slider, SB_CTL, display_ms, TRUE);
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lparam) != slider) return FALSE;
        display_ms = idleveil::scrolled_speed(display_ms, LOWORD(wparam), HIWORD(wparam));
        SetScrollPos(slider, SB_CTL, display_ms, TRUE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            display_ms = GetScrollPos(slider, SB_CTL);
            write_display_time(place, display_ms);  // an unwritable file leaves the settings as they were
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

WINBOOL WINAPI RegisterDialogClasses(HANDLE) { return TRUE; }
