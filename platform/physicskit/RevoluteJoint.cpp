/*
 * Implements the hinge joint on Bullet's six-degree-of-freedom spring constraint, locking every
 * axis but the twist. The description in m_Desc is the source of truth: loading and the setters
 * change it, and ApplySettings then pushes all of it to the constraint, if there is one. The kit
 * and Bullet count the angle in opposite directions, so targets, limits and the measured angle
 * change sign on the way through.
 */
#include "platform/physicskit/RevoluteJoint.h"

#include <algorithm>
#include <cmath>

#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SixDof.h"

namespace PhysicsKit
{
namespace
{

// Bullet measures the angle of the first frame against the second; the kit's angle is
// the second actor's against the first.
constexpr float kRevoluteSign = -1.0f;
// Validate refuses a NaN target speed but lets an infinite one through; ApplySettings clamps it to
// this bound before Bullet sees it.
constexpr float kRevoluteMaxSpeed = 1e6f;

} // namespace

bool RevoluteJoint::Validate(const RevoluteJointDesc& desc) const
{
    // ValidateBase comes first, so a failure there returns without the message below.
    if (!ValidateBase(desc))
        return false;
    const bool valid = std::isfinite(desc.limit.low.value) && std::isfinite(desc.limit.high.value) &&
                       std::isfinite(desc.limit.low.restitution) && std::isfinite(desc.limit.high.restitution) &&
                       !std::isnan(desc.motor.velTarget) && std::isfinite(desc.motor.maxForce) && desc.motor.maxForce >= 0.0f &&
                       std::isfinite(desc.spring.spring) && std::isfinite(desc.spring.damper) && std::isfinite(desc.spring.targetValue) &&
                       desc.spring.spring >= 0.0f && desc.spring.damper >= 0.0f && std::isfinite(desc.projectionDistance);
    if (!valid)
        m_Scene->GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "RevoluteJoint: the description has invalid limits, motor or spring");
    return valid;
}

bool RevoluteJoint::LoadFromDesc(const RevoluteJointDesc& desc)
{
    // Nothing is stored until the whole description passes, so a refused load leaves the joint as
    // it was.
    if (!Validate(desc))
        return false;
    m_Desc = desc;
    ApplyBase(m_Desc);
    return true;
}

btTypedConstraint* RevoluteJoint::CreateConstraint()
{
    auto* c = new btGeneric6DofSpring2Constraint(BodyOf(0), BodyOf(1), FrameInBody(0), FrameInBody(1), RO_XYZ);
    // Equal lower and upper limits lock an axis, so the three linear axes and both swings are held
    // at 0 and just the twist stays free.
    for (int axis = 0; axis < 3; ++axis)
        c->setLimit(axis, 0.0f, 0.0f);
    c->setLimit(detail::kSixDofSwing1, 0.0f, 0.0f);
    c->setLimit(detail::kSixDofSwing2, 0.0f, 0.0f);
    // Stored before ApplySettings, which returns early while m_Constraint is null.
    m_Constraint = c;
    ApplySettings();
    return c;
}

