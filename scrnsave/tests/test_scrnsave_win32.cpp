// DefScreenSaverProc on a real full-screen saver window of this thread: which activation and power
// messages end the saver (it posts itself WM_CLOSE) and which leave it running, with the power status
// read from a script, since Wine's never changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "scrnsave_layer.h"

namespace {

// The AC line status the saver reads: at its creation, then one at each reading after it, the last
// repeated; -1 for a reading that fails.
std::vector<int> g_power;
int g_reads = 0;

BOOL WINAPI scripted_power(LPSYSTEM_POWER_STATUS status) {
    const int line = g_power[std::min<std::size_t>(g_reads++, g_power.size() - 1)];
    if (line < 0) return FALSE;
    *status = SYSTEM_POWER_STATUS{};
    status->ACLineStatus = BYTE(line);
    status->BatteryLifePercent = BYTE(50 + g_reads);  // the charge moves at every reading
    return TRUE;
}

int g_closes = 0;
LRESULT CALLBACK saver_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) {
        ++g_closes;
        return 0;
    }
    return DefScreenSaverProc(window, message, wparam, lparam);
}

// How many times the saver asked to close after the messages were sent to a new, hidden (so never
// activated) full-screen saver window.
struct Sent {
    UINT message;
    WPARAM wparam;
};
int closes_after(const std::vector<Sent>& messages) {
    static const wchar_t* const CLASS = L"scrnsave test saver";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = saver_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = CLASS;
    RegisterClassW(&wc);
    fChildPreview = FALSE;
    g_closes = 0;
    g_reads = 0;
    HWND window = CreateWindowExW(0, CLASS, L"", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return -1;
    for (const Sent& m : messages) SendMessageW(window, m.message, m.wparam, 0);
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    DestroyWindow(window);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {  // the quit message the destroy posts
    }
    return g_closes;
}

class SaverEnds : public testing::Test {
protected:
    void SetUp() override { set_power_status_reader(scripted_power); }
    void TearDown() override { set_power_status_reader(nullptr); }
};

TEST_F(SaverEnds, OnLossOfActivationOnly) {
    g_power = {1};
    const struct { const char* what; Sent sent; int closes; } cases[] = {
        {"deactivated", {WM_ACTIVATE, WA_INACTIVE}, 1},
        {"another application activated", {WM_ACTIVATEAPP, FALSE}, 1},
        {"activated", {WM_ACTIVATE, WA_ACTIVE}, 0},
        {"activated by a click", {WM_ACTIVATE, WA_CLICKACTIVE}, 0},
        {"its application activated", {WM_ACTIVATEAPP, TRUE}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(closes_after({c.sent}), c.closes) << c.what;
}

TEST_F(SaverEnds, OnSuspendAndOnAChangeOfTheAcLine) {
    const struct {
        const char* what;
        std::vector<int> power;  // AC line at creation, then at the events
        std::vector<WPARAM> events;
        int closes;
    } cases[] = {
        {"suspend", {1}, {PBT_APMSUSPEND}, 1},
        {"unplugged", {1, 0}, {PBT_APMPOWERSTATUSCHANGE}, 1},
        {"plugged in", {0, 1}, {PBT_APMPOWERSTATUSCHANGE}, 1},
        {"the charge moved, the AC line did not", {1}, {PBT_APMPOWERSTATUSCHANGE, PBT_APMPOWERSTATUSCHANGE}, 0},
        {"on battery throughout", {0}, {PBT_APMPOWERSTATUSCHANGE}, 0},
        {"the status cannot be read at the event", {1, -1}, {PBT_APMPOWERSTATUSCHANGE}, 0},
        {"resumed, whatever the AC line", {1, 0}, {PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND}, 0},
        // unread at the creation: the first reading at an event is where the AC line starts from
        {"first known at an event", {-1, 1}, {PBT_APMPOWERSTATUSCHANGE}, 0},
        {"first known at an event, then changed", {-1, 1, 0}, {PBT_APMPOWERSTATUSCHANGE, PBT_APMPOWERSTATUSCHANGE}, 1},
    };
    for (const auto& c : cases) {
        g_power = c.power;
        std::vector<Sent> sent;
        for (WPARAM e : c.events) sent.push_back({WM_POWERBROADCAST, e});
        EXPECT_EQ(closes_after(sent), c.closes) << c.what;
    }
}

}  // namespace
