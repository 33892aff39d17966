// The level's reaction to game events and keys, and the prompts armed on a return to
// building.

#include "game/levels/LevelManager.h"

#include "game/core/EventDispatcher.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/InputReceiver.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/levels/DebugShortcutList.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/PartConnectors.h"
#include "game/levels/LevelSoundSet.h"
#include "game/savedata/DebugUtil.h"
#include "game/services/Services.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
System::String* Key(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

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

void LevelManager::OnEnable()
{
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    EventDispatcher<ContraptionChangedEvent>::Subscribe(
        EventDispatcher<ContraptionChangedEvent>::MakeHandler(this, "OnContraptionChanged"));
    if (keyHandler == nullptr)
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "OnKeyPressed", 1, 0);
        keyHandler = Managed::CreateDelegate(Managed::ClassOf<IntCodeHandler>(), this, method);
    }
    SharedEvents::add_First(static_cast<IntCodeHandler*>(keyHandler));
    ListenForCollectibles(true);
}

void LevelManager::OnContraptionChanged(ContraptionChangedEvent e)
{
    if (ZozezEngine::IsAlive(contraptionProto) && e.contraption == contraptionProto)
        PartConnectors::UpdateAll(contraptionProto);
}

void LevelManager::OnDisable()
{
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    EventDispatcher<ContraptionChangedEvent>::Unsubscribe(
        EventDispatcher<ContraptionChangedEvent>::MakeHandler(this, "OnContraptionChanged"));
    SharedEvents::remove_First(static_cast<IntCodeHandler*>(keyHandler));
    ListenForCollectibles(false);
}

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
    const int32_t state = gameState;
    switch (code)
    {
    case 1:
        if (state == 9)
            ReportLevelEvent(Key(LevelFlowNames::kRunPauseToBuildEvent), ReportLevel());
        else if (state == 10)
            ReportLevelEvent(Key(LevelFlowNames::kBuildPauseToBuildEvent), ReportLevel());
        if (ZozezEngine::IsAlive(buildUi))
            buildUi->get_transform()->set_position(get_StartPosition());
        if (ZozezEngine::IsAlive(contraptionProto))
            contraptionProto->get_transform()->set_position(get_StartPosition());
        if (unloadTimer > kUnloadInterval)
        {
            unloadTimer = 0.0F;
            ZozezEngine::Resources::UnloadUnusedAssets();
        }
        if (ZozezEngine::IsAlive(buildUi))
            buildUi->OnReturnToBuilding();
        if (customMode && ZozezEngine::IsAlive(buildUi) && buildUi->get_NewItems()->Count() > 0)
        {
            DestroyRunningContraption();
            SetGameState(14);
        }
        else
        {
            SetGameState(1);
        }
        break;
    case 2:
        if (ZozezEngine::IsAlive(buildUi) && buildUi->get_HeldIndex() != -1)
            break;
        if (state == 1)
            ReportRunStart();
        ReportPlayAchievement();
        if (state == 1)
        {
            RestartRecordingForRun();
            if (LevelSoundSet* sounds = LevelSoundSet::Get())
                PlayLevelClip(sounds->playClip);
        }
        SetGameState(state == 1 ? 6 : 7);
        break;
    case 3:
        LeaveLevel();
        break;
    case 4:
        // The level after this one is asked for before the flow moves on.
        if (GameFlow::get_IsInstantiated())
        {
            GameFlow::get_Instance()->AddNextLevelCount();
            GameFlow::get_Instance()->PreloadNextLevel();
        }
        ReportNextLevel();
        if (GameFlow::get_IsInstantiated())
            GameFlow::get_Instance()->AdvanceAfterLevel();
        break;
    case 6:
        SetGameState(state == 6 ? 5 : 4);
        break;
    case 7:
        ReportClear();
        if (ZozezEngine::IsAlive(buildUi))
            buildUi->ClearContraption();
        break;
    case 8:
        if (state == 1)
            ReportLevelEvent(Key(LevelFlowNames::kBuildPauseEvent), ReportLevel());
        else if (state == 6)
            ReportPause();
        PauseRecordingForLevel();
        SetGameState(state == 6 ? 9 : 10);
        break;
    case 9:
        if (GameProgress::GetBool(Key(kDemosUnlockedKey), false, ProgressTarget::Local, nullptr))
        {
            if (demoContraptions->Count() == 1)
                GameProgress::SetBool(LevelKey("", kDemoSeenSuffix), true, ProgressTarget::Local);
            ReportItemUse(0);
            SetGameState(12);
        }
        else
        {
            SetLoadMode(1);
            ShowInfoDialog(Key(LevelFlowNames::kDemoDialog));
        }
        break;
    case 10:
        ReloadLevel();
        break;
    case 13:
        SetGameState(state == 5 ? 7 : 1);
        break;
    case 14:
        if (state == 10)
            ReportLevelEvent(Key(LevelFlowNames::kBuildResumeEvent), ReportLevel());
        else if (state == 9)
            ReportLevelEvent(Key(LevelFlowNames::kRunResumeEvent), ReportLevel());
        ResumeRecordingForLevel();
        SetGameState(state == 9 ? 7 : 1);
        break;
    case 15:
        DestroyRunningContraption();
        SetGameState(6);
        break;
    case 19:
        if (EventManager::get_IsInstantiated())
            EventManager::get_Instance()->ShowDialog(nullptr, Key(LevelFlowNames::kInfoDialog));
        break;
    case 20:
    case 29:
        SetGameState(1);
        break;
    case 21:
        MoveBuildAreaToRunning();
        SetGameState(1);
        break;
    case 26:
        stateBeforeHint = state;
        SetGameState(13);
        if (LevelSoundSet* sounds = LevelSoundSet::Get())
            PlayLevelClip(sounds->hintClip);
        {
            System::String* offers = Key(LevelFlowNames::kHintOfferCountKey);
            GameProgress::SetInt(offers, GameProgress::GetInt(offers, 0, ProgressTarget::Local, nullptr) + 1,
                                 ProgressTarget::Local);
        }
        hintOffered = true;
        ReportLevelEvent(Key(LevelFlowNames::kHintOfferEvent), ReportLevel());
        break;
    case 27:
        if (LevelSoundSet* sounds = LevelSoundSet::Get())
            PlayLevelClip(sounds->closeClip);
        SetGameState(levelCompleted ? 8 : stateBeforeHint);
        break;
    case 28:
        SetGameState(16);
        break;
    case 30:
        SetGameState(1);
        SetLoadMode(0);
        hintAfterCamera = true;
        break;
    case 33:
        GameFlow::LoadSceneOfState2(1);
        break;
    case 34:
    case 35:
    case 36:
    case 44:
        UseItem(code);
        break;
    case 37:
        UseItemA();
        break;
    case 38:
        demoIndex = demoIndex + 1 >= demoContraptions->Count() ? 0 : demoIndex + 1;
        SetGameState(19);
        if (firstDemoPending)
            firstDemoPending = false;
        else
            fastDemo = true;
        break;
    case 39:
        SetGameState(1);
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
    case 40:
    case 41:
    case 42:
        SwitchContraptionSlot(code - 40);
        break;
    default:
        break;
    }
}

