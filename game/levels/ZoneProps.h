#pragma once
// Props that act on other bodies during a run:
// - AttractorZone moves every object it has caught (a collider's object within pullRadius
//   carrying a part box or a hideable object and no bonus box of either kind, rescanned
//   twice a second) towards itself through its transform, faster near the centre; it keeps
//   them for its life and passes over those that were destroyed.
// - PushZone pushes the contraption parts in its trigger towards pushTarget in the physics
//   step while the level runs, and tells each part the push (ContraptionPart.set_ZoneForce,
//   the part's air motion, which lift, flap and burst parts read and clear).
// - ProximityFreezer freezes its object's bodies when play starts and lets them go when the
//   target object comes within range (by default for good).
// Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Rigidbody.h"
#include "platform/runtime/List.h"

class ContraptionPart;

class AttractorZone : public GameBehaviour
{
    ZZ_CLASS(AttractorZone, GameBehaviour);

public:
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;

    static constexpr float kScanInterval = 0.5F;

    ZZ_FIELD(float, pullRadius);
    ZZ_FIELD(float, farPullSpeed);
    ZZ_FIELD(float, nearPullSpeed);
    ZZ_PRIVATE_FIELD(ObjectList*, pulledObjects);
    ZZ_PRIVATE_FIELD(float, lastScanTime);
    // Pulls the level's boxes instead of parts and breakables (the central part's magnet).
    ZZ_PRIVATE_FIELD(bool, pullsBoxes);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    // Editor drawing: the pull sphere.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);


private:
    // The speed towards the centre at that distance.
    float PullSpeed(float distance);
    static bool IsRunning();
    bool IsPulled(ZozezEngine::GameObject* object);
    ZozezEngine::GameObject* VisualPrefab();
    ZozezEngine::Transform* FindVisual();
};

// The magnet that item D adds to the contraption's central part: while the contraption
// runs it draws the level's boxes within reach to the part, as an attractor zone does. Its
// look is the resource LevelNames::kMagnetResource, worn from the moment it is added.
class CentralPartAddOn : public AttractorZone
{
    ZZ_CLASS(CentralPartAddOn, AttractorZone);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class PushZone : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PushZone, ZozezEngine::MonoBehaviour);
    // Its zone is the box collider on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&PushZone::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using PartList = System::Collections::Generic::List<ContraptionPart*>;

    static constexpr float kReportedScale = 4.0F;

    ZZ_FIELD(ZozezEngine::Vector3, pushTarget);
    ZZ_FIELD(float, pushStrength);
    ZZ_PRIVATE_FIELD(PartList*, partsInside);
    ZZ_PRIVATE_FIELD(bool, active);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    void OnTriggerEnter(ZozezEngine::Collider* other);
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerExit(ZozezEngine::Collider* other);
    ZZ_METHOD(OnTriggerExit);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    // Editor drawing: arrows along the push on an 8-unit grid inside the zone's box.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);

};

class ProximityFreezer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ProximityFreezer, ZozezEngine::MonoBehaviour);

public:
    using BodyArray = Managed::Array<ZozezEngine::Rigidbody*>;
    using ConstraintArray = Managed::Array<int32_t>;

    static constexpr int32_t kFrozen = 126;

    ZZ_FIELD(float, wakeRangeSquared);
    ZZ_FIELD(bool, stayAwakeOnceReleased);
    ZZ_FIELD(ZozezEngine::Transform*, target);
    ZZ_PRIVATE_FIELD(BodyArray*, bodies);
    ZZ_PRIVATE_FIELD(ConstraintArray*, savedConstraints);
    ZZ_PRIVATE_FIELD(bool, frozen);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Update();
    ZZ_METHOD(Update);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
    void Freeze();
    ZZ_METHOD(Freeze);
    void Release();
    ZZ_METHOD(Release);

};
