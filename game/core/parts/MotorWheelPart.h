#pragma once
// MotorWheelPart: the driven wheel. While the contraption runs and its motor is on, it finds
// the ground with a short ray from its hub towards its last contact and pushes itself along
// the ground with a force that ramps up over a second and fades to nothing at its top speed;
// a movable body under it is pushed back. It damps its rolling, presses itself onto static
// ground while it is attached to other parts, spins its visuals, plays a motor loop and
// reports driving upside down for three seconds. Its strength is its group's power factor
// times its force factor. Main thread.

#include "game/core/contraption/ContraptionPart.h"

class MotorWheelPart : public ContraptionPart
{
    ZZ_CLASS(MotorWheelPart, ContraptionPart);

public:
    static constexpr float kSpeedPerPower = 15.0F;
    static constexpr float kUpsideDownSeconds = 3.0F;

    ZZ_FIELD(float, forceFactor);
    ZZ_FIELD(bool, motorOn);
    ZZ_FIELD(float, maxSpeed);
    ZZ_FIELD(float, downForce);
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
    ZZ_FIELD(bool, hasTouchedGround);
    ZZ_FIELD(ZozezEngine::Vector3, pressForce);
    ZZ_FIELD(int32_t, ignoredLayers);
    ZZ_FIELD(int32_t, noPressLayer);
    ZZ_FIELD(float, rollingDamping);
    ZZ_FIELD(float, upsideDownTime);
    ZZ_FIELD(bool, upsideDownReported);
    ZZ_FIELD(bool, rayHit);
    ZZ_FIELD(bool, attached);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void OnGroupsReady();
    ZZ_METHOD(OnGroupsReady);
    bool CanBeEnabled() { return maxSpeed > 0.0F; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return motorOn; }
    ZZ_METHOD(IsEnabled);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    void BeginActivation() { ContraptionPart::SetEnabled(!motorOn); }
    ZZ_METHOD(BeginActivation);
    void OnCollisionStay(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionStay);
    void Update();
    ZZ_METHOD(Update);
    void UpdateSound();
    ZZ_METHOD(UpdateSound);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);

    // The read-only IsGrounded property.
    bool get_IsGrounded() { return grounded; }
    ZZ_METHOD(get_IsGrounded);
    // The shift takes the layer's low five bits, as a managed shift does.
    bool IsDriveableLayer(int32_t layer) { return (ignoredLayers & static_cast<int32_t>(1U << (layer & 31))) == 0; }
    ZZ_METHOD(IsDriveableLayer);
    float SpeedAlong(ZozezEngine::Vector3 direction);
    ZZ_METHOD(SpeedAlong);
    void UpdateAttached();
    ZZ_METHOD(UpdateAttached);
    void StartMotorSound();
    ZZ_METHOD(StartMotorSound);
    void RefreshDriveForce();
    ZZ_METHOD(RefreshDriveForce);

private:
    bool Running();
    bool Reversed();
};
