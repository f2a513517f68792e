/*
 * Turns a clock reading in milliseconds into the counts on the face: calendar_time_of floors it to
 * seconds, seconds_since_target subtracts the target moment and split_elapsed peels off the parts.
 * The other functions compare two splits field by field, clamp the days for drawing and write the
 * tooltip. Nothing here keeps state between calls.
 */
#include "elapsed.h"

#include <chrono>
#include <cwchar>

#include "common/random.h"
#include "common/tick_wait.h"

namespace zerohour {

// Each remainder is subtracted before the division, so the division is exact and each part keeps
// the count's sign: -90061 gives -1 second, then -1501 minutes, -1 minute, -25 hours, -1 hour and
// -1 day.
Elapsed split_elapsed(std::int64_t t) {
    Elapsed e;
    e.seconds = static_cast<int>(t % 60);
    t = (t - e.seconds) / 60;
    e.minutes = static_cast<int>(t % 60);
    t = (t - e.minutes) / 60;
    e.hours = static_cast<int>(t % 24);
    e.days = (t - e.hours) / 24;
    return e;
}

// The 64-bit calendar time the seeds read too (the 32-bit time() gives -1 from 2038 on).
CalendarTime calendar_now() { return calendar_seconds(); }

#ifdef _WIN32
CalendarTime local_calendar_time(std::tm t) { return _mktime64(&t); }
static double seconds_between(CalendarTime later, CalendarTime earlier) { return _difftime64(later, earlier); }
#else
static_assert(sizeof(std::time_t) == 8, "a 64-bit time_t");
CalendarTime local_calendar_time(std::tm t) { return std::mktime(&t); }
static double seconds_between(CalendarTime later, CalendarTime earlier) { return std::difftime(later, earlier); }
#endif

CalendarTime target_time() {
    std::tm target = {};
    target.tm_year = 2000 - 1900;
    target.tm_mon = 8;
    target.tm_mday = 13;
    // With -1 the C library decides whether daylight time applied on that date.
    target.tm_isdst = -1;
    return local_calendar_time(target);
}

std::int64_t seconds_since_target(CalendarTime now) {
    return static_cast<std::int64_t>(seconds_between(now, target_time()));
}

Elapsed elapsed_at(CalendarTime now) { return split_elapsed(seconds_since_target(now)); }

std::int64_t clock_ms_now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Plain division would put -1 ms into second 0. Adding 999 to the magnitude rounds negative
// readings down: -1 gives -1, -2000 gives -2.
CalendarTime calendar_time_of(std::int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

int wait_ms(std::int64_t ms) { return tick_wait::ms_to_next_second(ms); }

Change elapsed_change(const Elapsed& a, const Elapsed& b) {
    Change c;
    const Field* fields[] = {&DAYS_FIELD, &HOURS_FIELD, &MINUTES_FIELD, &SECONDS_FIELD};
    const bool differs[] = {a.days != b.days, a.hours != b.hours, a.minutes != b.minutes, a.seconds != b.seconds};
    for (int i = 0; i < 4; ++i) c.add_if(differs[i], Area{fields[i]->x, fields[i]->y, fields[i]->cells * CELL_W, CELL_H});
    return c;
}

int shown_days(const Elapsed& e) {
    if (e.days < 0) return 0;
    if (e.days > DAY_MAX) return DAY_MAX;
    return static_cast<int>(e.days);
}

void format_tooltip(const Elapsed& e, wchar_t* out, std::size_t size) {
    if (size == 0) return;
    // swprintf writes at most size characters, the terminator included, and reports a cut as -1; the
    // buffer then holds an unterminated prefix on some runtimes, so it is terminated here in any case.
    int n = std::swprintf(out, size, L"ヌルポイントから%5lld日%2d時間%2d分%2d秒 経過",
                          static_cast<long long>(e.days), e.hours, e.minutes, e.seconds);
    if (n < 0 || static_cast<std::size_t>(n) >= size) out[size - 1] = L'\0';
}

}  // namespace zerohour
