/*
 * Turns charge readings into the gadget's state and into a description of each frame. A tick runs
 * battery_sample and then battery_animate on a shared Battery; battery_look derives a BatteryLook
 * from it without changing it, and battery_change compares two looks to find the areas to repaint.
 * battery_probe has to come before the first sample, so that a known first reading counts at once
 * instead of after 26 samples.
 */
#include "battery_rules.h"

#include <cwchar>

void battery_probe(Battery& b, int reading) {
    if (reading != BATTERY_UNKNOWN) b.present = 1;
}

void battery_sample(Battery& b, int reading) {
    int previous = b.percent;
    b.percent = reading;

    // A battery that stops reporting is kept, with its last value, until 26 unknown readings in a row.
    if (reading == BATTERY_UNKNOWN && b.present == 1) {
        b.percent = previous;
        // On the 26th miss percent still holds the kept value, so the next if finds a value
        // without a battery and turns it into BATTERY_UNKNOWN within the same call.
        if (++b.lost_count >= BATTERY_SAMPLES_TO_SWITCH) {
            b.present = 0;
            b.lost_count = 0;
        }
    } else {
        b.lost_count = 0;
    }

    // A battery that appears is believed after 26 readings with a value in a row.
    if (b.percent != BATTERY_UNKNOWN && b.present == 0) {
        if (++b.found_count >= BATTERY_SAMPLES_TO_SWITCH) {
            b.present = 1;
            b.found_count = 0;
            b.percent = reading;
        } else {
            b.percent = BATTERY_UNKNOWN;
        }
    } else {
        b.found_count = 0;
    }
}

void battery_animate(Battery& b) {
    if (b.percent > 20) {
        b.ticker_x = BATTERY_WIDTH;
    } else {
        b.ticker_x -= 8;
        // From 214 in steps of 8, the 54th step reaches -218 and wraps to 214.
        if (b.ticker_x <= -BATTERY_WIDTH) b.ticker_x = BATTERY_WIDTH;
    }
    // 256 is a multiple of 32, so the wrap does not break the blink phase taken in battery_look.
    b.blink_count = (b.blink_count + 1) % 256;
}

void battery_tooltip(const Battery& b, wchar_t* out, std::size_t size) {
    if (size == 0) return;
    wchar_t text[32];
    if (b.present)
        std::swprintf(text, 32, L"残り %3d%%", b.percent);
    else
        std::wcscpy(text, L"バッテリ非搭載");
    // wcsncpy writes no terminator when the text is cut, hence the explicit one below.
    std::wcsncpy(out, text, size - 1);
    out[size - 1] = L'\0';
}

BatteryLook battery_look(const Battery& b) {
    BatteryLook look = {b.present ? b.percent : 100, NO_BAND, NO_BAND, false, 0, 0, 0};
    if (!b.present) {
        look.top_row = BAND_ABSENT_TOP;
        look.bottom_row = BAND_ABSENT_BOTTOM;
    } else if (b.percent <= 20) {
        look.top_row = look.bottom_row = b.blink_count % 32 < 16 ? BAND_LOW_A : BAND_LOW_B;
        look.ticker = true;
        // The strip enters from the right and leaves on the left: ticker_x 46 shows source columns
        // 0 to 167 at x 46, and -130 shows columns 130 to 213 at x 0.
        if (b.ticker_x >= 0) {
            look.strip_x = b.ticker_x;
            look.strip_src = 0;
            look.strip_width = BATTERY_WIDTH - b.ticker_x;
        } else {
            look.strip_x = 0;
            look.strip_src = -b.ticker_x;
            look.strip_width = BATTERY_WIDTH + b.ticker_x;
        }
        if (look.strip_width < 0) look.strip_width = 0;
    } else if (b.percent <= 40) {
        look.top_row = look.bottom_row = BAND_CAUTION;
    } else if (b.percent <= 70) {
        look.top_row = look.bottom_row = BAND_FAIR;
    }
    return look;
}

Change battery_change(const BatteryLook& a, const BatteryLook& b) {
    Change c;
    c.add_if(a.number != b.number, Area{NUMBER_X, NUMBER_Y, 3 * NUMBER_CELL_W, NUMBER_CELL_H});
    c.add_if(a.top_row != b.top_row, Area{0, 0, BATTERY_WIDTH, BAND_HEIGHT});
    c.add_if(a.bottom_row != b.bottom_row, Area{0, BOTTOM_BAND_Y, BATTERY_WIDTH, BAND_HEIGHT});
    // The slice fields count only while the next look has a ticker; switching it on or off
    // repaints the row by itself.
    const bool ticker_moved = a.ticker != b.ticker ||
                              (b.ticker && (a.strip_x != b.strip_x || a.strip_src != b.strip_src ||
                                            a.strip_width != b.strip_width));
    c.add_if(ticker_moved, Area{0, TICKER_Y, BATTERY_WIDTH, TICKER_HEIGHT});
    return c;
}
