// The level's reaction to game events and keys, and the prompts armed on a return to
// building.

#include "game/levels/LevelManager.h"

#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/core/parts/BurstParts.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/InputReceiver.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/levels/DebugShortcutList.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/PartConnectors.h"
#include "game/savedata/DebugUtil.h"
#include "game/services/Services.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Turns game events and key presses into level actions. OnEnable subscribes the handlers and
// OnDisable drops them; a GameEvent passes through OnGameEvent into the switch of HandleGameEvent,
// which moves the level on with SetGameState or hands over to the item, recording and flow
// methods. OnKeyPressed sends most of its keys back as game events, so a key and an event share
// one path. ArmReturnPrompts only decides which prompt is due and leaves a pending flag behind for
// a later step to act on.
System::String* Key(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// Does nothing while no LoadRequest exists, so callers need no check of their own.
void SetLoadMode(int32_t mode)
{
    if (LoadRequest::get_IsInstantiated())
        LoadRequest::get_Instance()->set_Mode(mode);
}

// Unused assets are unloaded on a return to building once this many seconds have passed.
constexpr float kUnloadInterval = 600.0F;

// The visible widget of the debug list at index, or null.
ZozezEngine::GameObject* DebugShortcut(int32_t index)
{
    ZozezEngine::GameObject* holder = ZozezEngine::GameObject::Find(Key(LevelFlowNames::kDebugListHolder));
    auto* list = ZozezEngine::IsAlive(holder) ? holder->GetComponent<DebugShortcutList>() : nullptr;
    if (!ZozezEngine::IsAlive(list) || list->objects == nullptr)
        return nullptr;
    // The index counts only entries that pass the checks below. With entries A, B and C where B's
    // renderer is disabled, index 1 gives C. An entry without a renderer counts as visible.
    int32_t visible = 0;
    for (ZozezEngine::GameObject* entry : *list->objects)
    {
        if (!ZozezEngine::IsAlive(entry))
            continue;
        auto* renderer = entry->GetComponent<ZozezEngine::Renderer>();
        if (ZozezEngine::IsAlive(renderer) && !renderer->get_enabled())
            continue;
        if (visible++ == index)
            return entry;
    }
    return nullptr;
}
} // namespace

// The handlers are named by string, so renaming one of these methods means changing the text here
// and in OnDisable. Each subscription made here has its counterpart there.
void LevelManager::OnEnable()
{
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    EventDispatcher<FlaggedGameEvent>::Subscribe(
        EventDispatcher<FlaggedGameEvent>::MakeHandler(this, "ForwardToRunning"));
    EventDispatcher<ContraptionChangedEvent>::Subscribe(
        EventDispatcher<ContraptionChangedEvent>::MakeHandler(this, "OnContraptionChanged"));
    ListenForCollectibles(true);
}

// Key input is hooked up separately from OnEnable. The delegate is built on the first call and
// kept in keyHandler, so that OnDisable can take off the very one that was added.
void LevelManager::ListenForKeys()
{
    if (keyHandler == nullptr)
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "OnKeyPressed", 1, 0);
        keyHandler = Managed::CreateDelegate(Managed::ClassOf<IntCodeHandler>(), this, method);
    }
    SharedEvents::add_First(static_cast<IntCodeHandler*>(keyHandler));
}

// Flagged events go to the running contraption only; with no run alive they are dropped.
void LevelManager::ForwardToRunning(FlaggedGameEvent e)
{
    if (ZozezEngine::IsAlive(contraptionRunning))
        contraptionRunning->OnFlaggedEvent(e.code, e.flag);
}

// Connectors are refreshed only when the event names the design being built. A change to the
// running contraption, or to some other one, is ignored.
void LevelManager::OnContraptionChanged(ContraptionChangedEvent e)
{
    if (ZozezEngine::IsAlive(contraptionProto) && e.contraption == contraptionProto)
        PartConnectors::UpdateAll(contraptionProto);
}

void LevelManager::OnDisable()
{
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    EventDispatcher<FlaggedGameEvent>::Unsubscribe(
        EventDispatcher<FlaggedGameEvent>::MakeHandler(this, "ForwardToRunning"));
    EventDispatcher<ContraptionChangedEvent>::Unsubscribe(
        EventDispatcher<ContraptionChangedEvent>::MakeHandler(this, "OnContraptionChanged"));
    // Null when ListenForKeys has not run. The delegate is kept after removal, so a later
    // ListenForKeys adds it again without building a new one.
    if (keyHandler != nullptr)
        SharedEvents::remove_First(static_cast<IntCodeHandler*>(keyHandler));
    ListenForCollectibles(false);
}

