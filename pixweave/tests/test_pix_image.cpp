// PixImage's DIB section under Wine: made top-down at 32 bits, filled from a bitmap, freed, and empty
// (drawing nothing) when the platform refuses to make it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "pix_image.h"
#include "testkit.h"

using pixweave::PixImage;
using pixweave::pix_rgb;

namespace {

// The image as the platform sees it: its bitmap copied onto a canvas.
std::unique_ptr<testkit::Canvas> seen(const PixImage& image) {
    // The canvas gets its picture through the bitmap handle, never through image.pixels, so a test
    // that writes pixels and reads the canvas proves that both name the same memory.
    auto canvas = std::make_unique<testkit::Canvas>(image.width, image.height);
    canvas->draw_bitmap(image.bitmap);
    return canvas;
}

}  // namespace

TEST(PixImageCreate, MakesATopDown32BitSectionWhosePixelsAreTheBitmap) {
    PixImage image;
    ASSERT_TRUE(image.create(nullptr, 7, 5));
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 5);
    ASSERT_NE(image.pixels, nullptr);
    DIBSECTION dib = {};
    // GetObjectA fills the whole DIBSECTION only for a DIB section; for an ordinary bitmap it
    // returns the smaller size of a BITMAP, so the returned size is itself part of the check.
    ASSERT_EQ(GetObjectA(image.bitmap, sizeof dib, &dib), int(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    EXPECT_EQ(dib.dsBmih.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(dib.dsBm.bmBits, image.pixels);

    image.fill(0, 0, 0);
    image.pixels[0] = pix_rgb(255, 0, 0);          // top-left
    // Row 4, column 6 is index 34, the last of the 35 pixels. In a bottom-up section index 0 would
    // show in the bottom row, and both corner checks below would fail.
    image.pixels[4 * 7 + 6] = pix_rgb(0, 0, 255);  // bottom-right
    auto c = seen(image);
    EXPECT_EQ(c->pixel(0, 0), 0xff0000u);
    EXPECT_EQ(c->pixel(6, 4), 0x0000ffu);
    EXPECT_EQ(c->pixel(3, 2), 0u);

    // The handle is kept aside because destroy() nulls the field, and the last check needs the old
    // value to ask whether the section still exists.
    HBITMAP old = reinterpret_cast<HBITMAP>(image.bitmap);
    image.destroy();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.bitmap, nullptr);
    BITMAP info;
    EXPECT_EQ(GetObjectA(old, sizeof info, &info), 0) << "the section was not deleted";
}

TEST(PixImageCreate, FromABitmapCopiesItsPixelsAndLeavesItToTheCaller) {
    // A 24-bit bitmap with a red top half and a green bottom-right quarter.
    testkit::Canvas paint(6, 4);
    paint.fill(0x0000ff);
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // one made to match it would lose the colours.
    HBITMAP source = CreateCompatibleBitmap(screen, 6, 4);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, source);
    BitBlt(dc, 0, 0, 6, 4, paint.dc(), 0, 0, SRCCOPY);
    // FillRect leaves out the right and bottom edges, so top covers rows 0 and 1, and corner
    // covers columns 3 to 5 of rows 2 and 3.
    RECT top = {0, 0, 6, 2}, corner = {3, 2, 6, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &top, red);
    FillRect(dc, &corner, green);
    // A bitmap can be selected into only one DC at a time, so source is released before the image
    // reads it.
    SelectObject(dc, old);
    DeleteDC(dc);

    PixImage image;
    ASSERT_TRUE(image.create_from_bitmap(nullptr, source));
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // For example (5, 1) is red, (3, 2) green, and (2, 3) keeps the blue of the first
            // fill.
            std::uint32_t want = y < 2 ? 0xff0000u : x >= 3 ? 0x00ff00u : 0x0000ffu;
            EXPECT_EQ(image.at(x, y) & 0xffffffu, want) << x << ", " << y;
        }
    BITMAP info;
    EXPECT_EQ(GetObjectA(source, sizeof info, &info), int(sizeof info)) << "the caller's bitmap is gone";
    image.destroy();
    DeleteObject(source);
    DeleteObject(red);
    DeleteObject(green);
}

