#pragma once
// PoweredWheelPart: the motorised wheel of type 23. With its motor on while the contraption
// runs, it pushes itself along the ground under its hub with a force that ramps up over a
// second and fades towards its top speed; a movable body under it is pushed back. A switch
// part in its group reverses the drive. On spin-surface ground the drive is cut to a quarter
// to three quarters, the visual turns at full speed and spin sounds play. Main thread.

#include "game/core/contraption/ContraptionPart.h"

class PoweredWheelPart : public ContraptionPart
{
    ZZ_CLASS(PoweredWheelPart, ContraptionPart);

public:
    ZZ_FIELD(float, forceFactor);
    ZZ_FIELD(bool, motorOn);
    ZZ_FIELD(float, maxSpeed);
    ZZ_FIELD(float, driveForce);
    ZZ_FIELD(ZozezEngine::Vector3, hubPosition);
    ZZ_FIELD(ZozezEngine::Vector3, contactDirection);
    ZZ_FIELD(float, radius);
    ZZ_FIELD(float, circumference);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, wheelVisual);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, wobbleVisual);
    ZZ_FIELD(float, speed);
    ZZ_FIELD(ZozezEngine::Vector3, driveDirection);
    ZZ_FIELD(float, spinAngle);
    ZZ_PRIVATE_FIELD(ZozezEngine::Collider*, ownCollider);
    ZZ_FIELD(bool, grounded);
    ZZ_FIELD(float, drive);
    ZZ_FIELD(float, rampTime);
    ZZ_PRIVATE_FIELD(ZozezEngine::Rigidbody*, groundBody);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, motorSound);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, spinSound);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, spinStartSound);
    ZZ_FIELD(bool, hasTouchedGround);
    ZZ_PRIVATE_FIELD(ZozezEngine::Rigidbody*, wheelBody);
    ZZ_FIELD(bool, onSpinSurface);
    ZZ_FIELD(bool, spinStarted);
    ZZ_FIELD(bool, reversed);
    ZZ_FIELD(float, spinTime);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool IsEnabled() { return motorOn; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return maxSpeed > 0.0F; }
    ZZ_METHOD(IsPowered);
    void OnRunStart() { spinStarted = false; }
    ZZ_METHOD(OnRunStart);
    void OnGroupsReady();
    ZZ_METHOD(OnGroupsReady);
    void BeginActivation() { ContraptionPart::SetEnabled(!motorOn); }
    ZZ_METHOD(BeginActivation);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    void OnCollisionStay(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionStay);
    void UpdateSound();
    ZZ_METHOD(UpdateSound);

    bool get_Grounded() { return grounded; }
    ZZ_METHOD(get_Grounded);
    float SpeedAlong(ZozezEngine::Vector3 direction);
    ZZ_METHOD(SpeedAlong);
    void RefreshDriveForce();
    ZZ_METHOD(RefreshDriveForce);

private:
    bool Running();
    bool SwitchOn();
    static void StopAndDestroy(ZozezEngine::AudioSource*& source);
};
