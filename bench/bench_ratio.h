#pragma once
// Side-by-side measurement: each benchmark iteration runs the engine's work and its baseline
// once each, timed apart, so that both see the same machine load. Timed on wall time unless
// the clock given is cThreadCpuClock: the CPU time of the calling thread, which time spent
// preempted on a loaded machine does not inflate (for work that stays on the calling thread;
// one clock read costs a system call, well under a microsecond). The "ratio" counter is
// engine time / baseline time over the whole run (averaged over threads); "engine_ns" and
// "baseline_ns" are the times of one run of each. After every iteration, untimed, `same()`
// compares what the two produced; a mismatch stops the benchmark with an error, so neither side
// can be optimised away or quietly compute something else.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>

struct cThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<cThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now()
    {
        timespec spent{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
    }
};

template <typename Clock = std::chrono::steady_clock, typename Engine, typename Baseline, typename Same>
void MeasureRatio(benchmark::State& state, Engine engine, Baseline baseline, Same same)
{
    double engineNs = 0;
    double baselineNs = 0;
    for (auto _ : state) {
        const typename Clock::time_point start = Clock::now();
        engine();
        const typename Clock::time_point middle = Clock::now();
        baseline();
        const typename Clock::time_point end = Clock::now();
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
