#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Time/TimeManager.h"
#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/ScriptableObject.h"
#include "platform/jsonkit/JsonReader.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>

namespace GameBench
{
namespace
{
// The user tags and layers as the game's tag manager reads them (data/managers/TagManager.json).
void ReadTagsAndLayers()
{
    const std::string path = std::string(ZZ_BENCH_SOURCE_DIR) + "/data/managers/TagManager.json";
    std::ifstream in(path);
    const JsonKit::ParseResult parsed =
        JsonKit::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const JsonKit::Value* objects = parsed.ok ? parsed.value.Find("objects") : nullptr;
    const JsonKit::Value* fields =
        objects != nullptr && !objects->items.empty() ? objects->items.front().Find("fields") : nullptr;
    const JsonKit::Value* tags = fields != nullptr ? fields->Find("tags") : nullptr;
    if (tags == nullptr)
        throw std::runtime_error("game bench: no tag list in " + path + " " + parsed.error);
    ResetTagsAndLayers();
    for (size_t i = 0; i < tags->items.size(); ++i)
        RegisterTag(static_cast<uint32_t>(kFirstUserTag + static_cast<int32_t>(i)), tags->items[i].text);
    for (int index = kFirstUserLayer; index < kLayerTableSize; ++index)
        if (const JsonKit::Value* name = fields->Find("User Layer " + std::to_string(index)))
            RegisterLayer(static_cast<uint32_t>(index), name->text);
}

void StartEngine()
{
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "Assembly-CSharp.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    ReadTagsAndLayers();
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
