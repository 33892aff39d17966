/*
 * Runs a level as a state machine around two contraptions: the design the player builds
 * (contraptionProto) and the clone of it that runs (contraptionRunning). SetGameState does the
 * entry work of a state, then stores the state and announces it; Update does the work of each
 * frame for the stored state. A run goes from StartRun through the watching in Update to
 * CompleteLevel, whose coroutine switches to the completed state, opens the result screen and
 * keeps the best score. The grid, the part allowances and the save names further down are lookups
 * over the level's settings, and IsCellBuildable needs SetUpGrid to have run first.
 */
#include "game/levels/LevelManager.h"

#include "game/levels/LevelResultHandOver.h"
#include "game/levels/LevelMatches.h"

#include "game/hud/SoundManager.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/JointPlate.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelLimits.h"
#include "game/levels/LevelNames.h"
#include "game/levels/PartConnectors.h"
#include "game/meshes/effects/MeshEffectVisuals.h"
#include "game/savedata/LevelDataLoader.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Input.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

// The limit tables bound part types and allowance lists by this number, so a part type added on
// one side only stops the build here.
static_assert(LevelLimits::kPartTypeCount == ContraptionPart::kTypeCount, "the level limits know every part type");

PartAllowance* PartAllowance::New(int32_t partType, int32_t count)
{
    auto* allowance = Managed::New<PartAllowance>();
    allowance->partType = partType;
    allowance->count = count;
    return allowance;
}

LevelBounds* LevelBounds::New(float left, float top, float width, float height)
{
    auto* bounds = Managed::New<LevelBounds>();
    bounds->left = left;
    bounds->top = top;
    bounds->width = width;
    bounds->height = height;
    return bounds;
}

void LevelManager::Ctor()
{
    collectibleCount = -1;
    challengeNumbers = IntList::New();
    challengeLimits = FloatList::New();
    collectiblePlacement = TextMap::New();
    fastDemoStepTime = 0.03F;
    fastDemoMoveTime = 0.2F;
    rewardIndex = -1;
    gridRows = IntList::New();
    gridRowsAlt = IntList::New();
    partAllowances = AllowanceList::New();
    bonusAllowances = AllowanceList::New();
    useColliderCopies = true;
    startFrameOffset = ZozezEngine::Vector3(0.0F, 0.0F, -7.0F);
    goalFrameOffset = ZozezEngine::Vector3(0.0F, 0.0F, -10.0F);
    // The default bounds are a square: the one size serves as width and as height.
    levelBounds = LevelBounds::New(kDefaultBoundsLeft, kDefaultBoundsTop, kDefaultBoundsSize, kDefaultBoundsSize);
    introTransitionTime = 5.0F;
    introDuration = 5.0F;
    cameraOffset = ZozezEngine::Vector3(0.0F, 0.0F, -10.0F);
    cameraLimitLow = -2.0F;
    cameraLimitHigh = 2.0F;
    cameraValue = 15.0F;
    buildUiValue = 1;
    screenValueA = 3.0F;
    screenValueB = 1.5F;
    partsAtGoal = GoalSet::New();
    liveResettables = TriggerList::New();
    templates = ObjectList::New();
    spawnedObjects = ObjectList::New();
    liveCopies = ObjectList::New();
    demoContraptions = AssetList::New();
    loggedMissing = NameSet::New();
    firstDemoPending = true;
    allowItemC = true;
    allowItemD = true;
    allowItemE = true;
    ZozezEngine::MonoBehaviour::Ctor();
}

void LevelManager::Awake()
{
    soundManager = SoundManager::get_IsInstantiated() ? SoundManager::get_Instance() : nullptr;
    // The single demonstration also joins the list, so DemonstrationEntry can reach it by index as
    // well as Demonstration does directly.
    if (ZozezEngine::IsAlive(demoContraption))
        demoContraptions->Add(demoContraption);
}

void LevelManager::Start()
{
    // Initialize is not called on this path: WaitForServices takes over and Start ends. A level
    // that is still being built is not initialized from here either.
    if (!BuildModeUi::get_ApplicationServicesReady())
    {
        WaitForServices();
        return;
    }
    if (LevelDataBuilder::get_IsBuilding())
        return;
    Initialize();
}

// Reports each missing name once per manager. The map serves as a set: only the presence of the
// key counts, and it is stored before the error goes out, so code that asks again and again does
// not fill the log.
void LevelManager::LogMissing(const char* object)
{
    System::String* key = Managed::NewString(object);
    if (loggedMissing->ContainsKey(key))
        return;
    loggedMissing->set_Item(key, true);
    ZozezEngine::Debug::LogError(
        Managed::NewString(("Level " + Managed::ToUtf8(LevelName()) + ": missing required object: " + object).c_str()));
}

