// Paint time of the saver's screens: each effect of its table stepped over a whole show on the full
// 1024 x 768 screen image, each step followed by the copy to the window, as a share of the 10 ms period.
#include <windows.h>

#include <cstdio>

#include "common/random.h"
#include "idleveil.h"

int main() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND window = CreateWindowExA(0, "STATIC", "bench", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, instance, nullptr);
    SetWindowLongPtrA(window, GWLP_HINSTANCE, reinterpret_cast<LONG_PTR>(instance));
    saver_create(window);
    KillTimer(window, SAVER_TIMER_ID);
    const idleveil::Saver& saver = saver_state();
    static const char* const NAMES[idleveil::EFFECT_COUNT] = {"fade", "slide right", "slide left",
                                                              "mosaic", "bounce left", "bounce right"};
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    // Run shows until every effect has been timed over at least one whole show.
    double total[idleveil::EFFECT_COUNT] = {};
    int steps[idleveil::EFFECT_COUNT] = {};
    for (int shows = 0; shows < 200; ++shows) {
        bool all = true;
        for (int e = 0; e < idleveil::EFFECT_COUNT; ++e) all = all && steps[e] > 0;
        if (all) break;
        int effect = saver.order.effect_index;
        int picture = saver.order.picture_index;
        do {
            LARGE_INTEGER a, b;
            QueryPerformanceCounter(&a);
            saver_tick(window);
            QueryPerformanceCounter(&b);
            total[effect] += double(b.QuadPart - a.QuadPart) / double(freq.QuadPart);
            ++steps[effect];
        } while (saver.order.picture_index == picture && steps[effect] < 100000);
    }
    for (int e = 0; e < idleveil::EFFECT_COUNT; ++e) {
        double ms = steps[e] ? 1000.0 * total[e] / steps[e] : 0.0;
        std::printf("idleveil %-12s %6d steps, %.3f ms a step (step and copy to the window), %.0f %% of 10 ms\n",
                    NAMES[e], steps[e], ms, ms * 10.0);
    }
    // The copy to the window alone, which every tick makes whatever the effect.
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    for (int i = 0; i < 500; ++i) saver_present(window);
    QueryPerformanceCounter(&b);
    double copy_ms = 1000.0 * double(b.QuadPart - a.QuadPart) / double(freq.QuadPart) / 500;
    std::printf("idleveil copy of the 1024 x 768 screen image to the window alone: %.3f ms (%.0f %% of 10 ms)\n",
                copy_ms, copy_ms * 10.0);
    saver_destroy(window);
    DestroyWindow(window);
    return 0;
}
