// Sprite copies carried out over 32-bit pixels in memory: the same pixels the games' GDI copies make
// (a plain copy, an OR, a copy with black transparent through the key mask), for a frame composed in
// the program's own buffer and handed to the window in one copy. Under Wine every GDI copy and the
// dib engine's scalar loops cost more than the whole frame composed here. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "change.h"

namespace gameapp {

// A surface of 32-bit pixels: row y starts at row0 + y * stride (a negative stride for a bottom-up DIB).
struct Pixels {
    std::uint32_t* row0;
    int width, height;
    std::ptrdiff_t stride;
    std::uint32_t* row(int y) const { return row0 + static_cast<std::ptrdiff_t>(y) * stride; }
    bool valid() const { return row0 != nullptr && width > 0 && height > 0; }
};

enum PixelOp {
    PIXELS_COPY,   // SRCCOPY
    PIXELS_OR,     // SRCPAINT: every bit of the source ORed into the target
    PIXELS_KEYED,  // black (0 in red, green and blue) transparent, any other pixel copied as it is
};

// Where a surface is not 0, row by row: the runs of columns a copy has to read. Outside them an OR and a
// keyed copy leave the target as it is and a plain copy writes 0, so a sparse sprite (a curve, a frame
// on black) is read only where it has something; made once for a sheet that does not change.
class OpaqueRuns {
public:
    struct Run {
        int begin, end;  // columns [begin, end)
    };
    OpaqueRuns() = default;
    explicit OpaqueRuns(const Pixels& src);
    const Run* begin(int y) const { return runs_.data() + first_[static_cast<std::size_t>(y)]; }
    const Run* end(int y) const { return runs_.data() + first_[static_cast<std::size_t>(y) + 1]; }
    int height() const { return static_cast<int>(first_.size()) - 1; }

private:
    std::vector<Run> runs_;
    std::vector<int> first_;  // row y's runs are runs_[first_[y]] .. runs_[first_[y + 1]]
};

// Fills the part of box inside dst with colour.
void fill_pixels(const Pixels& dst, Box box, std::uint32_t colour);

// Combines src's w x h rectangle at (sx, sy) onto dst at (x, y), unscaled, only inside clip and dst;
// a part of the rectangle outside src draws nothing. With src's runs (made from the same pixels) only they
// are read, for the same result.
void combine_pixels(const Pixels& dst, Box clip, int x, int y, const Pixels& src, int sx, int sy, int w, int h,
                    PixelOp op, const OpaqueRuns* runs = nullptr);

}  // namespace gameapp