namespace
{
// An object the level scene must have; a missing one raises the null reference, so the
// state switch that needs it stops before the state is stored.
template <class T> T* Required(T* object)
{
    if (!ZozezEngine::IsAlive(object))
        Managed::RaiseNullReference();
    return object;
}

// Writes the pause flag only when it is set, so entering a state with the time already running
// leaves GameTime untouched.
void ResumeTime()
{
    if (GameTime::get_IsPaused())
        GameTime::set_IsPaused(false);
}
} // namespace

// Required raises when the design is missing, which makes the plain uses of contraptionProto below
// it valid. The kinematic flag works one way: true freezes the body, false leaves it as it was and
// does not release it.
void LevelManager::ShowProto(bool visible, bool kinematic)
{
    Required(contraptionProto)->SetHierarchyActive(visible);
    auto* body = contraptionProto->GetComponent<ZozezEngine::Rigidbody>();
    if (kinematic && ZozezEngine::IsAlive(body))
        body->set_isKinematic(true);
}

void LevelManager::SetBuildUiMode(bool interactive, bool visible)
{
    // Unlike the design, the build interface is optional: without it the call does nothing and the
    // state switch goes on.
    if (ZozezEngine::IsAlive(buildUi))
        buildUi->SetInteractiveVisible(interactive, visible);
}

bool LevelManager::get_ProgressReached()
{
    // Only the run state's own frames set the moved flag, and the next run's start clears it.
    return gameState == LevelState::Running && contraptionMoved;
}

// Works in a fixed order: clear away a completed run, do the entry work of the new state, store
// it, announce it. Until the store, gameState still holds the previous state, so a method called
// from the switch sees the old value. An exception in the entry work leaves the old state in place
// and sends no event.
void LevelManager::SetGameState(int32_t state)
{
    const int32_t previous = gameState;
    int32_t stored = state;
    // Leaving a completed run for building or a new run: its result screen and contraption
    // go, so the next run starts clean and can complete again.
    if (previous == LevelState::Completed &&
        (state == LevelState::Building || state == LevelState::Running || state == LevelState::NewItems))
        LeaveCompletedRun(state == LevelState::Running);
    switch (state)
    {
    case LevelState::Building:
        ResumeTime();
        StopRecordingForBuilding();
        // Both a live and a paused run count as a return to building. The counter rises in custom
        // mode too, but the prompts are armed only outside it.
        if (previous == LevelState::Running || previous == LevelState::RunPaused)
        {
            DestroyRunningContraption();
            ++buildReturns;
            if (!customMode)
                ArmReturnPrompts();
        }
        // Back to building from a completed run: its contraption would stay in the level and
        // meet the next run's.
        else if (previous == 8)
            DestroyRunningContraption();
        CloseHintPanel();
        ResetResettables();
        ResetTemplates();
        ShowProto(true, true);
        PartConnectors::UpdateAll(contraptionProto);
        SetBuildUiMode(true, true);
        RestoreRememberedEffects();
        break;
    case LevelState::Intro:
        introSpeed = 1.0F;
        introTimer = 0.0F;
        ShowProto(false, false);
        SetBuildUiMode(false, true);
        break;
    case LevelState::IntroTour:
        introProgress = 0.0F;
        introTimer = 0.0F;
        ShowProto(false, false);
        SetBuildUiMode(false, true);
        ResetTemplates();
        break;
    case LevelState::BuildOverview:
        // ShowGoalPanel raises when the panel or the game data is missing, so it comes before the
        // interface is changed.
        ShowGoalPanel();
        SetBuildUiMode(false, true);
        overviewFocus = Required(contraptionProto)->get_transform()->get_position();
        overviewFlag = false;
        break;
    case LevelState::RunOverview:
        overviewFocus = Required(contraptionRunning)->get_transform()->get_position();
        GameTime::set_IsPaused(true);
        overviewFlag = false;
        break;
    case LevelState::Running:
        StartRun();
        break;
    case LevelState::Resume:
        ResumeTime();
        // Resuming continues the present run: StartRun is not called, so the contraption and its
        // time are kept. The value stored and announced is 6.
        stored = 6;
        break;
    case LevelState::RunPaused:
        GameTime::set_IsPaused(true);
        PauseRecordingForLevel();
        break;
    case LevelState::BuildPaused:
        GameTime::set_IsPaused(true);
        // The pause menu dims the scene: the tray and the build buttons, drawn over the
        // interface, go while it shows, and a paused build takes no touches.
        SetBuildUiMode(false, false);
        break;
    case LevelState::PhotoSnapshot:
        GameTime::set_IsPaused(true);
        StartSnapshot();
        break;
    case LevelState::Demonstration:
        StartDemo(demoContraption);
        break;
    case LevelState::NewItems:
        BeginRewards();
        break;
    case LevelState::DemonstrationEntry:
        // An index past the list raises before the state is stored or the achievement reported.
        StartDemo(demoContraptions->Get(demoIndex));
        if (AchievementManager::get_IsInstantiated())
            AchievementManager::get_Instance()->ReportProgress(Managed::NewString(LevelNames::kDemoAchievement), 100.0);
        break;
    default:
        break;
    }
    gameState = stored;
    stateChangeTime = ZozezEngine::Time::get_time();
    // Sent last, so a listener that reads the state or its start time finds the new values. The
    // event carries the stored value, which for Resume is 6.
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(stored, previous));
}

