#pragma once
// ZozezEngine.Plane: a unit normal and a distance; points p on the plane satisfy
// Dot(normal, p) + distance = 0. Plain arithmetic, callable from any thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Vector3.h"

#include <type_traits>

namespace ZozezEngine
{
struct Plane
{
    ZZ_STRUCT(Plane);

public:
    ZZ_FIELD(Vector3, normal);
    ZZ_FIELD(float, distance);

    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint);

    void Ctor(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
    Vector3 get_normal() const { return normal; }
    ZZ_METHOD(get_normal);
    float get_distance() const { return distance; }
    ZZ_METHOD(get_distance);
    // True when the ray meets the plane in front of its origin; enter is the distance along
    // the ray (negative behind the origin, 0 for a ray parallel to the plane).
    bool Raycast(Ray ray, float& enter) const;
    ZZ_METHOD(Raycast);
};

static_assert(std::is_trivially_copyable_v<Plane> && std::is_standard_layout_v<Plane>);
} // namespace ZozezEngine
