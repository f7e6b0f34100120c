// Reports a measured figure beside its budget: value, budget and their ratio
// (below 1 is within budget). Benchmarks never pass or fail on it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace dash::bench {

inline void ReportAgainstBudget(benchmark::State& state, const std::string& name, double value,
                                double budget) {
    state.counters[name] = value;
    state.counters[name + "_budget"] = budget;
    state.counters[name + "_ratio"] = budget > 0 ? value / budget : 0;
}

}  // namespace dash::bench
