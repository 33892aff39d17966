#pragma once
// Lift-curve parts: BoxPart, a wing-like block that also fits its collider and brackets to
// the parts it joins, and ForcePart, whose chord turns with its tilt. Each physics step of a
// run they look up a lift coefficient for the angle between their air velocity and their
// chord in their LiftCurve and push sideways to the motion, capped at 100 units. The part
// base's stored vector is the wind, read and cleared each step. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/Attributes.h"
#include "platform/runtime/List.h"

struct LiftCurvePoint
{
    ZZ_STRUCT(LiftCurvePoint);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);

    LiftCurvePoint() = default;
    LiftCurvePoint(float inX, float inY) : x(inX), y(inY) {}
};

class LiftCurve : public System::Object
{
    ZZ_CLASS(LiftCurve, System::Object);

public:
    using PointList = System::Collections::Generic::List<LiftCurvePoint>;
    ZZ_FIELD(PointList*, points);

    // Starts with an empty list.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static LiftCurve* New();
    void AddPoint(float x, float y);
    ZZ_METHOD(AddPoint);
    // Linear between the points, the end values outside them; 0 with fewer than two.
    float Evaluate(float x);
    ZZ_METHOD(Evaluate);
};

// The lift of a part's air velocity r, chord c and lift curve; shared by both families.
ZozezEngine::Vector3 LiftForce(ContraptionPart* part, LiftCurve* curve, float liftScale, ZozezEngine::Vector3 chord);

class BoxPart : public ContraptionPart
{
    ZZ_CLASS(BoxPart, ContraptionPart);
    // Fits the box collider on the same object to its joins.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&BoxPart::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr float kMaxLift = 100.0F;

    ZZ_FIELD(float, liftScale);
    ZZ_FIELD(float, unusedScale);
    ZZ_FIELD(LiftCurve*, curve);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start() { BuildCurve(); }
    ZZ_METHOD(Start);
    void BuildCurve();
    ZZ_METHOD(BuildCurve);
    void PrepareBody();
    ZZ_METHOD(PrepareBody);
    bool HasSupport();
    ZZ_METHOD(HasSupport);
    void OrientationHook();
    ZZ_METHOD(OrientationHook);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
};

class ForcePart : public ContraptionPart
{
    ZZ_CLASS(ForcePart, ContraptionPart);

public:
    ZZ_FIELD(float, liftScale);
    ZZ_FIELD(LiftCurve*, curve);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start() { BuildCurve(); }
    ZZ_METHOD(Start);
    void BuildCurve();
    ZZ_METHOD(BuildCurve);
    void PrepareBody();
    ZZ_METHOD(PrepareBody);
    bool HasSupport();
    ZZ_METHOD(HasSupport);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    // The chord: the right axis turned about the depth axis with the part's tilt.
    ZozezEngine::Vector3 Chord();
    ZZ_METHOD(Chord);
};

// The lift parts' body set-up: drag 1 and angular drag 0.2 instead of the base's values.
void PrepareLiftBody(ContraptionPart* part);