// toRun is true only when the next state is Running. The interface root, the panel and the screen
// may each be missing; the method then ends with the contraption already gone and the completion
// flag cleared.
void LevelManager::LeaveCompletedRun(bool toRun)
{
    DestroyRunningContraption();
    levelCompleted = false;
    // The goal and the level's objects come back as building brings them back (state 1 does
    // this itself), or the new run could never reach the goal.
    if (toRun)
    {
        ResetResettables();
        ResetTemplates();
    }
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kHudRoot));
    ZozezEngine::Transform* panel = ZozezEngine::IsAlive(root)
                                        ? root->get_transform()->Find(Managed::NewString(LevelNames::kResultsPanelPath))
                                        : nullptr;
    ZozezEngine::Transform* screen =
        ZozezEngine::IsAlive(panel) ? panel->Find(Managed::NewString(LevelNames::kResultScreenChild)) : nullptr;
    if (!ZozezEngine::IsAlive(screen))
        return;
    // Inactive at once (its schedule stops), gone at the frame's end.
    screen->get_gameObject()->SetActive(false);
    ZozezEngine::Object::Destroy(screen->get_gameObject());
}

void LevelManager::FinishIntro()
{
    // The new items are shown only in custom mode and only when the build interface has a list
    // with entries. In the other cases the level goes straight to state 1, building.
    const bool rewards = customMode && ZozezEngine::IsAlive(buildUi) && buildUi->get_NewItems() != nullptr &&
                         buildUi->get_NewItems()->Count() > 0;
    SetGameState(rewards ? LevelState::NewItems : 1);
}

LevelManager* LevelManager::SceneLevelManager()
{
    return Required(GameBehaviour::get_LevelManager());
}

void LevelManager::EnterInitialState()
{
    // Goes through the scene's level manager, which need not be this object, and raises when the
    // scene has none.
    SceneLevelManager()->FinishIntro();
}

void LevelManager::OnPreviewFinished()
{
    // A preview that finishes after the state has changed is ignored; otherwise it would pull the
    // level back to building from wherever it is now.
    if (gameState == LevelState::PhotoSnapshot)
        SetGameState(LevelState::Building);
}

ZozezEngine::Transform* LevelManager::FindStartTransform()
{
    ZozezEngine::GameObject* start = ZozezEngine::GameObject::FindWithTag(Managed::NewString(LevelNames::kStartTag));
    return ZozezEngine::IsAlive(start) ? start->get_transform() : nullptr;
}

ZozezEngine::Transform* LevelManager::get_GoalObject()
{
    ZozezEngine::GameObject* goal = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kGoalObject));
    return ZozezEngine::IsAlive(goal) ? goal->get_transform() : nullptr;
}

// Makes a fresh running contraption from the design. The values of the last run are reset first,
// the design is then shown, updated, cloned and hidden again, and the clone gets its dataset,
// joint plates and items before it is saved. The effect visuals are rebuilt at the end, when the
// clone is complete. A restart takes the same path.
void LevelManager::StartRun()
{
    ResumeTime();
    runStat = 0;
    runTime = 0.0F;
    runFailure = 0;
    runWatch = RunEnd::Watch{};
    // Parts registered in the last run would otherwise count as already at the goal.
    partsAtGoal->Clear();
    contraptionMoved = false;
    // The start position comes from the design, before the clone exists. Without a living main
    // part the earlier position stays, but Update then finds no main part in the clone to measure
    // either.
    ContraptionPart* main = Required(contraptionProto)->FindPartOfType10();
    if (ZozezEngine::IsAlive(main))
        runStartPosition = main->get_transform()->get_position();
    SetBuildUiMode(false, false);
    // The answer is kept for FinishRunItems, which needs it once the clone has its dataset and
    // joint plates.
    const bool lockCarried = TakeJointLockForRun();
    // A restart enters from a run, with the design hidden: clone it visible.
    contraptionProto->SetHierarchyActive(true);
    PartConnectors::UpdateAll(contraptionProto);
    contraptionRunning = contraptionProto->Clone();
    // A part of a saved design may stand in the ground (the grid refuses such cells, a design
    // saved on a changed level does not): the run starts lifted clear of it by whole cells.
    const int32_t lift = ZozezEngine::IsAlive(buildUi) ? buildUi->LiftClearOfGround(kMaxStartLift) : 0;
    if (lift > 0)
    {
        ZozezEngine::Transform* moved = contraptionRunning->get_transform();
        moved->set_position(moved->get_position() + ZozezEngine::Vector3(0.0F, static_cast<float>(lift), 0.0F));
        // The reference point rises with the contraption. Without this a lift of 2 would put the
        // main part 2 units from its start, and the first check in Update would take the run as
        // moving.
        runStartPosition.y += static_cast<float>(lift);
    }
    contraptionProto->SetHierarchyActive(false);
    StripDesignItems();
    contraptionRunning->CreateDataset();
    JointPlate::AddToRun(contraptionRunning);
    FinishRunItems(lockCarried);
    contraptionRunning->Save();
    RebuildEffectVisuals();
}

