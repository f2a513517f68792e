// The effects carried to the mixer's rate: lengths, tones and constants against their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "resample.h"

using namespace dropstack;

namespace {

const double PI = 3.14159265358979323846;

std::vector<std::int16_t> tone(double hz, double amplitude, std::uint32_t rate, std::size_t frames) {
    std::vector<std::int16_t> s(frames);
    for (std::size_t k = 0; k < frames; ++k) s[k] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * PI * hz * k / rate)));
    return s;
}

// The largest difference between out and the tone at out's rate, away from the ends, where the input
// stops and the filter sees silence.
double worst_error(const std::vector<std::int16_t>& out, double hz, double amplitude, std::uint32_t rate) {
    double worst = 0;
    for (std::size_t n = 100; n + 100 < out.size(); ++n)
        worst = std::fmax(worst, std::fabs(out[n] - amplitude * std::sin(2 * PI * hz * n / rate)));
    return worst;
}

}  // namespace

TEST(Resample, LengthKeepsTheLastPartFrame) {
    struct Case {
        std::size_t frames;
        std::uint32_t from, to;
        std::size_t want;
    } cases[] = {
        {5512, 22050, 48000, 11999},     // the brick, 11998.9 frames at 48000 Hz
        {116424, 22050, 48000, 253440},  // the stage start, exactly
        {42777, 22050, 44100, 85554},
        {100, 48000, 22050, 46},
        {3, 22050, 48000, 7},
        {0, 22050, 48000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resampled_frames(c.frames, c.from, c.to), c.want) << c.frames << " at " << c.from << " to " << c.to;
        if (can_resample(c.from, c.to)) {
            std::vector<std::int16_t> in(c.frames * 2, 100);
            EXPECT_EQ(resample_pcm16(in.data(), c.frames, 2, c.from, c.to).size(), c.want * 2);
        }
    }
}

TEST(Resample, RatesWithTooManyPhasesOrNoneAreRefused) {
    EXPECT_TRUE(can_resample(22050, 48000));   // 320 phases
    EXPECT_TRUE(can_resample(22050, 192000));  // 1280
    EXPECT_TRUE(can_resample(48000, 22050));
    EXPECT_FALSE(can_resample(22050, 48001));
    EXPECT_FALSE(can_resample(0, 48000));
    EXPECT_FALSE(can_resample(22050, 0));
    const std::int16_t s[4] = {1, 2, 3, 4};
    EXPECT_TRUE(resample_pcm16(s, 4, 1, 22050, 48001).empty());
}

TEST(Resample, TonesUpTo22050HzStayTheSameTones) {
    struct Case {
        double hz;
        std::uint32_t from, to;
        double most;  // of an amplitude of 10000
    } cases[] = {
        {440, 22050, 48000, 3},
        {1000, 22050, 48000, 3},
        {5000, 22050, 48000, 4},
        {9000, 22050, 48000, 60},  // near the top of the kept band, 0.05 dB down
        {1000, 22050, 44100, 3},
        {1000, 48000, 22050, 3},
    };
    for (const Case& c : cases) {
        const std::vector<std::int16_t> in = tone(c.hz, 10000, c.from, c.from / 2);
        const std::vector<std::int16_t> out = resample_pcm16(in.data(), in.size(), 1, c.from, c.to);
        EXPECT_LE(worst_error(out, c.hz, 10000, c.to), c.most) << c.hz << " Hz from " << c.from << " to " << c.to;
    }
}

TEST(Resample, AToneAboveTheLowerNyquistIsFilteredOutGoingDown) {
    const std::vector<std::int16_t> in = tone(15000, 10000, 48000, 24000);
    const std::vector<std::int16_t> out = resample_pcm16(in.data(), in.size(), 1, 48000, 22050);
    double worst = 0;
    for (std::size_t n = 100; n + 100 < out.size(); ++n) worst = std::fmax(worst, std::fabs(out[n]));
    EXPECT_LT(worst, 10) << "a 15 kHz tone folded back into the 22050 Hz samples";
}

TEST(Resample, ChannelsStayApartAndAConstantStaysExact) {
    const std::size_t frames = 4000;
    std::vector<std::int16_t> in(frames * 2);
    const std::vector<std::int16_t> left = tone(1000, 10000, 22050, frames);
    for (std::size_t k = 0; k < frames; ++k) {
        in[2 * k] = left[k];
        in[2 * k + 1] = -12345;
    }
    const std::vector<std::int16_t> out = resample_pcm16(in.data(), frames, 2, 22050, 48000);
    ASSERT_EQ(out.size(), 2 * resampled_frames(frames, 22050, 48000));
    std::vector<std::int16_t> out_left;
    for (std::size_t n = 0; n < out.size() / 2; ++n) {
        out_left.push_back(out[2 * n]);
        // 16 input frames from either end (35 output frames) the filter reaches past the input.
        if (n >= 40 && n + 40 < out.size() / 2) {
            ASSERT_EQ(out[2 * n + 1], -12345) << "frame " << n;
        }
    }
    EXPECT_LE(worst_error(out_left, 1000, 10000, 48000), 3);
}

TEST(Resample, FullScaleIsClampedNotWrapped) {
    // A square wave at full scale rings past it at each edge.
    std::vector<std::int16_t> in(2000);
    for (std::size_t k = 0; k < in.size(); ++k) in[k] = (k / 50) % 2 ? 32767 : -32768;
    const std::vector<std::int16_t> out = resample_pcm16(in.data(), in.size(), 1, 22050, 48000);
    for (std::size_t n = 200; n + 200 < out.size(); ++n) {
        // Past the first frames of each half-period, where the overshoot is, the value keeps that half's sign.
        const double t = n * 22050.0 / 48000;
        const double into = std::fmod(t, 50.0);
        if (into > 3 && into < 47) {
            EXPECT_EQ(out[n] > 0, static_cast<int>(t / 50) % 2 == 1) << "frame " << n;
        }
    }
}
