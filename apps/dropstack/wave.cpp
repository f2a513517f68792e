/*
 * Finds the format and sample chunks of a RIFF WAVE image in memory. One pass over the chunk
 * headers sets pointers into that image; nothing is copied, so the image must outlive the result.
 * Every failure leaves the result empty.
 */
#include "wave.h"

#include <cstring>

namespace dropstack {

static std::uint32_t le32(const std::uint8_t* p) {
    // The top byte is widened first, as 0x80 or more shifted by 24 would reach an int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

WaveResult parse_wave(const void* image, std::size_t size, WaveParts& out) {
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(image);
    out = WaveParts{nullptr, 0, nullptr, 0};
    if (!bytes || size < 12) return WAVE_NOT_RIFF;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return WAVE_NOT_RIFF;
    // The RIFF image ends at its size field plus 8, but never beyond the bytes given.
    std::uint64_t end = static_cast<std::uint64_t>(le32(bytes + 4)) + 8;
    if (end > size) end = size;
    bool have_format = false, have_samples = false;
    std::uint64_t at = 12;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = bytes + at;
        const std::uint32_t length = le32(chunk + 4);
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
            // Samples running past the end are cut to what is there; a format chunk doing so is
            // refused.
            out.sample_size = static_cast<std::uint32_t>(length > room ? room : length);
            have_samples = true;
        }
        if (have_format && have_samples) return WAVE_OK;
        // Chunks start on even offsets: length 5 advances 6.
        at = data + length + (length & 1);
    }
    out = WaveParts{nullptr, 0, nullptr, 0};
    return WAVE_INCOMPLETE;
}

}  // namespace dropstack
