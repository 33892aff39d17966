#pragma once
// AdPlacement: one ad placement driven for a screen. It prepares the placement (connection
// check, content request, a wait of at most 10 s of game time), shows it, follows the SDK's
// state and reward reports, pauses the game while a shown placement runs and reports each
// outcome through the owner's callbacks. Every reward result but "watched through" gives
// the game back; a pause this controller made also ends when the content closes without a
// pending reward and at Dispose. A plain object the owner disposes (its finalizer disposes
// it too); a wait still running at Dispose reports no content when it runs out, unless the
// controller was cancelled first. Main thread.

#include "platform/runtime/Enumerator.h"
#include "platform/runtime/Managed.h"

#include <cstdint>

// void (): one of the controller's outcomes.
class AdPlacementAction : public System::MulticastDelegate
{
    ZZ_CLASS_EX(AdPlacementAction, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class AdPlacement : public System::Object
{
    ZZ_CLASS(AdPlacement, System::Object);
    ZZ_IMPLEMENTS(System::IDisposable);

public:
    enum State : int32_t
    {
        kLoading = 0,
        kUnavailable = 1,
        kReady = 2,
        kRewardGranted = 3,
        kIdle = 4,
        kRewardNotEarned = 5,
        kRewardPending = 6,
    };
    static constexpr float kWaitSeconds = 10.0F;

    ZZ_FIELD(AdPlacementAction*, OnUnavailable);
    ZZ_FIELD(AdPlacementAction*, OnReady);
    ZZ_FIELD(AdPlacementAction*, OnRewardGranted);
    ZZ_FIELD(AdPlacementAction*, OnLoading);
    ZZ_FIELD(AdPlacementAction*, OnRewardNotEarned);
    ZZ_FIELD(bool, disposed);
    ZZ_FIELD(System::String*, placement);
    ZZ_FIELD(int32_t, state);
    // This controller paused the game for a shown placement.
    ZZ_FIELD(bool, pausedGame);

    static AdPlacement* New(System::String* placement);

    void Prepare();
    ZZ_METHOD(Prepare);
    void Show();
    ZZ_METHOD(Show);
    void Cancel();
    ZZ_METHOD(Cancel);
    void Dispose();
    ZZ_METHOD(Dispose);
    // A routine that waits that many seconds and then runs the action; with none it ends at once.
    static Managed::Enumerator InvokeAfter(float seconds, AdPlacementAction* action);
    // The finalizer: Dispose (suppressed once Dispose has run).
    static void ZzFinalize(System::Object* object);

    // The connection checker's and the cloud services' callbacks.
    void OnLoadCheck(bool online);
    ZZ_METHOD(OnLoadCheck);
    void OnShowCheck(bool online);
    ZZ_METHOD(OnShowCheck);
    void OnAdStateChanged(System::String* name, int32_t adState);
    ZZ_METHOD(OnAdStateChanged);
    void OnAdReward(System::String* name, int32_t result, System::String* text);
    ZZ_METHOD(OnAdReward);

    void Enter(int32_t next);
    ZZ_METHOD(Enter);

private:
    Managed::Enumerator WaitForContent();
    void Call(AdPlacementAction* action);
    void SetPaused(bool paused);
    void RemoveChecks();
};
