#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0F;
    return v + t * q.w + Cross(u, t);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5F);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5F));
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const Quaternionf qx(std::sin(euler.x * 0.5F), 0.0F, 0.0F, std::cos(euler.x * 0.5F));
    const Quaternionf qy(0.0F, std::sin(euler.y * 0.5F), 0.0F, std::cos(euler.y * 0.5F));
    const Quaternionf qz(0.0F, 0.0F, std::sin(euler.z * 0.5F), std::cos(euler.z * 0.5F));
    return (qy * qx) * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

namespace
{
// Writes the rotation of q into a column-major matrix with the given column pitch.
void WriteQuaternionRotation(const Quaternionf& q, float* m, int pitch)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    m[0 + 0 * pitch] = 1.0F - 2.0F * (y * y + z * z);
    m[1 + 0 * pitch] = 2.0F * (x * y + z * w);
    m[2 + 0 * pitch] = 2.0F * (x * z - y * w);
    m[0 + 1 * pitch] = 2.0F * (x * y - z * w);
    m[1 + 1 * pitch] = 1.0F - 2.0F * (x * x + z * z);
    m[2 + 1 * pitch] = 2.0F * (y * z + x * w);
    m[0 + 2 * pitch] = 2.0F * (x * z + y * w);
    m[1 + 2 * pitch] = 2.0F * (y * z - x * w);
    m[2 + 2 * pitch] = 1.0F - 2.0F * (x * x + y * y);
}
} // namespace

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    WriteQuaternionRotation(q, m.m_Data, 3);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m)
{
    WriteQuaternionRotation(q, m.m_Data, 4);
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0F;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0F;
    m.Get(3, 3) = 1.0F;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0F)
    {
        const float s = std::sqrt(trace + 1.0F);
        q.w = s * 0.5F;
        const float k = 0.5F / s;
        q.x = k * (m.Get(2, 1) - m.Get(1, 2));
        q.y = k * (m.Get(0, 2) - m.Get(2, 0));
        q.z = k * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        int i = 0;
        if (m.Get(0, 0) < m.Get(1, 1))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0F);
        float* v = &q.x;
        v[i] = s * 0.5F;
        const float kInv = 0.5F / s;
        q.w = kInv * (m.Get(k, j) - m.Get(j, k));
        v[j] = kInv * (m.Get(j, i) + m.Get(i, j));
        v[k] = kInv * (m.Get(k, i) + m.Get(i, k));
    }
    q = Normalize(q);
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 0.00001F || toLength < 0.00001F)
        return Quaternionf::identity();
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& out)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 0.00001F || toLength < 0.00001F)
    {
        QuaternionToMatrix3x3(Quaternionf::identity(), out);
        return;
    }
    out.SetFromToRotation(from / fromLength, to / toLength);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, &m))
        return false;
    MatrixToQuaternion(m, *out);
    return true;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf target = b;
    if (d < 0.0F)
    {
        target = -b;
        d = -d;
    }
    if (d < 0.95F)
    {
        const float angle = std::acos(d);
        const float invSin = 1.0F / std::sin(angle);
        return (target * std::sin(t * angle) + a * std::sin((1.0F - t) * angle)) * invSin;
    }
    return Normalize(a + (target - a) * t);
}

float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    return 2.0F * std::acos(std::min(std::fabs(Dot(a, b)), 1.0F));
}
