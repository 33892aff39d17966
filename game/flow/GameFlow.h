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
#include "platform/runtime/Enumerator.h"

// One (key, text) pair of the scene texts set on the scene-flow manager.
class SceneText : public System::Object
{
    ZZ_CLASS(SceneText, System::Object);

public:
    ZZ_FIELD(System::String*, key);
    ZZ_FIELD(System::String*, text);
    static SceneText* New(System::String* key, System::String* text);
};

class GameFlow : public Singleton<GameFlow>
{
    ZZ_CLASS(GameFlow, Singleton<GameFlow>);

public:
    using LevelList = LevelSet::LevelList;
    using ThresholdList = LevelSet::ThresholdList;
    using SceneTextList = System::Collections::Generic::List<SceneText*>;

    static constexpr int32_t kStateLevel = 4;
    static constexpr int32_t kBlockSize = 5;

    ZZ_FIELD(GameData*, gameData);
    ZZ_FIELD(SceneTextList*, sceneTexts);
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
    ZZ_PRIVATE_FIELD(LevelSet*, levelSet);
    ZZ_PRIVATE_FIELD(ThresholdList*, thresholds);
    ZZ_PRIVATE_FIELD(System::String*, cutsceneA);
    ZZ_PRIVATE_FIELD(System::String*, cutsceneB);
    ZZ_PRIVATE_FIELD(System::String*, cutsceneC);
    ZZ_PRIVATE_FIELD(int32_t, cutsceneArgument);
    ZZ_PRIVATE_FIELD(bool, deferredAction);
    ZZ_PRIVATE_FIELD(bool, flag);
    ZZ_PRIVATE_FIELD(int32_t, orientation);
    ZZ_PRIVATE_FIELD(bool, hasRecording);
    ZZ_PRIVATE_FIELD(int32_t, nextLevelCount);
    // The episode selection screen registered last: it gives the episodes' short names.
    ZZ_PRIVATE_FIELD(ZozezEngine::MonoBehaviour*, episodeSource);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Resolves the game data's default assets once the bundle cache is ready; in the
    // editor takes the state from the loaded scene (RouteStartup for a level scene).
    void Awake();
    ZZ_METHOD(Awake);
    // Waits for the bundle cache; in the editor then announces (0, state).
    Managed::Enumerator Start();
    ZZ_METHOD(Start);
    void OnBundlesReady();
    ZZ_METHOD(OnBundlesReady);
    // A level scene started without a selection: finds the level and its group by the
    // scene's (or its level data's) name.
    void RouteStartup();
    ZZ_METHOD(RouteStartup);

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
    // A gameplay recording exists (set by the recording button).
    bool get_HasRecording() const { return hasRecording; }
    ZZ_METHOD(get_HasRecording);
    void set_HasRecording(bool value) { hasRecording = value; }
    ZZ_METHOD(set_HasRecording);
    // How often a level went on to the next (the level's event 4 counts them).
    void AddNextLevelCount() { ++nextLevelCount; }
    ZZ_METHOD(AddNextLevelCount);
    // The plain flag; the recording gate reads it as FlagA.
    bool get_Flag() const { return flag; }
    ZZ_METHOD(get_Flag);
    void set_Flag(bool value) { flag = value; }
    ZZ_METHOD(set_Flag);
    bool get_FlagA() const { return flag; }
    ZZ_METHOD(get_FlagA);
    void set_FlagA(bool value) { flag = value; }
    ZZ_METHOD(set_FlagA);
    // The level to build while in a level, else the loaded scene's name.
    System::String* get_CurrentLevelName() const;
    ZZ_METHOD(get_CurrentLevelName);
    // The special level of the selection (level kind 3), or null.
    System::String* get_SpecialLevelName() const { return specialLevelName; }
    ZZ_METHOD(get_SpecialLevelName);
    // The current level's prefab, loaded from the resources by the path of the current
    // level record (kind 3 the special level, kind 2 the level set's entry, else the level
    // list's entry at the level index), and returns its level component (the level data
    // builder, found by class name); null when there is no record, no such prefab or no
    // level component on it.
    ZozezEngine::Component* LoadCurrentLevelPrefab();
    ZZ_METHOD(LoadCurrentLevelPrefab);
    // The resources path LoadCurrentLevelPrefab loads; null without a level record. An episode
    // started by name (kind 2 without a level set entry) gives its asset's folder and the
    // current level name.
    System::String* GetCurrentLevelPrefabPath();
    ZZ_METHOD(GetCurrentLevelPrefabPath);
    // Unless the levels are gated (LevelRules::GetGatedFlag), has the next level of the
    // current list prepared for its load (LevelPreloader); LoadCurrentLevelPrefab takes it.
    void PreloadNextLevel();
    ZZ_METHOD(PreloadNextLevel);
    // The resources path of the level normal play goes on to from a level of the list;
    // null for other levels and the list's last.
    System::String* GetNextLevelPrefabPath();
    ZZ_METHOD(GetNextLevelPrefabPath);
    // A project asset path as the resources name it: the resources folder prefix's length
    // removed, cut at the last "."; null when the path is not longer than the prefix.
    static System::String* ResourcePathOf(System::String* assetPath);

