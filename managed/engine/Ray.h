#pragma once
// ZozezEngine.Ray: an origin and a direction that the constructor normalises. The engine
// has no ray type of its own in its math library: its internal calls read the ray as two
// packed Vector3f (origin, then direction), the layout asserted here.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector3.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Ray
{
    ZZ_STRUCT(Ray);

public:
    ZZ_FIELD(Vector3, origin);
    ZZ_FIELD(Vector3, direction);

    Ray() = default;
    // A direction of length 1e-5 or less becomes the zero vector.
    Ray(Vector3 inOrigin, Vector3 inDirection) : origin(inOrigin), direction(Vector3::Normalize(inDirection)) {}

    void Ctor(Vector3 inOrigin, Vector3 inDirection) { *this = Ray(inOrigin, inDirection); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
    Vector3 get_origin() const { return origin; }
    ZZ_METHOD(get_origin);
    Vector3 get_direction() const { return direction; }
    ZZ_METHOD(get_direction);
    Vector3 GetPoint(float distance) const { return distance * direction + origin; }
    ZZ_METHOD(GetPoint);
    System::String* ToString() const;
    ZZ_METHOD(ToString);
};

static_assert(std::is_trivially_copyable_v<Ray> && std::is_standard_layout_v<Ray>);
static_assert(sizeof(Ray) == 2 * sizeof(Vector3f) && offsetof(Ray, origin) == 0 &&
                  offsetof(Ray, direction) == sizeof(Vector3f),
              "ZozezEngine.Ray is two packed Vector3f");
} // namespace ZozezEngine
