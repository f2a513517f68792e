// hourhand's picture drawn through the frame's real paint into memory and compared, pixel by pixel,
// with what its own bitmaps predict: at the quarter hours the hands stand at whole quarter turns, so
// where each of their pixels lands is known exactly. Then the dial at any time (its hands' tips where
// the transform puts them), the looks of the README, and many thousands of paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analog_face.h"
#include "clockframe/tests/frame_pictures.h"
#include "robustness.h"
#include "testkit.h"

using namespace analog;

namespace {

using testkit::Canvas;

std::unique_ptr<Canvas> art(int id) {
    return std::unique_ptr<Canvas>(testkit::canvas_of_resource(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(id)));
}

const int kBacks[3] = {BMP_BACK_0, BMP_BACK_1, BMP_BACK_2};
const int kHours[3] = {BMP_HOUR_0, BMP_HOUR_1, BMP_HOUR_2};
const int kMinutes[3] = {BMP_MINUTE_0, BMP_MINUTE_1, BMP_MINUTE_2};

struct Picture {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(kWidth * kHeight);
    std::uint32_t& at(int x, int y) { return px[y * kWidth + x]; }
    void put(int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) at(x, y) = c;
    }
};

bool set(const Canvas& mask, int x, int y) { return mask.pixel(x, y) == 0xFFFFFF; }

// A sprite copied where its mask is white, at (x, y).
void stamp(Picture& p, const Canvas& image, const Canvas& mask, int x, int y, int sx = 0, int sy = 0, int w = 0,
           int h = 0) {
    w = w ? w : image.width();
    h = h ? h : image.height();
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u)
            if (set(mask, sx + u, sy + v)) p.put(x + u, y + v, image.pixel(sx + u, sy + v));
}

// A hand turned by whole quarter turns: each pixel's centre, taken about the pivot, turned clockwise.
void hand(Picture& p, const Canvas& image, const Canvas& mask, const HandShape& shape, int quarters) {
    for (int v = 0; v < shape.h; ++v)
        for (int u = 0; u < shape.w; ++u) {
            if (!set(mask, u, v)) continue;
            double a = u + 0.5 - shape.pivot_x, b = v + 0.5 - shape.pivot_y;
            for (int q = 0; q < quarters; ++q) {
                double t = a;
                a = -b;
                b = t;
            }
            p.put(static_cast<int>(std::floor(kCentreX + a)), static_cast<int>(std::floor(kCentreY + b)), image.pixel(u, v));
        }
}

struct Face : testing::Test {
    AnalogFace face;
    ClockFrameWindow frame{kAnalogClock, face, GetModuleHandleW(nullptr)};
    Canvas canvas{kWidth, kHeight};

