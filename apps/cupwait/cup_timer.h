// cupwait's rules: the idle, running and alerting states stepped once per 32 ms tick, the five buttons
// and what a press on each does in each state, and where the alert screen's scrolling band is copied.
// Plain C++: the tick count comes in as an argument, and the sound a step wants is returned, not played.
#pragma once
#include <cstdint>

#include "shell/tick_change.h"

namespace cupwait {

enum {
    FACE_W = 360,
    FACE_H = 177,
    PERIOD_MS = 32,
    BLINK_STEPS = 256,
    IDLE_REPAINT_TICKS = 16,   // the idle face repaints on every 16th tick
    BLINK_HALF = 16,           // the idle start button and the alert captions: 16 ticks on, 16 off
    TICKER_START = 360,        // the band enters from the right edge
    TICKER_STEP = 8,
    TICKER_END = -360,         // at this or less it starts again
    BAND_Y = 57,
    BAND_H = 50,
    BUTTON_W = 37,
    BUTTON_H = 15,
    BUTTON_Y = 145,
    START_STOP_X = 221,        // the start/stop button, right of the three presets
    LARGE_DIGIT_W = 40,        // the minutes' digits ("NUMBERL" cells)
    LARGE_DIGIT_H = 80,
    SMALL_DIGIT_W = 25,        // the seconds' and hundredths' digits ("NUMBERS" cells)
    SMALL_DIGIT_H = 50,
    CAPTION_X = 104,           // the alert's two captions, above and below the band
    CAPTION_TOP_Y = 8,
    CAPTION_BOTTOM_Y = 139,
    CAPTION_W = 152,
    CAPTION_H = 30,
};

enum TimerState { IDLE = 0, RUNNING = 1, ALERTING = 2 };

struct CupTimer {
    int timer_state = IDLE;
    int preset = 0;        // 0, 1, 2 for 3, 4, 5 minutes
    int duration_ms = 0;   // 0 while running: the run is not timed yet
    std::uint32_t start_tick = 0;
    int shown_minutes = 0, shown_seconds = 0, shown_hundredths = 0;
    int ticker_x = 0;
    int blink_count = 0;
};

// What a tick or a press asks of the sound device.
enum Sound { SOUND_NONE, SOUND_ALERT_LOOP, SOUND_STOP };

// Everything starts at 0: idle, the 3-minute preset, 0 00 00.
void timer_reset(CupTimer& t);

struct TickResult {
    bool repaint;
    Sound sound;
};
// One tick. now is the system time the timer callback received; tick_count is GetTickCount, read only on
// the first tick of a run to time it.
TickResult timer_tick(CupTimer& t, std::uint32_t now, std::uint32_t tick_count);

// The buttons in the order they are tried; a point is inside when left <= x < right, top <= y < bottom.
enum Button { BUTTON_3_MIN, BUTTON_4_MIN, BUTTON_5_MIN, BUTTON_START_STOP, BUTTON_CLOSE, BUTTON_COUNT, NO_BUTTON = -1 };
struct Rect {
    int left, top, right, bottom;
};
extern const Rect BUTTON_RECTS[BUTTON_COUNT];
int button_at(int x, int y);

struct ClickResult {
    bool consumed;  // false: the shell drags the window
    bool repaint;
    bool close;     // send WM_CLOSE to the window
    Sound sound;
};
// A left-button press at a client point.
ClickResult timer_click(CupTimer& t, int x, int y);

// The digit cells of the idle and running face (every digit always drawn).
struct DigitPlace {
    int digit, x, y;
};
struct FaceDigits {
    DigitPlace large[3];  // minutes units, seconds tens, seconds units: "NUMBERL", 40 x 80
    DigitPlace small[2];  // hundredths tens and units: "NUMBERS", 25 x 50
};
FaceDigits face_digits(const CupTimer& t);

// The lit preset look: source x in "BUTTON" and destination x on the face.
int preset_source_x(const CupTimer& t);
int preset_dest_x(const CupTimer& t);
// The start/stop button's source x in "BUTTON", or -1 when the face's own (unlit) look shows.
int start_stop_source_x(const CupTimer& t);
// Whether the alert screen's captions show on this tick.
bool captions_shown(const CupTimer& t);

// The copy of the scrolling band: width columns from source column src_x to (dest_x, BAND_Y); width 0
// means nothing is copied.
struct BandCopy {
    int dest_x, src_x, width;
};
BandCopy band_copy(int ticker_x);

// What one paint draws, as compared between paints.
struct CupLook {
    bool alerting;
    FaceDigits digits;   // idle and running
    int preset;
    int start_stop_sx;   // -1: the face's own look
    bool captions;       // alerting
    BandCopy band;       // alerting
};
CupLook cup_look(const CupTimer& t);
// The cells, buttons, captions and band that differ between two looks; the whole face when the alert
// screen comes or goes.
Change cup_change(const CupLook& shown, const CupLook& next);

}  // namespace cupwait
