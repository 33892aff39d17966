#pragma once
// Three-component float vector, the engine's point and direction type; same layout
// as the script-side Vector3. Pure functions, callable from any thread.

#include <cmath>

struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0F), y(0.0F), z(0.0F) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Exact comparison; use CompareApproximately for tolerances.
    friend bool operator==(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const Vector3f& a, const Vector3f& b) { return !(a == b); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0F, 0.0F, 0.0F};
inline constexpr Vector3f Vector3f::one{1.0F, 1.0F, 1.0F};
inline constexpr Vector3f Vector3f::xAxis{1.0F, 0.0F, 0.0F};
inline constexpr Vector3f Vector3f::yAxis{0.0F, 1.0F, 0.0F};
inline constexpr Vector3f Vector3f::zAxis{0.0F, 0.0F, 1.0F};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& a) { return Vector3f(-a.x, -a.y, -a.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
// Divides by the length; the caller guarantees a non-zero vector.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// The vector divided by its length, or `fallback` when the length is 0.00001 or less.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    const float length = Magnitude(v);
    return length > 0.00001F ? v / length : fallback;
}
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxDistance = 0.00001F)
{
    return SqrMagnitude(a - b) <= maxDistance * maxDistance;
}

// Spherical interpolation of direction and linear interpolation of length; t is not clamped.
Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t);
// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVector(const Vector3f& n);
// Makes a unit and b a unit vector perpendicular to it, both in place.
void OrthoNormalize(Vector3f& a, Vector3f& b);
// Unit vector of v computed without overflow or underflow; outScale is the factor k and
// outLargest the largest component magnitude M, so that |v| = M / k. A vector with every
// component below 0.00001 gives (0, 1, 0), scale 0 and largest component 1.
Vector3f NormalizeRobust(const Vector3f& v, float& outScale, float& outLargest);
// Same, returning 1 / |v| (0 for the degenerate vector).
Vector3f NormalizeRobust(const Vector3f& v, float& outInvLength);

static_assert(sizeof(Vector3f) == 12, "Vector3f is three packed floats");