    void load(int variant) {
        frame.FaceVariant = variant;
        face.LoadFace(frame);
    }
    void tick(int year, int month, int day, int hour, int minute, int second, int ms) {
        frame.now = {static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day),
                     static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second),
                     static_cast<WORD>(ms)};
        face.TickFace(frame);
    }
    void paint(RECT area = {0, 0, kWidth, kHeight}) { frame.Paint(canvas.dc(), area); }

    // The whole window as the bitmaps predict it with the hour hand at `quarters` quarter turns and
    // the other two hands up; marks[] active at the given frames.
    Picture predict(int variant, int quarters, const std::vector<std::pair<int, int>>& flashes) {
        Picture p;
        auto back = art(kBacks[variant]);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p.at(x, y) = back->pixel(x, y);
        stamp(p, *art(BMP_RING), *art(BMP_RING_MASK), 60, 15);
        hand(p, *art(kHours[variant]), *art(BMP_HOUR_MASK), kHourHand, quarters);
        hand(p, *art(kMinutes[variant]), *art(BMP_MINUTE_MASK), kMinuteHand, 0);
        hand(p, *art(BMP_SECOND), *art(BMP_SECOND_MASK), kSecondHand, 0);
        stamp(p, *art(BMP_CAP), *art(BMP_CAP_MASK), 116, 71);
        auto shadow = art(BMP_GLYPH_SHADOW), glyphs = art(BMP_GLYPHS), glyph_mask = art(BMP_GLYPH_MASK);
        const int n = static_cast<int>(face.dateGlyphs.size()), x0 = date_x0(n);
        for (int i = 0; i < n; ++i) {
            const int g = face.dateGlyphs[i];
            for (int v = 0; v < kGlyphH; ++v)
                for (int u = 0; u < kGlyphW; ++u)
                    if (shadow->pixel(kGlyphW * g + u, v) != 0) p.put(x0 + 4 + kGlyphW * i + u, 266 + v, 0x303030);
        }
        for (int i = 0; i < n; ++i)
            stamp(p, *glyphs, *glyph_mask, x0 + kGlyphW * i, 260, kGlyphW * face.dateGlyphs[i], 0, kGlyphW, kGlyphH);
        for (auto [k, fr] : flashes) {
            FlashLook look = flash_look(fr);
            auto sprite = art(look.sprite);
            for (int v = 0; v < look.size; ++v)
                for (int u = 0; u < look.size; ++u)
                    if (sprite->pixel(u, v) != 0)
                        p.put(face.secondMarks[k].x + look.dx + u, face.secondMarks[k].y + look.dy + v, sprite->pixel(u, v));
        }
        return p;
    }

    // "" when the canvas shows the picture inside area, else the first few mismatches.
    std::string compare(Picture& want, RECT area = {0, 0, kWidth, kHeight}) {
        std::string out;
        int bad = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (canvas.pixel(x, y) != want.at(x, y) && bad++ < 4) {
                    char buf[80];
                    std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, expected %06X; ", x, y, canvas.pixel(x, y),
                                  want.at(x, y));
                    out += buf;
                }
        if (bad) out += std::to_string(bad) + " pixels differ";
        return out;
    }
};

}  // namespace

TEST_F(Face, QuarterHoursInEveryLookAreWhatTheBitmapsPredict) {
    const struct {
        int hour, quarters;
    } times[] = {{12, 0}, {3, 1}, {18, 2}, {21, 3}};
    for (int variant = 0; variant < 3; ++variant) {
        load(variant);
        for (const auto& t : times) {
            tick(2007, 5, 20, t.hour, 0, 0, 0);
            canvas.fill(0xFF00FF);
            paint();
            Picture want = predict(variant, t.quarters, {});
            EXPECT_EQ(compare(want), "") << "variant " << variant << " at " << t.hour << ":00";
        }
    }
}

TEST_F(Face, FlashesGrowThroughTheirFramesAtTheirMarks) {
    load(0);
    tick(2026, 10, 10, 3, 0, 0, 0);  // a zero millisecond field: no flash of its own
    face.secondMarks[0].active = true;
    face.secondMarks[15].active = true;
    face.secondMarks[15].frame = 3;
    face.secondMarks[40].active = true;
    face.secondMarks[40].frame = 8;
    canvas.fill(0);
    paint();
    Picture want = predict(0, 1, {{0, 0}, {15, 3}, {40, 8}});
    EXPECT_EQ(compare(want), "");
    EXPECT_EQ(face.secondMarks[0].frame, 1);
    EXPECT_EQ(face.secondMarks[15].frame, 4);
    EXPECT_FALSE(face.secondMarks[40].active) << "the ninth paint ends the flash";
    EXPECT_EQ(face.dateGlyphs.size(), 11u);
}

TEST_F(Face, ADialPaintLeavesTheDateStripAsItWas) {
    load(1);
    tick(2007, 5, 20, 9, 0, 0, 0);
    canvas.fill(0);
    paint();
    Picture old_date = predict(1, 3, {});
    tick(2007, 5, 21, 9, 0, 0, 0);
    paint({kDialLeft, kDialTop, kDialRight, kDialBottom});
    EXPECT_EQ(compare(old_date, {0, 250, kWidth, kHeight}), "") << "the date strip stays as it was";
    paint();
    Picture new_date = predict(1, 3, {});
    EXPECT_EQ(compare(new_date), "");
}

