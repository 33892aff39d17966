#pragma once
// BreakableObject: a level prop with a rigid body that breaks when hit harder than its
// threshold, when its fixed joint has snapped (joint mode), or when a trigger contact with
// an ObjectBreaker (or a slingshot creature) touches it. Breaking plays its particles and
// sound, makes the body kinematic, optionally breaks every breakable within 2 units, and
// parks the object 1000 units below the level. Returning to building restores pose and body
// mode at once and the joints one physics step later. An object already broken ignores
// further breaks in every mode, so chain reactions end. Optionally its colliders get
// duplicates on the collider-copy layer with the copy material. PartStrikeBreaker sends a
// prop below when a part of type 45 hits it, without marking it broken. Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Joint.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Rigidbody.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

// Marks objects whose trigger contact breaks breakables that break on kind A.
class ObjectBreaker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ObjectBreaker, ZozezEngine::MonoBehaviour);
};

// A copy of a hinge joint's settings.
class HingeSettings : public System::Object
{
    ZZ_CLASS(HingeSettings, System::Object);

public:
    ZZ_FIELD(ZozezEngine::Rigidbody*, connectedBody);
    ZZ_FIELD(ZozezEngine::Vector3, anchor);
    ZZ_FIELD(ZozezEngine::Vector3, axis);
    ZZ_FIELD(ZozezEngine::Vector3, connectedAnchor);
    ZZ_FIELD(bool, autoConfigureConnectedAnchor);
    ZZ_FIELD(bool, useMotor);
    ZZ_FIELD(ZozezEngine::JointMotor, motor);
    ZZ_FIELD(bool, useSpring);
    ZZ_FIELD(ZozezEngine::JointSpring, spring);
    ZZ_FIELD(bool, useLimits);
    ZZ_FIELD(ZozezEngine::JointLimits, limits);
    ZZ_FIELD(float, breakForce);
    ZZ_FIELD(float, breakTorque);

    static HingeSettings* From(ZozezEngine::HingeJoint* hinge);
    // Copies the hinge's settings into this record.
    void CopyFrom(ZozezEngine::HingeJoint* hinge);
    void ApplyTo(ZozezEngine::HingeJoint* hinge);
};

class BreakableObject : public GameBehaviour
{
    ZZ_CLASS(BreakableObject, GameBehaviour);

public:
    using ColliderList = System::Collections::Generic::List<ZozezEngine::Collider*>;
    using TransformList = System::Collections::Generic::List<ZozezEngine::Transform*>;

    static constexpr float kChainRadius = 2.0F;
    static constexpr float kParkDepth = 1000.0F;
    static constexpr float kSoundInterval = 0.25F;
    static constexpr float kHeavyImpact = 8.0F;
    static constexpr float kLightImpact = 2.5F;

    ZZ_FIELD(float, breakThreshold);
    ZZ_FIELD(bool, breaksOnKindA);
    ZZ_FIELD(bool, breaksOnKindB);
    ZZ_FIELD(bool, chainReaction);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, breakParticles);
    ZZ_FIELD(bool, breaksByJoint);
    ZZ_FIELD(bool, startKinematic);
    ZZ_FIELD(int32_t, impactSoundKind);
    ZZ_FIELD(bool, playsBreakSound);
    ZZ_PRIVATE_FIELD(bool, initialized);
    ZZ_PRIVATE_FIELD(bool, initialKinematic);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, savedLocalPosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Quaternion, savedLocalRotation);
    ZZ_PRIVATE_FIELD(float, lastImpactSoundTime);
    ZZ_PRIVATE_FIELD(ZozezEngine::FixedJoint*, breakJoint);
    ZZ_PRIVATE_FIELD(HingeSettings*, savedHinge);
    ZZ_PRIVATE_FIELD(ZozezEngine::HingeJoint*, hinge);
    ZZ_PRIVATE_FIELD(ZozezEngine::Rigidbody*, body);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, cachedTransform);
    ZZ_PRIVATE_FIELD(ColliderList*, sourceColliders);
    ZZ_PRIVATE_FIELD(TransformList*, colliderCopies);
    ZZ_PRIVATE_FIELD(int32_t, copyLayer);
    ZZ_PRIVATE_FIELD(ZozezEngine::PhysicMaterial*, copyMaterial);
    ZZ_FIELD(bool, broken);
    ZZ_FIELD(bool, makesColliderCopies);
    ZZ_PRIVATE_FIELD(int32_t, lastLevelState);
    // Made by the level data builder: the pose is saved again at the first physics step.
    ZZ_PRIVATE_FIELD(bool, poseAtFirstStep);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void OnTriggerEnter(ZozezEngine::Collider* other);
    ZZ_METHOD(OnTriggerEnter);
    void Break(float impact);
    ZZ_METHOD(Break);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    // The duplicate colliders, made the first time and refreshed from the sources.
    void RefreshColliderCopies();
    ZZ_METHOD(RefreshColliderCopies);

    // The largest dot product of the relative velocity with a contact normal (0 when none
    // is positive), and the contact point that gave it.
    static float ImpactOf(ZozezEngine::Collision* collision, ZozezEngine::Vector3& point);

private:
    void SettleBody();
    void StartRestore();
    Managed::Enumerator RestoreRoutine();
    void PlayImpactSound(ZozezEngine::Collision* collision);
    EventDispatcher<GameStateChanged>::Handler* StateHandler();
};

class PartStrikeBreaker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PartStrikeBreaker, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Rigidbody*, ownBody);
    ZZ_FIELD(BreakableObject*, breakable);

    void Awake();
    ZZ_METHOD(Awake);
    // The engine's collision message runs OnCollision.
    void OnCollisionEnter(ZozezEngine::Collision* collision) { OnCollision(collision); }
    ZZ_METHOD(OnCollisionEnter);
    void OnCollision(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollision);
};
