#pragma once
// LevelManager: the controller of one level scene: the level state machine, the start-up
// (LevelManagerSetup.cpp: the building contraption with its preset or saved parts, the
// contraption slots), the building grid, the part allowances, the goal test, the run timer
// and the completion with its score and panels; the waits for the cloud services and the
// layer watch (LevelManagerRoutines.cpp); moving the build area to the run
// (LevelManagerBuildArea.cpp). Main thread.

#include "game/buildmode/BuildModeUi.h"
#include "game/core/GameEvents.h"
#include "game/core/contraption/Contraption.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelBounds.h"
#include "game/levels/LevelTriggerBase.h"
#include "game/levels/PartAllowance.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/RunEnd.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

#include <functional>

namespace ZozezEngine
{
class AudioClip;
class AudioSource;
class Camera;
} // namespace ZozezEngine
class ResultsPanel;

// The level's two prefabs: the one shown while the services are awaited and the level's own.
class LevelSetup : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelSetup, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, waitPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, levelPrefab);
};

// Marks where the contraption starts.
class StartPoint : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StartPoint, ZozezEngine::MonoBehaviour);
};

// On the object tagged with the level-name tag: names the object whose name the level
// stores as its name (the tagged object's own when empty).
class LevelNameHolder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelNameHolder, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Object*, named);
};

class LevelManager : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelManager, ZozezEngine::MonoBehaviour);

