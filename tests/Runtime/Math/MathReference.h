/*
 * Builds small matrices in double, converts float results into the same form and measures how far
 * the two disagree. Matrices act on column vectors, so in a product the right-hand factor applies
 * first. A test composes its expected matrix from the builders, then passes it with the float
 * result to MaxAbsDifference, or a transformed point to Distance, and checks the error against a
 * tolerance. Random draws its inputs from one engine, so a value depends on the seed and on the
 * draws made before it.
 */
#pragma once
// Double-precision reference math for the math tests, written from the definitions
// (row/column algebra, Rodrigues' rotation, Hermite basis) and never from the code under test.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace mathref
{
// Row-major 4x4 in double: m[r][c].
using Mat4 = std::array<std::array<double, 4>, 4>;
using Vec3 = std::array<double, 3>;

inline Mat4 Identity()
{
    Mat4 m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
    return m;
}

inline Mat4 FromMatrix(const Matrix4x4f& f)
{
    Mat4 m{};
    // The float data is stored by columns, so element (0, 3), the x translation, comes from
    // m_Data[12].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = f.m_Data[r + c * 4];
    return m;
}

inline Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[r][c] += a[r][k] * b[k][c];
    return out;
}

// With w = 1 the translation column is added; w = 0 drops it, for directions. The bottom row is
// never evaluated, so a projection's divide is left to the caller.
inline Vec3 TransformPoint(const Mat4& m, const Vec3& p, double w = 1.0)
{
    Vec3 out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] * w;
    return out;
}

// Rotation by `angle` about a unit axis (Rodrigues), right-handed.
inline Mat4 AxisAngle(const Vec3& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = axis[0], y = axis[1], z = axis[2];
    Mat4 m = Identity();
    m[0][0] = c + (1 - c) * x * x;
    m[0][1] = (1 - c) * x * y - s * z;
    m[0][2] = (1 - c) * x * z + s * y;
    m[1][0] = (1 - c) * y * x + s * z;
    m[1][1] = c + (1 - c) * y * y;
    m[1][2] = (1 - c) * y * z - s * x;
    m[2][0] = (1 - c) * z * x - s * y;
    m[2][1] = (1 - c) * z * y + s * x;
    m[2][2] = c + (1 - c) * z * z;
    return m;
}

inline Mat4 Translation(const Vec3& t)
{
    Mat4 m = Identity();
    m[0][3] = t[0];
    m[1][3] = t[1];
    m[2][3] = t[2];
    return m;
}

inline Mat4 Scaling(const Vec3& s)
{
    Mat4 m = Identity();
    m[0][0] = s[0];
    m[1][1] = s[1];
    m[2][2] = s[2];
    return m;
}

// Rotation matrix of a unit quaternion, via its axis and angle.
inline Mat4 QuaternionRotation(const Quaternionf& q)
{
    const double len = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    const double w = q.w / len;
    // Rounding can push w * w just above 1, and the clamp keeps sqrt from returning NaN.
    const double sinHalf = std::sqrt(std::max(0.0, 1.0 - w * w));
    // Near w = 1 or -1 the axis would come from a division by almost zero, and both stand for no
    // turn.
    if (sinHalf < 1e-12)
        return Identity();
    const Vec3 axis{q.x / len / sinHalf, q.y / len / sinHalf, q.z / len / sinHalf};
    // atan2 keeps the sign of w: w = -0.5 gives a half angle of 120 degrees and a turn of 240.
    return AxisAngle(axis, 2.0 * std::atan2(sinHalf, w));
}

inline double MaxAbsDifference(const Mat4& a, const Matrix4x4f& f)
{
    double worst = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::fabs(a[r][c] - double(f.m_Data[r + c * 4])));
    return worst;
}

inline double Distance(const Vec3& a, const Vector3f& b)
{
    const double dx = a[0] - b.x, dy = a[1] - b.y, dz = a[2] - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline Vec3 ToVec3(const Vector3f& v) { return {v.x, v.y, v.z}; }

// Deterministic random values for table-free sweeps.
class Random
{
public:
    explicit Random(uint32_t seed) : m_Engine(seed) {}
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Engine); }
    Vector3f Vector(float lo, float hi) { return Vector3f(Range(lo, hi), Range(lo, hi), Range(lo, hi)); }
    Quaternionf Rotation()
    {
        // The small z offset gives an all-zero draw a direction to normalise.
        const Vector3f axis = Normalize(Vector(-1.0F, 1.0F) + Vector3f(0.0F, 0.0F, 0.01F));
        return AxisAngleToQuaternion(axis, Range(-3.0F, 3.0F));
    }
    Matrix4x4f Matrix(float lo, float hi)
    {
        Matrix4x4f m;
        for (float& v : m.m_Data)
            v = Range(lo, hi);
        return m;
    }

private:
    std::mt19937 m_Engine;
};
} // namespace mathref
