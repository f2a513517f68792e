// The analog clock's rules (no windows.h): hand angles from the time, the one point transform every
// position comes from, the sixty second marks and their flashes, and the date line's glyphs.
#pragma once
#include <vector>

#include "clock_rules.h"
#include "masked_copy.h"

namespace analog {

const float kRadiansPerDegree = 0.017453292f;
const int kCentreX = 120, kCentreY = 75;  // the dial centre, window coordinates
const float kMarkRadius = 57.5f;
const int kMarks = 60;

const int kWidth = 240, kHeight = 320;
const int kDialLeft = 45, kDialTop = 0, kDialRight = 195, kDialBottom = 150;  // invalidated each tick

// Date line: cells of the glyph strip and where the line sits.
const int kGlyphW = 14, kGlyphH = 36;
const int kGlyphYear = 10, kGlyphMonth = 11, kGlyphDay = 12;
const int kDateY = 260;
const int kShadowDx = 4, kShadowDy = 6;

struct HandShape {
    int w, h;
    float pivot_x, pivot_y;
};
const HandShape kHourHand = {9, 50, 4, 40};
const HandShape kMinuteHand = {7, 80, 3, 69};
const HandShape kSecondHand = {2, 80, 1, 60};

// Rounds a coordinate: its integer part, plus 1 only when the fraction left is above one half.
int round_coordinate(float v);

// Point p of a bitmap with pivot c, turned by theta (clockwise on screen) about the dial centre.
PlgPoint dial_point(float px, float py, float cx, float cy, float theta);

// The parallelogram a hand is drawn into: images of its top-left, top-right and bottom-left corners.
void hand_corners(const HandShape& hand, float theta, PlgPoint out[3]);

struct HandAngles {
    float hourAngle, minuteAngle, secondAngle;
};
HandAngles hand_angles(int hour, int minute, int second, int millisecond);

// A square image of size w x h centred on the dial: its top-left corner.
PlgPoint centred_corner(int w, int h);

struct SecondMark {
    int frame = 0;
    bool active = false;
    int x = 0, y = 0;
    int lastMinute = -1;
};
void build_second_marks(SecondMark marks[kMarks]);
// The flash start rule of one tick: one flash per mark per minute, never on a zero millisecond field.
void start_flash(SecondMark marks[kMarks], int second, int minute, int millisecond);

// The sprite a flash frame shows.
enum FlashSprite { FLASH_SMALL_A = 1019, FLASH_SMALL_B = 1020, FLASH_LARGE_A = 1021, FLASH_LARGE_B = 1022 };
struct FlashLook {
    int sprite;  // resource number
    int size;    // 3 or 5
    int dx, dy;  // offset from the mark
};
FlashLook flash_look(int frame);
// One paint of an active mark: the look of its frame; the frame advances and the ninth ends the flash.
FlashLook flash_paint(SecondMark& mark);

// What the dial shows that a tick can change: where the three hands are drawn (the corners of their
// parallelograms, hour, minute, second), and the flash sprite drawn at each second mark (0 for none).
struct DialLook {
    PlgPoint hands[9] = {};
    int flash[kMarks] = {};
};
// The dial as the next paint draws it: the hands at these angles, each running flash at its frame.
DialLook dial_look(const HandAngles& angles, const SecondMark marks[kMarks]);
// Whether the next paint of the dial draws another picture than the one shown, or none is known (a
// paint of part of the dial since). The second hand sweeps a third of a pixel a tick at its tip and a
// flash keeps its sprite for up to four frames, so on many ticks nothing moves.
bool dial_changes(bool shown_known, const DialLook& shown, const DialLook& next);
// The running flashes moved on by one frame, as a paint moves them: on a tick whose dial stays, the
// paint it spares would have done it, so a flash still runs nine ticks.
void advance_flashes(SecondMark marks[kMarks]);

// year, 年, month, 月, day, 日 as glyph cells, without leading zeros in month and day.
void date_glyphs(int year, int month, int day, std::vector<int>& out);
// x of the first glyph of a line of n glyphs, centred in the window.
inline int date_x0(int n) { return (kWidth - kGlyphW * n) / 2; }

// What a tick changes: the dial when it changes, and the date line, glyphs and shadow, both as it
// stood and as it stands, when the date changed. The first tick (nothing shown before) changes the date
// line too.
FaceArea tick_change(bool dial_changed, const std::vector<int>& date_before, const std::vector<int>& date_after);

}  // namespace analog
