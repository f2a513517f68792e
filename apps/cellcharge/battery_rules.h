// The battery gadget's rules: the presence rule with its hysteresis, the ticker and blink counters, and
// which bands, number and ticker slice a frame shows. Readings are the platform's battery life percent
// (0 to 100) or BATTERY_UNKNOWN; a failed platform call is passed in as BATTERY_UNKNOWN too.
#pragma once
#include <cstddef>

#include "shell/tick_change.h"

constexpr int BATTERY_UNKNOWN = 255;
constexpr int BATTERY_WIDTH = 214;
constexpr int BATTERY_HEIGHT = 152;
constexpr int BATTERY_SAMPLES_TO_SWITCH = 26;  // readings in a row before presence changes
// The percentage: three "NUMBER" cells of 21 x 29 from (122, 41).
constexpr int NUMBER_X = 122, NUMBER_Y = 41, NUMBER_CELL_W = 21, NUMBER_CELL_H = 29;

struct Battery {
    int percent = 0;
    int present = 0;
    int lost_count = 0;
    int found_count = 0;
    int ticker_x = BATTERY_WIDTH;
    int blink_count = 0;
};

// Once at start: a reading with a value means a battery is present.
void battery_probe(Battery& b, int reading);
// Every 40 ms: applies the presence rule to one reading.
void battery_sample(Battery& b, int reading);
// After the sample: moves the ticker (only at 20 % or less) and steps the blink count.
void battery_animate(Battery& b);

// The tooltip: "残り %3d%%" while a battery is present, else "バッテリ非搭載". Always terminated.
void battery_tooltip(const Battery& b, wchar_t* out, std::size_t size);

constexpr int NO_BAND = -1;
struct BatteryLook {
    int number;                   // drawn with the digit strip
    int top_row, bottom_row;      // source rows of the bands in "EMERGENCY", or NO_BAND
    bool ticker;                  // the ticker background and strip are drawn
    int strip_x, strip_src, strip_width;  // where the strip goes, from which source column, how wide (0: none)
};
BatteryLook battery_look(const Battery& b);

// Source rows of the bands and the ticker in "EMERGENCY".
enum : int {
    BAND_CAUTION = 0,        // 21 % to 40 %
    BAND_FAIR = 36,          // 41 % to 70 %
    BAND_ABSENT_TOP = 72,
    BAND_ABSENT_BOTTOM = 108,
    BAND_LOW_A = 144,        // 20 % or less, first blink phase
    BAND_LOW_B = 180,        // second blink phase
    TICKER_STRIP_ROW = 216,
    TICKER_BACK_ROW = 248,
    BAND_HEIGHT = 36,
    TICKER_HEIGHT = 32,
    TICKER_Y = 71,
    BOTTOM_BAND_Y = 116,
};

// What differs on the face between two looks: the number's three cells, each band, the ticker's row.
Change battery_change(const BatteryLook& shown, const BatteryLook& next);
