// PixImage: a 32-bit top-down image whose pixels the program writes directly, and the pixel operations
// the picture shows are made of. The operations are plain code over the pixel words (no windows.h), so
// host tests run them; only create, create_from_bitmap and destroy touch the platform
// (pix_image_win32.cpp), where the pixels belong to a DIB section.
#pragma once
#include <cstdint>

// The platform's handle types, declared as windows.h declares them, so Win32 code passes HWND and
// HBITMAP straight in while this header stays free of windows.h.
struct HWND__;
struct HBITMAP__;
struct HINSTANCE__;

namespace pixweave {

// A pixel word: blue in bits 0-7, green 8-15, red 16-23, 0 in 24-31.
constexpr std::uint32_t pix_rgb(int red, int green, int blue) {
    return (std::uint32_t(red & 0xff) << 16) | (std::uint32_t(green & 0xff) << 8) | std::uint32_t(blue & 0xff);
}

// What a drawing operation does with the pixels of this image it does not draw: leave them as they
// are, or make them black in the same pass, row by row from the top, so that every pixel of the image is
// written once and in order (the same as fill_outside of what the operation draws, then drawing it; the
// whole image black where it draws nothing). Around black the source is another image: the black
// runs ahead of the rows still to be read.
enum Around { AROUND_KEPT, AROUND_BLACK };

class PixImage {
public:
    std::uint32_t* pixels = nullptr;  // row-major, top row first: pixel (x, y) is word y * width + x
    HBITMAP__* bitmap = nullptr;      // the DIB section that owns the pixels (none over borrowed pixels)
    std::int32_t width = 0, height = 0;

    PixImage() = default;
    ~PixImage();  // frees the DIB section it owns; a borrowed view owns nothing
    PixImage(const PixImage&) = delete;
    PixImage& operator=(const PixImage&) = delete;
    // A move hands the section over; assigning frees the section the image held before.
    PixImage(PixImage&& other) noexcept;
    PixImage& operator=(PixImage&& other) noexcept;

    // An image over pixels the caller owns (width * height words); tests and benchmarks draw with it.
    static PixImage over(std::uint32_t* pixels, int width, int height);

    // Win32 only. create makes a top-down 32-bit DIB section (BI_RGB) with the window's DC; its pixels
    // are undefined. create_from_bitmap makes one of the bitmap's size, fills it black and draws the
    // bitmap at (0, 0); the caller still owns (and deletes) the bitmap. create_from_resource does that
    // with a bitmap resource of the module, loaded as a DIB section and deleted again. A failed creation
    // (a resource that does not load included) leaves the image empty: no pixels, no bitmap, size 0 x 0,
    // and drawing into it or from it does nothing. Each frees what the image held before.
    bool create(HWND__* window, int width, int height);
    bool create_from_bitmap(HWND__* window, HBITMAP__* bitmap);
    bool create_from_resource(HWND__* window, HINSTANCE__* module, int id);
    void destroy();  // deletes the bitmap it owns and empties the image

    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }

    // Drawing. Every operation clips: a pixel is written only where the destination coordinate lies
    // inside this image and the source coordinate inside the source.
    void fill(int blue, int green, int red);                       // every pixel := that colour
    // every pixel of the w x h rectangle at (x, y) := that colour, clipped
    void fill_rect(int x, int y, int w, int h, int blue, int green, int red);
    // every pixel outside the w x h rectangle at (x, y) := that colour (all of them where the rectangle
    // misses the image or is empty)
    void fill_outside(int x, int y, int w, int h, int blue, int green, int red);
    void copy(const PixImage& src, int x, int y, Around around = AROUND_KEPT);  // (x + i, y + j) := src (i, j)
    void copy_rect(const PixImage& src, int dx, int dy, int sx, int sy, int w, int h, Around around = AROUND_KEPT);
    void and_blit(const PixImage& src, int x, int y);              // := pixel AND src (i, j)
    void or_blit(const PixImage& src, int x, int y);               // := pixel OR src (i, j)
    // every pixel (i, j) of the w x h rectangle at (x, y) := (pixel OR mask (i, j)) AND frame (i, j): the
    // two laid over this image at (0, 0) in one pass, clipped to all three images
    void or_and_rect(const PixImage& mask, const PixImage& frame, int x, int y, int w, int h);
    // src darkened by k percent: each of blue, green, red c becomes c - c * k / 100 (truncating),
    // clamped to 0-255; bits 24-31 cleared. k = 0 is the picture, k = 100 black.
    void darken_copy(const PixImage& src, int x, int y, int k, Around around = AROUND_KEPT);
    // src cut into n x n blocks from its top-left corner, each painted in one colour (bits 24-31
    // cleared): its top-left pixel, then for each column offset i = 1..n-1 and inside it each row
    // offset j = 1..n-1 (both stopping at src's edges) every channel := (channel + src (bx + i, by + j))
    // / 2. Blocks whose top-left corner lands left of or above this image are skipped; blocks at the
    // right and bottom edges (of either image) are cut. n below 1 counts as 1. With AROUND_BLACK a
    // mosaic that leaves out blocks (started left of or above this image) blacks the whole image first.
    void mosaic_copy(const PixImage& src, int x, int y, int n, Around around = AROUND_KEPT);
};

// The widest instructions the copies (plain and darkened) may take where the processor and the system
// have them (the widest there unless told otherwise; the pixels are the same on every path). Returns the
// path the darkened copy takes from now on, which is narrower than asked where the processor lacks the
// wider (the plain copy takes AVX2 on both wider paths); tests step down through the paths to check each
// on a processor that has them all.
enum PixPath { PIX_SSE2, PIX_AVX2, PIX_AVX512 };
PixPath pix_allow_path(PixPath widest);

// Deletes a DIB section that a PixImage owns: DeleteObject on Win32; the host build makes none.
void delete_section(HBITMAP__* bitmap);

}  // namespace pixweave
