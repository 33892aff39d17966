#pragma once
// ZozezEngine.Vector2: the scripts' two-component vector, with the layout of the engine's
// Vector2f. Plain arithmetic on 32-bit floats; callable from any thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector3.h"

#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Vector2
{
    ZZ_STRUCT(Vector2);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);

    Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // The implicit conversions of the managed type: (x, y) of a Vector3, and (x, y, 0).
    constexpr Vector2(const Vector3& v) : x(v.x), y(v.y) {}
    constexpr operator Vector3() const { return Vector3(x, y, 0.0F); }

    void Ctor(float inX, float inY) { *this = Vector2(inX, inY); }
    ZZ_METHOD_NAMED(".ctor", Ctor);

    // Components 0 and 1; any other index raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    ZZ_METHOD(get_Item);
    void set_Item(int32_t index, float value);
    ZZ_METHOD(set_Item);

    static Vector2 Scale(Vector2 a, Vector2 b) { return Vector2(a.x * b.x, a.y * b.y); }
    ZZ_METHOD_SIG(Scale, Vector2(Vector2, Vector2));
    void Scale(Vector2 scale)
    {
        x *= scale.x;
        y *= scale.y;
    }
    ZZ_METHOD_SIG(Scale, void(Vector2));
    // Divided by its length when that is above 1e-5, else the zero vector.
    void Normalize();
    ZZ_METHOD(Normalize);
    Vector2 get_normalized() const
    {
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }
    ZZ_METHOD(get_normalized);
    float get_magnitude() const;
    ZZ_METHOD(get_magnitude);
    float get_sqrMagnitude() const { return x * x + y * y; }
    ZZ_METHOD(get_sqrMagnitude);
    static float SqrMagnitude(Vector2 a) { return a.get_sqrMagnitude(); }
    ZZ_METHOD(SqrMagnitude);
    static float Dot(Vector2 lhs, Vector2 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
    ZZ_METHOD(Dot);
    static float Distance(Vector2 a, Vector2 b);
    ZZ_METHOD(Distance);

    static Vector2 op_Addition(Vector2 a, Vector2 b) { return Vector2(a.x + b.x, a.y + b.y); }
    ZZ_METHOD(op_Addition);
    static Vector2 op_Subtraction(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y); }
    ZZ_METHOD(op_Subtraction);
    static Vector2 op_Multiply(Vector2 a, float d) { return Vector2(a.x * d, a.y * d); }
    ZZ_METHOD_SIG(op_Multiply, Vector2(Vector2, float));
    static Vector2 op_Multiply(float d, Vector2 a) { return Vector2(a.x * d, a.y * d); }
    ZZ_METHOD_SIG(op_Multiply, Vector2(float, Vector2));
    static Vector2 op_Division(Vector2 a, float d) { return Vector2(a.x / d, a.y / d); }
    ZZ_METHOD(op_Division);
    // Within the tolerance; each operator compares directly, so NaN makes both false.
    static bool op_Equality(Vector2 lhs, Vector2 rhs);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Vector2 lhs, Vector2 rhs);
    ZZ_METHOD(op_Inequality);
    static Vector2 op_Implicit(Vector3 v) { return Vector2(v.x, v.y); }
    ZZ_METHOD_SIG(op_Implicit, Vector2(Vector3));
    static Vector3 op_Implicit(Vector2 v) { return Vector3(v.x, v.y, 0.0F); }
    ZZ_METHOD_SIG(op_Implicit, Vector3(Vector2));

    static Vector2 get_zero() { return Vector2(0.0F, 0.0F); }
    ZZ_METHOD(get_zero);
    static Vector2 get_one() { return Vector2(1.0F, 1.0F); }
    ZZ_METHOD(get_one);
    static Vector2 get_up() { return Vector2(0.0F, 1.0F); }
    ZZ_METHOD(get_up);

    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact component equality with NaN equal to NaN; false unless a boxed Vector2.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD(ToString);

    friend Vector2 operator+(Vector2 a, Vector2 b) { return op_Addition(a, b); }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return op_Subtraction(a, b); }
    friend Vector2 operator*(Vector2 a, float d) { return op_Multiply(a, d); }
    friend Vector2 operator*(float d, Vector2 a) { return op_Multiply(d, a); }
    friend Vector2 operator/(Vector2 a, float d) { return op_Division(a, d); }
    friend bool operator==(Vector2 a, Vector2 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector2 a, Vector2 b) { return op_Inequality(a, b); }
};

static_assert(std::is_trivially_copyable_v<Vector2> && std::is_standard_layout_v<Vector2>);
static_assert(sizeof(Vector2) == sizeof(Vector2f) && offsetof(Vector2, x) == offsetof(Vector2f, x) &&
                  offsetof(Vector2, y) == offsetof(Vector2f, y),
              "ZozezEngine.Vector2 has the layout of Vector2f");
} // namespace ZozezEngine
