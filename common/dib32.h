// Colour bitmaps kept at 32 bits per pixel. Selecting a device-dependent bitmap into a DC costs Wine 0.15
// to 0.5 ms while a DIB section selects in about 1 us, so bitmaps are loaded as DIB sections; and a
// 24-bit sprite copied onto a 32-bit surface is converted on every copy (twice the cost of a plain copy),
// so colour bitmaps are widened once, at load. One-bit masks stay as they are.
#pragma once
#include <windows.h>

// The header of a 32-bit uncompressed DIB of w x h; a negative h makes it top-down.
inline BITMAPINFO dib32_info(int w, int h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Returns a 32-bit DIB section with the pixels of `loaded` and deletes `loaded`; returns `loaded` itself
// when it is null, already 32 bits or (unless one_bit_too: a one-bit colour sprite, its palette giving
// its colours) 1 bit, or when the copy cannot be made.
inline HBITMAP widen_to_32_bits(HBITMAP loaded, bool one_bit_too = false) {
    BITMAP info;
    if (!loaded || !GetObject(loaded, sizeof info, &info) || info.bmBitsPixel == 32 ||
        (info.bmBitsPixel == 1 && !one_bit_too))
        return loaded;
    BITMAPINFO wide = dib32_info(info.bmWidth, info.bmHeight);
    void* bits = nullptr;
    HBITMAP converted = CreateDIBSection(nullptr, &wide, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!converted) return loaded;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ old_from = SelectObject(from, loaded), old_to = SelectObject(to, converted);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(loaded);
    return converted;
}
