// 16-bit PCM carried from one sample rate to another, once, when the effects are loaded: a mixer that
// plays a buffer at its own rate copies it, while one at another rate filters every voice on every
// period (under Wine some 6 % of a core a playing voice, against 0.6 % at the mixer's rate). Plain C++.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dropstack {

enum { RESAMPLE_HALF_TAPS = 16, RESAMPLE_MAX_PHASES = 4096 };

// Frames that frames at from Hz last at to Hz, the last part-frame kept: ceil(frames * to / from).
std::size_t resampled_frames(std::size_t frames, std::uint32_t from, std::uint32_t to);

// Whether resample_pcm16 takes these rates: both positive, and few enough distinct filter phases
// (to / gcd(from, to) at most RESAMPLE_MAX_PHASES).
bool can_resample(std::uint32_t from, std::uint32_t to);

// The interleaved samples of frames frames and channels channels at from Hz, at to Hz: each output frame
// is the band-limited interpolation of the input at its time (a Kaiser-windowed sinc of 2 x 16 taps, cut
// off at 95 % of the lower rate's Nyquist frequency), rounded and clamped to 16 bits. Nothing outside
// the input is read: beyond its ends the input counts as silence. Empty when can_resample is false.
std::vector<std::int16_t> resample_pcm16(const std::int16_t* in, std::size_t frames, int channels,
                                         std::uint32_t from, std::uint32_t to);

}  // namespace dropstack
