#pragma once
// A connection panel as a scene holds it (content, offline notice, dots and status texts, a
// background panel prefab in the game data), made through the test's own object maker and
// started by one frame; and the online check's singleton dropped so the next request makes a
// new one.

#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/flow/GameFlow.h"
#include "game/levels/OnlineCheck.h"
#include "game/screens/ServiceConnectPanel.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Renderer.h"
#include "tests/game/GameTestPlayer.h"

#include <functional>

namespace ConnectPanelFixture
{
// Started under a main camera unless told otherwise.
inline ServiceConnectPanel* MakeStartedPanel(const std::function<ZozezEngine::GameObject*(const char*)>& make,
                                             bool withMainCamera = true)
{
    ZozezEngine::GameObject* prefab = make("background prefab");
    prefab->AddComponent<PanelWidget>();
    prefab->SetActive(false);
    // The prefab comes from the game data: the flow's, or a flow of the panel's own.
    GameFlow* flow = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance() : nullptr;
    GameFlow* previous = flow;
    if (!ZozezEngine::IsAlive(flow))
    {
        flow = make("flow")->AddComponent<GameFlow>();
        GameFlow::instance = flow;
    }
    if (!ZozezEngine::IsAlive(flow->gameData))
        flow->gameData =
            static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
    flow->gameData->connectionPanelPrefab = prefab;
    // The background panel stands a unit in front of the main camera.
    if (withMainCamera)
    {
        ZozezEngine::GameObject* camera = make("main camera");
        camera->AddComponent<ZozezEngine::Camera>();
        camera->set_tag(Managed::NewString(GameTags::kMainCamera));
        camera->get_transform()->set_position(ZozezEngine::Vector3(2.0F, 3.0F, -10.0F));
    }
    ZozezEngine::GameObject* object = make("connect panel");
    object->SetActive(false);
    auto* panel = object->AddComponent<ServiceConnectPanel>();
    panel->contentObject = make("content");
    panel->offlineObject = make("offline");
    panel->dotsText = make("dots")->AddComponent<ZozezEngine::TextMesh>();
    panel->statusText = make("status")->AddComponent<ZozezEngine::TextMesh>();
    object->SetActive(true);
    RunGameFrame(0.02);
    if (previous != flow)
        GameFlow::instance = previous;
    return panel;
}

inline void ForgetOnlineCheck()
{
    if (ZozezEngine::IsAlive(OnlineCheck::instance))
        ZozezEngine::Object::DestroyImmediate(OnlineCheck::instance->get_gameObject());
    OnlineCheck::instance = nullptr;
}
} // namespace ConnectPanelFixture
