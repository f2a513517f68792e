#include "cup_timer.h"

namespace cupwait {

const Rect BUTTON_RECTS[BUTTON_COUNT] = {
    {89, 145, 126, 160},
    {133, 145, 170, 160},
    {177, 145, 214, 160},
    {START_STOP_X, BUTTON_Y, START_STOP_X + BUTTON_W, BUTTON_Y + BUTTON_H},
    {334, 13, 354, 33},
};

void timer_reset(CupTimer& t) { t = CupTimer(); }

// Splits milliseconds into the shown fields, dropping the last digit: 239968 gives 3 minutes, 59
// seconds, 96 hundredths.
static void show_remaining(CupTimer& t, int remaining) {
    t.shown_hundredths = (remaining % 1000) / 10;
    t.shown_seconds = (remaining / 1000) % 60;
    t.shown_minutes = (remaining / 60000) % 60;
}

TickResult timer_tick(CupTimer& t, std::uint32_t now, std::uint32_t tick_count) {
    t.blink_count = (t.blink_count + 1) % BLINK_STEPS;
    TickResult result = {false, SOUND_NONE};
    switch (t.timer_state) {
    case RUNNING:
        // Zero marks a run that has not been timed: this tick shows the full time, 180000 ms for
        // preset 0, and the countdown starts from tick_count.
        if (t.duration_ms == 0) {
            t.shown_minutes = 3 + t.preset;
            t.duration_ms = t.shown_minutes * 60000;
            t.shown_seconds = 0;
            t.shown_hundredths = 0;
            t.start_tick = tick_count;
        } else {
            // Unsigned: right across the wrap of the 32-bit tick count.
            std::uint32_t elapsed = now - t.start_tick;
            int remaining = 0;
            if (elapsed < static_cast<std::uint32_t>(t.duration_ms)) {
                remaining = t.duration_ms - static_cast<int>(elapsed);
            } else {
                result.sound = SOUND_ALERT_LOOP;
                // Back to zero, so the next run is timed afresh.
                t.duration_ms = 0;
                t.timer_state = ALERTING;
                t.ticker_x = TICKER_START;
            }
            show_remaining(t, remaining);
        }
        result.repaint = true;
        break;
    case ALERTING:
        t.ticker_x -= TICKER_STEP;
        if (t.ticker_x <= TICKER_END) t.ticker_x = TICKER_START;
        result.repaint = true;
        break;
    default:
        // The count wraps at 256, a multiple of 16, so these repaints fall exactly on the ticks
        // where the start button turns on or off.
        result.repaint = t.blink_count % IDLE_REPAINT_TICKS == 0;
        break;
    }
    return result;
}

int button_at(int x, int y) {
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        const Rect& r = BUTTON_RECTS[b];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return b;
    }
    return NO_BUTTON;
}

ClickResult timer_click(CupTimer& t, int x, int y) {
    ClickResult r = {true, false, false, SOUND_NONE};
    const int b = button_at(x, y);
    const int state = t.timer_state;
    if (b >= BUTTON_3_MIN && b <= BUTTON_5_MIN) {
        // Outside idle the press is still consumed but changes nothing, so a preset button neither
        // alters a run nor silences the alert.
        if (state == IDLE && b != t.preset) {
            t.preset = b;
            r.repaint = true;
        }
    } else if (b == BUTTON_START_STOP) {
        if (state == IDLE) {
            if (t.preset >= 0 && t.preset <= 2) {
                t.duration_ms = 0;
                t.timer_state = RUNNING;
            }
        } else if (state == RUNNING) {
            t.duration_ms = 0;
            t.shown_minutes = t.shown_seconds = t.shown_hundredths = 0;
            t.timer_state = IDLE;
        }
        r.repaint = true;
    } else if (b == BUTTON_CLOSE) {
        r.close = state != ALERTING;
    } else if (state == ALERTING) {
        t.timer_state = IDLE;
        r.sound = SOUND_STOP;
        r.repaint = true;
    } else {
        r.consumed = false;
    }
    return r;
}

