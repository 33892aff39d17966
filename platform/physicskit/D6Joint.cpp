/*
 * Turns a description of six axes, each locked, limited or free, into a Bullet spring constraint
 * and keeps its springs current. LoadFromDesc validates and stores m_Desc, from which
 * CreateConstraint and ApplyDrives take their settings. A linear limit with a spring is left free
 * in Bullet and imitated by the axis spring: BeforeSubstep records in m_SoftSide which end has
 * been passed, and ApplyDrives reads it. The drive setters change m_Desc first, then the live
 * constraint.
 */
#include "platform/physicskit/D6Joint.h"

#include <algorithm>
#include <cmath>

#include "platform/physicskit/Actor.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SixDof.h"

namespace PhysicsKit
{
namespace
{

bool D6LimitValid(const JointLimitSoftDesc& limit)
{
    // The sign of value is not tested, because twist limits may be negative; Validate tests it for
    // the linear and swing limits.
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && std::isfinite(limit.spring) &&
           std::isfinite(limit.damping) && limit.restitution >= 0.0f && limit.restitution <= 1.0f && limit.spring >= 0.0f &&
           limit.damping >= 0.0f;
}

bool D6DriveValid(const JointDriveDesc& drive)
{
    // forceLimit is only tested for NaN and sign, so infinity is accepted, while spring and
    // damping must be finite.
    return std::isfinite(drive.spring) && std::isfinite(drive.damping) && !std::isnan(drive.forceLimit) && drive.spring >= 0.0f &&
           drive.damping >= 0.0f && drive.forceLimit >= 0.0f;
}

} // namespace

bool D6Joint::Validate(const D6JointDesc& desc) const
{
    if (!ValidateBase(desc))
        return false;
    const JointLimitSoftDesc* limits[] = {&desc.linearLimit, &desc.swing1Limit, &desc.swing2Limit, &desc.twistLimit.low, &desc.twistLimit.high};
    const JointDriveDesc* drives[] = {&desc.xDrive, &desc.yDrive, &desc.zDrive, &desc.swingDrive, &desc.twistDrive, &desc.slerpDrive};
    bool valid = desc.linearLimit.value >= 0.0f && desc.swing1Limit.value >= 0.0f && desc.swing2Limit.value >= 0.0f &&
                 desc.drivePosition.IsFinite() && desc.driveOrientation.IsFinite() && desc.driveLinearVelocity.IsFinite() &&
                 desc.driveAngularVelocity.IsFinite() && std::isfinite(desc.projectionDistance) && std::isfinite(desc.projectionAngle);
    for (const JointLimitSoftDesc* limit : limits)
        valid = valid && D6LimitValid(*limit);
    for (const JointDriveDesc* drive : drives)
        valid = valid && D6DriveValid(*drive);
    const D6Motion motions[] = {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion, desc.twistMotion};
    // A cast can put any integer into the enum. As unsigned, a negative one becomes large and
    // fails the same test.
    for (D6Motion motion : motions)
        valid = valid && static_cast<uint32_t>(motion) <= 2;
    if (!valid)
        m_Scene->GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "D6Joint: the description has invalid limits, drives or targets");
    return valid;
}

bool D6Joint::LoadFromDesc(const D6JointDesc& desc)
{
    if (!Validate(desc))
        return false;
    // Reached only with a valid description, so a failed load keeps the previous one.
    m_Desc = desc;
    m_Desc.driveOrientation = detail::Normalized(desc.driveOrientation);
    ApplyBase(m_Desc);
    return true;
}