// Builds a progress key that belongs to the current level. Either end may be empty: the
// demonstration flag puts the level name first, the hint prompt puts it last.
System::String* LevelManager::LevelKey(const char* prefix, const char* suffix)
{
    return Key(std::string(prefix) + Managed::ToUtf8(LevelName()) + suffix);
}

void LevelManager::OnGameEvent(GameEvent e)
{
    HandleGameEvent(e.code);
}

void LevelManager::HandleGameEvent(int32_t code)
{
    // Read once, because the cases below change the state and still need to know which one the
    // event arrived in.
    const int32_t state = gameState;
    switch (code)
    {
    case GameEventCode::BackToBuilding:
        // Only a return from one of the two pauses is reported; a return straight from a run goes
        // through without a report here.
        if (state == LevelState::RunPaused)
            ReportLevelEvent(Key(LevelFlowNames::kRunPauseToBuildEvent), ReportLevel());
        else if (state == LevelState::BuildPaused)
            ReportLevelEvent(Key(LevelFlowNames::kBuildPauseToBuildEvent), ReportLevel());
        // The interface and the design are the level's own: without them the event stops here.
        if (!ZozezEngine::IsAlive(buildUi))
            Managed::RaiseNullReference("LevelManager: no build interface");
        buildUi->get_transform()->set_position(get_StartPosition());
        if (!ZozezEngine::IsAlive(contraptionProto))
            Managed::RaiseNullReference("LevelManager: no building contraption");
        contraptionProto->get_transform()->set_position(get_StartPosition());
        // A return at 599 seconds unloads nothing and lets the timer stand; one at 601 zeroes it
        // and unloads, so quick returns after that do not unload again.
        if (unloadTimer > kUnloadInterval)
        {
            unloadTimer = 0.0F;
            ZozezEngine::Resources::UnloadUnusedAssets();
        }
        buildUi->OnReturnToBuilding();
        // New items in custom mode get their own state before building goes on. The run is
        // destroyed explicitly on this branch, ahead of the state change.
        if (customMode && buildUi->get_NewItems()->Count() > 0)
        {
            DestroyRunningContraption();
            SetGameState(LevelState::NewItems);
        }
        else
        {
            SetGameState(LevelState::Building);
        }
        break;
    case GameEventCode::Play:
        if (!ZozezEngine::IsAlive(buildUi))
            Managed::RaiseNullReference("LevelManager: no build interface");
        // -1 means no part is held. With any other index Play is ignored, so a run cannot start
        // while a part is in hand.
        if (buildUi->get_HeldIndex() != -1)
            break;
        if (state == LevelState::Building)
            ReportRunStart();
        ReportPlayAchievement();
        if (state == LevelState::Building)
        {
            // Recording and sound start afresh only for a new run. A Play that resumes leaves the
            // recording untouched.
            RestartRecordingForRun();
            if (LevelSoundSet* sounds = LevelSoundSet::Get())
                PlayLevelClip(sounds->playClip);
        }
        // Play has two meanings: from Building it starts a run, from any other state it becomes
        // Resume.
        SetGameState(state == LevelState::Building ? LevelState::Running : LevelState::Resume);
        break;
    case GameEventCode::LeaveLevel:
        LeaveLevel();
        break;
    case GameEventCode::NextLevel:
        // The level after this one is asked for before the flow moves on.
        if (GameFlow::get_IsInstantiated())
        {
            GameFlow::get_Instance()->AddNextLevelCount();
            GameFlow::get_Instance()->PreloadNextLevel();
        }
        ReportNextLevel();
        if (GameFlow::get_IsInstantiated())
            GameFlow::get_Instance()->GoToNextLevel();
        break;
    case GameEventCode::Overview:
        // CloseOverview reverses this choice: RunOverview goes back through Resume, anything else
        // goes to Building.
        SetGameState(state == LevelState::Running ? LevelState::RunOverview : LevelState::BuildOverview);
        break;
    case GameEventCode::ClearContraption:
        // Reported before the design is emptied.
        ReportClear();
        if (ZozezEngine::IsAlive(buildUi))
            buildUi->ClearContraption();
        break;
    case GameEventCode::Pause:
        if (state == LevelState::Building)
            ReportLevelEvent(Key(LevelFlowNames::kBuildPauseEvent), ReportLevel());
        else if (state == LevelState::Running)
            ReportPause();
        PauseRecordingForLevel();
        // Every state other than Running counts as a pause of building, and the Resume event
        // relies on this split to find its way back.
        SetGameState(state == LevelState::Running ? LevelState::RunPaused : LevelState::BuildPaused);
        break;
    case GameEventCode::DemonstrationRequest:
        if (GameProgress::GetBool(Key(kDemosUnlockedKey), false, ProgressTarget::Local, nullptr))
        {
            // With a single demonstration, opening it already counts as having seen them all, so
            // the level's flag is set here. With two or more the flag is left alone.
            if (demoContraptions->Count() == 1)
                GameProgress::SetBool(LevelKey("", kDemoSeenSuffix), true, ProgressTarget::Local);
            ReportItemUseA();
            SetGameState(LevelState::Demonstration);
        }
        else
        {
            // Demonstrations are still locked: the state stays as it is and a dialog opens
            // instead.
            SetLoadMode(1);
            ShowInfoDialog(Key(LevelFlowNames::kDemoDialog));
        }
        break;
    case GameEventCode::ReloadLevel:
        ReloadLevel();
        break;
    case GameEventCode::TriggerParts:
        TriggerParts();
        break;
    case GameEventCode::TriggerPart:
        TriggerOnePart();
        break;
    case GameEventCode::CloseOverview:
        SetGameState(state == LevelState::RunOverview ? LevelState::Resume : LevelState::Building);
        break;
    case GameEventCode::Resume:
        if (state == LevelState::BuildPaused)
            ReportLevelEvent(Key(LevelFlowNames::kBuildResumeEvent), ReportLevel());
        else if (state == LevelState::RunPaused)
            ReportLevelEvent(Key(LevelFlowNames::kRunResumeEvent), ReportLevel());
        ResumeRecordingForLevel();
        SetGameState(state == LevelState::RunPaused ? LevelState::Resume : LevelState::Building);
        break;
    case GameEventCode::RestartRun:
        DestroyRunningContraption();
        SetGameState(LevelState::Running);
        break;
    case GameEventCode::InfoDialog:
        if (EventManager::get_IsInstantiated())
            EventManager::get_Instance()->ShowDialog(nullptr, Key(LevelFlowNames::kInfoDialog));
        break;
    case GameEventCode::ReturnToBuilding:
        // Building on the scene's level manager, not necessarily this one.
        SceneLevelManager()->SetGameState(LevelState::Building);
        break;
    case GameEventCode::EnterBuilding:
        SetGameState(LevelState::Building);
        break;
    case GameEventCode::BuildFromRun:
        // The build area is moved before Building is entered. BackToBuilding differs in that it
        // puts the interface and the design at the start position.
        MoveBuildAreaToRunning();
        SetGameState(LevelState::Building);
        break;
    case GameEventCode::HintOffer:
        // Saved before the switch so that CloseHintOffer can put the player back where the offer
        // interrupted.
        stateBeforeHint = state;
        SetGameState(LevelState::HintOffer);
        if (LevelSoundSet* sounds = LevelSoundSet::Get())
            PlayLevelClip(sounds->hintClip);
        {
            System::String* offers = Key(LevelFlowNames::kHintOfferCountKey);
            // A missing count reads as 0, so the first offer stores 1.
            GameProgress::SetInt(offers, GameProgress::GetInt(offers, 0, ProgressTarget::Local, nullptr) + 1,
                                 ProgressTarget::Local);
        }
        // Keeps ArmHintPrompt from arming another hint on this level manager.
        hintOffered = true;
        ReportLevelEvent(Key(LevelFlowNames::kHintOfferEvent), ReportLevel());
        break;
    case GameEventCode::CloseHintOffer:
        if (LevelSoundSet* sounds = LevelSoundSet::Get())
            PlayLevelClip(sounds->closeClip);
        // A finished level goes on to its results; the remembered state matters only while the
        // level is still open.
        if (levelCompleted)
            ShowResultsAfterHint();
        else
            SetGameState(stateBeforeHint);
        break;
    case GameEventCode::PhotoSnapshot:
        SetGameState(LevelState::PhotoSnapshot);
        break;
    case GameEventCode::BuildThenHint:
        SetGameState(LevelState::Building);
        SetLoadMode(0);
        // Nothing opens yet. ConsumePendingPrompts waits until the camera has settled on the build
        // view, then sends DemonstrationRequest.
        hintAfterCamera = true;
        break;
    case GameEventCode::GroupSelection:
        GameFlow::LoadSceneOfState2(1);
        break;
    // These four share UseItem, which finds the item by its event code. Item A has a method of its
    // own because it is paid for once per level and not applied to the design.
    case GameEventCode::UseItemC:
    case GameEventCode::UseItemD:
    case GameEventCode::UseItemE:
    case GameEventCode::UseItemB:
        UseItem(code);
        break;
    case GameEventCode::UseItemA:
        UseItemA();
        break;
    case GameEventCode::NextDemonstration:
        NextDemonstration();
        break;
    case GameEventCode::BuildThenDemonstration:
        SetGameState(LevelState::Building);
        // The demonstration is queued only if the level has one and lies beyond the first;
        // otherwise just the load mode changes and the player stays in Building.
        if (IsBeyondFirstLevel() && demoContraptions->Count() > 0)
        {
            SetLoadMode(0);
            demoAfterCamera = true;
        }
        else
        {
            SetLoadMode(1);
        }
        break;
    case GameEventCode::ContraptionSlot0:
    case GameEventCode::ContraptionSlot1:
    case GameEventCode::ContraptionSlot2:
        // The subtraction relies on the three slot codes being consecutive: ContraptionSlot2 gives
        // slot 2.
        SwitchContraptionSlot(code - GameEventCode::ContraptionSlot0);
        break;
    default:
        break;
    }
}

