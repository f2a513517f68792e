// The clock frame's plain rules (no windows.h): the artwork variant taken from the program's own file
// name, the area a tick changed and the wait to the next change a clock reading tells, and the
// once-only alarm: its fields, the time the dialog proposes, the edits' refusal of out-of-range digits,
// the check made on every tick and the countdown the digital clock shows.
#pragma once
#include <cstdint>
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

// A rectangle of the window, right and bottom exclusive: what a tick changed in the picture. Empty
// when nothing changed.
struct FaceArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    // Grows to the smallest rectangle that holds both; an empty one adds nothing.
    void add(const FaceArea& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        if (other.left < left) left = other.left;
        if (other.top < top) top = other.top;
        if (other.right > right) right = other.right;
        if (other.bottom > bottom) bottom = other.bottom;
    }
    bool operator==(const FaceArea& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
// The rectangle of w x h at (x, y).
inline FaceArea face_area(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// Milliseconds since midnight of a time of day.
inline std::int64_t ms_of_day(int hour, int minute, int second, int millisecond) {
    return ((std::int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}
// The wait to the next midnight of a time of day, capped as every wait is (1 to 1000 ms).
int ms_to_midnight_of(int hour, int minute, int second, int millisecond);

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
