#pragma once
// HideableObject: the simplest pickup. Any trigger contact, unless collected already or the
// level is completed (state 8), spawns its effect, plays the pickup clip, sends
// ItemCollectedSignal and hides it: renderers off, descendants inactive, box collider off,
// body kinematic. InflatingTarget: a part of the running contraption carrying the inflater
// tag that touches it within 2 units of the contraption's camera target part makes it swell
// and rise for about a second, burst, count one level event and remove itself. Main thread.

#include "game/core/GameBehaviour.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Collider.h"
#include "platform/runtime/Enumerator.h"

class HideableObject : public GameBehaviour
{
    ZZ_CLASS(HideableObject, GameBehaviour);
    // Hiding switches off the box collider on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&HideableObject::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, pickupEffect);
    ZZ_FIELD(bool, collected);
    ZZ_FIELD(bool, hidden);

    bool get_IsCollected() { return collected; }
    ZZ_METHOD(get_IsCollected);
    bool get_IsHidden() { return hidden; }
    ZZ_METHOD(get_IsHidden);
    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    void Hide();
    ZZ_METHOD(Hide);
    static void HideDescendants(ZozezEngine::Transform* t);
    ZZ_METHOD(HideDescendants);
};

class InflatingTarget : public GameBehaviour
{
    ZZ_CLASS(InflatingTarget, GameBehaviour);

public:
    static constexpr float kReach = 2.0F;
    static constexpr float kSpeedStep = 0.03F;
    static constexpr float kStepSeconds = 0.03F;
    static constexpr float kBurstSeconds = 1.5F;

    ZZ_FIELD(bool, triggered);

    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    void CheckContact(ZozezEngine::Transform* t);
    ZZ_METHOD(CheckContact);
    Managed::Enumerator BurstRoutine();
    ZZ_METHOD(BurstRoutine);
};
