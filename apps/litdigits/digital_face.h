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
    FaceArea TickFace(ClockFrameWindow& frame) override;
    int NextTickMs(const ClockFrameWindow& frame, const SYSTEMTIME& clock) const override;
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
    // What the latest tick showed, and what the one before it showed: every paint draws plan_, so the
    // picture changes only on ticks, and a tick repaints where the two differ.
    std::vector<litdigits::GlyphCopy> plan_, before_;
    const Strip* strip(int id) const;
};
