// Times dropstack's paint of its busiest screens into the desktop-sized off-screen surface, and the copy
// of that surface to the window, as a share of the 15 ms step period; then runs the program's own loop for
// ten seconds and counts its painted and unpainted steps and the longest sleep the pacer asked for.
//   dropstack_bench.exe [paints] [loop seconds]
#include <cstdio>
#include <cstdlib>

#include "dropstack.h"

#include <mmsystem.h>

#include "common/random.h"

using namespace dropstack;

namespace {

double ms_per(int paints, bool with_copy, bool tiles_move) {
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    HDC dc = GetDC(g_app.window);
    QueryPerformanceCounter(&t0);
    for (int k = 0; k < paints; ++k) {
        // Shaking tiles: every paint draws the court afresh.
        if (tiles_move)
            for (auto& x : g_app.title.game.tile_x) x = static_cast<std::int16_t>(x ^ 1);
        g_app.title.paint(g_app.surface);
        if (with_copy) BitBlt(dc, 0, 0, g_app.surface.w, g_app.surface.h, g_app.surface_dc, 0, 0, SRCCOPY);
    }
    GdiFlush();
    QueryPerformanceCounter(&t1);
    ReleaseDC(g_app.window, dc);
    return 1000.0 * (t1.QuadPart - t0.QuadPart) / freq.QuadPart / paints;
}

}  // namespace

int main(int argc, char** argv) {
    int paints = argc > 1 ? std::atoi(argv[1]) : 500;
    if (paints < 1) paints = 1;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!register_window_class(instance) || !create_main_window(instance, SW_SHOWNOACTIVATE)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    TitleTask& t = g_app.title;
    init_game(t.game);
    new_game(t.game);
    t.load();
    BlocksGame& g = t.game;
    std::printf("%-40s %10s %10s\n", "screen", "ms/paint", "of 15 ms");
    struct Screen {
        const char* name;
        int level, state, timer, explosions, tiles_move, with_copy;
    } screens[] = {
        {"stage 3 start (173 bricks, both words)", 2, STAGE_START, 300, 0, 0, 0},
        {"stage 3 play, ten explosions", 2, PLAYING, 0, 10, 0, 0},
        {"stage 3 play, ten explosions, shaking", 2, PLAYING, 0, 10, 1, 0},
        {"stage 1 clear, words and button", 0, STAGE_CLEAR, 150, 0, 0, 0},
        {"game over", 1, GAME_OVER, 0, 0, 0, 0},
        {"stage 3 shaking, paint and copy to window", 2, PLAYING, 0, 10, 1, 1},
    };
    for (const Screen& s : screens) {
        g.level = static_cast<std::int16_t>(s.level);
        setup_stage(g);
        t.load_stage(s.level);
        g.state = static_cast<std::int16_t>(s.state);
        g.state_timer = static_cast<std::int16_t>(s.timer);
        double total = 0;
        int rounds = 0;
        // Explosions last 64 paints: restart them so every paint draws all ten.
        for (int done = 0; done < paints; done += 32, ++rounds) {
            for (int e = 0; e < s.explosions; ++e) {
                g.explosion_cursor = static_cast<std::int16_t>(e);
                g.explosion_active[e] = 0;
                start_explosion(g, 40 + 25 * e, 60 + 10 * e);
            }
            total += ms_per(32, s.with_copy != 0, s.tiles_move != 0);
        }
        const double ms = total / rounds;
        std::printf("%-40s %10.4f %9.2f%%\n", s.name, ms, 100.0 * ms / 15.0);
    }

    // The real loop: the task chain from its first step, the keyboard, the pacer, WM_PAINT.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    t.release();
    g_app.base.state = NEEDS_RESET;
    g_app.title.state = NEEDS_RESET;
    init_game(t.game);
    init_pacer(t.pacer, GAME_RATE);
    int painted = 0, unpainted = 0, longest_sleep = 0, steps = 0;
    DWORD longest_step = 0;
    const DWORD start = timeGetTime();
    MSG m;
    while (timeGetTime() - start < static_cast<DWORD>(seconds) * 1000) {
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
            continue;
        }
        const DWORD t0 = timeGetTime();
        run_step();
        const DWORD took = timeGetTime() - t0;
        if (t.state != RUNNING || ++steps < 3) continue;  // the set-up steps
        if (t.pacer.last_painted) ++painted;
        else ++unpainted;
        if (t.pacer.last_sleep > longest_sleep) longest_sleep = t.pacer.last_sleep;
        if (took > longest_step) longest_step = took;
    }
    const double elapsed = (timeGetTime() - start) / 1000.0;
    std::printf("loop for %.1f s: %d painted steps (%.1f a second), %d unpainted, %.1f steps a second in all;\n"
                "  longest sleep asked %d ms, longest step %lu ms\n",
                elapsed, painted, painted / elapsed, unpainted, (painted + unpainted) / elapsed, longest_sleep,
                static_cast<unsigned long>(longest_step));
    t.release();
    g_app.base.release();
    DestroyWindow(g_app.window);
    return 0;
}
