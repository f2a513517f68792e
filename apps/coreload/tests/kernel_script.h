// A kernel query that answers from a script, for the sampler's tests and the window's.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu_rules.h"

namespace coreload {

// A kernel that answers from a script: its processor count, the time of day and each processor's idle
// time, with switches to make each query fail.
struct Kernel {
    unsigned char processors = 2;
    std::int64_t now = 0;
    std::vector<std::int64_t> idle;
    bool fail_basic = false, fail_time = false, fail_performance = false;
    int performance_queries = 0;

    SystemQuery query() {
        return [this](int cls, void* buffer, unsigned long size) -> long {
            auto* b = static_cast<unsigned char*>(buffer);
            if (cls == INFO_BASIC) {
                if (fail_basic || size != BASIC_SIZE) return 1;
                b[BASIC_PROCESSORS_OFFSET] = processors;
                return 0;
            }
            if (cls == INFO_TIME_OF_DAY) {
                if (fail_time || size != TIME_OF_DAY_SIZE) return 1;
                std::memcpy(b + TIME_OF_DAY_CURRENT_OFFSET, &now, 8);
                return 0;
            }
            if (cls == INFO_PROCESSOR_PERFORMANCE) {
                ++performance_queries;
                if (fail_performance) return 1;
                for (std::size_t i = 0; i < idle.size() && (i + 1) * PERFORMANCE_SIZE <= size; ++i)
                    std::memcpy(b + i * PERFORMANCE_SIZE, &idle[i], 8);
                return 0;
            }
            return 1;
        };
    }
};

const std::int64_t SECOND = 10000000;  // 100 ns units

}  // namespace coreload
