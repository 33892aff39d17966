#pragma once
// The two secret boxes of a level, each remembered per level once found (it stays hidden in
// later visits) and counted in its own tally. BonusBox is collected by touch, pops (grows
// for 0.2 s, shrinks until 1 s) and hides; EffectBonusBox is collected only by a mesh effect
// of the contraption that covers it (mode 0 at once, mode 1 by focus or cone; its enabled
// flag is not consulted) and plays its own effect. Both show their reward display in front
// of the main camera half a second later. Neither raises ItemCollectedSignal. Main thread.

#include "game/levels/PartBox.h"
#include "managed/engine/Attributes.h"
#include "platform/runtime/Enumerator.h"

class MeshEffect;

class BonusBox : public PartBox
{
    ZZ_CLASS(BonusBox, PartBox);

public:
    static constexpr float kGrowSeconds = 0.2F;
    static constexpr float kPopSeconds = 1.0F;

    ZZ_PRIVATE_FIELD(bool, popping);
    ZZ_PRIVATE_FIELD(float, popTimer);
    ZZ_FIELD(ZozezEngine::Component*, rewardDisplay);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void Collect();
    ZZ_METHOD(Collect);
    void OnCollected();
    ZZ_METHOD(OnCollected);
    System::String* get_ProgressName();
    ZZ_METHOD(get_ProgressName);
    Managed::Enumerator ShowRewardRoutine();
    ZZ_METHOD(ShowRewardRoutine);
    // The bonus boxes found so far in every level (the first secret tally).
    static int32_t GetStoredCount();
    ZZ_METHOD(GetStoredCount);
};

class EffectBonusBox : public PartBox
{
    ZZ_CLASS(EffectBonusBox, PartBox);
    // Shows and hides the mesh effect on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&EffectBonusBox::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(ZozezEngine::Component*, rewardDisplay);
    ZZ_PRIVATE_FIELD(MeshEffect*, boxEffect);

    void Start();
    ZZ_METHOD(Start);
    void OnTriggerEnter(ZozezEngine::Collider* other) { CheckEffect(other); }
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerStay(ZozezEngine::Collider* other) { CheckEffect(other); }
    ZZ_METHOD(OnTriggerStay);
    void CheckEffect(ZozezEngine::Collider* other);
    ZZ_METHOD(CheckEffect);
    void SetHidden(bool value);
    ZZ_METHOD(SetHidden);
    void Collect();
    ZZ_METHOD(Collect);
    void OnCollected();
    ZZ_METHOD(OnCollected);
    System::String* get_ProgressName();
    ZZ_METHOD(get_ProgressName);
    Managed::Enumerator ShowRewardRoutine();
    ZZ_METHOD(ShowRewardRoutine);
    // The effect boxes found so far in every level (the second secret tally).
    static int32_t GetStoredCount();
    ZZ_METHOD(GetStoredCount);
};

// The two special box kinds under the names the screens use.
using SpecialBoxA = BonusBox;
using SpecialBoxB = EffectBonusBox;

// The bonus boxes' tally after a pickup, against the thresholds of the four tally
// achievements, one test each: reached when the tally is at least the threshold.
class BonusBoxTallyPredicate : public System::Object
{
    ZZ_CLASS(BonusBoxTallyPredicate, System::Object);

public:
    ZZ_FIELD(int32_t, count);

    bool ReachedFirst(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(ReachedFirst);
    bool ReachedSecond(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(ReachedSecond);
    bool ReachedThird(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(ReachedThird);
    bool ReachedFourth(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(ReachedFourth);
};

// The effect boxes' tally after a pickup, against the threshold of their tally achievement.
class EffectBonusBoxTallyPredicate : public System::Object
{
    ZZ_CLASS(EffectBonusBoxTallyPredicate, System::Object);

public:
    ZZ_FIELD(int32_t, count);

    bool Reached(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(Reached);
};

namespace SecretBoxes
{
// The found flag's key of the current level, with the effect box's suffix when asked.
System::String* FoundKey(bool effectBox);
// The reward display's object instantiated 50 units in front of the main camera; a missing
// display or camera raises NullReferenceException.
void ShowReward(ZozezEngine::Component* rewardDisplay);
} // namespace SecretBoxes
