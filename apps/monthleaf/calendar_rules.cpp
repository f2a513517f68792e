/*
 * Computes what the calendar shows by plain date arithmetic, without touching the window or the
 * clock. compute_month builds the tables of one month: the rules with the year's equinoxes filled
 * in, then the holiday and event day sets. Starting and paging both end by calling it, so
 * month_grid can rely on the tables matching the shown month. look_of takes today's cell from that
 * same grid, and look_change compares two looks to find what a tick must repaint.
 */
#include "calendar_rules.h"

#include "common/tick_wait.h"

namespace monthleaf {

namespace {

const int ALWAYS_FROM = -1000000, ALWAYS_TO = 1000000, NEVER = 0;  // NEVER: a skip range of no year

// The holiday law as it stood in 2007, in its own order, then what was added since. Entries 4, 11 and 12
// hold placeholders that compute_month replaces for the shown year.
const HolidayRule RULES[RULE_COUNT] = {
    {1, 1, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {1, -2, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {2, 11, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {3, 21, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},  // vernal equinox
    {4, 29, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {5, 3, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {5, 4, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {5, 5, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {7, -3, ALWAYS_FROM, ALWAYS_TO, 2020, 2021},     // moved for the games of 2020 and 2021
    {9, -3, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {9, 22, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},   // the Tuesday before a Wednesday equinox
    {9, 23, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},   // autumnal equinox
    {10, -2, ALWAYS_FROM, ALWAYS_TO, 2020, 2021},
    {11, 3, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {11, 23, ALWAYS_FROM, ALWAYS_TO, NEVER, NEVER},
    {12, 23, ALWAYS_FROM, 2018, NEVER, NEVER},
    // Added by later law.
    {8, 11, 2016, ALWAYS_TO, 2020, 2021},
    {2, 23, 2020, ALWAYS_TO, NEVER, NEVER},
    {5, 1, 2019, 2019, NEVER, NEVER},
    {10, 22, 2019, 2019, NEVER, NEVER},
    {7, 23, 2020, 2020, NEVER, NEVER},
    {7, 24, 2020, 2020, NEVER, NEVER},
    {8, 10, 2020, 2020, NEVER, NEVER},
    {7, 22, 2021, 2021, NEVER, NEVER},
    {7, 23, 2021, 2021, NEVER, NEVER},
    {8, 8, 2021, 2021, NEVER, NEVER},
};

const int DAYS_IN_MONTH[14] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};

// From this year on, a holiday on a Sunday moves to the next free day and a day between two holidays is
// one; before it the table's own rule stands (a Sunday's mark moves to the Monday).
const int SUBSTITUTE_LAW_FROM = 2007;

// The equinox drifts 0.242194 of a day later each year, and each leap day pulls it back by one.
// Before 1980 t is negative and integer division rounds toward zero, so 1983 is subtracted instead
// of 1980 to round down: 1979 gives -4 / 4 = -1, where -1 / 4 would give 0.
int equinox_day(int year, double before_1980, double from_1980, double from_2100) {
    int t = year - 1980;
    double v;
    if (year >= 1948 && year <= 1979)
        v = before_1980 + 0.242194 * t - (year - 1983) / 4;
    else if (year >= 1980 && year <= 2099)
        v = from_1980 + 0.242194 * t - t / 4;
    else if (year >= 2100 && year <= 2150)
        v = from_2100 + 0.242194 * t - t / 4;
    else
        return NO_DAY;
    // The fraction is cut off, not rounded: the vernal value for 2026 is 20.8431 + 11.1409 - 11 =
    // 20.98, which means the 20th.
    return static_cast<int>(v);
}

// The day a rule names in the shown year, or NO_DAY.
int rule_day(const HolidayRule& r, int year, const int* days) {
    if (r.rule < 0) return NthWeekday(-r.rule, 1, r.month, year, days[r.month]);
    return r.rule;
}

// The entries that hold in the year, as day sets by month: the holidays themselves.
void national_holidays(const MonthTables& t, int year, DaySet* months) {
    for (const HolidayRule& r : t.holidayRules) {
        if (!r.holds(year) || r.month < 1 || r.month > 12) continue;
        int d = rule_day(r, year, t.daysInMonth);
        if (d != NO_DAY) months[r.month].add(d);
    }
}

// Holidays of the whole year under the law from 2007: the holidays, the day between two of them (not a
// Sunday) and, for each holiday on a Sunday, the next day that is not a holiday already.
void holidays_of_year(const MonthTables& t, int year, DaySet* out) {
    // Kept apart from out so that a day added between two holidays can't count as a holiday for
    // its own neighbours.
    DaySet national[13];
    national_holidays(t, year, national);
    // The day after and the day before, across the end of a month (month 13 and 0: outside the year).
    auto next = [&](int m, int d, int& nm, int& nd) {
        nm = m, nd = d + 1;
        if (nd > t.daysInMonth[m]) nm = m + 1, nd = 1;
    };
    auto prev = [&](int m, int d, int& pm, int& pd) {
        pm = m, pd = d - 1;
        if (pd < 1) pm = m - 1, pd = pm >= 1 ? t.daysInMonth[pm] : 0;
    };
    for (int m = 1; m <= 12; ++m) out[m] = national[m];
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= t.daysInMonth[m]; ++d) {
            if (national[m].has(d) || DayOfWeek(m, year, d) == 0) continue;
            int pm, pd, nm, nd;
            prev(m, d, pm, pd);
            next(m, d, nm, nd);
            // The month tests come first because they guard the indexes. In 2019 this adds 30
            // April, between 29 April and 1 May, and 2 May, between 1 and 3 May.
            if (pm >= 1 && nm <= 12 && national[pm].has(pd) && national[nm].has(nd)) out[m].add(d);
        }
    // Runs after the pass above because a substitute must also step over the days added there and
    // over earlier substitutes. In 2026 Sunday 3 May is followed by holidays on the 4th and 5th,
    // so the 6th is added.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= t.daysInMonth[m]; ++d) {
            if (!national[m].has(d) || DayOfWeek(m, year, d) != 0) continue;
            int sm = m, sd = d;
            do {
                next(sm, sd, sm, sd);
            } while (sm <= 12 && out[sm].has(sd));
            if (sm <= 12) out[sm].add(sd);
        }
}

}  // namespace

int DayOfWeek(int month, int year, int day) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year. For 1 August 2026 the sum is 22 + 2026 + 506 - 20 + 5 + 1 =
    // 2540, and 2540 % 7 = 6, a Saturday.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    int v = ((13 * month + 8) / 5 + year + year / 4 - year / 100 + year / 400 + day) % 7;
    return v < 0 ? v + 7 : v;
}

bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int vernal_equinox_day(int year) { return equinox_day(year, 20.8357, 20.8431, 21.851); }
int autumnal_equinox_day(int year) { return equinox_day(year, 23.2588, 23.2488, 24.2488); }

int NthWeekday(int n, int weekday, int month, int year, int days_in_month) {
    int e = DayOfWeek(month, year, 1);
    // The weekday's date in the Sunday-to-Saturday week that holds the 1st. Zero or less means it
    // fell in the month before, so n weeks are added instead of n - 1. June 2007 starts on a
    // Friday: for Tuesday this is 1 - 5 + 2 = -2, and the first one is 7 - 2 = 5.
    int first = 1 - e + weekday;
    int day = first > 0 ? (n - 1) * 7 + first : n * 7 + first;
    return day > days_in_month ? NO_DAY : day;
}

void compute_month(MonthTables& t, int year, int month) {
    t.year = year;
    t.month = month;
    for (int i = 0; i < 14; ++i) t.daysInMonth[i] = DAYS_IN_MONTH[i];
    for (int i = 0; i < RULE_COUNT; ++i) t.holidayRules[i] = RULES[i];

    int vernal = vernal_equinox_day(year), autumnal = autumnal_equinox_day(year);
    t.holidayRules[RULE_VERNAL].rule = vernal;
    t.holidayRules[RULE_AUTUMNAL].rule = autumnal;
    t.holidayRules[RULE_EQUINOX_EVE].rule =
        year >= 2003 && autumnal != NO_DAY && DayOfWeek(9, year, autumnal) == 3 ? autumnal - 1 : NO_DAY;
    // Has to come before the holiday passes, which take month lengths from this table.
    if (is_leap_year(year)) t.daysInMonth[2] = 29;

    t.holidayDays = DaySet();
    if (year >= SUBSTITUTE_LAW_FROM) {
        // The whole year is worked out for one month's set, because a neighbouring month can add
        // days to it: 30 April 2019 depends on 1 May.
        DaySet months[13];
        holidays_of_year(t, year, months);
        if (month >= 1 && month <= 12) t.holidayDays = months[month];
    } else {
        for (const HolidayRule& r : t.holidayRules) {
            if (r.month != month || !r.holds(year)) continue;
            if (r.rule < 0) {
                t.holidayDays.add(NthWeekday(-r.rule, 1, month, year, t.daysInMonth[month]));
            } else if (r.rule != NO_DAY) {
                // The mark moves exactly one day; the Sunday itself is not added here and gets its
                // red from column 0 in month_grid.
                t.holidayDays.add(DayOfWeek(month, year, r.rule) == 0 ? r.rule + 1 : r.rule);
            }
        }
    }

    t.eventDays = DaySet();
    if (year == 2007 && month >= 6 && month <= 12) {
        t.eventDays.add(NthWeekday(1, 2, month, year, t.daysInMonth[month]));
        t.eventDays.add(NthWeekday(3, 2, month, year, t.daysInMonth[month]));
    }
}

void calendar_start(Calendar& c, int year, int month) {
    c.shownYear = year;
    c.shownMonth = month;
    c.todayAlpha = PULSE_LOW;
    c.todayAlphaStep = PULSE_STEP;
    compute_month(c.tables, year, month);
}

void page_back(Calendar& c) {
    if (c.shownMonth == 1) {
        c.shownYear -= 1;
        c.shownMonth = 12;
    } else {
        c.shownMonth -= 1;
    }
    compute_month(c.tables, c.shownYear, c.shownMonth);
}

void page_forward(Calendar& c) {
    c.shownMonth += 1;
    if (c.shownMonth > 12) {
        c.shownYear += 1;
        c.shownMonth = 1;
    }
    compute_month(c.tables, c.shownYear, c.shownMonth);
}

// Each end is clamped and turns the step round, so 70 to 150 in steps of 4 takes 20 ticks up and
// 20 down.
void pulse(Calendar& c) {
    c.todayAlpha += c.todayAlphaStep;
    if (c.todayAlpha >= PULSE_HIGH) {
        c.todayAlpha = PULSE_HIGH;
        c.todayAlphaStep = -PULSE_STEP;
    } else if (c.todayAlpha <= PULSE_LOW) {
        c.todayAlpha = PULSE_LOW;
        c.todayAlphaStep = PULSE_STEP;
    }
}

Click click_at(int x, int y) {
    if (y < BUTTONS_TOP || y > BUTTONS_BOTTOM) return CLICK_NONE;
    if (x >= PREV_LEFT && x <= PREV_RIGHT) return CLICK_BACK;
    if (x >= NEXT_LEFT && x <= NEXT_RIGHT) return CLICK_FORWARD;
    return CLICK_NONE;
}

Grid month_grid(const Calendar& c, int today_year, int today_month, int today_day) {
    Grid g;
    const MonthTables& t = c.tables;
    // A month outside 1..12 gives an empty grid instead of a lookup with a bad index.
    int last = c.shownMonth >= 1 && c.shownMonth <= 12 ? t.daysInMonth[c.shownMonth] : 0;
    // Numbers below 1 stand for the empty columns before the 1st. August 2026 starts on a
    // Saturday, so counting begins at -5 and day 1 lands in column 6 at x 310.
    int day = 1 - DayOfWeek(c.shownMonth, c.shownYear, 1);
    int x = GRID_X, y = GRID_Y, column = 0;
    while (day <= last) {
        if (day >= 1) {
            GridCell& cell = g.cells[g.count++];
            cell.day = day;
            cell.x = x;
            cell.y = y;
            cell.column = column;
            bool today = day == today_day && c.shownMonth == today_month && c.shownYear == today_year;
            cell.look = today ? CELL_TODAY : t.eventDays.has(day) ? CELL_EVENT : CELL_PLAIN;
            cell.alpha = today ? c.todayAlpha : CELL_ALPHA;
            // The holiday test comes first, so a holiday on a Saturday is red, not cyan.
            cell.colour = t.holidayDays.has(day) || column == 0 ? NUMBER_RED
                          : column == 6                          ? NUMBER_CYAN
                                                                 : NUMBER_WHITE;
            // The number tables run by tens across and by units down: 31 is at (150, 40).
            cell.sx = CELL_W * (day / 10);
            cell.sy = CELL_H * (day % 10);
        }
        ++day;
        if (++column > 6) {
            column = 0;
            x = GRID_X;
            y += CELL_H;
        } else {
            x += CELL_W;
        }
    }
    return g;
}

// Digits are 0 to 9 only for years 0 to 9999, and PaintFace uses them as row numbers in the number
// table.
YearDigits year_digits(int year) {
    YearDigits d;
    int rest = year;
    const int div[4] = {1000, 100, 10, 1};
    for (int i = 0; i < 4; ++i) {
        d.digit[i] = rest / div[i];
        rest %= div[i];
    }
    return d;
}

Look look_of(const Calendar& c, int today_year, int today_month, int today_day) {
    Look look;
    look.year = c.shownYear;
    look.month = c.shownMonth;
    // Today stays empty and alpha 0 here, so the pulse, which runs on unseen, makes no difference
    // between two looks.
    if (today_year != c.shownYear || today_month != c.shownMonth) return look;
    const Grid grid = month_grid(c, today_year, today_month, today_day);
    for (int i = 0; i < grid.count; ++i) {
        const GridCell& cell = grid.cells[i];
        if (cell.look != CELL_TODAY) continue;
        look.today = face_area(cell.x + CELL_BACK_X, cell.y + CELL_BACK_Y, CELL_BACK_W, CELL_BACK_H);
        look.alpha = cell.alpha;
    }
    return look;
}

FaceArea look_change(const Look& before, const Look& after) {
    if (before.year != after.year || before.month != after.month) return face_area(0, 0, WINDOW_W, WINDOW_H);
    FaceArea area;
    if (before.today == after.today && (after.today.empty() || before.alpha == after.alpha)) return area;
    // Both areas merge into one rectangle. From Saturday 26 to Sunday 27 May 2007 the cells lie at
    // opposite ends of two rows, so the result spans (12, 332) to (358, 408).
    area.add(before.today);
    area.add(after.today);
    return area;
}

int next_tick_ms(const Calendar& c, int year, int month, int hour, int minute, int second, int millisecond) {
    const bool today_shown = year == c.shownYear && month == c.shownMonth;
    return tick_wait::next_period(today_shown, TIMER_MS, ms_to_midnight_of(hour, minute, second, millisecond));
}

}  // namespace monthleaf
