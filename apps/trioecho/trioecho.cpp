// trioecho's hooks: the shell's timer steps the game, a left-button press is offered to the hit test,
// and the sounds a step asks for are played from the program's WAVE resources.
#include "trioecho.h"

#include <mmsystem.h>

#include "common/pointer.h"
#include "common/random.h"

using namespace trioecho;

static const char* const bitmap_names[] = {
    "IB_BACK", "IB_RESULT", "IB_NUM_S", "IB_BLUE", "IB_GREEN", "IB_RED", "IB_BASE",
    "IB_CURSOR", "IB_GUIDE", "IB_YELLOW", "IB_NUM_L", "IB_END", "IB_NUM_E", nullptr,
};

const GadgetDesc g_gadget = {
    "QUILN Trivex Signal",
    "VELDARION TRIVEX Signal",
    SCREEN_W,
    SCREEN_H,
    32,
    TIMER_WM_TIMER,
    bitmap_names,
    TOOLTIP_FIXED,
    gadget_create,
    gadget_destroy,
    gadget_tick,
    gadget_paint,
    gadget_click,
    nullptr,
};

trioecho::Game g_game;
ShownLook<ScreenLook> g_shown;
HRGN g_panel_regions[PANEL_COUNT];

static const DWORD SOUND_FLAGS = SND_RESOURCE | SND_ASYNC | SND_NODEFAULT;
BOOL(WINAPI* g_play_sound)(LPCSTR, HMODULE, DWORD) = PlaySoundA;
CalendarClock g_calendar_clock = calendar_seconds;

AlertStream g_alert;

static void loop_alert_with_play_sound() {
    g_play_sound(cue_sound(CUE_ALERT_LOOP), g_shell.instance, SOUND_FLAGS | SND_LOOP);
}

void play_cue(SoundCue cue) {
    if (cue == CUE_NONE) return;
    // A new sound cuts off the one playing, the streamed alert as well.
    g_alert.stop();
    if (cue == CUE_STOP) {
        g_play_sound(nullptr, g_shell.instance, SND_PURGE);  // a null sound stops whatever plays
        return;
    }
    if (cue == CUE_ALERT_LOOP) {
        g_play_sound(nullptr, g_shell.instance, SND_PURGE);
        if (!g_alert.start()) loop_alert_with_play_sound();
        return;
    }
    g_play_sound(cue_sound(cue), g_shell.instance, SOUND_FLAGS);
}

static bool in_panel(int panel, int x, int y) {
    return g_panel_regions[panel] && PtInRegion(g_panel_regions[panel], x, y);
}

int panel_at(int x, int y) {
    for (int p = 0; p < PANEL_COUNT; ++p)
        if (in_panel(p, x, y)) return p;
    return -1;
}

void gadget_create(HWND window) {
    start_gadget_timer(window);
    load_gadget_bitmaps(window);
    game_reset(g_game);
    g_shown = ShownLook<ScreenLook>();
    seed_random_from(g_calendar_clock);
    g_alert.prepare(g_shell.instance, cue_sound(CUE_ALERT_LOOP));
    for (int p = 0; p < PANEL_COUNT; ++p) {
        const PanelShape& shape = PANEL_SHAPES[p];
        POINT points[6];
        for (int k = 0; k < shape.count; ++k) points[k] = POINT{shape.point[k].x, shape.point[k].y};
        g_panel_regions[p] = CreatePolygonRgn(points, shape.count, ALTERNATE);
    }
}

void gadget_destroy() {
    for (HRGN& r : g_panel_regions) {
        if (r) DeleteObject(r);
        r = nullptr;
    }
    // A looping alert must not outlive the window.
    if (g_game.alert_on) g_play_sound(nullptr, g_shell.instance, SND_PURGE);
    g_alert.release();
    free_gadget_bitmaps();
}

// Every tick steps the game; only what the next paint draws differently is repainted.
TickOutcome gadget_tick(DWORD) {
    play_cue(game_tick(g_game, next_random));
    // The streamed alert is fed here; a stream that failed hands the loop to PlaySoundA.
    if (g_alert.playing() && !g_alert.feed()) loop_alert_with_play_sound();
    return TickOutcome{g_shown.change_to(screen_look(g_game), screen_change), 0};
}

BOOL gadget_click(HWND window) {
    // A cursor that cannot be read is on no panel (the end screen still takes the press).
    const POINT at = client_pointer(window);
    return game_click(g_game, [&](int panel) { return in_panel(panel, at.x, at.y); });
}
