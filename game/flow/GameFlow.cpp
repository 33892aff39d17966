#include "game/flow/GameFlow.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowNames.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/GameTime.h"
#include "game/savedata/SettingsStore.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Strings.h"

namespace
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

bool IsEmpty(System::String* text)
{
    return text == nullptr || Managed::StringEqualsUtf8(text, "");
}

// Fixed scenes by state, for the editor's start in a fixed scene.
struct FixedScene
{
    const char* scene;
    int32_t state;
};
constexpr FixedScene kStartStates[] = {{FlowNames::kStartScene, 1},
                                       {FlowNames::kGroupSelectionScene, 2},
                                       {FlowNames::kSceneE, 8},
                                       {FlowNames::kSceneF, 9},
                                       {FlowNames::kSceneG, 10}};
} // namespace

void GameFlow::Ctor()
{
    currentLevelName = Text("");
    groupName = Text("");
    levels = LevelList::New();
    thresholds = ThresholdList::New();
    orientation = 3;
    Singleton<GameFlow>::Ctor();
}

void GameFlow::Awake()
{
    Singleton<GameFlow>::Awake();
    if (ZozezEngine::Application::get_isEditor())
    {
        System::String* loaded = ZozezEngine::Application::get_loadedLevelName();
        for (const FixedScene& fixed : kStartStates)
            if (Managed::StringEqualsUtf8(loaded, fixed.scene))
                state = fixed.state;
    }
    CreateSceneCompanion();
}

void GameFlow::CreateSceneCompanion()
{
    ZozezEngine::GameObject::New(FlowNames::kSceneCompanion)->AddComponent<SceneCompanion>();
}

System::String* GameFlow::get_CurrentLevelName() const
{
    return state == kStateLevel ? currentLevelName : ZozezEngine::Application::get_loadedLevelName();
}

void GameFlow::SelectGroup(LevelGroup* group)
{
    if (group == nullptr)
        Managed::RaiseNullReference();
    groupName = ZozezEngine::Application::get_loadedLevelName();
    levelKind = 1;
    groupIndex = group->index;
    cutsceneA = group->cutsceneA;
    cutsceneC = group->cutsceneC;
    cutsceneB = group->cutsceneB;
    levels = LevelList::New();
    for (LevelEntry* entry : *group->levels)
        levels->Add(entry);
    thresholds = ThresholdList::New();
    for (int32_t threshold : *group->thresholds)
        thresholds->Add(threshold);
    interludeCount = (group->interludeA ? 1 : 0) + (group->interludeB ? 1 : 0);
}

void GameFlow::SelectSpecialLevels()
{
    groupName = ZozezEngine::Application::get_loadedLevelName();
    levelKind = 3;
}

void GameFlow::ClearLevelList()
{
    levels->Clear();
    groupName = Text("");
}

int32_t GameFlow::GetBlockSpecialIndex() const
{
    return levelIndex - levelIndex % kBlockSize + (kBlockSize - 1);
}

LevelEntry* GameFlow::GetBlockSpecialLevel() const
{
    const int32_t index = GetBlockSpecialIndex();
    if (levels->get_Count() < kBlockSize || index >= levels->get_Count())
        return nullptr;
    return levels->Get(index);
}

int32_t GameFlow::GetNextLevelIndex() const
{
    int32_t index = levelIndex;
    const int32_t count = levels->get_Count();
    LevelEntry* special = GetBlockSpecialLevel();
    if (index < count - 1 && special != nullptr && levels->Get(index + 1) == special)
        ++index;
    return index < count - 1 ? index + 1 : index;
}

bool GameFlow::IsGroupComplete() const
{
    LevelGroup* group = gameData->groups->get_Item(groupIndex);
    return levels->get_Count() == group->expectedLevelCount;
}

bool GameFlow::IsLastLevel() const
{
    if (levelKind == 3)
    {
        GameData::ReferenceList* special = gameData->specialLevels;
        return special->get_Count() > 0 &&
               Managed::StringEquals(specialLevelName, special->Get(special->get_Count() - 1)->name);
    }
    return levelKind == 1 && levels->get_Count() == levelIndex + 2;
}

bool GameFlow::HasNextLevel() const
{
    if (levelKind == 3)
        return !IsLastLevel();
    if (levelKind != 1)
        return false;
    if ((levelIndex + 1) % kBlockSize == 0 || (levelIndex == 28 && interludeCount > 1) ||
        (levelIndex == 13 && interludeCount > 0))
        return false;
    return !IsLastLevel();
}

bool GameFlow::IsInterludePoint() const
{
    return (levelIndex == 28 && interludeCount >= 2) || (levelIndex == 13 && interludeCount > 0);
}

bool GameFlow::IsInterludeLevel() const
{
    return (groupIndex == 4 || groupIndex == 5) && levelIndex == 13;
}

