// Times a four-row frame (text, digits, bars) through the real paint hook and prints it as a share of
// the 1000 ms period.
#include <cstdio>

#include "coreload.h"
#include "shell/bench/gadget_bench.h"

int main() {
    g_processor.name = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
    g_processor.vendor = "Intel";
    g_display.rows = 4;
    const double ms = time_gadget_paints(g_gadget, 2000, [](int i) {
        for (int k = 0; k < 4; ++k) g_display.values[k] = (i * (k + 3)) % 101;
    });
    std::printf("coreload four-row frame: %.3f ms per paint, %.3f %% of the 1000 ms period\n", ms, ms / 1000 * 100);
    return 0;
}
