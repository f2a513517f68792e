// Masked copies over 32-bit pixels (no windows.h): a source rectangle drawn into any parallelogram of
// the destination, each destination pixel inside it mapped back into the source and drawn where the
// one-bit mask is 1, the picture kept where it is 0. This is what rotated, masked sprites (the clock
// hands) are drawn with: the platform's own parallelogram copy draws rotations and masks wrongly under
// Wine.
#pragma once
#include <cstddef>
#include <cstdint>

// Row y starts at px + y * stride (stride in pixels, negative for bottom-up storage).
struct Pixels32 {
    std::uint32_t* px;
    int width, height;
    std::ptrdiff_t stride;
};
struct ConstPixels32 {
    const std::uint32_t* px;
    int width, height;
    std::ptrdiff_t stride;
};
// One bit a pixel, most significant bit first; row y starts at bits + y * stride (bytes, may be
// negative). A set bit means: draw this pixel.
struct MaskBits {
    const std::uint8_t* bits;
    int width, height;
    std::ptrdiff_t stride;
    bool at(int x, int y) const { return (bits[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1; }
};

struct PlgPoint {
    int x, y;
};

// corners: where the source rectangle's top-left, top-right and bottom-left corners land, in
// coordinates whose (origin_x, origin_y) is the destination's pixel (0, 0). A destination pixel is
// inside when its centre maps back to a source point (u, v) with 0 <= u < w and 0 <= v < h; it then
// takes source pixel (sx + floor u, sy + floor v) if mask bit (mx + floor u, my + floor v) is set.
// Everything is clipped to the destination, the source and the mask.
void masked_parallelogram_copy(Pixels32 dst, int origin_x, int origin_y, const PlgPoint corners[3],
                               ConstPixels32 src, int sx, int sy, int w, int h, MaskBits mask, int mx,
                               int my);

// The unrotated case, one pass over the rectangle with no mapping: source rectangle (sx, sy, w, h) to
// the destination rectangle whose top-left corner is (x, y), in coordinates whose (origin_x,
// origin_y) is the destination's pixel (0, 0); mask bits at (sx, sy). The same pixels as
// masked_parallelogram_copy with the corners (x, y), (x + w, y), (x, y + h). Clipped to the
// destination, the source and the mask.
void masked_rect_copy(Pixels32 dst, int origin_x, int origin_y, int x, int y, ConstPixels32 src, int sx, int sy,
                      int w, int h, MaskBits mask);
