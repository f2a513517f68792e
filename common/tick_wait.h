// How long a program whose picture stands still may wait for its next tick: until the next change it can
// compute from the clock (a new second, a new day, the end of a hold), never longer than one second, so
// that a clock set while it waits shows within that second even where no WM_TIMECHANGE arrives. Plain
// arithmetic on milliseconds; the caller reads the clock.
#pragma once
#include <cstdint>

namespace tick_wait {

constexpr int MAX_WAIT_MS = 1000;

// A wait in milliseconds as a timer is armed with it: 1 when the moment is here or past, at most
// MAX_WAIT_MS.
constexpr int capped(std::int64_t ms) {
    return ms < 1 ? 1 : ms > MAX_WAIT_MS ? MAX_WAIT_MS : static_cast<int>(ms);
}

// Milliseconds from a reading to the next whole multiple of unit_ms on the same scale (a reading that is
// itself a whole multiple waits the full unit), capped. Readings before the scale's zero count the same
// way: -1 is 1 ms before 0.
constexpr int ms_to_next(std::int64_t reading_ms, std::int64_t unit_ms) {
    std::int64_t into = reading_ms % unit_ms;
    if (into < 0) into += unit_ms;
    return capped(unit_ms - into);
}

// Milliseconds to the next whole second of a clock reading in milliseconds (the milliseconds since any
// whole second will do, a SYSTEMTIME's wMilliseconds among them): 1 to 1000.
constexpr int ms_to_next_second(std::int64_t reading_ms) { return ms_to_next(reading_ms, 1000); }

// Milliseconds from now to a moment, capped.
constexpr int ms_until(std::int64_t now_ms, std::int64_t moment_ms) { return capped(moment_ms - now_ms); }

// The period to arm the timer with after a tick: the program's own period while something it shows is
// counted in ticks, else the wait to its next change.
constexpr int next_period(bool counted_in_ticks, int period_ms, std::int64_t wait_ms) {
    return counted_in_ticks ? period_ms : capped(wait_ms);
}

}  // namespace tick_wait