public:
    using IntList = System::Collections::Generic::List<int32_t>;

    static constexpr int32_t kGoalPartA = 36;
    static constexpr int32_t kGoalPartB = 42;
    // Bounds of a level whose data gives none: 200 units square around the origin.
    static constexpr float kDefaultBoundsLeft = -100.0F;
    static constexpr float kDefaultBoundsTop = 100.0F;
    static constexpr float kDefaultBoundsSize = 200.0F;
    // The progress key of a level's saved contraption is the level name and this suffix.
    static constexpr const char* kSaveKeySuffix = "_contraption";
    // Cells of the build area are tested with spheres of this radius; the area stands this
    // high over the ground found below the running main part.
    static constexpr float kFreeCellRadius = 0.55F;
    static constexpr float kBuildAreaLift = 1.1F;
    // A run starts at most this many cells above the build area to stand clear of the ground.
    static constexpr int32_t kMaxStartLift = 6;

    using AllowanceList = System::Collections::Generic::List<PartAllowance*>;
    using GoalSet = System::Collections::Generic::Dictionary<int32_t, bool>;
    using NameSet = System::Collections::Generic::Dictionary<System::String*, bool>;
    using AssetList = System::Collections::Generic::List<ZozezEngine::TextAsset*>;
    using PrefabList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using TriggerList = System::Collections::Generic::List<LevelTriggerBase*>;
    using TextMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;
    using PositionList = System::Collections::Generic::List<ZozezEngine::Vector3>;
    using FloatList = System::Collections::Generic::List<float>;

    // The level was paused at start-up because the cloud services were logging in.
    ZZ_PRIVATE_FIELD(bool, pausedForServices);
    // The level interface: instantiated once at start-up as hud, over the main camera.
    ZZ_FIELD(ZozezEngine::GameObject*, hudPrefab);
    // Framing values for the camera, a value for the build interface and two for the level's
    // screens, as the level data sets them.
    ZZ_FIELD(ZozezEngine::Vector3, cameraOffset);
    ZZ_FIELD(float, cameraLimitLow);
    ZZ_FIELD(float, cameraLimitHigh);
    // The camera's views of the start point and the goal: x, y an offset from the object,
    // |z| the orthographic size (the start view's halved).
    ZZ_FIELD(ZozezEngine::Vector3, startFrameOffset);
    ZZ_FIELD(ZozezEngine::Vector3, goalFrameOffset);
    ZZ_FIELD(float, cameraValue);
    // Seconds of the camera's tour in state 3; the camera writes its tour's duration here.
    ZZ_FIELD(float, introTransitionTime);
    ZZ_FIELD(float, introDuration);
    // Read by the parts' neighbour rule: powered and lift parts need a supporting neighbour.
    ZZ_FIELD(bool, partRulesEnabled);
    // Collectibles per level; below 0 the game data's default.
    ZZ_FIELD(int32_t, collectibleCount);
    // Whether items C, D and E may be used in this level.
    ZZ_FIELD(bool, allowItemC);
    ZZ_FIELD(bool, allowItemD);
    ZZ_FIELD(bool, allowItemE);
    ZZ_FIELD(int32_t, demoIndex);
    ZZ_FIELD(int32_t, buildUiValue);
    // Row masks of buildable columns, top row first; the second set with useAltGrid.
    ZZ_FIELD(IntList*, gridRows);
    ZZ_FIELD(IntList*, gridRowsAlt);
    ZZ_PRIVATE_FIELD(IntList*, activeGridRows);
    ZZ_FIELD(AllowanceList*, partAllowances);
    ZZ_FIELD(float, screenValueA);
    ZZ_FIELD(float, screenValueB);
    ZZ_FIELD(LevelSetup*, levelSetup);
    ZZ_FIELD(int32_t, gameState);
    ZZ_PRIVATE_FIELD(float, stateChangeTime);
    ZZ_PRIVATE_FIELD(int32_t, stateBeforeHint);
    ZZ_PRIVATE_FIELD(GoalSet*, partsAtGoal);
    ZZ_PRIVATE_FIELD(Contraption*, contraptionProto);
    ZZ_PRIVATE_FIELD(Contraption*, contraptionRunning);
    ZZ_PRIVATE_FIELD(BuildModeUi*, buildUi);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, templateHolder);
    ZZ_PRIVATE_FIELD(int32_t, templateCount);
    ZZ_PRIVATE_FIELD(int32_t, runStat);
    ZZ_PRIVATE_FIELD(int32_t, eventCount);
    ZZ_PRIVATE_FIELD(float, runTime);
    ZZ_PRIVATE_FIELD(float, finishTime);
    ZZ_PRIVATE_FIELD(bool, levelCompleted);
    ZZ_PRIVATE_FIELD(int32_t, score);
    ZZ_PRIVATE_FIELD(bool, contraptionMoved);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, runStartPosition);
    // The sound manager as the level woke (null when there was none yet).
    ZZ_PRIVATE_FIELD(SoundManager*, soundManager);
    ZZ_PRIVATE_FIELD(float, unloadTimer);
    ZZ_PRIVATE_FIELD(bool, servicePromptShown);
    // The power-up B controller of a special level; item B needs it.
    ZZ_FIELD(ZozezEngine::Object*, powerUpBController);
    ZZ_PRIVATE_FIELD(bool, newBestScore);
    ZZ_PRIVATE_FIELD(int32_t, gridRowCount);
    ZZ_PRIVATE_FIELD(int32_t, gridWidth);
    ZZ_PRIVATE_FIELD(int32_t, gridMinX);
    ZZ_PRIVATE_FIELD(int32_t, gridMaxX);
    ZZ_PRIVATE_FIELD(float, introProgress);
    ZZ_PRIVATE_FIELD(float, introSpeed);
    ZZ_PRIVATE_FIELD(float, introTimer);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, overviewFocus);
    ZZ_PRIVATE_FIELD(bool, overviewFlag);
    ZZ_FIELD(ZozezEngine::TextAsset*, presetContraption);
    // Demonstrations: the first one and the list of all (the first included by Awake).
    ZZ_FIELD(ZozezEngine::TextAsset*, demoContraption);
    ZZ_FIELD(AssetList*, demoContraptions);
    ZZ_FIELD(AllowanceList*, bonusAllowances);
    ZZ_FIELD(bool, customMode);
    ZZ_FIELD(bool, ownedPartsOff);
    ZZ_FIELD(bool, specialLevel);
    ZZ_FIELD(bool, useAltGrid);
    ZZ_PRIVATE_FIELD(StartPoint*, startPoint);
    ZZ_PRIVATE_FIELD(bool, hasDemo);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, hud);
    ZZ_FIELD(int32_t, scoreInputA);
    ZZ_FIELD(int32_t, scoreInputB);
    ZZ_PRIVATE_FIELD(System::Object*, challenges);
    ZZ_PRIVATE_FIELD(float, bestLimit);
    ZZ_PRIVATE_FIELD(FloatList*, challengeLimits);
    ZZ_PRIVATE_FIELD(TriggerList*, liveResettables);
    ZZ_FIELD(bool, useBonusAllowances);
    ZZ_PRIVATE_FIELD(float, demoTimer);
    ZZ_PRIVATE_FIELD(float, demoTrailTimer);
    ZZ_PRIVATE_FIELD(int32_t, demoUnitIndex);
    ZZ_PRIVATE_FIELD(int32_t, demoPhase);
    ZZ_PRIVATE_FIELD(ContraptionDataset*, demoDataset);
    ZZ_PRIVATE_FIELD(PartEntry*, demoEntry);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, demoIcon);
    ZZ_PRIVATE_FIELD(float, rewardTimer);
    ZZ_PRIVATE_FIELD(int32_t, rewardIndex);
    ZZ_PRIVATE_FIELD(PrefabList*, rewardItems);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, rewardBox);
    ZZ_PRIVATE_FIELD(int32_t, buildReturns);
    ZZ_PRIVATE_FIELD(bool, hintPromptPending);
    ZZ_PRIVATE_FIELD(bool, offerPromptPending);
    ZZ_PRIVATE_FIELD(bool, servicePromptPending);
    ZZ_PRIVATE_FIELD(bool, hintAfterCamera);
    ZZ_PRIVATE_FIELD(bool, demoAfterCamera);
    ZZ_PRIVATE_FIELD(bool, hintOffered);
    // Set by the first opening of a folding panel in this level, which sends the hint event.
    ZZ_FIELD_FLAGS(bool, foldEventSent, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_PRIVATE_FIELD(ObjectList*, templates);
    ZZ_PRIVATE_FIELD(ObjectList*, spawnedObjects);
    ZZ_PRIVATE_FIELD(ObjectList*, liveCopies);
    // The subject a part box's hint offer opens at; the hint display empties it.
    ZZ_FIELD(ZozezEngine::Object*, hintSubjectSlot);
    ZZ_PRIVATE_FIELD(bool, recordingPausedByLevel);
    // Spawn point name to collectible identifier.
    ZZ_PRIVATE_FIELD(TextMap*, collectiblePlacement);
    ZZ_PRIVATE_FIELD(int32_t, collectedCount);
    ZZ_FIELD(int32_t, contraptionSlot);
    // The level has objects whose collider copies follow the run (breakables refresh theirs);
    // set by the layer watch when a watched collider lies on the watched layer.
    ZZ_FIELD(bool, hasLayerObjects);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, ambientSource);
    ZZ_PRIVATE_FIELD(bool, fastDemo);
    ZZ_FIELD(float, fastDemoStepTime);
    ZZ_FIELD(float, fastDemoMoveTime);
    ZZ_PRIVATE_FIELD(bool, firstDemoPending);
    ZZ_PRIVATE_FIELD(bool, hintPanelWasOpen);
    // The last bonus added to the challenge limits; 0 from start-up.
    ZZ_PRIVATE_FIELD(float, goalBonus);
    ZZ_PRIVATE_FIELD(float, initialBestLimit);
    // When set, the next start-up clears it instead of pausing for the cloud services.
    ZZ_STATIC_FIELD(bool, skipServicesPause);
    // The first-collectible achievement was accepted (until the application exits).
    ZZ_STATIC_FIELD(bool, firstCollectibleReported);
    // Further state: the level's own settings, the failed-run watch, the start-up
    // bookkeeping, the key handler and the completion's prepared result screen.
    // When off, parts make no collider copies.
    ZZ_FIELD(bool, useColliderCopies);
    // A central part held inside another part moves to its own layer at a run's start.
    ZZ_FIELD(bool, holdCentralParts);
    // The level's name for its save keys; the loaded scene's name when empty.
    ZZ_FIELD(System::String*, levelName);
    // The build tray locks parts until their unlock stars are collected.
    ZZ_FIELD(bool, progressiveUnlock);
    // Why the current run failed (a RunEnd::Reason); 0 while it goes on. The run and its
    // timer go on until the player retries or builds (the goal still completes the level).
    ZZ_PRIVATE_FIELD(int32_t, runFailure);
    // Seconds the contraption has been held at the goal.
    ZZ_PRIVATE_FIELD(float, holdTime);
    ZZ_PRIVATE_FIELD(bool, initialized);
    // Required objects found missing and logged.
    ZZ_PRIVATE_FIELD(NameSet*, loggedMissing);
    ZZ_FIELD(LevelBounds*, levelBounds);
    // The services wait is running: it starts the level, no one else.
    ZZ_PRIVATE_FIELD(bool, waitingForServices);
    // Set by the online content banner once a reward for what it showed was granted.
    ZZ_STATIC_FIELD(bool, AdRewardGranted);
    ZZ_PRIVATE_FIELD(System::Object*, keyHandler);
    // Positions of the special level's effects enabled when it was reloaded.
    ZZ_STATIC_FIELD(PositionList*, rememberedEffects);
    ZZ_PRIVATE_FIELD(IntList*, challengeNumbers);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, preparedResultScreen);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, preparedResultScreenPosition);
    // The item purchase dialog, made from the game data's prefab on the first offer.
    ZZ_FIELD_FLAGS(DialogWidget*, purchaseDialog, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // An item of the shop's products offered for the currency at its price and amount (an
    // id that is no product shows nothing); first, second and extra go to the dialog and
    // onDone hears whether it was bought. The B form tests with the second affordability
    // record type. Both are drawn by the screens (LevelItemPurchase.h).
    void ShowItemPurchase(int32_t itemId, int32_t first, int32_t second, int32_t extra, BoolHandler* onDone);
    ZZ_METHOD(ShowItemPurchase);
    void ShowItemPurchaseB(int32_t itemId, int32_t first, int32_t second, int32_t extra, BoolHandler* onDone);
    ZZ_METHOD(ShowItemPurchaseB);
    void OpenPurchaseDialog(int32_t itemId, int32_t first, int32_t second, int32_t amount, int32_t price, int32_t extra,
                            System::Object* test, BoolHandler* onDone);
    ZZ_METHOD(OpenPurchaseDialog);

    float get_GoalBonus() { return goalBonus; }
    ZZ_METHOD(get_GoalBonus);
    void set_GoalBonus(float value) { goalBonus = value; }
    ZZ_METHOD(set_GoalBonus);
    // Plain values, zero when the behaviour is made; a run starts a new one.
    RunEnd::Watch runWatch;
    bool get_HasLayerObjects() { return hasLayerObjects; }
    ZZ_METHOD(get_HasLayerObjects);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // Waits for the cloud services when the interface says they are not ready; otherwise
    // starts the level unless the level data is still being built (the builder starts it).
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

    int32_t get_GameState() { return gameState; }
    ZZ_METHOD(get_GameState);
    // Runs the entry action of the state, stores it (7 is stored as 6) and raises the
    // level state event (new, previous).
    void SetGameState(int32_t state);
    ZZ_METHOD(SetGameState);
    // The camera's intro move ended: the rewards when a custom level hands out new items,
    // else building.
    void FinishIntro();
    ZZ_METHOD(FinishIntro);
    // The level's first transition, made on the scene's level manager
    // (GameBehaviour.get_LevelManager), whichever instance is asked.
    void EnterInitialState();
    ZZ_METHOD(EnterInitialState);
    // The camera's preview ended: back to building when the level still waits for it.
    void OnPreviewFinished();
    ZZ_METHOD(OnPreviewFinished);

    // The transform of the active start marker, or null.
    static ZozezEngine::Transform* FindStartTransform();
    ZZ_METHOD(FindStartTransform);
    // The transform of the level's goal object (named LevelNames::kGoalObject), or null.
    ZozezEngine::Transform* get_GoalObject();
    ZZ_METHOD(get_GoalObject);
    LevelBounds* get_LevelBounds() { return levelBounds; }
    ZZ_METHOD(get_LevelBounds);

    // ---- Start-up and contraption slots (LevelManagerSetup.cpp) ----
    // Once per level: the grid, the building contraption with its preset or saved parts,
    // then state 2. A missing level set-up is logged and the level stays in state 0. While
    // the services wait runs, only the wait starts the level.
    void Initialize();
    ZZ_METHOD(Initialize);
    bool get_IsInitialized() { return initialized; }
    bool HasSavedContraption(int32_t slot);
    ZZ_METHOD(HasSavedContraption);
    System::String* get_ContraptionSaveKey() { return GetContraptionSaveKey(contraptionSlot); }
    ZZ_METHOD(get_ContraptionSaveKey);
    System::String* get_ContraptionFileName() { return GetContraptionFileName(contraptionSlot); }
    ZZ_METHOD(get_ContraptionFileName);
    // The progress key holding the selected slot of this level.
    System::String* GetSlotSelectionKey();
    ContraptionPart* PlaceUnit(ContraptionDatasetUnit* unit, ZozezEngine::GameObject* prefab);
    ZZ_METHOD(PlaceUnit);
    void PlacePresetParts(ContraptionDataset* dataset);
    ZZ_METHOD(PlacePresetParts);
    void PlaceSavedParts(ContraptionDataset* dataset);
    ZZ_METHOD(PlaceSavedParts);
    // Saves and puts away the building contraption, then loads the slot's design; state 1.
    void SwitchContraptionSlot(int32_t slot);
    ZZ_METHOD(SwitchContraptionSlot);
    ZozezEngine::Vector3 get_StartPosition();
    StartPoint* get_StartPoint() { return startPoint; }
    ZZ_METHOD(get_StartPoint);
    // Editor drawing: the line from the start marker to the goal and the camera's frame at each.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);

    // ---- Contraptions, goal and completion ----
    Contraption* get_ContraptionProto() { return contraptionProto; }
    ZZ_METHOD(get_ContraptionProto);
    Contraption* get_ContraptionRunning() { return contraptionRunning; }
    ZZ_METHOD(get_ContraptionRunning);
    // A run is under way and its main part has left the start (the run time counts); false
    // again as soon as the level leaves the run state (a pause, an overview, the goal).
    bool get_ProgressReached();
    ZZ_METHOD(get_ProgressReached);
    BuildModeUi* get_BuildUi() { return buildUi; }
    ZZ_METHOD(get_BuildUi);
    BuildModeUi* get_BuildModeUi() { return buildUi; }
    ZZ_METHOD(get_BuildModeUi);
    void DestroyRunningContraption();
    ZZ_METHOD(DestroyRunningContraption);
    void ClearRunObjects() { DestroyRunningContraption(); }
    ZZ_METHOD(ClearRunObjects);
    void RegisterPartAtGoal(int32_t partType);
    ZZ_METHOD(RegisterPartAtGoal);
    bool get_GoalReached();
    ZZ_METHOD(get_GoalReached);
    // Freezes the run time and runs the completion: state 8, score and best score.
    void CompleteLevel();
    ZZ_METHOD(CompleteLevel);
    // State 8: the running contraption comes to rest by the goal, its drag growing over
    // kHoldSeconds from a part's own (the run's body set-up) to kHoldDrag.
    void HoldAtGoal(float delta);
    // The completion's first step: every body of the running contraption is woken, so a
    // part that had come to rest before the goal settles with the rest under the hold.
    void TouchRunningParts();
    ZZ_METHOD(TouchRunningParts);
    static constexpr float kHoldSeconds = 1.0F;
    static constexpr float kHoldDrag = 4.0F;
    static constexpr float kPartDrag = 0.2F;
    static constexpr float kPartAngularDrag = 0.05F;
    // Leaving state 8 for building or another run: the running contraption and the result
    // screen go and the level can be completed again; for a run the level's objects (the
    // goal among them) come back too.
    void LeaveCompletedRun(bool toRun);
    // score = 500 x (inputB when inputB / inputA >= 1, else inputA - inputB).
    static int32_t ComputeScore(int32_t inputA, int32_t inputB);
    // Which completion the level asks for: 0 the main part at the goal, 1 with part 36,
    // 2 with part 42 (the results background and the completion objective follow it).
    int32_t GetCompletionGoalKind();
    ZZ_METHOD(GetCompletionGoalKind);
    bool IsPartTypeAttached(int32_t partType);
    ZZ_METHOD(IsPartTypeAttached);
    // The same test under the name the part-type objective uses on the finished run.
    bool TestPartType(int32_t partType) { return IsPartTypeAttached(partType); }
    ZZ_METHOD(TestPartType);
    int32_t CountProtoParts(int32_t partType);
    ZZ_METHOD(CountProtoParts);
    int32_t CountPartsOfType(int32_t partType) { return CountProtoParts(partType); }
    ZZ_METHOD(CountPartsOfType);
    // Whether the building contraption has a part of the type, and how many.
    bool ProtoHasPartType(int32_t partType) { return CountProtoParts(partType) > 0; }
    ZZ_METHOD(ProtoHasPartType);
    int32_t ProtoPartTypeCount(int32_t partType) { return CountProtoParts(partType); }
    ZZ_METHOD(ProtoPartTypeCount);
    // False on the first level of the first group; else true for a level of a group outside
    // custom mode.
    bool IsBeyondFirstLevel();
    ZZ_METHOD(IsBeyondFirstLevel);
    // The help offer's condition after five returns: beyond the first level the level's own
    // demonstration key decides, on it the global one.
    bool CheckOfferCondition() { return IsBeyondFirstLevel(); }
    ZZ_METHOD(CheckOfferCondition);
    int32_t get_EventCount() { return eventCount; }
    void IncrementEventCount() { ++eventCount; }
    ZZ_METHOD(IncrementEventCount);
    // A press of the run's control (category, facing): the running contraption's
    // ActivateParts, only while the level runs (LevelManagerControls.cpp).
    void ActivateControl(int32_t category, int32_t facing);
    ZZ_METHOD(ActivateControl);

    // ---- A run that ends short of the goal (LevelManagerRunEnd.cpp) ----
    // One frame of the watch over a run (state 6, not completed): fails it with
    // RunFailedEvent once the central part has stood still, left the bounds or the time
    // budget is spent.
    void WatchRun(float delta);
    // The running contraption has engines, and none of their groups holds a part they drive.
    bool EnginesDriveNothing();
    ZZ_METHOD(EnginesDriveNothing);
    // An engine of the running contraption is on and its group holds a part it drives.
    bool EnginesDriving();
    ZZ_METHOD(EnginesDriving);
    // Seconds a run may take: twice the largest objective limit, at least 15 s more.
    float get_RunBudget() { return RunEnd::Budget(bestLimit); }
    ZZ_METHOD(get_RunBudget);

    float get_RunTime() { return runTime; }
    ZZ_METHOD(get_RunTime);
    // The run timer under the name the perched riders read: 0 until the run is under way.
    float get_IntValueD() { return runTime; }
    ZZ_METHOD(get_IntValueD);
    void set_RunTime(float value) { runTime = value; }
    ZZ_METHOD(set_RunTime);
    float get_ElapsedTime() { return runTime; }
    ZZ_METHOD(get_ElapsedTime);
    // The level's time limit in seconds (0 = no limit), as the level's objectives give it.
    float get_FloatSettingA();
    ZZ_METHOD(get_FloatSettingA);
    // The level's time goal object (its tier 0 and tier 1 targets), null when it has none.
    System::Object* get_TimeGoal();
    ZZ_METHOD(get_TimeGoal);
    // The (part type, count) entries the level's first completion gives; null for none.
    AllowanceList* get_FirstCompletionRewards();
    ZZ_METHOD(get_FirstCompletionRewards);
    // The level hides its objectives panel.
    bool get_HidesObjectives();
    ZZ_METHOD(get_HidesObjectives);
    bool get_ProgressiveUnlocks() { return progressiveUnlock; }
    ZZ_METHOD(get_ProgressiveUnlocks);
    float get_FinishTime() { return finishTime; }
    ZZ_METHOD(get_FinishTime);
    bool get_LevelCompleted() { return levelCompleted; }
    ZZ_METHOD(get_LevelCompleted);
    int32_t get_Score() { return score; }
    ZZ_METHOD(get_Score);
    bool get_ContraptionMoved() { return contraptionMoved; }
    ZZ_METHOD(get_ContraptionMoved);
    int32_t get_RunStat() { return runStat; }
    ZZ_METHOD(get_RunStat);
    int32_t get_ContraptionSlot() { return contraptionSlot; }
    ZZ_METHOD(get_ContraptionSlot);
    ZozezEngine::Vector3 get_OverviewFocus() { return overviewFocus; }
    ZZ_METHOD(get_OverviewFocus);
    void set_OverviewFocus(ZozezEngine::Vector3 value) { overviewFocus = value; }
    ZZ_METHOD(set_OverviewFocus);

    // The grid: activeGridRows from the chosen set, its width, row count and columns.
    void SetUpGrid();
    ZZ_METHOD(SetUpGrid);
    // The highest set bit among bits 30 down to 0, or -1.
    static int32_t HighestBit(int32_t mask);
    ZZ_METHOD(HighestBit);
    bool IsCellBuildable(int32_t x, int32_t y);
    ZZ_METHOD(IsCellBuildable);
    int32_t get_GridRowCount() { return gridRowCount; }
    ZZ_METHOD(get_GridRowCount);
    int32_t get_GridWidth() { return gridWidth; }
    ZZ_METHOD(get_GridWidth);
    int32_t get_GridMinX() { return gridMinX; }
    ZZ_METHOD(get_GridMinX);
    int32_t get_GridMaxX() { return gridMaxX; }
    ZZ_METHOD(get_GridMaxX);
    // The same three under the contraption's names.
    int32_t get_CountA() { return gridRowCount; }
    ZZ_METHOD(get_CountA);
    int32_t get_CountB() { return gridMinX; }
    ZZ_METHOD(get_CountB);
    int32_t get_CountC() { return gridMaxX; }
    ZZ_METHOD(get_CountC);

    bool get_PartRulesEnabled() { return partRulesEnabled; }
    ZZ_METHOD(get_PartRulesEnabled);
    bool get_RequiresConnectedSupports() { return partRulesEnabled; }
    ZZ_METHOD(get_RequiresConnectedSupports);
    bool get_UseColliderCopies() { return useColliderCopies; }
    ZZ_METHOD(get_UseColliderCopies);
    bool get_HoldCentralParts() { return holdCentralParts; }
    ZZ_METHOD(get_HoldCentralParts);

    // Allowances: the first entry of the type, plus the bonus entry when bonuses apply.
    int32_t GetPartAllowance(int32_t partType);
    ZZ_METHOD(GetPartAllowance);
    void SetPartAllowance(int32_t partType, int32_t count);
    ZZ_METHOD(SetPartAllowance);
    int32_t CountAvailableParts(int32_t partType) { return GetPartAllowance(partType); }
    ZZ_METHOD(CountAvailableParts);
    bool get_NeedsGoalPart36() { return !customMode && GetPartAllowance(kGoalPartA) > 0; }
    ZZ_METHOD(get_NeedsGoalPart36);
    bool get_NeedsGoalPart42() { return !customMode && GetPartAllowance(kGoalPartB) > 0; }
    ZZ_METHOD(get_NeedsGoalPart42);
    bool RequiresPartType36() { return get_NeedsGoalPart36(); }
    ZZ_METHOD(RequiresPartType36);
    bool RequiresPartType42() { return get_NeedsGoalPart42(); }
    ZZ_METHOD(RequiresPartType42);
    bool OffersPartKindA() { return get_NeedsGoalPart36(); }
    ZZ_METHOD(OffersPartKindA);
    bool OffersPartKindB() { return get_NeedsGoalPart42(); }
    ZZ_METHOD(OffersPartKindB);

    // The saved contraption of a slot: its progress key and its file name.
    System::String* GetContraptionSaveKey(int32_t slot);
    ZZ_METHOD(GetContraptionSaveKey);
    System::String* GetContraptionFileName(int32_t slot);
    ZZ_METHOD(GetContraptionFileName);
    System::String* GetContraptionProgressKey() { return GetContraptionSaveKey(contraptionSlot); }
    ZZ_METHOD(GetContraptionProgressKey);
    System::String* GetContraptionSaveName() { return GetContraptionFileName(contraptionSlot); }
    ZZ_METHOD(GetContraptionSaveName);

    // ---- Waiting for the services, the layer watch (LevelManagerRoutines.cpp) ----
    // Shows the set-up's wait prefab and starts the level once the services and the bundle
    // cache are ready, or at once when no bundle work runs.
    void WaitForServices();
    ZZ_METHOD(WaitForServices);
    Managed::Enumerator ServicesWait();
    ZZ_METHOD(ServicesWait);
    // Handler of CloudServices' StateChanged: time resumes when the blocking state ends
    // (its name, flag false) while the level waits for it.
    void OnServicesStateChanged(System::String* state, bool flag);
    ZZ_METHOD(OnServicesStateChanged);
    // Once the level data is built: does any collider lie on the watched layer?
    void WatchLayerObjects();
    ZZ_METHOD(WatchLayerObjects);
    Managed::Enumerator LayerWatch();
    ZZ_METHOD(LayerWatch);
    // Sends game event 9 one frame later.
    static Managed::Enumerator DelayedEvent();
    ZZ_METHOD(DelayedEvent);

    // ---- Moving the build area to where the run ended (LevelManagerBuildArea.cpp) ----
    // Puts the interface and the building contraption over the ground below the running
    // main part, at the column with the most free cells (column 0 gets one extra point;
    // ties keep the earlier column).
    void MoveBuildAreaToRunning();
    ZZ_METHOD(MoveBuildAreaToRunning);
    // The free cells of the grid placed with column c at (x, h, z); a cell is free when a
    // sphere of 0.55 at it touches nothing of the layer mask.
    int32_t CountFreeCells(int32_t column, float x, float h, float z, int32_t layerMask);

    // ---- Demonstrations (states 12 and 19) ----
    // Clears the building contraption and loads the design to show, main part last.
    void StartDemo(ZozezEngine::TextAsset* asset);
    ZZ_METHOD(StartDemo);
    // Places every unit of the built-in design on the building contraption at once (the
    // game data's part of each type, flipped or rotated as the unit says) and refreshes the
    // build interface's counts and arrows; a missing or unreadable asset places nothing.
    void LoadContraptionDataset(ZozezEngine::TextAsset* dataset);
    ZZ_METHOD(LoadContraptionDataset);
    // Swaps the first main-part unit with the last one.
    static void MoveMainPartUnitLast(ContraptionDataset* dataset);
    ZZ_METHOD(MoveMainPartUnitLast);

    // ---- Demonstration and reward steps (LevelDemonstration.cpp) ----
    // Seconds of the pointer's slide, the wait before placing, one unit, the icon's flight
    // and the trail; the reward box opens for kRewardOpenTime, then each item takes
    // kRewardItemTime and flies to its slot from kRewardFlyStart on.
    static constexpr float kDemoSlideTime = 0.7F;
    static constexpr float kDemoPlaceWait = 1.0F;
    static constexpr float kDemoStepTime = 0.2F;
    static constexpr float kDemoFlightTime = 0.2F;
    static constexpr float kDemoTrailInterval = 0.125F;
    static constexpr float kDemoPointerAnimation = 0.6F;
    static constexpr float kRewardOpenTime = 0.6F;
    static constexpr float kRewardItemTime = 1.25F;
    static constexpr float kRewardFlyStart = 0.75F;
    static constexpr float kRewardBoxLinger = 1.0F;
    // States 12 and 19: the pointer slides in, each unit flies from its slot to its cell and
    // is placed, the pointer slides out; then state 1.
    void UpdateDemo();
    ZZ_METHOD(UpdateDemo);
    // State 14: the box opens, each new item flies to its slot and joins the inventory;
    // then state 1.
    void UpdateRewards();
    ZZ_METHOD(UpdateRewards);
    // Entry of state 14: the interface's new items, timers from the start.
    void BeginRewards();
    // The next unit that has an inventory entry takes off (units without one are skipped
    // with a warning); after the last one the pointer slides out.
    void TakeNextDemoUnit(float cellSize);
    void SpawnDemoTrail(ZozezEngine::Camera* camera, ZozezEngine::Camera* interfaceCamera,
                        ZozezEngine::Vector3 pointer);
    // The point of a quadratic (three points) or cubic (four points) Bezier curve.
    static ZozezEngine::Vector3 EvaluateCurve(const ZozezEngine::Vector3* points, int32_t count, float t);

    // ---- Resettable objects and collectibles (LevelManagerResets.cpp) ----
    // Start-up, before the challenges are read: plain resettables become templates and the
    // template holder is made.
    void SetUpTemplates();
    // Start-up, after the challenges are read: the collectibles are placed, and every
    // numbered resettable gets its number and an inactive template (with its random choice)
    // under the holder.
    void SetUpResettables();
    // Live copies and spawned objects go; every template comes back as a fresh copy.
    void ResetTemplates();
    ZZ_METHOD(ResetTemplates);
    // Live numbered resettables go (never the templates); each template comes back as a
    // fresh copy with its number and choice; every box goes back to its start.
    void ResetResettables();
    ZZ_METHOD(ResetResettables);
    // The state switch's names for the two resets on the way back to building: the level's
    // own objects, then the build objects (the copies do not depend on the interface's choice).
    void ResetLevelObjects() { ResetResettables(); }
    ZZ_METHOD(ResetLevelObjects);
    void ShowBuildObjects(int32_t) { ResetTemplates(); }
    ZZ_METHOD(ShowBuildObjects);
    void RegisterSpawnedObject(ZozezEngine::GameObject* spawned);
    ZZ_METHOD(RegisterSpawnedObject);
    ZozezEngine::GameObject* FindResettableByIndex(int32_t number);
    ZZ_METHOD(FindResettableByIndex);
    int32_t get_CollectibleCount();
    ZZ_METHOD(get_CollectibleCount);
    // force 0: restore the stored placement or make a new one (when the setting is on);
    // 1: a collectible at every spawn point.
    void SpawnCollectibles(int32_t force);
    ZZ_METHOD(SpawnCollectibles);
    // Every collectible of the scene goes at once; then one at every spawn point.
    void RespawnCollectibles();
    // The stored placement under the root's spawn points, all or nothing.
    bool RestoreCollectibles(ZozezEngine::GameObject* root);
    ZZ_METHOD(RestoreCollectibles);
    void OnCollectiblePicked(CollectiblePickedEvent e);
    ZZ_METHOD(OnCollectiblePicked);
    // Predicates handed to other components.
    bool HasAtLeastParts(int32_t count);
    ZZ_METHOD(HasAtLeastParts);
    bool IsBelowItemTotal(int32_t count);
    ZZ_METHOD(IsBelowItemTotal);
    System::String* GetCollectiblePlacementKey();
    int32_t get_CollectedCount() { return collectedCount; }
    // The result screen counts the level's collected bonus object.
    void AddCollected(int32_t amount) { collectedCount += amount; }
    ZZ_METHOD(AddCollected);
    // Subscribes (or removes) the collectible handler.
    void ListenForCollectibles(bool listen);

    // ---- Game events, keys and prompts (LevelManagerEvents.cpp) ----
    // Demonstrations are unlocked for every level (a progress bool).
    static constexpr const char* kDemosUnlockedKey = "demonstrations_unlocked";
    // A level's demonstration was seen: the level name and this suffix.
    static constexpr const char* kDemoSeenSuffix = "_demo_seen";
    // The hint prompt: the global count and the per-level key prefix.
    static constexpr const char* kHintPromptCountKey = "hint_prompt_count";
    static constexpr const char* kHintPromptLevelPrefix = "hint_prompt_";
    static constexpr int32_t kKeyEscape = 27;
    static constexpr int32_t kKeyReturn = 13;
    // Keys 1 to 5 refresh the debug list's widgets in debug builds.
    static constexpr int32_t kKeyDebugFirst = 49;
    // d: a collectible at every spawn point, in debug builds.
    static constexpr int32_t kKeyDebugCollectibles = 100;
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    // Turns a game event code into state changes; unknown codes are ignored.
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
    // Passes a flagged game event on to the running contraption.
    void ForwardToRunning(FlaggedGameEvent e);
    ZZ_METHOD(ForwardToRunning);
    // The building contraption's cells changed: its connector pieces follow.
    void OnContraptionChanged(ContraptionChangedEvent e);
    ZZ_METHOD(OnContraptionChanged);
    void HandleGameEvent(int32_t code);
    // Event 11: every explosive part among the running contraption's children goes off.
    void TriggerParts();
    // Event 12: the first burst thruster among the running contraption's children, or its
    // central part when it has none.
    void TriggerOnePart();
    // A run's part is activated, then given a zero push; nothing outside state 6.
    void TriggerPart(ContraptionPart* part);
    // Escape acts per state; the other keys only in debug builds.
    void OnKeyPressed(int32_t key);
    ZZ_METHOD(OnKeyPressed);
    // Start-up puts OnKeyPressed first on the shared key event; OnDisable takes it off.
    void ListenForKeys();

    // ---- Items, prompts, dialogs and level changes (LevelManagerItems.cpp) ----
    ZozezEngine::Object* get_PowerUpBController() { return powerUpBController; }
    ZZ_METHOD(get_PowerUpBController);
    // Items C, D, E (events 34 to 36) and B (44): spend one, or offer it when none is left;
    // nothing when the item is not allowed or already applied.
    void UseItem(int32_t code);
    // Item A (event 37) unlocks the level's demonstration, then event 38.
    void UseItemA();
    // Event 38: the next demonstration (wrapping), its letter on the demonstration panel, state 19.
    void NextDemonstration();
    // Start-up: the demonstration panel offers a level's demonstration only where item A can
    // unlock it (beyond the first level, with one); it shows item A's count, and the play
    // button in place of the unlock button once the level's demonstration was seen.
    void SetUpDemoPanel();
    // Event 27 after the level was won: the results panel shown again, state 8, its screen open.
    void ShowResultsAfterHint();
    // The hub's offer dialog of the code's item (43 to 47; another code has no offer text)
    // with the interface hidden until the player answers.
    void ShowItemOffer(int32_t code);
    ZZ_METHOD(ShowItemOffer);
    // The offer's answer; the interface comes back whatever the player chose.
    void OnItemOfferClosed(bool accepted);
    ZZ_METHOD(OnItemOfferClosed);
    void ShowInfoDialog(System::String* name);
    ZZ_METHOD(ShowInfoDialog);
    void OnInfoDialogClosed();
    ZZ_METHOD(OnInfoDialogClosed);
    // Special levels: the power-up B prefab's glow overlay controller, set up with this manager.
    void SetUpGlowOverlay();
    ZZ_METHOD(SetUpGlowOverlay);
    // State 16: the snapshot camera's effect with EndSnapshotSequence as its listener.
    void StartSnapshot();
    ZZ_METHOD(StartSnapshot);
    void EndSnapshotSequence();
    ZZ_METHOD(EndSnapshotSequence);
    void ReturnToBuildingShowHud();
    ZZ_METHOD(ReturnToBuildingShowHud);
    void NextLevelWithEffect();
    ZZ_METHOD(NextLevelWithEffect);
    // The run start's items: the joint lock (item C) leaves the design and is carried to the
    // run when the design has parts it locks, else given back; the design's add-on,
    // accessory and boost stay with the run's copy only; a boost on a copy without weight
    // is given back.
    bool TakeJointLockForRun();
    void StripDesignItems();
    void FinishRunItems(bool lockCarried);
    // Event 3: stops the recording, reports by state, gives items applied to the design back
    // from paused building, then leaves for the group's scene.
    void LeaveLevel();
    // Event 10: reload the level's scene.
    void ReloadLevel();
    // The modal dialog is open: keys are blocked.
    static bool IsModalDialogOpen();

    // ---- Reports and recording (LevelReports.cpp) ----
    void ReportLevelStart();
    ZZ_METHOD(ReportLevelStart);
    void ReportRunStart();
    ZZ_METHOD(ReportRunStart);
    void ReportWithRunTime(System::String* eventName, System::String* level);
    ZZ_METHOD(ReportWithRunTime);
    static void ReportLevelEvent(System::String* eventName, System::String* level);
    ZZ_METHOD(ReportLevelEvent);
    // The event with the game flow's current scene key as the level, when analytics are on.
    static void LogLevelEvent(System::String* eventName);
    ZZ_METHOD(LogLevelEvent);
    static void ReportLevelEventPair(System::String* eventName, System::String* level, System::String* key,
                                     System::String* value);
    ZZ_METHOD(ReportLevelEventPair);
    void ReportClear();
    ZZ_METHOD(ReportClear);
    void ReportPause();
    ZZ_METHOD(ReportPause);
    void ReportNextLevel();
    ZZ_METHOD(ReportNextLevel);
    void ReportReloadFromResults();
    ZZ_METHOD(ReportReloadFromResults);
    void ReportLeaveResults();
    ZZ_METHOD(ReportLeaveResults);
    // The use of item (0 to 4 for A to E) with its remaining count, then the item screen.
    void ReportItemUse(int32_t item);
    void ReportItemUseA() { ReportItemUse(0); }
    ZZ_METHOD(ReportItemUseA);
    void ReportItemUseB() { ReportItemUse(1); }
    ZZ_METHOD(ReportItemUseB);
    void ReportItemUseC() { ReportItemUse(2); }
    ZZ_METHOD(ReportItemUseC);
    void ReportItemUseD() { ReportItemUse(3); }
    ZZ_METHOD(ReportItemUseD);
    void ReportItemUseE() { ReportItemUse(4); }
    ZZ_METHOD(ReportItemUseE);
    static void ReportItemScreen(int32_t code);
    ZZ_METHOD(ReportItemScreen);
    static void ReportMilestones();
    ZZ_METHOD(ReportMilestones);
    void ReportPlayAchievement();
    ZZ_METHOD(ReportPlayAchievement);
    // The play achievement's test: every threshold passes.
    static bool AcceptPlayThreshold(int32_t) { return true; }
    ZZ_METHOD(AcceptPlayThreshold);
    // L0 in custom mode or with fewer than two challenges, else L1 or L2 and a suffix per
    // achieved challenge.
    System::String* GetChallengeLabel();
    ZZ_METHOD(GetChallengeLabel);
    static System::String* ChallengeLabel(bool custom, int32_t challengeCount, bool done, bool first, bool second);
    // The level key, the run time and the level's count, when the recorder is supported.
    void SetRecordingMetadata();
    ZZ_METHOD(SetRecordingMetadata);
    void ReportRecordingMetadata() { SetRecordingMetadata(); }
    ZZ_METHOD(ReportRecordingMetadata);
    // Recording rules: stop on building and leaving, pause with the game, resume what the
    // level paused, stop on reload, restart on play with the recording setting on.
    void StopRecordingForBuilding();
    void PauseRecordingForLevel();
    void ResumeRecordingForLevel();
    void StopRecordingForReload();
    void RestartRecordingForRun();
    void OnApplicationPause(bool paused);
    ZZ_METHOD(OnApplicationPause);
    // Only the build variant kPauseVariant acts on the application's pauses (this build's
    // variant is 0): pausing pauses the recording the level runs, resuming a run pauses it
    // unless the services glue handles the pause.
    static constexpr int32_t kPauseVariant = 1;
    void HandleApplicationPause(bool paused, int32_t variant);

    // ---- Challenges (LevelManagerChallenges.cpp) ----
    // Start-up: the level's challenges from the screens' reader, in order, and their numbers.
    void CollectChallenges();
    ZZ_METHOD(CollectChallenges);
    // Start-up, once the resettables are copied: each challenge refreshed or converted, and
    // the positive limits with the largest.
    void SetupChallenges();
    ZZ_METHOD(SetupChallenges);
    // The challenge list as the panels take it (empty when the level has none); null only
    // without the screens' reader.
    System::Object* get_Challenges() { return challenges; }
    ZZ_METHOD(get_Challenges);
    // The screens' name for the same list.
    System::Object* get_Objectives() { return challenges; }
    ZZ_METHOD(get_Objectives);
    int32_t get_ChallengeCount() { return challengeNumbers != nullptr ? challengeNumbers->Count() : 0; }
    FloatList* get_ChallengeLimits() { return challengeLimits; }
    ZZ_METHOD(get_ChallengeLimits);
    float get_LargestLimit() { return bestLimit; }
    ZZ_METHOD(get_LargestLimit);
    float get_InitialBestLimit() { return initialBestLimit; }
    ZZ_METHOD(get_InitialBestLimit);
    void set_InitialBestLimit(float value) { initialBestLimit = value; }
    ZZ_METHOD(set_InitialBestLimit);
    // Raises every challenge limit by the bonus, the largest limit by the bonus once per
    // limit, and the time of each tracked challenge by the bonus.
    void AddGoalBonus(float bonus);
    ZZ_METHOD(AddGoalBonus);
    // Whether a tracked challenge is stored as achieved for this level and passes its test.
    bool AnyStoredChallengeAchieved();
    ZZ_METHOD(AnyStoredChallengeAchieved);
    // Hands the challenge list to the components of a panel's object that take it.
    void GiveChallengesTo(ZozezEngine::GameObject* panel);

    // ---- Sounds and start-up extras (LevelManagerSounds.cpp) ----
    void PlayBuildSoundA();
    ZZ_METHOD(PlayBuildSoundA);
    void PlayBuildSoundB();
    ZZ_METHOD(PlayBuildSoundB);
    void PlayBuildSoundC();
    ZZ_METHOD(PlayBuildSoundC);
    // The two completion clips, one after the other.
    void PlayCompletionSounds();
    ZZ_METHOD(PlayCompletionSounds);
    void StopAmbientLoop();
    ZZ_METHOD(StopAmbientLoop);
    // The level's looping sound as the result screen stops it: the ambient source.
    ZozezEngine::AudioSource* get_LoopingSound() { return ambientSource; }
    ZZ_METHOD(get_LoopingSound);
    // The ambient entry (1 to 7) of the first marker found among markers 1 to 8, a special
    // level taking entry 3 when neither marker 1 nor 2 is there; 0 without one. found(i)
    // tells whether marker i (0 to 7) exists.
    static int32_t AmbientEntry(bool special, const std::function<bool(int32_t)>& found);
    // Start-up: the ambient loop chosen by the scene's markers.
    void StartAmbient();
    // Start-up: the level's name from the tagged object, stored in progress.
    void RecordLevelName();
    // Start-up: the game data's level extras at the start point, under the level manager.
    void PlaceLevelExtras();

private:
    // Plays one of the level's clips through the sound manager, when both exist.
    static void PlayLevelClip(ZozezEngine::AudioClip* clip);
    // The cached sound manager, or the one made since; null without one.
    SoundManager* Sounds();
    void ArmHintPrompt();
    // Closes the hint panel an information dialog replaced.
    void CloseHintPanel();
    // After a special level's reload: its remembered effects are enabled again.
    void RestoreRememberedEffects();
    void ArmOfferPrompts();
    void ConsumePendingPrompts();
    System::String* ReportLevel();

    // Start-up: pause while the services log in, unless the skip flag was set.
    void PauseForServices();
    System::String* LevelName();
    // Logs a missing required object once per level and object.
    void LogMissing(const char* object);
    // The scene's level manager (GameBehaviour.get_LevelManager); missing raises the null
    // reference.
    static LevelManager* SceneLevelManager();
    void ShowProto(bool visible, bool kinematic);
    // The interface's mode, when there is one.
    void SetBuildUiMode(bool interactive, bool visible);
    void StartRun();
    // The level's effect drawer, when it has one, draws only the effects it found at its last
    // rebuild: a run's copy brings its parts' effects (and hides the design's), and the copy's
    // end takes them away once its objects are gone, a frame later.
    static void RebuildEffectVisuals();
    Managed::Enumerator RebuildEffectVisualsNextFrame();
    // Starts the completion routine: controls hidden, state 8, powered parts stopped, the
    // results panel with its background and challenges, the score and the best score.
    void CompletionSequence();
    Managed::Enumerator CompletionRoutine();
    ZZ_METHOD(CompletionRoutine);
    // Switches on the result screen under the results panel; nothing without one.
    void OpenResultScreen(ResultsPanel* results);
    // Start-up: an interface without its own result screen has the shared one loaded and
    // instantiated now, inactive at the root, so that the completion only places and shows it.
    void PrepareResultScreen();
    // A panel component at the path under the level interface's root (the root itself for
    // null); a missing one is logged.
    template <class T> T* FindHudPanel(const char* path);
    // State 4: the goal panel shows the part that must reach the goal.
    void ShowGoalPanel();
    ZozezEngine::GameObject* InstantiateContraption();
    void InstantiateHud();
    BuildModeUi* InstantiateBuildUi();
    ContraptionDataset* LoadSlotDataset(int32_t slot);
    // Arms the prompts on a return to building.
    void ArmReturnPrompts();
    System::String* LevelKey(const char* prefix, const char* suffix);
};
