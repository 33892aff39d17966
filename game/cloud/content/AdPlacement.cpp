/*
 * Runs one placement as a state machine that tells the owner each outcome. Prepare goes through
 * Enter to ready or loading; loading asks OnlineCheck, and OnLoadCheck then requests the content
 * and starts a timed wait. Show asks OnlineCheck again, and OnShowCheck opens the content and
 * pauses the game. The SDK's events return through OnAdStateChanged and OnAdReward, which drop
 * reports naming another placement. These paths share state, where kIdle makes load answers fall
 * away, and pausedGame, which records whose pause it is.
 */
#include "game/cloud/content/AdPlacement.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/content/OnlineContentService.h"
#include "game/hud/GameTime.h"
#include "game/levels/OnlineCheck.h"
#include "game/services/Services.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Strings.h"

namespace
{
bool Reachable()
{
    return ZozezEngine::Application::get_internetReachability() != ZozezEngine::NetworkReachability::NotReachable;
}

System::Object* NextFrame()
{
    return nullptr;
}
} // namespace

AdPlacement* AdPlacement::New(System::String* name)
{
    auto* controller = Managed::New<AdPlacement>();
    controller->placement = name;
    // Must be set here: kLoading is 0, so with a zeroed state the first Enter(kLoading) would
    // return without loading.
    controller->state = kIdle;
    CloudServices::add_StateChanged(CloudDelegates::Bind<CloudAdStateEvent>(controller, "OnAdStateChanged", 2));
    CloudServices::add_RewardReceived(CloudDelegates::Bind<CloudAdRewardEvent>(controller, "OnAdReward", 3));
    return controller;
}

void AdPlacement::Call(AdPlacementAction* action)
{
    CloudDelegates::Raise(action, nullptr);
}

void AdPlacement::SetPaused(bool paused)
{
    if (paused)
    {
        pausedGame = true;
        GameTime::set_IsPaused(true);
        return;
    }
    // Only the controller that paused the game gives it back.
    if (!pausedGame)
        return;
    pausedGame = false;
    GameTime::set_IsPaused(false);
}

