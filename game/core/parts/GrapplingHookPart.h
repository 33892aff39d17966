#pragma once
// GrapplingHookPart: fires a hook on a cable. The hook is its own body, spawned at the run
// start and tied to the part by a configurable joint whose linear limit is the cable. A shot
// flies along the part's facing; a hook that catches reels the cable in to its shortest
// length; a second activation, a flight too long or too far, or an overstretched cable
// pulls the hook back and parks it. HookProjectile decides when the hook has caught.
// Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/Attributes.h"

class HookProjectile : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HookProjectile, ZozezEngine::MonoBehaviour);
    // Flies on the rigid body of its own object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&HookProjectile::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    // Constraints of a caught hook (everything frozen) and of a free one (the 2D set).
    static constexpr int32_t kFrozen = 126;
    static constexpr int32_t kPlanar = 56;

    ZZ_FIELD(bool, armed);
    ZZ_FIELD(ZozezEngine::Rigidbody*, body);
    ZZ_FIELD(bool, hooked);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    bool get_IsHooked() { return hooked; }
    ZZ_METHOD(get_IsHooked);

    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    // The collider is a trigger exactly when not armed.
    void SetArmed(bool value);
    ZZ_METHOD(SetArmed);
    void Release();
    ZZ_METHOD(Release);

private:
    ZozezEngine::Rigidbody* Body();
};

class GrapplingHookPart : public ContraptionPart
{
    ZZ_CLASS(GrapplingHookPart, ContraptionPart);

public:
    static constexpr int32_t kReady = 0;
    static constexpr int32_t kFlying = 1;
    static constexpr int32_t kHooked = 2;
    static constexpr int32_t kReturning = 3;
    static constexpr int32_t kResetting = 4;
    static constexpr float kShotImpulse = 20.0F;
    static constexpr float kReturnPull = 40.0F;
    static constexpr float kTearFactor = 1.1F;
    static constexpr int32_t kIndicatorCount = 8;

    ZZ_FIELD(float, cableLocalZ);
    ZZ_FIELD(int32_t, solverIterations);
    ZZ_FIELD(ZozezEngine::GameObject*, restMarker);
    ZZ_FIELD(ZozezEngine::GameObject*, cableVisual);
    ZZ_FIELD(ZozezEngine::GameObject*, hookObject);
    ZZ_FIELD(HookProjectile*, hook);
    ZZ_FIELD(ZozezEngine::GameObject*, hookPrefab);
    ZZ_FIELD(bool, busy);
    ZZ_FIELD(int32_t, hookState);
    ZZ_FIELD(float, returnTimeLimit);
    ZZ_FIELD(float, flightTimeLimit);
    ZZ_FIELD(ZozezEngine::Vector3, fireDirection);
    // Eight indicator children: 0 to 3 for the straight rotations, 4 to 7 for the diagonal ones.
    ZZ_FIELD(Managed::Array<ZozezEngine::GameObject*>*, armIndicators);
    ZZ_FIELD(ZozezEngine::GameObject*, winchSound);
    ZZ_FIELD(ZozezEngine::ConfigurableJoint*, cableJoint);
    ZZ_FIELD(float, fireTime);
    ZZ_FIELD(float, returnStartTime);
    ZZ_FIELD(float, attachDistance);
    ZZ_FIELD(float, cableSpring);
    ZZ_FIELD(float, minCableLength);
    ZZ_FIELD(float, maxCableLength);
    ZZ_FIELD(float, reelSpeed);
    ZZ_FIELD(float, refireDelay);
    ZZ_FIELD(float, resetTime);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return false; }
    ZZ_METHOD(HasOnOffState);
    bool IsPowered() { return false; }
    ZZ_METHOD(IsPowered);
    bool IsEnabled() { return busy; }
    ZZ_METHOD(IsEnabled);
    int32_t GetFacing() { return rotation % 8; }
    ZZ_METHOD(GetFacing);
    void OnPlaced() { SetRotation(0); }
    ZZ_METHOD(OnPlaced);
    void OrientationHook();
    ZZ_METHOD(OrientationHook);
    void PrepareBody();
    ZZ_METHOD(PrepareBody);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);
    // Replaces the base per-frame work: the part has no slide sound or copies that need it.
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);

    void ResetCable();
    ZZ_METHOD(ResetCable);
    void IgnoreOwnCollisions();
    ZZ_METHOD(IgnoreOwnCollisions);
    void Fire();
    ZZ_METHOD(Fire);
    void PlayAtHook(ZozezEngine::AudioSource* clip);
    ZZ_METHOD(PlayAtHook);
    // The hook's distance from the part, in the part's space.
    float HookDistance();
    ZZ_METHOD(HookDistance);
    // Which indicators show, as bits 0 to 7, for a rotation and the joinable neighbours in
    // the directions (r + 2), r, (r + 1) and (r + 3), all mod 4.
    static int32_t IndicatorMask(int32_t rotation, bool a, bool b, bool f, bool g);
    ZZ_METHOD(IndicatorMask);

private:
    ZozezEngine::GameObject* Indicator(int32_t index);
    void SetCableLimit(float limit);
    void SetCableMotion(ZozezEngine::ConfigurableJointMotion xy);
    void StopWinch();
    void PlayAtPart(ZozezEngine::AudioSource* clip);
    void StartReturn();
    void ReportSwing();
};
