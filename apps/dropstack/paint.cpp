// dropstack's bitmaps and its screen: every paint fills the surface black and carries out the game's
// list of copies on the 32-bit pixels directly (keyed copies skip black source pixels).
#include "dropstack.h"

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
    HBITMAP loaded = static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!loaded) return false;
    BITMAP b;
    GetObject(loaded, sizeof b, &b);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = b.bmWidth;
    info.bmiHeader.biHeight = -b.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateDIBSection(dst, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copy) {
        HGDIOBJ old_src = SelectObject(src, loaded);
        HGDIOBJ old_dst = SelectObject(dst, copy);
        BitBlt(dst, 0, 0, b.bmWidth, b.bmHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, old_src);
        SelectObject(dst, old_dst);
        GdiFlush();
        image.bitmap = copy;
        image.pixels = Pixels{static_cast<std::uint32_t*>(bits), b.bmWidth, b.bmHeight, b.bmWidth};
        index_runs(image.pixels, image.runs);
    }
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(loaded);
    return copy != nullptr;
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
