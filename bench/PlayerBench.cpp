// One player-loop frame of an empty scene (the engine's own per-frame systems, no
// graphics device) against an empty frame function called as often.

#include "Runtime/Player/PlayerLoop.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
__attribute__((noinline)) bool EmptyFrame(bool batchMode, bool performRendering, PlayerLoopHook* hook)
{
    benchmark::ClobberMemory();
    return batchMode || performRendering || hook != nullptr;
}

void BM_PlayerLoopEmptyScene(benchmark::State& state)
{
    StartPlayerTestEngine();
    bool (*volatile emptyFrame)(bool, bool, PlayerLoopHook*) = &EmptyFrame;
    double engineSeconds = 0.0;
    double baselineSeconds = 0.0;
    constexpr int kFramesPerRound = 64;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i)
            benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i)
            benchmark::DoNotOptimize(emptyFrame(false, true, nullptr));
        const auto end = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRound;
    state.counters["engine_ns_per_frame"] = engineSeconds * 1e9 / frames;
    state.counters["empty_ns_per_frame"] = baselineSeconds * 1e9 / frames;
    state.counters["ratio"] = baselineSeconds > 0.0 ? engineSeconds / baselineSeconds : 0.0;
}
BENCHMARK(BM_PlayerLoopEmptyScene);
} // namespace
