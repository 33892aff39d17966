// One player-loop frame of an empty scene (the engine's own per-frame systems, no
// graphics device), its time per frame; and the heap allocations of the player's steady
// frames, driven as the device drives them (run-loop pass, display-link tick, queued frame
// step).

#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
// The frame's cost alone: an empty function called as often is no baseline for it (the
// ratio against one measured nothing), so the figure is the time per frame.
void BM_PlayerLoopEmptyScene(benchmark::State& state)
{
    StartPlayerTestEngine();
    double engineSeconds = 0.0;
    constexpr int kFramesPerRound = 64;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i)
            benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
        engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRound;
    state.counters["engine_ns_per_frame"] = engineSeconds * 1e9 / frames;
}
BENCHMARK(BM_PlayerLoopEmptyScene);

// 1,000 steady frames of the headless player: each pass of the main run loop ticks the
// display link, whose queued block runs one frame step. Counter `allocations_per_frame`
// (heap allocations at the labelled entry points, averaged over the frames; 0 expected),
// `frames` run per iteration.
void BM_PlayerSteadyFrameHeapAllocations(benchmark::State& state)
{
    StartPlayerTestEngine();
    SetPlayerPause(kPlayerRunning);
    UIKit::HostOptions options;
    options.kind = UIKit::HostKind::kHeadless;
    auto controller = std::make_unique<ZozezAppController>();
    UIKit::Application* app = UIKit::Application::Create(options, controller.get());
    if (app == nullptr)
    {
        state.SkipWithError("no headless application");
        return;
    }
    controller->CreateDisplayLink();
    UIKit::RunLoop& loop = app->GetMainRunLoop();
    UIKit::HeadlessHost* host = app->GetHeadlessHost();
    constexpr int kFrames = 1000;
    constexpr double kTick = 1.0 / 30.0;
    auto runFrames = [&](int frames) {
        const int64_t target = controller->GetFramesRun() + frames;
        for (int pass = 0; pass < 4 * frames && controller->GetFramesRun() < target; ++pass)
        {
            host->AdvanceTime(kTick);
            loop.RunOnce(false);
        }
    };
    runFrames(10); // first frames size the lists that later frames reuse
    long long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        const int64_t framesBefore = controller->GetFramesRun();
        const long long before = CountedAllocations();
        runFrames(kFrames);
        allocations += CountedAllocations() - before;
        frames += controller->GetFramesRun() - framesBefore;
    }
    state.counters["allocations_per_frame"] = frames > 0 ? double(allocations) / double(frames) : -1.0;
    state.counters["frames"] = double(frames) / double(state.iterations());
    controller.reset(); // before the run loop its display link belongs to
    UIKit::Application::Destroy();
}
BENCHMARK(BM_PlayerSteadyFrameHeapAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
