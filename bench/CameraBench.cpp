// The level camera's frame during a run against the running contraption's own frame in the
// same run: CameraController.Update following a running 100-part contraption (lead, automatic
// fit over the contraption and 50 active jointed level objects around it, bounds clamp)
// against Contraption.Update of that contraption.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameTags.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "game/levels/CameraController.h"
#include "game/levels/JointedLevelObject.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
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
    // The setup passed here gives a game clock that moves only by explicit steps, which is why the
    // loop advances it by hand.
    GameBench::Start(&GameBench::SetJointStrengthsAndSteppedClock);
}

using GameBench::Seconds;

Contraption* Build(int parts)
{
    return GameBench::BuildFrames(parts);
}

void BM_CameraFrameAgainstContraptionFrame(benchmark::State& state)
{
    Start();
    Contraption* built = Build(100);
    Contraption* running = built->Clone();
    // The clone is the one that runs. Deactivating the original keeps a second set of 100 parts
    // from being active at the same place during the measurement.
    built->SetHierarchyActive(false);
    running->CreateDataset();

    ZozezEngine::GameObject* levelObject = ZozezEngine::GameObject::New("level");
    auto* level = levelObject->AddComponent<LevelManager>();
    level->levelBounds = LevelBounds::New(-100.0F, 60.0F, 300.0F, 120.0F);
    level->contraptionRunning = running;
    level->gameState = 6;
    // This reference is shared by all behaviours and outlives a single level object. The library
    // may enter the benchmark function several times while choosing an iteration count, so a level
    // left from an earlier entry must not carry over.
    GameBehaviour::levelManager = nullptr;

    // Level props around the contraption, active and in motion.
    ZozezEngine::GameObject* props = ZozezEngine::GameObject::New("props");
    for (int i = 0; i < 50; ++i)
    {
        ZozezEngine::GameObject* prop = ZozezEngine::GameObject::New("prop");
        prop->set_tag(Managed::NewString(GameTags::kJointedObject));
        prop->get_transform()->set_parent(props->get_transform());
        // A grid of ten by five with a spacing of 3, spanning x from -10 to 17 and y from -6 to 6.
        // Prop 23 sits at x = 3 * 3 - 10 = -1 and y = 2 * 3 - 6 = 0.
        prop->get_transform()->set_position(Vector3(float(i % 10) * 3.0F - 10.0F, float(i / 10) * 3.0F - 6.0F, 0.0F));
        prop->AddComponent<JointedLevelObject>()->state = 3;
    }

    ZozezEngine::GameObject* cameraObject = ZozezEngine::GameObject::New("level camera");
    cameraObject->AddComponent<ZozezEngine::Camera>();
    auto* camera = cameraObject->AddComponent<CameraController>();
    // Called by hand, like every Update below, once the level, the running contraption and the
    // props are in place for the camera to find.
    camera->Start();

    double cameraSeconds = 0.0;
    double contraptionSeconds = 0.0;
    for (auto _ : state)
    {
        // One step of a sixtieth of a second per iteration, taken before both clocks start, so the
        // camera and the contraption see the same frame time and the step itself is not measured.
        GameBench::AdvanceGameClock(1.0 / 60.0);
        Clock::time_point begin = Clock::now();
        camera->Update();
        cameraSeconds += Seconds(begin);

        begin = Clock::now();
        running->Update();
        contraptionSeconds += Seconds(begin);
    }
    // A frame that followed the run fits the view to the contraption and the objects around it.
    if (camera->get_AutoFitZoom() == 0.0F)
        state.SkipWithError("the camera did not fit the running contraption");
    // Teardown starts with the follower: the camera goes before the level, and the level before
    // the running contraption it points to.
    ZozezEngine::Object::DestroyImmediate(cameraObject);
    ZozezEngine::Object::DestroyImmediate(props);
    ZozezEngine::Object::DestroyImmediate(levelObject);
    ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    // The sum is turned into microseconds and kAvgIterations divides it by the iteration count:
    // 0.03 s over 1,000 frames reports 30.
    state.counters["camera_us"] = benchmark::Counter(cameraSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["contraption_us"] =
        benchmark::Counter(contraptionSeconds * 1e6, benchmark::Counter::kAvgIterations);
    // Both sums cover the same frames, so this needs no averaging; a value below 1 means the
    // camera costs less than the contraption.
    state.counters["ratio"] = cameraSeconds / contraptionSeconds;
}
BENCHMARK(BM_CameraFrameAgainstContraptionFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