TEST_F(Face, AtAnyTimeTheHandTipsAreWhereTheTransformPutsThem) {
    load(0);
    auto back = art(BMP_BACK_0), hour = art(BMP_HOUR_0), minute = art(BMP_MINUTE_0), second = art(BMP_SECOND);
    tick(2026, 12, 21, 10, 8, 37, 250);
    for (auto& m : face.secondMarks) m.active = false;
    paint();
    struct {
        const char* name;
        HandShape shape;
        float angle;
        const Canvas* image;
        float along;  // from the tip down the middle of the hand
    } hands[] = {{"hour", kHourHand, face.hourAngle, hour.get(), 8},
                 {"minute", kMinuteHand, face.minuteAngle, minute.get(), 12},
                 {"second", kSecondHand, face.secondAngle, second.get(), 30}};
    for (const auto& h : hands) {
        // The hand's middle, a little below its tip: the pixel there or one beside it (the second hand
        // is two pixels wide) shows the hand.
        PlgPoint p = dial_point(h.shape.pivot_x, h.along, h.shape.pivot_x, h.shape.pivot_y, h.angle);
        bool shown = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint32_t got = canvas.pixel(p.x + dx, p.y + dy);
                if (got == back->pixel(p.x + dx, p.y + dy)) continue;
                for (int v = 0; v < h.shape.h; ++v)
                    for (int u = 0; u < h.shape.w; ++u) shown |= h.image->pixel(u, v) == got;
            }
        EXPECT_TRUE(shown) << h.name << " hand not at (" << p.x << ", " << p.y << ")";
    }
    // Ten past ten: the hour hand is up and left of the centre, the minute hand up and right.
    EXPECT_GT(face.hourAngle, 300 * kRadiansPerDegree);
    EXPECT_LT(face.minuteAngle, 60 * kRadiansPerDegree);
}

TEST_F(Face, LooksOfTheReadme) {
    const struct {
        const char* name;
        int variant, hour, minute, second, ms;
        int year, month, day;
    } looks[] = {
        {"midnight", 0, 10, 8, 37, 250, 2026, 12, 21},
        {"brass", 1, 4, 42, 12, 600, 2007, 5, 20},
        {"jade", 2, 7, 21, 50, 100, 2026, 9, 9},
    };
    for (const auto& l : looks) {
        load(l.variant);
        // A second of ticks, so that the flashes of the last few marks are under way.
        for (int t = 0; t <= 20; ++t) {
            int ms = l.ms + 50 * t, s = l.second + ms / 1000;
            tick(l.year, l.month, l.day, l.hour, l.minute, s % 60, ms % 1000);
            if (t < 20) paint({kDialLeft, kDialTop, kDialRight, kDialBottom});
        }
        paint();
        EXPECT_TRUE(canvas.save_bmp(testkit::screenshot_path(std::string("hourhand-") + l.name))) << l.name;
    }
}

TEST_F(Face, TwentyThousandPaintsWithFewHandlesLeftKeepNoGdiObject) {
    load(2);
    // Ticks through the months, the hours and the flashes; every fourth paint the whole window.
    EXPECT_TRUE(testkit::long_paint_run(canvas, 20000, [&](HDC, int i) {
        tick(2026, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i / 3) % 60, (i * 50) % 1000);
        if (i % 4 == 0)
            paint();
        else
            paint({kDialLeft, kDialTop, kDialRight, kDialBottom});
    }));
    tick(2026, 10, 10, 6, 0, 0, 0);
    for (auto& m : face.secondMarks) m.active = false;
    canvas.fill(0);
    paint();
    Picture want = predict(2, 2, {});
    EXPECT_EQ(compare(want), "");
}

