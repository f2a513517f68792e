// zerohour's arithmetic at chosen clock readings: the split, its signs, the day field's clamp and the
// exact tooltip text.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "elapsed.h"

using namespace zerohour;

namespace {

CalendarTime local(int year, int month, int day, int hour, int minute, int second) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return local_calendar_time(t);
}

// The zone's offset from UTC in force at calendar time t, in seconds, as the C library reads its zone.
std::int64_t utc_offset(CalendarTime t) {
#ifdef _WIN32
    __time64_t at = t;
    std::tm wall = *_localtime64(&at);
    return _mkgmtime64(&wall) - t;
#else
    std::time_t at = t;
    std::tm wall;
    localtime_r(&at, &wall);
    return wall.tm_gmtoff;
#endif
}

std::wstring tooltip(const Elapsed& e, std::size_t size = 64) {
    wchar_t buf[64];
    format_tooltip(e, buf, size);
    return buf;
}

}  // namespace

TEST(Elapsed, ClockReadingsSplitIntoTheFourFields) {
    // Each reading with the difference of the two wall-clock readings, reading minus target. The gadget
    // counts the seconds that really passed: where the zone's offset from UTC at the reading differs from
    // the one at the target (a daylight rule changed since 2000), the hour or so it moved is counted too,
    // so the count is the wall-clock difference plus the target's offset minus the reading's.
    struct Case {
        const char* when;
        CalendarTime now;
        std::int64_t days;
        int hours, minutes, seconds;
    } cases[] = {
        {"the target itself", local(2000, 9, 13, 0, 0, 0), 0, 0, 0, 0},
        {"14 Sep 2000 00:00:00", local(2000, 9, 14, 0, 0, 0), 1, 0, 0, 0},
        {"13 Sep 2000 12:34:56", local(2000, 9, 13, 12, 34, 56), 0, 12, 34, 56},
        {"one second before midnight", local(2000, 9, 13, 23, 59, 59), 0, 23, 59, 59},
        {"a minute before the target", local(2000, 9, 12, 23, 59, 0), 0, 0, -1, 0},
        {"12 Sep 2000 22:58:57", local(2000, 9, 12, 22, 58, 57), 0, -1, -1, -3},
        // 100 years with 24 leap days (2000's was before September, 2100 is none).
        {"13 Sep 2100 06:07:08", local(2100, 9, 13, 6, 7, 8), 36524, 6, 7, 8},
        {"13 Sep 2200 00:00:09", local(2200, 9, 13, 0, 0, 9), 73048, 0, 0, 9},
    };
    const CalendarTime target = local(2000, 9, 13, 0, 0, 0);
    for (const Case& c : cases) {
        const std::int64_t moved = utc_offset(target) - utc_offset(c.now);
        const std::int64_t wall = ((c.days * 24 + c.hours) * 60 + c.minutes) * 60 + c.seconds;
        EXPECT_EQ(seconds_since_target(c.now), wall + moved) << c.when << ", the offset moved by " << moved << " s";
        if (moved != 0) continue;  // the fields of such a reading: the split's own table below
        Elapsed e = elapsed_at(c.now);
        EXPECT_EQ(e.days, c.days) << c.when;
        EXPECT_EQ(e.hours, c.hours) << c.when;
        EXPECT_EQ(e.minutes, c.minutes) << c.when;
        EXPECT_EQ(e.seconds, c.seconds) << c.when;
    }
}

TEST(Elapsed, RemaindersTakeTheSignOfTheCount) {
    struct Case {
        std::int64_t t, days;
        int hours, minutes, seconds;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {-1, 0, 0, 0, -1},
        {-61, 0, 0, -1, -1},
        {-90061, -1, -1, -1, -1},
        {90061, 1, 1, 1, 1},
        // Past 2^31 seconds (2068): a 32-bit count would have wrapped to a negative one here.
        {INT64_C(2147483648), 24855, 3, 14, 8},
        {INT64_C(100000) * 86400 + 3723, 100000, 1, 2, 3},
    };
    for (const Case& c : cases) {
        Elapsed e = split_elapsed(c.t);
        EXPECT_EQ(e.days, c.days) << c.t;
        EXPECT_EQ(e.hours, c.hours) << c.t;
        EXPECT_EQ(e.minutes, c.minutes) << c.t;
        EXPECT_EQ(e.seconds, c.seconds) << c.t;
    }
}

