#pragma once
// FloatingBalloon: a buoyant level prop on a spring tether, usually carrying a collectible.
// In the physics step it pulls up with liftForce below hoverHeight, and with liftForce times
// |y - hoverHeight - 1| above it (zero one unit up, growing again higher; the tether holds
// it). It pops (sound, effect, object hidden) when its carried box is taken, or is released
// (tether and string gone) when popsWithEffect is clear; a hit faster than popSpeed
// releases it and pops it. Level states 1, 6 and 14 put it back with its tether's saved
// settings (one that started without a tether comes back without one). A balloon whose box
// was collected already removes its parent at start. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Joint.h"

class LineLink;
class PartBox;

// The tether's settings, restored onto a re-added spring joint (its spring strength is not
// among them).
class BalloonTetherSettings : public System::Object
{
    ZZ_CLASS(BalloonTetherSettings, System::Object);

public:
    ZZ_FIELD(ZozezEngine::Vector3, anchor);
    ZZ_FIELD(ZozezEngine::Vector3, connectedAnchor);
    ZZ_FIELD(ZozezEngine::Rigidbody*, connectedBody);
    ZZ_FIELD(bool, autoConfigureConnectedAnchor);
    ZZ_FIELD(float, breakForce);
    ZZ_FIELD(float, breakTorque);
    ZZ_FIELD(float, damper);
    ZZ_FIELD(float, minDistance);
    ZZ_FIELD(float, maxDistance);
    ZZ_FIELD(bool, enableCollision);

    static BalloonTetherSettings* From(ZozezEngine::SpringJoint* joint);
    void ApplyTo(ZozezEngine::SpringJoint* joint);
};

class FloatingBalloon : public GameBehaviour
{
    ZZ_CLASS(FloatingBalloon, GameBehaviour);
    // Lifts its own rigid body and draws its string with the line link on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&FloatingBalloon::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(bool, popsWithEffect);
    ZZ_FIELD(bool, useFixedHoverHeight);
    ZZ_FIELD(float, hoverHeight);
    ZZ_FIELD(float, liftForce);
    ZZ_FIELD(float, popSpeed);
    ZZ_FIELD(PartBox*, carriedItem);
    ZZ_PRIVATE_FIELD(ZozezEngine::SpringJoint*, tether);
    ZZ_PRIVATE_FIELD(LineLink*, tetherVisual);
    ZZ_PRIVATE_FIELD(bool, popped);
    ZZ_PRIVATE_FIELD(PartBox*, carriedAsKindA);
    ZZ_PRIVATE_FIELD(PartBox*, carriedAsKindB);
    ZZ_PRIVATE_FIELD(BalloonTetherSettings*, savedTether);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, startPosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Quaternion, startRotation);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void Pop();
    ZZ_METHOD(Pop);
    void OnCarriedItemTaken(PartBox* item);
    ZZ_METHOD(OnCarriedItemTaken);
    void OnCarriedCurrencyTaken() { Pop(); }
    ZZ_METHOD(OnCarriedCurrencyTaken);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);

    // The upward force at that height.
    float LiftAt(float y);

private:
    void PlayPop();
    void ReleaseTether();
    System::Delegate* TakenHandler(bool kindA);
};
