// Times a frame with cut bands and running counters through the real paint hook and prints it as a
// share of the 100 ms period.
#include <cstdio>

#include "common/random.h"
#include "memload.h"
#include "shell/bench/gadget_bench.h"

int main() {
    memload::meter_start(g_meter, next_random);
    g_meter.reading = read_memory();
    g_meter.reading.load = 47;
    const double ms = time_gadget_paints(g_gadget, 3000, [](int) {});
    std::printf("memload frame: %.3f ms per paint, %.2f %% of the 100 ms period\n", ms, ms / 100 * 100);
    return 0;
}
