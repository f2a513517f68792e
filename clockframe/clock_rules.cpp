#include "clock_rules.h"

#include <boost/lexical_cast.hpp>
#include <cstdint>
#include <cwchar>

#include "common/tick_wait.h"

int face_variant_of_path(const wchar_t* path) {
    if (!path) return 0;
    std::size_t n = std::wcslen(path);
    // A shorter path has no character before a three-letter extension (and n - 5 would lie before it).
    if (n < 5) return 0;
    wchar_t c = path[n - 5];
    return c == L'3' ? 2 : c == L'2' ? 1 : 0;
}

int ms_to_midnight_of(int hour, int minute, int second, int millisecond) {
    const std::int64_t day_ms = 86'400'000;
    return tick_wait::ms_to_next(ms_of_day(hour, minute, second, millisecond), day_ms);
}

void reset_alarm(AlarmFields& alarm) { alarm = AlarmFields(); }

AlarmTime alarm_proposal(const AlarmFields& alarm, int now_hour, int now_minute) {
    if (alarm.alarmArmed) return {alarm.alarmHour, alarm.alarmMinute};
    if (now_minute < 59) return {now_hour, now_minute + 1};
    return {now_hour == 23 ? 0 : now_hour + 1, 0};
}

void alarm_store(AlarmFields& alarm, bool set, AlarmTime chosen) {
    alarm.alarmArmed = set;
    alarm.alarmHour = chosen.hour;
    alarm.alarmMinute = chosen.minute;
}

bool alarm_check(AlarmFields& alarm, int hour, int minute) {
    if (!alarm.alarmArmed || hour != alarm.alarmHour || minute != alarm.alarmMinute) return false;
    alarm.alarmArmed = false;
    return true;
}

int alarm_countdown(int hour, int minute, int second, int millisecond, int alarm_hour, int alarm_minute,
                    int noise_digit) {
    // Both times on one date as counts of 100-ns units, their difference in whole hundredths
    // (truncating towards zero), one day added when the alarm lies earlier in the day.
    const std::int64_t unit_ms = 10000;
    std::int64_t a = ms_of_day(hour, minute, second, millisecond) * unit_ms;
    std::int64_t b = ms_of_day(alarm_hour, alarm_minute, 0, 0) * unit_ms;
    std::int64_t v = (b - a) / 100000;
    if (v < 0) v += ALARM_DAY_HUNDREDTHS;
    std::int64_t ms = v * 10 + noise_digit;
    if (ms < ALARM_COUNTDOWN_FLOOR) return 0;
    return ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
}

int alarm_text_value(const wchar_t* text) {
    // Pasted text can be anything: what is not a decimal int counts as 0.
    int value = 0;
    if (!text || !*text) return 0;
    if (!boost::conversion::try_lexical_convert(std::wstring(text), value)) return 0;
    return value;
}

EditVerdict alarm_edit_verdict(const wchar_t* text, int maximum) {
    const int value = alarm_text_value(text);
    if (value < 0) return EditVerdict::PutBack;
    if (value > maximum) return EditVerdict::CutToFirst;
    return EditVerdict::Stands;
}

std::wstring alarm_hour_text(int hour) { return boost::lexical_cast<std::wstring>(hour); }

std::wstring alarm_minute_text(int minute) {
    std::wstring digits = boost::lexical_cast<std::wstring>(minute);
    return minute <= 9 ? L"0" + digits : digits;
}
