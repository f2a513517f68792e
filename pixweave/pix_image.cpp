// The pixel operations of PixImage: plain loops over the pixel words, each clipped to both images first.
#include "pix_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define PIXWEAVE_AVX2 1  // wider copies, taken only where the processor and the system have them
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

// n words := colour; black (the shows' only fill) as the C library's memset.
inline void fill_words(std::uint32_t* p, long long n, std::uint32_t colour) {
    if (n <= 0) return;
    if (colour == 0) std::memset(p, 0, std::size_t(n) * sizeof *p);
    else std::fill_n(p, n, colour);
}

// Hands out the rows an operation draws, top to bottom. Around black, each row handed out first blacks
// every word between the last row's drawn end and its own start (all of them before the first row), and
// finish blacks the words after the last row's end: one run of black between each two drawn rows.
class Rows {
public:
    Rows(PixImage& dst, Around around) : dst_(dst), black_(around == AROUND_BLACK) {}
    // Row y of dst from column x, of which the caller draws the next w words.
    std::uint32_t* at(long long y, long long x, long long w) {
        const long long start = y * dst_.width + x;
        if (black_) {
            fill_words(dst_.pixels + next_, start - next_, 0);
            next_ = start + w;
        }
        return dst_.pixels + start;
    }
    void finish() {
        if (black_) fill_words(dst_.pixels + next_, (long long)dst_.width * dst_.height - next_, 0);
    }

private:
    PixImage& dst_;
    bool black_;
    long long next_ = 0;  // the first word no row has reached yet
};

// Calls row(dst_row, src_row, width) for every row of the clipped span.
template <class Row>
void each_row(PixImage& dst, const PixImage& src, const Span& s, Around around, Row row) {
    Rows rows(dst, around);
    const std::uint32_t* p = src.pixels + (long long)s.sy * src.width + s.sx;
    for (int j = 0; j < s.h; ++j, p += src.width) row(rows.at((long long)s.dy + j, s.dx, s.w), p, s.w);
    rows.finish();
}

// (a + b) / 2 in each of the three colour bytes, truncating; bits 24-31 come out 0.
inline std::uint32_t average(std::uint32_t a, std::uint32_t b) {
    return ((a >> 1) & 0x7f7f7fu) + ((b >> 1) & 0x7f7f7fu) + (a & b & 0x010101u);
}

inline int darken_channel(int c, int k) { return std::clamp(c - c * k / 100, 0, 255); }

inline std::uint32_t darken_pixel(std::uint32_t s, int k) {
    return std::uint32_t(darken_channel(s & 0xff, k)) | std::uint32_t(darken_channel((s >> 8) & 0xff, k)) << 8 |
           std::uint32_t(darken_channel((s >> 16) & 0xff, k)) << 16;
}

// c * k / 100 for c <= 255 is exactly the high half of c * ceil(k * 65536 / 100): the factor is less than
// 1 above k * 655.36, which adds under 255 / 65536 to c * k / 100, whose fraction is a whole number of
// hundredths, so the truncation never moves.
// Each byte widened to a 16-bit lane, multiplied and narrowed again, then taken off its own byte. The top
// byte is widened under 0x7f and multiplied by 0xffff, which leaves at least 0x7eff: it narrows to 255, and
// the saturating subtraction takes the top byte to 0.
inline short darken_factor(int k) { return short((k * 65536 + 99) / 100); }

#if defined(PIXWEAVE_AVX2)
// The same in 256-bit registers, eight pixels a step (unpacking and packing stay inside each half, so the
// pixels come out in their order). Returns how many pixels it darkened: all but fewer than eight at the end.
__attribute__((target("avx2"))) int darken_row_avx2(std::uint32_t* d, const std::uint32_t* p, int w, int k) {
    int i = 0;
    const short f = darken_factor(k);
    const __m256i factor = _mm256_set_epi16(-1, f, f, f, -1, f, f, f, -1, f, f, f, -1, f, f, f);
    const __m256i top = _mm256_set1_epi32(0x7f000000);
    for (; i + 8 <= w; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(v, top), factor);
        const __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(v, top), factor);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_subs_epu8(v, _mm256_packus_epi16(lo, hi)));
    }
    _mm256_zeroupper();
    return i;
}