void LevelManager::RebuildEffectVisuals()
{
    if (MeshEffectVisuals* visuals = MeshEffectVisuals::get_Instance(); ZozezEngine::IsAlive(visuals))
        visuals->Rebuild();
}

// Destroyed objects are gone only at the frame's end, so the rebuild waits one frame and no longer
// meets their effects.
Managed::Enumerator LevelManager::RebuildEffectVisualsNextFrame()
{
    co_yield nullptr;
    RebuildEffectVisuals();
}

// Does the work of the current state, then the input and prompt work common to the states. The
// switch may itself call SetGameState, so the checks of gameState after it see the state this
// frame has led to.
void LevelManager::Update()
{
    const float delta = ZozezEngine::Time::get_deltaTime();
    switch (gameState)
    {
    case LevelState::Intro:
        introTimer += delta * introSpeed;
        // A touch, a mouse press or the end of the time moves the intro on. introSpeed scales the
        // timer: at speed 2 an introDuration of 5 seconds ends after 2.5.
        if (ZozezEngine::Input::get_touchCount() > 0 || introTimer > introDuration ||
            ZozezEngine::Input::GetMouseButtonDown(0))
            SetGameState(LevelState::IntroTour);
        break;
    case LevelState::IntroTour:
        introTimer += delta * introSpeed;
        // A transition time of 0 would divide by zero, so it counts as finished at once. The
        // progress is not clamped here: 6 seconds of a 5 second transition give 1.2.
        introProgress = introTransitionTime > 0.0F ? introTimer / introTransitionTime : 1.0F;
        break;
    case LevelState::Demonstration:
    case LevelState::DemonstrationEntry:
        UpdateDemo();
        break;
    case LevelState::NewItems:
        UpdateRewards();
        break;
    case LevelState::Completed:
        HoldAtGoal(delta);
        break;
    case LevelState::Running:
        // Once a run has failed or the level is completed it is no longer watched, so the same run
        // is not judged again.
        if (runFailure == 0 && !levelCompleted)
            WatchRun(delta);
        // A failed run's time runs on: a run that reaches the goal after all is timed in full.
        if (contraptionMoved)
        {
            runTime += delta;
        }
        else if (ZozezEngine::IsAlive(contraptionRunning))
        {
            // The clock starts with the first real movement: runTime stays 0 until the main part
            // is at least 1 unit, in a straight line, from its start. The frame that notices this
            // adds no time; counting begins with the next one.
            ContraptionPart* main = contraptionRunning->FindPartOfType10();
            if (ZozezEngine::IsAlive(main) &&
                (main->get_transform()->get_position() - runStartPosition).get_magnitude() >= 1.0F)
                contraptionMoved = true;
        }
        break;
    default:
        break;
    }
    // In every state: a pointer that went down in this frame is announced to the parts that
    // watch touches (the mood faces), then the prompts of the building state.
    const InputRecord input = InputLock::GetInput();
    if (input.down && input.held)
    {
        EventDispatcher<TouchHandledEvent>::Send(TouchHandledEvent{});
        // Remembered for the whole run: StartRun replaces runWatch with a fresh one, which drops
        // the flag.
        if (gameState == LevelState::Running)
            runWatch.touched = true;
    }
    if (gameState == LevelState::Building)
        ConsumePendingPrompts();
    unloadTimer += delta;
}

// May be called with no contraption running; the debris is cleared all the same. The parts are
// released before the object that holds them is destroyed.
void LevelManager::DestroyRunningContraption()
{
    if (ZozezEngine::IsAlive(contraptionRunning))
    {
        contraptionRunning->ReleaseParts(nullptr);
        ZozezEngine::Object::Destroy(contraptionRunning->get_gameObject());
        // A coroutine needs an active, enabled component to run on, so a manager that is being
        // switched off skips the rebuild.
        if (ZozezEngine::IsAlive(MeshEffectVisuals::get_Instance()) && get_isActiveAndEnabled())
            StartCoroutine(RebuildEffectVisualsNextFrame());
    }
    // Cleared even when the object was already dead, so no stale pointer stays behind.
    contraptionRunning = nullptr;
    auto* debris = ZozezEngine::GameObject::FindGameObjectsWithTag(Managed::NewString(LevelNames::kDebrisTag));
    for (int32_t i = 0; debris != nullptr && i < debris->m_Length; ++i)
        ZozezEngine::Object::Destroy((*debris)[i]);
}

