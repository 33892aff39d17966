// Internal calls of the math value types (Vector3, Quaternion, Matrix4x4, Bounds, Mathf):
// the operations the managed side does not compute itself. Structures arrive by address
// with the layouts of Runtime/Math; structure results return by value. No state.

#include "bindings/engine/BindingConventions.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace
{
// The scripts' Ray as the engine reads it: origin, then direction.
struct MathBindingsRay
{
    Vector3f origin;
    Vector3f direction;
};
// The ray is read straight from the script's memory, so the direction must start right after the
// three floats of the origin.
static_assert(sizeof(MathBindingsRay) == 2 * sizeof(Vector3f) && offsetof(MathBindingsRay, direction) == 12,
              "a ray is two packed Vector3f");

// ---- Ray against box (the containment and distance tests are the box's own) ---------------

// Slab test. The distance is where the ray enters the box, 0 when it starts inside; a
// direction component of 0 constrains nothing unless the origin lies outside that slab.
bool IntersectRayAABB(const MathBindingsRay& ray, const AABB& box, float* outDistance)
{
    // The interval starts unbounded and each axis narrows it. For a box at 0 with extent 1 and a
    // ray from (-3,0,0) along (1,0,0), x gives 2 to 4, y and z change nothing, and the distance is
    // 2.
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        const float low = box.m_Center[i] - box.m_Extent[i];
        const float high = box.m_Center[i] + box.m_Extent[i];
        const float origin = ray.origin[i];
        const float direction = ray.direction[i];
        if (direction == 0.0F)
        {
            // Written as a negated test so that a NaN origin or bound counts as a miss.
            if (!(origin >= low && origin <= high))
                return false;
            continue;
        }
        float t0 = (low - origin) / direction;
        float t1 = (high - origin) / direction;
        // A negative direction reaches the high side first, so the two are swapped to keep t0 the
        // entry.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = t0 > enter ? t0 : enter;
        leave = t1 < leave ? t1 : leave;
        // The ray has left one slab before entering another, so no point lies in all three.
        if (!(enter <= leave))
            return false;
    }
    // The whole box lies behind the origin. On every miss outDistance stays unwritten; on a hit it
    // counts in lengths of the direction vector, which is not normalised here.
    if (leave < 0.0F)
        return false;
    *outDistance = enter > 0.0F ? enter : 0.0F;
    return true;
}

// Smallest power of two not below v. Subtracting 1 first keeps exact powers: 8 becomes 7, fills to
// 7, returns 8, while 5 becomes 4, fills to 7 and also returns 8. Both 0 and values above 2^31
// wrap to 0.
uint32_t NextPowerOfTwo32(uint32_t v)
{
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

// ---- Implementations ---------------------------------------------------------------------

Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    // Clamps to 0..1. A NaN passes the first test unchanged, fails the second and becomes 1.
    t = t < 0.0F ? 0.0F : t;
    t = t < 1.0F ? t : 1.0F;
    return Vector3Slerp(*from, *to, t);
}

// The angle is in degrees and the axis need not be unit length. An axis too short to give a
// direction, or a NaN one, yields identity.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, const Vector3f* axis)
{
    const float length = Magnitude(*axis);
    if (!(length > 0.000001F))
        return Quaternionf::identity();
    // Half the angle in radians. 90 degrees about (0,2,0) gives 0.785; dividing the sine by length
    // 2 scales the axis to unit size, so y and w are both about 0.707.
    const float half = ((angle / 360.0F) * 2.0F) * 3.1415927F * 0.5F;
    const float s = std::sin(half) / length;
    return Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up)
{
    Quaternionf result = Quaternionf::identity();
    if (LookRotationToQuaternion(*forward, *up, &result))
        return result;
    // With no rotation from both vectors, up is dropped and +z is turned onto forward. The length
    // test keeps the division below away from zero.
    const float length = Magnitude(*forward);
    if (length > 0.00001F)
    {
        Matrix3x3f m;
        m.SetFromToRotation(Vector3f::zAxis, *forward / length);
        MatrixToQuaternion(m, result);
        return result;
    }
    ZZ_LOG("%s", "Look rotation viewing vector is zero");
    return Quaternionf::identity();
}

Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation)
{
    // The angles are taken from a unit quaternion, so the input is normalised first; one of nearly
    // zero length counts as identity instead of being divided by its length.
    const float length = Magnitude(*rotation);
    const Quaternionf unit = length < 0.00001F ? Quaternionf::identity() : *rotation / length;
    return QuaternionToEuler(unit);
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f* m)
{
    // Inverted in place on a copy, so the script's matrix stays unchanged.
    Matrix4x4f copy = *m;
    Matrix4x4f::Invert(copy, copy);
    return copy;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f* m)
{
    Matrix4x4f result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.Get(r, c) = m->Get(c, r);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation,
                                              const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTRS(*position, *rotation, *scale);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    // Scale and offset map each bound to -1 or 1: left 0 and right 10 give 0.2 and -1, so x = 10
    // lands on 1. The view looks down -z, hence the negative z scale. Opposite bounds must differ,
    // or these divide by zero.
    m.Get(0, 0) = 2.0F / (right - left);
    m.Get(1, 1) = 2.0F / (top - bottom);
    m.Get(2, 2) = -2.0F / (zFar - zNear);
    m.Get(0, 3) = -(left + right) / (right - left);
    m.Get(1, 3) = -(bottom + top) / (top - bottom);
    m.Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    m.Get(3, 3) = 1.0F;
    return m;
}

Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const MathBindingsRay* ray, const AABB* bounds, float* distance)
{
    return IntersectRayAABB(*ray, *bounds, distance);
}

int32_t Mathf_CUSTOM_ClosestPowerOfTwo(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t next = NextPowerOfTwo32(v);
    const uint32_t previous = next / 2;
    // A tie goes up: 6 is 2 away from both 4 and 8 and gives 8, while 5 gives 4. An exact power
    // returns itself, since its distance to next is 0.
    return static_cast<int32_t>(v - previous < next - v ? previous : next);
}
} // namespace

#include "bindings/engine/MathCalls.inc"
