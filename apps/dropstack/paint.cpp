// dropstack's bitmaps and its screen: a paint brings the surface up to the game's list of copies where
// that list changed, black first and then the copies that fall there, on the 32-bit pixels directly (keyed
// copies skip black source pixels); the window is painted only there.
#include "dropstack.h"

#include "common/dib32.h"

namespace dropstack {

void free_image(Image& image) {
    if (image.bitmap) DeleteObject(image.bitmap);
    image.bitmap = nullptr;
    image.pixels = Pixels{nullptr, 0, 0, 0};
    image.runs.row.clear();
    image.runs.run.clear();
}

bool load_image(HINSTANCE instance, int id, Image& image) {
    free_image(image);
    HBITMAP bitmap = widen_to_32_bits(static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    DIBSECTION dib;
    if (!bitmap || GetObject(bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits) {
        if (bitmap) DeleteObject(bitmap);
        return false;
    }
    // The rows of a bottom-up section, read from the top: the last row first, a negative stride.
    const int w = dib.dsBm.bmWidth, h = dib.dsBm.bmHeight;
    std::uint32_t* rows = static_cast<std::uint32_t*>(dib.dsBm.bmBits);
    const bool top_down = dib.dsBmih.biHeight < 0;
    image.bitmap = bitmap;
    image.pixels = top_down ? Pixels{rows, w, h, w} : Pixels{rows + (h - 1) * w, w, h, -w};
    index_runs(image.pixels, image.runs);
    return true;
}

void TitleTask::load_stage(int level) {
    shown_valid = false;  // the same copies now show other pixels
    load_image(g_app.instance, STAGES[level].picture, picture);
    load_image(g_app.instance, STAGES[level].cover, cover);
    note_court();
}

// The opaque picture covers its 300 x 400 and the frame is opaque everywhere around it: then nothing of
// the black underneath ever shows, and a paint need not lay it.
void TitleTask::note_court() {
    court_opaque = picture.pixels.w >= PICTURE_W && picture.pixels.h >= PICTURE_H && frame.pixels.w >= SCREEN_W &&
                   frame.pixels.h >= SCREEN_H;
    for (int y = 0; y < SCREEN_H && court_opaque; ++y)
        for (int x = 0; x < SCREEN_W && court_opaque; ++x) {
            const bool inside = x >= PICTURE_X && x < PICTURE_X + PICTURE_W && y >= PICTURE_Y && y < PICTURE_Y + PICTURE_H;
            if (!inside && !(frame.pixels.px[y * frame.pixels.stride + x] & 0xFFFFFF)) court_opaque = false;
        }
}

void TitleTask::load() {
    shown_valid = false;
    load_image(g_app.instance, STAGES[game.level].picture, picture);
    load_image(g_app.instance, SPRITES_ID, sprites);
    load_image(g_app.instance, FRAME_ID, frame);
    load_image(g_app.instance, STAGES[game.level].cover, cover);
    load_image(g_app.instance, CAPTIONS_ID, captions);
    note_court();
}

void TitleTask::release() {
    free_image(picture);
    free_image(sprites);
    free_image(frame);
    free_image(cover);
    free_image(captions);
}

void TitleTask::draw_blit(const Pixels& target, const Blit& b) {
    const Image* sheets[SHEET_COUNT] = {&picture, &cover, &sprites, &frame, &captions};
    const Image& s = *sheets[b.sheet];
    if (b.keyed)
        copy_runs(target, b.x, b.y, s.pixels, s.runs, b.sx, b.sy, b.w, b.h);
    else
        copy_pixels(target, b.x, b.y, s.pixels, b.sx, b.sy, b.w, b.h, false);
}

void TitleTask::compose(const Pixels& target, const ScreenPlan& copies, const Rect& area) {
    // Only the window's part of the desktop-sized surface is ever copied to the window.
    const int x0 = area.x > 0 ? area.x : 0, y0 = area.y > 0 ? area.y : 0;
    int x1 = area.x + area.w, y1 = area.y + area.h;
    if (x1 > SCREEN_W) x1 = SCREEN_W;
    if (y1 > SCREEN_H) y1 = SCREEN_H;
    if (x1 > target.w) x1 = target.w;
    if (y1 > target.h) y1 = target.h;
    if (!target.px || x1 <= x0 || y1 <= y0) return;
    const Rect inside = {x0, y0, x1 - x0, y1 - y0};
    const bool covered = court_opaque && copies.count >= 2 && copies.blit[0].layer == LAYER_PICTURE;
    if (!covered) fill_pixels(Pixels{target.px + y0 * target.stride + x0, inside.w, inside.h, target.stride}, 0);
    Blit part;
    for (int k = 0; k < copies.count; ++k)
        if (clip_blit(copies.blit[k], inside, part)) draw_blit(target, part);
}

void TitleTask::refresh() {
    GdiFlush();
    plan_screen(game, plan);
    changed_areas(shown_valid ? &shown : nullptr, plan, changed);
    for (int k = 0; k < changed.count; ++k) {
        const Rect& r = changed.rect[k];
        compose(g_app.surface, plan, r);
        const RECT dirty = {r.x, r.y, r.x + r.w, r.y + r.h};
        if (g_app.window) InvalidateRect(g_app.window, &dirty, FALSE);
    }
    shown = plan;
    shown_valid = g_app.surface.px != nullptr;
}

void TitleTask::draw() {
    // A paint that the system asks for is a paint of its own: it is planned afresh.
    if (!fresh) refresh();
    fresh = false;
}

void TitleTask::paint(const Pixels& target) {
    GdiFlush();
    plan_screen(game, plan);
    compose(target, plan, Rect{0, 0, SCREEN_W, SCREEN_H});
}

}  // namespace dropstack
