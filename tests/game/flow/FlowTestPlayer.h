#pragma once
// Starts the headless player with the scene flow's test scripts; idempotent. The scene-flow
// fixture (a game data asset, the loading screen and the scene-flow manager) and a progress
// stand-in for FlowProgress.

#include "tests/game/GameTestPlayer.h"

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/LoadingScreen.h"
#include "managed/engine/ScriptableObject.h"
#include "platform/runtime/Strings.h"

#include <map>
#include <set>
#include <string>
#include <vector>

void StartFlowTestPlayer();

namespace Managed
{
struct Image;
}
// The progress tests' scripts, registered by StartFlowTestPlayer.
void RegisterProgressTestScripts(Managed::Image* image);

namespace GameFlowTests
{
// What the listeners heard, in order.
std::vector<std::string>& Heard();

class FlowTestListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlowTestListener, ZozezEngine::MonoBehaviour);

public:
    // "<current>-><requested> at state <state>"
    void OnGameState(GameStateEvent e);
    ZZ_METHOD(OnGameState);
    // "event <code>"
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
    // "scene <name>"
    void OnSceneLoading(System::String* scene);
    ZZ_METHOD(OnSceneLoading);
    // "bundles ready"
    void OnBundlesReady();
    ZZ_METHOD(OnBundlesReady);
};

// Hears "start <object name>" at every start step, the engine's or a caller's.
class FlowTestStarter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlowTestStarter, ZozezEngine::MonoBehaviour);

public:
    void Start();
    ZZ_METHOD(Start);
};

// Stand-ins, by class name, of the game's classes the scene flow and the game data find
// by name.
class ContraptionPart : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ContraptionPart, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, partType);
    // 3 "Wheel", 7 "Engine", others their number.
    static System::String* PartTypeName(int32_t type);
    ZZ_METHOD(PartTypeName);
};
class WheelPart : public ContraptionPart
{
    ZZ_CLASS(WheelPart, ContraptionPart);
};
class LevelManager : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelManager, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(bool, specialLevel);
};
class LevelDataBuilder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelDataBuilder, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, levelName);
};
} // namespace GameFlowTests

// Progress kept in plain maps by key text, installed into FlowProgress while alive.
class FakeProgress
{
public:
    FakeProgress() { FlowProgress::Install(Ops()); }
    ~FakeProgress()
    {
        FlowProgress::Uninstall();
        Results().clear();
        Marked().clear();
        MarkedB().clear();
        GroupValues().clear();
        Bools().clear();
        Texts().clear();
    }

    static std::map<std::string, int32_t>& Results()
    {
        static std::map<std::string, int32_t> m;
        return m;
    }
    static std::set<std::string>& Marked()
    {
        static std::set<std::string> s;
        return s;
    }
    static std::set<std::string>& MarkedB()
    {
        static std::set<std::string> s;
        return s;
    }
    static std::map<int32_t, int32_t>& GroupValues()
    {
        static std::map<int32_t, int32_t> m;
        return m;
    }
    static std::map<std::string, bool>& Bools()
    {
        static std::map<std::string, bool> m;
        return m;
    }
    static std::map<std::string, std::string>& Texts()
    {
        static std::map<std::string, std::string> m;
        return m;
    }

private:
    static std::string Key(System::String* text) { return text != nullptr ? Managed::ToUtf8(text) : "<null>"; }
    static FlowProgressOps Ops()
    {
        FlowProgressOps ops;
        ops.levelResult = [](System::String* level)
        {
            auto found = Results().find(Key(level));
            return found != Results().end() ? found->second : 0;
        };
        ops.isNameMarked = [](System::String* name) { return Marked().count(Key(name)) > 0; };
        ops.isNameMarkedB = [](System::String* name) { return MarkedB().count(Key(name)) > 0; };
        ops.groupValue = [](int32_t group)
        {
            auto found = GroupValues().find(group);
            return found != GroupValues().end() ? found->second : FlowProgress::kDefaultGroupValue;
        };
        ops.setGroupValue = [](int32_t group, int32_t value) { GroupValues()[group] = value; };
        ops.getBool = [](System::String* key, bool fallback)
        {
            auto found = Bools().find(Key(key));
            return found != Bools().end() ? found->second : fallback;
        };
        ops.setBool = [](System::String* key, bool value) { Bools()[Key(key)] = value; };
        ops.getString = [](System::String* key, System::String* fallback)
        {
            auto found = Texts().find(Key(key));
            return found != Texts().end() ? Managed::NewString(found->second.c_str()) : fallback;
        };
        ops.setString = [](System::String* key, System::String* value) { Texts()[Key(key)] = Key(value); };
        return ops;
    }
};

class GameFlowTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartFlowTestPlayer();
        GameFlowTests::Heard().clear();
        m_Data = static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
        m_Made.push_back(m_Data->GetInstanceID());
        m_Screen = Make("loading screen")->AddComponent<LoadingScreen>();
        m_Flow = Make("flow")->AddComponent<GameFlow>();
        m_Flow->gameData = m_Data;
        GameBehaviour::gameData = nullptr;
    }

    // A group of that many levels "L0", "L1", ... at that index of the game data.
    LevelSet* AddGroup(int32_t levels, int32_t index = 0)
    {
        LevelSet* group = LevelSet::New(Managed::NewString(("group" + std::to_string(index)).c_str()));
        group->index = index;
        for (int32_t i = 0; i < levels; ++i)
            group->levels->Add(LevelEntry::New(Managed::NewString(("L" + std::to_string(i)).c_str())));
        while (m_Data->groups->get_Count() <= index)
            m_Data->groups->Add(nullptr);
        m_Data->groups->set_Item(index, group);
        return group;
    }

    // Selects the level without running the load the loading screen began.
    void At(int32_t index)
    {
        m_Flow->LoadLevel(index);
        m_Screen->StopAllCoroutines();
    }

    GameData* m_Data = nullptr;
    LoadingScreen* m_Screen = nullptr;
    GameFlow* m_Flow = nullptr;
};
