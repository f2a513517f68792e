// zerohour's arithmetic: the time elapsed since midnight at the start of 13 September 2000 (local time),
// split into days, hours, minutes and seconds, and the tooltip that spells it out. Plain C++: the clock
// reading comes in as an argument.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "shell/tick_change.h"

namespace zerohour {

enum {
    FACE_W = 400,
    FACE_H = 300,
    CELL_W = 30,
    CELL_H = 40,
    DAY_CELLS = 5,
    DAY_MAX = 99999,
    HOUR_MAX = 24,
    MINUTE_MAX = 60,
    SECOND_MAX = 60,
    PERIOD_MS = 500,
};

// One field of the face: where draw_number_n puts it, its cells and its clamp.
struct Field {
    int x, y, maximum, cells;
};
constexpr Field DAYS_FIELD = {27, 82, DAY_MAX, DAY_CELLS};
constexpr Field HOURS_FIELD = {27, 138, HOUR_MAX, 2};
constexpr Field MINUTES_FIELD = {27, 194, MINUTE_MAX, 2};
constexpr Field SECONDS_FIELD = {137, 194, SECOND_MAX, 2};

// The split, each part with the sign of the whole (truncating division). The count of seconds is 64-bit:
// 32 bits run out in 2068, long before the day field's limit of 99999 days (in 2274).
struct Elapsed {
    std::int64_t days;
    int hours, minutes, seconds;
};
Elapsed split_elapsed(std::int64_t seconds);

// Calendar times in seconds, 64-bit everywhere: the 32-bit time_t of the i686 Windows runtime ends in
// 2038, so there the 64-bit forms of time and mktime are used.
using CalendarTime = std::int64_t;
CalendarTime calendar_now();
CalendarTime local_calendar_time(std::tm t);  // mktime of a local time
// The calendar time of the target moment in this process's time zone (mktime with the daylight flag -1).
CalendarTime target_time();
// Seconds from the target to now (difftime, truncated toward zero).
std::int64_t seconds_since_target(CalendarTime now);
// Both steps: what the gadget shows at the calendar time now.
Elapsed elapsed_at(CalendarTime now);

// The clock the gadget reads: the calendar time in milliseconds, 64-bit; its seconds are the calendar
// time (the floor of a division by 1000, before 1970 too).
using MsClock = std::int64_t (*)();
std::int64_t clock_ms_now();
CalendarTime calendar_time_of(std::int64_t ms);
// The wait from a reading to the next second the face shows: nothing on it changes before then.
int wait_ms(std::int64_t ms);
// The fields whose value differs between two splits: only those are repainted.
Change elapsed_change(const Elapsed& shown, const Elapsed& next);

// The days as the face's day field draws them (0..99999); the other fields are clamped by their own maxima.
int shown_days(const Elapsed& e);

// "ヌルポイントから%5d日%2d時間%2d分%2d秒 経過", bounded to size characters and always terminated.
void format_tooltip(const Elapsed& e, wchar_t* out, std::size_t size);

}  // namespace zerohour
