#pragma once
// ZozezEngine.Vector3: the scripts' three-component vector, with the layout of the engine's
// Vector3f so that a pointer to one is a pointer to the other. Plain arithmetic on 32-bit
// floats in the exact evaluation orders the scripts rely on; Slerp and the four-argument
// SmoothDamp call the engine (script thread only). Everything else is callable anywhere.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Vector3
{
    ZZ_STRUCT(Vector3);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, z);

    Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0F) {}

    void Ctor(float inX, float inY, float inZ) { *this = Vector3(inX, inY, inZ); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorXY(float inX, float inY) { *this = Vector3(inX, inY); }
    ZZ_METHOD_NAMED(".ctor", CtorXY);

    // Components 0 to 2; any other index raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    ZZ_METHOD(get_Item);
    void set_Item(int32_t index, float value);
    ZZ_METHOD(set_Item);

    // t clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    ZZ_METHOD(Lerp);
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    ZZ_METHOD(Slerp);
    static Vector3 INTERNAL_CALL_Slerp(Vector3& from, Vector3& to, float t);
    ZZ_METHOD(INTERNAL_CALL_Slerp);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    ZZ_METHOD(MoveTowards);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime);
    ZZ_METHOD_SIG(SmoothDamp, Vector3(Vector3, Vector3, Vector3&, float));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    ZZ_METHOD_SIG(SmoothDamp, Vector3(Vector3, Vector3, Vector3&, float, float, float));
    ZZ_DEFAULT_VALUE(4, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(5, "Time.deltaTime");
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    ZZ_METHOD(ClampMagnitude);
    static Vector3 Cross(Vector3 lhs, Vector3 rhs)
    {
        return Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
    }
    ZZ_METHOD(Cross);
    static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.z * rhs.z + (lhs.x * rhs.x + lhs.y * rhs.y); }
    ZZ_METHOD(Dot);
    // Divided by its length when that is above 1e-5, else the zero vector.
    static Vector3 Normalize(Vector3 value);
    ZZ_METHOD_SIG(Normalize, Vector3(Vector3));
    void Normalize() { *this = Normalize(*this); }
    ZZ_METHOD_SIG(Normalize, void());
    Vector3 get_normalized() const { return Normalize(*this); }
    ZZ_METHOD(get_normalized);
    float get_magnitude() const;
    ZZ_METHOD(get_magnitude);
    static float Magnitude(Vector3 a) { return a.get_magnitude(); }
    ZZ_METHOD(Magnitude);
    float get_sqrMagnitude() const { return z * z + (x * x + y * y); }
    ZZ_METHOD(get_sqrMagnitude);
    static float SqrMagnitude(Vector3 a) { return a.get_sqrMagnitude(); }
    ZZ_METHOD(SqrMagnitude);
    static float Distance(Vector3 a, Vector3 b) { return (a - b).get_magnitude(); }
    ZZ_METHOD(Distance);
    static Vector3 Project(Vector3 vector, Vector3 onNormal);
    ZZ_METHOD(Project);
    // Degrees between the two directions.
    static float Angle(Vector3 from, Vector3 to);
    ZZ_METHOD(Angle);
    static Vector3 Min(Vector3 lhs, Vector3 rhs);
    ZZ_METHOD(Min);
    static Vector3 Max(Vector3 lhs, Vector3 rhs);
    ZZ_METHOD(Max);

    static Vector3 op_Addition(Vector3 a, Vector3 b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    ZZ_METHOD(op_Addition);
    static Vector3 op_Subtraction(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    ZZ_METHOD(op_Subtraction);
    static Vector3 op_UnaryNegation(Vector3 a) { return Vector3(-a.x, -a.y, -a.z); }
    ZZ_METHOD(op_UnaryNegation);
    static Vector3 op_Multiply(Vector3 a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    ZZ_METHOD_SIG(op_Multiply, Vector3(Vector3, float));
    static Vector3 op_Multiply(float d, Vector3 a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    ZZ_METHOD_SIG(op_Multiply, Vector3(float, Vector3));
    static Vector3 op_Division(Vector3 a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    ZZ_METHOD(op_Division);
    // Within the tolerance; each operator compares directly, so NaN makes both false.
    static bool op_Equality(Vector3 lhs, Vector3 rhs);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Vector3 lhs, Vector3 rhs);
    ZZ_METHOD(op_Inequality);

    static Vector3 get_zero() { return Vector3(0.0F, 0.0F, 0.0F); }
    ZZ_METHOD(get_zero);
    static Vector3 get_one() { return Vector3(1.0F, 1.0F, 1.0F); }
    ZZ_METHOD(get_one);
    static Vector3 get_up() { return Vector3(0.0F, 1.0F, 0.0F); }
    ZZ_METHOD(get_up);
    static Vector3 get_down() { return Vector3(0.0F, -1.0F, 0.0F); }
    ZZ_METHOD(get_down);
    static Vector3 get_left() { return Vector3(-1.0F, 0.0F, 0.0F); }
    ZZ_METHOD(get_left);
    static Vector3 get_right() { return Vector3(1.0F, 0.0F, 0.0F); }
    ZZ_METHOD(get_right);
    static Vector3 get_forward() { return Vector3(0.0F, 0.0F, 1.0F); }
    ZZ_METHOD(get_forward);
    static Vector3 get_back() { return Vector3(0.0F, 0.0F, -1.0F); }
    ZZ_METHOD(get_back);

    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact component equality with NaN equal to NaN; false unless a boxed Vector3.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD_SIG(ToString, System::String*() const);
    System::String* ToString(System::String* format) const;
    ZZ_METHOD_SIG(ToString, System::String*(System::String*) const);

    friend Vector3 operator+(Vector3 a, Vector3 b) { return op_Addition(a, b); }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return op_Subtraction(a, b); }
    friend Vector3 operator-(Vector3 a) { return op_UnaryNegation(a); }
    friend Vector3 operator*(Vector3 a, float d) { return op_Multiply(a, d); }
    friend Vector3 operator*(float d, Vector3 a) { return op_Multiply(d, a); }
    friend Vector3 operator/(Vector3 a, float d) { return op_Division(a, d); }
    friend bool operator==(Vector3 a, Vector3 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector3 a, Vector3 b) { return op_Inequality(a, b); }
};

static_assert(std::is_trivially_copyable_v<Vector3> && std::is_standard_layout_v<Vector3>);
static_assert(sizeof(Vector3) == sizeof(Vector3f) && offsetof(Vector3, x) == offsetof(Vector3f, x) &&
                  offsetof(Vector3, y) == offsetof(Vector3f, y) && offsetof(Vector3, z) == offsetof(Vector3f, z),
              "ZozezEngine.Vector3 has the layout of Vector3f");
} // namespace ZozezEngine