FaceDigits face_digits(const CupTimer& t) {
    FaceDigits d = {
        {{t.shown_minutes % 10, 74, 53}, {t.shown_seconds / 10 % 10, 123, 53}, {t.shown_seconds % 10, 167, 53}},
        {{t.shown_hundredths / 10 % 10, 217, 84}, {t.shown_hundredths % 10, 244, 84}},
    };
    return d;
}

int preset_source_x(const CupTimer& t) { return BUTTON_W * t.preset; }
int preset_dest_x(const CupTimer& t) { return 89 + 44 * t.preset; }

int start_stop_source_x(const CupTimer& t) {
    if (t.timer_state == RUNNING) return 111;
    // Idle counts 0 to 15 give the lit look and 16 to 31 give -1; a running timer shows its own
    // look steadily.
    return t.blink_count % (2 * BLINK_HALF) < BLINK_HALF ? 148 : -1;
}

bool captions_shown(const CupTimer& t) { return t.blink_count % (2 * BLINK_HALF) < BLINK_HALF; }

// Clips the band to the face: x = 352 copies 8 columns to the right edge, x = -8 copies 352
// columns starting at source column 8, and 360 or -360 copies none.
BandCopy band_copy(int x) {
    BandCopy c = {0, 0, 0};
    if (x >= 0) {
        if (FACE_W - x > 0) c = {x, 0, FACE_W - x};
    } else if (FACE_W + x > 0) {
        c = {0, -x, FACE_W + x};
    }
    return c;
}

CupLook cup_look(const CupTimer& t) {
    CupLook l = {};
    l.alerting = t.timer_state == ALERTING;
    if (l.alerting) {
        l.captions = captions_shown(t);
        l.band = band_copy(t.ticker_x);
    } else {
        l.digits = face_digits(t);
        l.preset = t.preset;
        l.start_stop_sx = start_stop_source_x(t);
    }
    return l;
}

static bool same(const DigitPlace& a, const DigitPlace& b) { return a.digit == b.digit && a.x == b.x && a.y == b.y; }

Change cup_change(const CupLook& a, const CupLook& b) {
    if (a.alerting != b.alerting) return Change::everything();
    Change c;
    if (b.alerting) {
        c.add_if(a.captions != b.captions, Area{CAPTION_X, CAPTION_TOP_Y, CAPTION_W, CAPTION_H});
        c.add_if(a.captions != b.captions, Area{CAPTION_X, CAPTION_BOTTOM_Y, CAPTION_W, CAPTION_H});
        const bool moved = a.band.dest_x != b.band.dest_x || a.band.src_x != b.band.src_x || a.band.width != b.band.width;
        c.add_if(moved, Area{0, BAND_Y, FACE_W, BAND_H});
        return c;
    }
    for (int k = 0; k < 3; ++k) {
        const DigitPlace &p = a.digits.large[k], &q = b.digits.large[k];
        if (!same(p, q)) c.add(Area{p.x, p.y, LARGE_DIGIT_W, LARGE_DIGIT_H}), c.add(Area{q.x, q.y, LARGE_DIGIT_W, LARGE_DIGIT_H});
    }
    for (int k = 0; k < 2; ++k) {
        const DigitPlace &p = a.digits.small[k], &q = b.digits.small[k];
        if (!same(p, q)) c.add(Area{p.x, p.y, SMALL_DIGIT_W, SMALL_DIGIT_H}), c.add(Area{q.x, q.y, SMALL_DIGIT_W, SMALL_DIGIT_H});
    }
    // The lit preset moves from the old button to the new one.
    if (a.preset != b.preset) {
        c.add(Area{89 + 44 * a.preset, BUTTON_Y, BUTTON_W, BUTTON_H});
        c.add(Area{89 + 44 * b.preset, BUTTON_Y, BUTTON_W, BUTTON_H});
    }
    c.add_if(a.start_stop_sx != b.start_stop_sx, Area{START_STOP_X, BUTTON_Y, BUTTON_W, BUTTON_H});
    return c;
}

}  // namespace cupwait
