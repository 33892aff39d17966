/*
 * Translates vectors, quaternions and poses between the kit's types and Bullet's, with two helpers
 * for rotations and near-identity transforms.
 */
#pragma once
// Conversions between the kit's value types and Bullet's. Kit-internal.

#include <btBulletDynamicsCommon.h>

#include "platform/physicskit/KitMath.h"

namespace PhysicsKit::detail
{

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.q), ToBt(p.p)); }

inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

// The negated comparison also catches a NaN length, and an infinite one fails the finite test;
// both, like a near-zero quaternion, give a default Quat instead of a division.
inline Quat Normalized(const Quat& q)
{
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len > 1e-6f) || !std::isfinite(len))
        return Quat();
    const float inv = 1.0f / len;
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

inline bool IsIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    // The inner fabs is there because q and -q are the same rotation, so w near -1 passes too.
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

} // namespace PhysicsKit::detail
