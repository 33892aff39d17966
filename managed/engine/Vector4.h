#pragma once
// ZozezEngine.Vector4: the scripts' four-component vector (matrix rows and columns, shader
// values), with the layout of the engine's Vector4f. Plain arithmetic on 32-bit floats;
// callable from any thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector3.h"

#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Vector4
{
    ZZ_STRUCT(Vector4);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, z);
    ZZ_FIELD(float, w);

    Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // The implicit conversions of the managed type: (x, y, z, 0) of a Vector3, and (x, y, z).
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0F) {}
    constexpr operator Vector3() const { return Vector3(x, y, z); }

    void Ctor(float inX, float inY, float inZ, float inW) { *this = Vector4(inX, inY, inZ, inW); }
    ZZ_METHOD_NAMED(".ctor", Ctor);

    // Components 0 to 3; any other index raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    ZZ_METHOD(get_Item);
    void set_Item(int32_t index, float value);
    ZZ_METHOD(set_Item);

    static Vector4 Scale(Vector4 a, Vector4 b) { return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
    ZZ_METHOD(Scale);
    static float Dot(Vector4 a, Vector4 b) { return a.w * b.w + (a.z * b.z + (a.y * b.y + a.x * b.x)); }
    ZZ_METHOD(Dot);
    float get_sqrMagnitude() const { return Dot(*this, *this); }
    ZZ_METHOD(get_sqrMagnitude);
    static float SqrMagnitude(Vector4 a) { return Dot(a, a); }
    ZZ_METHOD(SqrMagnitude);

    static Vector4 op_Addition(Vector4 a, Vector4 b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
    ZZ_METHOD(op_Addition);
    static Vector4 op_Subtraction(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    ZZ_METHOD(op_Subtraction);
    static Vector4 op_Multiply(Vector4 a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    ZZ_METHOD_SIG(op_Multiply, Vector4(Vector4, float));
    static Vector4 op_Multiply(float d, Vector4 a) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    ZZ_METHOD_SIG(op_Multiply, Vector4(float, Vector4));
    static Vector4 op_Division(Vector4 a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
    ZZ_METHOD(op_Division);
    // Squared length of the difference below the vector tolerance (NaN gives false).
    static bool op_Equality(Vector4 lhs, Vector4 rhs);
    ZZ_METHOD(op_Equality);
    static Vector4 op_Implicit(Vector3 v) { return Vector4(v.x, v.y, v.z, 0.0F); }
    ZZ_METHOD_SIG(op_Implicit, Vector4(Vector3));
    static Vector3 op_Implicit(Vector4 v) { return Vector3(v.x, v.y, v.z); }
    ZZ_METHOD_SIG(op_Implicit, Vector3(Vector4));

    static Vector4 get_zero() { return Vector4(0.0F, 0.0F, 0.0F, 0.0F); }
    ZZ_METHOD(get_zero);
    static Vector4 get_one() { return Vector4(1.0F, 1.0F, 1.0F, 1.0F); }
    ZZ_METHOD(get_one);

    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact component equality with NaN equal to NaN; false unless a boxed Vector4.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD(ToString);

    friend Vector4 operator+(Vector4 a, Vector4 b) { return op_Addition(a, b); }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return op_Subtraction(a, b); }
    friend Vector4 operator*(Vector4 a, float d) { return op_Multiply(a, d); }
    friend Vector4 operator*(float d, Vector4 a) { return op_Multiply(d, a); }
    friend Vector4 operator/(Vector4 a, float d) { return op_Division(a, d); }
    friend bool operator==(Vector4 a, Vector4 b) { return op_Equality(a, b); }
};

static_assert(std::is_trivially_copyable_v<Vector4> && std::is_standard_layout_v<Vector4>);
static_assert(sizeof(Vector4) == sizeof(Vector4f) && offsetof(Vector4, x) == offsetof(Vector4f, x) &&
                  offsetof(Vector4, y) == offsetof(Vector4f, y) && offsetof(Vector4, z) == offsetof(Vector4f, z) &&
                  offsetof(Vector4, w) == offsetof(Vector4f, w),
              "ZozezEngine.Vector4 has the layout of Vector4f");
} // namespace ZozezEngine
