#include "digital_rules.h"

#include <cstddef>

namespace litdigits {

TimeGlyphs time_glyphs(int hour, int minute, int second) {
    return {{hour / 10, hour % 10, COLON, minute / 10, minute % 10, COLON, second / 10, second % 10}};
}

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
        out.push_back({BM_LARGE, BM_LARGE_MASK, LARGE_CELL_W * cell, 0, w, LARGE_H, x, LARGE_Y});
        x += w;
    }
    for (int i = 5; i < 8; ++i) {
        int cell = s.time.cell[i];
        int w = cell == COLON ? SMALL_COLON_W : SMALL_CELL_W;
        out.push_back({BM_SMALL, BM_SMALL_MASK, SMALL_CELL_W * cell, 0, w, SMALL_H, x, SMALL_Y});
        x += w;
    }
    if (s.alarmArmed) {
        Point box = countdown_box(s.variant);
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

}  // namespace litdigits
