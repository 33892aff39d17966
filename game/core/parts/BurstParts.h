#pragma once
// Parts that push with forces of their own. BurstThrusterPart burns once per run: a fuse,
// then a full push along its facing, then a fade; its cap shakes on the fuse and its lid
// flies off at ignition. ExpandingPart pumps while switched on: strokes alternate between
// squashing its panel while pushing along its up axis and springing it back while pulling
// with a fifth of that, with stroke length and force from its group's power; an open panel
// brakes against the air. PropellerPartVariant: a propeller without the base per-frame work.
// Main thread.

#include "game/core/parts/PoweredPart.h"
#include "game/core/parts/PropellerPart.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/ParticleSystem.h"
#include "platform/runtime/Enumerator.h"

class MeshEffect;

class BurstThrusterPart : public PoweredPart
{
    ZZ_CLASS(BurstThrusterPart, PoweredPart);

public:
    ZZ_FIELD(ZozezEngine::Vector3, thrustDirection);
    ZZ_FIELD(bool, burning);
    ZZ_FIELD(float, thrustForce);
    ZZ_FIELD(float, fuseTime);
    ZZ_FIELD(float, burnTime);
    ZZ_FIELD(float, fadeTime);
    ZZ_FIELD(float, speedLimit);
    ZZ_FIELD(ZozezEngine::AudioClip*, fireClip);
    ZZ_FIELD(bool, fired);
    ZZ_FIELD(float, fireTime);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, fuseParticles);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, flameParticles);
    // The four side indicators, found by Awake.
    ZZ_FIELD(Managed::Array<ZozezEngine::GameObject*>*, armIndicators);
    ZZ_FIELD(ZozezEngine::GameObject*, cap);
    ZZ_FIELD(ZozezEngine::Renderer*, unlitRenderer);
    ZZ_FIELD(ZozezEngine::Renderer*, glowRenderer);
    ZZ_FIELD(float, unlitFade);
    ZZ_FIELD(float, glowFade);
    ZZ_FIELD(MeshEffect*, flameEffect);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    bool IsEnabled();
    ZZ_METHOD(IsEnabled);
    int32_t GetFacing() { return rotation % 4; }
    ZZ_METHOD(GetFacing);
    void OrientationHook();
    ZZ_METHOD(OrientationHook);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void BeginActivation() { Ignite(); }
    ZZ_METHOD(BeginActivation);
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);

    // Once per run: lights the fuse.
    void Ignite();
    ZZ_METHOD(Ignite);
    float LimitThrust(float force, ZozezEngine::Vector3 direction);
    ZZ_METHOD(LimitThrust);
    Managed::Enumerator FlameSequence();
    ZZ_METHOD(FlameSequence);
    // Seconds since the fuse was lit (now - fireTime), read from the unrounded clock: the
    // rounded clock's steps grow with the time the level has been open, so a burn read from
    // it pushed differently in a later run.
    float SinceFire();

private:
    // What the clock's rounding took off fireTime when it was set.
    ZZ_PRIVATE_FIELD(double, fireTimeRounding);
};

class ExpandingPart : public ContraptionPart
{
    ZZ_CLASS(ExpandingPart, ContraptionPart);

public:
    static constexpr float kMaxBrake = 60.0F;

    ZZ_FIELD(float, expandStrength);
    ZZ_FIELD(bool, expanding);
    ZZ_FIELD(float, expandForce);
    ZZ_FIELD(ZozezEngine::GameObject*, panel);
    ZZ_FIELD(bool, open);
    ZZ_FIELD(float, strokeTime);
    ZZ_FIELD(float, strokeDuration);
    ZZ_FIELD(ZozezEngine::Vector3, closedPose);
    ZZ_FIELD(ZozezEngine::Vector3, openPose);
    ZZ_FIELD(bool, canExpand);
    ZZ_FIELD(float, restScaleX);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeEnabled() { return canExpand; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return expanding; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return true; }
    ZZ_METHOD(IsPowered);
    int32_t GetFacing() { return (rotation + 1) % 4; }
    ZZ_METHOD(GetFacing);
    void OnGroupsReady();
    ZZ_METHOD(OnGroupsReady);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
};

class PropellerPartVariant : public PropellerPart
{
    ZZ_CLASS(PropellerPartVariant, PropellerPart);

public:
    void Ctor() { PropellerPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    // The blade only: no collider-copy layers, material reset or slide sound.
    void Update() { TurnBlade(); }
    ZZ_METHOD(Update);
};
