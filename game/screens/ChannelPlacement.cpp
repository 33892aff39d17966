/*
 * Shows and hides one named ads placement as the component starts and ends, the service state
 * changes and the channel screen opens and closes. Start and OnServiceState lead to
 * ShowWithoutReadyTest, which asks ScreenAllowsPlacement first. OnAdAction hides the placement and
 * opens the channel screen, and OnChannelState shows it again when that screen closes. The service
 * listeners belong to OnEnable and OnDisable, the channel state listener to Start and OnDestroy.
 */
#include "game/screens/ChannelPlacement.h"

#include "game/cloud/CloudServices.h"
#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/levels/LevelManager.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/VideoChannelScreen.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;

namespace
{
// Binds a method of ChannelPlacement by name and argument count. Both must match a registered
// method, so a handler that is renamed or gains a parameter needs its calls here changed too.
template <class D> D* Handler(ChannelPlacement* target, const char* method, int arguments)
{
    return static_cast<D*>(Managed::CreateDelegate(
        Managed::ClassOf<D>(), target, Managed::FindMethod(Managed::ClassOf<ChannelPlacement>(), method, arguments, 0)));
}

System::String* PlacementName()
{
    return Managed::NewString(CloudScreenNames::kChannelPlacement);
}

bool FlagAOn()
{
    GameSettings* settings = GameSettings::get_Instance();
    return IsAlive(settings) && settings->get_FlagA();
}
} // namespace

void ChannelPlacement::OnEnable()
{
    if (!CloudServices::get_IsReady())
        return;
    CloudServices::add_StateChanged(Handler<CloudAdStateEvent>(this, "OnServiceState", 2));
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->AddStateListener(Handler<Bml::ServiceAds_OpenLinkCallback>(this, "OnAdAction", 2));
}

void ChannelPlacement::OnDisable()
{
    if (!CloudServices::get_IsReady())
        return;
    // This delegate is built afresh with the same target and method; removal relies on delegates
    // comparing by those two, not by identity.
    CloudServices::remove_StateChanged(Handler<CloudAdStateEvent>(this, "OnServiceState", 2));
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->AddStateListener(nullptr);
}

void ChannelPlacement::Start()
{
    // Added here and not in OnEnable, so the listener outlasts a spell of being inactive;
    // OnChannelState tests the object's active flag for that case.
    CloudServices::add_VideoChannelState(Handler<CloudChannelLoadedEvent>(this, "OnChannelState", 1));
    ZozezEngine::Transform* child = get_transform()->Find(Managed::NewString(CloudScreenNames::kChannelSceneLabel));
    sceneLabel = IsAlive(child) ? child->GetComponent<ZozezEngine::TextMesh>() : nullptr;
    GameFlow* flow = GameFlow::get_Instance();
    if (IsAlive(sceneLabel) && IsAlive(flow))
        sceneLabel->set_text(flow->GetCurrentSceneKey());
    ShowIfAllowed();
}

void ChannelPlacement::OnDestroy()
{
    CloudServices::remove_VideoChannelState(Handler<CloudChannelLoadedEvent>(this, "OnChannelState", 1));
    if (CloudServices::get_IsReady() && FlagAOn())
        if (Bml::ServiceAds* ads = CloudServices::get_Ads())
            ads->Hide(PlacementName());
}

void ChannelPlacement::OnServiceState(System::String*, int32_t state)
{
    if (state != 3 || !CloudServices::get_IsReady() || !FlagAOn())
        return;
    // While the channel screen is open the placement stays hidden; OnChannelState brings it back
    // on close.
    if (IsAlive(channelScreen) && channelScreen->get_activeInHierarchy())
        return;
    ShowWithoutReadyTest();
}

void ChannelPlacement::OnChannelState(int32_t state)
{
    if (state != VideoChannelScreen::kViewClosed || !CloudServices::get_IsReady() || !get_gameObject()->get_activeSelf())
        return;
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->Show(PlacementName());
}

bool ChannelPlacement::OnAdAction(System::String* name, System::String* action)
{
    // Another placement or another action gives false; this one gives true even when there is no
    // channel screen to open.
    if (!Managed::StringEquals(name, PlacementName()) ||
        !Managed::StringEquals(action, Managed::NewString(CloudScreenNames::kChannelAction)))
        return false;
    if (CloudServices::get_IsReady())
        if (Bml::ServiceAds* ads = CloudServices::get_Ads())
            ads->Hide(PlacementName());
    VideoChannelScreen* screen = IsAlive(channelScreen) ? channelScreen->GetComponent<VideoChannelScreen>() : nullptr;
    if (IsAlive(screen))
        screen->Open(false, Managed::NewString(""));
    return true;
}

void ChannelPlacement::ShowIfAllowed()
{
    if (CloudServices::get_IsReady())
        ShowWithoutReadyTest();
}

bool ChannelPlacement::ScreenAllowsPlacement()
{
    if (!FlagAOn())
        return false;
    // No live level counts as a menu and allows the placement; a live level in a state other than
    // the two paused ones refuses it.
    auto* level = static_cast<LevelManager*>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    return !IsAlive(level) || level->get_GameState() == LevelState::RunPaused ||
           level->get_GameState() == LevelState::BuildPaused;
}

void ChannelPlacement::ShowWithoutReadyTest()
{
    if (!ScreenAllowsPlacement())
        return;
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->Show(PlacementName());
}

// Sends nothing unless the settings are alive with analytics on and the logger is alive. The value
// travels as the single entry of the parameter map.
void ChannelPlacement::LogEventWithValue(System::String* eventName, System::String* value)
{
    GameSettings* settings = GameSettings::get_Instance();
    AnalyticsLogger* logger = AnalyticsLogger::get_Instance();
    if (!IsAlive(settings) || !settings->get_AnalyticsEnabled() || !IsAlive(logger))
        return;
    auto* values = AnalyticsLogger::ParameterMap::New();
    values->set_Item(Managed::NewString(CloudScreenNames::kChannelValueKey), value);
    logger->LogEvent(eventName, values, false);
}

void ChannelPlacement::OnReplay()
{
    GameFlow* flow = GameFlow::get_Instance();
    LogEventWithValue(Managed::NewString(CloudScreenNames::kReplayEvent),
                      IsAlive(flow) ? flow->GetCurrentSceneKey() : Managed::NewString(""));
    // Plays whether or not the event was logged, since LogEventWithValue just returns when
    // analytics is off.
    GameplayRecorder::playLastRecording();
}
