#include "masked_copy.h"

#include <algorithm>

namespace {

// Floor and ceiling of a / b for b != 0, whatever the signs.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

// Narrows [lo, hi) to the steps k with 0 <= start + k * step < d.
void keep_inside(std::int64_t start, std::int64_t step, std::int64_t d, std::int64_t& lo, std::int64_t& hi) {
    if (step == 0) {
        if (start < 0 || start >= d) hi = lo;
        return;
    }
    std::int64_t first, last;  // the steps where the value is 0 and d - 1, in order along k
    if (step > 0) {
        first = ceil_div(-start, step);
        last = floor_div(d - 1 - start, step);
    } else {
        first = ceil_div(d - 1 - start, step);
        last = floor_div(-start, step);
    }
    lo = std::max(lo, first);
    hi = std::min(hi, last + 1);
}

}  // namespace

// Exact integer arithmetic: corners are whole pixels and pixel centres lie on halves, so with every
// coordinate doubled the back-mapping of a centre is a ratio of integers, and stepping one pixel to
// the right adds a constant to both numerators.
void masked_parallelogram_copy(Pixels32 dst, int origin_x, int origin_y, const PlgPoint corners[3],
                               ConstPixels32 src, int sx, int sy, int w, int h, MaskBits mask, int mx,
                               int my) {
    if (!dst.px || !src.px || !mask.bits || w <= 0 || h <= 0) return;
    const std::int64_t ax = corners[1].x - corners[0].x, ay = corners[1].y - corners[0].y;  // image of u
    const std::int64_t bx = corners[2].x - corners[0].x, by = corners[2].y - corners[0].y;  // image of v
    std::int64_t d = 2 * (ax * by - ay * bx);
    if (d == 0) return;
    const int sign = d < 0 ? -1 : 1;
    d *= sign;

    // Bounding box of the four corners, in destination pixels, clipped to the destination.
    const int xs[4] = {corners[0].x, corners[1].x, corners[2].x, corners[1].x + corners[2].x - corners[0].x};
    const int ys[4] = {corners[0].y, corners[1].y, corners[2].y, corners[1].y + corners[2].y - corners[0].y};
    int x0 = *std::min_element(xs, xs + 4) - origin_x, x1 = *std::max_element(xs, xs + 4) - origin_x;
    int y0 = *std::min_element(ys, ys + 4) - origin_y, y1 = *std::max_element(ys, ys + 4) - origin_y;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, dst.width);
    y1 = std::min(y1, dst.height);

    for (int j = y0; j < y1; ++j) {
        // Doubled offsets of the first pixel centre of the row from corner 0.
        const std::int64_t px = 2 * (origin_x + x0 - corners[0].x) + 1;
        const std::int64_t py = 2 * (origin_y + j - corners[0].y) + 1;
        std::int64_t nu = sign * (px * by - py * bx), nv = sign * (ax * py - ay * px);
        const std::int64_t step_u = sign * 2 * by, step_v = -sign * 2 * ay;
        std::uint32_t* row = dst.px + j * dst.stride;
        // Only the run of the row whose centres map inside the source rectangle.
        std::int64_t lo = 0, hi = x1 - x0;
        keep_inside(nu, step_u, d, lo, hi);
        keep_inside(nv, step_v, d, lo, hi);
        if (lo >= hi) continue;
        nu += lo * step_u;
        nv += lo * step_v;
        // u = floor(nu * w / d) and v = floor(nv * h / d), carried along the run with their remainders
        // (no division per pixel: on a 32-bit machine a 64-bit division is a library call).
        std::int64_t u = nu * w / d, ru = nu * w - u * d, v = nv * h / d, rv = nv * h - v * d;
        const std::int64_t du = floor_div(step_u * w, d), dru = step_u * w - du * d;
        const std::int64_t dv = floor_div(step_v * h, d), drv = step_v * h - dv * d;
        for (int i = x0 + static_cast<int>(lo); i < x0 + hi; ++i) {
            const int su = sx + static_cast<int>(u), sv = sy + static_cast<int>(v);
            const int ku = mx + static_cast<int>(u), kv = my + static_cast<int>(v);
            if (su >= 0 && sv >= 0 && su < src.width && sv < src.height && ku >= 0 && kv >= 0 && ku < mask.width &&
                kv < mask.height && mask.at(ku, kv))
                row[i] = src.px[sv * src.stride + su];
            u += du;
            ru += dru;
            if (ru >= d) {
                ru -= d;
                ++u;
            }
            v += dv;
            rv += drv;
            if (rv >= d) {
                rv -= d;
                ++v;
            }
        }
    }
}

void masked_rect_copy(Pixels32 dst, int origin_x, int origin_y, int x, int y, ConstPixels32 src, int sx, int sy,
                      int w, int h, MaskBits mask) {
    if (!dst.px || !src.px || !mask.bits) return;
    const int dx = x - origin_x, dy = y - origin_y;
    // Columns and rows i, j of the rectangle that land inside all three pictures.
    const int left = std::max({0, -dx, -sx}), top = std::max({0, -dy, -sy});
    const int right = std::min({w, dst.width - dx, src.width - sx, mask.width - sx});
    const int bottom = std::min({h, dst.height - dy, src.height - sy, mask.height - sy});
    for (int j = top; j < bottom; ++j) {
        std::uint32_t* out = dst.px + (dy + j) * dst.stride + dx;
        const std::uint32_t* in = src.px + (sy + j) * src.stride + sx;
        const std::uint8_t* bits = mask.bits + (sy + j) * mask.stride;
        for (int i = left; i < right; ++i) {
            const int k = sx + i;
            if ((bits[k >> 3] >> (7 - (k & 7))) & 1) out[i] = in[i];
        }
    }
}
