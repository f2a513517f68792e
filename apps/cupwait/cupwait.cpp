// cupwait: the noodle timer. A 32 ms timer callback steps the countdown from the tick count, the five
// buttons take their presses, and when the time is up the alert screen scrolls and its sound loops
// until a press outside the buttons.
#include "cupwait.h"

#include <mmsystem.h>

#include "common/pointer.h"
#include "gadget.h"

using namespace cupwait;

CupTimer g_timer;
ShownLook<CupLook> g_shown;

static BOOL play_sound_a(const char* sound, HMODULE module, DWORD flags) { return PlaySoundA(sound, module, flags); }
PlaySoundFn g_play_sound = play_sound_a;

void cupwait_play(Sound sound) {
    if (sound == SOUND_ALERT_LOOP) g_play_sound("SND_ALERT", g_shell.instance, ALERT_FLAGS);
    if (sound == SOUND_STOP) g_play_sound(nullptr, g_shell.instance, SND_PURGE);
}

static void cupwait_create(HWND window) {
    timer_reset(g_timer);
    g_shown = ShownLook<CupLook>();
    start_gadget_timer(window);
    load_gadget_bitmaps(window);
}

static void cupwait_destroy() {
    // The looping alert must not outlive the window.
    cupwait_play(SOUND_STOP);
    free_gadget_bitmaps();
}

// A tick that asks for a repaint repaints only the cells, buttons, captions or band it changed.
TickOutcome cupwait_tick(DWORD now) {
    TickResult r = timer_tick(g_timer, now, GetTickCount());
    cupwait_play(r.sound);
    if (!r.repaint) return TickOutcome{};
    return TickOutcome{g_shown.change_to(cup_look(g_timer), cup_change), 0};
}

BOOL cupwait_click(HWND window) {
    // A cursor that cannot be read is on no button.
    const POINT at = client_pointer(window);
    ClickResult r = timer_click(g_timer, at.x, at.y);
    cupwait_play(r.sound);
    if (r.repaint) InvalidateRect(window, nullptr, FALSE);
    if (r.close) SendMessageA(window, WM_CLOSE, 0, 0);
    return r.consumed;
}

// Selects the bitmap into the source (unless it is selected already) and copies; a bitmap that did not
// load draws nothing, and a copy wholly outside the part being repainted is left out.
static void blit(HDC target, int x, int y, int w, int h, HDC source, int bitmap, int sx, int sy) {
    HBITMAP b = g_shell.bitmaps[bitmap];
    if (!b || !paint_reaches(Area{x, y, w, h})) return;
    if (GetCurrentObject(source, OBJ_BITMAP) != b) SelectObject(source, b);
    BitBlt(target, x, y, w, h, source, sx, sy, SRCCOPY);
}

static void paint_timer(HDC target, HDC source) {
    const CupTimer& t = g_timer;
    blit(target, 0, 0, FACE_W, FACE_H, source, BMP_BACK, 0, 0);
    FaceDigits d = face_digits(t);
    for (const DigitPlace& p : d.large) blit(target, p.x, p.y, LARGE_DIGIT_W, LARGE_DIGIT_H, source, BMP_NUMBERL, LARGE_DIGIT_W * p.digit, 0);
    for (const DigitPlace& p : d.small) blit(target, p.x, p.y, SMALL_DIGIT_W, SMALL_DIGIT_H, source, BMP_NUMBERS, SMALL_DIGIT_W * p.digit, 0);
    blit(target, preset_dest_x(t), BUTTON_Y, BUTTON_W, BUTTON_H, source, BMP_BUTTON, preset_source_x(t), 0);
    int sx = start_stop_source_x(t);
    if (sx >= 0) blit(target, START_STOP_X, BUTTON_Y, BUTTON_W, BUTTON_H, source, BMP_BUTTON, sx, 0);
}

static void paint_alert(HDC target, HDC source) {
    const CupTimer& t = g_timer;
    blit(target, 0, 0, FACE_W, FACE_H, source, BMP_EM_BACK, 0, 0);
    if (captions_shown(t)) {
        blit(target, CAPTION_X, CAPTION_TOP_Y, CAPTION_W, CAPTION_H, source, BMP_EM_JPN, 0, 0);
        blit(target, CAPTION_X, CAPTION_BOTTOM_Y, CAPTION_W, CAPTION_H, source, BMP_EM_JPN, 0, 0);
    }
    BandCopy c = band_copy(t.ticker_x);
    if (c.width > 0) blit(target, c.dest_x, BAND_Y, c.width, BAND_H, source, BMP_EM_ENG, c.src_x, 0);
}

void cupwait_paint(HDC target, HDC source) {
    g_shown.painted(cup_look(g_timer));
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    if (g_timer.timer_state == ALERTING)
        paint_alert(target, source);
    else
        paint_timer(target, source);
    if (original) SelectObject(source, original);
}

static const char* const bitmap_names[] = {"BACK", "NUMBERL", "NUMBERS", "BUTTON", "EM_BACK", "EM_JPN", "EM_ENG", nullptr};

extern const GadgetDesc g_gadget = {
    "QUILN Daruvez Timer", "VELDARION Noodles Timer", FACE_W, FACE_H, PERIOD_MS, TIMER_CALLBACK,
    bitmap_names, TOOLTIP_FIXED, cupwait_create, cupwait_destroy, cupwait_tick, cupwait_paint,
    cupwait_click, nullptr,
};