btTypedConstraint* D6Joint::CreateConstraint()
{
    using namespace detail;
    auto* c = new btGeneric6DofSpring2Constraint(BodyOf(0), BodyOf(1), FrameInBody(0), FrameInBody(1), RO_XYZ);
    const float r = m_Desc.linearLimit.value;
    const D6Motion linear[3] = {m_Desc.xMotion, m_Desc.yMotion, m_Desc.zMotion};
    for (int axis = 0; axis < 3; ++axis)
    {
        // A soft axis is freed because a hard stop at r would keep the bodies from passing into
        // the spring's range. It starts out as inside the limit; BeforeSubstep then finds the
        // actual side.
        m_SoftSide[axis] = 0;
        SixDofMotion(*c, axis, IsSoftLinear(axis) ? D6Motion::Free : linear[axis], -r, r);
    }
    for (int axis = 0; axis < 3; ++axis)
        c->setBounce(axis, m_Desc.linearLimit.restitution);
    JointLimitSoftDesc low = m_Desc.twistLimit.low;
    JointLimitSoftDesc high = m_Desc.twistLimit.high;
    // Bullet takes a low limit above the high one as a free axis, so a reversed pair is put in
    // order: 0.5 and -0.2 become -0.2 and 0.5. m_Desc keeps the values as given.
    if (low.value > high.value)
        std::swap(low, high);
    SixDofMotion(*c, kSixDofTwist, m_Desc.twistMotion, std::max(low.value, -kSixDofPi), std::min(high.value, kSixDofPi));
    // Bullet has one bounce value per axis, so the larger restitution serves both ends.
    c->setBounce(kSixDofTwist, std::max(low.restitution, high.restitution));
    // Swing limits are symmetric about zero: 0.3 allows -0.3 to 0.3.
    const float swing1 = std::min(m_Desc.swing1Limit.value, kSixDofMaxSwing1);
    const float swing2 = std::min(m_Desc.swing2Limit.value, kSixDofPi);
    SixDofMotion(*c, kSixDofSwing1, m_Desc.swing1Motion, -swing1, swing1);
    SixDofMotion(*c, kSixDofSwing2, m_Desc.swing2Motion, -swing2, swing2);
    c->setBounce(kSixDofSwing1, m_Desc.swing1Limit.restitution);
    c->setBounce(kSixDofSwing2, m_Desc.swing2Limit.restitution);
    ApplyDrives(*c);
    return c;
}

void D6Joint::ApplyDrives(btGeneric6DofSpring2Constraint& c) const
{
    using namespace detail;
    const Vec3& p = m_Desc.drivePosition;
    const Vec3& v = m_Desc.driveLinearVelocity;
    const JointDriveDesc* linear[3] = {&m_Desc.xDrive, &m_Desc.yDrive, &m_Desc.zDrive};
    const float targets[3] = {p.x, p.y, p.z};
    const float velocities[3] = {v.x, v.y, v.z};
    const float r = m_Desc.linearLimit.value;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The plain drive is set first on each call, and the soft limit is applied over it only
        // while active. With r = 2 the spring is anchored at 2 on side 1 and at -2 on side -1.
        SixDofDrive(c, axis, *linear[axis], targets[axis], velocities[axis]);
        // A limit of 0 is a spring about the anchor; a wider one acts once passed.
        if (IsSoftLinear(axis) && (r == 0.0f || m_SoftSide[axis] != 0))
            SixDofSoftLimit(c, axis, *linear[axis], targets[axis], velocities[axis], m_Desc.linearLimit,
                            static_cast<float>(m_SoftSide[axis]) * r);
    }
    // The angular axes are driven by angle, so the target rotation is split into one angle for
    // each of them.
    const btVector3 angles = SixDofEuler(ToBt(m_Desc.driveOrientation));
    const Vec3& w = m_Desc.driveAngularVelocity;
    // Bullet has no spherical drive: the slerp drive acts on the three angles alike.
    const bool slerp = (m_Desc.flags & kD6SlerpDrive) != 0;
    SixDofDrive(c, kSixDofTwist, slerp ? m_Desc.slerpDrive : m_Desc.twistDrive, angles.x(), w.x);
    SixDofDrive(c, kSixDofSwing1, slerp ? m_Desc.slerpDrive : m_Desc.swingDrive, angles.y(), w.y);
    SixDofDrive(c, kSixDofSwing2, slerp ? m_Desc.slerpDrive : m_Desc.swingDrive, angles.z(), w.z);
}

