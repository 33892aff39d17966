#include "game/levels/LevelPrefabSpawner.h"

#include "game/flow/GameFlow.h"
#include "game/levels/LevelDataBuilder.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

#include <string>

void LevelPrefabSpawner::Spawn()
{
    GameFlow* flow = GameFlow::get_Instance();
    ZozezEngine::GameObject* prefab = ZozezEngine::IsAlive(flow) ? flow->LoadCurrentLevelPrefab() : nullptr;
    LevelDataBuilder* level = ZozezEngine::IsAlive(prefab) ? prefab->GetComponent<LevelDataBuilder>() : nullptr;
    if (ZozezEngine::IsAlive(level))
        ZozezEngine::Object::Instantiate(level->get_gameObject());
    else
    {
        System::String* path = ZozezEngine::IsAlive(flow) ? flow->GetCurrentLevelPrefabPath() : nullptr;
        ZozezEngine::Debug::LogWarning(Managed::NewString(
            (path != nullptr ? "LevelPrefabSpawner: no level prefab at '" + Managed::ToUtf8(path) + "'"
                             : std::string("LevelPrefabSpawner: no level selected"))
                .c_str()));
    }
    ZozezEngine::Object::Destroy(get_gameObject());
}