    // Texts of the current selection (FlowNames holds the fixed ones).
    System::String* GetLevelLabel();
    ZZ_METHOD(GetLevelLabel);
    System::String* GetGroupLabel();
    ZZ_METHOD(GetGroupLabel);
    // The key under which the current level is stored, reported and looked up.
    System::String* GetCurrentSceneKey();
    ZZ_METHOD(GetCurrentSceneKey);
    System::String* GetStateDescription();
    ZZ_METHOD(GetStateDescription);
    // The text of the first scene text whose key is the current scene key, else "".
    System::String* GetSceneText();
    ZZ_METHOD(GetSceneText);
    System::String* GetSpecialLevelTitle();
    ZZ_METHOD(GetSpecialLevelTitle);
    // The current group's assets for a group's level, else the game data's defaults.
    ZozezEngine::Object* GetGroupAssetA();
    ZZ_METHOD(GetGroupAssetA);
    ZozezEngine::Object* GetGroupAssetB();
    ZZ_METHOD(GetGroupAssetB);
    int32_t GetGroupFlags();
    ZZ_METHOD(GetGroupFlags);
    int32_t GetGroupNumber();
    ZZ_METHOD(GetGroupNumber);

    // Selection, made by the screens before a level is loaded.
    void SelectGroup(LevelSet* group);
    ZZ_METHOD(SelectGroup);
    void SelectLevelSet(LevelSet* set);
    ZZ_METHOD(SelectLevelSet);
    void SelectSpecialLevels();
    ZZ_METHOD(SelectSpecialLevels);
    // The named-level menu's name for the kind 3 selection.
    void RegisterNamedLevelMenu() { SelectSpecialLevels(); }
    ZZ_METHOD(RegisterNamedLevelMenu);
    // The episode selection screen registers when it starts: the loaded scene's name as
    // the group name, the screen as the episode source, level kind 2.
    void RegisterEpisodeSelection(ZozezEngine::MonoBehaviour* screen);
    ZZ_METHOD(RegisterEpisodeSelection);
    // A group's level selection screen registers when it starts: the loaded scene's name as
    // the group name, level kind 1, and the screen's group index, its next, extra and map
    // targets (the cutscene scenes A, B, C), copies of its levels and star requirements, and
    // the count of its bonus rows.
    void RegisterLevelSelection(ZozezEngine::MonoBehaviour* screen);
    ZZ_METHOD(RegisterLevelSelection);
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
    // The block's first four results reach its threshold; false with fewer than five levels.
    bool IsBlockSpecialOpen();
    ZZ_METHOD(IsBlockSpecialOpen);
    // The screens' names for the block rules.
    int32_t GetSpecialLevelIndex() const { return GetBlockSpecialIndex(); }
    ZZ_METHOD(GetSpecialLevelIndex);
    bool IsSpecialLevelReached() { return IsBlockSpecialOpen(); }
    ZZ_METHOD(IsSpecialLevelReached);
    bool IsGroupComplete() const;
    ZZ_METHOD(IsGroupComplete);
    bool AreAllLevelsBest();
    ZZ_METHOD(AreAllLevelsBest);
    bool AreGroupLevelsBest();
    ZZ_METHOD(AreGroupLevelsBest);
    bool AreBlockSpecialsBest();
    ZZ_METHOD(AreBlockSpecialsBest);
    // The result screen's names for the two group completion tests.
    bool AllLevelsThreeStars() { return AreGroupLevelsBest(); }
    ZZ_METHOD(AllLevelsThreeStars);
    bool AllSpecialLevelsThreeStars() { return AreBlockSpecialsBest(); }
    ZZ_METHOD(AllSpecialLevelsThreeStars);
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
    // The result screen's name: the level ends the episode's part shown before a cutscene.
    bool IsEpisodeEnd() const { return ShowsGroupCutscene(); }
    ZZ_METHOD(IsEpisodeEnd);