// Collects the parts into a list first and then triggers them one by one. TriggerPart checks the
// state, so outside a run the parts are found but none is activated.
void LevelManager::TriggerParts()
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return;
    auto* found = System::Collections::Generic::List<ExplosivePart*>::New();
    contraptionRunning->GetComponentsInChildren<ExplosivePart>(false, found);
    for (ExplosivePart* part : *found)
        TriggerPart(part);
}

void LevelManager::TriggerOnePart()
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return;
    // A burst thruster is preferred. Without one the central part is triggered, so the event still
    // has a target.
    ContraptionPart* part = contraptionRunning->GetComponentInChildren<BurstThrusterPart>();
    TriggerPart(ZozezEngine::IsAlive(part) ? part : contraptionRunning->get_CentralPart());
}

void LevelManager::TriggerPart(ContraptionPart* part)
{
    if (!ZozezEngine::IsAlive(part) || gameState != LevelState::Running)
        return;
    part->Activate();
    // Zeroed after Activate, so the activation itself still meets the part's previous zone force.
    part->set_ZoneForce(ZozezEngine::Vector3::get_zero());
}

void LevelManager::OnKeyPressed(int32_t key)
{
    // An open dialog holds back Escape only; the debug keys further down do not look at it.
    const bool blocked = IsModalDialogOpen();
    if (key == kKeyEscape && !blocked)
    {
        switch (gameState)
        {
        case LevelState::Building:
        case LevelState::Running:
            EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::Pause));
            return;
        // Leaving the build overview changes the state directly, while the pauses and the hint
        // offer go through events and so get their reports, recording changes and sounds.
        case LevelState::BuildOverview:
            SetGameState(LevelState::Building);
            return;
        case LevelState::RunPaused:
        case LevelState::BuildPaused:
            EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::Resume));
            return;
        case LevelState::HintOffer:
            EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::CloseHintOffer));
            return;
        default:
            return;
        }
    }
    // Everything below, the Return key included, works in debug builds only.
    if (!DebugUtil::IsDebugBuild())
        return;
    // Five consecutive key codes map to the visible entries 0 to 4 of the debug list.
    if (key >= kKeyDebugFirst && key < kKeyDebugFirst + 5)
    {
        if (gameState != LevelState::Running)
            return;
        ZozezEngine::GameObject* shortcut = DebugShortcut(key - kKeyDebugFirst);
        auto* widget = ZozezEngine::IsAlive(shortcut) ? shortcut->GetComponent<InputReceiver>() : nullptr;
        if (ZozezEngine::IsAlive(widget))
            widget->RefreshUpwards();
    }
    else if (key == kKeyDebugCollectibles)
    {
        RespawnCollectibles();
    }
    else if (key == kKeyReturn)
    {
        // Return toggles between building and running. It uses the ordinary events, so the same
        // checks apply, such as the one for a held part.
        if (gameState == LevelState::Running || gameState == LevelState::IntroTour)
            EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::BackToBuilding));
        else if (gameState == LevelState::Building)
            EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::Play));
    }
}

// The hint looks for the third return and the offers for a multiple of five, so one return arms at
// most one prompt.
void LevelManager::ArmReturnPrompts()
{
    ArmHintPrompt();
    ArmOfferPrompts();
}

void LevelManager::ArmHintPrompt()
{
    if (buildReturns != 3 || hintOffered)
        return;
    System::String* countKey = Key(kHintPromptCountKey);
    const int32_t n = GameProgress::GetInt(countKey, 0, ProgressTarget::Local, nullptr);
    System::String* levelKey = LevelKey(kHintPromptLevelPrefix, "");
    // The hint comes at most three times over all levels and once per level. With n at 2 it is
    // armed and 3 is stored; the next level reads 3 and stays quiet.
    if (n < 3 && !GameProgress::IsNameMarkedB(LevelName()) &&
        GameProgress::GetInt(levelKey, 0, ProgressTarget::Local, nullptr) == 0)
    {
        hintPromptPending = true;
        // Both limits are written when the prompt is armed, not when it is shown, so an armed
        // prompt that never appears still uses up its turn.
        GameProgress::SetInt(countKey, n + 1, ProgressTarget::Local);
        GameProgress::SetInt(levelKey, 1, ProgressTarget::Local);
    }
}