// The same in 512-bit registers, sixteen pixels a step, each store a whole aligned 64 bytes of the
// destination but the first and last, which are masked to the pixels of the row.
__attribute__((target("avx512f,avx512bw"))) void darken_row_avx512(std::uint32_t* d, const std::uint32_t* p, int w,
                                                                    int k) {
    const unsigned short f = static_cast<unsigned short>(darken_factor(k));
    const __m512i factor = _mm512_set1_epi64(static_cast<long long>(0xffffull << 48 | std::uint64_t(f) << 32 |
                                                                    std::uint64_t(f) << 16 | f));
    const __m512i top = _mm512_set1_epi32(0x7f000000);
    auto darken = [&](__m512i v) __attribute__((target("avx512f,avx512bw"))) {
        const __m512i lo = _mm512_mulhi_epu16(_mm512_unpacklo_epi8(v, top), factor);
        const __m512i hi = _mm512_mulhi_epu16(_mm512_unpackhi_epi8(v, top), factor);
        return _mm512_subs_epu8(v, _mm512_packus_epi16(lo, hi));
    };
    auto first = [](int n) { return static_cast<__mmask16>((1u << n) - 1); };  // n below 16
    int i = std::min(w, int((64 - (reinterpret_cast<std::uintptr_t>(d) & 63)) & 63) / 4);
    if (i > 0) _mm512_mask_storeu_epi32(d, first(i), darken(_mm512_maskz_loadu_epi32(first(i), p)));
    for (; i + 16 <= w; i += 16) _mm512_store_si512(d + i, darken(_mm512_loadu_si512(p + i)));
    if (i < w) _mm512_mask_storeu_epi32(d + i, first(w - i), darken(_mm512_maskz_loadu_epi32(first(w - i), p + i)));
    _mm256_zeroupper();
}

// Asked once: the widest path the processor has and the system keeps the registers of (the compiler's
// check reads both).
PixPath widest_there() {
    static const PixPath widest = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return PIX_AVX512;
        return __builtin_cpu_supports("avx2") ? PIX_AVX2 : PIX_SSE2;
    }();
    return widest;
}
#endif

PixPath g_path = PIX_AVX512;  // as asked; taken as far as the processor has it

// The path the copies take: the one asked for, or the widest the processor has if that is narrower.
PixPath path_taken() {
#if defined(PIXWEAVE_AVX2)
    return std::min(g_path, widest_there());
#else
    return PIX_SSE2;
#endif
}

void darken_row(std::uint32_t* d, const std::uint32_t* p, int w, int k) {
    int i = 0;
#if defined(__SSE2__)
    if (k >= 0 && k < 100) {
#if defined(PIXWEAVE_AVX2)
        const PixPath path = path_taken();
        if (path == PIX_AVX512 && w >= 16) {
            darken_row_avx512(d, p, w, k);
            return;
        }
        if (path == PIX_AVX2 && w >= 16) i = darken_row_avx2(d, p, w, k);
#endif
        const short f = darken_factor(k);
        const __m128i factor = _mm_set_epi16(-1, f, f, f, -1, f, f, f);
        const __m128i top = _mm_set1_epi32(0x7f000000);
        auto darken4 = [&](__m128i v) {
            const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(v, top), factor);
            const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(v, top), factor);
            return _mm_subs_epu8(v, _mm_packus_epi16(lo, hi));
        };
        for (; i + 8 <= w; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), darken4(a));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), darken4(b));
        }
        if (i + 4 <= w) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             darken4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
            i += 4;
        }
    } else if (k == 100) {
        fill_words(d, w, 0);
        return;
    }
#endif
    for (; i < w; ++i) d[i] = darken_pixel(p[i], k);
}

