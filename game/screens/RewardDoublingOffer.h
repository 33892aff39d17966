#pragma once
// RewardDoublingOffer: the result screen's offer to double the coin rewards. It shows its
// renderers and colliders only once armed, and then while the reward-doubling cooldown is
// not running (it follows the cooldown's changes; with no cooldown the offer stands). A
// press opens the hub's offer dialog. Main thread.

#include "managed/engine/MonoBehaviour.h"

class RewardDoublingOffer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RewardDoublingOffer, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kOfferDialog = "DoubleRewardOffer";

    ZZ_FIELD_FLAGS(ZozezEngine::MonoBehaviour*, owner, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, armed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, subscribed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // Hidden until armed.
    void Awake();
    ZZ_METHOD(Awake);
    void set_Owner(ZozezEngine::MonoBehaviour* value) { owner = value; }
    ZZ_METHOD(set_Owner);
    // Refreshes from the cooldown and follows its changes from now on.
    void Arm();
    ZZ_METHOD(Arm);
    // The cooldown's change notification.
    void OnCooldownChanged(bool active);
    ZZ_METHOD(OnCooldownChanged);
    void OnPressed();
    ZZ_METHOD(OnPressed);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

private:
    void Show(bool shown);
};
