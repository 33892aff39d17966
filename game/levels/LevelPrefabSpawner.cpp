/*
 * Carries GameFlow's current choice into a level scene: one behaviour instantiates the chosen
 * level, another applies the queued state, and a third only draws a gizmo. Both users of GameFlow
 * accept that it may not be alive.
 */
#include "game/levels/LevelPrefabSpawner.h"

#include "game/flow/GameFlow.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

void LevelPrefabSpawner::Spawn()
{
    GameFlow* flow = GameFlow::get_Instance();
    // Null stands for two cases, no live GameFlow and no prefab loaded; the path fetched below
    // tells them apart in the warning.
    ZozezEngine::Component* level = ZozezEngine::IsAlive(flow) ? flow->LoadCurrentLevelPrefab() : nullptr;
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
    // Runs on both branches, so a failed load is not tried again by this object.
    ZozezEngine::Object::Destroy(get_gameObject());
}

void PendingStateApplier::Apply()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsAlive(flow))
        flow->ApplyPendingState();
}

void IconMarker::OnDrawGizmos()
{
    ZozezEngine::Gizmos::DrawIcon(get_transform()->get_position(), Managed::NewString(LevelNames::kMarkerIcon));
}
