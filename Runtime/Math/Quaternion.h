#pragma once
// Rotation quaternion x, y, z, w (w the scalar part); same layout as the script-side
// Quaternion. A product a * b applies b first. Euler angles are radians composed as
// R = Ry(y) * Rx(x) * Rz(z). Pure functions, callable from any thread.

#include "Runtime/Math/Vector3.h"

#include <cmath>

class Matrix3x3f;
class Matrix4x4f;

struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0F), y(0.0F), z(0.0F), w(0.0F) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    static constexpr Quaternionf identity() { return Quaternionf(0.0F, 0.0F, 0.0F, 1.0F); }

    friend bool operator==(const Quaternionf& a, const Quaternionf& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }
};

// Component-wise arithmetic (curves interpolate quaternions per component).
inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator-(const Quaternionf& a) { return Quaternionf(-a.x, -a.y, -a.z, -a.w); }
inline Quaternionf operator*(const Quaternionf& a, float s) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& a) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Quaternionf operator/(const Quaternionf& a, float s) { return Quaternionf(a.x / s, a.y / s, a.z / s, a.w / s); }

// Hamilton product: the rotation b followed by the rotation a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.00001F)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon &&
           std::fabs(a.w - b.w) <= epsilon;
}

// Rotates v by the unit quaternion q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);
// The rotation by `angle` radians about the unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);

Quaternionf EulerToQuaternion(const Vector3f& euler);
// Euler angles in radians, each in [-0.0001, 2 pi - 0.0001]; the quaternion is used as given.
Vector3f QuaternionToEuler(const Quaternionf& q);
// The rotation matrix of q; q is not normalised. The 4x4 form has no translation.
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m);
// The rotation matrix of a unit quaternion (not normalised first).
inline void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m) { QuaternionToMatrix3x3(q, m); }
inline void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m) { QuaternionToMatrix4x4(q, m); }
// Unit quaternion of a 3x3 rotation matrix.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
// The shortest rotation turning `from` onto `to`; identity when either is shorter than 0.00001.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
inline Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to) { return FromToRotation(from, to); }
// The 3x3 rotation turning from onto to (Matrix3x3f::SetFromToRotation).
void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& out);
// Rotation whose z axis is the forward direction and whose y axis is as close to up as
// possible; false (out untouched) when forward is too short or parallel to up.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out);
// Spherical interpolation along the shorter arc; t is not clamped and the result is
// normalised only on the near-parallel linear path.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
// The angle in radians between two rotations.
float QuaternionAngle(const Quaternionf& a, const Quaternionf& b);

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four packed floats");