#if defined(PIXWEAVE_AVX2)
// n words from p to d, n at least 16, the two apart: the first sixteen and the last sixteen unaligned, and
// between them whole aligned 64-byte lines of the destination, two 32-byte stores a line. (A wider copy
// is no faster; the C library's copy and one aligned to 16 bytes are slower.)
__attribute__((target("avx2"))) void copy_row_avx2(std::uint32_t* d, const std::uint32_t* p, int n) {
    auto sixteen = [](std::uint32_t* to, const std::uint32_t* from) __attribute__((target("avx2"))) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8), b);
    };
    sixteen(d, p);
    int i = 16 - int((reinterpret_cast<std::uintptr_t>(d) & 63) / 4);  // d + i starts a line
    for (; i + 16 <= n; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 8));
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), a);
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 8), b);
    }
    if (i < n) sixteen(d + n - 16, p + n - 16);
    _mm256_zeroupper();
}
#endif

// n words from p to d, which do not overlap.
void copy_row(std::uint32_t* d, const std::uint32_t* p, int n) {
#if defined(PIXWEAVE_AVX2)
    if (n >= 16 && path_taken() >= PIX_AVX2) {
        copy_row_avx2(d, p, n);
        return;
    }
#endif
    std::memcpy(d, p, std::size_t(n) * sizeof *d);
}

}  // namespace

PixPath pix_allow_path(PixPath widest) {
    g_path = widest;
    return path_taken();
}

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

void PixImage::copy(const PixImage& src, int x, int y, Around around) {
    copy_rect(src, x, y, 0, 0, src.width, src.height, around);
}

void PixImage::copy_rect(const PixImage& src, int dx, int dy, int sx, int sy, int w, int h, Around around) {
    Span s;
    if (!clip(*this, src, dx, dy, sx, sy, w, h, s)) {
        if (around == AROUND_BLACK) fill(0, 0, 0);
        return;
    }
    const bool apart = src.pixels + (long long)src.width * src.height <= pixels ||
                       pixels + (long long)width * height <= src.pixels;
    each_row(*this, src, s, around, [apart](std::uint32_t* d, const std::uint32_t* p, int n) {
        if (apart) copy_row(d, p, n);
        else std::memmove(d, p, std::size_t(n) * sizeof *d);
    });
}

void PixImage::and_blit(const PixImage& src, int x, int y) {
    Span s;
    if (!clip(*this, src, x, y, 0, 0, src.width, src.height, s)) return;
    each_row(*this, src, s, AROUND_KEPT, [](std::uint32_t* d, const std::uint32_t* p, int n) {
        for (int i = 0; i < n; ++i) d[i] &= p[i];
    });
}

void PixImage::or_blit(const PixImage& src, int x, int y) {
    Span s;
    if (!clip(*this, src, x, y, 0, 0, src.width, src.height, s)) return;
    each_row(*this, src, s, AROUND_KEPT, [](std::uint32_t* d, const std::uint32_t* p, int n) {
        for (int i = 0; i < n; ++i) d[i] |= p[i];
    });
}

void PixImage::or_and_rect(const PixImage& mask, const PixImage& frame, int x, int y, int w, int h) {
    if (empty() || mask.empty() || frame.empty() || w <= 0 || h <= 0) return;
    const long long x0 = std::max(x, 0), y0 = std::max(y, 0);
    const long long x1 = std::min({(long long)x + w, (long long)width, (long long)mask.width, (long long)frame.width});
    const long long y1 = std::min({(long long)y + h, (long long)height, (long long)mask.height, (long long)frame.height});
    for (long long j = y0; j < y1; ++j) {
        std::uint32_t* d = pixels + j * width;
        const std::uint32_t* m = mask.pixels + j * mask.width;
        const std::uint32_t* f = frame.pixels + j * frame.width;
        for (long long i = x0; i < x1; ++i) d[i] = (d[i] | m[i]) & f[i];
    }
}

void PixImage::darken_copy(const PixImage& src, int x, int y, int k, Around around) {
    Span s;
    if (!clip(*this, src, x, y, 0, 0, src.width, src.height, s)) {
        if (around == AROUND_BLACK) fill(0, 0, 0);
        return;
    }
    each_row(*this, src, s, around, [k](std::uint32_t* d, const std::uint32_t* p, int n) { darken_row(d, p, n, k); });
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
    std::uint32_t* row;     // span pixels and 3 more (the whole blocks' stores run up to 3 past them)
};

