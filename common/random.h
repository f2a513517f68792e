// Two tiny linear congruential generators shared by several programs. Each keeps a 32-bit state that
// starts at 1 and returns bits 16 to 30 of the new state (0 to 32767).
#pragma once
#include <cstdint>
#include <ctime>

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

// The calendar time in seconds since 1970, 64 bits wide. The i686 MinGW time_t is 32 bits: its time()
// answers -1 from 19 January 2038 on, so every later start would take the same seed.
using CalendarClock = std::int64_t (*)();
inline std::int64_t calendar_seconds() {
#ifdef _WIN32
    return _time64(nullptr);
#else
    static_assert(sizeof(std::time_t) == 8, "a 64-bit time_t");
    return static_cast<std::int64_t>(std::time(nullptr));
#endif
}

// Seeds next_random with the calendar time in seconds: its low 32 bits, the seconds themselves until
// 2038 and a new seed every second after it. Returns the seed.
inline std::uint32_t seed_random_from(CalendarClock clock) {
    const std::uint32_t seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(clock()));
    seed_random(seed);
    return seed;
}
