/*
 * Checks a distance description, keeps a copy and turns it into the constraint the base class puts
 * in the world. LoadFromDesc leaves the joint unchanged when the check fails; otherwise ApplyBase
 * rebuilds, which can call back into CreateConstraint.
 */
#include "platform/physicskit/DistanceJoint.h"

#include <cmath>

#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/DistanceConstraint.h"

namespace PhysicsKit
{

bool DistanceJoint::Validate(const DistanceJointDesc& desc) const
{
    if (!ValidateBase(desc))
        return false;
    bool valid = std::isfinite(desc.minDistance) && std::isfinite(desc.maxDistance) && desc.minDistance >= 0.0f &&
                 desc.maxDistance >= 0.0f && std::isfinite(desc.spring.spring) && std::isfinite(desc.spring.damper) &&
                 desc.spring.spring >= 0.0f && desc.spring.damper >= 0.0f;
    // The order matters only when both ends are on: a minimum of 5 with a maximum of 2 passes if
    // one flag is off.
    if ((desc.flags & kDistanceMinEnabled) && (desc.flags & kDistanceMaxEnabled) && desc.minDistance > desc.maxDistance)
        valid = false;
    if (!valid)
        m_Scene->GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "DistanceJoint: the distances or the spring are invalid");
    return valid;
}

bool DistanceJoint::LoadFromDesc(const DistanceJointDesc& desc)
{
    if (!Validate(desc))
        return false;
    // Stored before ApplyBase, because CreateConstraint reads m_Desc during the rebuild.
    m_Desc = desc;
    ApplyBase(m_Desc);
    return true;
}

btTypedConstraint* DistanceJoint::CreateConstraint()
{
    auto* c = new detail::DistanceConstraint(BodyOf(0), BodyOf(1), FrameInBody(0).getOrigin(), FrameInBody(1).getOrigin());
    // -1 stands for an end that is off; Validate admits no negative distance, so the two cannot be
    // confused.
    c->SetRange((m_Desc.flags & kDistanceMinEnabled) ? m_Desc.minDistance : -1.0f,
                (m_Desc.flags & kDistanceMaxEnabled) ? m_Desc.maxDistance : -1.0f);
    c->SetSpring((m_Desc.flags & kDistanceSpringEnabled) != 0, m_Desc.spring.spring, m_Desc.spring.damper);
    return c;
}

} // namespace PhysicsKit
