// pulsegauge's window: pointer and clicks into the game, the 50 ms tick, sounds, and the frame.
#include "pulsegauge.h"

#include <mmsystem.h>

#include "common/dib32.h"

using namespace pulsegauge;
using gameapp::Box;

const char PULSEGAUGE_TITLE[] = "VELDARION Synchronous Meter";

GameWindowDesc pulsegauge_window() {
    return GameWindowDesc{WS_POPUP, SCREEN_W, SCREEN_H - GetSystemMetrics(SM_CYCAPTION), 0, TIMER_PERIOD_MS,
                          GAME_TIMER_CALLBACK, IMAGE_COUNT, PULSEGAUGE_EXIT};
}

PulseGauge::PulseGauge() : _appMain(pulsegauge_window()), game() { game_init(game, 0); }

PulseGauge::~PulseGauge() { freeFrameBuffer(); }

void PulseGauge::initialState() {
    game_init(game, timeGetTime());
    makeFrameBuffer();
}

namespace {

// The pixels of a bitmap, read once as 32-bit top-down rows into `store`; none when it cannot be read.
gameapp::Pixels read_pixels(HBITMAP bitmap, std::vector<std::uint32_t>& store) {
    BITMAP bm;
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return gameapp::Pixels{};
    store.assign(static_cast<size_t>(bm.bmWidth) * bm.bmHeight, 0);
    BITMAPINFO info = dib32_info(bm.bmWidth, -bm.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, bm.bmHeight, store.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != bm.bmHeight) return gameapp::Pixels{};
    return gameapp::Pixels{store.data(), bm.bmWidth, bm.bmHeight, bm.bmWidth};
}

}  // namespace

void PulseGauge::makeFrameBuffer() {
    freeFrameBuffer();
    BITMAPINFO info = dib32_info(client.right, -client.bottom);
    void* bits = nullptr;
    frame_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    frameContext_ = frame_ ? CreateCompatibleDC(nullptr) : nullptr;
    if (!frameContext_) return freeFrameBuffer();
    SelectObject(frameContext_, frame_);
    framePixels_ = gameapp::Pixels{static_cast<std::uint32_t*>(bits), client.right, client.bottom, client.right};
    composes_ = framePixels_.valid() && images.size() == static_cast<size_t>(IMAGE_COUNT);
    for (int k = 0; composes_ && k < IMAGE_COUNT; ++k) {
        sheetPixels_[k] = read_pixels(images[k].bitmap, sheetStore_[k]);
        composes_ = sheetPixels_[k].valid();
        if (composes_) sheetRuns_[k] = gameapp::OpaqueRuns(sheetPixels_[k]);
    }
}

void PulseGauge::freeFrameBuffer() {
    composedLast_ = false;
    composes_ = false;
    if (frameContext_) DeleteDC(frameContext_);
    if (frame_) DeleteObject(frame_);
    frameContext_ = nullptr;
    frame_ = nullptr;
    framePixels_ = gameapp::Pixels{};
    for (std::vector<std::uint32_t>& v : sheetStore_) std::vector<std::uint32_t>().swap(v);
    for (gameapp::OpaqueRuns& r : sheetRuns_) r = gameapp::OpaqueRuns();
}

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
    // Composed in memory for the part of the target being repainted (the window's invalid part) and
    // copied once; a frame with a squeezed bar in that part goes through GDI.
    RECT r;
    const int reach = GetClipBox(target, &r);
    if (reach == NULLREGION) return;
    Box part{0, 0, client.right, client.bottom};
    if (reach != ERROR) part = gameapp::clipped(Box{r.left, r.top, r.right, r.bottom}, part);
    FramePlan plan;
    plan_frame(game, plan);
    GdiFlush();  // nothing of GDI's still to come in the frame's pixels
    const bool into_back_buffer = target == memoryContext;
    if (composes_ && !part.empty() && compose_frame(plan, sheetPixels_, framePixels_, part, sheetRuns_)) {
        // A paint copies the part to the window straight from the frame buffer; any other target gets it.
        if (into_back_buffer)
            composedLast_ = true;
        else
            BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, frameContext_,
                   part.left, part.top, SRCCOPY);
        return;
    }
    if (into_back_buffer) composedLast_ = false;
    renderThroughGdi(target, plan);
}

void PulseGauge::renderThroughGdi(HDC target, const FramePlan& plan) {
    // Drawn into the part of the target being repainted; a sprite wholly outside it costs nothing.
    RECT all = {0, 0, client.right, client.bottom};
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int k = 0; k < plan.count; ++k) draw_sprite(target, images, plan.op[k]);
}
