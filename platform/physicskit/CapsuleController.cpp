/*
 * Gives the shared Controller code its capsule form, used once as the actor's shape and again,
 * wider by the skin, as the sweep shape.
 */
#include "platform/physicskit/CapsuleController.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physicskit/Actor.h"
#include "platform/physicskit/Shape.h"

namespace PhysicsKit
{

CapsuleController::CapsuleController(ControllerManager& manager, Scene& scene, const CapsuleControllerDesc& desc)
    : Controller(manager, scene, ControllerType::Capsule, desc), m_Radius(desc.radius), m_Height(desc.height),
      m_Climbing(desc.climbingMode)
{
    ShapeDesc shape = ShapeDesc::MakeCapsule(m_Radius, m_Height);
    // The actor's capsule is turned through its local pose, while BuildSweepShape picks a Bullet
    // class for each axis instead.
    shape.localPose.q = UpRotation();
    CreateActor(shape);
}

btConvexShape* CapsuleController::BuildSweepShape() const
{
    // Only the radius grows: that also pushes both caps outward, so the skin covers the ends
    // without a change in height.
    const float radius = m_Radius + m_SkinWidth;
    switch (m_UpAxis)
    {
    case UpAxis::X: return new btCapsuleShapeX(radius, m_Height);
    case UpAxis::Z: return new btCapsuleShapeZ(radius, m_Height);
    case UpAxis::Y:
    default: return new btCapsuleShape(radius, m_Height);
    }
}

void CapsuleController::SetRadius(float radius)
{
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;
    m_Radius = radius;
    m_Actor->GetShape(0)->SetRadius(radius);
    ShapeChanged();
}

void CapsuleController::SetHeight(float height)
{
    if (!(height >= 0.0f) || !std::isfinite(height))
        return;
    m_Height = height;
    m_Actor->GetShape(0)->SetHeight(height);
    ShapeChanged();
}

} // namespace PhysicsKit
