/*
 * Start copies the grid's left x into the marker's local position and keeps the marker's own y and
 * z, so the level selection screen must already be in the scene. OnPressed takes the level list of
 * the current group and sends the event if the level it finds there passes
 * FlowProgress::IsNameMarkedB.
 */
#include "game/screens/BonusLevelMarker.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/ObjectRegistry.h"
#include "game/screens/LevelSelectScreen.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

void BonusLevelMarker::Start()
{
    ZozezEngine::GameObject* screenObject = ZozezEngine::GameObject::Find(Managed::NewString(LevelSelectScreen::kObjectName));
    if (!ZozezEngine::IsAlive(screenObject))
        return;
    LevelSelectScreen* screen = screenObject->GetComponent<LevelSelectScreen>();
    if (!ZozezEngine::IsAlive(screen))
        return;
    ZozezEngine::Vector3 p = get_transform()->get_localPosition();
    p.x = screen->GetGridLeftX();
    get_transform()->set_localPosition(p);
}

void BonusLevelMarker::OnPressed()
{
    if (levelNumber == 0)
        return;
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow))
        return;
    LevelSet::LevelList* list = ObjectRegistry::GetLevelList(flow->get_CurrentGroupIndex());
    // A levelNumber of 5 reads index 4; 0 has returned above, so it cannot turn into index -1.
    LevelEntry* level = list->get_Item(levelNumber - 1);
    if (level != nullptr && FlowProgress::IsNameMarkedB(level->name))
        EventDispatcher<FlaggedGameEvent>::Send(FlaggedGameEvent(31, true));
}
