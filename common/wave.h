// Reading a RIFF WAVE image held in memory (a WAVE resource): where its format chunk and its samples are.
// Plain C++, so the reader is tested and fuzzed on the host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace detail {
inline std::uint32_t wave_le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
}  // namespace detail

// Walks the chunks of the image (size bytes) from byte 12; the first "fmt " and the first "data" chunk
// are taken, and the walk stops once both are known. Nothing outside the size bytes is ever read,
// whatever the RIFF and chunk sizes claim: a format chunk that does not fit is refused, and samples that
// run past the end are cut at it. out is filled only on WAVE_OK.
inline WaveResult parse_wave(const void* image, std::size_t size, WaveParts& out) {
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(image);
    out = WaveParts{nullptr, 0, nullptr, 0};
    if (!bytes || size < 12) return WAVE_NOT_RIFF;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return WAVE_NOT_RIFF;
    // The RIFF image ends at its size field plus 8, but never beyond the bytes given.
    std::uint64_t end = static_cast<std::uint64_t>(detail::wave_le32(bytes + 4)) + 8;
    if (end > size) end = size;
    bool have_format = false, have_samples = false;
    std::uint64_t at = 12;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = bytes + at;
        const std::uint32_t length = detail::wave_le32(chunk + 4);
        const std::uint64_t data = at + 8;
        const std::uint64_t room = end - data;
        if (!have_format && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < MIN_FORMAT_BYTES || length > room) {
                out = WaveParts{nullptr, 0, nullptr, 0};
                return WAVE_BAD_FORMAT;
            }
            out.format = bytes + data;
            out.format_size = length;
            have_format = true;
        } else if (!have_samples && std::memcmp(chunk, "data", 4) == 0) {
            out.samples = bytes + data;
            out.sample_size = static_cast<std::uint32_t>(length > room ? room : length);
            have_samples = true;
        }
        if (have_format && have_samples) return WAVE_OK;
        at = data + length + (length & 1);
    }
    out = WaveParts{nullptr, 0, nullptr, 0};
    return WAVE_INCOMPLETE;
}
