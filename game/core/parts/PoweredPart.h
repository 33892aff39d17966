#pragma once
// PoweredPart: the base of the parts that push the contraption with a force of their own;
// under the level's support rule it must touch a supporting neighbour. ThrusterPart: one
// half-second push along its facing per activation, at most one every 1.1 s, and only when
// its connected group has other parts; each shot emits one flame particle and squeezes the
// part's height. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/ParticleSystem.h"

class PoweredPart : public ContraptionPart
{
    ZZ_CLASS(PoweredPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    bool HasSupport();
    ZZ_METHOD(HasSupport);

    // True when the support rule is off or a neighbour in the four cells is a support.
    static bool NeighbourSupports(ContraptionPart* part);
};

class ThrusterPart : public PoweredPart
{
    ZZ_CLASS(ThrusterPart, PoweredPart);

public:
    static constexpr float kPushSeconds = 0.5F;
    static constexpr float kShotSeconds = 1.1F;
    // The shot's clock counts in steps of 1/300 s. A shot fires on a frame (1/30 or 1/60 s)
    // and pushes on physics steps (1/50 s), so the time between the two is always a whole
    // number of such steps. The game clock's frame and step times carry its float error (30 us
    // five minutes into a session), so the bare difference of two of them, or one rounded to
    // a finer step, puts a step that falls on a shot's end now inside, now outside it, and
    // pushes a little more or less along the shot, by when the run began.
    static constexpr float kShotClockSteps = 300.0F;

    ZZ_FIELD(ZozezEngine::Vector3, thrustDirection);
    ZZ_FIELD(bool, firing);
    ZZ_FIELD(float, thrustForce);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, flameParticles);
    ZZ_FIELD(float, lastFireTime);
    // Kept for the field order; the part never reads or writes it.
    ZZ_FIELD(ZozezEngine::GameObject*, unusedObject);
    ZZ_FIELD(bool, connected);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    bool CanBeEnabled() { return connected; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return false; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return firing; }
    ZZ_METHOD(IsEnabled);
    int32_t GetFacing() { return rotation % 4; }
    ZZ_METHOD(GetFacing);
    void OnGroupsReady();
    ZZ_METHOD(OnGroupsReady);
    void OnRunStart() { lastFireTime = -1000.0F; }
    ZZ_METHOD(OnRunStart);
    void BeginActivation() { Fire(); }
    ZZ_METHOD(BeginActivation);

    void Fire();
    ZZ_METHOD(Fire);
    // Once per physics step: the push of the shot under way and the squeeze.
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void StepThrust(float now);
    ZZ_METHOD(StepThrust);
    // Seconds since the last shot at the game time now, on the shot's clock.
    float SinceShot(float now);
    ZZ_METHOD(SinceShot);
    // The height factor of the squeeze t seconds into a shot.
    static float ShotProfile(float t);
    ZZ_METHOD(ShotProfile);
};
