// Times dropstack's paint of its busiest screens into the desktop-sized off-screen surface, and the copy
// of that surface to the window, as a share of the 15 ms step period; then runs the program's own loop for
// ten seconds with a player who launches the ball and follows it, and counts its painted and unpainted
// steps, its rests and the longest sleep the pacer asked for, and how much of the loop no sound plays in
// (with and without the tail the device waits before it rests); then times how long a sound takes from its
// request to the first samples played, with the device open and with it resting. The loop's own CPU share
// is printed too; "nosound" runs it as if no sound device could be made, "ownrate" with the effects left
// at their own rate for the mixer to convert on every period.
//   dropstack_bench.exe [paints] [loop seconds] [nosound | ownrate]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ball_player.h"
#include "dropstack.h"

#include <mmsystem.h>

#include "common/random.h"
#include "resample.h"
#include "sound.h"

using namespace dropstack;

namespace {

double now_ms() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * c.QuadPart / f.QuadPart;
}

// The keys of a player who launches the ball and follows it.
void player_keys(std::uint8_t state[256]) {
    static int waited = 0;
    follow_ball(g_app.title.game, waited, state);
}

HRESULT WINAPI no_device(LPCGUID, LPDIRECTSOUND* out, LPUNKNOWN) {
    *out = nullptr;
    return E_FAIL;
}
int WINAPI no_box(HWND, LPCWSTR, LPCWSTR, UINT) { return IDOK; }

std::uint64_t cpu_time_100ns() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ticks = [](const FILETIME& t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return ticks(kernel) + ticks(user);
}
// Every sound the game asked for in the loop: when, and how long it plays.
struct Voice {
    DWORD at, length;
};
std::vector<Voice> voices;
void noted_effect(int sfx) {
    play_effect(sfx);
    if (sfx >= 0 && sfx < EFFECT_SLOTS && g_effects[sfx])
        voices.push_back(Voice{timeGetTime(), sound_length_ms(g_effects[sfx]->size, g_effects[sfx]->bytes_per_second)});
}
// Milliseconds of [from, to) in which some voice sounds, each lasting its length plus tail.
DWORD sounding_ms(DWORD from, DWORD to, DWORD tail) {
    DWORD total = 0, covered_to = from;
    for (const Voice& v : voices) {  // in the order asked, so by start
        const DWORD a = v.at > covered_to ? v.at : covered_to;
        DWORD b = v.at + v.length + tail;
        if (b > to) b = to;
        if (b > a) total += b - a, covered_to = b;
    }
    return total;
}

int rests = 0;
bool (*real_rest)(int) = nullptr;
bool counted_rest(int ms) {
    ++rests;
    return real_rest(ms);
}

