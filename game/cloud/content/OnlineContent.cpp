/*
 * Drives a banner that shows a placeholder, ready content or a fallback picture for placement 1.
 * Start subscribes to the services and the game's events; Prepare and the show event request
 * content and start a timed wait, and service reports arrive through SetPlacementState. View
 * changes end in UpdateView, which takes the two flags and sets renderers, collider and button. A
 * successful show pauses the game and records this banner in the static showingInstanceId, so that
 * OnReward gives the reward only to the banner that showed the content.
 */
#include "game/cloud/content/OnlineContent.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/content/AdPlacement.h"
#include "game/cloud/content/ContentNames.h"
#include "game/cloud/content/OnlineContentService.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/GameTime.h"
#include "game/levels/LevelManager.h"
#include "game/levels/OnlineCheck.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Application.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace
{
bool DeviceReachable()
{
    return ZozezEngine::Application::get_internetReachability() != ZozezEngine::NetworkReachability::NotReachable;
}

int32_t GameState()
{
    GameFlow* flow = GameFlow::get_Instance();
    // Without a live flow the result is -1, which matches neither state that has a fallback
    // picture.
    return ZozezEngine::IsAlive(flow) ? flow->get_GameState() : -1;
}

ZozezEngine::Renderer* ChildRenderer(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child->GetComponent<ZozezEngine::Renderer>() : nullptr;
}

System::Object* NextBannerFrame()
{
    return nullptr;
}

// The class initialiser: no banner has shown the content yet.
[[maybe_unused]] const bool kNoBannerShowing = (OnlineContent::showingInstanceId = -1, true);
} // namespace

void OnlineContent::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    timeout = kTimeoutSeconds;
    RewardName = Managed::NewString("");
}

