/*
 * Builds, combines and inverts 3x3 matrices, and converts rotations to Euler angles or from a
 * forward and up direction. The setters overwrite the elements in place and return the matrix, so
 * calls can be chained, while inversion is delegated to the 4x4 code. The rotation functions
 * branch around inputs that leave an axis or angle undefined; the two free functions report this
 * through their result.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <utility>

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    Get(0, 0) = Get(1, 1) = Get(2, 2) = 1.0F;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    std::fill(m_Data, m_Data + 9, 0.0F);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int col = 0; col < 3; ++col)
    {
        Get(0, col) = a[col];
        Get(1, col) = b[col];
        Get(2, col) = c[col];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

// Rodrigues' formula. A quarter turn about z has c = 0 and s = 1, which puts 1 at (1, 0) and -1 at
// (0, 1), so x turns onto y. The result is a rotation only for a unit axis.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float g = 1.0F - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Get(0, 0) = c + g * x * x;
    Get(1, 1) = c + g * y * y;
    Get(2, 2) = c + g * z * z;
    Get(1, 0) = s * z + g * x * y;
    Get(0, 1) = g * x * y - s * z;
    Get(2, 0) = g * x * z - s * y;
    Get(0, 2) = s * y + g * x * z;
    Get(2, 1) = s * x + g * y * z;
    Get(1, 2) = g * y * z - s * x;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const double e = double(Dot(from, to));
    // Nearly parallel vectors have a cross product close to zero and so no usable axis. The two
    // cut-offs also keep e within the domain of acos.
    if (e > 0.999999)
        return SetIdentity();
    if (e < -0.999999)
    {
        // Half turn about an axis perpendicular to `from`: 2 n n^T - I.
        Vector3f n;
        // Starts from the x axis, or y when `from` lies almost along x, and removes the part along
        // `from`. For from = (1, 0, 0), n is (0, 1, 0) and the matrix is diag(-1, 1, -1).
        if (from.y * from.y + from.z * from.z < 0.000001F)
            n = Normalize(Vector3f::yAxis - from * from.y);
        else
            n = Normalize(Vector3f::xAxis - from * from.x);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = 2.0F * n[r] * n[c] - (r == c ? 1.0F : 0.0F);
        return *this;
    }
    return SetAxisAngle(Normalize(Cross(from, to)), std::acos(float(e)));
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    // Both operands are read until the end, so m *= m needs a separate result.
    Matrix3x3f result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.Get(r, c) = Get(r, 0) * other.Get(0, c) + Get(r, 1) * other.Get(1, c) + Get(r, 2) * other.Get(2, c);
    *this = result;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The 4x4 form has 1 in its corner, so the upper-left block of its inverse is the 3x3 inverse.
    Matrix4x4f m(*this);
    const bool success = Matrix4x4f::Invert(m, m);
    FromMatrix4x4(m);
    return success;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool success = Invert();
    Transpose();
    return success;
}

namespace
{
float WrapEulerAngle(float angle)
{
    // One turn is enough, as asin and atan2 stay within -pi to pi; -pi/2 becomes 4.712389.
    if (angle < -0.0001F)
        return angle + 6.2831855F;
    if (angle > 6.2830853F)
        return angle - 6.2831855F;
    return angle;
}
} // namespace

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    const float m12 = m.Get(1, 2);
    if (m12 > -0.999F && m12 < 0.999F)
    {
        // m12 is -sin x. The pairs given to atan2 share the factor cos x, which is positive here
        // and cancels.
        euler.x = WrapEulerAngle(std::asin(-m12));
        euler.y = WrapEulerAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = WrapEulerAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    // Near a pole, y and z turn about the same axis. Only their difference (here) or sum (the
    // other branch) is defined, and y takes all of it.
    if (m12 <= -0.999F)
    {
        euler.x = 1.5707964F;
        euler.y = WrapEulerAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
    }
    else
    {
        euler.x = 4.712389F;
        euler.y = WrapEulerAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    }
    euler.z = 0.0F;
    return false;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 0.00001F)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    const Vector3f right = Cross(up, z);
    // `up` is not normalised, so a very short one fails here as well.
    const float rightLength = Magnitude(right);
    if (rightLength < 0.00001F)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f x = right / rightLength;
    const Vector3f y = Cross(z, x);
    // Negated so that NaN from the inputs fails too.
    if (!(std::fabs(SqrMagnitude(y) - 1.0F) < 0.000001F))
        return false;
    for (int r = 0; r < 3; ++r)
    {
        out->Get(r, 0) = x[r];
        out->Get(r, 1) = y[r];
        out->Get(r, 2) = z[r];
    }
    return true;
}
