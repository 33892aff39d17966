#pragma once
// The boxes the contraption collects (PartBox subclasses):
// - CollectiblePickup unlocks a part type: the first find pays the currency reward, the
//   first opening grants the part and reveals its model, and may arm a one-time hint offer;
// - CurrencyBox only pays the reward, once per box and level;
// - LevelCollectible is the level's random collectible at a CollectibleSpawnPoint; picking
//   it sends CollectiblePickedEvent.
// Rewards come from the configuration (LevelNames::kRewardSection / kRewardKey), doubled
// while the Cooldown boost is active. Main thread.

#include "game/levels/PartBox.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

class PickupNotice : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PickupNotice, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class PartBoxHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PartBoxHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class CurrencyBoxNotice : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CurrencyBoxNotice, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class CollectiblePickup : public PartBox
{
    ZZ_CLASS(CollectiblePickup, PartBox);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, partAmount);
    ZZ_FIELD(ZozezEngine::Object*, hintSubject);
    ZZ_FIELD(ZozezEngine::AnimationClip*, revealClip);
    ZZ_FIELD(ZozezEngine::Transform*, partVisual);
    ZZ_FIELD(ZozezEngine::GameObject*, visualHolder);
    ZZ_FIELD(bool, hintPending);
    ZZ_PRIVATE_FIELD(PartBoxHandler*, collectedHandlers);
    ZZ_STATIC_FIELD(PickupNotice*, AnyCollected);

    static void add_AnyCollected(PickupNotice* h);
    ZZ_METHOD(add_AnyCollected);
    static void remove_AnyCollected(PickupNotice* h);
    ZZ_METHOD(remove_AnyCollected);
    void add_Collected(PartBoxHandler* h);
    ZZ_METHOD(add_Collected);
    void remove_Collected(PartBoxHandler* h);
    ZZ_METHOD(remove_Collected);

    System::String* get_HintKey();
    ZZ_METHOD(get_HintKey);
    // Start-up: the part visual of every prefab of the game data's part list of partType.
    void BuildPartVisual();
    ZZ_METHOD(BuildPartVisual);
    void Awake() { BuildPartVisual(); }
    ZZ_METHOD(Awake);

    bool get_IsSpent() { return false; }
    ZZ_METHOD(get_IsSpent);
    System::String* get_ProgressName();
    ZZ_METHOD(get_ProgressName);
    void OnCollected();
    ZZ_METHOD(OnCollected);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
};

class CurrencyBox : public PartBox
{
    ZZ_CLASS(CurrencyBox, PartBox);

public:
    ZZ_PRIVATE_FIELD(CurrencyBoxNotice*, collectedNotices);
    ZZ_STATIC_FIELD(CurrencyBoxNotice*, AnyCollected);

    static void add_AnyCollected(CurrencyBoxNotice* h);
    ZZ_METHOD(add_AnyCollected);
    static void remove_AnyCollected(CurrencyBoxNotice* h);
    ZZ_METHOD(remove_AnyCollected);
    void add_Collected(CurrencyBoxNotice* h);
    ZZ_METHOD(add_Collected);
    void remove_Collected(CurrencyBoxNotice* h);
    ZZ_METHOD(remove_Collected);

    bool get_IsSpent() { return false; }
    ZZ_METHOD(get_IsSpent);
    System::String* get_ProgressName();
    ZZ_METHOD(get_ProgressName);
    void OnCollected();
    ZZ_METHOD(OnCollected);
};

// Marks where a level collectible may appear.
class CollectibleSpawnPoint : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CollectibleSpawnPoint, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(bool, gizmoFlag);

    // Editor drawing: a unit cube standing on the point, yellow with the flag, orange without.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);
};

class LevelCollectible : public PartBox
{
    ZZ_CLASS(LevelCollectible, PartBox);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, visualPrefab);
    ZZ_FIELD(System::String*, collectibleIdentifier);
    ZZ_FIELD(CollectibleSpawnPoint*, spawnPoint);

    // Start-up: the visual prefab as the only child.
    void SpawnVisual();
    ZZ_METHOD(SpawnVisual);
    void Awake() { SpawnVisual(); }
    ZZ_METHOD(Awake);

    void Collect();
    ZZ_METHOD(Collect);
    void OnCollected();
    ZZ_METHOD(OnCollected);
    System::String* get_ProgressName() { return Managed::NewString(""); }
    ZZ_METHOD(get_ProgressName);
};

struct CollectiblePickedEvent
{
    ZZ_STRUCT(CollectiblePickedEvent);

public:
    ZZ_FIELD(LevelCollectible*, collectible);
    CollectiblePickedEvent() = default;
    explicit CollectiblePickedEvent(LevelCollectible* picked) : collectible(picked) {}
};

namespace BoxRewards
{
// Steps 1 and 2 of a rewarding box's collection: the reward on the move to state 2, or the
// find (state 1) when there is nothing to pay.
void PayOnce(PartBox* box, const char* analyticsSource);
} // namespace BoxRewards
