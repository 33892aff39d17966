/*
 * Runs the scene of the named-level menu through its lifecycle methods: Awake makes the first
 * level playable, Start dresses the scene, and OnEnable and OnDisable attach and detach one set of
 * handlers. The code handlers share one shape, an integer code that they compare with their own,
 * so a single method can listen to several events. The class keeps no progress itself: open flags
 * live in GameProgress, the level list in levelList, and scene changes go through GameFlow.
 */
#include "game/screens/NamedLevelMenu.h"

#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/GameTime.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/AchievementManager.h"
#include "game/services/Services.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

// Writes to the progress store only when the first level is not open yet, so coming back to the
// menu changes nothing. A missing or empty list, or an empty first entry, opens no level.
// NamedLevelButton decides its look at its own start, so the flag has to be set by then.
void NamedLevelMenu::Awake()
{
    if (!ZozezEngine::IsAlive(levelList) || levelList->levels == nullptr || levelList->levels->get_Count() == 0)
        return;
    LevelReference* first = levelList->levels->Get(0);
    if (first == nullptr || GameProgress::IsLevelOpen(first->name))
        return;
    GameProgress::SetLevelOpen(first->name, true);
    GameProgress::MarkName(first->name);
}

void NamedLevelMenu::Start()
{
    if (GameFlow* flow = GameFlow::get_Instance(); ZozezEngine::IsAlive(flow))
        flow->SelectSpecialLevels();
    CurrencyCounter::ShowAt(get_transform(), 1, true);
    // With no manager instantiated, the button keeps the state the scene gave it.
    if (AchievementManager::get_IsInstantiated())
        if (ZozezEngine::Transform* button = ScreenUtil::Child(get_gameObject(), kPlatformButton))
            button->get_gameObject()->SetActive(AchievementManager::get_Instance()->QueryPlatform());
    GameData* data = get_GameData();
    if (data != nullptr && ZozezEngine::IsAlive(data->namedMenuDecoration))
    {
        auto* decoration = Managed::Cast<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(data->namedMenuDecoration));
        decoration->get_transform()->set_parent(get_transform());
    }
}

void NamedLevelMenu::OnEnable()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnCode31"));
    // The back key as the player gives it: the shared key event (a panel on top takes it);
    // the hub's screen event carries the keys too, so it feeds only the code 31 handler.
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnCode27"));
    CodeEvent::add_Raised(HudEvents::Make<IntCodeHandler>(this, "OnCode31"));
    EventManager::add_ServiceOverlayRequested(HudEvents::Make<IntCodeHandler>(this, "OnCode31"));
    SoundManager::add_Resumed(ScreenUtil::MethodDelegate<PanelCallback>(this, "OnResume", 0));
}

// Mirrors OnEnable line for line. The delegates are made anew here, so a removal matches its
// subscription by target and method name: a handler renamed or added above needs the same change
// below, or it stays attached after the menu is disabled.
void NamedLevelMenu::OnDisable()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnCode31"));
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnCode27"));
    CodeEvent::remove_Raised(HudEvents::Make<IntCodeHandler>(this, "OnCode31"));
    EventManager::remove_ServiceOverlayRequested(HudEvents::Make<IntCodeHandler>(this, "OnCode31"));
    SoundManager::remove_Resumed(ScreenUtil::MethodDelegate<PanelCallback>(this, "OnResume", 0));
}

void NamedLevelMenu::OnResume()
{
    if (GameTime::get_IsPaused())
        GameTime::set_IsPaused(false);
}

// A name that is not in the list and a missing list both come back from FindLevel as null, so both
// end in the default name.
System::String* NamedLevelMenu::GetLevelShortName(System::String* name)
{
    LevelReference* level = FindLevel(name);
    return level != nullptr ? level->get_ShortName() : Managed::NewString(kDefaultShortName);
}

void NamedLevelMenu::StartLevel(System::String* name)
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsAlive(flow))
        flow->LoadSpecialLevel(name);
}

void NamedLevelMenu::OnBack()
{
    GameFlow::LoadSceneOfState2(1);
}

void NamedLevelMenu::ShowLeaderboards()
{
    if (AchievementManager::get_IsInstantiated())
        AchievementManager::get_Instance()->ShowLeaderboards();
}

// Attached to three events, one of which carries other codes too: a 27 from the hub's screen event
// arrives here and is dropped.
void NamedLevelMenu::OnCode31(int32_t code)
{
    if (code != 31)
        return;
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowFrontPanel();
}

void NamedLevelMenu::OnCode27(int32_t code)
{
    if (code != 27)
        return;
    // A dialog on top takes the back key itself.
    auto* dialog = Managed::As<DialogWidget>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<DialogWidget>()));
    // A dialog that exists but is inactive in the hierarchy does not hold the key, so the menu
    // still goes back.
    if (!ZozezEngine::IsAlive(dialog) || !dialog->get_gameObject()->get_activeInHierarchy())
        OnBack();
}