void RevoluteJoint::ApplySettings() const
{
    if (m_Stale)
        m_Scene->SettleJoints();
    if (!m_Constraint)
        return;
    auto& c = *static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint);
    const int twist = detail::kSixDofTwist;
    // A disabled limit is written as low 1, high -1: Bullet takes a low above the high as a free
    // axis.
    if (m_Desc.flags & kRevoluteLimitEnabled)
    {
        // Reversed limits are swapped whole, so each restitution stays with its own angle.
        JointLimitDesc low = m_Desc.limit.low;
        JointLimitDesc high = m_Desc.limit.high;
        if (low.value > high.value)
            std::swap(low, high);
        // For example kit limits of -0.5 and 1.0 reach Bullet as -1.0 and 0.5.
        const float lo = std::clamp(low.value, -detail::kSixDofPi, detail::kSixDofPi);
        const float hi = std::clamp(high.value, -detail::kSixDofPi, detail::kSixDofPi);
        // Bullet's angle runs the other way: the kit's [lo, hi] is its [-hi, -lo].
        c.setLimit(twist, -hi, -lo);
        c.setBounce(twist, std::max(low.restitution, high.restitution));
    }
    else
        c.setLimit(twist, 1.0f, -1.0f);
    c.enableMotor(twist, (m_Desc.flags & kRevoluteMotorEnabled) != 0);
    c.setTargetVelocity(twist, kRevoluteSign * std::clamp(m_Desc.motor.velTarget, -kRevoluteMaxSpeed, kRevoluteMaxSpeed));
    c.setMaxMotorForce(twist, m_Desc.motor.maxForce);
    c.enableSpring(twist, (m_Desc.flags & kRevoluteSpringEnabled) != 0);
    // Bullet would cap the stiffness by the body's own inertia, ignoring the lever to the joint.
    c.setStiffness(twist, m_Desc.spring.spring, false);
    c.setDamping(twist, m_Desc.spring.damper);
    c.setEquilibriumPoint(twist, kRevoluteSign * m_Desc.spring.targetValue);
    // A sleeping body would not respond to the new motor, spring or limit.
    WakeActors();
}

void RevoluteJoint::SetLimits(const JointLimitPairDesc& limits)
{
    // Bad values are dropped silently here, and the old limits stay.
    if (!std::isfinite(limits.low.value) || !std::isfinite(limits.high.value))
        return;
    m_Desc.limit = limits;
    ApplySettings();
}

bool RevoluteJoint::GetLimits(JointLimitPairDesc& limits) const
{
    limits = m_Desc.limit;
    return (m_Desc.flags & kRevoluteLimitEnabled) != 0;
}

void RevoluteJoint::SetMotor(const MotorDesc& motor)
{
    // The negated comparison also refuses a NaN force, for which every comparison is false.
    if (std::isnan(motor.velTarget) || !(motor.maxForce >= 0.0f))
        return;
    m_Desc.motor = motor;
    ApplySettings();
}

bool RevoluteJoint::GetMotor(MotorDesc& motor) const
{
    motor = m_Desc.motor;
    return (m_Desc.flags & kRevoluteMotorEnabled) != 0;
}

void RevoluteJoint::SetSpring(const SpringDesc& spring)
{
    if (!(spring.spring >= 0.0f) || !(spring.damper >= 0.0f) || !std::isfinite(spring.targetValue))
        return;
    m_Desc.spring = spring;
    ApplySettings();
}

bool RevoluteJoint::GetSpring(SpringDesc& spring) const
{
    spring = m_Desc.spring;
    return (m_Desc.flags & kRevoluteSpringEnabled) != 0;
}

void RevoluteJoint::SetFlags(uint32_t flags)
{
    m_Desc.flags = flags;
    ApplySettings();
}

float RevoluteJoint::GetAngle() const
{
    if (m_Stale)
        m_Scene->SettleJoints();
    if (!m_Constraint)
        return 0.0f;
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint);
    // Recomputes the angle from where the bodies are now; getAngle alone returns what was last
    // calculated.
    c->calculateTransforms();
    return kRevoluteSign * c->getAngle(0);
}

float RevoluteJoint::GetVelocity() const
{
    if (!m_Constraint)
        return 0.0f;
    const btRigidBody& a = BodyOf(0);
    const btRigidBody& b = BodyOf(1);
    // Column 0 is the x axis of actor[0]'s joint frame turned into world space, which is the hinge
    // axis.
    const btVector3 axis = (a.getCenterOfMassTransform().getBasis() * FrameInBody(0).getBasis()).getColumn(0);
    return (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis);
}

void RevoluteJoint::Project()
{
    if (m_Desc.projectionMode != ProjectionMode::None)
        ProjectLinear(m_Desc.projectionDistance);
}

} // namespace PhysicsKit
