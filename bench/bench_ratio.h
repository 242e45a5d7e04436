#pragma once
// Side-by-side measurement: each benchmark iteration runs the engine's work and its baseline
// once each, timed apart, so that both see the same machine load. The "ratio" counter is
// engine time / baseline time over the whole run (averaged over threads); "engine_ns" and
// "baseline_ns" are the times of one run of each. After every iteration, untimed, `same()`
// compares what the two produced; a mismatch stops the benchmark with an error, so neither side
// can be optimised away or quietly compute something else.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

template <typename Engine, typename Baseline, typename Same>
void MeasureRatio(benchmark::State& state, Engine engine, Baseline baseline, Same same)
{
    using Clock = std::chrono::steady_clock;
    double engineNs = 0;
    double baselineNs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine();
        const Clock::time_point middle = Clock::now();
        baseline();
        const Clock::time_point end = Clock::now();
        engineNs += std::chrono::duration<double, std::nano>(middle - start).count();
        baselineNs += std::chrono::duration<double, std::nano>(end - middle).count();
        if (!same()) {
            state.SkipWithError("the engine and its baseline produced different results");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = benchmark::Counter(engineNs / baselineNs, benchmark::Counter::kAvgThreads);
    state.counters["engine_ns"] = benchmark::Counter(engineNs / runs, benchmark::Counter::kAvgThreads);
    state.counters["baseline_ns"] = benchmark::Counter(baselineNs / runs, benchmark::Counter::kAvgThreads);
}
