// The contraption's run start and running frame against their raw baselines in the same
// run: Clone plus CreateDataset of a 20, 100 and 300 part build against instantiating the
// same hierarchy alone; and the script work of one frame of a running 100-part contraption
// (its own update and every part's update) against one physics step of the same scene.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/EffectPool.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>

namespace
{
using Clock = std::chrono::steady_clock;
using ZozezEngine::Vector3;

void Start()
{
    GameBench::Start(&GameBench::SetJointStrengths);
}

using GameBench::Seconds;

Contraption* Build(int parts)
{
    return GameBench::BuildFrames(parts);
}

void BM_RunStartAgainstInstantiate(benchmark::State& state)
{
    Start();
    const int parts = static_cast<int>(state.range(0));
    Contraption* built = Build(parts);
    double runSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        Contraption* running = built->Clone();
        running->CreateDataset();
        runSeconds += Seconds(begin);
        ZozezEngine::Object::DestroyImmediate(running->get_gameObject());

        begin = Clock::now();
        ZozezEngine::Object* copy = ZozezEngine::Object::Instantiate(built->get_gameObject());
        copySeconds += Seconds(begin);
        ZozezEngine::Object::DestroyImmediate(copy);
    }
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    state.counters["run_start_over_instantiate"] = runSeconds / copySeconds;
}
BENCHMARK(BM_RunStartAgainstInstantiate)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_FrameScriptsAgainstPhysicsStep(benchmark::State& state)
{
    Start();
    Contraption* built = Build(100);
    Contraption* running = built->Clone();
    built->SetHierarchyActive(false);
    running->CreateDataset();
    PhysicsManager& physics = GetPhysicsManager();
    double scriptSeconds = 0.0;
    double physicsSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        running->Update();
        for (ContraptionPart* part : *running->get_Parts())
            part->Update();
        scriptSeconds += Seconds(begin);

        begin = Clock::now();
        physics.Simulate(0.02F);
        physicsSeconds += Seconds(begin);
    }
    ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    state.counters["scripts_over_physics"] = scriptSeconds / physicsSeconds;
}
BENCHMARK(BM_FrameScriptsAgainstPhysicsStep)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
