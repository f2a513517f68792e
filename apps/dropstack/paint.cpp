// dropstack's bitmaps and its screen: every paint fills the surface black and carries out the game's
// list of copies on the 32-bit pixels directly (keyed copies skip black source pixels).
#include "dropstack.h"

#include "common/dib32.h"
#include "sound.h"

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
    load_image(g_app.instance, STAGES[level].picture, picture);
    load_image(g_app.instance, STAGES[level].cover, cover);
}

void TitleTask::load() {
    load_image(g_app.instance, STAGES[game.level].picture, picture);
    load_image(g_app.instance, SPRITES_ID, sprites);
    load_image(g_app.instance, FRAME_ID, frame);
    load_image(g_app.instance, STAGES[game.level].cover, cover);
    load_image(g_app.instance, CAPTIONS_ID, captions);
}

void TitleTask::release() {
    free_image(picture);
    free_image(sprites);
    free_image(frame);
    free_image(cover);
    free_image(captions);
}

void TitleTask::paint(const Pixels& target) {
    GdiFlush();
    // Only the window's part of the desktop-sized surface is ever copied to the window, and the opaque
    // picture with the frame round it covers all of that: it is cleared only when one of them is missing.
    if (picture.pixels.w < PICTURE_W || picture.pixels.h < PICTURE_H || frame.pixels.w < SCREEN_W ||
        frame.pixels.h < SCREEN_H) {
        Pixels client = target;
        if (client.w > SCREEN_W) client.w = SCREEN_W;
        if (client.h > SCREEN_H) client.h = SCREEN_H;
        fill_pixels(client, 0);
    }
    plan_screen(game, plan);
    const Image* sheets[SHEET_COUNT] = {&picture, &cover, &sprites, &frame, &captions};
    for (int k = 0; k < plan.count; ++k) {
        const Blit& b = plan.blit[k];
        const Image& s = *sheets[b.sheet];
        if (b.keyed)
            copy_runs(target, b.x, b.y, s.pixels, s.runs, b.sx, b.sy, b.w, b.h);
        else
            copy_pixels(target, b.x, b.y, s.pixels, b.sx, b.sy, b.w, b.h, false);
    }
}

void TitleTask::draw() { paint(g_app.surface); }

}  // namespace dropstack