TEST(PixImageCreate, ARefusedSectionLeavesAnEmptyImageThatDrawsNothing) {
    PixImage good;
    ASSERT_TRUE(good.create(nullptr, 4, 4));
    good.fill(9, 9, 9);
    // 60000 x 60000 pixels of 4 bytes are 14.4 billion bytes, more than a 32-bit size can hold.
    struct Case { const char* what; int w, h; } cases[] = {
        {"too large for memory", 60000, 60000}, {"no width", 0, 5}, {"negative height", 5, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PixImage image;
        ASSERT_TRUE(image.create(nullptr, 3, 3));  // what it held before is freed either way
        EXPECT_FALSE(image.create(nullptr, c.w, c.h));
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.bitmap, nullptr);
        // The empty image is first the target of three calls, then the source of three; neither
        // role may touch its null pixels or change any of the 16 pixels of good.
        image.fill(1, 2, 3);
        image.copy(good, 0, 0);
        image.mosaic_copy(good, 0, 0, 2);
        good.copy(image, 0, 0);
        good.darken_copy(image, 0, 0, 50);
        good.and_blit(image, 0, 0);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(good.pixels[i], 0x090909u);
    }
    PixImage none;
    EXPECT_FALSE(none.create_from_bitmap(nullptr, nullptr));
    EXPECT_EQ(none.width, 0);
    good.destroy();
}

TEST(PixImageLifetime, AnImageFreesItsSectionWhenDestroyedOrReplacedByAMove) {
    // GetGuiResources answers 0 under Wine: whether a section still exists is asked of the handle.
    HBITMAP dropped = nullptr;
    {
        PixImage image;
        ASSERT_TRUE(image.create(nullptr, 8, 8));
        dropped = reinterpret_cast<HBITMAP>(image.bitmap);
        // Shows the handle alive inside the scope, so that the 0 after it can only come from the
        // destructor.
        ASSERT_EQ(GetObjectType(dropped), DWORD(OBJ_BITMAP));
    }
    EXPECT_EQ(GetObjectType(dropped), 0u) << "the image's destructor left its section behind";

    PixImage held, incoming;
    ASSERT_TRUE(held.create(nullptr, 4, 4));
    ASSERT_TRUE(incoming.create(nullptr, 6, 3));
    // Both handles are read before the move, which empties incoming and puts its handle in held.
    HBITMAP replaced = reinterpret_cast<HBITMAP>(held.bitmap), moved = reinterpret_cast<HBITMAP>(incoming.bitmap);
    held = std::move(incoming);
    EXPECT_EQ(GetObjectType(replaced), 0u) << "the section that was moved over is still there";
    EXPECT_EQ(held.bitmap, moved);
    EXPECT_EQ(held.width, 6);
    EXPECT_EQ(incoming.bitmap, nullptr);
    EXPECT_EQ(incoming.pixels, nullptr);
    held.fill(1, 2, 3);
    // fill takes blue, green, red, so (1, 2, 3) reads back as 0x030201; (5, 2) is the last pixel
    // of the 6 x 3 image.
    EXPECT_EQ(seen(held)->pixel(5, 2), 0x030201u) << "the moved section draws as before";

    // Moved into a new image, and an image moved onto itself, the section stays alive and owned once.
    PixImage taken(std::move(held));
    PixImage& same = taken;
    // An assignment that freed its target first without noticing the self-move would delete the
    // very section it is about to take.
    taken = std::move(same);
    EXPECT_EQ(GetObjectType(moved), DWORD(OBJ_BITMAP));
    EXPECT_EQ(taken.bitmap, moved);
    taken.destroy();
    EXPECT_EQ(GetObjectType(moved), 0u);
}
