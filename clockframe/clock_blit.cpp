// Pixel views of DIB sections and the two masked copies faces draw with.
#include "clock_frame.h"

namespace {
const DWORD ROP_CLEAR_WHERE_SET = 0x00220326;  // DSna: the destination AND NOT the source
}

ConstPixels32 PixelsOf(HBITMAP dib32) {
    DIBSECTION ds;
    // GetObjectW fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap
    // returns the smaller BITMAP size and gets the empty view.
    if (!dib32 || GetObjectW(dib32, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits)
        return {nullptr, 0, 0, 0};
    const int w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight;
    const std::uint32_t* bits = static_cast<const std::uint32_t*>(ds.dsBm.bmBits);
    // The last picture row comes first in memory, so the view starts at the final stored row and
    // steps backwards: with w 4 and h 10 it starts at bits + 36, and row 9 lands on bits.
    return {bits + std::ptrdiff_t(h - 1) * w, w, h, -std::ptrdiff_t(w)};
}

MaskBits MaskOf(HBITMAP dib1) {
    DIBSECTION ds;
    if (!dib1 || GetObjectW(dib1, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBitsPixel != 1 || !ds.dsBm.bmBits)
        return {nullptr, 0, 0, 0};
    const int w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight;
    // Rows of a one-bit DIB are padded to whole 32-bit units: width 32 takes 4 bytes, width 33
    // takes 8.
    const std::ptrdiff_t stride = ((w + 31) / 32) * 4;
    const std::uint8_t* bits = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
    return {bits + (h - 1) * stride, w, h, -stride};
}

void MaskedBlt(HDC target, int x, int y, int w, int h, HDC source, HBITMAP sprite, HBITMAP mask, int sx, int sy) {
    if (!sprite || !mask) return;
    SelectObject(source, mask);
    // The clearing must come before the OR, which can only add bits to what the target already
    // holds.
    BitBlt(target, x, y, w, h, source, sx, sy, ROP_CLEAR_WHERE_SET);
    SelectObject(source, sprite);
    BitBlt(target, x, y, w, h, source, sx, sy, SRCPAINT);
}

void MaskedPlgBlt(const ClockSurface& surface, const PlgPoint corners[3], HBITMAP sprite, int sx, int sy, int w,
                  int h, HBITMAP mask) {
    ConstPixels32 pixels = PixelsOf(sprite);
    MaskBits bits = MaskOf(mask);
    if (!pixels.px || !bits.bits) return;
    GdiFlush();  // what GDI drew so far must be in the pixels first
    // sx, sy is passed twice because sprite and mask are read at the same offset.
    masked_parallelogram_copy(surface.pixels, surface.left, surface.top, corners, pixels, sx, sy, w, h, bits, sx, sy);
}

void DrawFaceBackground(HDC target, HDC source, HBITMAP background, int w, int h) {
    BITMAP b;
    if (!background || !GetObjectW(background, sizeof b, &b)) return;
    SelectObject(source, background);
    if (b.bmWidth == w && b.bmHeight == h)
        BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
    else
        StretchBlt(target, 0, 0, w, h, source, 0, 0, b.bmWidth, b.bmHeight, SRCCOPY);
}

MaskedSprite MaskedSpriteOf(HBITMAP sprite32, HBITMAP mask1) {
    MaskedSprite s = {PixelsOf(sprite32), MaskOf(mask1)};
    // One missing half empties both views, so a caller never holds a sprite without its mask.
    if (!s.loaded()) s = MaskedSprite{{nullptr, 0, 0, 0}, {nullptr, 0, 0, 0}};
    return s;
}
