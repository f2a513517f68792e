// A window's timer with a period, armed again only when the period changes: SetTimer with the same id
// replaces the running timer, and under Wine every call costs a round trip to the server.
#pragma once
#include <windows.h>

struct PeriodTimer {
    UINT_PTR id = 0;
    TIMERPROC callback = nullptr;  // null: WM_TIMER messages
    // The period the timer was last armed with; 0 while it is not armed.
    UINT armed_ms = 0;
    // False where a test delivers the ticks itself: the periods asked for are only noted.
    bool own = true;

    // Arms the timer for period unless it already runs at it; anew arms it even then (a wait counts
    // from the moment it is armed). A refused SetTimer leaves armed_ms as it was, so the next call
    // tries again.
    void arm(HWND window, UINT period, bool anew = false) {
        if (period == armed_ms && !anew) return;
        if (own && !SetTimer(window, id, period, callback)) return;
        armed_ms = period;
    }
    void kill(HWND window) {
        if (own && window) KillTimer(window, id);
        armed_ms = 0;
    }
};
