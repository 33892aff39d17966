/*
 * Gives four floats componentwise arithmetic, exact comparison and a dot product, treating w like
 * the other components.
 */
#pragma once
// Four-component float vector; same layout as the script-side Vector4.

struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f() : x(0.0F), y(0.0F), z(0.0F), w(0.0F) {}
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    // Counts floats from x, so 0 to 3 select x, y, z, w; i is not range-checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // No tolerance is applied, and a NaN component makes the result false.
    friend bool operator==(const Vector4f& a, const Vector4f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Vector4f& a, const Vector4f& b) { return !(a == b); }
};

inline Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Padding between the components would break the indexing, which assumes consecutive floats.
static_assert(sizeof(Vector4f) == 16, "Vector4f is four packed floats");