void LevelManager::RegisterPartAtGoal(int32_t partType)
{
    // Only the first arrival of a part type counts; a part that rolls out and in again does not
    // move the camera a second time.
    if (partsAtGoal->ContainsKey(partType))
        return;
    partsAtGoal->set_Item(partType, true);
    // The camera changes only when the central part arrives, and not in custom mode, where no
    // other part is needed at the goal.
    if (partType != ContraptionPart::kTypeCentral || customMode || !ZozezEngine::IsAlive(contraptionRunning))
        return;
    // The camera follows the goal part still on its way.
    for (int32_t goalPart : {kGoalPartA, kGoalPartB})
    {
        if (GetPartAllowance(goalPart) > 0 && !partsAtGoal->ContainsKey(goalPart))
        {
            ContraptionPart* target = contraptionRunning->FindPartOfType(goalPart);
            if (ZozezEngine::IsAlive(target))
                contraptionRunning->set_FocusPart(target);
        }
    }
}

// The central part is always needed, and in custom mode it is enough. Otherwise the allowances
// tell which goal part the level wants: with kGoalPartA allowed, that part decides; kGoalPartB is
// looked at only when no kGoalPartA is allowed; with neither, the central part alone completes the
// level.
bool LevelManager::get_GoalReached()
{
    if (!partsAtGoal->ContainsKey(ContraptionPart::kTypeCentral))
        return false;
    if (customMode)
        return true;
    if (GetPartAllowance(kGoalPartA) > 0)
        return partsAtGoal->ContainsKey(kGoalPartA);
    if (GetPartAllowance(kGoalPartB) > 0)
        return partsAtGoal->ContainsKey(kGoalPartB);
    return true;
}

// Zero for inputA is handled first because it would divide by zero below. For positive inputs the
// quotient only tells whether inputB has reached inputA: inputs 3 and 1 give (3 - 1) * 500 = 1000,
// inputs 2 and 3 give 3 * 500 = 1500, and inputs 0 and 2 give 1000.
int32_t LevelManager::ComputeScore(int32_t inputA, int32_t inputB)
{
    if (inputA == 0)
        return inputB * 500;
    const int32_t quotient = inputB / inputA;
    return (quotient >= 1 ? inputB : inputA - inputB) * 500;
}

void LevelManager::CompleteLevel()
{
    // The time is taken here because runTime belongs to the running state and StartRun sets it
    // back to 0. levelCompleted ends the watching in Update and, together with the zeroed
    // holdTime, lets HoldAtGoal begin.
    finishTime = runTime;
    levelCompleted = true;
    holdTime = 0.0F;
    // The riding characters cheer at the goal.
    EventDispatcher<TriggerFlagEvent>::Send(TriggerFlagEvent{});
    CompletionSequence();
}

void LevelManager::HoldAtGoal(float delta)
{
    if (!levelCompleted || !ZozezEngine::IsAlive(contraptionRunning) || holdTime >= kHoldSeconds)
        return;
    // Clamped so that the last step has t at exactly 1 and leaves every living body at kHoldDrag;
    // the check above then ends the work.
    holdTime = std::min(holdTime + delta, kHoldSeconds);
    // The contraption's drag grows from a part's own to kHoldDrag, so it rolls on a little
    // and comes to rest by the goal.
    const float t = holdTime / kHoldSeconds;
    for (ContraptionPart* part : *contraptionRunning->get_Parts())
    {
        ZozezEngine::Rigidbody* body = ZozezEngine::IsAlive(part) ? part->get_Body() : nullptr;
        if (!ZozezEngine::IsAlive(body))
            continue;
        // A straight blend: at t = 0 the part's own drag, at t = 0.5 halfway, at t = 1 kHoldDrag.
        // Both drags reach the same end value from their own starts.
        body->set_drag(kPartDrag + (kHoldDrag - kPartDrag) * t);
        body->set_angularDrag(kPartAngularDrag + (kHoldDrag - kPartAngularDrag) * t);
    }
}

// Finds a component in the interface by its path below the root; a null path means a component on
// the root itself. A missing root, object or component is logged once by name and gives null, and
// the caller decides whether it can go on without it.
template <class T> T* LevelManager::FindHudPanel(const char* path)
{
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kHudRoot));
    if (!ZozezEngine::IsAlive(root))
    {
        LogMissing(LevelNames::kHudRoot);
        return nullptr;
    }
    ZozezEngine::Transform* at = root->get_transform();
    if (path != nullptr)
        at = at->Find(Managed::NewString(path));
    T* panel = ZozezEngine::IsAlive(at) ? at->GetComponent<T>() : nullptr;
    if (!ZozezEngine::IsAlive(panel))
    {
        LogMissing(path != nullptr ? path : LevelNames::kHudRoot);
        return nullptr;
    }
    return panel;
}

void LevelManager::ShowGoalPanel()
{
    GoalPanel* panel = FindHudPanel<GoalPanel>(LevelNames::kGoalPanelPath);
    GameData* data = GameBehaviour::get_GameData();
    if (panel == nullptr || !ZozezEngine::IsAlive(data))
        Managed::RaiseNullReference();
    // The same order of preference as in get_GoalReached: kGoalPartA, then kGoalPartB, then the
    // central part.
    const int32_t goalPart = get_NeedsGoalPart36()   ? kGoalPartA
                             : get_NeedsGoalPart42() ? kGoalPartB
                                                     : ContraptionPart::kTypeCentral;
    panel->set_Icon(BuildModeUi::MakePartIcon(data->GetPart(goalPart)));
    GiveChallengesTo(panel->get_gameObject());
}

