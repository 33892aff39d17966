#pragma once
// ZozezEngine.Quaternion: the scripts' rotation (x, y, z, w; w the scalar part), with the
// layout of the engine's Quaternionf. Products, vector rotation, dot product, angles and
// RotateTowards are arithmetic here; building rotations, interpolation, the inverse and
// the Euler conversions are internal calls (script thread only).

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector3.h"

#include "Runtime/Math/Quaternion.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Quaternion
{
    ZZ_STRUCT(Quaternion);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, z);
    ZZ_FIELD(float, w);

    Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    void Ctor(float inX, float inY, float inZ, float inW) { *this = Quaternion(inX, inY, inZ, inW); }
    ZZ_METHOD_NAMED(".ctor", Ctor);

    static Quaternion get_identity() { return Quaternion(0.0F, 0.0F, 0.0F, 1.0F); }
    ZZ_METHOD(get_identity);
    static float Dot(Quaternion a, Quaternion b) { return a.w * b.w + (a.z * b.z + (a.y * b.y + a.x * b.x)); }
    ZZ_METHOD(Dot);
    // Degrees between two rotations; a rotation and its negation are 0 apart.
    static float Angle(Quaternion a, Quaternion b);
    ZZ_METHOD(Angle);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    ZZ_METHOD(RotateTowards);
    // Angles in degrees.
    static Quaternion Euler(float x, float y, float z);
    ZZ_METHOD_SIG(Euler, Quaternion(float, float, float));
    static Quaternion Euler(Vector3 euler);
    ZZ_METHOD_SIG(Euler, Quaternion(Vector3));
    Vector3 get_eulerAngles() const;
    ZZ_METHOD(get_eulerAngles);

    // lhs applied after rhs.
    static Quaternion op_Multiply(Quaternion lhs, Quaternion rhs);
    ZZ_METHOD_SIG(op_Multiply, Quaternion(Quaternion, Quaternion));
    // The point rotated by the rotation as given (not normalised).
    static Vector3 op_Multiply(Quaternion rotation, Vector3 point);
    ZZ_METHOD_SIG(op_Multiply, Vector3(Quaternion, Vector3));
    // Dot product above 0.999999; each operator compares directly, so NaN makes both false.
    static bool op_Equality(Quaternion lhs, Quaternion rhs);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Quaternion lhs, Quaternion rhs);
    ZZ_METHOD(op_Inequality);

    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact component equality with NaN equal to NaN; false unless a boxed Quaternion.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD(ToString);

    // Internal calls; each public member passes copies of its structure arguments.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    ZZ_METHOD(AngleAxis);
    static Quaternion INTERNAL_CALL_AngleAxis(float angle, Vector3& axis);
    ZZ_METHOD(INTERNAL_CALL_AngleAxis);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    ZZ_METHOD(FromToRotation);
    static Quaternion INTERNAL_CALL_FromToRotation(Vector3& fromDirection, Vector3& toDirection);
    ZZ_METHOD(INTERNAL_CALL_FromToRotation);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    ZZ_METHOD(LookRotation);
    ZZ_DEFAULT_VALUE(1, "Vector3.up");
    static Quaternion INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards);
    ZZ_METHOD(INTERNAL_CALL_LookRotation);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Quaternion UnclampedSlerp(Quaternion from, Quaternion to, float t);
    ZZ_METHOD(UnclampedSlerp);
    static Quaternion INTERNAL_CALL_UnclampedSlerp(Quaternion& from, Quaternion& to, float t);
    ZZ_METHOD(INTERNAL_CALL_UnclampedSlerp);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Quaternion Inverse(Quaternion rotation);
    ZZ_METHOD(Inverse);
    static Quaternion INTERNAL_CALL_Inverse(Quaternion& rotation);
    ZZ_METHOD(INTERNAL_CALL_Inverse);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    ZZ_METHOD(Internal_ToEulerRad);
    static Vector3 INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation);
    ZZ_METHOD(INTERNAL_CALL_Internal_ToEulerRad);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    ZZ_METHOD(Internal_FromEulerRad);
    static Quaternion INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler);
    ZZ_METHOD(INTERNAL_CALL_Internal_FromEulerRad);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    friend Quaternion operator*(Quaternion lhs, Quaternion rhs) { return op_Multiply(lhs, rhs); }
    friend Vector3 operator*(Quaternion rotation, Vector3 point) { return op_Multiply(rotation, point); }
    friend bool operator==(Quaternion a, Quaternion b) { return op_Equality(a, b); }
    friend bool operator!=(Quaternion a, Quaternion b) { return op_Inequality(a, b); }
};

static_assert(std::is_trivially_copyable_v<Quaternion> && std::is_standard_layout_v<Quaternion>);
static_assert(sizeof(Quaternion) == sizeof(Quaternionf) && offsetof(Quaternion, x) == offsetof(Quaternionf, x) &&
                  offsetof(Quaternion, y) == offsetof(Quaternionf, y) &&
                  offsetof(Quaternion, z) == offsetof(Quaternionf, z) &&
                  offsetof(Quaternion, w) == offsetof(Quaternionf, w),
              "ZozezEngine.Quaternion has the layout of Quaternionf");
} // namespace ZozezEngine
