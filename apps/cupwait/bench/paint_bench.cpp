// Times cupwait's running and alert frames through the real paint hook and prints each as a share of the
// 32 ms period.
#include <cstdio>

#include "cupwait.h"
#include "shell/bench/gadget_bench.h"

int main() {
    auto tick = [](int) { cupwait::timer_tick(g_timer, 0, 0); };
    cupwait::timer_reset(g_timer);
    g_timer.timer_state = cupwait::RUNNING;
    g_timer.duration_ms = 240000;  // timed at tick 0: ticks at time 0 keep it running
    double running = time_gadget_paints(g_gadget, 3000, tick);
    g_timer.timer_state = cupwait::ALERTING;
    g_timer.ticker_x = 360;
    double alert = time_gadget_paints(g_gadget, 3000, tick);
    std::printf("cupwait running frame: %.3f ms per paint, %.2f %% of the 32 ms period\n", running, running / 32 * 100);
    std::printf("cupwait alert frame: %.3f ms per paint, %.2f %% of the 32 ms period\n", alert, alert / 32 * 100);
    return 0;
}
