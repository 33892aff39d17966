// A level's frame with its level manager against the same scene's frame without one, in
// the building state (1: the kinematic 100-part building contraption) and the running state
// (6: its running clone under physics). The scene's frame is the contraption's and its
// parts' updates and one physics step; the level manager adds LevelManager.Update.

#include "bench/GameBenchSupport.h"

#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/Contraption.h"
#include "game/flow/GameFlow.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
using GameBench::Clock;
using GameBench::Seconds;

// The scene's own frame: the contraption's scripts and a physics step.
void SceneFrame(Contraption* contraption)
{
    contraption->Update();
    for (ContraptionPart* part : *contraption->get_Parts())
        part->Update();
    GetPhysicsManager().Simulate(0.02F);
}

void BM_LevelFrameAgainstSceneFrame(benchmark::State& state)
{
    GameBench::Start(&GameBench::SetJointStrengthsAndSteppedClock);
    const int32_t levelState = static_cast<int32_t>(state.range(0));
    Contraption* built = GameBench::BuildFrames(100);
    Contraption* running = nullptr;

    ZozezEngine::GameObject* levelObject = ZozezEngine::GameObject::New("level");
    auto* level = levelObject->AddComponent<LevelManager>();
    for (int32_t i = 0; i < 10; ++i)
        level->gridRows->Add(0x3FF);
    level->SetUpGrid();
    level->contraptionProto = built;
    GameBehaviour::levelManager = nullptr;
    Contraption* active = built;
    if (levelState == 6)
    {
        running = built->Clone();
        built->SetHierarchyActive(false);
        running->CreateDataset();
        level->contraptionRunning = running;
        level->runStartPosition = running->FindPartOfType10()->get_transform()->get_position();
        active = running;
    }
    level->gameState = levelState;

    double levelSeconds = 0.0;
    double sceneSeconds = 0.0;
    for (auto _ : state)
    {
        GameBench::AdvanceGameClock(1.0 / 50.0);
        Clock::time_point begin = Clock::now();
        SceneFrame(active);
        sceneSeconds += Seconds(begin);

        begin = Clock::now();
        level->Update();
        levelSeconds += Seconds(begin);
    }
    ZozezEngine::Object::DestroyImmediate(levelObject);
    if (running != nullptr)
        ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    state.counters["scene_us"] = benchmark::Counter(sceneSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["with_level_us"] =
        benchmark::Counter((sceneSeconds + levelSeconds) * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["level_share"] = levelSeconds / sceneSeconds;
}
BENCHMARK(BM_LevelFrameAgainstSceneFrame)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
