// Returning a level with 200 numbered resettables to building (LevelManager.ResetResettables:
// the live objects found and destroyed, a fresh copy of every template, the boxes' reset)
// against instantiating the same templates directly and destroying the previous copies.
// Both include the destruction step that the frame would run.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "game/core/GameBehaviour.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTriggerBase.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "tests/game/FieldOf.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using GameBench::Clock;
using GameBench::Seconds;

// The frame's end: delayed destructions run.
void EndFrame()
{
    GameBench::AdvanceGameClock(1.0 / 50.0);
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
}

int32_t CountLive()
{
    auto* found = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<LevelTriggerBase>());
    return found != nullptr ? found->m_Length : 0;
}

void BM_ResetResettablesAgainstDirectInstantiation(benchmark::State& state)
{
    GameBench::Start(&GameBench::SetJointStrengthsAndSteppedClock);
    const int32_t count = static_cast<int32_t>(state.range(0));
    ZozezEngine::GameObject* group = ZozezEngine::GameObject::New("resettables");
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::GameObject* object = ZozezEngine::GameObject::New("resettable");
        object->get_transform()->set_parent(group->get_transform());
        object->get_transform()->set_position(ZozezEngine::Vector3(static_cast<float>(i % 20) * 2.0F,
                                                                   static_cast<float>(i / 20) * 2.0F, 0.0F));
        object->AddComponent<ZozezEngine::BoxCollider>();
        object->AddComponent<LevelTriggerBase>();
        ZozezEngine::GameObject::New("look")->get_transform()->set_parent(object->get_transform());
    }
    // The collectibles' switch is read from the progress store (an in-memory one).
    GameProgress::store =
        XmlDataStore::New(Managed::NewString("/nonexistent/progress.dat"), true, Managed::NewString("bench"));
    ZozezEngine::GameObject* levelObject = ZozezEngine::GameObject::New("level");
    auto* level = levelObject->AddComponent<LevelManager>();
    GameBehaviour::levelManager = nullptr;
    // The level's start-up order: the templates' holder, then the resettables.
    level->SetUpTemplates();
    level->SetUpResettables();
    level->ResetResettables();
    EndFrame();

    ZozezEngine::Transform* holder = FieldOf<ZozezEngine::Transform*>(level, "templateHolder");
    std::vector<ZozezEngine::GameObject*> direct;
    double resetSeconds = 0.0;
    double directSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        level->ResetResettables();
        EndFrame();
        resetSeconds += Seconds(begin);

        begin = Clock::now();
        for (ZozezEngine::GameObject* old : direct)
            ZozezEngine::Object::Destroy(old);
        direct.clear();
        for (int32_t i = 0; i < holder->get_childCount(); ++i)
        {
            ZozezEngine::Transform* source = holder->GetChild(i);
            auto* copy = ZozezEngine::Object::Instantiate(source->get_gameObject(), source->get_position(),
                                                          source->get_rotation());
            copy->get_transform()->set_parent(nullptr);
            copy->SetActive(true);
            direct.push_back(copy);
        }
        EndFrame();
        directSeconds += Seconds(begin);
    }
    // Both sides keep one set of live copies: the resets leave no strays behind.
    state.counters["live_objects"] = static_cast<double>(CountLive());
    for (ZozezEngine::GameObject* old : direct)
        ZozezEngine::Object::DestroyImmediate(old);
    for (auto* live : *FieldOf<LevelManager::TriggerList*>(level, "liveResettables"))
        ZozezEngine::Object::DestroyImmediate(live->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(levelObject);
    ZozezEngine::Object::DestroyImmediate(group);
    state.counters["reset_us"] = benchmark::Counter(resetSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["direct_us"] = benchmark::Counter(directSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["reset_share"] = resetSeconds / directSeconds;
}
} // namespace

BENCHMARK(BM_ResetResettablesAgainstDirectInstantiation)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