#if defined(__SSE2__)
// A blend kept complemented: (a + b) / 2 truncating is 255 less the rounding-up average of 255 - a and
// 255 - b, so a chain of truncating averages is the chain of rounding-up averages of the complements,
// one instruction a step.
inline __m128i complement(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi32(-1)); }

// The pixels at p, p + n, p + 2n and p + 3n: the same spot of four blocks side by side.
inline __m128i four_blocks(const std::uint32_t* p, int n) {
    // Four moves into registers and two interleaves: a set of four ints goes through the stack, and
    // the wide load that follows waits for the narrow stores.
    const __m128i a = _mm_cvtsi32_si128(int(p[0])), b = _mm_cvtsi32_si128(int(p[n]));
    const __m128i c = _mm_cvtsi32_si128(int(p[2 * n])), d = _mm_cvtsi32_si128(int(p[3 * n]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// The pixels at p and p + 1 of four blocks side by side (p, p + n, p + 2n, p + 3n): two columns of
// each block, read two at a time.
inline void pair_blocks(const std::uint32_t* p, int n, __m128i& first, __m128i& second) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 2 * n));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 3 * n));
    const __m128 x = _mm_castsi128_ps(_mm_unpacklo_epi64(a, b)), y = _mm_castsi128_ps(_mm_unpacklo_epi64(c, d));
    first = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
    second = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
}
#endif

#if defined(__SSE2__)
// The blends of eight blocks side by side, the first at b, rows `stride` words apart, into out[0..7]: the
// four_blocks lanes of b and of b + 4n, each the same chain of truncating averages as one block alone.
// The block in lane `cut` (if any) stops after column `cut_after`, as a block cut by the source's right
// edge does: its lane is kept as it stands then, and the columns it reads after are not its own.
template <int N, bool Cut>
inline void blend_eight(const std::uint32_t* b, long long stride, int runtime_n, int rows, int cut, int cut_after,
                        std::uint32_t* out) {
    const int n = N ? N : runtime_n;
    __m128i c0 = complement(four_blocks(b, n)), c1 = complement(four_blocks(b + 4 * n, n));
    __m128i kept0 = c0, kept1 = c1;
    int i = 1;
    // Two columns at a time where the size is known (a band has fewer rows than N): the second
    // column's pixels kept until the first's are taken.
    for (; N != 0 && i + 1 < n; i += 2) {
        __m128i next0[N ? N : 1], next1[N ? N : 1];
        for (int j = 1; j <= rows; ++j) {
            const std::uint32_t* p = b + j * stride + i;
            __m128i a, z;
            pair_blocks(p, n, a, z);
            c0 = _mm_avg_epu8(c0, complement(a));
            next0[j - 1] = complement(z);
            pair_blocks(p + 4 * n, n, a, z);
            c1 = _mm_avg_epu8(c1, complement(a));
            next1[j - 1] = complement(z);
        }
        if (Cut && i == cut_after) kept0 = c0, kept1 = c1;
        for (int j = 1; j <= rows; ++j) {
            c0 = _mm_avg_epu8(c0, next0[j - 1]);
            c1 = _mm_avg_epu8(c1, next1[j - 1]);
        }
        if (Cut && i + 1 == cut_after) kept0 = c0, kept1 = c1;
    }
    for (; i < n; ++i) {
        for (int j = 1; j <= rows; ++j) {
            const std::uint32_t* p = b + j * stride + i;
            c0 = _mm_avg_epu8(c0, complement(four_blocks(p, n)));
            c1 = _mm_avg_epu8(c1, complement(four_blocks(p + 4 * n, n)));
        }
        if (Cut && i == cut_after) kept0 = c0, kept1 = c1;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), complement(c0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), complement(c1));
    if (Cut && cut >= 0) {
        std::uint32_t kept[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), complement(kept0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + 4), complement(kept1));
        out[cut] = kept[cut];
    }
}
#endif

