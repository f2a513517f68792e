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

inline bool all_black(const Img& screen) {
    for (auto p : screen.px)
        if (p) return false;
    return true;
}

}  // namespace pixtest
