// Copies between 32-bit pixel buffers (top-down rows of 0x00RRGGBB): opaque, and keyed with black as
// the transparent colour. Both clip to the source and the destination.
#pragma once
#include <cstdint>
#include <vector>

namespace dropstack {

struct Pixels {
    std::uint32_t* px;  // top-down rows
    int w, h;
    int stride;  // pixels from one row to the next (negative for a bottom-up picture)
};

void copy_pixels(const Pixels& dst, int x, int y, const Pixels& src, int sx, int sy, int w, int h, bool keyed);
void fill_pixels(const Pixels& dst, std::uint32_t rgb);

// The opaque (not black) runs of every row of a picture, found once at load, so that a keyed copy moves
// whole runs instead of testing every pixel. Gives exactly the pixels of copy_pixels(..., keyed).
struct Run {
    std::int16_t x, n;
};
struct RunIndex {
    std::vector<std::uint32_t> row;  // h + 1 entries: runs of row y are run[row[y]] .. run[row[y + 1] - 1]
    std::vector<Run> run;
};
void index_runs(const Pixels& src, RunIndex& runs);
void copy_runs(const Pixels& dst, int x, int y, const Pixels& src, const RunIndex& runs, int sx, int sy, int w, int h);

}  // namespace dropstack