void LevelManager::CompletionSequence()
{
    StartCoroutine(CompletionRoutine());
}

// A body at rest may be asleep and left out of the simulation until it is woken, so the completion
// wakes the parts before it starts to change them.
void LevelManager::TouchRunningParts()
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return;
    for (ContraptionPart* part : *contraptionRunning->get_Parts())
        if (ZozezEngine::Rigidbody* body = ZozezEngine::IsAlive(part) ? part->get_Body() : nullptr;
            ZozezEngine::IsAlive(body))
            body->WakeUp();
}

// Does all its work before its single yield, and nothing follows the wait. The interface panels
// are optional here: without them the state still changes and the score is still kept.
Managed::Enumerator LevelManager::CompletionRoutine()
{
    TouchRunningParts();
    if (HudScreen* screen = FindHudPanel<HudScreen>(nullptr))
        screen->SetControlledActive(false);
    // From this switch on Update runs HoldAtGoal instead of the running state's work, so runTime
    // stands still.
    SetGameState(LevelState::Completed);
    if (ZozezEngine::IsAlive(contraptionRunning))
        contraptionRunning->StopPoweredParts();
    PlayCompletionSounds();
    GameData* data = GameBehaviour::get_GameData();
    ResultsPanel* results = FindHudPanel<ResultsPanel>(LevelNames::kResultsPanelPath);
    if (results != nullptr && ZozezEngine::IsAlive(data))
    {
        ZozezEngine::Material* backgrounds[] = {data->resultsBackground, data->resultsBackground36,
                                                data->resultsBackground42};
        // The order of the array must match the numbers of GetCompletionGoalKind: 0 plain, 1
        // kGoalPartA, 2 kGoalPartB.
        results->set_Background(backgrounds[GetCompletionGoalKind()]);
    }
    if (results != nullptr)
        results->set_Challenges(challenges);
    OpenResultScreen(results);
    if (scoreInputA == 0)
        ZozezEngine::Debug::LogError(Managed::NewString(
            ("Level " + Managed::ToUtf8(LevelName()) + ": scoreInputA is 0; the score uses scoreInputB").c_str()));
    score = ComputeScore(scoreInputA, scoreInputB);
    // The best score is kept under the flow's current level name whatever state the flow is in;
    // LevelName is the fallback for an absent or empty one. A change to the name or the suffix
    // would leave the scores already stored under keys nobody reads.
    System::String* level = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance()->get_CurrentLevelName() : nullptr;
    if (Managed::GetStringLength(level) == 0)
        level = LevelName();
    System::String* key = Managed::NewString((Managed::ToUtf8(level) + LevelNames::kBestScoreSuffix).c_str());
    const int32_t best = GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr);
    // Only a strictly higher score is stored. An equal one is not a new best, and with the default
    // of 0 neither is a score of 0.
    if (best < score)
    {
        GameProgress::SetInt(key, score, ProgressTarget::Local);
        newBestScore = true;
    }
    co_yield ZozezEngine::WaitForEndOfFrame::New();
}

int32_t LevelManager::GetCompletionGoalKind()
{
    if (!customMode && GetPartAllowance(kGoalPartA) > 0)
        return 1;
    if (!customMode && GetPartAllowance(kGoalPartB) > 0)
        return 2;
    return 0;
}

namespace
{
// The shared result screen cloned from the resources under the interface's child name, and
// the prefab's local position; null without the prefab (or, when asked, with an active one).
ZozezEngine::GameObject* MakeSharedResultScreen(bool onlyInactive, ZozezEngine::Vector3& position)
{
    auto* prefab = Managed::As<ZozezEngine::GameObject>(
        ZozezEngine::Resources::Load(Managed::NewString(LevelNames::kResultScreenResource)));
    if (!ZozezEngine::IsAlive(prefab) || (onlyInactive && prefab->get_activeSelf()))
        return nullptr;
    auto* made = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(prefab));
    made->set_name(Managed::NewString(LevelNames::kResultScreenChild));
    // The local position is relative to a parent the clone does not have yet, so it is handed back
    // for the caller to set after attaching the screen.
    position = prefab->get_transform()->get_localPosition();
    return made;
}
} // namespace

