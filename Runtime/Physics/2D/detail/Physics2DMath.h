#pragma once
// Small numeric helpers shared by the 2D physics sources.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "platform/box2d/Box2DTypes.h"

#include <cmath>

// Degrees to radians and back, as 32-bit constants.
constexpr float kPhysics2DDeg2Rad = 0.017453292F;
constexpr float kPhysics2DRad2Deg = 57.29578F;

// Into [lower, upper]; NaN becomes the lower bound.
inline float ClampPhysics2D(float value, float lower, float upper)
{
    if (!(value >= lower))
        return lower;
    return value > upper ? upper : value;
}

// The rotation about z of a quaternion, as the 2D physics reads it.
inline float ZAngleOf(const Quaternionf& q)
{
    return 2.0F * std::atan2(q.z, q.w);
}

// The rotation by an angle (radians) about the z axis.
inline Quaternionf RotationAboutZ(float angle)
{
    const float half = angle * 0.5F;
    return Quaternionf(0.0F, 0.0F, std::sin(half), std::cos(half));
}

inline Box2D::Vec2 ToBox2D(const Vector2f& v)
{
    return Box2D::Vec2{v.x, v.y};
}

inline Vector2f FromBox2D(const Box2D::Vec2& v)
{
    return Vector2f(v.x, v.y);
}

inline bool IsFinite2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
