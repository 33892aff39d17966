#pragma once
// Timing shared by the benchmarks that measure the engine against a baseline doing the
// same work: the "ratio" counter is engine time / baseline time (0 without a baseline time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

struct SideBySideSeconds
{
    double engine = 0.0;
    double baseline = 0.0;
};

inline void SetRatioCounter(benchmark::State& state, double engineSeconds, double baselineSeconds)
{
    state.counters["ratio"] = baselineSeconds > 0.0 ? engineSeconds / baselineSeconds : 0.0;
}

// Runs engine() then baseline() each iteration, each timed on its own; sets "ratio".
template <class EngineFn, class BaselineFn>
SideBySideSeconds TimeSideBySide(benchmark::State& state, EngineFn&& engine, BaselineFn&& baseline)
{
    using Clock = std::chrono::steady_clock;
    SideBySideSeconds seconds;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        engine();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        baseline();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        seconds.engine += std::chrono::duration<double>(t1 - t0).count();
        seconds.baseline += std::chrono::duration<double>(t2 - t1).count();
    }
    SetRatioCounter(state, seconds.engine, seconds.baseline);
    return seconds;
}

// After the timed loop: runs baseline(iterations) once, reports its time per iteration
// ("baseline_ns") and the ratio to engineSeconds.
template <class BaselineFn>
void ReportBaselineRatio(benchmark::State& state, double engineSeconds, BaselineFn&& baseline)
{
    const int64_t iterations = state.iterations();
    const auto start = std::chrono::steady_clock::now();
    baseline(iterations);
    const double baselineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["baseline_ns"] = baselineSeconds * 1e9 / static_cast<double>(iterations);
    SetRatioCounter(state, engineSeconds, baselineSeconds);
}
