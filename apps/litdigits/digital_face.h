// litdigits' face on the clock frame: the time in large and small segment digits, the date line, and
// the alarm countdown while an alarm is set.
#pragma once
#include <vector>

#include "clock_frame.h"
#include "digital_rules.h"

extern const ClockConstants kDigitalClock;

class DigitalFace : public ClockFace {
public:
    void LoadFace(ClockFrameWindow& frame) override;
    void TickFace(ClockFrameWindow& frame) override;
    void PaintFace(ClockFrameWindow& frame, const ClockSurface& surface) override;
    void FaceCommand(ClockFrameWindow& frame, int command) override;
    void FreeFace() override;

    litdigits::TimeGlyphs timeGlyphs = {};
    std::vector<int> dateGlyphs;

private:
    struct Strip {
        int id;
        MaskedSprite sprite;
    };
    HBITMAP background_ = nullptr;
    Strip strips_[5] = {};
    std::vector<litdigits::GlyphCopy> plan_;
    const Strip* strip(int id) const;
};