TEST_F(Face, TeardownDeletesEveryBitmap) {
    std::vector<HBITMAP> handles;
    {
        AnalogFace f;
        ClockFrameWindow fr(kAnalogClock, f, GetModuleHandleW(nullptr));
        f.LoadFace(fr);
        handles = {f.background, f.ring, f.ringMask, f.hourHand, f.minuteHand, f.secondHand, f.cap, f.glyphs,
                   f.shadow, f.shadowMask, f.flashes[0].sprite, f.flashes[3].mask, f.plate};
        for (HBITMAP h : handles) EXPECT_EQ(GetObjectType(h), static_cast<DWORD>(OBJ_BITMAP));
    }
    for (HBITMAP h : handles) EXPECT_EQ(GetObjectType(h), 0u);
}

namespace {

// The face noting its second marks as each paint finds them, so that a whole repaint of the state a
// window's paint drew can be made again (every paint moves running flashes on).
struct KeptFace : AnalogFace {
    SecondMark atPaint[kMarks];
    bool keep = true;
    void PaintFace(ClockFrameWindow& frame, const ClockSurface& s) override {
        if (keep) std::copy(secondMarks, secondMarks + kMarks, atPaint);
        AnalogFace::PaintFace(frame, s);
    }
};

// "" when the window shows what a whole repaint of the state its last paint drew shows (the second
// marks put back as that paint found them, and on again afterwards).
std::string same_picture(framepictures::ShownFace<KeptFace>& w) {
    KeptFace& face = w.face();
    SecondMark now[kMarks];
    std::copy(face.secondMarks, face.secondMarks + kMarks, now);
    std::copy(face.atPaint, face.atPaint + kMarks, face.secondMarks);
    face.keep = false;
    std::string d = w.differs_from_repaint();
    face.keep = true;
    std::copy(now, now + kMarks, face.secondMarks);
    return d;
}

}  // namespace

// The face on its shown window, ticked as its timer ticks it: each tick repaints the dial
// (45, 0)-(195, 150), and the date line too on the tick on which the date changes (as it stood and as
// it stands); the window then shows what a whole repaint of the same state shows, the flashes of the
// second marks included, and the timer stays at 50 ms: the second hand sweeps.
TEST(ShownWindow, TicksRepaintTheDialAndTheDateLineWhenTheDateChanges) {
    framepictures::ShownFace<KeptFace> w(kAnalogClock, 2007, 12, 31, 23, 59, 59, 100);
    ASSERT_TRUE(w.opened);
    KeptFace& face = w.face();
    auto same_picture = [&] { return ::same_picture(w); };
    EXPECT_EQ(same_picture(), "");
    const struct Step {
        int y, mo, d, h, mi, s, ms;
        const char* painted;
    } steps[] = {
        {2007, 12, 31, 23, 59, 59, 150, "(45, 0)-(195, 150)"},
        // 2007年12月31日 in 11 glyphs from x 43 to 2008年1月1日 in 9 from x 57, shadows 4 px further
        {2008, 1, 1, 0, 0, 0, 50, "(43, 0)-(201, 302)"},
        {2008, 1, 1, 0, 0, 0, 100, "(45, 0)-(195, 150)"},
        {2008, 1, 1, 0, 0, 0, 150, "(45, 0)-(195, 150)"},
        {2008, 1, 1, 0, 0, 0, 400, "(45, 0)-(195, 150)"},
        {2008, 1, 1, 0, 0, 1, 10, "(45, 0)-(195, 150)"},
        {2008, 1, 1, 0, 0, 1, 60, "(45, 0)-(195, 150)"},
    };
    for (const Step& st : steps) {
        w.set_clock(st.y, st.mo, st.d, st.h, st.mi, st.s, st.ms);
        EXPECT_EQ(framepictures::rects_text(w.tick()), st.painted) << st.h << ":" << st.mi << ":" << st.s << "." << st.ms;
        EXPECT_EQ(same_picture(), "") << st.h << ":" << st.mi << ":" << st.s << "." << st.ms;
        EXPECT_EQ(w.frame().timer.armed_ms, 50u);
    }
    EXPECT_TRUE(face.secondMarks[0].active || face.secondMarks[1].active) << "the flashes ran in these ticks";
    // The clock standing at 0:00:01.060, the hands where they were: mark 0's flash is at frame 6 and
    // mark 1's at frame 2. A tick repaints the dial only where a sprite changes (frames 0 to 8 show
    // 1020, 1019, 1022, 1021 four times, 1019 twice) or one is wiped after frame 8: mark 1 to 1022 and
    // mark 0 to 1019, both to 1021 / 1019 kept, mark 0 wiped, kept, mark 1 to 1019, kept, mark 1 wiped.
    const char* const want = "PP-P-P-P--";
    for (int repeat = 0; want[repeat]; ++repeat) {
        const std::string painted = framepictures::rects_text(w.tick());
        EXPECT_EQ(painted, want[repeat] == 'P' ? "(45, 0)-(195, 150)" : "") << "tick " << repeat + 1;
        EXPECT_EQ(same_picture(), "") << "tick " << repeat + 1 << " at 0:00:01.060";
    }
    EXPECT_FALSE(face.secondMarks[0].active || face.secondMarks[1].active) << "both flashes ran their nine ticks";
    // The system time set: the new time and date at once, 2008年3月15日 in 10 glyphs from x 50.
    w.set_clock(2008, 3, 15, 6, 30, 0, 500);
    EXPECT_EQ(framepictures::rects_text(w.time_changed()), "(45, 0)-(195, 302)");
    EXPECT_EQ(same_picture(), "");
    EXPECT_EQ(w.frame().timer.armed_ms, 50u);
}