// Asking for the current state does nothing, so repeated Prepare calls while loading start no
// second check. Except for kLoading, the callback runs before state changes, so a callback reading
// state sees the old value.
void AdPlacement::Enter(int32_t next)
{
    if (next == state)
        return;
    if (next == kLoading)
    {
        // Set before the check starts, because OnlineCheck can answer from a recent result inside
        // Start, and OnLoadCheck requests content only in kLoading.
        state = kLoading;
        Call(OnLoading);
        if (!Reachable())
        {
            Enter(kUnavailable);
            return;
        }
        OnlineCheck::Start(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnLoadCheck", 1));
        return;
    }
    switch (next)
    {
    case kReady:
        Call(OnReady);
        break;
    case kRewardGranted:
        Call(OnRewardGranted);
        break;
    case kRewardNotEarned:
        Call(OnRewardNotEarned);
        break;
    case kUnavailable:
    case kIdle:
        Call(OnUnavailable);
        break;
    default:
        break;
    }
    state = next;
}

void AdPlacement::Prepare()
{
    Enter(OnlineContentService::IsPlacementReady(placement) ? kReady : kLoading);
}

void AdPlacement::Show()
{
    OnlineCheck::Start(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnShowCheck", 1));
}

void AdPlacement::RemoveChecks()
{
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnLoadCheck", 1));
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnShowCheck", 1));
}

void AdPlacement::Cancel()
{
    RemoveChecks();
    // An idle controller has nothing to report. After Cancel, kIdle also lets a wait that is still
    // running end without calling the owner.
    if (state != kIdle)
        Call(OnUnavailable);
    state = kIdle;
}

void AdPlacement::Dispose()
{
    if (disposed)
        return;
    CloudServices::remove_StateChanged(CloudDelegates::Bind<CloudAdStateEvent>(this, "OnAdStateChanged", 2));
    CloudServices::remove_RewardReceived(CloudDelegates::Bind<CloudAdRewardEvent>(this, "OnAdReward", 3));
    RemoveChecks();
    // A pause this controller made does not outlive it.
    SetPaused(false);
    disposed = true;
    Managed::SuppressFinalize(this);
}

void AdPlacement::ZzFinalize(System::Object* object)
{
    static_cast<AdPlacement*>(object)->Dispose();
}

void AdPlacement::OnLoadCheck(bool online)
{
    if (disposed || state == kIdle)
        return;
    if (online && state == kLoading)
    {
        CoroutineHost* host = CoroutineHost::get_Instance();
        if (ZozezEngine::IsAlive(host))
            host->StartCoroutine(WaitForContent());
        OnlineContentService::Load(placement);
        return;
    }
    // Offline is reported from ready too, not just from loading; only idle and unavailable stay
    // quiet.
    if (!online && state != kUnavailable)
    {
        Call(OnUnavailable);
        state = kUnavailable;
    }
}

// Adds up frame time until the content is ready, the controller is idle or the limit is passed.
// With frames of 0.25 s the loop body runs 41 times and stops at 10.25. Ready content ends the
// wait silently; a timeout goes through OnAdStateChanged as if the SDK had reported it.
Managed::Enumerator AdPlacement::WaitForContent()
{
    float waited = 0.0F;
    while (waited <= kWaitSeconds)
    {
        waited += ZozezEngine::Time::get_deltaTime();
        if (OnlineContentService::IsPlacementReady(placement))
            break;
        if (state == kIdle)
            co_return;
        co_yield NextFrame();
    }
    if (!OnlineContentService::IsPlacementReady(placement))
        OnAdStateChanged(placement, OnlineContentService::kStateNotReady);
}

void AdPlacement::OnShowCheck(bool online)
{
    OnlineCheck::RemoveCallback(CloudDelegates::Bind<OnlineCheckCallback>(this, "OnShowCheck", 1));
    if (disposed || !online)
        return;
    // The pause comes after a successful Show, so a failed one adds none.
    if (!OnlineContentService::Show(placement))
    {
        Call(OnUnavailable);
        return;
    }
    SetPaused(true);
}

void AdPlacement::OnAdStateChanged(System::String* name, int32_t adState)
{
    // Dispose unsubscribes this from the SDK's reports; only a running wait still reports here.
    if (name == nullptr || !Managed::StringEquals(name, placement))
        return;
    // The content closed (its view hidden): a showing without a reward result gives the game back.
    if (adState == OnlineContentService::kStateHidden && state != kRewardPending)
        SetPaused(false);
    // Tested after the pause is handled, so content that closes after Cancel still resumes the
    // game.
    if (state == kIdle)
        return;
    if (adState == OnlineContentService::kStateReady)
    {
        if (state != kReady)
        {
            Call(OnReady);
            state = kReady;
        }
        return;
    }
    if (state != kUnavailable)
    {
        Call(OnUnavailable);
        state = kUnavailable;
    }
}

void AdPlacement::OnAdReward(System::String* name, int32_t result, System::String*)
{
    if (disposed || name == nullptr || !Managed::StringEquals(name, placement))
        return;
    switch (result)
    {
    case 0:
        Enter(kRewardNotEarned);
        break;
    case 1:
        // Set directly because this result has no callback. The state keeps OnAdStateChanged from
        // ending the pause if the content hides before the reward is confirmed.
        state = kRewardPending;
        break;
    case 2:
        Enter(kRewardGranted);
        break;
    case 3:
        Enter(kUnavailable);
        break;
    default:
        break;
    }
    // Watched through: paused while the reward is confirmed; any other result gives the game back.
    if (result == 1)
        SetPaused(true);
    else
    {
        // Unlike SetPaused(false), this resumes the game whoever paused it, and it does so after
        // the outcome callback has run.
        pausedGame = false;
        GameTime::set_IsPaused(false);
    }
}

Managed::Enumerator AdPlacement::InvokeAfter(float seconds, AdPlacementAction* action)
{
    if (action == nullptr)
        co_return;
    co_yield ZozezEngine::WaitForSeconds::New(seconds);
    Managed::InvokeDelegate(action, nullptr);
}
