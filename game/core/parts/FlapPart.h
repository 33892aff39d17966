#pragma once
// FlapPart: a part with a panel child that beats like a wing. Each activation runs one
// quarter-second stroke: from the open pose the panel sinks and squashes while the part is
// pushed along its up axis; from the closed pose it springs back with a fifth of that pull.
// While open the panel is also an air brake along the up and, at half strength, the right
// axis, each capped at 60 units. Main thread.

#include "game/core/contraption/ContraptionPart.h"

class FlapPart : public ContraptionPart
{
    ZZ_CLASS(FlapPart, ContraptionPart);

public:
    static constexpr float kMaxBrake = 60.0F;

    ZZ_FIELD(float, flapStrength);
    ZZ_FIELD(bool, stroking);
    ZZ_FIELD(float, flapForce);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, panel);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, panelSurface);
    ZZ_FIELD(bool, open);
    ZZ_FIELD(float, strokeTime);
    ZZ_FIELD(float, strokeDuration);
    ZZ_FIELD(ZozezEngine::Vector3, closedPose);
    ZZ_FIELD(ZozezEngine::Vector3, openPose);
    ZZ_FIELD(bool, canFlap);
    ZZ_FIELD(float, restScaleX);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void OnGroupsReady();
    ZZ_METHOD(OnGroupsReady);
    bool CanBeEnabled() { return canFlap; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return false; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return stroking; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return false; }
    ZZ_METHOD(IsPowered);
    int32_t GetFacing() { return (1 + rotation) % 4; }
    ZZ_METHOD(GetFacing);
    void SetEnabled(bool value) { stroking = value; }
    ZZ_METHOD(SetEnabled);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);

    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void SetOpen(bool value);
    ZZ_METHOD(SetOpen);

    // The air-brake push along an axis for the air velocity: the squared component, signed,
    // capped at kMaxBrake.
    static float BrakeForce(float component, float factor, bool positive);
};

// One step of a flapping panel's stroke at fraction t (0..1) of the stroke: opening from
// openPose towards closedPose (eased in by t³) or closing back (by t⁶), the panel squashed
// and stretched and lifted by its stretch; the body pushed along up by force opening, by a
// fifth of it backwards closing. Flaps and expanding parts share it.
void StepFlapStroke(ZozezEngine::Transform* panel, ZozezEngine::Rigidbody* body, const ZozezEngine::Vector3& up,
                    bool open, float t, const ZozezEngine::Vector3& openPose, const ZozezEngine::Vector3& closedPose,
                    float restScaleX, float force);
