// litdigits' display: the glyph lists rebuilt from the local time on every tick, where each glyph,
// the countdown box and its digits go, what a tick changed and when the next tick is due. Plain C++:
// the Win32 side copies what the plan lists and repaints what changed.
#pragma once

#include <vector>

#include "clock_rules.h"

namespace litdigits {

enum {
    WINDOW_W = 320,
    WINDOW_H = 240,
    TIMER_MS = 10,

    COLON = 10,  // cell of the colon in both time strips
    DOT = 10,    // cell of the dot in the date strip

    LARGE_X = 30, LARGE_Y = 140, LARGE_CELL_W = 45, LARGE_H = 84, LARGE_COLON_W = 9,
    SMALL_Y = 174, SMALL_CELL_W = 27, SMALL_H = 50, SMALL_COLON_W = 8,
    DATE_X = 30, DATE_Y = 100, DATE_CELL_W = 22, DATE_H = 37,
    BOX_W = 102, BOX_H = 56, BOX_Y = 35,
    COUNT_PLACES = 8, COUNT_DIGIT_W = 12, COUNT_DIGIT_H = 18, COUNT_DX = 4, COUNT_DY = 22,
};

// Bitmap resources.
enum {
    BM_BACKGROUND_0 = 1003, BM_BACKGROUND_1 = 1004, BM_BACKGROUND_2 = 1005,
    BM_LARGE = 1010, BM_LARGE_MASK = 1011,
    BM_SMALL = 1012, BM_SMALL_MASK = 1013,
    BM_COUNT = 1014, BM_COUNT_MASK = 1015,
    BM_BOX = 1016, BM_BOX_MASK = 1017,
    BM_DATE = 1018, BM_DATE_MASK = 1019,
};

// The cells of the time: hour tens and units, colon, minute tens and units, colon, second tens and units.
struct TimeGlyphs {
    int cell[8];
};
TimeGlyphs time_glyphs(int hour, int minute, int second);

// The cells of the date line: year.month.day, month and day without a leading zero.
void date_glyphs(int year, int month, int day, std::vector<int>& out);

// Top-left corner of the countdown box in each artwork variant.
struct Point {
    int x, y;
};
Point countdown_box(int variant);

// The countdown's eight places, right-aligned: the digit of each place, or -1 where a leading zero
// stays blank (the last place always shows).
struct CountdownPlaces {
    int digit[COUNT_PLACES];
};
CountdownPlaces countdown_places(int countdown_ms);

// One masked copy: source rectangle of a strip (and its mask, at the same place) to (x, y).
struct GlyphCopy {
    int bitmap, mask;
    int sx, sy, w, h;
    int x, y;
};

// What a paint draws over the background, in order: the large group, the small group, the countdown
// box and its digits while the alarm is set, the date line.
struct DisplayState {
    TimeGlyphs time;
    std::vector<int> date;
    bool alarmArmed;
    int countdownMs;
    int variant;
};
void display_plan(const DisplayState& state, std::vector<GlyphCopy>& out);

// What differs between the pictures of two plans: the smallest rectangle that holds every copy only
// one of them makes (the glyphs that turned, the box that came or went, the date glyphs a shorter date
// leaves); empty when both make the same copies. No two copies of a plan overlap except the box and
// its digits, always drawn box first, so the rest of the picture is the same in both.
FaceArea plan_change(const std::vector<GlyphCopy>& before, const std::vector<GlyphCopy>& after);

// The period to arm after a tick: TIMER_MS while an alarm is set (its countdown's hundredths change on
// every tick, and every tick checks it), else the wait to the next whole second of the reading, when
// the next digit turns.
int next_tick_ms(bool alarmArmed, int millisecond);

// The background of a variant.
int background_of(int variant);

}  // namespace litdigits