bool GameFlow::ShowsGroupCutscene() const
{
    if (levelKind != 1)
        return false;
    if (IsLastLevel() && !IsEmpty(cutsceneC))
        return true;
    return IsInterludeLevel() && !IsEmpty(cutsceneB);
}

void GameFlow::LoadSceneOfState1(int32_t loadFlag)
{
    LoadingScreen::LoadScene(Text(FlowNames::kStartScene), 1, loadFlag);
}

void GameFlow::LoadSceneOfState2(int32_t loadFlag)
{
    LoadingScreen::LoadScene(Text(FlowNames::kGroupSelectionScene), 2, loadFlag);
}

void GameFlow::LoadSceneOfState10(int32_t loadFlag)
{
    LoadingScreen::LoadScene(Text(FlowNames::kSceneG), 10, loadFlag);
}

void GameFlow::LoadNamedScene(System::String* name, int32_t loadFlag)
{
    LoadingScreen::LoadScene(name, 3, loadFlag);
}

void GameFlow::LoadSceneOfState6()
{
    LoadingScreen::LoadScene(Text(FlowNames::kSceneC), 6, 1);
}

void GameFlow::ReloadLevelScene()
{
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

void GameFlow::LoadSceneOfState9()
{
    GameTime::set_IsPaused(false);
    LoadingScreen::LoadScene(Text(FlowNames::kSceneF), 9, 0);
}

void GameFlow::LoadGroupSelection()
{
    GameTime::set_IsPaused(false);
    SettingsStore::SetBool(Text(FlowNames::kOpenGroupSelectionKey), true);
    LoadingScreen::LoadScene(Text(FlowNames::kGroupSelectionScene), 2, 1);
}

void GameFlow::ReturnToGroupSelection()
{
    deferredAction = true;
    LoadGroupSelection();
}

void GameFlow::LoadLevelEntry(LevelEntry* entry)
{
    if (entry == nullptr)
        Managed::RaiseNullReference();
    LevelGroup* group = gameData->groups->get_Item(groupIndex);
    if (group == nullptr)
        Managed::RaiseNullReference();
    if (!group->ownScene)
    {
        LoadLevelByName(entry->name);
        return;
    }
    levelIndex = levels->IndexOf(entry);
    currentLevelName = entry->name;
    LoadingScreen::LoadScene(Text(FlowNames::kOwnSceneLevels), 7, 1);
}

void GameFlow::LoadLevelOfGroup(System::String* name)
{
    for (LevelEntry* entry : *levels)
        if (Managed::StringEquals(entry->name, name))
        {
            LoadLevelEntry(entry);
            return;
        }
}

void GameFlow::LoadLevel(int32_t index)
{
    levelIndex = index;
    currentLevelName = levels->get_Item(index)->name;
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

void GameFlow::LoadNextLevel()
{
    LoadLevel(GetNextLevelIndex());
}

void GameFlow::LoadLevelByName(System::String* name)
{
    for (int32_t i = 0; i < levels->get_Count(); ++i)
        if (Managed::StringEquals(levels->Get(i)->name, name))
        {
            LoadLevel(i);
            return;
        }
}

void GameFlow::LoadBlockSpecialLevel(System::String* name)
{
    levelIndex = GetBlockSpecialIndex();
    currentLevelName = name;
    LoadingScreen::LoadScene(name, kStateLevel, 1);
}

void GameFlow::LoadCutscene(LevelEntry* entry, System::String* scene)
{
    levelIndex = levels->IndexOf(entry);
    currentLevelName = entry->name;
    LoadingScreen::LoadScene(scene, 5, 1);
}

void GameFlow::PlayCutsceneA()
{
    LoadingScreen::LoadScene(cutsceneA, 5, 1);
}

void GameFlow::PlayCutsceneB(int32_t argument)
{
    cutsceneArgument = argument;
    LoadingScreen::LoadScene(cutsceneB, 5, 1);
}

void GameFlow::PlayCutsceneC()
{
    if (IsInterludeLevel())
        PlayCutsceneB(0);
    else
        LoadingScreen::LoadScene(cutsceneC, 5, 1);
}

void GameFlow::SetGameState(int32_t requested)
{
    pendingState = requested;
    EventDispatcher<GameStateEvent>::Send(GameStateEvent(state, requested));
    ZozezEngine::GameObject::New(FlowNames::kStateChangeCompanion)->AddComponent<StateChangeCompanion>();
}

void GameFlow::CommitPendingState()
{
    if (pendingState == 0)
        return;
    previousState = state;
    state = pendingState;
    pendingState = 0;
}

void GameFlow::OnLevelWasLoaded(int32_t)
{
    CreateSceneCompanion();
    deferredAction = false;
}

void GameFlow::QuitApplication()
{
    ZozezEngine::Application::Quit();
}
