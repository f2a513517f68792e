// Reading a RIFF WAVE image held in memory (a WAVE resource): where its format chunk and its samples are.
// Plain C++, so the reader is tested and fuzzed on the host.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dropstack {

enum { MIN_FORMAT_BYTES = 14 };  // a format chunk shorter than this is refused

struct WaveParts {
    const std::uint8_t* format;  // the "fmt " chunk's data
    std::uint32_t format_size;
    const std::uint8_t* samples;  // the "data" chunk's data
    std::uint32_t sample_size;
};

enum WaveResult {
    WAVE_OK,
    WAVE_NOT_RIFF,      // no "RIFF" size "WAVE" header
    WAVE_BAD_FORMAT,    // the first "fmt " chunk is too short or does not fit
    WAVE_INCOMPLETE,    // the walk ended without both chunks
};

// Walks the chunks of the image (size bytes) from byte 12; the first "fmt " and the first "data" chunk
// are taken, and the walk stops once both are known. Nothing outside the size bytes is ever read,
// whatever the RIFF and chunk sizes claim: a format chunk that does not fit is refused, and samples that
// run past the end are cut at it. out is filled only on WAVE_OK.
WaveResult parse_wave(const void* image, std::size_t size, WaveParts& out);

}  // namespace dropstack
