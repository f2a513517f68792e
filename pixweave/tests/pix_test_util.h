// Small images for the pixel and effect tests: owned pixels behind a PixImage, pictures whose every
// pixel names its own coordinates, and a check that a screen shows black and one picture placed at (x, y).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pix_image.h"

namespace pixtest {

struct Img {
    std::vector<std::uint32_t> px;
    pixweave::PixImage image;
    Img(int w, int h, std::uint32_t value = 0) : px(std::size_t(w) * h, value) {
        image = pixweave::PixImage::over(px.data(), w, h);
    }
    int w() const { return image.width; }
    int h() const { return image.height; }
    std::uint32_t& at(int x, int y) { return px[std::size_t(y) * w() + x]; }
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w() + x]; }
};

// Pixel (x, y) = tag in red, x + 1 in green, y + 1 in blue: never black, and each one tells where it
// came from.
inline Img coded(int w, int h, int tag = 0x40) {
    Img img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y) = pixweave::pix_rgb(tag, x + 1, y + 1);
    return img;
}

// Every screen pixel is outside (the background) or, where the picture lies at (x, y), look(i, j).
template <class Look>
testing::AssertionResult shows(const Img& screen, int x, int y, int w, int h, std::uint32_t outside, Look look) {
    int bad = 0;
    std::ostringstream out;
    for (int j = 0; j < screen.h(); ++j)
        for (int i = 0; i < screen.w(); ++i) {
            int pi = i - x, pj = j - y;
            bool in = pi >= 0 && pj >= 0 && pi < w && pj < h;
            std::uint32_t want = in ? look(pi, pj) : outside, got = screen.at(i, j);
            if (got != want && bad++ < 4)
                out << " (" << i << ", " << j << ") is " << std::hex << got << ", expected " << want << std::dec << ";";
        }
    if (bad == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad << " pixels differ:" << out.str();
}

// The screen is black but for the picture at (x, y), clipped.
inline testing::AssertionResult shows_picture(const Img& screen, const Img& picture, int x, int y) {
    return shows(screen, x, y, picture.w(), picture.h(), 0, [&](int i, int j) { return picture.at(i, j); });
}

// The mosaic as words describe it, written plainly: the picture cut into n x n blocks from its top-left
// corner; each block's colour starts as its top-left pixel, then for each column offset i = 1..n-1 and,
// inside it, each row offset j = 1..n-1 (neither passing the picture's edges) each of blue, green and
// red becomes (itself + that pixel's) / 2. A block whose top-left corner would land left of or above
// the screen is left out; the rest is painted where it lies on the screen. Bits 24-31 of the picture
// take no part and come out 0.
inline Img mosaic_reference(const Img& background, const Img& picture, int x, int y, int n) {
    Img out(background.w(), background.h());
    out.px = background.px;
    for (int by = 0; by < picture.h(); by += n)
        for (int bx = 0; bx < picture.w(); bx += n) {
            if (x + bx < 0 || y + by < 0) continue;
            int channel[3];
            for (int c = 0; c < 3; ++c) channel[c] = (picture.at(bx, by) >> (8 * c)) & 0xff;
            for (int i = 1; i < n && bx + i < picture.w(); ++i)
                for (int j = 1; j < n && by + j < picture.h(); ++j)
                    for (int c = 0; c < 3; ++c)
                        channel[c] = (channel[c] + int((picture.at(bx + i, by + j) >> (8 * c)) & 0xff)) / 2;
            const std::uint32_t colour = pixweave::pix_rgb(channel[2], channel[1], channel[0]);
            for (int v = 0; v < n && by + v < picture.h(); ++v)
                for (int u = 0; u < n && bx + u < picture.w(); ++u) {
                    const int sx = x + bx + u, sy = y + by + v;
                    if (sx < out.w() && sy < out.h()) out.at(sx, sy) = colour;
                }
        }
    return out;
}

// A picture with no two neighbours alike and bits 24-31 set: every channel of every pixel from a small
// generator, so a blend that takes a wrong pixel, a wrong order or a wrong edge shows.
inline Img speckled(int w, int h, std::uint32_t seed = 12345) {
    Img img(w, h);
    for (auto& p : img.px) {
        seed = seed * 1103515245u + 12345u;
        p = (seed >> 4) | 0xa5000000u;
    }
    return img;
}

// Screens equal pixel for pixel; the first few differences named.
inline testing::AssertionResult same_pixels(const Img& got, const Img& want) {
    int bad = 0;
    std::ostringstream out;
    for (int j = 0; j < got.h(); ++j)
        for (int i = 0; i < got.w(); ++i)
            if (got.at(i, j) != want.at(i, j) && bad++ < 4)
                out << " (" << i << ", " << j << ") is " << std::hex << got.at(i, j) << ", expected " << want.at(i, j)
                    << std::dec << ";";
    if (bad == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad << " pixels differ:" << out.str();
}

inline bool all_black(const Img& screen) {
    for (auto p : screen.px)
        if (p) return false;
    return true;
}

}  // namespace pixtest
