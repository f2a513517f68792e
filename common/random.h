// Two tiny linear congruential generators shared by several programs. Each keeps a 32-bit state that
// starts at 1 and returns bits 16 to 30 of the new state (0 to 32767).
#pragma once
#include <cstdint>

namespace detail {
inline std::uint32_t& random_state() { static std::uint32_t s = 1; return s; }
inline std::uint32_t& random_state_b() { static std::uint32_t s = 1; return s; }
}

// state = state * 1103515245 + 12345
inline void seed_random(std::uint32_t seed) { detail::random_state() = seed; }
inline int next_random() {
    std::uint32_t& s = detail::random_state();
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 16) & 0x7fff);
}

// state = state * 214013 + 2531011
inline void seed_random_b(std::uint32_t seed) { detail::random_state_b() = seed; }
inline int next_random_b() {
    std::uint32_t& s = detail::random_state_b();
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7fff);
}
