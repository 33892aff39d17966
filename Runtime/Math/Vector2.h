/*
 * Gives a pair of floats componentwise arithmetic, exact comparison and a dot product; compound
 * operators change the left operand in place, while the free ones return a new value.
 */
#pragma once
// Two-component float vector; same layout as the script-side Vector2.

struct Vector2f
{
    float x, y;

    constexpr Vector2f() : x(0.0F), y(0.0F) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Steps from the address of x, so 0 is x and 1 is y; i is not range-checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }

    // No tolerance: 0.0 equals -0.0, and a NaN component makes a vector unequal to itself.
    friend bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Vector2f& a, const Vector2f& b) { return !(a == b); }
};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& a) { return Vector2f(-a.x, -a.y); }
inline Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }

// Indexing relies on y directly following x, with no padding.
static_assert(sizeof(Vector2f) == 8, "Vector2f is two packed floats");
