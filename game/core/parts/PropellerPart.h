#pragma once
// PropellerPart: a powered part with a spinning blade that pushes along its facing while it
// is on. Its force, speed limit and blade speed come from its group's power factor at the
// run start; the push weakens above the speed limit, a backward-pushing propeller pushes
// harder close to the ground, type 22 brakes itself above its limit, and a rotor is held
// still while on and averages its push with an upward direction. Main thread.

#include "game/core/parts/PoweredPart.h"
#include "managed/engine/Quaternion.h"

class PropellerPart : public PoweredPart
{
    ZZ_CLASS(PropellerPart, PoweredPart);

public:
    static constexpr float kBladeSpeedPerPower = 1000.0F;
    static constexpr float kBladeSpeedBase = 700.0F;
    static constexpr float kSpinDownSpeed = 800.0F;
    static constexpr float kSpinDownAngle = 292.3F;

    ZZ_FIELD(float, forceFactor);
    ZZ_FIELD(int32_t, directionOffset);
    ZZ_FIELD(bool, rotorFlag);
    ZZ_FIELD(bool, propellerOn);
    ZZ_FIELD(float, speedFactor);
    ZZ_FIELD(ZozezEngine::Transform*, blade);
    ZZ_FIELD(ZozezEngine::Quaternion, bladeRest);
    ZZ_FIELD(float, bladeAngle);
    ZZ_FIELD(ZozezEngine::Vector3, runDirection);
    ZZ_FIELD(ZozezEngine::Vector3, liftDirection);
    ZZ_FIELD(float, targetSpeed);
    ZZ_FIELD(float, bladeSpeed);
    ZZ_FIELD(float, force);
    ZZ_FIELD(float, maxSpeed);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, loopSource);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, loopClip);
    ZZ_FIELD(float, powerFactor);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, particles);

    void Ctor() { PoweredPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    int32_t GetJointStrength() { return partType == 4 && rotation == 3 ? 2 : jointStrength; }
    ZZ_METHOD(GetJointStrength);
    bool IsPowered() { return targetSpeed > 0.0F; }
    ZZ_METHOD(IsPowered);
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool IsEnabled() { return propellerOn; }
    ZZ_METHOD(IsEnabled);
    int32_t GetFacing() { return (rotation + directionOffset) % 4; }
    ZZ_METHOD(GetFacing);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void OnGroupsReady();
    ZZ_METHOD(OnGroupsReady);
    void BeginActivation() { ContraptionPart::SetEnabled(!propellerOn); }
    ZZ_METHOD(BeginActivation);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    void Update();
    ZZ_METHOD(Update);
    // The blade's turn for the current blade angle.
    void TurnBlade();
    ZZ_METHOD(TurnBlade);

    void FixedUpdate() { StepPropeller(); }
    ZZ_METHOD(FixedUpdate);
    void StepPropeller();
    ZZ_METHOD(StepPropeller);
    float LimitThrust(float f, ZozezEngine::Vector3 direction);
    ZZ_METHOD(LimitThrust);
    void StartPropellerSound();
    ZZ_METHOD(StartPropellerSound);
};