// Clones the shared screen ahead of time, so the completion need not load it. It may be called
// repeatedly: it does nothing while a prepared screen is alive, and without an interface it simply
// leaves the work for later.
void LevelManager::PrepareResultScreen()
{
    if (ZozezEngine::IsAlive(preparedResultScreen))
        return;
    // The interface as the completion finds it, without logging what is missing.
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kHudRoot));
    if (!ZozezEngine::IsAlive(root))
        return;
    ZozezEngine::Transform* panel = root->get_transform()->Find(Managed::NewString(LevelNames::kResultsPanelPath));
    // An interface that already has its own result screen needs no shared one.
    if (ZozezEngine::IsAlive(panel) &&
        ZozezEngine::IsAlive(panel->Find(Managed::NewString(LevelNames::kResultScreenChild))))
        return;
    // An active prefab's clone would wake now; it is left to the completion.
    preparedResultScreen = MakeSharedResultScreen(true, preparedResultScreenPosition);
}

// Looks for the screen in three places: under the results panel, then the prepared clone, then a
// new clone from the resources. With none of them nothing is shown. A null panel is accepted; the
// shared screen then stays without a parent.
void LevelManager::OpenResultScreen(ResultsPanel* results)
{
    ZozezEngine::Transform* panel = results != nullptr ? results->get_transform() : nullptr;
    ZozezEngine::Transform* screen =
        panel != nullptr ? panel->Find(Managed::NewString(LevelNames::kResultScreenChild)) : nullptr;
    if (!ZozezEngine::IsAlive(screen))
    {
        // An interface without its own result screen takes the shared one from the resources.
        ZozezEngine::GameObject* made = preparedResultScreen;
        ZozezEngine::Vector3 position = preparedResultScreenPosition;
        // A prepared screen is used once. From here it belongs to the interface, and
        // LeaveCompletedRun destroys it there.
        preparedResultScreen = nullptr;
        if (!ZozezEngine::IsAlive(made))
            made = MakeSharedResultScreen(false, position);
        if (!ZozezEngine::IsAlive(made))
            return;
        screen = made->get_transform();
        if (panel != nullptr)
        {
            // The parent comes first, because the local position is measured from it.
            screen->set_parent(panel);
            screen->set_localPosition(position);
        }
    }
    // The hand-over gets the screen before it is activated here, so an inactive screen can be
    // filled before it wakes.
    if (const LevelResultHandOver& handOver = GetLevelResultHandOver(); handOver)
        handOver(this, screen->get_gameObject());
    screen->get_gameObject()->SetActive(true);
}

// Brings the results back after an overlay. Here the panel is required, and its absence raises
// before anything has changed. The message goes out last, when the screen is active and able to
// receive it; a screen without a receiver is accepted.
void LevelManager::ShowResultsAfterHint()
{
    ResultsPanel* results = FindHudPanel<ResultsPanel>(LevelNames::kResultsPanelPath);
    if (results == nullptr)
        Managed::RaiseNullReference("LevelManager: no results panel");
    results->get_gameObject()->SetActive(true);
    SetGameState(LevelState::Completed);
    OpenResultScreen(results);
    ZozezEngine::Transform* screen = results->get_transform()->Find(Managed::NewString(LevelNames::kResultScreenChild));
    if (ZozezEngine::IsAlive(screen))
        screen->get_gameObject()->SendMessage(Managed::NewString(LevelNames::kReturnFromOverlayMessage),
                                              ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

bool LevelManager::IsPartTypeAttached(int32_t partType)
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return false;
    ContraptionPart* main = contraptionRunning->FindPartOfType10();
    if (!ZozezEngine::IsAlive(main))
        return false;
    const int32_t mainGroup = main->get_GroupIndex();
    PartTypeMatch* match = PartTypeMatch::New(partType);
    for (ContraptionPart* part : *contraptionRunning->get_Parts())
    {
        if (!match->Test(part))
            continue;
        if (contraptionRunning->AreGroupsLinked(main, part))
            return true;
        const ZozezEngine::Vector3 at = part->get_transform()->get_position();
        for (ContraptionPart* other : *contraptionRunning->get_Parts())
            if (ZozezEngine::IsAlive(other) && other->get_GroupIndex() == mainGroup &&
                (other->get_transform()->get_position() - at).get_magnitude() <= 2.5F)
                return true;
    }
    return false;
}

// Counts in the design, not in the running clone, so parts lost during a run do not lower the
// number.
int32_t LevelManager::CountProtoParts(int32_t partType)
{
    if (!ZozezEngine::IsAlive(contraptionProto))
        return 0;
    int32_t count = 0;
    for (ContraptionPart* part : *contraptionProto->get_Parts())
        if (ZozezEngine::IsAlive(part) && part->partType == partType)
            ++count;
    return count;
}

// The first level is index 0 of group 0. A group of -1, custom mode and a missing flow give false
// as well, so true means a later level of a real group.
bool LevelManager::IsBeyondFirstLevel()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow))
        return false;
    const int32_t group = flow->get_CurrentGroupIndex();
    if (group == 0 && flow->get_LevelIndex() == 0)
        return false;
    return group != -1 && !customMode;
}

// Starts at bit 30 because bit 31 is the sign. A mask of 12 (binary 1100) gives 3, and 0 gives -1.
int32_t LevelManager::HighestBit(int32_t mask)
{
    for (int32_t bit = 30; bit >= 0; --bit)
        if ((mask >> bit) & 1)
            return bit;
    return -1;
}

