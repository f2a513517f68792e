// A frame on a real window with a face that records what the frame asks of it and paints a pattern
// that depends only on the window coordinates; and scripts run inside modal loops (menus, dialogs).
#pragma once
#include <functional>
#include <vector>

#include "clock_frame.h"

namespace frametest {

struct RecordingFace : ClockFace {
    int loads = 0, ticks = 0, paints = 0, frees = 0, rings = 0;
    std::vector<int> commands;
    RECT lastSurface = {};
    bool alarmOnCommand = false;  // 40013 opens the alarm dialog, as the clocks do
    FaceArea changed = {45, 0, 195, 150};  // what every tick says it changed
    int nextMs = 0;                        // the period it asks for after a tick; 0: the program's own
    mutable int plans = 0;                 // how often the frame asked
    mutable SYSTEMTIME planClock = {};     // the reading it asked with, the latest time
    void LoadFace(ClockFrameWindow&) override { ++loads; }
    FaceArea TickFace(ClockFrameWindow& frame) override {
        ++ticks;
        if (frame.CheckAlarm()) ++rings;
        return changed;
    }
    int NextTickMs(const ClockFrameWindow& frame, const SYSTEMTIME& clock) const override {
        ++plans;
        planClock = clock;
        return nextMs ? nextMs : ClockFace::NextTickMs(frame, clock);
    }
    void PaintFace(ClockFrameWindow&, const ClockSurface& s) override;
    void FaceCommand(ClockFrameWindow& frame, int command) override {
        commands.push_back(command);
        if (alarmOnCommand && command == ID_CLOCK_ALARM) frame.OnAlarmCommand();
    }
    void FreeFace() override { ++frees; }
};

// The pattern every paint shows at window point (x, y), and the GDI square drawn over it.
std::uint32_t pattern(int x, int y);

extern const ClockConstants kTestClock;

// Runs script once from a thread timer, so it runs inside whatever modal loop is running then.
void schedule(std::function<void()> script, UINT delay_ms = 60);

// A fixed clock for the frame's ticks.
void set_fixed_time(int hour, int minute, int second = 0, int millisecond = 0);
void WINAPI fixed_clock(LPSYSTEMTIME out);

}  // namespace frametest
