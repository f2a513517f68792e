// hourhand's face on the clock frame: background, dial ring, three turned hands, cap, the date line
// with its shadow, and the flashes at the second marks.
#pragma once
#include <vector>

#include "analog_rules.h"
#include "clock_frame.h"

// Bitmap resources.
enum : int {
    BMP_BACK_0 = 1003, BMP_BACK_1 = 1014, BMP_BACK_2 = 1015,
    BMP_RING = 1010, BMP_RING_MASK = 1011,
    BMP_HOUR_0 = 1023, BMP_HOUR_1 = 1004, BMP_HOUR_2 = 1024, BMP_HOUR_MASK = 1005,
    BMP_MINUTE_0 = 1025, BMP_MINUTE_1 = 1006, BMP_MINUTE_2 = 1026, BMP_MINUTE_MASK = 1007,
    BMP_SECOND = 1008, BMP_SECOND_MASK = 1009,
    BMP_CAP = 1012, BMP_CAP_MASK = 1013,
    BMP_GLYPHS = 1016, BMP_GLYPH_MASK = 1017, BMP_GLYPH_SHADOW = 1018,
};

extern const ClockConstants kAnalogClock;

class AnalogFace : public ClockFace {
public:
    void LoadFace(ClockFrameWindow& frame) override;
    FaceArea TickFace(ClockFrameWindow& frame) override;
    void PaintFace(ClockFrameWindow& frame, const ClockSurface& surface) override;
    void FaceCommand(ClockFrameWindow& frame, int command) override;
    void FreeFace() override;

    // Bitmaps (owned by the frame). Sprites drawn with MaskedBlt are black outside their masks.
    HBITMAP background = nullptr;
    HBITMAP ring = nullptr, ringMask = nullptr;
    HBITMAP hourHand = nullptr, hourMask = nullptr;
    HBITMAP minuteHand = nullptr, minuteMask = nullptr;
    HBITMAP secondHand = nullptr, secondMask = nullptr;
    HBITMAP cap = nullptr, capMask = nullptr;
    HBITMAP glyphs = nullptr, glyphMask = nullptr;
    HBITMAP shadow = nullptr, shadowMask = nullptr;
    struct Flash {
        HBITMAP sprite, mask;
    } flashes[4] = {};  // 1019 .. 1022

    // The background with the ring already on it, made once at load (neither ever changes): every
    // paint copies it where it would copy the background and then the ring. Owned by the face.
    HBITMAP plate = nullptr;

    float hourAngle = 0, minuteAngle = 0, secondAngle = 0;
    analog::SecondMark secondMarks[analog::kMarks];
    std::vector<int> dateGlyphs;

private:
    std::vector<int> dateBefore_;  // the date line of the tick before
    // What the latest paint of the whole dial drew; unknown after a paint of part of it.
    analog::DialLook dialShown_;
    bool dialKnown_ = false;

    void MakePlate();
    // A masked sprite with its centre on the dial centre (the ring, the cap); nothing when it did not load.
    void DrawCentred(HDC target, HDC source, HBITMAP sprite, HBITMAP mask);
    void DrawHand(const ClockSurface& surface, const analog::HandShape& shape, float angle, HBITMAP hand,
                  HBITMAP mask);
};
