/*
 * Stores a box as a centre and half sizes and derives size, min and max from them on each call, so
 * there is no cached corner to keep in step. Setting the centre moves the box, setting the size
 * resizes it about the centre, and setting one corner holds the other still. The struct is passed
 * to the engine by address as it stands, which is why its field order and size are checked at
 * compile time.
 */
#pragma once
// ZozezEngine.Bounds: an axis-aligned box as centre and extents (half sizes), the layout of
// the engine's AABB. Arithmetic here; Contains, SqrDistance and IntersectRay are internal
// calls (script thread only).

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Vector3.h"

#include "Runtime/Math/AABB.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
// A plain value type: copies are independent, and changing the result of a getter does not change
// the box.
struct Bounds
{
    ZZ_STRUCT(Bounds);

public:
    // The middle of the box. It must stay the first field, as the layout checks and the float walk
    // in Equals depend on it.
    ZZ_FIELD(Vector3, center);
    // Half the size on each axis, not the full size; min is centre minus this and max is centre
    // plus this.
    ZZ_FIELD(Vector3, extents);

    Bounds() = default;
    // Takes the full size and halves it: size (2, 4, 6) is stored as extents (1, 2, 3).
    Bounds(Vector3 inCenter, Vector3 size) : center(inCenter), extents(size * 0.5F) {}

    // The constructor as seen by managed code: it overwrites the box it is called on instead of
    // returning a new one.
    void Ctor(Vector3 inCenter, Vector3 size) { *this = Bounds(inCenter, size); }
    ZZ_METHOD_NAMED(".ctor", Ctor);

    Vector3 get_center() const { return center; }
    ZZ_METHOD(get_center);
    void set_center(Vector3 value) { center = value; }
    ZZ_METHOD(set_center);
    Vector3 get_extents() const { return extents; }
    ZZ_METHOD(get_extents);
    void set_extents(Vector3 value) { extents = value; }
    ZZ_METHOD(set_extents);
    Vector3 get_size() const { return extents * 2.0F; }
    ZZ_METHOD(get_size);
    void set_size(Vector3 value) { extents = value * 0.5F; }
    ZZ_METHOD(set_size);
    Vector3 get_min() const { return center - extents; }
    ZZ_METHOD(get_min);
    // The maximum is read from the old box and stays put, so both centre and extents change. On an
    // axis from 0 to 4, a new minimum of 2 gives centre 3 and extent 1.
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    ZZ_METHOD(set_min);
    Vector3 get_max() const { return center + extents; }
    ZZ_METHOD(get_max);
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }
    ZZ_METHOD(set_max);
    void SetMinMax(Vector3 min, Vector3 max);
    ZZ_METHOD(SetMinMax);
    void Encapsulate(Vector3 point);
    ZZ_METHOD_SIG(Encapsulate, void(Vector3));
    void Encapsulate(Bounds bounds);
    ZZ_METHOD_SIG(Encapsulate, void(Bounds));
    void Expand(float amount);
    ZZ_METHOD_SIG(Expand, void(float));
    // Each axis grows by its own amount, half on each side: (2, 0, 0) adds 1 to extents.x and
    // leaves the others.
    void Expand(Vector3 amount) { extents = extents + amount * 0.5F; }
    ZZ_METHOD_SIG(Expand, void(Vector3));
    // Touching boxes intersect.
    bool Intersects(Bounds bounds) const;
    ZZ_METHOD(Intersects);

    // Uses the comparison of Vector3, whereas Equals compares the floats one by one through its
    // own helper.
    static bool op_Equality(Bounds lhs, Bounds rhs) { return lhs.center == rhs.center && lhs.extents == rhs.extents; }
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Bounds lhs, Bounds rhs) { return !op_Equality(lhs, rhs); }
    ZZ_METHOD(op_Inequality);
    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact equality of centres and extents with NaN equal to NaN; false unless a boxed Bounds.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD_SIG(ToString, System::String*() const);
    System::String* ToString(System::String* format) const;
    ZZ_METHOD_SIG(ToString, System::String*(System::String*) const);

    // Internal calls. Faces count as inside.
    bool Contains(Vector3 point) const;
    ZZ_METHOD(Contains);
    static bool INTERNAL_CALL_Internal_Contains(Bounds& m, Vector3& point);
    ZZ_METHOD(INTERNAL_CALL_Internal_Contains);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    // Squared distance from the point to the box, 0 inside.
    float SqrDistance(Vector3 point) const;
    ZZ_METHOD(SqrDistance);
    static float INTERNAL_CALL_Internal_SqrDistance(Bounds& m, Vector3& point);
    ZZ_METHOD(INTERNAL_CALL_Internal_SqrDistance);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    bool IntersectRay(Ray ray) const;
    ZZ_METHOD_SIG(IntersectRay, bool(Ray) const);
    // distance: along the ray to the entry point (0 for a ray that starts inside).
    bool IntersectRay(Ray ray, float& distance) const;
    ZZ_METHOD_SIG(IntersectRay, bool(Ray, float&) const);
    static bool INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance);
    ZZ_METHOD(INTERNAL_CALL_Internal_IntersectRay);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    // Let C++ code compare boxes with the same result as the registered operators.
    friend bool operator==(Bounds a, Bounds b) { return op_Equality(a, b); }
    friend bool operator!=(Bounds a, Bounds b) { return op_Inequality(a, b); }
};

// Needed for copying the box as raw memory and for using offsetof on it below.
static_assert(std::is_trivially_copyable_v<Bounds> && std::is_standard_layout_v<Bounds>);
// Calls receive a pointer to this struct, so a field added, moved or resized on either side must
// stop the build rather than shift the values.
static_assert(sizeof(Bounds) == sizeof(AABB) && offsetof(Bounds, center) == offsetof(AABB, m_Center) &&
                  offsetof(Bounds, extents) == offsetof(AABB, m_Extent),
              "ZozezEngine.Bounds has the layout of AABB");
} // namespace ZozezEngine
