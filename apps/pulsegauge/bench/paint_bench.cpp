// Times pulsegauge's frame in each screen, drawn by the real window's render into its back buffer and
// copied to the window as WM_PAINT does, and prints each as a share of the 50 ms timer period.
//   pulsegauge_bench.exe [paints]
// With "run timing" or "run result" it instead runs the program's own loop and timer in that screen
// (the clock running, or the result animation over and over), for tools/cpu-share to measure.
//   tools/cpu-share 20 pulsegauge_bench.exe run timing
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameapp/bench/frame_bench.h"
#include "pulsegauge.h"

using namespace pulsegauge;

namespace {

struct Screen {
    const char* name;
    int state, hovered, counter;
    float score;
};

double time_paints(PulseGauge& app, const Screen& s, int paints) {
    Game& g = app.game;
    game_init(g, 0);
    g.state = s.state;
    g.hovered = s.hovered;
    g.target = 10000;
    g.last_tick_time = 0x1234567;
    g.score = s.score;
    for (int k = 0; k < s.counter; ++k) game_tick(g, 0);
    return ms_per_frame(app, paints);
}

}  // namespace

// The moving part of the result animation (its 60 ticks after the music's), restarted whenever it has
// shown its final picture, without playing the music again.
class Replay : public PulseGauge {
public:
    void tick(DWORD now) override {
        PulseGauge::tick(now);
        if (game.state == ST_RESULT && game.counter >= FINAL_TICK) game.counter = MUSIC_TICK;
    }
};

int run_screen(const char* screen) {
    static Replay app;
    if (!app.create(GetModuleHandleA(nullptr), PULSEGAUGE_TITLE)) return 1;
    Game& g = app.game;
    g.target = 10000;
    g.score = 90;
    g.state = std::strcmp(screen, "result") == 0 ? ST_RESULT : ST_TIMING;
    g.counter = g.state == ST_RESULT ? MUSIC_TICK : 0;
    app.show(gameapp::Change::everything(), false);
    app.planTicks();
    return app.run();
}

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "run") == 0) return run_screen(argv[2]);
    int paints = argc > 1 ? std::atoi(argv[1]) : 500;
    if (paints < 1) paints = 1;
    static PulseGauge app;
    if (!app.create(GetModuleHandleA(nullptr), PULSEGAUGE_TITLE)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    KillTimer(app.window, GAME_TIMER_ID);
    const Screen screens[] = {
        {"choose", ST_CHOOSE, 1, 0, 0},
        {"ready (bar squeezed)", ST_READY, 1, 0, 0},
        {"timing", ST_TIMING, -1, 0, 0},
        {"result, first phase", ST_RESULT, -1, 25, 90},
        {"result, final 81.00%", ST_RESULT, -1, 70, 90},
    };
    std::printf("%-24s %10s %10s\n", "screen", "ms/paint", "of 50 ms");
    for (const Screen& s : screens) {
        const double ms = time_paints(app, s, paints);
        std::printf("%-24s %10.4f %9.2f%%\n", s.name, ms, 100.0 * ms / TIMER_PERIOD_MS);
    }
    DestroyWindow(app.window);
    app.shutdown();
    return 0;
}
