// monthleaf's face on the clock frame: one month with its holidays, event days and today's pulsing
// cell, paged by the two arrow buttons and by the menu.
#pragma once
#include "calendar_rules.h"
#include "clock_frame.h"

extern const ClockConstants kCalendar;

class CalendarFace : public ClockFace {
public:
    void LoadFace(ClockFrameWindow& frame) override;
    FaceArea TickFace(ClockFrameWindow& frame) override;
    int NextTickMs(const ClockFrameWindow& frame, const SYSTEMTIME& clock) const override;
    void PaintFace(ClockFrameWindow& frame, const ClockSurface& surface) override;
    void FaceCommand(ClockFrameWindow& frame, int command) override;
    bool ClickFace(ClockFrameWindow& frame, int x, int y) override;

    monthleaf::Calendar calendar;

private:
    void Page(ClockFrameWindow& frame, bool forward);
    monthleaf::Look LookAt(const SYSTEMTIME& today) const;
    monthleaf::Look shown_;  // what the latest tick or page turn showed
    HBITMAP background_ = nullptr;
    MaskedSprite months_ = {}, days_[3] = {}, weekdays_ = {}, buttons_ = {};  // days: white, red, cyan
    HBITMAP cells_[3] = {};  // plain, event, today
};
