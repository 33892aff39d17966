// A level's run frame with its interface against the same frame without it: the running
// 100-part contraption's scripts, one physics step and LevelManager.Update, then the
// interface's per-frame work on top: the run's control panel checking the contraption's
// controls and a feature gate polling its 33 conditions for 33 subscribed gated objects.

#include "bench/GameBenchSupport.h"

#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/Contraption.h"
#include "game/levels/LevelManager.h"
#include "game/screens/ControlPanel.h"
#include "game/screens/FeatureGate.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
using GameBench::Clock;
using GameBench::Seconds;

// Advances a running contraption and its level by one frame, and times the interface's updates
// separately right after it. The cost with the interface is therefore the sum of two parts
// measured on the same frame, not a second simulation. The setup links the level, the running
// clone, the panel and the gate by hand, and this has to be finished before the first frame.
void RunFrame(Contraption* contraption, LevelManager* level)
{
    contraption->Update();
    for (ContraptionPart* part : *contraption->get_Parts())
        part->Update();
    GetPhysicsManager().Simulate(0.02F);
    level->Update();
}

void BM_RunFrameWithInterfaceAgainstWithout(benchmark::State& state)
{
    GameBench::Start(&GameBench::SetJointStrengthsAndSteppedClock);
    Contraption* built = GameBench::BuildFrames(100);
    ZozezEngine::GameObject* levelObject = ZozezEngine::GameObject::New("level");
    auto* level = levelObject->AddComponent<LevelManager>();
    // Ten rows with the ten lowest bits set describe a full 10 x 10 grid; they have to be in place
    // before SetUpGrid is called.
    for (int32_t i = 0; i < 10; ++i)
        level->gridRows->Add(0x3FF);
    level->SetUpGrid();
    level->contraptionProto = built;
    // The frames run on the clone. The original stays as the level's prototype and is switched off
    // only after it has been copied.
    Contraption* running = built->Clone();
    built->SetHierarchyActive(false);
    running->CreateDataset();
    level->contraptionRunning = running;
    // The result is used without a null check, so the contraption from BuildFrames must contain
    // such a part.
    level->runStartPosition = running->FindPartOfType10()->get_transform()->get_position();
    level->gameState = 6;
    GameBehaviour::levelManager = nullptr;

    ZozezEngine::GameObject* hud = ZozezEngine::GameObject::New("LevelHud");
    ZozezEngine::GameObject* panelObject = ZozezEngine::GameObject::New("ControlPanel");
    panelObject->get_transform()->set_parent(hud->get_transform());
    auto* panel = panelObject->AddComponent<ControlPanel>();
    auto* gate = ZozezEngine::GameObject::New("gate")->AddComponent<FeatureGate>();
    gate->levelManager = level;
    for (int32_t id = 0; id < FeatureGate::kCount; ++id)
    {
        ZozezEngine::GameObject* gated = ZozezEngine::GameObject::New("gated");
        gated->get_transform()->set_parent(hud->get_transform());
        // The object is inactive while the component is added and gateId is written, so when it is
        // activated the id is already set.
        gated->SetActive(false);
        gated->AddComponent<FeatureGatedObject>()->gateId = id;
        gated->SetActive(true);
    }

    double plainSeconds = 0.0;
    double hudSeconds = 0.0;
    for (auto _ : state)
    {
        // The step of 1/50 s equals the 0.02 s that RunFrame simulates, which keeps game clock and
        // physics together. It is taken before the timer starts.
        GameBench::AdvanceGameClock(1.0 / 50.0);
        Clock::time_point begin = Clock::now();
        RunFrame(running, level);
        plainSeconds += Seconds(begin);

        begin = Clock::now();
        panel->Update();
        gate->Update();
        hudSeconds += Seconds(begin);
    }
    // Destroying the hud takes the panel and the gated objects with it, as they are its children.
    // The gate has no parent and needs its own call.
    ZozezEngine::Object::DestroyImmediate(hud);
    ZozezEngine::Object::DestroyImmediate(gate->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(levelObject);
    ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    state.counters["without_us"] = benchmark::Counter(plainSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["with_hud_us"] =
        benchmark::Counter((plainSeconds + hudSeconds) * 1e6, benchmark::Counter::kAvgIterations);
    // With 400 us for the plain frame and 20 us for the interface the ratio is 420 / 400 = 1.05.
    state.counters["ratio"] = (plainSeconds + hudSeconds) / plainSeconds;
}
BENCHMARK(BM_RunFrameWithInterfaceAgainstWithout)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
