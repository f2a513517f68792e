// libFuzzer target for the WAVE reader: whatever the bytes, it reads only inside them and what it hands
// back lies inside them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dropstack::WaveParts p;
    if (dropstack::parse_wave(data, size, p) == dropstack::WAVE_OK) {
        if (p.format < data || p.format + p.format_size > data + size || p.format_size < 14) std::abort();
        if (p.samples < data || p.samples + p.sample_size > data + size) std::abort();
        // Touch every byte handed back, so the sanitizer checks it.
        volatile std::uint8_t sum = 0;
        for (std::uint32_t k = 0; k < p.format_size; ++k) sum ^= p.format[k];
        for (std::uint32_t k = 0; k < p.sample_size; ++k) sum ^= p.samples[k];
    }
    return 0;
}
