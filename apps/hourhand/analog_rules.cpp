/*
 * Computes where everything on the analog clock goes and what a tick changes, without any window
 * calls. Hand corners and second marks all pass through dial_point, so they share one rotation and
 * one rounding rule. dial_look captures the drawn result as whole pixels and sprite numbers,
 * dial_changes compares two such captures, and tick_change turns the answer into an area. The
 * flash state lives in the caller's marks: start_flash sets it going and flash_paint steps it to
 * its end.
 */
#include "analog_rules.h"

#include <cmath>

namespace analog {

// The cast drops the fraction towards zero: 17.5 gives 17, 17.5001 gives 18, and -1.75 gives -1.
int round_coordinate(float v) {
    int i = static_cast<int>(v);
    if (v - static_cast<float>(i) > 0.5f) ++i;
    return i;
}

namespace {

// 4 x 4 single-precision matrices for row vectors (v' = v M): translation in the last row.
struct Matrix {
    float m[4][4];
};

Matrix identity() {
    Matrix r = {};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Matrix translation(float x, float y) {
    Matrix r = identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    return r;
}

// With y growing downwards, a positive angle turns clockwise: at 90 degrees the point (0, -1),
// straight up, goes to (1, 0), to the right.
Matrix rotation(float theta) {
    Matrix r = identity();
    const float c = std::cos(theta), s = std::sin(theta);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// For row vectors the left matrix acts first.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix r = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

}  // namespace

PlgPoint dial_point(float px, float py, float cx, float cy, float theta) {
    // Moves the pivot to the origin, turns, then moves to the dial centre; another order would
    // turn about the wrong point. Point (4, 0) with pivot (4, 40) at 90 degrees ends at (160, 75).
    const Matrix m = product(product(translation(-cx, -cy), rotation(theta)),
                             translation(static_cast<float>(kCentreX), static_cast<float>(kCentreY)));
    const float x = px * m.m[0][0] + py * m.m[1][0] + m.m[3][0];
    const float y = px * m.m[0][1] + py * m.m[1][1] + m.m[3][1];
    return {round_coordinate(x), round_coordinate(y)};
}

void hand_corners(const HandShape& hand, float theta, PlgPoint out[3]) {
    const float w = static_cast<float>(hand.w), h = static_cast<float>(hand.h);
    out[0] = dial_point(0.0f, 0.0f, hand.pivot_x, hand.pivot_y, theta);
    out[1] = dial_point(w, 0.0f, hand.pivot_x, hand.pivot_y, theta);
    out[2] = dial_point(0.0f, h, hand.pivot_x, hand.pivot_y, theta);
}

HandAngles hand_angles(int hour, int minute, int second, int millisecond) {
    // Hour 15 becomes 3, while 12 stays 12 and gives 360 degrees, which draws like 0.
    const int h12 = hour > 12 ? hour - 12 : hour;
    const float h = static_cast<float>(h12), m = static_cast<float>(minute);
    const float s = static_cast<float>(second), ms = static_cast<float>(millisecond);
    HandAngles a;
    // Each hand also creeps with the next smaller unit: at 10:15:30.500 the angles are 307.5, 93
    // and 183 degrees. Seconds do not move the hour hand.
    a.hourAngle = (h * 30.0f + m * 0.5f) * kRadiansPerDegree;
    a.minuteAngle = (s * 0.1f + m * 6.0f) * kRadiansPerDegree;
    a.secondAngle = (ms * 0.006f + s * 6.0f) * kRadiansPerDegree;
    return a;
}

PlgPoint centred_corner(int w, int h) { return {kCentreX - w / 2, kCentreY - h / 2}; }

void build_second_marks(SecondMark marks[kMarks]) {
    for (int k = 0; k < kMarks; ++k) {
        const float theta = static_cast<float>(6 * k) * kRadiansPerDegree;
        // Starts straight up and turns 6 degrees per mark. Mark 0 falls at y 75 - 57.5 = 17.5,
        // which rounds to 17.
        const PlgPoint p = dial_point(0.0f, -kMarkRadius, 0.0f, 0.0f, theta);
        marks[k] = SecondMark();
        marks[k].x = p.x;
        marks[k].y = p.y;
    }
}

void start_flash(SecondMark marks[kMarks], int second, int minute, int millisecond) {
    if (second < 0 || second >= kMarks) return;
    SecondMark& e = marks[second];
    // A tick with zero milliseconds leaves lastMinute alone, so a later tick in the same second
    // can still start the flash. The initial -1 matches no minute, so minute 0 works too.
    if (e.lastMinute != minute && millisecond > 0) {
        e.active = true;
        e.lastMinute = minute;
    }
}

FlashLook flash_look(int frame) {
    switch (frame) {
    case 0: return {FLASH_SMALL_B, 3, -1, -1};
    case 1: return {FLASH_SMALL_A, 3, -1, -1};
    case 2: return {FLASH_LARGE_B, 5, -2, -2};
    case 3: case 4: case 5: case 6: return {FLASH_LARGE_A, 5, -2, -2};
    // Frames 7 and 8 end up here, shrinking the flash before it goes out.
    default: return {FLASH_SMALL_A, 3, -1, -1};
    }
}

FlashLook flash_paint(SecondMark& mark) {
    const FlashLook look = flash_look(mark.frame);
    // Frame 8 is the ninth and last; going back to 0 readies the mark for its next flash.
    if (mark.frame >= 8) {
        mark.frame = 0;
        mark.active = false;
    } else {
        ++mark.frame;
    }
    return look;
}

void date_glyphs(int year, int month, int day, std::vector<int>& out) {
    out.clear();
    // The year always fills four cells, with leading zeros below 1000.
    for (int divisor : {1000, 100, 10, 1}) out.push_back(year / divisor % 10);
    out.push_back(kGlyphYear);
    if (month >= 10) out.push_back(month / 10 % 10);
    out.push_back(month % 10);
    out.push_back(kGlyphMonth);
    if (day >= 10) out.push_back(day / 10 % 10);
    out.push_back(day % 10);
    out.push_back(kGlyphDay);
}

namespace {

// The date line of n glyphs with its shadow, 4 px right and 6 px below.
FaceArea date_area(int n) {
    // Ten glyphs cover (50, 260) to (194, 302), shadow included; an empty line covers nothing.
    return n > 0 ? face_area(date_x0(n), kDateY, kGlyphW * n + kShadowDx, kGlyphH + kShadowDy) : FaceArea();
}

}  // namespace

DialLook dial_look(const HandAngles& angles, const SecondMark marks[kMarks]) {
    DialLook look;
    hand_corners(kHourHand, angles.hourAngle, look.hands);
    hand_corners(kMinuteHand, angles.minuteAngle, look.hands + 3);
    hand_corners(kSecondHand, angles.secondAngle, look.hands + 6);
    // Reads the frame without advancing it, so looking ahead does not use up a paint.
    for (int k = 0; k < kMarks; ++k) look.flash[k] = marks[k].active ? flash_look(marks[k].frame).sprite : 0;
    return look;
}

bool dial_changes(bool shown_known, const DialLook& shown, const DialLook& next) {
    if (!shown_known) return true;
    for (int i = 0; i < 9; ++i)
        if (shown.hands[i].x != next.hands[i].x || shown.hands[i].y != next.hands[i].y) return true;
    for (int k = 0; k < kMarks; ++k)
        if (shown.flash[k] != next.flash[k]) return true;
    return false;
}

void advance_flashes(SecondMark marks[kMarks]) {
    for (int k = 0; k < kMarks; ++k)
        if (marks[k].active) flash_paint(marks[k]);
}

FaceArea tick_change(bool dial_changed, const std::vector<int>& date_before, const std::vector<int>& date_after) {
    FaceArea area;
    if (dial_changed) area = {kDialLeft, kDialTop, kDialRight, kDialBottom};
    // Both lines are added because a shorter one leaves the old ends uncovered: 11 glyphs start at
    // x 43, 9 at x 57.
    if (date_before != date_after) {
        area.add(date_area(static_cast<int>(date_before.size())));
        area.add(date_area(static_cast<int>(date_after.size())));
    }
    return area;
}

}  // namespace analog