// The running blend of one band's blocks into colour[0 .. blocks - 1]: each block starts from its
// top-left pixel, then takes column offsets i = 1..n-1 outside and row offsets j = 1..rows inside, in
// that order (the picture's look depends on it), stopping at the source's right edge. The band starts
// at block first of a source sw pixels wide, room words before the source's end. Each block's chain is
// independent of its neighbours', so the blocks run eight side by side in SSE2 registers, the last few
// (the one cut by the source's edge among them) as eight too where the reads stay inside the source;
// what is left then (or a last block alone, cheaper on its own) goes four side by side and one by one.
template <int N>
void blend_band(const std::uint32_t* band, int sw, long long first, long long blocks, int runtime_n, int rows,
                long long room, std::uint32_t* colour) {
    const int n = N ? N : runtime_n;
    long long k = 0;
#if defined(__SSE2__)
    const long long whole = std::min<long long>(blocks, sw / n - first);
    if (N == 2) {
        // Blocks of 2 take one pixel each from two rows: the even columns of the first row (and the odd
        // ones of the second) of four blocks are two loads and one shuffle.
        auto even = [](const std::uint32_t* p) {
            return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                                   _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4))),
                                                   _MM_SHUFFLE(2, 0, 2, 0)));
        };
        auto odd = [](const std::uint32_t* p) {
            return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                                   _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4))),
                                                   _MM_SHUFFLE(3, 1, 3, 1)));
        };
        for (; k + 4 <= whole; k += 4) {
            const std::uint32_t* b = band + k * 2;
            __m128i c = even(b);
            if (rows > 0) c = complement(_mm_avg_epu8(complement(c), complement(odd(b + sw))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + k), c);
        }
    }
    for (; k + 8 <= whole; k += 8) blend_eight<N, false>(band + k * n, sw, n, rows, -1, -1, colour + k);
    if (blocks - k >= 2 && (long long)rows * sw + (k + 8) * n <= room) {
        // Two to eight blocks are left (the whole ones fewer than eight, and the one cut by the edge), and
        // eight blocks' reads stay inside the image: the lanes past them read pixels of no block of theirs
        // (the rest of the row, the start of the next) and are left out.
        std::uint32_t out[8];
        const long long left = blocks - k;
        const long long columns = std::min<long long>(left * n, sw - (first + k) * n);
        const int cut = columns < left * n ? int(left - 1) : -1;
        blend_eight<N, true>(band + k * n, sw, n, rows, cut, cut >= 0 ? int(columns - cut * n - 1) : -1, out);
        std::memcpy(colour + k, out, std::size_t(left) * 4);
        return;
    }
    for (; k + 4 <= whole; k += 4) {
        const std::uint32_t* b = band + k * n;
        __m128i c = complement(four_blocks(b, n));
        for (int i = 1; i < n; ++i)
            for (int j = 1; j <= rows; ++j) c = _mm_avg_epu8(c, complement(four_blocks(b + (long long)j * sw + i, n)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + k), complement(c));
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
// One row of a band: each block's colour (bits 24-31 cleared) over its n columns, the last block cut at
// span. In SSE2 four columns a store, each block's last store running into the next block, which the
// next block's first store then covers, and past the whole blocks into the 3 words after the span.
template <int N>
void band_row(std::uint32_t* row, const std::uint32_t* colour, int runtime_n, int span) {
    const int n = N ? N : runtime_n;
    const long long whole = span / n;
    long long k = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0x00ffffff);
    if (n == 2) {  // two blocks' colours a store
        for (; k + 4 <= whole; k += 4) {
            const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + k)), mask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k * 2), _mm_unpacklo_epi32(c, c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k * 2 + 4), _mm_unpackhi_epi32(c, c));
        }
    }
    if (n == 3) {  // four blocks' colours in three stores
        for (; k + 4 <= whole; k += 4) {
            const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + k)), mask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k * 3), _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k * 3 + 4), _mm_shuffle_epi32(c, _MM_SHUFFLE(2, 2, 1, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k * 3 + 8), _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 2)));
        }
    }
    for (; k < whole; ++k) {
        const __m128i c = _mm_set1_epi32(int(colour[k] & 0x00ffffffu));
        for (int i = 0; i < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k * n + i), c);
    }
