// pulsegauge's window: pointer and clicks into the game, the 50 ms tick, sounds, and the frame.
#include "pulsegauge.h"

#include <mmsystem.h>

using namespace pulsegauge;

const char PULSEGAUGE_TITLE[] = "VELDARION Synchronous Meter";

GameWindowDesc pulsegauge_window() {
    return GameWindowDesc{WS_POPUP, SCREEN_W, SCREEN_H - GetSystemMetrics(SM_CYCAPTION), 0, TIMER_PERIOD_MS,
                          GAME_TIMER_CALLBACK, IMAGE_COUNT, PULSEGAUGE_EXIT};
}

PulseGauge::PulseGauge() : _appMain(pulsegauge_window()), game() { game_init(game, 0); }

void PulseGauge::initialState() { game_init(game, timeGetTime()); }

void PulseGauge::apply(const Effect& e) {
    if (e.sound == SOUND_STOP)
        stopSound();
    else if (e.sound != SOUND_NONE)
        playSound(e.sound);
    show(e.change, e.update_now);
}

bool PulseGauge::countsTicks() { return counts_ticks(game); }

void PulseGauge::tick(DWORD now) { apply(game_tick(game, now)); }

bool PulseGauge::mouseMove(LPARAM) {
    readPointer();
    if (hover_update(game, pointer.x, pointer.y)) InvalidateRect(window, nullptr, FALSE);
    return true;
}

bool PulseGauge::leftButton(LPARAM lparam) {
    readPointer();
    const Effect e = game_click(game, timeGetTime(), pointer.x, pointer.y);
    apply(e);
    // A press anywhere but an offered button moves the window.
    if (!e.consumed) PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, lparam);
    return true;
}

void draw_sprite(HDC target, const std::vector<ImageEntry>& images, const DrawOp& op) {
    if (op.row < 0 || op.row >= SPRITE_COUNT) return;
    const Sprite& s = SPRITES[op.row];
    if (s.image >= static_cast<int>(images.size())) return;
    const DWORD raster = op.raster == RASTER_COPY ? SRCCOPY : op.raster == RASTER_OR ? SRCPAINT : 0;
    blit_image(target, images[s.image], op.x, op.y, op.w, op.h, s.sx, s.sy, s.w, s.h, gameapp::ANCHOR_LEFT_TOP,
               raster);
}

void PulseGauge::render(HDC target) {
    // Drawn into the part of the target being repainted (the window's invalid part); a sprite wholly
    // outside it costs nothing.
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    RECT all = {0, 0, client.right, client.bottom};
    FillRect(target, &all, black);
    DeleteObject(black);
    FramePlan plan;
    plan_frame(game, plan);
    for (int k = 0; k < plan.count; ++k) draw_sprite(target, images, plan.op[k]);
}
