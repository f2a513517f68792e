// The pixel operations of PixImage: plain loops over the pixel words, each clipped to both images first.
#include "pix_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixweave {

PixImage::PixImage(PixImage&& other) noexcept
    : pixels(other.pixels), bitmap(other.bitmap), width(other.width), height(other.height) {
    other.pixels = nullptr;
    other.bitmap = nullptr;
    other.width = other.height = 0;
}

PixImage::~PixImage() { destroy(); }

PixImage& PixImage::operator=(PixImage&& other) noexcept {
    if (this == &other) return *this;
    destroy();
    pixels = other.pixels;
    bitmap = other.bitmap;
    width = other.width;
    height = other.height;
    other.pixels = nullptr;
    other.bitmap = nullptr;
    other.width = other.height = 0;
    return *this;
}

void PixImage::destroy() {
    if (bitmap) delete_section(bitmap);
    bitmap = nullptr;
    pixels = nullptr;
    width = height = 0;
}

PixImage PixImage::over(std::uint32_t* pixels, int width, int height) {
    PixImage image;
    if (pixels && width > 0 && height > 0) {
        image.pixels = pixels;
        image.width = width;
        image.height = height;
    }
    return image;
}

namespace {

// The part of a w x h source rectangle at (sx, sy) that lands inside dst at (dx, dy) and lies inside
// src. Worked in 64 bits so far-off coordinates cannot wrap.
struct Span {
    int dx, dy, sx, sy, w, h;
};

bool clip(const PixImage& dst, const PixImage& src, long long dx, long long dy, long long sx, long long sy,
          long long w, long long h, Span& out) {
    if (dst.empty() || src.empty() || w <= 0 || h <= 0) return false;
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({w, (long long)src.width - sx, (long long)dst.width - dx});
    h = std::min({h, (long long)src.height - sy, (long long)dst.height - dy});
    if (w <= 0 || h <= 0) return false;
    out = {int(dx), int(dy), int(sx), int(sy), int(w), int(h)};
    return true;
}

// Calls row(dst_row, src_row, width) for every row of the clipped span.
template <class Row>
void each_row(PixImage& dst, const PixImage& src, const Span& s, Row row) {
    std::uint32_t* d = dst.pixels + (long long)s.dy * dst.width + s.dx;
    const std::uint32_t* p = src.pixels + (long long)s.sy * src.width + s.sx;
    for (int j = 0; j < s.h; ++j, d += dst.width, p += src.width) row(d, p, s.w);
}

// (a + b) / 2 in each of the three colour bytes, truncating; bits 24-31 come out 0.
inline std::uint32_t average(std::uint32_t a, std::uint32_t b) {
    return ((a >> 1) & 0x7f7f7fu) + ((b >> 1) & 0x7f7f7fu) + (a & b & 0x010101u);
}

// n words := colour; black (the shows' only fill) as the C library's memset.
inline void fill_words(std::uint32_t* p, long long n, std::uint32_t colour) {
    if (colour == 0) std::memset(p, 0, std::size_t(n) * sizeof *p);
    else std::fill_n(p, n, colour);
}

inline int darken_channel(int c, int k) { return std::clamp(c - c * k / 100, 0, 255); }

void darken_row(std::uint32_t* d, const std::uint32_t* p, int w, int k) {
    int i = 0;
#if defined(__SSE2__)
    if (k > 0 && k < 100) {
        // c * k / 100 for c <= 255 is exactly the high half of c * ceil(k * 65536 / 100): the factor is
        // less than 1 above k * 655.36, which adds under 255 / 65536 to c * k / 100, whose fraction is a
        // whole number of hundredths, so the truncation never moves.
        // Both bytes of each 16-bit lane at once: the low one as it stands, the high one as c * 256,
        // whose product's high half is c * factor / 256, so its own high byte is the quotient.
        const __m128i factor = _mm_set1_epi16(short((k * 65536 + 99) / 100));
        const __m128i low = _mm_set1_epi16(0x00ff), high = _mm_set1_epi16(short(0xff00));
        const __m128i colour = _mm_set1_epi32(0x00ffffff);
        for (; i + 4 <= w; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i q_low = _mm_mulhi_epu16(_mm_and_si128(v, low), factor);
            const __m128i q_high = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(v, high), factor), high);
            const __m128i r = _mm_sub_epi8(v, _mm_or_si128(q_low, q_high));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(r, colour));
        }
    } else if (k == 0 || k == 100) {
        // the picture itself, or black
        const __m128i colour = _mm_set1_epi32(k == 0 ? 0x00ffffff : 0);
        for (; i + 4 <= w; i += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(v, colour));
        }
    }
#endif
    for (; i < w; ++i) {
        std::uint32_t s = p[i];
        d[i] = std::uint32_t(darken_channel(s & 0xff, k)) | std::uint32_t(darken_channel((s >> 8) & 0xff, k)) << 8 |
               std::uint32_t(darken_channel((s >> 16) & 0xff, k)) << 16;
    }
}

}  // namespace

