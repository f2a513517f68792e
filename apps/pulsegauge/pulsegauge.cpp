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

PulseGauge::~PulseGauge() {
    for (ImageEntry& m : masks) free_image(m);
}

void PulseGauge::initialState() {
    // The images are loaded by now; their masks are made once.
    for (ImageEntry& m : masks) free_image(m);
    masks.clear();
    for (const ImageEntry& image : images) masks.push_back(black_key_mask(image));
    game_init(game, timeGetTime());
}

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

ImageEntry black_key_mask(const ImageEntry& image) {
    ImageEntry mask = {nullptr, 0, 0, 0, nullptr};
    DIBSECTION dib;
    if (!image.bitmap || GetObject(image.bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBitsPixel != 32 ||
        !dib.dsBm.bmBits)
        return mask;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = dib.dsBm.bmWidth;
    info.bmiHeader.biHeight = dib.dsBmih.biHeight;  // the same row order as the image
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return mask;
    GdiFlush();
    const DWORD* from = static_cast<const DWORD*>(dib.dsBm.bmBits);
    DWORD* to = static_cast<DWORD*>(bits);
    const long count = static_cast<long>(dib.dsBm.bmWidth) * dib.dsBm.bmHeight;
    for (long i = 0; i < count; ++i) to[i] = (from[i] & 0xFFFFFF) ? 0 : 0xFFFFFF;
    mask.bitmap = bitmap;
    mask.width = dib.dsBm.bmWidth;
    mask.height = dib.dsBm.bmHeight;
    mask.bits_per_pixel = 32;
    return mask;
}

void draw_sprite(HDC target, const std::vector<ImageEntry>& images, const std::vector<ImageEntry>& masks,
                 const DrawOp& op) {
    if (op.row < 0 || op.row >= SPRITE_COUNT) return;
    const Sprite& s = SPRITES[op.row];
    if (s.image >= static_cast<int>(images.size())) return;
    const ImageEntry& image = images[s.image];
    const unsigned anchor = gameapp::ANCHOR_LEFT_TOP;
    if (op.raster != RASTER_KEYED || s.image >= static_cast<int>(masks.size()) || !masks[s.image].bitmap) {
        const DWORD raster = op.raster == RASTER_COPY ? SRCCOPY : op.raster == RASTER_OR ? SRCPAINT : 0;
        blit_image(target, image, op.x, op.y, op.w, op.h, s.sx, s.sy, s.w, s.h, anchor, raster);
        return;
    }
    if (!image.bitmap) return;
    const gameapp::Origin at = gameapp::anchor_origin(op.x, op.y, op.w, op.h, anchor);
    const int x = at.x, y = at.y;
    // Scaled copies pick whole rows and columns, for the mask and the sprite alike.
    const int old_mode = SetStretchBltMode(target, COLORONCOLOR);
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(source, masks[s.image].bitmap);
    StretchBlt(target, x, y, op.w, op.h, source, s.sx, s.sy, s.w, s.h, SRCAND);
    SelectObject(source, image.bitmap);
    StretchBlt(target, x, y, op.w, op.h, source, s.sx, s.sy, s.w, s.h, SRCPAINT);
    SelectObject(source, old);
    DeleteDC(source);
    SetStretchBltMode(target, old_mode);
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
        draw_sprite(target, images, masks, op);
    }
    if (part) SelectClipRgn(target, nullptr);
}
