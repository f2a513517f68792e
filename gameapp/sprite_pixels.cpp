// The copies four pixels at a time where SSE2 is there (every i686 build of the games asks for it).
#include "sprite_pixels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gameapp {

namespace {

// Fills and combines rectangles of 32-bit pixels in memory, by plain copy, by OR or keyed with
// black as transparent. combine_pixels clips the rectangle once and hands each row, or each
// stretch of nonzero pixels recorded by OpaqueRuns, to a row routine that relies on those bounds.
// The SSE2 loops take four pixels at a time and leave the last zero to three to the scalar loops.
const std::uint32_t RGB_BITS = 0x00FFFFFFu;

void or_row(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(a, b));
    }
#endif
    for (; i < n; ++i) d[i] |= s[i];
}

void keyed_row(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(static_cast<int>(RGB_BITS)), zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // The top byte is masked off first, so 0xFF000000 counts as black too; an opaque pixel is
        // still stored with its own top byte.
        const __m128i black = _mm_cmpeq_epi32(_mm_and_si128(b, rgb), zero);
        if (_mm_movemask_epi8(black) == 0xFFFF) continue;  // four transparent pixels
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(black, a), _mm_andnot_si128(black, b)));
    }
#endif
    for (; i < n; ++i)
        if (s[i] & RGB_BITS) d[i] = s[i];
}

int max_of(int a, int b) { return a > b ? a : b; }
int min_of(int a, int b) { return a < b ? a : b; }

void combine_row(std::uint32_t* d, const std::uint32_t* s, int n, PixelOp op) {
    switch (op) {
    case PIXELS_COPY: std::memmove(d, s, static_cast<std::size_t>(n) * sizeof *d); break;
    case PIXELS_OR: or_row(d, s, n); break;
    default: keyed_row(d, s, n); break;
    }
}

}  // namespace

// Row y's runs lie from first_[y] up to first_[y + 1], equal for a row without any. The pixels 0 0
// 5 7 0 9 give the runs 2 to 4 and 5 to 6, ends exclusive. The test takes all 32 bits, so
// keyed_row must still check the pixels inside a run.
OpaqueRuns::OpaqueRuns(const Pixels& src) {
    first_.push_back(0);
    for (int y = 0; y < src.height; ++y) {
        const std::uint32_t* s = src.row(y);
        for (int x = 0; x < src.width;) {
            if (!s[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < src.width && s[x]) ++x;
            runs_.push_back(Run{from, x});
        }
        first_.push_back(static_cast<int>(runs_.size()));
    }
}

void fill_pixels(const Pixels& dst, Box box, std::uint32_t colour) {
    const Box b = clipped(box, Box{0, 0, dst.width, dst.height});
    if (b.empty()) return;
    for (int y = b.top; y < b.bottom; ++y) {
        std::uint32_t* d = dst.row(y);
        for (int x = b.left; x < b.right; ++x) d[x] = colour;
    }
}

void combine_pixels(const Pixels& dst, Box clip, int x, int y, const Pixels& src, int sx, int sy, int w, int h,
                    PixelOp op, const OpaqueRuns* runs) {
    // The source rectangle inside the source, moved with the destination.
    const int sx0 = max_of(sx, 0), sy0 = max_of(sy, 0);
    const int sx1 = min_of(sx + w, src.width), sy1 = min_of(sy + h, src.height);
    // With x = 10, sx = -2, w = 8 and a source 5 wide, columns 0 to 5 remain and land at 12 to 17.
    Box to{x + sx0 - sx, y + sy0 - sy, x + sx1 - sx, y + sy1 - sy};
    to = clipped(clipped(to, clip), Box{0, 0, dst.width, dst.height});
    if (to.empty()) return;
    const int n = to.right - to.left;
    const int from = sx + to.left - x;  // the source column at to.left
    // Runs must come from the same pixels as src; only the height is compared, and a mismatch
    // falls back to whole rows.
    const bool by_runs = runs && runs->height() == src.height;
    for (int ty = to.top; ty < to.bottom; ++ty) {
        std::uint32_t* d = dst.row(ty) + to.left;
        const int row = sy + ty - y;
        const std::uint32_t* s = src.row(row) + from;
        if (!by_runs) {
            combine_row(d, s, n, op);
            continue;
        }
        if (op == PIXELS_COPY) std::memset(d, 0, static_cast<std::size_t>(n) * sizeof *d);  // 0 between the runs
        for (const OpaqueRuns::Run* r = runs->begin(row); r != runs->end(row); ++r) {
            // Trims the run to the visible columns: run 2 to 4 with from = 3 and n = 4 leaves one
            // pixel, written at d.
            const int b = max_of(r->begin, from), e = min_of(r->end, from + n);
            if (b < e) combine_row(d + (b - from), s + (b - from), e - b, op);
        }
    }
}

}  // namespace gameapp
