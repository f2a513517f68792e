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
    if (e.repaint == REPAINT_WHOLE) {
        InvalidateRect(window, nullptr, FALSE);
    } else if (e.repaint == REPAINT_READOUT) {
        RECT r = {READOUT_BOX.left, READOUT_BOX.top, READOUT_BOX.right, READOUT_BOX.bottom};
        InvalidateRect(window, &r, FALSE);
    }
    if (e.update_now) UpdateWindow(window);
}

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
    // The back buffer holds the last frame everywhere the window shows it, and only the invalid part of
    // the window changes (while the clock runs, the readout alone): drawing is clipped to that part.
    RECT update;
    const bool part = target == memoryContext && GetUpdateRect(window, &update, FALSE) &&
                      (update.left > 0 || update.top > 0 || update.right < client.right || update.bottom < client.bottom);
    if (part) IntersectClipRect(target, update.left, update.top, update.right, update.bottom);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    RECT all = {0, 0, client.right, client.bottom};
    FillRect(target, &all, black);
    DeleteObject(black);
    FramePlan plan;
    plan_frame(game, plan);
    for (int k = 0; k < plan.count; ++k) {
        const DrawOp& op = plan.op[k];
        if (part && (op.x >= update.right || op.y >= update.bottom || op.x + op.w <= update.left ||
                     op.y + op.h <= update.top))
            continue;  // wholly outside the part being drawn
        draw_sprite(target, images, op);
    }
    if (part) SelectClipRgn(target, nullptr);
}
