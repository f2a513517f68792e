// The two masked copies on real GDI objects: the two-BitBlt copy with a colour sprite and with a
// one-bit ink sprite (palette black and grey) over a black-and-white copy of its bits, and the
// parallelogram copy into a surface that starts inside the window.
#include <gtest/gtest.h>

#include "clock_frame.h"
#include "testkit.h"

namespace {

HBITMAP dib(int w, int h, int bits, const RGBQUAD* palette, int colours, void** out) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
    } info = {};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = w;
    info.h.biHeight = h;  // bottom-up, as LoadImage makes them
    info.h.biPlanes = 1;
    info.h.biBitCount = static_cast<WORD>(bits);
    info.h.biClrUsed = colours;
    for (int i = 0; i < colours; ++i) info.c[i] = palette[i];
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, out, nullptr, 0);
}

const RGBQUAD kBlackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
const RGBQUAD kBlackGrey[2] = {{0, 0, 0, 0}, {48, 48, 48, 0}};

// A one-bit 8 x 8 image whose bit (x, y) is set on the diagonal band |x - y| <= 1.
bool band(int x, int y) { return x - y <= 1 && y - x <= 1; }
HBITMAP band_bits(const RGBQUAD* palette) {
    void* bits = nullptr;
    HBITMAP b = dib(8, 8, 1, palette, 2, &bits);
    auto* rows = static_cast<std::uint8_t*>(bits);  // 4 bytes a row, bottom-up
    for (int y = 0; y < 8; ++y) {
        std::uint8_t v = 0;
        for (int x = 0; x < 8; ++x)
            if (band(x, y)) v |= 0x80 >> x;
        rows[(7 - y) * 4] = v;
    }
    return b;
}

const std::uint32_t kBack = 0x3366CC;

}  // namespace

TEST(MaskedBlt, PaintsTheSpriteWhereTheMaskIsSetAndKeepsThePictureElsewhere) {
    HBITMAP mask = band_bits(kBlackWhite);
    void* bits = nullptr;
    HBITMAP sprite = dib(8, 8, 32, nullptr, 0, &bits);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[(7 - y) * 8 + x] = band(x, y) ? 0xF0A000u + x * 16 + y : 0;
    testkit::Canvas canvas(20, 20);
    canvas.fill(kBack);
    HDC source = CreateCompatibleDC(canvas.dc());
    HGDIOBJ first = SelectObject(source, mask);
    // Window coordinates through a moved viewport, as the frame's surface has.
    SetViewportOrgEx(canvas.dc(), -100, -50, nullptr);
    MaskedBlt(canvas.dc(), 105, 56, 8, 8, source, sprite, mask, 0, 0);
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            int u = x - 5, v = y - 6;
            bool inside = u >= 0 && u < 8 && v >= 0 && v < 8 && band(u, v);
            EXPECT_EQ(canvas.pixel(x, y), inside ? 0xF0A000u + u * 16 + v : kBack) << "(" << x << ", " << y << ")";
        }
    SelectObject(source, first);
    DeleteDC(source);
    DeleteObject(mask);
    DeleteObject(sprite);
}

TEST(MaskedBlt, AnInkSpriteOverItsBlackAndWhiteBitsPaintsItsColourOnlyWhereSet) {
    HBITMAP ink = band_bits(kBlackGrey), mask = band_bits(kBlackWhite);
    testkit::Canvas canvas(8, 8);
    canvas.fill(kBack);
    HDC source = CreateCompatibleDC(canvas.dc());
    HGDIOBJ first = GetCurrentObject(source, OBJ_BITMAP);
    MaskedBlt(canvas.dc(), 0, 0, 8, 8, source, ink, mask, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.pixel(x, y), band(x, y) ? 0x303030u : kBack) << "(" << x << ", " << y << ")";
    SelectObject(source, first);
    DeleteDC(source);
    DeleteObject(ink);
    DeleteObject(mask);
}

TEST(MaskedPlgBlt, DrawsIntoASurfaceThatStartsInsideTheWindow) {
    HBITMAP mask = band_bits(kBlackWhite);
    void* bits = nullptr;
    HBITMAP sprite = dib(8, 8, 32, nullptr, 0, &bits);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < 64; ++i) px[i] = 0x00C000u + i;
    testkit::Canvas canvas(30, 30);
    canvas.fill(kBack);
    std::uint32_t* surface_bits = nullptr;
    {
        // The canvas is the window area from (40, 60).
        BITMAP b;
        GetObjectW(GetCurrentObject(canvas.dc(), OBJ_BITMAP), sizeof b, &b);
        surface_bits = static_cast<std::uint32_t*>(b.bmBits);
    }
    ClockSurface s = {canvas.dc(), {surface_bits, 30, 30, 30}, 40, 60};
    // A quarter turn: source (u, v) lands at window (60 - 1 - v, 65 + u).
    PlgPoint corners[3] = {{60, 65}, {60, 73}, {52, 65}};
    MaskedPlgBlt(s, corners, sprite, 0, 0, 8, 8, mask);
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const int x = 60 - 1 - v - 40, y = 65 + u - 60;
            EXPECT_EQ(canvas.pixel(x, y), band(u, v) ? 0x00C000u + (7 - v) * 8 + u : kBack) << "u " << u << " v " << v;
        }
    DeleteObject(mask);
    DeleteObject(sprite);
}
