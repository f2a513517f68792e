// Times trioecho's paint hook on its heaviest frames, into the window-compatible off-screen surface the
// program paints into, and prints each as a share of the 32 ms timer period; then times the looping
// alert from its request to the first samples its stream played.
//   trioecho_bench.exe [paints]
#include <cstdio>
#include <cstdlib>

#include <audioclient.h>

#include "common/random.h"
#include "trioecho.h"

using namespace trioecho;

namespace {

struct Frame {
    const char* name;
    int state, alert_on, fill_step, blink_ticks;
};

double time_paints(const Frame& f, int paints) {
    seed_random(1);
    game_reset(g_game);
    g_game.state = f.state;
    g_game.round_length = 12;
    g_game.alert_on = f.alert_on;
    g_game.fill_step = f.fill_step;
    g_game.wait_ticks = 150;
    g_game.guide_row = f.state == ST_INPUT ? 2 : 0;
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    HDC window_dc = GetDC(nullptr);
    // The first paint draws the fill cells' sizes; the frames after it are the steady cost.
    HDC scratch = CreateCompatibleDC(window_dc);
    gadget_paint(g_shell.surface_dc, scratch);
    DeleteDC(scratch);
    GdiFlush();
    QueryPerformanceCounter(&t0);
    for (int k = 0; k < paints; ++k) {
        g_game.blink_ticks = f.blink_ticks;
        // As WM_PAINT does it: a fresh scratch DC for every paint.
        scratch = CreateCompatibleDC(window_dc);
        gadget_paint(g_shell.surface_dc, scratch);
        DeleteDC(scratch);
    }
    GdiFlush();
    QueryPerformanceCounter(&t1);
    ReleaseDC(nullptr, window_dc);
    return 1000.0 * (t1.QuadPart - t0.QuadPart) / freq.QuadPart / paints;
}

}  // namespace

int main(int argc, char** argv) {
    int paints = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (paints < 1) paints = 1;
    HWND window = gadget_create_window(&g_gadget, GetModuleHandleA(nullptr));
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    KillTimer(window, GADGET_TIMER_ID);
    const Frame frames[] = {
        {"input (answer time)", ST_INPUT, 0, 0, 0},
        {"ragged fill, step 32", ST_OVER_FILL, 1, FILL_STEPS - 1, 0},
        {"ragged fill, step 16", ST_OVER_FILL, 1, 16, 0},
        {"end screen, game over", ST_END, 1, FILL_STEPS, 0},
        {"end screen, cleared", ST_END, 0, FILL_STEPS, 0},
    };
    std::printf("%-24s %10s %10s\n", "frame", "ms/paint", "of 32 ms");
    for (const Frame& f : frames) {
        double ms = time_paints(f, paints);
        std::printf("%-24s %10.4f %9.2f%%\n", f.name, ms, 100.0 * ms / 32.0);
    }
    // From the tick that asks for the alert to its stream's first samples gone to the device.
    double worst = 0, sum = 0;
    int rounds = 0;
    for (int k = 0; k < 8; ++k) {
        LARGE_INTEGER freq, t0, t1;
        QueryPerformanceFrequency(&freq);
        QueryPerformanceCounter(&t0);
        play_cue(CUE_ALERT_LOOP);
        if (!g_alert.playing()) break;
        UINT32 queued = g_alert.buffer_frames();
        double ms = 0;
        while (queued >= g_alert.buffer_frames() && ms < 1000) {
            g_alert.client()->GetCurrentPadding(&queued);
            QueryPerformanceCounter(&t1);
            ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / freq.QuadPart;
        }
        play_cue(CUE_STOP);
        sum += ms, ++rounds;
        if (ms > worst) worst = ms;
        Sleep(300);
    }
    if (rounds)
        std::printf("alert from its request to its first samples played: %.1f ms (worst %.1f) over %d requests\n",
                    sum / rounds, worst, rounds);
    else
        std::printf("alert: no audio stream, PlaySoundA loops it\n");
    DestroyWindow(window);
    return 0;
}
