#pragma once
// Shared settings of Bullet's generic spring constraint for the D6 and revolute joints.
// Kit-internal.

#include <btBulletDynamicsCommon.h>

#include "platform/physicskit/JointDesc.h"

namespace PhysicsKit::detail
{

// Axes 0-2 are linear along the frame's x, y, z; 3-5 angular about them.
enum SixDofAxis
{
    kSixDofTwist = 3,
    kSixDofSwing1 = 4,
    kSixDofSwing2 = 5,
};

// Bullet's rotation order keeps the middle (y) angle within +-pi/2.
constexpr float kSixDofMaxSwing1 = 1.5607963f;
constexpr float kSixDofPi = 3.14159265f;

inline void SixDofMotion(btGeneric6DofSpring2Constraint& c, int axis, D6Motion motion, float low, float high)
{
    switch (motion)
    {
    case D6Motion::Locked: c.setLimit(axis, 0.0f, 0.0f); break;
    case D6Motion::Limited: c.setLimit(axis, low, high); break;
    case D6Motion::Free: c.setLimit(axis, 1.0f, -1.0f); break;
    }
}

// A drive: a spring towards the target with the position bit, a motor at the target
// velocity (capped by the force limit) with only the velocity bit. With both bits the
// spring also pulls towards the target velocity: k (x_t - x) + d (v_t - v) is a spring
// of the same damping about x_t + d v_t / k.
inline void SixDofDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDriveDesc& drive, float target, float targetVelocity)
{
    c.enableSpring(axis, false);
    c.enableMotor(axis, false);
    const bool position = (drive.driveType & kDrivePosition) != 0;
    const bool velocity = (drive.driveType & kDriveVelocity) != 0;
    if (position && drive.spring > 0.0f)
    {
        c.enableSpring(axis, true);
        // Bullet would cap the stiffness by the body's own inertia, ignoring the lever to the joint.
        c.setStiffness(axis, drive.spring, false);
        c.setDamping(axis, drive.damping);
        c.setEquilibriumPoint(axis, velocity ? target + drive.damping * targetVelocity / drive.spring : target);
    }
    else if (velocity && drive.damping > 0.0f)
    {
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, targetVelocity);
        c.setMaxMotorForce(axis, drive.forceLimit < 1e30f ? drive.forceLimit : 1e30f);
    }
    else if (position && drive.damping > 0.0f)
    {
        c.enableSpring(axis, true);
        c.setStiffness(axis, 0.0f, false);
        c.setDamping(axis, drive.damping);
        c.setEquilibriumPoint(axis, target);
    }
}

// A soft limit past its limit point: the limit's spring and damper pull towards the point.
// Bullet has one spring per axis, so a position drive's spring on the axis is folded in:
// k1 (x1 - x) + k2 (x2 - x) = (k1 + k2) (xe - x) with xe the stiffness-weighted mean.
// A velocity motor set by the drive stays.
inline void SixDofSoftLimit(btGeneric6DofSpring2Constraint& c, int axis, const JointDriveDesc& drive, float target,
                            float targetVelocity, const JointLimitSoftDesc& limit, float limitPoint)
{
    float stiffness = limit.spring;
    float damping = limit.damping;
    float weighted = limit.spring * limitPoint;
    const bool position = (drive.driveType & kDrivePosition) != 0;
    const bool velocity = (drive.driveType & kDriveVelocity) != 0;
    if (position && drive.spring > 0.0f)
    {
        stiffness += drive.spring;
        damping += drive.damping;
        weighted += drive.spring * (velocity ? target + drive.damping * targetVelocity / drive.spring : target);
    }
    else if (position)
        damping += drive.damping;
    c.enableSpring(axis, true);
    c.setStiffness(axis, stiffness, false);
    c.setDamping(axis, damping);
    c.setEquilibriumPoint(axis, weighted / stiffness);
}

// Euler angles in Bullet's x-y-z order of a rotation.
inline btVector3 SixDofEuler(const btQuaternion& q)
{
    const btMatrix3x3 m(q);
    const float sy = btClamped(m[0][2], -1.0f, 1.0f);
    return btVector3(btAtan2(-m[1][2], m[2][2]), btAsin(sy), btAtan2(-m[0][1], m[0][0]));
}

} // namespace PhysicsKit::detail
