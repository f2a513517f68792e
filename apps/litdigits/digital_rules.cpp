/*
 * Works out the whole display as plain numbers, with no state kept between calls. Time and date
 * become cell numbers, display_plan turns the cells into source and target rectangles, and
 * plan_change compares two such lists to find what to repaint. A cell number times the cell width
 * is the glyph's left edge in its strip, so the colon and the dot, both cell 10, follow the ten
 * digits.
 */
#include "digital_rules.h"

#include <algorithm>
#include <cstddef>

#include "common/tick_wait.h"

namespace litdigits {

TimeGlyphs time_glyphs(int hour, int minute, int second) {
    return {{hour / 10, hour % 10, COLON, minute / 10, minute % 10, COLON, second / 10, second % 10}};
}

// Refills out, so the caller can reuse one vector. 2007.5.20 gives the nine cells 2 0 0 7 10 5 10
// 2 0.
void date_glyphs(int year, int month, int day, std::vector<int>& out) {
    out.clear();
    out.push_back(year / 1000 % 10);
    out.push_back(year / 100 % 10);
    out.push_back(year / 10 % 10);
    out.push_back(year % 10);
    out.push_back(DOT);
    if (month >= 10) out.push_back(month / 10);
    out.push_back(month % 10);
    out.push_back(DOT);
    if (day >= 10) out.push_back(day / 10);
    out.push_back(day % 10);
}

Point countdown_box(int variant) {
    switch (variant) {
    case 1: return {180, BOX_Y};
    case 2: return {150, BOX_Y};
    default: return {30, BOX_Y};
    }
}

CountdownPlaces countdown_places(int countdown_ms) {
    CountdownPlaces p;
    bool shown = false;
    int divisor = 10000000;
    for (int i = 0; i < COUNT_PLACES; ++i, divisor /= 10) {
        int digit = countdown_ms / divisor % 10;
        // Once set, shown stays set, so zeros after the first digit are kept: 3600004 gives -1 3 6
        // 0 0 0 0 4. The last place is forced, so 0 still shows one digit.
        shown = shown || digit != 0 || i == COUNT_PLACES - 1;
        p.digit[i] = shown ? digit : -1;
    }
    return p;
}

int background_of(int variant) {
    return variant == 1 ? BM_BACKGROUND_1 : variant == 2 ? BM_BACKGROUND_2 : BM_BACKGROUND_0;
}

void display_plan(const DisplayState& s, std::vector<GlyphCopy>& out) {
    out.clear();
    int x = LARGE_X;
    for (int i = 0; i < 5; ++i) {
        int cell = s.time.cell[i];
        int w = cell == COLON ? LARGE_COLON_W : LARGE_CELL_W;
        // The colon starts at 45 * 10 = 450 like any cell, but only its own narrower width is
        // copied and added to x.
        out.push_back({BM_LARGE, BM_LARGE_MASK, LARGE_CELL_W * cell, 0, w, LARGE_H, x, LARGE_Y});
        x += w;
    }
    // x runs on from the large group: 30 + 4 * 45 + 9 = 219.
    for (int i = 5; i < 8; ++i) {
        int cell = s.time.cell[i];
        int w = cell == COLON ? SMALL_COLON_W : SMALL_CELL_W;
        out.push_back({BM_SMALL, BM_SMALL_MASK, SMALL_CELL_W * cell, 0, w, SMALL_H, x, SMALL_Y});
        x += w;
    }
    if (s.alarmArmed) {
        Point box = countdown_box(s.variant);
        // The box goes in before its digits, which are drawn on top of it.
        out.push_back({BM_BOX, BM_BOX_MASK, 0, 0, BOX_W, BOX_H, box.x, box.y});
        CountdownPlaces places = countdown_places(s.countdownMs);
        for (int i = 0; i < COUNT_PLACES; ++i)
            if (places.digit[i] >= 0)
                out.push_back({BM_COUNT, BM_COUNT_MASK, COUNT_DIGIT_W * places.digit[i], 0, COUNT_DIGIT_W,
                               COUNT_DIGIT_H, box.x + COUNT_DX + COUNT_DIGIT_W * i, box.y + COUNT_DY});
    }
    for (std::size_t i = 0; i < s.date.size(); ++i)
        out.push_back({BM_DATE, BM_DATE_MASK, DATE_CELL_W * s.date[i], 0, DATE_CELL_W, DATE_H,
                       DATE_X + DATE_CELL_W * static_cast<int>(i), DATE_Y});
}

namespace {

bool same_copy(const GlyphCopy& a, const GlyphCopy& b) {
    return a.bitmap == b.bitmap && a.mask == b.mask && a.sx == b.sx && a.sy == b.sy && a.w == b.w && a.h == b.h &&
           a.x == b.x && a.y == b.y;
}

// Adds the rectangle of every copy of `from` that `other` does not make.
void add_missing(const std::vector<GlyphCopy>& from, const std::vector<GlyphCopy>& other, FaceArea& area) {
    // Compares every pair, which stays cheap because a plan holds at most 8 + 9 + 10 = 27 copies.
    for (const GlyphCopy& c : from)
        if (std::none_of(other.begin(), other.end(), [&](const GlyphCopy& o) { return same_copy(c, o); }))
            area.add(face_area(c.x, c.y, c.w, c.h));
}

}  // namespace

FaceArea plan_change(const std::vector<GlyphCopy>& before, const std::vector<GlyphCopy>& after) {
    FaceArea area;
    // Both directions are needed: a glyph that vanished is only in before, one that appeared only
    // in after.
    add_missing(before, after, area);
    add_missing(after, before, area);
    return area;
}

int next_tick_ms(bool alarmArmed, int millisecond) {
    return tick_wait::next_period(alarmArmed, TIMER_MS, tick_wait::ms_to_next_second(millisecond));
}

}  // namespace litdigits
