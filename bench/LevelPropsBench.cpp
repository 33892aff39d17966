// The physics props' cost in a physics step: the props course with two sets of the props
// and 200 crates (about 250 bodies), each frame one 0.02 s physics step with the props'
// scripts, against the same level built with the same objects and bodies but without the
// props' scripts.

#include "bench/GameBenchSupport.h"

#include "Runtime/Player/PlayerLoop.h"
#include "game/core/BundleCache.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/GameProgress.h"
#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/Strings.h"
#include "tests/game/levels/PropsCourse.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
constexpr int kWarmUpSteps = 25;

void SetUp(GameData& data)
{
    GameBench::SetJointStrengthsAndSteppedClock(data);
    // The boxes read their found state from the progress store (never written here).
    const std::string store = (std::filesystem::temp_directory_path() / "level-props-bench.xml").string();
    GameProgress::store = XmlDataStore::New(Managed::NewString(store.c_str()), false, Managed::NewString("bench"));
    // No bundles to wait for: the blowers start up at once.
    BundleCache::ready = true;
}

// Average seconds of one frame (one physics step) over the iterations' frames.
double StepCourse(bool withScripts, int64_t frames, std::string& error)
{
    PropsCourse::Options options;
    options.copies = 2;
    options.crates = 200;
    options.withScripts = withScripts;
    const std::vector<int32_t> made = PropsCourse::Build(options, error);
    if (!error.empty())
        return 0.0;
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    for (int i = 0; i < kWarmUpSteps; ++i)
    {
        GameBench::AdvanceGameClock(0.02);
        PlayerLoop(true, false, nullptr);
    }
    double seconds = 0.0;
    for (int64_t i = 0; i < frames; ++i)
    {
        GameBench::AdvanceGameClock(0.02);
        const GameBench::Clock::time_point begin = GameBench::Clock::now();
        PlayerLoop(true, false, nullptr);
        seconds += GameBench::Seconds(begin);
    }
    PropsCourse::Destroy(made);
    GameBench::AdvanceGameClock(0.02);
    PlayerLoop(true, false, nullptr);
    return seconds / static_cast<double>(frames);
}

void BM_PropsStepAgainstBodiesAlone(benchmark::State& state)
{
    GameBench::Start(&SetUp);
    const int64_t frames = state.range(0);
    double props = 0.0;
    double bodies = 0.0;
    std::string error;
    for (auto _ : state)
    {
        props += StepCourse(true, frames, error);
        bodies += StepCourse(false, frames, error);
    }
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["props_ms_per_step"] = benchmark::Counter(props * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["bodies_ms_per_step"] = benchmark::Counter(bodies * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = props / bodies;
}
BENCHMARK(BM_PropsStepAgainstBodiesAlone)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
