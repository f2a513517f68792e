// PixImage's platform side: the DIB section that owns the pixels.
#include <windows.h>

#include <cstdlib>

#include "pix_image.h"

namespace pixweave {

// The old section goes first and the fields are set only once both section and bits exist, so each
// failure return leaves the image empty.
bool PixImage::create(HWND window, int w, int h) {
    destroy();
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding (width 3 gives 12 bytes), which is what lets pixel (x, y)
    // be word y * width + x.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(window);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(window, dc);
    if (!section || !bits) {
        if (section) DeleteObject(section);
        return false;
    }
    bitmap = section;
    pixels = static_cast<std::uint32_t*>(bits);
    width = w;
    height = h;
    return true;
}

bool PixImage::create_from_bitmap(HWND window, HBITMAP source) {
    // This runs before source is read, so source must not be the bitmap this image owns.
    destroy();
    BITMAP info = {};
    if (!source || !GetObjectA(source, sizeof info, &info)) return false;
    // A height of -200 is passed as 200, since create rejects negatives and does its own negation.
    if (!create(window, info.bmWidth, std::abs(info.bmHeight))) return false;
    HDC screen = GetDC(window);
    HDC to = CreateCompatibleDC(screen), from = CreateCompatibleDC(screen);
    ReleaseDC(window, screen);
    HGDIOBJ old_to = SelectObject(to, bitmap), old_from = SelectObject(from, source);
    PatBlt(to, 0, 0, width, height, BLACKNESS);
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    // Both bitmaps must leave their DCs before deletion: DeleteObject fails on a bitmap still
    // selected, and the caller deletes source later.
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    GdiFlush();  // the pixels are read directly from here on
    return true;
}

bool PixImage::create_from_resource(HWND window, HINSTANCE module, int id) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    const bool made = create_from_bitmap(window, bitmap);  // no bitmap: the image is left empty
    if (bitmap) DeleteObject(bitmap);
    return made;
}


}  // namespace pixweave
