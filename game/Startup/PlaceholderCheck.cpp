/*
 * Runs round trips as a small state machine in Update: GoToState asks for the scene, reaching the
 * wanted state raises the back key, the next scene change sets the frame to count in, and the
 * count ends the round. m_PressedBack separates the way out from the way back.
 */
#include "game/Startup/PlaceholderCheck.h"

#include "game/Startup/GameLog.h"
#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char* kPlaceholderCheckPrefix = "PlaceholderCheck: ";
constexpr int32_t kPlaceholderBackKey = 27;
// The start scene's objects that outlive its load.
constexpr const char* kKeptManagerNames[] = {"Game", "Settings", "Input", "Cloud Services", "Persistent Screen"};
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
    // The start scene counts as already seen, so the first scene line comes from a real change.
    m_LoggedScene = ZozezEngine::Application::get_loadedLevelName();
    GoToState();
}

void PlaceholderCheck::GoToState()
{
    GameFlow* flow = GameFlow::get_Instance();
    switch (m_State)
    {
    case 2:
        GameFlow::LoadSceneOfState2(1);
        break;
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

void PlaceholderCheck::LogManagers()
{
    std::string line = kPlaceholderCheckPrefix + std::string("managers");
    Managed::Array<ZozezEngine::Object*>* transforms =
        ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::Transform>());
    for (const char* name : kKeptManagerNames)
    {
        int count = 0;
        for (int32_t i = 0; transforms != nullptr && i < transforms->m_Length; ++i)
        {
            auto* transform = Managed::As<ZozezEngine::Transform>((*transforms)[i]);
            // Only objects without a parent count. A kept "Game" beside a second one from the
            // reloaded scene would log Game=2.
            if (ZozezEngine::IsAlive(transform) && !ZozezEngine::IsAlive(transform->get_parent()) &&
                Managed::StringEqualsUtf8(transform->get_gameObject()->get_name(), name))
                ++count;
        }
        line += std::string(" ") + name + "=" + std::to_string(count);
    }
    Managed::Array<ZozezEngine::Object*>* data = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<GameData>());
    line += " GameData=" + std::to_string(data != nullptr ? data->m_Length : 0);
    GameLog(line);
}

void PlaceholderCheck::Update()
{
    if (m_CountFrame > 0 && ZozezEngine::Time::get_frameCount() >= m_CountFrame)
    {
        m_CountFrame = 0;
        LogManagers();
        // With m_Rounds 2 the first count makes m_Round 1 and starts another trip, and the second
        // makes it 2 and quits. With 0 the first count quits.
        if (++m_Round >= std::max(m_Rounds, 1))
        {
            ZozezEngine::Application::Quit();
            return;
        }
        // Cleared before the next trip, or its outward scene change would be taken for the return.
        m_PressedBack = false;
        GoToState();
        return;
    }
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
            // A return seen in frame 100 is counted in frame 102.
            m_CountFrame = ZozezEngine::Time::get_frameCount() + 2;
            return;
        }
    }
    if (!m_PressedBack && m_CountFrame == 0 && state == m_State)
    {
        // Set before the key is raised, so the key goes out once a trip and a scene change it
        // causes already reads as the return.
        m_PressedBack = true;
        GameLog(kPlaceholderCheckPrefix + std::string("back"));
        SharedEvents::RaiseFirst(kPlaceholderBackKey);
    }
}
