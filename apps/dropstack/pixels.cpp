#include "pixels.h"

namespace dropstack {

void copy_pixels(const Pixels& dst, int x, int y, const Pixels& src, int sx, int sy, int w, int h, bool keyed) {
    if (!dst.px || !src.px) return;
    // Clip the rectangle to both buffers, moving source and destination together.
    if (sx < 0) w += sx, x -= sx, sx = 0;
    if (sy < 0) h += sy, y -= sy, sy = 0;
    if (x < 0) w += x, sx -= x, x = 0;
    if (y < 0) h += y, sy -= y, y = 0;
    if (sx + w > src.w) w = src.w - sx;
    if (sy + h > src.h) h = src.h - sy;
    if (x + w > dst.w) w = dst.w - x;
    if (y + h > dst.h) h = dst.h - y;
    if (w <= 0 || h <= 0) return;
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* s = src.px + (sy + j) * src.stride + sx;
        std::uint32_t* d = dst.px + (y + j) * dst.stride + x;
        if (keyed) {
            for (int i = 0; i < w; ++i)
                if (s[i] & 0xFFFFFF) d[i] = s[i];
        } else {
            for (int i = 0; i < w; ++i) d[i] = s[i];
        }
    }
}

void fill_pixels(const Pixels& dst, std::uint32_t rgb) {
    if (!dst.px) return;
    for (int j = 0; j < dst.h; ++j) {
        std::uint32_t* d = dst.px + j * dst.stride;
        for (int i = 0; i < dst.w; ++i) d[i] = rgb;
    }
}

}  // namespace dropstack
