// monthleaf's calendar: weekdays, the holiday table with its equinox formulas and the rules the law
// added over the years, the event days, paging, the two button hit areas, the grid's cells and the
// pulse of today's cell. Plain C++: the Win32 side reads the local date and draws what these say.
#pragma once

#include <cstdint>

#include "clock_rules.h"

namespace monthleaf {

enum {
    WINDOW_W = 640,
    WINDOW_H = 480,
    TIMER_MS = 100,

    // Screen layout, window coordinates.
    YEAR_X = 500, YEAR_Y = 20, YEAR_STEP = 25, YEAR_DIGIT_W = 26, YEAR_DIGIT_H = 40,
    YEAR_SOURCE_X = 24,  // the single digits: column 0 of the number table, right half
    MONTH_X = 505, MONTH_Y = 70, MONTH_W = 100, MONTH_H = 55,
    HEADER_X = 10, HEADER_Y = 160, HEADER_W = 350, HEADER_H = 40,
    GRID_X = 10, GRID_Y = 210, CELL_W = 50, CELL_H = 40,
    CELL_BACK_X = 2, CELL_BACK_Y = 2, CELL_BACK_W = 46, CELL_BACK_H = 36,
    BUTTONS_X = 492, BUTTONS_Y = 98, BUTTONS_W = 120, BUTTONS_H = 40,
    PREV_LEFT = 492, PREV_RIGHT = 551, NEXT_LEFT = 552, NEXT_RIGHT = 611,  // inclusive
    BUTTONS_TOP = 98, BUTTONS_BOTTOM = 137,                                // inclusive

    CELL_ALPHA = 128,
    PULSE_LOW = 70, PULSE_HIGH = 150, PULSE_STEP = 4,

    NO_DAY = 99,  // a rule or a search that names no day of the month
};

// Bitmap resources.
enum {
    BM_BACKGROUND = 1003,
    BM_MONTHS = 1004, BM_MONTHS_MASK = 1005,
    BM_DAYS_WHITE = 1006, BM_DAYS_RED = 1007, BM_DAYS_CYAN = 1008, BM_DAYS_MASK = 1009,
    BM_WEEKDAYS = 1010, BM_WEEKDAYS_MASK = 1011,
    BM_BUTTONS = 1012, BM_BUTTONS_MASK = 1013,
    BM_CELL_PLAIN = 1016, BM_CELL_EVENT = 1017, BM_CELL_TODAY = 1018,
};

// 0 = Sunday .. 6 = Saturday.
int DayOfWeek(int month, int year, int day);
bool is_leap_year(int year);

// One holiday rule: a day of the month (rule > 0), the n-th Monday (rule -n), or none (NO_DAY); it holds
// in the years from_year..to_year except skip_from..skip_to.
struct HolidayRule {
    int month, rule;
    int from_year, to_year;
    int skip_from, skip_to;
    bool holds(int year) const {
        return year >= from_year && year <= to_year && !(year >= skip_from && year <= skip_to);
    }
};
enum { BUILT_IN_RULES = 16, ADDED_RULES = 10, RULE_COUNT = BUILT_IN_RULES + ADDED_RULES };
// Built-in entries 4, 11 and 12 (numbered from 1) are recomputed for each year.
enum { RULE_VERNAL = 3, RULE_EQUINOX_EVE = 10, RULE_AUTUMNAL = 11 };

int vernal_equinox_day(int year);    // NO_DAY outside 1948..2150
int autumnal_equinox_day(int year);  // NO_DAY outside 1948..2150

// A set of days 1..31 of one month.
struct DaySet {
    std::uint32_t bits = 0;
    void add(int day) {
        if (day >= 1 && day <= 31) bits |= 1u << day;
    }
    bool has(int day) const { return day >= 1 && day <= 31 && (bits >> day & 1u); }
};

// Everything that changes with the shown month; computed on creation and on every page turn.
struct MonthTables {
    int year = 0, month = 0;
    int daysInMonth[14];
    HolidayRule holidayRules[RULE_COUNT];
    DaySet holidayDays;
    DaySet eventDays;
};

// The n-th `weekday` of a month, or NO_DAY when the month has none; days_in_month is its length.
int NthWeekday(int n, int weekday, int month, int year, int days_in_month);

void compute_month(MonthTables& t, int year, int month);

// The calendar's state: the shown month and the pulse of today's cell.
struct Calendar {
    int shownYear = 0, shownMonth = 0;
    int todayAlpha = PULSE_LOW, todayAlphaStep = PULSE_STEP;
    MonthTables tables;
};

void calendar_start(Calendar& c, int year, int month);
void page_back(Calendar& c);
void page_forward(Calendar& c);
void pulse(Calendar& c);

// What a press at a client point does.
enum Click { CLICK_NONE, CLICK_BACK, CLICK_FORWARD };
Click click_at(int x, int y);

// The grid of the shown month: one cell per day, weeks from Sunday.
enum NumberColour { NUMBER_WHITE, NUMBER_RED, NUMBER_CYAN };
enum CellLook { CELL_PLAIN, CELL_EVENT, CELL_TODAY };
struct GridCell {
    int day;
    int x, y;     // top-left corner of the 50 x 40 cell
    int column;   // 0 = Sunday
    int colour;   // NumberColour
    int look;     // CellLook
    int alpha;    // constant alpha of the cell background
    int sx, sy;   // source of the number in each number table
};
struct Grid {
    int count = 0;
    GridCell cells[31];
};
// today_*: the local date at this paint.
Grid month_grid(const Calendar& c, int today_year, int today_month, int today_day);

// What the window shows that a tick can change: the month on screen, today's cell in it and the
// cell's alpha.
struct Look {
    int year = 0, month = 0;
    FaceArea today;  // the blended background of today's cell; empty when today is not in the month
    int alpha = 0;
};
Look look_of(const Calendar& c, int today_year, int today_month, int today_day);
// Where two looks differ: the whole window for another month; else today's cell as it was and as it
// is, when it moved or its alpha changed; empty when nothing did.
FaceArea look_change(const Look& before, const Look& after);

// The period to arm after a tick, given the local date and time: TIMER_MS while today's cell is on
// screen (its pulse is counted in ticks), else the wait to the next midnight, when today may come into
// the shown month.
int next_tick_ms(const Calendar& c, int year, int month, int hour, int minute, int second, int millisecond);

// The year's four digits from the thousands down.
struct YearDigits {
    int digit[4];
};
YearDigits year_digits(int year);

}  // namespace monthleaf
