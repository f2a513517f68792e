// monthleaf's calendar: what the grid shows for whole months, the holidays of whole years against the
// published lists, paging, the button areas and the pulse of today's cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar_rules.h"

using namespace monthleaf;

namespace {

// The red days of a month that are holidays (Sundays marked or not), as "3 4 5".
std::string holidays(int year, int month) {
    MonthTables t;
    compute_month(t, year, month);
    std::string s;
    for (int d = 1; d <= 31; ++d)
        if (t.holidayDays.has(d)) s += (s.empty() ? "" : " ") + std::to_string(d);
    return s;
}

// Every holiday of a year as "m/d" in order; holidays on a Sunday are in the published lists, and the
// grid shows them red as Sundays whether or not the set holds them.
std::string year_list(int year) {
    std::string s;
    for (int m = 1; m <= 12; ++m) {
        MonthTables t;
        compute_month(t, year, m);
        for (int d = 1; d <= t.daysInMonth[m]; ++d)
            if (t.holidayDays.has(d))
                s += (s.empty() ? "" : " ") + std::to_string(m) + "/" + std::to_string(d);
    }
    return s;
}

// The grid of a month as a user reads it: one letter per cell, "." for a leading empty cell, then
// W (white), R (red), C (cyan); event cells in lower case.
std::string grid_text(int year, int month, int ty = 0, int tm = 0, int td = 0) {
    Calendar c;
    calendar_start(c, year, month);
    Grid g = month_grid(c, ty, tm, td);
    std::string s(g.count ? g.cells[0].column : 0, '.');
    for (int i = 0; i < g.count; ++i) {
        char ch = "WRC"[g.cells[i].colour];
        if (g.cells[i].look == CELL_EVENT) ch = static_cast<char>(ch - 'A' + 'a');
        if (i && g.cells[i].column == 0) s += '|';
        s += ch;
    }
    return s;
}

}  // namespace