bool D6Joint::IsSoftLinear(int axis) const
{
    const D6Motion motions[3] = {m_Desc.xMotion, m_Desc.yMotion, m_Desc.zMotion};
    // Without a spring, a limit stays a hard stop in Bullet. Locked and free axes are not soft,
    // whatever the spring.
    return motions[axis] == D6Motion::Limited && m_Desc.linearLimit.spring > 0.0f;
}

void D6Joint::BeforeSubstep()
{
    const float r = m_Desc.linearLimit.value;
    // With r = 0 the spring is on all the time, so there is no side to follow.
    if (!m_Constraint || r == 0.0f)
        return;
    auto& c = *static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint);
    bool changed = false;
    bool computed = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!IsSoftLinear(axis))
            continue;
        if (!computed)
        {
            // getRelativePivotPosition returns a value cached by calculateTransforms, so that must
            // be refreshed first. Once serves all three axes, and it is skipped when none is soft.
            c.calculateTransforms();
            computed = true;
        }
        const float offset = c.getRelativePivotPosition(axis);
        // With r = 2, an offset of 2.5 gives 1, -2.5 gives -1, and exactly 2 still counts as
        // inside.
        const int side = offset > r ? 1 : (offset < -r ? -1 : 0);
        if (side != m_SoftSide[axis])
        {
            m_SoftSide[axis] = side;
            changed = true;
        }
    }
    if (changed)
        ApplyDrives(c);
}

void D6Joint::SetDrivePosition(const Vec3& position)
{
    if (!position.IsFinite())
        return;
    // Stored even when there is no constraint: CreateConstraint reads m_Desc, so one built later
    // starts with this target.
    m_Desc.drivePosition = position;
    if (m_Stale)
        m_Scene->SettleJoints();
    // Read after SettleJoints, in case that call has changed the constraint. Bullet does not move
    // sleeping bodies, so without the wake a resting pair would ignore the new target.
    if (m_Constraint)
    {
        ApplyDrives(*static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint));
        WakeActors();
    }
}

void D6Joint::SetDriveOrientation(const Quat& orientation)
{
    if (!orientation.IsFinite())
        return;
    // Normalized as in LoadFromDesc, because ApplyDrives turns it into angles.
    m_Desc.driveOrientation = detail::Normalized(orientation);
    if (m_Stale)
        m_Scene->SettleJoints();
    if (m_Constraint)
    {
        ApplyDrives(*static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint));
        WakeActors();
    }
}

void D6Joint::SetDriveLinearVelocity(const Vec3& velocity)
{
    if (!velocity.IsFinite())
        return;
    // Same order as for the drive position: store, settle, apply, wake.
    m_Desc.driveLinearVelocity = velocity;
    if (m_Stale)
        m_Scene->SettleJoints();
    if (m_Constraint)
    {
        ApplyDrives(*static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint));
        WakeActors();
    }
}

void D6Joint::SetDriveAngularVelocity(const Vec3& velocity)
{
    if (!velocity.IsFinite())
        return;
    // x is the velocity about the twist axis, y and z those about the two swings.
    m_Desc.driveAngularVelocity = velocity;
    if (m_Stale)
        m_Scene->SettleJoints();
    if (m_Constraint)
    {
        ApplyDrives(*static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint));
        WakeActors();
    }
}

void D6Joint::Project()
{
    if (m_Desc.projectionMode == ProjectionMode::None)
        return;
    // Each kind is projected only when all three of its axes are locked. A free twist skips the
    // angular part, but the linear one can still run.
    if (m_Desc.twistMotion == D6Motion::Locked && m_Desc.swing1Motion == D6Motion::Locked && m_Desc.swing2Motion == D6Motion::Locked)
        ProjectAngular(m_Desc.projectionAngle);
    // Linear comes after angular, because turning a body can move its anchor.
    if (m_Desc.xMotion == D6Motion::Locked && m_Desc.yMotion == D6Motion::Locked && m_Desc.zMotion == D6Motion::Locked)
        ProjectLinear(m_Desc.projectionDistance);
}

} // namespace PhysicsKit