// Milliseconds from a request of the wall sound to its play cursor leaving 0.
double sound_latency() {
    const double t0 = now_ms();
    play_effect(SFX_WALL);
    SndObj* wall = g_effects[SFX_WALL];
    if (!wall || !wall->buffers[wall->current]) return -1;
    IDirectSoundBuffer* b = wall->buffers[wall->current];
    DWORD play = 0, write = 0;
    while (play == 0 && now_ms() - t0 < 1000) b->GetCurrentPosition(&play, &write);
    return now_ms() - t0;
}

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
    g_loop_platform.read_keys = player_keys;
    const bool silent = argc > 3 && std::strcmp(argv[3], "nosound") == 0;
    const bool own_rate = argc > 3 && std::strcmp(argv[3], "ownrate") == 0;
    if (own_rate) g_sound_platform.mix_rate = nullptr;
    if (silent) {
        g_sound_platform.create = no_device;
        g_sound_platform.message_box = no_box;
    }
    {
        // The set-up alone, the effects carried to the mixer's rate included.
        const double t0 = now_ms();
        const int ready = init_sound(g_app.window);
        const double took = now_ms() - t0;
        if (ready) std::printf("sound set-up %.1f ms, the mixer at %lu Hz", took, static_cast<unsigned long>(g_mix_rate));
        // Of which the conversion of the eight effects.
        const double c0 = now_ms();
        for (int k = 0; ready && g_mix_rate && k < 8; ++k) {
            WaveResource wave;
            if (find_wave(EFFECT_RESOURCES[k], wave))
                resample_pcm16(reinterpret_cast<const std::int16_t*>(wave.samples), wave.sample_size / 2, 1, 22050, g_mix_rate);
        }
        if (ready) std::printf(", of which the effects' conversion %.1f ms\n", now_ms() - c0);
        free_sound();
    }
    const std::uint64_t cpu0 = cpu_time_100ns();
    real_rest = g_loop_platform.rest;
    g_loop_platform.rest = counted_rest;
    int painted = 0, unpainted = 0, longest_sleep = 0, steps = 0;
    DWORD longest_step = 0, play_ms = 0;
    int device_rests = 0, device_wakes = 0;
    const DWORD start = timeGetTime();
    MSG m;
    while (timeGetTime() - start < static_cast<DWORD>(seconds) * 1000) {
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
            continue;
        }
        const DWORD t0 = timeGetTime();
        const bool was_open = sound_open();
        run_step();
        if (was_open != sound_open()) ++(was_open ? device_rests : device_wakes);
        if (t.game.sound == play_effect) t.game.sound = noted_effect;
        const DWORD took = timeGetTime() - t0;
        if (t.game.state == PLAYING) play_ms += took;
        if (t.state != RUNNING || ++steps < 3) continue;  // the set-up steps
        if (t.pacer.last_painted) ++painted;
        else ++unpainted;
        if (t.pacer.last_sleep > longest_sleep) longest_sleep = t.pacer.last_sleep;
        if (took > longest_step) longest_step = took;
    }
    const DWORD end = timeGetTime();
    const double elapsed = (end - start) / 1000.0;
    const double cpu_share = (cpu_time_100ns() - cpu0) / 1e5 / elapsed;  // percent of one core
    std::printf("loop for %.1f s: %d painted steps (%.1f a second), %d unpainted, %.1f steps a second in all;\n"
                "  %d rests, longest sleep asked %d ms, longest step %lu ms (a rest counts in its step);\n"
                "  the process's CPU over the loop %.2f %% of one core%s\n",
                elapsed, painted, painted / elapsed, unpainted, (painted + unpainted) / elapsed, rests, longest_sleep,
                static_cast<unsigned long>(longest_step), cpu_share,
                silent ? ", no sound device" : own_rate ? ", the effects at their own rate" : "");
    if (!silent) {
        const double whole = end - start;
        std::printf("  %.1f s of the loop in play; %u sounds asked for; quiet (no voice playing) %.1f %% of the loop, quiet with the %d ms tail "
                    "%.1f %%, with a 100 ms tail %.1f %%;\n  the device rested %d times and woke %d times\n",
                    play_ms / 1000.0, static_cast<unsigned>(voices.size()), 100.0 * (1 - sounding_ms(start, end, 0) / whole),
                    static_cast<int>(SOUND_TAIL_MS), 100.0 * (1 - sounding_ms(start, end, SOUND_TAIL_MS) / whole),
                    100.0 * (1 - sounding_ms(start, end, 100) / whole), device_rests, device_wakes);
    }

    // From a request to the first samples played: with the device open, and waking it from its rest.
    // (The loop may have left the device at rest: a set-up that worked wakes it here.)
    if (wake_sound()) {
        double open_worst = 0, wake_worst = 0, open_sum = 0, wake_sum = 0;
        const int rounds = 8;
        for (int k = 0; k < rounds; ++k) {
            Sleep(700);  // the last one over
            const double open = sound_latency();
            Sleep(700);
            rest_sound();
            Sleep(100);
            const double wake = sound_latency();
            open_sum += open, wake_sum += wake;
            if (open > open_worst) open_worst = open;
            if (wake > wake_worst) wake_worst = wake;
        }
        std::printf("sound from request to its first samples played: device open %.1f ms (worst %.1f), "
                    "waking from rest %.1f ms (worst %.1f), over %d requests each\n",
                    open_sum / rounds, open_worst, wake_sum / rounds, wake_worst, rounds);
    } else {
        std::printf("sound: no device\n");
    }
    t.release();
    g_app.base.release();
    DestroyWindow(g_app.window);
    return 0;
}