void OnlineContent::Start()
{
    clickCollider = GetComponent<ZozezEngine::Collider>();
    readyAnimation = GetComponent<ZozezEngine::Animation>();
    GameSettings* settings = GameSettings::get_Instance();
    if (!ZozezEngine::IsAlive(settings) || !settings->get_FlagH())
    {
        // Leaves before anything is subscribed or any child is looked up.
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    ZozezEngine::Transform* here = get_transform();
    placeholderRenderer = ChildRenderer(here, ContentNames::kBannerPlaceholder);
    readyRenderer = ChildRenderer(here, ContentNames::kBannerReady);
    fallbackDisplay = ChildRenderer(here, ContentNames::kBannerFallback);
    widget = GetComponent<WidgetState>();
    CloudServices::add_StateChanged(CloudDelegates::Bind<CloudAdStateEvent>(this, "SetPlacementState", 2));
    CloudServices::add_RewardReceived(CloudDelegates::Bind<CloudAdRewardEvent>(this, "OnReward", 3));
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    // Shared by all banners: one that starts clears the claim of whichever showed content before.
    showingInstanceId = -1;
    if (ZozezEngine::IsAlive(fallbackDisplay) && fallbackPictureA != nullptr && fallbackPictureB != nullptr)
    {
        const int32_t state = GameState();
        if (state == 3 || state == 4)
            fallbackDisplay->get_material()->set_mainTexture(state == 3 ? fallbackPictureA : fallbackPictureB);
    }
    OnlineCheck::Start(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnConnectivity", 1));
}

void OnlineContent::OnEnable()
{
    // The first enable does nothing, since Start makes the first check; only an enable after
    // OnDisable resets the view.
    if (!reenabled)
        return;
    // The only place that drops the lasting fallback; until then StartWait starts no wait and the
    // fallback covers even ready content.
    fallbackActive = false;
    UpdateView(false, false);
    OnlineCheck::Start(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnConnectivity", 1));
    reenabled = false;
}

void OnlineContent::OnDisable()
{
    reenabled = true;
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnConnectivity", 1));
    // Coroutines stop with the component: a wait that was running starts anew.
    waiting = false;
}

void OnlineContent::OnDestroy()
{
    CloudServices::remove_StateChanged(CloudDelegates::Bind<CloudAdStateEvent>(this, "SetPlacementState", 2));
    CloudServices::remove_RewardReceived(CloudDelegates::Bind<CloudAdRewardEvent>(this, "OnReward", 3));
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnConnectivity", 1));
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnShowConnectivity", 1));
}

void OnlineContent::OnConnectivity(bool online)
{
    // A failed server check alone changes nothing; the device must have no network as well. The
    // fallback shown here is not stored in fallbackActive, so the next placement report can
    // replace it.
    if (!online && !DeviceReachable())
        UpdateView(true, true);
}

void OnlineContent::Refresh(bool prepare)
{
    if (prepare)
    {
        Prepare();
        return;
    }
    // Set first, so the view drawn while storing the state already uses the fallback.
    fallbackActive = true;
    StorePlacementState(OnlineContentService::kStateNotReady);
    UpdateView(true, true);
}

void OnlineContent::SetPlacementState(System::String* name, int32_t state)
{
    // Reports for other placements are ignored. The banner's own code calls StorePlacementState
    // directly and needs no name.
    if (name == nullptr || !Managed::StringEquals(name, OnlineContentService::Placement(1)))
        return;
    StorePlacementState(state);
}

void OnlineContent::StorePlacementState(int32_t state)
{
    placementState = state;
    UpdateView(state == OnlineContentService::kStateReady, fallbackActive);
}

void OnlineContent::Prepare()
{
    if (!DeviceReachable())
    {
        StorePlacementState(OnlineContentService::kStateNotReady);
        // Must follow StorePlacementState, which redraws with fallbackActive and could otherwise
        // leave the placeholder showing.
        UpdateView(true, true);
        return;
    }
    if (OnlineContentService::IsPlacement1Ready())
    {
        StorePlacementState(OnlineContentService::kStateReady);
        return;
    }
    // The wait is a coroutine of this component, so it starts only while the banner is active; the
    // content is requested either way.
    if (get_isActiveAndEnabled())
        StartWait();
    StorePlacementState(OnlineContentService::kStateNotReady);
    OnlineContentService::LoadPlacement1();
}

void OnlineContent::StartWait()
{
    // Moved even when a wait is running, which extends that wait. With a timeout of 5, a wait
    // begun at 20 s and renewed at 23 s ends at 28 s.
    waitStart = ZozezEngine::Time::get_realtimeSinceStartup();
    if (waiting || fallbackActive)
        return;
    waiting = true;
    StartCoroutine(WaitForContent());
}

Managed::Enumerator OnlineContent::WaitForContent()
{
    while (ZozezEngine::Time::get_realtimeSinceStartup() < waitStart + timeout)
        co_yield NextBannerFrame();
    // UpdateView clears waiting once ready content is shown, so the deadline then passes without
    // switching to the fallback.
    if (!waiting)
        co_return;
    waiting = false;
    fallbackActive = true;
    StorePlacementState(OnlineContentService::kStateNotReady);
}

void OnlineContent::OnGameEvent(GameEvent e)
{
    if (e.code != ContentNames::kShowContentEvent)
        return;
    if (!DeviceReachable())
    {
        UpdateView(true, true);
        return;
    }
    if (OnlineContentService::IsPlacement1Ready())
    {
        // Ready content is shown only after the server check answers, in OnShowConnectivity.
        OnlineCheck::Start(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnShowConnectivity", 1));
        return;
    }
    // Content that arrives after this request only changes the view; showing it takes another
    // event.
    if (get_isActiveAndEnabled())
        StartWait();
    OnlineContentService::LoadPlacement1();
}

void OnlineContent::OnShowConnectivity(bool online)
{
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnShowConnectivity", 1));
    // The order matters: offline, ShowPlacement1 is not called at all. Either failure shows the
    // fallback and adds no pause.
    if (!online || !OnlineContentService::ShowPlacement1())
    {
        UpdateView(true, true);
        return;
    }
    showingInstanceId = GetInstanceID();
    GameTime::set_IsPaused(true);
}

void OnlineContent::OnReward(System::String* name, int32_t result, System::String*)
{
    if (name == nullptr || !Managed::StringEquals(name, OnlineContentService::Placement(1)))
        return;
    // Done for every result of this placement and by every subscribed banner, before the check of
    // who showed it.
    GameTime::set_IsPaused(false);
    // Granted when the content was watched through (1), by the banner that showed it.
    if (result != 1)
        return;
    if (showingInstanceId == GetInstanceID())
    {
        LevelManager::AdRewardGranted = true;
        // The level that starts next does not wait for the services.
        LevelManager::skipServicesPause = true;
        // A null or zero-length name marks nothing, and null entries in the extra list are
        // skipped.
        if (RewardName != nullptr && RewardName->Length() > 0)
            GameProgress::MarkName(RewardName);
        if (ExtraRewardNames != nullptr)
            for (System::String* extra : *ExtraRewardNames)
                if (extra != nullptr)
                    GameProgress::MarkName(extra);
        // Raised last, so handlers find the level flags and marked names already set.
        CloudDelegates::Raise(Rewarded, nullptr);
    }
    // Runs in every banner that hears result 1, not just the one rewarded, to have content for the
    // next show.
    if (!OnlineContentService::IsPlacement1Ready())
    {
        if (get_isActiveAndEnabled())
            StartWait();
        OnlineContentService::LoadPlacement1();
    }
}

// Fallback wins over ready: true and false show the ready picture, false and false the
// placeholder, and any call with fallback true hides both. Clicks are accepted in every case but
// the placeholder.
void OnlineContent::UpdateView(bool ready, bool fallback)
{
    ZozezEngine::GameObject* object = get_gameObject();
    if (ZozezEngine::IsNull(object))
        return;
    const bool shown = ready && !fallback;
    if (shown)
        waiting = false;
    if (ZozezEngine::IsAlive(fallbackDisplay))
    {
        const int32_t state = GameState();
        // Outside states 3 and 4 the fallback's renderer is off, yet its object is still activated
        // below when fallback is set.
        if (state == 3 || state == 4)
        {
            fallbackDisplay->set_enabled(true);
            ZozezEngine::Texture* picture = state == 3 ? fallbackPictureA : fallbackPictureB;
            if (picture != nullptr)
                fallbackDisplay->get_material()->set_mainTexture(picture);
        }
        else
            fallbackDisplay->set_enabled(false);
        fallbackDisplay->get_gameObject()->SetActive(fallback);
    }
    if (ZozezEngine::IsAlive(placeholderRenderer))
        placeholderRenderer->set_enabled(!ready && !fallback);
    if (ZozezEngine::IsAlive(readyRenderer))
        readyRenderer->set_enabled(shown);
    if (ZozezEngine::IsAlive(clickCollider))
        clickCollider->set_enabled(ready || fallback);
    // The animation is started only on an object active in the scene, and again on each update
    // that shows ready content.
    if (object->get_activeInHierarchy() && shown && ZozezEngine::IsAlive(readyAnimation))
        readyAnimation->Play();
    if (!fallback)
        return;
    ZozezEngine::Transform* parent = get_transform()->get_parent();
    if (!ZozezEngine::IsAlive(parent) || !ZozezEngine::IsAlive(fallbackDisplay))
        return;
    auto* button = parent->GetComponent<WidgetState>();
    ZozezEngine::Component* handler =
        fallbackDisplay->get_gameObject()->GetComponent(Managed::NewString(ContentNames::kFallbackHandlerType));
    // Sends the parent button's press to the fallback's handler; a missing button, handler or
    // action leaves it unchanged.
    if (ZozezEngine::IsAlive(button) && ZozezEngine::IsAlive(handler) && button->action != nullptr)
        button->action->Set(handler, Managed::NewString(ContentNames::kFallbackHandlerMethod));
}

void OnlineContent::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // The required box collider is what Start can fetch as clickCollider.
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