void LevelManager::OnKeyPressed(int32_t key)
{
    const bool blocked = IsModalDialogOpen();
    if (key == kKeyEscape && !blocked)
    {
        switch (gameState)
        {
        case 1:
        case 6:
            EventDispatcher<GameEvent>::Send(GameEvent(8));
            return;
        case 4:
            SetGameState(1);
            return;
        case 9:
        case 10:
            EventDispatcher<GameEvent>::Send(GameEvent(14));
            return;
        case 13:
            EventDispatcher<GameEvent>::Send(GameEvent(27));
            return;
        default:
            return;
        }
    }
    if (!DebugUtil::IsDebugBuild())
        return;
    if (key >= kKeyDebugFirst && key < kKeyDebugFirst + 5)
    {
        if (gameState != 6)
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
        if (gameState == 6 || gameState == 3)
            EventDispatcher<GameEvent>::Send(GameEvent(1));
        else if (gameState == 1)
            EventDispatcher<GameEvent>::Send(GameEvent(2));
    }
}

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
    if (n < 3 && !GameProgress::IsNameMarkedB(LevelName()) &&
        GameProgress::GetInt(levelKey, 0, ProgressTarget::Local, nullptr) == 0)
    {
        hintPromptPending = true;
        GameProgress::SetInt(countKey, n + 1, ProgressTarget::Local);
        GameProgress::SetInt(levelKey, 1, ProgressTarget::Local);
    }
}
