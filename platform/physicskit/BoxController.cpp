/*
 * Gives the shared Controller code its box form: the half sizes in m_Extents set the actor's
 * shape, the grown sweep shape and the half height along the up axis.
 */
#include "platform/physicskit/BoxController.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physicskit/Actor.h"
#include "platform/physicskit/Shape.h"

namespace PhysicsKit
{

BoxController::BoxController(ControllerManager& manager, Scene& scene, const BoxControllerDesc& desc)
    : Controller(manager, scene, ControllerType::Box, desc), m_Extents(desc.extents)
{
    CreateActor(ShapeDesc::MakeBox(m_Extents));
}

float BoxController::HalfHeight() const
{
    switch (m_UpAxis)
    {
    case UpAxis::X: return m_Extents.x;
    case UpAxis::Z: return m_Extents.z;
    case UpAxis::Y:
    default: return m_Extents.y;
    }
}

btConvexShape* BoxController::BuildSweepShape() const
{
    // The skin widens each half size, so 0.5, 1, 0.5 with a skin of 0.1 sweeps as 0.6, 1.1, 0.6.
    const Vec3 grown = m_Extents + Vec3(m_SkinWidth, m_SkinWidth, m_SkinWidth);
    auto* box = new btBoxShape(btVector3(grown.x, grown.y, grown.z));
    // Bullet rounds boxes by their margin; a margin within the box keeps its corners sharp enough.
    box->setMargin(std::min(0.04f, std::min(grown.x, std::min(grown.y, grown.z)) * 0.5f));
    return box;
}

void BoxController::SetExtents(const Vec3& extents)
{
    // Rejected input returns before either copy changes, so the stored extents and the actor's
    // shape stay in step.
    if (!extents.IsFinite() || !(extents.x > 0.0f) || !(extents.y > 0.0f) || !(extents.z > 0.0f))
        return;
    m_Extents = extents;
    m_Actor->GetShape(0)->SetDimensions(extents);
    ShapeChanged();
}

} // namespace PhysicsKit