// A tick paints straight into the shown window; while the window is hidden (in the notification area)
// its ticks paint nothing, and the window shown again repaints to the time of its last tick.
TEST(ShownWindow, TicksWhileHiddenShowWhenTheWindowIsShownAgain) {
    framepictures::ShownFace<KeptFace> w(kAnalogClock, 2009, 6, 1, 10, 15, 30, 500);
    ASSERT_TRUE(w.opened);
    HWND window = w.frame().window;
    ShowWindow(window, SW_HIDE);
    for (int ms : {550, 600, 900}) {
        w.set_clock(2009, 6, 1, 10, 15, 31, ms);
        EXPECT_EQ(framepictures::rects_text(w.tick()), "") << "hidden, at 10:15:31." << ms;
    }
    w.set_clock(2009, 6, 2, 7, 0, 0, 300);  // a new date too, while hidden
    EXPECT_EQ(framepictures::rects_text(w.tick()), "");
    w.face().painted.clear();
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    EXPECT_EQ(framepictures::rects_text(w.face().painted), "(0, 0)-(240, 320)") << "the whole window, once";
    EXPECT_EQ(same_picture(w), "");
    w.set_clock(2009, 6, 2, 7, 0, 0, 350);
    EXPECT_EQ(framepictures::rects_text(w.tick()), "(45, 0)-(195, 150)");
    EXPECT_EQ(same_picture(w), "");
}

// The program's own window and timer: ticks every 50 ms, and each repaints the dial (45, 0)-(195, 150)
// alone while the date stays, or nothing when neither a hand nor a flash moved.
TEST(OwnTimer, TicksEvery50MsAndEachTickRepaintsTheDialAloneOrNothing) {
    const frameprobe::TickRun run = frameprobe::run_own_ticks<AnalogFace>(kAnalogClock, 20, 10000);
    EXPECT_EQ(frameprobe::own_ticks_differ(run, 50, {45, 0, 195, 150}, 20, /*or_nothing*/ true), "");
}
