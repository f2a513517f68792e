// A picture the test composes by hand from a program's own bitmaps, to compare a painted frame with:
// opaque copies, masked copies (the sprite where the mask is white, the picture kept where it is
// black) and constant-alpha blends, each clipped to both pictures.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testkit.h"

namespace testkit {

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    Picture() = default;
    Picture(int width, int height, std::uint32_t rgb = 0) : w(width), h(height), px(width * height, rgb) {}
    explicit Picture(const Canvas& c) : Picture(c.width(), c.height()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * w + x] = c.pixel(x, y);
    }
    std::uint32_t& at(int x, int y) { return px[y * w + x]; }
    std::uint32_t at(int x, int y) const { return px[y * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    void copy(int x, int y, int cw, int ch, const Picture& src, int sx, int sy) {
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i)
                if (inside(x + i, y + j) && src.inside(sx + i, sy + j)) at(x + i, y + j) = src.at(sx + i, sy + j);
    }
    void masked(int x, int y, int cw, int ch, const Picture& src, const Picture& mask, int sx, int sy) {
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i)
                if (inside(x + i, y + j) && src.inside(sx + i, sy + j) && (mask.at(sx + i, sy + j) & 0xFFFFFF))
                    at(x + i, y + j) = src.at(sx + i, sy + j);
    }
    // dst = (src * alpha + dst * (255 - alpha)) / 255 per channel, within one level of rounding.
    void blend(int x, int y, int cw, int ch, std::uint32_t rgb, int alpha) {
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i) {
                if (!inside(x + i, y + j)) continue;
                std::uint32_t d = at(x + i, y + j), out = 0;
                for (int s = 0; s < 24; s += 8) {
                    int a = (rgb >> s) & 255, b = (d >> s) & 255;
                    out |= static_cast<std::uint32_t>((a * alpha + b * (255 - alpha) + 127) / 255) << s;
                }
                at(x + i, y + j) = out;
            }
    }
};

// "" when the canvas shows the picture (each channel within `tolerance`), else how many pixels differ
// and the first of them.
inline std::string differences(const Canvas& got, const Picture& want, int tolerance = 0) {
    int bad = 0, fx = 0, fy = 0;
    std::uint32_t g0 = 0, w0 = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            std::uint32_t g = got.pixel(x, y), w = want.at(x, y);
            bool same = true;
            for (int s = 0; s < 24; s += 8) {
                int d = static_cast<int>((g >> s) & 255) - static_cast<int>((w >> s) & 255);
                if (d > tolerance || d < -tolerance) same = false;
            }
            if (!same && bad++ == 0) fx = x, fy = y, g0 = g, w0 = w;
        }
    if (!bad) return "";
    char text[128];
    std::snprintf(text, sizeof text, "%d pixels differ; first at (%d, %d): painted %06X, expected %06X", bad, fx, fy,
                  static_cast<unsigned>(g0), static_cast<unsigned>(w0));
    return text;
}

// A bitmap resource by number as a picture (empty when it does not load).
inline Picture picture_of_resource(HMODULE module, int id) {
    Canvas* c = canvas_of_resource(module, MAKEINTRESOURCEA(id));
    if (!c) return Picture();
    Picture p(*c);
    delete c;
    return p;
}

// What the screen shows of a window, brought above the others first (without activating it).
inline Picture window_on_screen(HWND window) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Canvas* shot = capture_screen(window_rect(window));
    Picture p(*shot);
    delete shot;
    return p;
}

}  // namespace testkit