#endif
    for (; k < whole; ++k) {
        const std::uint32_t c = colour[k] & 0x00ffffffu;
        for (int i = 0; i < n; ++i) row[k * n + i] = c;
    }
    for (long long i = whole * n; i < span; ++i) row[i] = colour[whole] & 0x00ffffffu;
}

// The blocks band by band, each band's row copied to each of its rows as the rows come. N is the block
// size when the compiler may know it (2 to 11, the sizes the shows draw), 0 otherwise.
template <int N>
void mosaic_bands(const Mosaic& m, int runtime_n, Rows& out) {
    const int n = N ? N : runtime_n;
    const int sw = m.src.width, sh = m.src.height, height = m.dst.height;
    const long long blocks = m.last - m.first;
    for (int by = 0; by < sh; by += n) {
        long long top = (long long)m.y + by;
        if (top < 0) continue;
        if (top >= height) break;
        const int rows = int(std::min<long long>({n, sh - by, height - top}));
        const std::uint32_t* band = m.src.pixels + (long long)by * sw + m.first * n;
        const int blend_rows = std::min(n - 1, sh - 1 - by);
        blend_band<N>(band, sw, m.first, blocks, n, blend_rows, m.src.pixels + (long long)sw * sh - band, m.colour);
        band_row<N>(m.row, m.colour, n, m.span);
        for (int r = 0; r < rows; ++r) std::memcpy(out.at(top + r, m.left, m.cover), m.row, std::size_t(m.cover) * 4);
    }
}

}  // namespace

void PixImage::mosaic_copy(const PixImage& src, int x, int y, int n, Around around) {
    if (empty()) return;
    if (around == AROUND_BLACK && (x < 0 || y < 0)) {  // blocks left out: black first, then the mosaic
        fill(0, 0, 0);
        around = AROUND_KEPT;
    }
    Rows out(*this, around);
    n = std::max(n, 1);
    const int sw = src.width;
    // The blocks whose top-left corner lands inside this image.
    long long first = x >= 0 ? 0 : (-(long long)x + n - 1) / n;
    long long last = std::min<long long>((sw + n - 1) / n, ((long long)width - x + n - 1) / n);
    if (src.empty() || x >= width || first >= last) {
        out.finish();
        return;
    }
    // The destination columns they cover: from the first block's corner to the last block's end, cut
    // at both images' right edges.
    const long long left = x + first * n;
    const int span = int(std::min<long long>(last * n, sw) - first * n);
    const int cover = int(std::min<long long>(span, width - left));
    if (n == 1) {
        for (int j = std::max(0, -y); j < src.height && (long long)y + j < height; ++j) {
            const std::uint32_t* in = src.pixels + (long long)j * sw + first;
            std::uint32_t* row = out.at((long long)y + j, left, cover);
            for (int i = 0; i < cover; ++i) row[i] = in[i] & 0x00ffffffu;
        }
        out.finish();
        return;
    }
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(last - first)), row(static_cast<std::size_t>(span) + 3);
    const Mosaic m{*this, src, x, y, first, last, left, span, cover, colour.data(), row.data()};
    switch (n) {
        case 2: mosaic_bands<2>(m, n, out); break;
        case 3: mosaic_bands<3>(m, n, out); break;
        case 4: mosaic_bands<4>(m, n, out); break;
        case 5: mosaic_bands<5>(m, n, out); break;
        case 6: mosaic_bands<6>(m, n, out); break;
        case 7: mosaic_bands<7>(m, n, out); break;
        case 8: mosaic_bands<8>(m, n, out); break;
        case 9: mosaic_bands<9>(m, n, out); break;
        case 10: mosaic_bands<10>(m, n, out); break;
        case 11: mosaic_bands<11>(m, n, out); break;
        default: mosaic_bands<0>(m, n, out); break;
    }
    out.finish();
}

}  // namespace pixweave
