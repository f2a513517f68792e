// Copies between 32-bit pixel buffers (top-down rows of 0x00RRGGBB): opaque, and keyed with black as
// the transparent colour. Both clip to the source and the destination.
#pragma once
#include <cstdint>

namespace dropstack {

struct Pixels {
    std::uint32_t* px;  // top-down rows
    int w, h;
    int stride;  // pixels per row
};

void copy_pixels(const Pixels& dst, int x, int y, const Pixels& src, int sx, int sy, int w, int h, bool keyed);
void fill_pixels(const Pixels& dst, std::uint32_t rgb);

}  // namespace dropstack
