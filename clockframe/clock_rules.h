// The clock frame's plain rules (no windows.h): the artwork variant taken from the program's own file
// name, and the once-only alarm: its fields, the time the dialog proposes, the edits' refusal of
// out-of-range digits, the check made on every tick and the countdown the digital clock shows.
#pragma once
#include <string>

enum {
    ALARM_MAX_HOUR = 23,
    ALARM_MAX_MINUTE = 59,
    ALARM_DAY_HUNDREDTHS = 8640000,  // one day in hundredths of a second
    ALARM_COUNTDOWN_FLOOR = 20,      // a countdown below this many ms shows as 0
};

// 0, 1 or 2: the character just before a three-letter extension ('2' gives 1, '3' gives 2, anything
// else 0). Paths shorter than five characters (and a null path) give 0.
int face_variant_of_path(const wchar_t* path);

// The alarm fields the two clocks carry (the frame window derives from this).
struct AlarmFields {
    bool alarmArmed = false;
    int alarmHour = 0;
    int alarmMinute = 0;
    int countdownMs = 0;  // the digital clock's countdown, as shown
};

struct AlarmTime {
    int hour;
    int minute;
};

void reset_alarm(AlarmFields& alarm);

// What the dialog opens with: the armed alarm's time while armed, else one minute after the latest
// tick's time (23:59 gives 0:00).
AlarmTime alarm_proposal(const AlarmFields& alarm, int now_hour, int now_minute);

// The dialog's result: armed only by "set"; hour and minute are taken either way.
void alarm_store(AlarmFields& alarm, bool set, AlarmTime chosen);

// The check on every tick: true when the alarm rings now (it is then disarmed). Seconds do not count.
bool alarm_check(AlarmFields& alarm, int hour, int minute);

// Milliseconds until alarm_hour:alarm_minute:00.000 from the given time of day (wrapping over
// midnight), in hundredths times ten plus noise_digit (0..9); below 20 it is 0.
int alarm_countdown(int hour, int minute, int second, int millisecond, int alarm_hour, int alarm_minute,
                    int noise_digit);
// The noise digit from a 15-bit random draw.
inline int countdown_noise_digit(int random15) { return (random15 >> 8) % 10; }

// The value of an edit's text: empty, not a decimal number or out of int range all give 0.
int alarm_text_value(const wchar_t* text);
// What an edit does with its text after a change: the text stands (also empty or not a number, which
// read as 0); a value above maximum (a second digit that leaves the range) is cut back to its first
// character; a negative number (only a paste brings a minus sign) is refused whole, the edit getting
// back the text it held before.
enum class EditVerdict { Stands, CutToFirst, PutBack };
EditVerdict alarm_edit_verdict(const wchar_t* text, int maximum);
// The edits' initial texts: the hour without, the minute with a leading zero.
std::wstring alarm_hour_text(int hour);
std::wstring alarm_minute_text(int minute);