void PixImage::fill(int blue, int green, int red) {
    if (empty()) return;
    const std::uint32_t colour = pix_rgb(red, green, blue);
    const std::size_t row_bytes = std::size_t(width) * sizeof *pixels;
    if ((colour & 0xff) == ((colour >> 8) & 0xff) && (colour & 0xff) == (colour >> 16)) {
        // black, white and the greys: every byte the same but the zero top byte
        if (colour == 0) {
            std::memset(pixels, 0, row_bytes * height);
            return;
        }
    }
    std::fill_n(pixels, width, colour);
    for (int y = 1; y < height; ++y) std::memcpy(pixels + std::size_t(y) * width, pixels, row_bytes);
}

void PixImage::fill_rect(int x, int y, int w, int h, int blue, int green, int red) {
    if (empty() || w <= 0 || h <= 0) return;
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>((long long)x + w, width), y1 = std::min<long long>((long long)y + h, height);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t colour = pix_rgb(red, green, blue);
    std::uint32_t* row = pixels + y0 * width + x0;
    if (x0 == 0 && x1 == width) {  // whole rows lie end to end
        fill_words(row, (y1 - y0) * width, colour);
        return;
    }
    for (long long j = y0; j < y1; ++j, row += width) fill_words(row, x1 - x0, colour);
}

void PixImage::fill_outside(int x, int y, int w, int h, int blue, int green, int red) {
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>((long long)x + w, width), y1 = std::min<long long>((long long)y + h, height);
    if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1) {
        fill(blue, green, red);
        return;
    }
    fill_rect(0, 0, width, int(y0), blue, green, red);
    fill_rect(0, int(y1), width, int(height - y1), blue, green, red);
    fill_rect(0, int(y0), int(x0), int(y1 - y0), blue, green, red);
    fill_rect(int(x1), int(y0), int(width - x1), int(y1 - y0), blue, green, red);
}

void PixImage::copy(const PixImage& src, int x, int y) { copy_rect(src, x, y, 0, 0, src.width, src.height); }

void PixImage::copy_rect(const PixImage& src, int dx, int dy, int sx, int sy, int w, int h) {
    Span s;
    if (!clip(*this, src, dx, dy, sx, sy, w, h, s)) return;
    each_row(*this, src, s, [](std::uint32_t* d, const std::uint32_t* p, int n) {
        std::memmove(d, p, std::size_t(n) * sizeof *d);
    });
}

void PixImage::and_blit(const PixImage& src, int x, int y) {
    Span s;
    if (!clip(*this, src, x, y, 0, 0, src.width, src.height, s)) return;
    each_row(*this, src, s, [](std::uint32_t* d, const std::uint32_t* p, int n) {
        for (int i = 0; i < n; ++i) d[i] &= p[i];
    });
}

void PixImage::or_blit(const PixImage& src, int x, int y) {
    Span s;
    if (!clip(*this, src, x, y, 0, 0, src.width, src.height, s)) return;
    each_row(*this, src, s, [](std::uint32_t* d, const std::uint32_t* p, int n) {
        for (int i = 0; i < n; ++i) d[i] |= p[i];
    });
}

void PixImage::darken_copy(const PixImage& src, int x, int y, int k) {
    Span s;
    if (!clip(*this, src, x, y, 0, 0, src.width, src.height, s)) return;
    each_row(*this, src, s, [k](std::uint32_t* d, const std::uint32_t* p, int n) { darken_row(d, p, n, k); });
}

namespace {

// One mosaic: blocks first..last-1 of the source's columns, landing at x; the destination columns they
// cover start at left and are cover wide.
struct Mosaic {
    PixImage& dst;
    const PixImage& src;
    int x, y;
    long long first, last, left;
    int span, cover;
    std::uint32_t* colour;  // one per block
    std::uint32_t* row;     // span pixels
};

#if defined(__SSE2__)
// (a + b) / 2 in every byte, truncating: the rounding-up average less the bit it rounded up by.
inline __m128i average4(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// The pixels at p, p + n, p + 2n and p + 3n: the same spot of four blocks side by side.
inline __m128i four_blocks(const std::uint32_t* p, int n) {
    // Four moves into registers and two interleaves: a set of four ints goes through the stack, and
    // the wide load that follows waits for the narrow stores.
    const __m128i a = _mm_cvtsi32_si128(int(p[0])), b = _mm_cvtsi32_si128(int(p[n]));
    const __m128i c = _mm_cvtsi32_si128(int(p[2 * n])), d = _mm_cvtsi32_si128(int(p[3 * n]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}
#endif

// The running blend of one band's blocks into colour[0 .. blocks - 1]: each block starts from its
// top-left pixel, then takes column offsets i = 1..n-1 outside and row offsets j = 1..rows inside, in
// that order (the picture's look depends on it), stopping at the source's right edge. The band starts
// at block first of a source sw pixels wide. Each block's chain is independent of its neighbours', so
// blocks whose every column lies inside the source run four or eight side by side in SSE2 registers,
// each lane the same chain of truncating averages as one block alone.
template <int N>
void blend_band(const std::uint32_t* band, int sw, long long first, long long blocks, int runtime_n, int rows,
                std::uint32_t* colour) {
    const int n = N ? N : runtime_n;
    long long k = 0;
#if defined(__SSE2__)
    const long long whole = std::min<long long>(blocks, sw / n - first);
    for (; k + 8 <= whole; k += 8) {
        const std::uint32_t* b = band + k * n;
        __m128i c0 = four_blocks(b, n), c1 = four_blocks(b + 4 * n, n);
        for (int i = 1; i < n; ++i)
            for (int j = 1; j <= rows; ++j) {
                const std::uint32_t* p = b + (long long)j * sw + i;
                c0 = average4(c0, four_blocks(p, n));
                c1 = average4(c1, four_blocks(p + 4 * n, n));
            }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + k), c0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + k + 4), c1);
    }
    for (; k + 4 <= whole; k += 4) {
        const std::uint32_t* b = band + k * n;
        __m128i c = four_blocks(b, n);
        for (int i = 1; i < n; ++i)
            for (int j = 1; j <= rows; ++j) c = average4(c, four_blocks(b + (long long)j * sw + i, n));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + k), c);
    }