    // Scene changes, each through LoadingScreen.LoadScene.
    static void LoadSceneOfState1(int32_t loadFlag);
    ZZ_METHOD(LoadSceneOfState1);
    static void LoadSceneOfState2(int32_t loadFlag);
    ZZ_METHOD(LoadSceneOfState2);
    static void LoadSceneOfState10(int32_t loadFlag);
    ZZ_METHOD(LoadSceneOfState10);
    // The screens' name for the way back (fixed scene G, state 10).
    static void LoadBackScene(int32_t loadFlag) { LoadSceneOfState10(loadFlag); }
    ZZ_METHOD(LoadBackScene);
    static void LoadNamedScene(System::String* name, int32_t loadFlag);
    ZZ_METHOD(LoadNamedScene);
    void LoadSceneOfState6();
    ZZ_METHOD(LoadSceneOfState6);
    static void ReloadLevelScene();
    ZZ_METHOD(ReloadLevelScene);
    // The fixed scene D (the own-scene levels' scene) in loading mode 4, through the
    // preparation step.
    static void LoadFixedSceneD();
    ZZ_METHOD(LoadFixedSceneD);
    // Unpauses game time, then the fixed scene of state 9.
    static void LoadSceneOfState9();
    ZZ_METHOD(LoadSceneOfState9);
    // Unpauses game time, tells the group-selection screen to open, then loads it.
    static void LoadGroupSelection();
    ZZ_METHOD(LoadGroupSelection);
    void ReturnToGroupSelection();
    ZZ_METHOD(ReturnToGroupSelection);
    // The level selection as the screens name it: the group selection, opened on the
    // current group (LoadGroupSelection); GoToLevelSelection also sets the deferred action.
    static void LoadLevelSelection() { LoadGroupSelection(); }
    ZZ_METHOD(LoadLevelSelection);
    void GoToLevelSelection() { ReturnToGroupSelection(); }
    ZZ_METHOD(GoToLevelSelection);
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
    // The level of the game data's groups with that name, loaded in its group as its
    // selection would load it, whether or not it is open yet; false when no group holds it.
    bool OpenLevelNamed(System::String* name);
    ZZ_METHOD(OpenLevelNamed);
    // The one-level episode of the game data's episode set whose short name is that, started as
    // the bonus selection starts it (kind 2, that scene as the group); false when none is.
    bool OpenEpisodeLevelNamed(System::String* name);
    ZZ_METHOD(OpenEpisodeLevelNamed);
    // The game data's special level whose short name is that, played as its menu plays it
    // (PlaySpecialLevel); false when none is.
    bool OpenSpecialLevelNamed(System::String* name);
    ZZ_METHOD(OpenSpecialLevelNamed);
    // The level the command line names (-level; a group's level, else an episode's, else a
    // named level's), opened
    // once per process from the title; false when none is named or it was opened before. An
    // unknown name is logged.
    bool OpenCommandLineLevel();
    void LoadBlockSpecialLevel(System::String* name);
    ZZ_METHOD(LoadBlockSpecialLevel);
    void LoadSetLevel(System::String* name);
    ZZ_METHOD(LoadSetLevel);
    // Stores the episode's name and its short name as the episode source gives it, then
    // loads the level scene (state 4, flag 1). NullReferenceException without a source.
    void StartEpisode(System::String* name);
    ZZ_METHOD(StartEpisode);
    // An episode without its unlock flag stays shut: the locked-episode flag is set and game
    // event 33 raised (a level goes back to the group selection). Else StartEpisode.
    void OpenEpisode(System::String* name);
    ZZ_METHOD(OpenEpisode);
    // A special level reference of that name must exist (NullReferenceException otherwise).
    void LoadSpecialLevel(System::String* name);
    ZZ_METHOD(LoadSpecialLevel);
    void PlaySpecialLevel(LevelReference* reference);
    ZZ_METHOD(PlaySpecialLevel);
    // Level kind 3: the episode's level after the current one; null for the last one or
    // another kind.
    LevelReference* GetNextEpisodeLevel() const;
    ZZ_METHOD(GetNextEpisodeLevel);
    // The name of the special level after the one named by the special level name, whatever
    // the kind; "" after the last one or when the name is not in the list.
    System::String* GetNextSpecialLevelName() const;
    ZZ_METHOD(GetNextSpecialLevelName);
    // The entry that completing the current level unlocks: after a group's last level, the
    // next group's name; empty otherwise.
    System::String* GetUnlockedEntry() const;
    ZZ_METHOD(GetUnlockedEntry);
    // In a level, the leaderboard of its times: a fixed prefix and the scene key; empty
    // outside a level.
    System::String* GetLeaderboardId();
    ZZ_METHOD(GetLeaderboardId);
    // After a won level: the next level when it is open (or the unlock offer), and the
    // level-selection page to show next.
    void AdvanceAfterLevel();
    ZZ_METHOD(AdvanceAfterLevel);
    // The level's own name for the advance after a won level.
    void GoToNextLevel() { AdvanceAfterLevel(); }
    ZZ_METHOD(GoToNextLevel);
    void ReloadCurrentScene(int32_t loadFlag);
    ZZ_METHOD(ReloadCurrentScene);
    // Shows the prefab saved in progress (or the default one) in front of the camera.
    static void SpawnSavedPrefab();
    ZZ_METHOD(SpawnSavedPrefab);
    static void SpawnStoredPrefab() { SpawnSavedPrefab(); }
    ZZ_METHOD(SpawnStoredPrefab);
    void LoadCutscene(LevelEntry* entry, System::String* scene);
    ZZ_METHOD(LoadCutscene);
    // The level selection's names for two of the loads: a level's intro scene played with the
    // level made current (LoadCutscene), and a level entry opened (LoadLevelEntry).
    void PlayIntro(LevelEntry* entry, System::String* scene) { LoadCutscene(entry, scene); }
    ZZ_METHOD(PlayIntro);
    void OpenLevelEntry(LevelEntry* entry) { LoadLevelEntry(entry); }
    ZZ_METHOD(OpenLevelEntry);
    void PlayCutsceneA();
    ZZ_METHOD(PlayCutsceneA);
    void PlayCutsceneB(int32_t argument);
    ZZ_METHOD(PlayCutsceneB);
    void PlayCutsceneC();
    ZZ_METHOD(PlayCutsceneC);
    // The level selection's names for the three cutscenes it registered as its next, extra
    // and map targets.
    void LoadNextTarget() { PlayCutsceneA(); }
    ZZ_METHOD(LoadNextTarget);
    void LoadExtraTarget(int32_t page) { PlayCutsceneB(page); }
    ZZ_METHOD(LoadExtraTarget);
    void LoadMapTarget() { PlayCutsceneC(); }
    ZZ_METHOD(LoadMapTarget);

    // Called by the loading screen just before it loads the scene: records the state as
    // pending and announces (current, requested).
    void SetGameState(int32_t requested);
    ZZ_METHOD(SetGameState);
    // Makes the pending state current, the current one previous.
    void CommitPendingState();
    ZZ_METHOD(CommitPendingState);
    void ApplyPendingState() { CommitPendingState(); }
    ZZ_METHOD(ApplyPendingState);
    // The engine's level-loaded message: OnSceneLoaded.
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);
    // Makes the per-scene companion; after a return to the group selection opens its screen.
    void OnSceneLoaded();
    ZZ_METHOD(OnSceneLoaded);

    static void QuitApplication();
    ZZ_METHOD(QuitApplication);

private:
    void CreateSceneCompanion();
    void ResolveAssets();
    // The game data; NullReferenceException when none is set.
    GameData* Data() const;
    // The game data's group at the group index; NullReferenceException for an empty entry.
    LevelSet* CurrentGroup() const;
    static int32_t ResultOf(System::String* level);
    ZozezEngine::Object* GetGroupAsset(bool first);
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
