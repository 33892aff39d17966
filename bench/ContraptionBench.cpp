// The contraption's run start and running frame against their raw baselines in the same
// run: Clone plus CreateDataset of a 20, 100 and 300 part build against instantiating the
// same hierarchy alone; and the script work of one frame of a running 100-part contraption
// (its own update and every part's update) against one physics step of the same scene.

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

void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "Assembly-CSharp.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    // The game's tags and layers, as the data's tag manager names them.
    ResetTagsAndLayers();
    RegisterTag(kFirstUserTag, ContraptionNames::kCameraTag);
    RegisterTag(kFirstUserTag + 2, ContraptionNames::kGroundTag);
    RegisterTag(kFirstUserTag + 3, ContraptionNames::kSlideTag);
    RegisterTag(kFirstUserTag + 4, ContraptionNames::kImpactTag);
    RegisterTag(kFirstUserTag + 5, ContraptionNames::kRunningPartTag);
    RegisterLayer(8, ContraptionNames::kGroundLayer);
    RegisterLayer(9, ContraptionNames::kCopyLayer);
    RegisterLayer(11, ContraptionNames::kPartLayer);
    RegisterLayer(12, ContraptionNames::kPlayLayer);
    // Part colliders collide with nothing; copies with the ground, the default layer and
    // each other (data/managers/PhysicsManager.json).
    PhysicsManager& physics = GetPhysicsManager();
    for (int layer = 0; layer < 32; ++layer)
    {
        physics.SetLayerCollision(11, layer, false);
        physics.SetLayerCollision(12, layer, false);
        physics.SetLayerCollision(9, layer, layer == 0 || layer == 8 || layer == 9 || layer == 10);
    }
    auto* data = static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
    data->jointStrength0 = 1000.0F;
    data->jointStrength1 = 2000.0F;
    data->jointStrength2 = 4000.0F;
    data->jointStrength3 = 8000.0F;
    data->jointStrength4 = 16000.0F;
    ZozezEngine::GameObject::New("flow")->AddComponent<GameFlow>()->gameData = data;
    ZozezEngine::Object::DontDestroyOnLoad(data);
}

void Start()
{
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// A built contraption of that many frames in rows of ten with the central part first.
Contraption* Build(int parts)
{
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::New("bench contraption");
    root->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(true);
    auto* contraption = root->AddComponent<Contraption>();
    for (int i = 0; i < parts; ++i)
    {
        ZozezEngine::GameObject* object = ZozezEngine::GameObject::New("part");
        object->set_layer(11);
        object->AddComponent<ZozezEngine::BoxCollider>();
        auto* part = object->AddComponent<ContraptionPart>();
        part->partType = i == 0 ? ContraptionPart::kTypeCentral : ContraptionPart::kTypeFrame;
        part->connectionKind = 1;
        contraption->PlacePart(i % 10, i / 10, part, false);
    }
    return contraption;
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
