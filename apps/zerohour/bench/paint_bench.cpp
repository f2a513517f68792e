// Times zerohour's frame (every field drawn) through the real paint hook and prints it as a share of the
// 500 ms period.
#include <cstdio>

#include "shell/bench/gadget_bench.h"
#include "zerohour.h"

int main() {
    g_elapsed = zerohour::split_elapsed(INT64_C(12345) * 86400 + 23 * 3600 + 59 * 60 + 59);
    double ms = time_gadget_paints(g_gadget, 3000, [](int) {});
    std::printf("zerohour frame: %.3f ms per paint, %.3f %% of the 500 ms period\n", ms, ms / 500 * 100);
    return 0;
}
