/*
 * Copies and fills rectangles of 32-bit pixels by rows, stepping by stride so that a buffer may
 * run in either direction. Both copies first cut their rectangle to the two buffers with clip.
 * index_runs has to scan a picture before copy_runs can draw from it.
 */
#include "pixels.h"

#include <cstring>

namespace dropstack {

// Clips the rectangle to both buffers, moving source and destination together; false when nothing is left.
static bool clip(const Pixels& dst, int& x, int& y, const Pixels& src, int& sx, int& sy, int& w, int& h) {
    if (!dst.px || !src.px) return false;
    // Source columns left of 0 are skipped and the destination moves right by as many: sx -3, x
    // 10, w 20 become sx 0, x 13, w 17.
    if (sx < 0) w += sx, x -= sx, sx = 0;
    if (sy < 0) h += sy, y -= sy, sy = 0;
    // Here sx can only grow, so it stays at or above 0; the far edges are trimmed afterwards, from
    // the final origins.
    if (x < 0) w += x, sx -= x, x = 0;
    if (y < 0) h += y, sy -= y, y = 0;
    if (sx + w > src.w) w = src.w - sx;
    if (sy + h > src.h) h = src.h - sy;
    if (x + w > dst.w) w = dst.w - x;
    if (y + h > dst.h) h = dst.h - y;
    return w > 0 && h > 0;
}

void copy_pixels(const Pixels& dst, int x, int y, const Pixels& src, int sx, int sy, int w, int h, bool keyed) {
    if (!clip(dst, x, y, src, sx, sy, w, h)) return;
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* s = src.px + (sy + j) * src.stride + sx;
        std::uint32_t* d = dst.px + (y + j) * dst.stride + x;
        if (keyed) {
            for (int i = 0; i < w; ++i)
                if (s[i] & 0xFFFFFF) d[i] = s[i];
        } else {
            std::memcpy(d, s, w * sizeof *s);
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


void index_runs(const Pixels& src, RunIndex& runs) {
    runs.row.assign(1, 0);
    runs.run.clear();
    for (int y = 0; y < src.h; ++y) {
        const std::uint32_t* p = src.px + y * src.stride;
        for (int x = 0; x < src.w;) {
            if (!(p[x] & 0xFFFFFF)) {
                ++x;
                continue;
            }
            // A run stops at 0x7FFF pixels to fit its 16-bit length, and the rest starts another
            // run. A row 0, 5, 5, 0, 7 gives runs (1, 2) and (4, 1).
            int e = x;
            while (e < src.w && (p[e] & 0xFFFFFF) && e - x < 0x7FFF) ++e;
            runs.run.push_back(Run{static_cast<std::int16_t>(x), static_cast<std::int16_t>(e - x)});
            x = e;
        }
        runs.row.push_back(static_cast<std::uint32_t>(runs.run.size()));
    }
}

void copy_runs(const Pixels& dst, int x, int y, const Pixels& src, const RunIndex& runs, int sx, int sy, int w, int h) {
    // An index that was never built or was cleared has no rows, so nothing is drawn.
    if (runs.row.size() != static_cast<size_t>(src.h) + 1) return;
    if (!clip(dst, x, y, src, sx, sy, w, h)) return;
    const int right = sx + w;
    for (int j = 0; j < h; ++j) {
        const int row = sy + j;
        const std::uint32_t* s = src.px + row * src.stride;
        // Shifted by x - sx, so that a source column indexes both s and d.
        std::uint32_t* d = dst.px + (y + j) * dst.stride + x - sx;
        for (std::uint32_t k = runs.row[row]; k < runs.row[row + 1]; ++k) {
            int a = runs.run[k].x, b = a + runs.run[k].n;
            // Runs lie in rising order of x: those left of the rectangle are skipped, and the
            // first one past it ends the row.
            if (b <= sx) continue;
            if (a >= right) break;
            if (a < sx) a = sx;
            if (b > right) b = right;
            std::memcpy(d + a, s + a, (b - a) * sizeof *s);
        }
    }
}

}  // namespace dropstack
