#pragma once
// 3x3 float matrix, column-major: element (row r, column c) at index r + 3c, acting on
// column vectors. Pure functions, callable from any thread.

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    // Zero matrix.
    constexpr Matrix3x3f() : m_Data{} {}

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(m_Data + c * 3); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetScale(const Vector3f& scale);
    // Rows a, b and c.
    Matrix3x3f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // The upper-left 3x3 of a 4x4 matrix.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    // Rotation by `angle` radians about `axis`; the axis is used as given (not normalised).
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // The shortest rotation turning the unit vector `from` onto the unit vector `to`.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    // this = this * other.
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& Transpose();
    // Inverse in place through the general 4x4 inverse; false (and a zero matrix) when singular.
    bool Invert();
    // Inverse transpose in place (the normal matrix); false when singular.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

// Euler angles (radians, R = Ry * Rx * Rz) of a rotation matrix, each wrapped into
// [-0.0001, 2 pi - 0.0001]; false at the poles (|m12| >= 0.999), where z is set to 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Rotation whose columns are x = normalise(up x z), y = z x x, z = normalise(forward).
// Writes the identity and returns false for a too short forward or up parallel to it;
// returns false without writing when the basis is not orthonormal.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out);

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");