TEST(DayOfWeek, KnownDates) {
    struct Case { int y, m, d, w; } cases[] = {
        {2007, 5, 20, 0}, {2007, 5, 1, 2}, {2000, 1, 1, 6}, {2000, 2, 29, 2}, {2100, 3, 1, 1},
        {1948, 1, 1, 4}, {2026, 12, 21, 1}, {2150, 12, 31, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(DayOfWeek(c.m, c.y, c.d), c.w) << c.y << "-" << c.m << "-" << c.d;
}

TEST(NthWeekday, MondaysAndTuesdaysAndTheMissingFifth) {
    EXPECT_EQ(NthWeekday(2, 1, 1, 2007, 31), 8);
    EXPECT_EQ(NthWeekday(3, 1, 9, 2009, 30), 21);
    EXPECT_EQ(NthWeekday(1, 2, 6, 2007, 30), 5);  // the month starts on Friday: the first Tuesday is the 5th
    EXPECT_EQ(NthWeekday(3, 2, 6, 2007, 30), 19);
    EXPECT_EQ(NthWeekday(1, 1, 10, 2007, 31), 1);  // starts on Monday
    EXPECT_EQ(NthWeekday(5, 1, 2, 2007, 28), NO_DAY);
}

TEST(Equinoxes, FormulasAndTheirYears) {
    struct Case { int y, vernal, autumnal; } cases[] = {
        {2007, 21, 23}, {2009, 20, 23}, {2026, 20, 23}, {1948, 21, 23}, {1979, 21, 24},
        {2099, 20, 23}, {2100, 20, 23}, {2150, 21, 23}, {1947, NO_DAY, NO_DAY}, {2151, NO_DAY, NO_DAY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vernal_equinox_day(c.y), c.vernal) << c.y;
        EXPECT_EQ(autumnal_equinox_day(c.y), c.autumnal) << c.y;
    }
}

TEST(Grid, MonthsAsTheUserSeesThem) {
    struct Case { int y, m; const char* grid; } cases[] = {
        // May 2007 starts on Tuesday; 3, 4, 5 are holidays, 6 is a Sunday.
        {2007, 5, "..WWRRR|RWWWWWC|RWWWWWC|RWWWWWC|RWWWW"},
        // The equinox on Wednesday 23rd: the third Monday, the day between and the equinox.
        {2009, 9, "..WWWWC|RWWWWWC|RWWWWWC|RRRRWWC|RWWW"},
        {2007, 3, "....WWC|RWWWWWC|RWWWWWC|RWWRWWC|RWWWWWC"},
        // 29 April on a Sunday: 30 April is red as well.
        {2007, 4, "RWWWWWC|RWWWWWC|RWWWWWC|RWWWWWC|RR"},
        // Event days on the first and third Tuesday, from June to December 2007 only.
        {2007, 6, ".....WC|RWwWWWC|RWWWWWC|RWwWWWC|RWWWWWC"},
        {2007, 12, "......C|RWwWWWC|RWWWWWC|RWwWWWC|RRWWWWC|RW"},
        {2008, 6, "RWWWWWC|RWWWWWC|RWWWWWC|RWWWWWC|RW"},
    };
    for (const Case& c : cases) EXPECT_EQ(grid_text(c.y, c.m), c.grid) << c.y << "-" << c.m;
}

TEST(Grid, CellPlacesSourcesAndToday) {
    Calendar c;
    calendar_start(c, 2007, 5);
    pulse(c);
    Grid g = month_grid(c, 2007, 5, 20);
    ASSERT_EQ(g.count, 31);
    const GridCell& first = g.cells[0];
    EXPECT_EQ(first.x, 110);  // Tuesday
    EXPECT_EQ(first.y, 210);
    EXPECT_EQ(first.sx, 0);
    EXPECT_EQ(first.sy, 40);
    const GridCell& today = g.cells[19];
    EXPECT_EQ(today.day, 20);
    EXPECT_EQ(today.look, CELL_TODAY);
    EXPECT_EQ(today.alpha, 74);
    EXPECT_EQ(today.x, 10);
    EXPECT_EQ(today.y, 330);
    EXPECT_EQ(today.sx, 100);
    EXPECT_EQ(today.sy, 0);
    EXPECT_EQ(g.cells[30].sx, 150);  // 31: tens column 3, units row 1
    EXPECT_EQ(g.cells[30].sy, 40);
    for (int i = 0; i < g.count; ++i)
        if (i != 19) {
            EXPECT_EQ(g.cells[i].alpha, 128) << "day " << g.cells[i].day;
        }
    // Today in another month or year is not marked.
    for (auto other : {month_grid(c, 2008, 5, 20), month_grid(c, 2007, 6, 20)})
        for (int i = 0; i < other.count; ++i) EXPECT_EQ(other.cells[i].look, CELL_PLAIN);
}

TEST(Grid, MonthLengthsAndRows) {
    struct Case { int y, m, days, rows; } cases[] = {
        {2008, 2, 29, 5}, {2100, 2, 28, 5}, {2000, 2, 29, 5}, {2015, 2, 28, 4}, {2026, 8, 31, 6},
    };
    for (const Case& c : cases) {
        Calendar cal;
        calendar_start(cal, c.y, c.m);
        Grid g = month_grid(cal, 0, 0, 0);
        EXPECT_EQ(g.count, c.days) << c.y << "-" << c.m;
        EXPECT_EQ((g.cells[g.count - 1].y - GRID_Y) / CELL_H + 1, c.rows) << c.y << "-" << c.m;
    }
}

TEST(Holidays, YearsOutsideTheFormulasLoseOnlyTheirEquinoxes) {
    EXPECT_EQ(holidays(1947, 3), "");
    EXPECT_EQ(holidays(1947, 9), "15");  // the third Monday stays
    EXPECT_EQ(holidays(2151, 3), "");
    EXPECT_EQ(holidays(2151, 5), "3 4 5");
    EXPECT_EQ(holidays(2007, 3), "21");
}

TEST(Holidays, YearsBeforeTheSubstituteLawKeepTheTable) {
    // The Sunday rule moves a mark to the Monday; no day between two holidays is added.
    EXPECT_EQ(holidays(2004, 5), "3 4 5");
    EXPECT_EQ(holidays(2006, 1), "2 9");       // 1 January 2006 on a Sunday: the mark moves to the 2nd
    EXPECT_EQ(holidays(2003, 9), "15 23");     // equinox on Tuesday: no day between
    EXPECT_EQ(holidays(2001, 12), "24");       // 23 December 2001 on a Sunday
    EXPECT_EQ(holidays(2002, 5), "3 4 6");     // 5 May 2002 on a Sunday
}

TEST(Holidays, WholeYearsAgainstThePublishedLists) {
    struct Case { int year; const char* list; } cases[] = {
        {2026, "1/1 1/12 2/11 2/23 3/20 4/29 5/3 5/4 5/5 5/6 7/20 8/11 9/21 9/22 9/23 10/12 11/3 11/23"},
        {2021, "1/1 1/11 2/11 2/23 3/20 4/29 5/3 5/4 5/5 7/22 7/23 8/8 8/9 9/20 9/23 11/3 11/23"},
        {2019, "1/1 1/14 2/11 3/21 4/29 4/30 5/1 5/2 5/3 5/4 5/5 5/6 7/15 8/11 8/12 9/16 9/23 10/14 10/22 "
               "11/3 11/4 11/23"},
        {2020, "1/1 1/13 2/11 2/23 2/24 3/20 4/29 5/3 5/4 5/5 5/6 7/23 7/24 8/10 9/21 9/22 11/3 11/23"},
        {2018, "1/1 1/8 2/11 2/12 3/21 4/29 4/30 5/3 5/4 5/5 7/16 8/11 9/17 9/23 9/24 10/8 11/3 11/23 "
               "12/23 12/24"},
        {2015, "1/1 1/12 2/11 3/21 4/29 5/3 5/4 5/5 5/6 7/20 9/21 9/22 9/23 10/12 11/3 11/23 12/23"},
        {2009, "1/1 1/12 2/11 3/20 4/29 5/3 5/4 5/5 5/6 7/20 9/21 9/22 9/23 10/12 11/3 11/23 12/23"},
        {2007, "1/1 1/8 2/11 2/12 3/21 4/29 4/30 5/3 5/4 5/5 7/16 9/17 9/23 9/24 10/8 11/3 11/23 12/23 12/24"},
        {2025, "1/1 1/13 2/11 2/23 2/24 3/20 4/29 5/3 5/4 5/5 5/6 7/21 8/11 9/15 9/23 10/13 11/3 11/23 11/24"},
    };
    for (const Case& c : cases) EXPECT_EQ(year_list(c.year), c.list) << c.year;
}

TEST(Paging, WrapsAcrossTheYearBothWays) {
    Calendar c;
    calendar_start(c, 2008, 1);
    page_back(c);
    EXPECT_EQ(c.shownYear, 2007);
    EXPECT_EQ(c.shownMonth, 12);
    EXPECT_TRUE(c.tables.eventDays.has(4));  // the tables follow the page
    EXPECT_TRUE(c.tables.holidayDays.has(24));
    page_forward(c);
    EXPECT_EQ(c.shownYear, 2008);
    EXPECT_EQ(c.shownMonth, 1);
    EXPECT_FALSE(c.tables.eventDays.has(1));
    EXPECT_TRUE(c.tables.holidayDays.has(14));
    for (int i = 0; i < 13; ++i) page_back(c);
    EXPECT_EQ(c.shownYear, 2006);
    EXPECT_EQ(c.shownMonth, 12);
}

TEST(Click, ButtonAreasAreInclusive) {
    struct Case { int x, y; Click want; } cases[] = {
        {551, 137, CLICK_BACK},  {492, 98, CLICK_BACK},  {552, 98, CLICK_FORWARD}, {611, 137, CLICK_FORWARD},
        {491, 120, CLICK_NONE},  {612, 120, CLICK_NONE}, {520, 97, CLICK_NONE},    {580, 138, CLICK_NONE},
        {10, 210, CLICK_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(click_at(c.x, c.y), c.want) << "(" << c.x << ", " << c.y << ")";
}

TEST(Pulse, FortyTicksFromFaintToStrongAndBack) {
    Calendar c;
    calendar_start(c, 2007, 5);
    std::vector<int> seen;
    for (int i = 0; i < 41; ++i) {
        pulse(c);
        seen.push_back(c.todayAlpha);
    }
    EXPECT_EQ(seen[0], 74);   // the first painted value, after the creation tick
    EXPECT_EQ(seen[19], 150);
    EXPECT_EQ(seen[20], 146);
    EXPECT_EQ(seen[38], 74);
    EXPECT_EQ(seen[39], 70);
    EXPECT_EQ(seen[40], seen[0]);  // the cycle is 40 ticks
    for (int v : seen) {
        EXPECT_GE(v, 70);
        EXPECT_LE(v, 150);
    }
}

TEST(YearDigits, FromTheThousandsDown) {
    YearDigits d = year_digits(2007);
    EXPECT_EQ(d.digit[0], 2);
    EXPECT_EQ(d.digit[1], 0);
    EXPECT_EQ(d.digit[2], 0);
    EXPECT_EQ(d.digit[3], 7);
    d = year_digits(1999);
    EXPECT_EQ(d.digit[0] * 1000 + d.digit[1] * 100 + d.digit[2] * 10 + d.digit[3], 1999);
}

// What a tick repaints: today's cell background, 46 x 36 at 2 px into its 50 x 40 cell (weeks from
// Sunday, the grid from (10, 210)), as it was and as it is; the whole window for another month;
// nothing while today is not in the shown month.
TEST(TickChange, TodaysCellAsItWasAndAsItIs) {
    Calendar may, june;
    calendar_start(may, 2007, 5);
    calendar_start(june, 2007, 6);
    auto look = [](Calendar c, int y, int m, int d, int pulses = 1) {
        for (int i = 0; i < pulses; ++i) pulse(c);
        return look_of(c, y, m, d);
    };
    const struct {
        const char* what;
        Look before, after;
        FaceArea changed;
    } cases[] = {
        {"the pulse", look(may, 2007, 5, 20, 1), look(may, 2007, 5, 20, 2), {12, 332, 58, 368}},
        {"Sunday 20 to Monday 21", look(may, 2007, 5, 20), look(may, 2007, 5, 21, 2), {12, 332, 108, 368}},
        {"Saturday 26 to Sunday 27", look(may, 2007, 5, 26), look(may, 2007, 5, 27, 2), {12, 332, 358, 408}},
        {"31 May leaves the month", look(may, 2007, 5, 31), look(may, 2007, 6, 1, 2), {212, 372, 258, 408}},
        {"1 June comes into it", look(june, 2007, 5, 31), look(june, 2007, 6, 1, 2), {262, 212, 308, 248}},
        {"today in another month", look(june, 2007, 5, 20), look(june, 2007, 5, 20, 2), {}},
        {"today in another year", look(may, 2008, 5, 20), look(may, 2008, 5, 20, 2), {}},
        {"another month", look(may, 2007, 5, 20), look(june, 2007, 5, 20), {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        const FaceArea got = look_change(c.before, c.after);
        EXPECT_EQ(got, c.changed) << c.what << ": (" << got.left << ", " << got.top << ")-(" << got.right << ", "
                                  << got.bottom << ")";
    }
}

// Ticks every 100 ms while today's cell pulses on screen; with another month shown, the wait to the
// next midnight, never more than a second.
TEST(NextTick, PulsesWhileTodayIsShownElseWaitsForMidnight) {
    Calendar may;
    calendar_start(may, 2007, 5);
    const struct {
        int year, month, h, m, s, ms, period;
    } cases[] = {
        {2007, 5, 12, 0, 0, 0, 100},   {2007, 5, 23, 59, 59, 900, 100}, {2007, 6, 12, 0, 0, 0, 1000},
        {2007, 4, 23, 59, 59, 400, 600}, {2007, 4, 23, 59, 59, 999, 1}, {2008, 5, 0, 0, 0, 0, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_tick_ms(may, c.year, c.month, c.h, c.m, c.s, c.ms), c.period)
            << c.year << "-" << c.month << " " << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
}
