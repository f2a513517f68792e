// dropstack's bitmaps and its screen: every paint fills the surface black and carries out the game's
// list of copies on the 32-bit pixels directly (keyed copies skip black source pixels).
#include "dropstack.h"

#include <cstring>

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
    court_count = -1;
    load_image(g_app.instance, STAGES[level].picture, picture);
    load_image(g_app.instance, STAGES[level].cover, cover);
}

void TitleTask::load() {
    court_count = -1;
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

void TitleTask::draw_blit(const Pixels& target, const Blit& b) {
    const Image* sheets[SHEET_COUNT] = {&picture, &cover, &sprites, &frame, &captions};
    const Image& s = *sheets[b.sheet];
    if (b.keyed)
        copy_runs(target, b.x, b.y, s.pixels, s.runs, b.sx, b.sy, b.w, b.h);
    else
        copy_pixels(target, b.x, b.y, s.pixels, b.sx, b.sy, b.w, b.h, false);
}

void TitleTask::paint(const Pixels& target) {
    GdiFlush();
    plan_screen(game, plan);
    // The court: the copies before the frame (the picture, the tiles and the ball), then the frame.
    int frame_at = 0;
    while (frame_at < plan.count && plan.blit[frame_at].sheet != SHEET_FRAME) ++frame_at;
    const Blit* ball = nullptr;
    Blit made[1 + TILE_COUNT];
    int count = 0;
    for (int k = 0; k < frame_at; ++k) {
        if (plan.blit[k].sheet == SHEET_SPRITES)
            ball = &plan.blit[k];
        else if (count < 1 + TILE_COUNT)
            made[count++] = plan.blit[k];
    }
    // Only the window's part of the desktop-sized surface is ever copied to the window, and the opaque
    // picture with the frame round it covers all of that: black shows only where one of them is missing.
    const bool covered = picture.pixels.w >= PICTURE_W && picture.pixels.h >= PICTURE_H &&
                         frame.pixels.w >= SCREEN_W && frame.pixels.h >= SCREEN_H && frame_at < plan.count;
    if (!covered || target.w < SCREEN_W || target.h < SCREEN_H) {
        Pixels client = target;
        if (client.w > SCREEN_W) client.w = SCREEN_W;
        if (client.h > SCREEN_H) client.h = SCREEN_H;
        fill_pixels(client, 0);
        for (int k = 0; k < plan.count; ++k) draw_blit(target, plan.blit[k]);
        return;
    }
    court_pixels.resize(SCREEN_W * SCREEN_H);
    const Pixels court = {court_pixels.data(), SCREEN_W, SCREEN_H, SCREEN_W};
    if (count != court_count || std::memcmp(made, court_made, count * sizeof *made) != 0) {
        for (int k = 0; k < count; ++k) draw_blit(court, made[k]);
        draw_blit(court, plan.blit[frame_at]);
        std::memcpy(court_made, made, count * sizeof *made);
        court_count = count;
    }
    copy_pixels(target, 0, 0, court, 0, 0, SCREEN_W, SCREEN_H, false);
    // The ball lies under the frame: the frame goes over it again where it sits.
    if (ball) {
        draw_blit(target, *ball);
        Blit over = plan.blit[frame_at];
        over.sx = over.x = ball->x;
        over.sy = over.y = ball->y;
        over.w = ball->w;
        over.h = ball->h;
        draw_blit(target, over);
    }
    for (int k = frame_at + 1; k < plan.count; ++k) draw_blit(target, plan.blit[k]);
}

void TitleTask::draw() { paint(g_app.surface); }

}  // namespace dropstack
