// A game window driven as its message loop drives it, and its picture read back. Every message is followed
// by the paint the loop makes before the next tick (WM_PAINT comes before WM_TIMER), and the window's client
// area, read through the window's own device context, is compared with the whole frame of the same state
// rendered afresh into a memory DC.
#pragma once
#include <windows.h>

#include <string>

#include "gameapp.h"
#include "picture.h"
#include "testkit.h"

namespace scripted {

// A game whose timer the test delivers itself: nothing is armed, and timer.armed_ms says what the game
// asked for.
template <class Game> class Scripted : public Game {
public:
    Scripted() { this->timer.own = false; }
};

// A message through the window procedure, then the paint.
inline void deliver(_appMain& app, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    SendMessageA(app.window, message, wparam, lparam);
    UpdateWindow(app.window);
}

// n ticks of timer 1 as it delivers them: WM_TIMER, or the timer callback (which hands the tick to
// timerTick), each followed by the paint.
inline void ticks(_appMain& app, int n) {
    for (int k = 0; k < n; ++k) {
        if (app.desc().timer_delivery == GAME_TIMER_MESSAGE)
            SendMessageA(app.window, WM_TIMER, GAME_TIMER_ID, 0);
        else
            app.timerTick(GetTickCount());
        UpdateWindow(app.window);
    }
}

// The pointer moved to a client point and pressed there, with the cursor there too (the games read the
// cursor). A press that a game does not take starts a drag: press only where the game takes it.
inline void press(_appMain& app, int x, int y) {
    POINT at = {x, y};
    ClientToScreen(app.window, &at);
    SetCursorPos(at.x, at.y);
    deliver(app, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    deliver(app, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

// The whole window repainted from the game's present state, as at its start.
inline void repaint_all(_appMain& app) {
    InvalidateRect(app.window, nullptr, FALSE);
    UpdateWindow(app.window);
}

// "" when the window shows exactly the whole frame of the game's present state, else where it differs.
inline std::string window_differs(_appMain& app) {
    const int w = app.client.right, h = app.client.bottom;
    testkit::Canvas shown(w, h), whole(w, h);
    HDC dc = GetDC(app.window);
    BitBlt(shown.dc(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ReleaseDC(app.window, dc);
    whole.fill(0x123456);  // the frame covers every pixel
    app.render(whole.dc());
    return testkit::differences(shown, testkit::Picture(whole));
}

}  // namespace scripted
