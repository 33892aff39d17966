#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Time/TimeManager.h"
#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/ScriptableObject.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <mutex>

namespace GameBench
{
namespace
{
void StartEngine()
{
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "Assembly-CSharp.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    ResetTagsAndLayers();
    RegisterTag(kFirstUserTag, GameTags::kWorldCamera);
    RegisterTag(kFirstUserTag + 1, GameTags::kInterfaceCamera);
    RegisterTag(kFirstUserTag + 2, ContraptionNames::kGroundTag);
    RegisterTag(kFirstUserTag + 3, ContraptionNames::kSlideTag);
    RegisterTag(kFirstUserTag + 4, ContraptionNames::kImpactTag);
    RegisterTag(kFirstUserTag + 5, ContraptionNames::kRunningPartTag);
    RegisterTag(kFirstUserTag + 7, GameTags::kJointedObject);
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
}
} // namespace

void Start(void (*setUp)(GameData& data))
{
    static std::once_flag once;
    std::call_once(once, [setUp] {
        StartEngine();
        auto* data =
            static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
        ZozezEngine::GameObject::New("flow")->AddComponent<GameFlow>()->gameData = data;
        ZozezEngine::Object::DontDestroyOnLoad(data);
        if (setUp != nullptr)
            setUp(*data);
    });
}

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

Contraption* BuildFrames(int parts)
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
namespace
{
double s_GameClock = 100.0;

double SteppedGameClock()
{
    return s_GameClock;
}
} // namespace

void SetJointStrengths(GameData& data)
{
    data.jointStrength0 = 1000.0F;
    data.jointStrength1 = 2000.0F;
    data.jointStrength2 = 4000.0F;
    data.jointStrength3 = 8000.0F;
    data.jointStrength4 = 16000.0F;
}

void SetJointStrengthsAndSteppedClock(GameData& data)
{
    SetJointStrengths(data);
    TimeManager::SetProcessClock(&SteppedGameClock);
    GetTimeManager().ResetTime();
}

void AdvanceGameClock(double seconds)
{
    s_GameClock += seconds;
    GetTimeManager().Update();
}
} // namespace GameBench