// Derives the grid's size from the row masks. The width is the highest bit used in any row plus
// one, and at least 1; the row count ends at the last row that is not 0, so empty rows before it
// are kept and those after it are cut off.
void LevelManager::SetUpGrid()
{
    activeGridRows = useAltGrid ? gridRowsAlt : gridRows;
    gridWidth = 1;
    gridRowCount = 0;
    for (int32_t i = 0; activeGridRows != nullptr && i < activeGridRows->Count(); ++i)
    {
        const int32_t row = activeGridRows->Get(i);
        if (row == 0)
            continue;
        const int32_t bit = HighestBit(row);
        if (bit + 1 >= gridWidth)
            gridWidth = bit + 1;
        gridRowCount = i + 1;
    }
    // Centres the columns on 0, with the extra one on the right for an even width. Width 5 gives
    // -2 to 2; width 4 gives -1 to 2, because the division (1 - 4) / 2 rounds toward zero.
    gridMinX = (1 - gridWidth) / 2;
    gridMaxX = gridWidth / 2;
}

bool LevelManager::IsCellBuildable(int32_t x, int32_t y)
{
    // Checked before the lookup, because outside these ranges the row index or the shift below
    // would be invalid.
    if (x < gridMinX || x > gridMaxX || y < 0 || y >= gridRowCount || activeGridRows == nullptr)
        return false;
    // The list starts with the top row while y counts up from the bottom: of 3 rows, y = 0 reads
    // index 2. Bit 0 is the leftmost column, so with width 5, x = -2 reads bit 0 and x = 2 reads
    // bit 4.
    return ((activeGridRows->Get(gridRowCount - y - 1) >> (x - gridMinX)) & 1) != 0;
}

// Adds up the sources that apply. In each list the first entry of the type decides and later
// duplicates are ignored; a type without an entry counts 0. With 2 in the level's list and 1 in
// the active bonus list the result is 3, before a custom build adds its own parts.
int32_t LevelManager::GetPartAllowance(int32_t partType)
{
    auto countOf = [partType](AllowanceList* list)
    {
        if (list != nullptr)
            for (PartAllowance* allowance : *list)
                if (allowance != nullptr && allowance->partType == partType)
                    return allowance->count;
        return 0;
    };
    int32_t count = countOf(partAllowances);
    if (useBonusAllowances)
        count += countOf(bonusAllowances);
    // A custom build also takes what the player owns and what the level gave out.
    if (customMode)
    {
        if (!ownedPartsOff)
            count += GameProgress::GetPartCountB(partType);
        count += GameProgress::GetLevelPartCountB(LevelName(), partType);
    }
    return count;
}

// Changes the same first entry that GetPartAllowance reads, or adds one when the type has none. It
// sets only the level's own share, so GetPartAllowance may still return more than count.
void LevelManager::SetPartAllowance(int32_t partType, int32_t count)
{
    for (PartAllowance* allowance : *partAllowances)
    {
        if (allowance != nullptr && allowance->partType == partType)
        {
            allowance->count = count;
            return;
        }
    }
    partAllowances->Add(PartAllowance::New(partType, count));
}

System::String* LevelManager::LevelName()
{
    // In a level, the name the flow stored when it opened it.
    if (GameFlow::get_IsInstantiated())
    {
        GameFlow* flow = GameFlow::get_Instance();
        // The flow's name is used only while the flow is in a level; in other states it could
        // belong to a level that is not the one at hand.
        if (flow->get_GameState() == GameFlow::kStateLevel)
            if (System::String* stored = flow->get_CurrentLevelName(); Managed::GetStringLength(stored) > 0)
                return stored;
    }
    // Without it the level's own name: every level is played in the one shared level scene,
    // whose name would give them all the same save keys.
    if (levelName != nullptr && levelName->m_Length > 0)
        return levelName;
    return ZozezEngine::Application::get_loadedLevelName();
}

// Slots above 0 exist only in custom mode. Slot 0, and any slot outside custom mode, shares the
// plain key, so there the slot number makes no difference. Saved designs are found by this text,
// so a change to its pieces would lose them.
System::String* LevelManager::GetContraptionSaveKey(int32_t slot)
{
    const std::string name = Managed::ToUtf8(LevelName());
    if (customMode && slot > 0)
    {
        const std::string key = name + kSaveKeySuffix + LevelNames::kSlotKeySeparator + std::to_string(slot);
        return Managed::NewString(key.c_str());
    }
    return Managed::NewString((name + kSaveKeySuffix).c_str());
}

// Follows the same slot rule as the save key, but the plain name has no suffix: it is the level's
// name itself.
System::String* LevelManager::GetContraptionFileName(int32_t slot)
{
    const std::string name = Managed::ToUtf8(LevelName());
    if (customMode && slot > 0)
        return Managed::NewString((name + LevelNames::kSlotFileInfix + std::to_string(slot)).c_str());
    return Managed::NewString(name.c_str());
}