TEST(Elapsed, DayFieldStopsAt99999AndNeverShowsANegativeDay) {
    EXPECT_EQ(shown_days(split_elapsed(INT64_C(99999) * 86400)), 99999);
    EXPECT_EQ(shown_days(split_elapsed(INT64_C(100000) * 86400)), 99999);
    EXPECT_EQ(shown_days(split_elapsed(INT64_C(5000000) * 86400)), 99999);
    EXPECT_EQ(shown_days(split_elapsed(-INT64_C(3) * 86400)), 0);
    EXPECT_EQ(shown_days(split_elapsed(12345 * 86400 + 1)), 12345);
}

TEST(Elapsed, TooltipPadsEachFieldAndKeepsTheTrueCount) {
    EXPECT_EQ(tooltip(elapsed_at(local(2000, 9, 13, 12, 34, 56))), L"ヌルポイントから    0日12時間34分56秒 経過");
    EXPECT_EQ(tooltip(split_elapsed(7 * 3600 + 5)), L"ヌルポイントから    0日 7時間 0分 5秒 経過");
    EXPECT_EQ(tooltip(elapsed_at(local(2000, 9, 12, 22, 58, 57))), L"ヌルポイントから    0日-1時間-1分-3秒 経過");
    EXPECT_EQ(tooltip(split_elapsed(-INT64_C(90061))), L"ヌルポイントから   -1日-1時間-1分-1秒 経過");
    EXPECT_EQ(tooltip(split_elapsed(INT64_C(123456) * 86400)), L"ヌルポイントから123456日 0時間 0分 0秒 経過");
}

TEST(Elapsed, TooltipIsCutToItsBufferAndTerminated) {
    // The tip holds 63 characters; a smaller buffer gets the leading part, always terminated.
    EXPECT_EQ(tooltip(split_elapsed(0), 9), L"ヌルポイントから");
    EXPECT_EQ(tooltip(split_elapsed(0), 1), L"");
    Elapsed huge = {INT64_MIN / 2, -23, -59, -59};
    std::wstring text = tooltip(huge);
    EXPECT_LT(text.size(), 64u);
    EXPECT_EQ(text.substr(0, 8), L"ヌルポイントから");
}

TEST(Wait, FromAClockReadingToTheNextSecondTheFaceShows) {
    const std::int64_t at = local(2000, 9, 13, 12, 34, 56) * 1000;
    struct Case {
        const char* name;
        std::int64_t ms;
        CalendarTime second;
        int wait;
    } const cases[] = {
        {"on the second", at, at / 1000, 1000},
        {"200 ms in", at + 200, at / 1000, 800},
        {"1 ms before the next", at + 999, at / 1000, 1},
        {"the next second", at + 1000, at / 1000 + 1, 1000},
        {"before 1970, 1 ms before a second", -1, -1, 1},
        {"before 1970, 400 ms into a second", -600, -1, 600},
        {"before 1970, on a second", -2000, -2, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calendar_time_of(c.ms), c.second) << c.name;
        EXPECT_EQ(wait_ms(c.ms), c.wait) << c.name;
    }
}

TEST(Wait, OnlyTheFieldsThatMovedAreRepainted) {
    // The fields' places on the face: days 5 cells at (27, 82), hours, minutes and seconds 2 cells at
    // (27, 138), (27, 194) and (137, 194), cells 30 x 40.
    const Area days = {27, 82, 150, 40}, hours = {27, 138, 60, 40}, minutes = {27, 194, 60, 40},
               seconds = {137, 194, 60, 40};
    struct Case {
        const char* name;
        std::int64_t from, to;
        std::vector<const Area*> areas;
    } const cases[] = {
        {"the same second", 45296, 45296, {}},
        {"a second", 45296, 45297, {&seconds}},
        {"a minute", 45299, 45300, {&minutes, &seconds}},
        {"an hour", 3599, 3600, {&hours, &minutes, &seconds}},
        {"a day", 86399, 86400, {&days, &hours, &minutes, &seconds}},
        {"a day back, same time", 2 * 86400 + 5, 86400 + 5, {&days}},
    };
    for (const Case& c : cases) {
        Change ch = elapsed_change(split_elapsed(c.from), split_elapsed(c.to));
        ASSERT_FALSE(ch.whole()) << c.name;
        ASSERT_EQ(ch.count(), static_cast<int>(c.areas.size())) << c.name;
        for (int i = 0; i < ch.count(); ++i) {
            const Area& a = ch.area(i);
            const Area& w = *c.areas[i];
            EXPECT_TRUE(a.x == w.x && a.y == w.y && a.w == w.w && a.h == w.h)
                << c.name << ": area " << i << " is (" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << ")";
        }
    }
}
