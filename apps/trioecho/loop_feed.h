// The samples of a looped sound handed out in order, the first following the last without a gap: what
// the alert's audio stream is given each time it has room. Plain C++.
#pragma once
#include <cstdint>
#include <cstring>

namespace trioecho {

struct LoopFeed {
    const std::uint8_t* samples = nullptr;
    std::uint32_t frames = 0;       // whole frames in the samples
    std::uint32_t frame_bytes = 0;  // bytes of one frame (all channels of one sample time)
    std::uint32_t next = 0;         // the frame handed out next

    // Copies the next count frames into out (count * frame_bytes bytes), going round as often as needed.
    void copy(std::uint8_t* out, std::uint32_t count) {
        if (!samples || frames == 0 || frame_bytes == 0) {
            std::memset(out, 0, static_cast<std::size_t>(count) * frame_bytes);
            return;
        }
        while (count > 0) {
            std::uint32_t run = frames - next;
            if (run > count) run = count;
            std::memcpy(out, samples + static_cast<std::size_t>(next) * frame_bytes,
                        static_cast<std::size_t>(run) * frame_bytes);
            out += static_cast<std::size_t>(run) * frame_bytes;
            count -= run;
            next = next + run == frames ? 0 : next + run;
        }
    }
};

}  // namespace trioecho
