/*
 * Decides whether the kit's descriptions hold usable numbers, and holds two small calculations: a
 * joint's solver iterations and a tyre's force curve. The validity tests change nothing and report
 * nothing, so the caller has to act on a false. They nest: an actor's test runs its body's, and a
 * wheel shape's test runs those of its two tyre curves.
 */
#include "platform/physicskit/KitTypes.h"

#include <algorithm>

#include <cmath>

#include "platform/physicskit/ConvexMesh.h"
#include "platform/physicskit/TriangleMesh.h"

namespace PhysicsKit
{
namespace
{

bool TypesFinite(float v)
{
    return std::isfinite(v);
}

// Accepts a rotation whose squared length is within 0.001 of 1, which absorbs rounding but refuses
// an all-zero quaternion.
bool TypesPoseValid(const Pose& pose)
{
    if (!pose.IsFinite())
        return false;
    const Quat& q = pose.q;
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::fabs(len2 - 1.0f) < 1e-3f;
}

} // namespace

bool MaterialDesc::IsValid() const
{
    if (!TypesFinite(dynamicFriction) || !TypesFinite(staticFriction) || !TypesFinite(restitution) ||
        !TypesFinite(dynamicFrictionV) || !TypesFinite(staticFrictionV) || !dirOfAnisotropy.IsFinite())
        return false;
    if (dynamicFriction < 0.0f || staticFriction < 0.0f || dynamicFrictionV < 0.0f || staticFrictionV < 0.0f)
        return false;
    if (restitution < 0.0f || restitution > 1.0f)
        return false;
    // The direction needs unit length only when the anisotropic flag is set; without the flag any
    // finite vector passes, zero included.
    if ((flags & kMaterialAnisotropic) && std::fabs(dirOfAnisotropy.Magnitude() - 1.0f) > 1e-3f)
        return false;
    return static_cast<uint32_t>(frictionCombineMode) <= 3 && static_cast<uint32_t>(restitutionCombineMode) <= 3;
}

uint32_t JointSolverIterations(uint32_t sceneSetting, uint32_t bodyIterations)
{
    constexpr uint32_t kBodyFactor = 4;
    // Capping before multiplying keeps a huge body count from wrapping around. With a scene
    // setting of 24, a body count of 4 gives 16 and the scene's 24 wins, 10 gives 40, and 100 ends
    // at 128.
    const uint32_t fromBodies = std::min(bodyIterations, kMaxJointSolverIterations) * kBodyFactor;
    return std::clamp(std::max(sceneSetting, fromBodies), 1u, kMaxJointSolverIterations);
}

bool BodyDesc::IsValid() const
{
    if (!massLocalPose.IsFinite() || !massSpaceInertia.IsFinite() || !linearVelocity.IsFinite() || !angularVelocity.IsFinite())
        return false;
    // Zero mass and inertia pass because they ask for computed values; ActorDesc::IsValid then
    // checks that a density can supply the mass.
    if (!TypesFinite(mass) || mass < 0.0f || massSpaceInertia.x < 0.0f || massSpaceInertia.y < 0.0f || massSpaceInertia.z < 0.0f)
        return false;
    // Written as a negated >= so that NaN, which fails every ordered comparison, is refused too.
    if (!(linearDamping >= 0.0f) || !(angularDamping >= 0.0f) || !TypesFinite(wakeUpCounter))
        return false;
    return solverIterationCount >= 1;
}

bool ShapeDesc::IsValid() const
{
    if (!TypesPoseValid(localPose) || group >= kGroupCount)
        return false;
    // No sign test, since a negative width selects the kit's own.
    if (!TypesFinite(skinWidth))
        return false;
    switch (type)
    {
    case ShapeType::Box:
        return dimensions.IsFinite() && dimensions.x >= 0.0f && dimensions.y >= 0.0f && dimensions.z >= 0.0f;
    case ShapeType::Sphere:
        return TypesFinite(radius) && radius > 0.0f;
    case ShapeType::Capsule:
        return TypesFinite(radius) && radius > 0.0f && TypesFinite(height) && height >= 0.0f;
    case ShapeType::TriangleMesh:
        return triangleMesh != nullptr;
    case ShapeType::Convex:
        return convexMesh != nullptr;
    case ShapeType::HeightField:
        return heightField != nullptr && TypesFinite(heightScale) && TypesFinite(rowScale) && TypesFinite(columnScale) &&
               heightScale > 0.0f && rowScale > 0.0f && columnScale > 0.0f;
    case ShapeType::Wheel:
        return TypesFinite(radius) && radius > 0.0f && TypesFinite(suspensionTravel) && suspensionTravel >= 0.0f &&
               TypesFinite(suspension.spring) && TypesFinite(suspension.damper) && TypesFinite(suspension.targetValue) &&
               suspension.spring >= 0.0f && suspension.damper >= 0.0f && longitudalTireForceFunction.IsValid() &&
               lateralTireForceFunction.IsValid() && TypesFinite(inverseWheelMass) && inverseWheelMass > 0.0f &&
               TypesFinite(motorTorque) && TypesFinite(brakeTorque) && brakeTorque >= 0.0f && TypesFinite(steerAngle);
    }
    // Reached only when type holds a value outside the enumerators.
    return false;
}

bool TireFunctionDesc::IsValid() const
{
    // The strict order 0 < extremumSlip < asymptoteSlip keeps both divisors in Evaluate above
    // zero.
    return TypesFinite(extremumSlip) && TypesFinite(extremumValue) && TypesFinite(asymptoteSlip) && TypesFinite(asymptoteValue) &&
           TypesFinite(stiffnessFactor) && extremumSlip > 0.0f && asymptoteSlip > extremumSlip && extremumValue >= 0.0f &&
           asymptoteValue >= 0.0f && stiffnessFactor >= 0.0f;
}

float TireFunctionDesc::Evaluate(float slip) const
{
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip)
    {
        // Rises with slope 1.5 * value / slip at zero and flattens at the extremum.
        const float t = s / extremumSlip;
        value = extremumValue * (1.5f * t - 0.5f * t * t * t);
    }
    else if (s < asymptoteSlip)
    {
        // Smoothstep between the two values, flat at both ends, so the pieces join without a kink.
        // With the default curve, slip 1.5 gives u = 0.5, value 0.015 and force 15000.
        const float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * (u * u * (3.0f - 2.0f * u));
    }
    else
        value = asymptoteValue;
    return value * stiffnessFactor;
}

bool ActorDesc::IsValid() const
{
    if (!TypesPoseValid(globalPose) || (shapeCount > 0 && !shapes))
        return false;
    // A static actor needs no mass, so its density is not looked at.
    if (!body)
        return true;
    if (!body->IsValid())
        return false;
    // A body needs its mass from somewhere: given, or the shapes' volume times a density.
    if (body->mass <= 0.0f && !(density > 0.0f))
        return false;
    return true;
}

} // namespace PhysicsKit