#endif
    for (; k < blocks; ++k) {
        const std::uint32_t* b = band + k * n;
        const long long columns = std::min<long long>(n, sw - (first + k) * n);
        std::uint32_t c = b[0];
        for (int i = 1; i < columns; ++i)
            for (int j = 1; j <= rows; ++j) c = average(c, b[(long long)j * sw + i]);
        colour[k] = c;
    }
}

// The blocks band by band. N is the block size when the compiler may know it (2 to 11, the sizes the
// shows draw), 0 otherwise.
template <int N>
void mosaic_bands(const Mosaic& m, int runtime_n) {
    const int n = N ? N : runtime_n;
    const int sw = m.src.width, sh = m.src.height, width = m.dst.width, height = m.dst.height;
    const long long blocks = m.last - m.first;
    for (int by = 0; by < sh; by += n) {
        long long top = (long long)m.y + by;
        if (top < 0) continue;
        if (top >= height) break;
        const int rows = int(std::min<long long>({n, sh - by, height - top}));
        const std::uint32_t* band = m.src.pixels + (long long)by * sw + m.first * n;
        std::uint32_t* out = m.dst.pixels + top * width + m.left;
        const int blend_rows = std::min(n - 1, sh - 1 - by);
        blend_band<N>(band, sw, m.first, blocks, n, blend_rows, m.colour);
        // One row of the band, then the same row for each of the band's rows.
        const std::uint32_t* colour = m.colour;
        const long long whole = m.span / n;
        for (long long k = 0; k < whole; ++k) {
            const std::uint32_t c = colour[k] & 0x00ffffffu;
            for (int i = 0; i < n; ++i) m.row[k * n + i] = c;
        }
        for (long long i = whole * n; i < m.span; ++i) m.row[i] = colour[whole] & 0x00ffffffu;
        for (int r = 0; r < rows; ++r) std::memcpy(out + (long long)r * width, m.row, std::size_t(m.cover) * 4);
    }
}

}  // namespace

void PixImage::mosaic_copy(const PixImage& src, int x, int y, int n) {
    if (empty() || src.empty()) return;
    n = std::max(n, 1);
    const int sw = src.width;
    // The blocks whose top-left corner lands inside this image.
    long long first = x >= 0 ? 0 : (-(long long)x + n - 1) / n;
    long long last = std::min<long long>((sw + n - 1) / n, ((long long)width - x + n - 1) / n);
    if (x >= width || first >= last) return;
    // The destination columns they cover: from the first block's corner to the last block's end, cut
    // at both images' right edges.
    const long long left = x + first * n;
    const int span = int(std::min<long long>(last * n, sw) - first * n);
    const int cover = int(std::min<long long>(span, width - left));
    if (n == 1) {
        for (int j = std::max(0, -y); j < src.height && (long long)y + j < height; ++j) {
            const std::uint32_t* in = src.pixels + (long long)j * sw + first;
            std::uint32_t* out = pixels + ((long long)y + j) * width + left;
            for (int i = 0; i < cover; ++i) out[i] = in[i] & 0x00ffffffu;
        }
        return;
    }
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(last - first)), row(static_cast<std::size_t>(span));
    const Mosaic m{*this, src, x, y, first, last, left, span, cover, colour.data(), row.data()};
    switch (n) {
        case 2: mosaic_bands<2>(m, n); break;
        case 3: mosaic_bands<3>(m, n); break;
        case 4: mosaic_bands<4>(m, n); break;
        case 5: mosaic_bands<5>(m, n); break;
        case 6: mosaic_bands<6>(m, n); break;
        case 7: mosaic_bands<7>(m, n); break;
        case 8: mosaic_bands<8>(m, n); break;
        case 9: mosaic_bands<9>(m, n); break;
        case 10: mosaic_bands<10>(m, n); break;
        case 11: mosaic_bands<11>(m, n); break;
        default: mosaic_bands<0>(m, n); break;
    }
}

}  // namespace pixweave
