#include "game/Startup/PlaceholderCheck.h"

#include "game/Startup/GameLog.h"
#include "game/flow/GameFlow.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
constexpr const char* kPlaceholderCheckPrefix = "PlaceholderCheck: ";
constexpr int32_t kPlaceholderBackKey = 27;
} // namespace

void PlaceholderCheck::Start()
{
    if (s_Running)
    {
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    s_Running = true;
    DontDestroyOnLoad(get_gameObject());
    m_LoggedScene = ZozezEngine::Application::get_loadedLevelName();
    GameFlow* flow = GameFlow::get_Instance();
    switch (m_State)
    {
    case 6:
        flow->LoadSceneOfState6();
        break;
    case 9:
        GameFlow::LoadSceneOfState9();
        break;
    default:
        GameFlow::LoadSceneOfState10(1);
        break;
    }
}

void PlaceholderCheck::Update()
{
    System::String* scene = ZozezEngine::Application::get_loadedLevelName();
    GameFlow* flow = GameFlow::get_Instance();
    const int32_t state = ZozezEngine::IsAlive(flow) ? flow->get_GameState() : -1;
    if (!Managed::StringEquals(scene, m_LoggedScene))
    {
        m_LoggedScene = scene;
        GameLog(kPlaceholderCheckPrefix + std::string("scene ") + Managed::ToUtf8(scene) +
                (m_PressedBack ? std::string() : " state " + std::to_string(state)));
        if (m_PressedBack)
        {
            ZozezEngine::Application::Quit();
            return;
        }
    }
    if (!m_PressedBack && state == m_State)
    {
        m_PressedBack = true;
        GameLog(kPlaceholderCheckPrefix + std::string("back"));
        SharedEvents::RaiseFirst(kPlaceholderBackKey);
    }
}
