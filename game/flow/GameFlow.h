#pragma once
// GameFlow: the scene-flow manager. It holds the game state (which kind of scene shows,
// with the previous and the pending state), the current level selection (group, level
// list, level index, level kind, names) and the game data asset, and sends every scene
// change through the loading screen. A change is two-phase: SetGameState records the
// requested state as pending and announces it; the state becomes current at
// CommitPendingState, once the scene has loaded. Lives for the whole process. Main thread.
//
// Game states: 1 start scene, 2 group selection, 3 a named scene, 4 the level scene,
// 5 cutscenes, 6, 7 (levels of own-scene groups), 8, 9, 10 fixed scenes; 0 none pending.
// Level kinds: 1 a level of a group's list, 2 a level of a level set, 3 a special level.

#include "game/core/GameData.h"
#include "game/core/Singleton.h"

class GameFlow : public Singleton<GameFlow>
{
    ZZ_CLASS(GameFlow, Singleton<GameFlow>);

public:
    using LevelList = LevelGroup::LevelList;
    using ThresholdList = LevelGroup::ThresholdList;

    static constexpr int32_t kStateLevel = 4;
    static constexpr int32_t kBlockSize = 5;

    ZZ_FIELD(GameData*, gameData);
    ZZ_PRIVATE_FIELD(int32_t, previousState);
    ZZ_PRIVATE_FIELD(int32_t, state);
    ZZ_PRIVATE_FIELD(int32_t, pendingState);
    ZZ_PRIVATE_FIELD(int32_t, levelIndex);
    ZZ_PRIVATE_FIELD(int32_t, groupIndex);
    ZZ_PRIVATE_FIELD(int32_t, interludeCount);
    ZZ_PRIVATE_FIELD(int32_t, levelKind);
    ZZ_PRIVATE_FIELD(System::String*, setLevelName);
    ZZ_PRIVATE_FIELD(System::String*, specialLevelName);
    ZZ_PRIVATE_FIELD(System::String*, currentLevelName);
    ZZ_PRIVATE_FIELD(System::String*, groupName);
    ZZ_PRIVATE_FIELD(LevelList*, levels);
    ZZ_PRIVATE_FIELD(ThresholdList*, thresholds);
    ZZ_PRIVATE_FIELD(System::String*, cutsceneA);
    ZZ_PRIVATE_FIELD(System::String*, cutsceneB);
    ZZ_PRIVATE_FIELD(System::String*, cutsceneC);
    ZZ_PRIVATE_FIELD(int32_t, cutsceneArgument);
    ZZ_PRIVATE_FIELD(bool, deferredAction);
    ZZ_PRIVATE_FIELD(bool, flag);
    ZZ_PRIVATE_FIELD(int32_t, orientation);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);

    int32_t get_GameState() const { return state; }
    ZZ_METHOD(get_GameState);
    bool get_IsInLevel() const { return state == kStateLevel; }
    ZZ_METHOD(get_IsInLevel);
    int32_t get_PreviousState() const { return previousState; }
    ZZ_METHOD(get_PreviousState);
    int32_t get_LevelKind() const { return levelKind; }
    ZZ_METHOD(get_LevelKind);
    int32_t get_LevelIndex() const { return levelIndex; }
    ZZ_METHOD(get_LevelIndex);
    int32_t get_CurrentGroupIndex() const { return groupIndex; }
    ZZ_METHOD(get_CurrentGroupIndex);
    System::String* get_CurrentGroupName() const { return groupName; }
    ZZ_METHOD(get_CurrentGroupName);
    GameData* get_GameData() const { return gameData; }
    ZZ_METHOD(get_GameData);
    int32_t get_LevelCount() const { return levels->get_Count(); }
    ZZ_METHOD(get_LevelCount);
    System::String* get_CutsceneSceneA() const { return cutsceneA; }
    ZZ_METHOD(get_CutsceneSceneA);
    System::String* get_CutsceneSceneB() const { return cutsceneB; }
    ZZ_METHOD(get_CutsceneSceneB);
    System::String* get_CutsceneSceneC() const { return cutsceneC; }
    ZZ_METHOD(get_CutsceneSceneC);
    int32_t get_CutsceneArgument() const { return cutsceneArgument; }
    ZZ_METHOD(get_CutsceneArgument);
    bool get_Flag() const { return flag; }
    ZZ_METHOD(get_Flag);
    void set_Flag(bool value) { flag = value; }
    ZZ_METHOD(set_Flag);
    // The level to build while in a level, else the loaded scene's name.
    System::String* get_CurrentLevelName() const;
    ZZ_METHOD(get_CurrentLevelName);

    // Selection, made by the screens before a level is loaded.
    void SelectGroup(LevelGroup* group);
    ZZ_METHOD(SelectGroup);
    void SelectSpecialLevels();
    ZZ_METHOD(SelectSpecialLevels);
    void ClearLevelList();
    ZZ_METHOD(ClearLevelList);

    // Levels come in blocks of five; the fifth of each block is special, opened by the
    // results of the block's first four, and skipped by normal play.
    int32_t GetBlockSpecialIndex() const;
    ZZ_METHOD(GetBlockSpecialIndex);
    // Null with fewer than five levels.
    LevelEntry* GetBlockSpecialLevel() const;
    ZZ_METHOD(GetBlockSpecialLevel);
    // The next index of normal play; at the end of the list the index does not move.
    int32_t GetNextLevelIndex() const;
    ZZ_METHOD(GetNextLevelIndex);
    bool IsGroupComplete() const;
    ZZ_METHOD(IsGroupComplete);
    bool IsLastLevel() const;
    ZZ_METHOD(IsLastLevel);
    bool HasNextLevel() const;
    ZZ_METHOD(HasNextLevel);
    bool IsInterludePoint() const;
    ZZ_METHOD(IsInterludePoint);
    bool IsInterludeLevel() const;
    ZZ_METHOD(IsInterludeLevel);
    bool ShowsGroupCutscene() const;
    ZZ_METHOD(ShowsGroupCutscene);

    // Scene changes, each through LoadingScreen.LoadScene.
    static void LoadSceneOfState1(int32_t loadFlag);
    ZZ_METHOD(LoadSceneOfState1);
    static void LoadSceneOfState2(int32_t loadFlag);
    ZZ_METHOD(LoadSceneOfState2);
    static void LoadSceneOfState10(int32_t loadFlag);
    ZZ_METHOD(LoadSceneOfState10);
    static void LoadNamedScene(System::String* name, int32_t loadFlag);
    ZZ_METHOD(LoadNamedScene);
    void LoadSceneOfState6();
    ZZ_METHOD(LoadSceneOfState6);
    static void ReloadLevelScene();
    ZZ_METHOD(ReloadLevelScene);
    // Unpauses game time, then the fixed scene of state 9.
    static void LoadSceneOfState9();
    ZZ_METHOD(LoadSceneOfState9);
    // Unpauses game time, tells the group-selection screen to open, then loads it.
    static void LoadGroupSelection();
    ZZ_METHOD(LoadGroupSelection);
    void ReturnToGroupSelection();
    ZZ_METHOD(ReturnToGroupSelection);
    // A level of an own-scene group loads the own-scene level scene (state 7); others
    // load by name.
    void LoadLevelEntry(LevelEntry* entry);
    ZZ_METHOD(LoadLevelEntry);
    // Nothing when no level of the list has that name.
    void LoadLevelOfGroup(System::String* name);
    ZZ_METHOD(LoadLevelOfGroup);
    void LoadLevel(int32_t index);
    ZZ_METHOD(LoadLevel);
    void LoadNextLevel();
    ZZ_METHOD(LoadNextLevel);
    // Nothing when no level of the list has that name.
    void LoadLevelByName(System::String* name);
    ZZ_METHOD(LoadLevelByName);
    void LoadBlockSpecialLevel(System::String* name);
    ZZ_METHOD(LoadBlockSpecialLevel);
    void LoadCutscene(LevelEntry* entry, System::String* scene);
    ZZ_METHOD(LoadCutscene);
    void PlayCutsceneA();
    ZZ_METHOD(PlayCutsceneA);
    void PlayCutsceneB(int32_t argument);
    ZZ_METHOD(PlayCutsceneB);
    void PlayCutsceneC();
    ZZ_METHOD(PlayCutsceneC);

    // Called by the loading screen just before it loads the scene: records the state as
    // pending and announces (current, requested).
    void SetGameState(int32_t requested);
    ZZ_METHOD(SetGameState);
    // Makes the pending state current, the current one previous.
    void CommitPendingState();
    ZZ_METHOD(CommitPendingState);
    // The engine's level-loaded message.
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);

    static void QuitApplication();
    ZZ_METHOD(QuitApplication);

private:
    void CreateSceneCompanion();
};

// Made on a fresh object at every scene load and state change; lives until the next load.
class SceneCompanion : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SceneCompanion, ZozezEngine::MonoBehaviour);
};
class StateChangeCompanion : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StateChangeCompanion, ZozezEngine::MonoBehaviour);
};
