// Times the heaviest frame (ticker and blink bands) through the real paint hook and prints it as a
// share of the 40 ms period.
#include <cstdio>

#include "cellcharge.h"
#include "shell/bench/gadget_bench.h"

int main() {
    battery_probe(g_battery, 15);
    battery_sample(g_battery, 15);
    g_battery.ticker_x = 40;
    const double ms = time_gadget_paints(g_gadget, 5000, [](int) { battery_animate(g_battery); });
    std::printf("cellcharge heaviest frame: %.3f ms per paint, %.2f %% of the 40 ms period\n", ms, ms / 40 * 100);
    return 0;
}
