#pragma once
// Plain value types of the physics kit's interface: vectors, rotations, poses and
// query volumes. No outside headers; the kit converts them at its boundary.

#include <cmath>
#include <cstdint>

namespace PhysicsKit
{

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    constexpr float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Magnitude() const { return std::sqrt(Dot(*this)); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Unit quaternion (x, y, z, w); the identity is (0, 0, 0, 1).
struct Quat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    static Quat FromAxisAngle(const Vec3& unitAxis, float radians)
    {
        const float s = std::sin(radians * 0.5f);
        return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians * 0.5f)};
    }
    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    constexpr Quat operator*(const Quat& q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 Rotate(const Vec3& v) const
    {
        const Vec3 u(x, y, z);
        const Vec3 t = u.Cross(v) * 2.0f;
        return v + t * w + u.Cross(t);
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
};

// A rigid transform without scale: rotate, then translate.
struct Pose
{
    Vec3 p;
    Quat q;

    Vec3 Transform(const Vec3& v) const { return q.Rotate(v) + p; }
    Vec3 InverseTransform(const Vec3& v) const { return q.Conjugate().Rotate(v - p); }
    Pose operator*(const Pose& o) const { return {Transform(o.p), q * o.q}; }
    Pose Inverse() const
    {
        const Quat inv = q.Conjugate();
        return {inv.Rotate(-p), inv};
    }
    bool IsFinite() const { return p.IsFinite() && q.IsFinite(); }
};

struct Bounds3
{
    Vec3 min;
    Vec3 max;
};

struct Ray
{
    Vec3 origin;
    Vec3 dir; // unit length
};

struct Sphere
{
    Vec3 center;
    float radius = 0.0f;
};

// A capsule given by its segment end points and radius.
struct Capsule
{
    Vec3 p0;
    Vec3 p1;
    float radius = 0.0f;
};

// An oriented box: centre, half extents along its own axes, and its rotation.
struct Box
{
    Vec3 center;
    Vec3 extents;
    Quat rot;
};

} // namespace PhysicsKit
