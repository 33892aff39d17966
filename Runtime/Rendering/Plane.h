#pragma once
// A plane as normal (a, b, c) and distance d: a point p is inside when n·p + d >= 0.
// Frustum plane arrays hold left, right, bottom, top, near, far with inward normals.

#include "Runtime/Math/Vector3.h"

struct Ray;

struct Plane
{
    Vector3f normal;
    float distance = 0.0F;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // Where the ray meets the plane: false for a ray parallel within 1e-6; else the distance
    // (-(origin . normal) - distance) / (direction . normal) is written, true when positive.
    bool Raycast(const Ray& ray, float& enter) const;
    // Divides normal and distance by the normal's length (nothing for a zero normal).
    void Normalize()
    {
        const float length = Magnitude(normal);
        if (length > 0.0F)
        {
            normal /= length;
            distance /= length;
        }
    }
};

enum FrustumPlane : int
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumNum,
};

static_assert(sizeof(Plane) == 16, "planes are four floats");
