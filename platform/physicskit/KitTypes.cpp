#include "platform/physicskit/KitTypes.h"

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
    if ((flags & kMaterialAnisotropic) && std::fabs(dirOfAnisotropy.Magnitude() - 1.0f) > 1e-3f)
        return false;
    return static_cast<uint32_t>(frictionCombineMode) <= 3 && static_cast<uint32_t>(restitutionCombineMode) <= 3;
}

bool BodyDesc::IsValid() const
{
    if (!massLocalPose.IsFinite() || !massSpaceInertia.IsFinite() || !linearVelocity.IsFinite() || !angularVelocity.IsFinite())
        return false;
    if (!TypesFinite(mass) || mass < 0.0f || massSpaceInertia.x < 0.0f || massSpaceInertia.y < 0.0f || massSpaceInertia.z < 0.0f)
        return false;
    if (!(linearDamping >= 0.0f) || !(angularDamping >= 0.0f) || !TypesFinite(wakeUpCounter))
        return false;
    return solverIterationCount >= 1;
}

bool ShapeDesc::IsValid() const
{
    if (!TypesPoseValid(localPose) || group >= kGroupCount)
        return false;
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
    }
    return false;
}

bool ActorDesc::IsValid() const
{
    if (!TypesPoseValid(globalPose) || (shapeCount > 0 && !shapes))
        return false;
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
