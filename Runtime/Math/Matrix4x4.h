#pragma once
// 4x4 float matrix, column-major: element (row r, column c) at index r + 4c, acting on
// column vectors as M * (x, y, z, 1); the translation is column 3. Same layout as the
// script-side Matrix4x4. Pure functions, callable from any thread.

#include "Runtime/Math/Vector3.h"

#include <cstddef>

class Matrix3x3f;
struct Quaternionf;

class Matrix4x4f
{
public:
    float m_Data[16];

    // Zero matrix.
    constexpr Matrix4x4f() : m_Data{} {}
    explicit Matrix4x4f(const float* data);
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }

    // Affine point transform: M * (p, 1) without the projective divide.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // Direction transform by the upper 3x3.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // Construction: each writes the whole matrix and returns it.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // T * R.
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    // T * R * S.
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Inverse of SetTR for a unit rotation: R^-1 * T(-position).
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    // Upper 3x3 with rows a, b, c; no translation.
    Matrix4x4f& SetRows3x3(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // Columns 0 to 2 the axes, column 3 the position.
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                    const Vector3f& zAxis);
    // The same two for an orthonormal basis (right, up, forward).
    Matrix4x4f& SetOrthoNormalBasisInverse(const Vector3f& right, const Vector3f& up, const Vector3f& forward)
    {
        return SetRows3x3(right, up, forward);
    }
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& right, const Vector3f& up,
                                               const Vector3f& forward)
    {
        return SetPositionAndBasis(position, right, up, forward);
    }
    // Upper 3x3 copied, no translation.
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    // Projections: eye space looks along -z, depth maps to [-1, 1]. The field of view is in
    // degrees. Arguments are not checked: callers pass distinct planes.
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // this = this * other.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other) { return *this *= other; }
    Matrix4x4f& PostMultiply(const Matrix4x4f& other) { return *this *= other; }
    // this = this * S (columns 0 to 2 scaled).
    Matrix4x4f& Scale(const Vector3f& scale);
    Matrix4x4f& ScaleColumns(const Vector3f& scale) { return Scale(scale); }
    // this = this * T.
    Matrix4x4f& Translate(const Vector3f& translation);
    Matrix4x4f& Transpose();

    // General inverse by Gauss-Jordan elimination; source and destination may be the same.
    // Fails on an exactly zero pivot, writing the zero matrix.
    static bool Invert(const Matrix4x4f& source, Matrix4x4f& destination);
    // Inverse of an affine matrix; fails when the squared determinant of the upper 3x3 is
    // below 1e-25, writing the zero matrix. Source and destination may be the same.
    static bool InvertAffine(const Matrix4x4f& source, Matrix4x4f& destination);
    // Full 4x4 determinant, computed in double precision.
    float GetDeterminant() const;
    // True when every element differs from the identity's by strictly less than threshold.
    bool IsIdentity(float threshold = 0.00001F) const;

    static const Matrix4x4f identity;

private:
    struct IdentityTag {};
    constexpr explicit Matrix4x4f(IdentityTag) : m_Data{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
};

inline constexpr Matrix4x4f Matrix4x4f::identity = Matrix4x4f(IdentityTag{});

// All 16 element differences below threshold in absolute value.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float threshold = 0.00001F);
// out = a * b treating both as affine: the bottom rows of a and b are ignored and out's
// bottom row is (0, 0, 0, 1). out may alias a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// 0 when the three column lengths of the upper 3x3 are within 1 +- epsilon, 1 for a
// uniform scale (outFactor = the smallest length), 2 otherwise; outFactor is 1 unless 1.
int ClassifyMatrixScale(const Matrix4x4f& m, float epsilon, float& outFactor);
inline int ComputeTransformType(const Matrix4x4f& m, float& uniformScale, float tolerance)
{
    return ClassifyMatrixScale(m, tolerance, uniformScale);
}
// Inverse of an affine matrix; the upper 3x3 scaled column by column.
inline bool InvertMatrix3D(const Matrix4x4f& source, Matrix4x4f& destination)
{
    return Matrix4x4f::InvertAffine(source, destination);
}
inline void ScaleMatrix(Matrix4x4f& m, const Vector3f& scale) { m.Scale(scale); }

// Batch transforms; nothing is done for count <= 0; input and output may be the same array.
// Upper 3x4: out = M * (p, 1).
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
// Upper 3x3 only (directions).
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
// Points (upper 3x4) and directions (upper 3x3) by count, source and destination.
inline void TransformPoints3(const Matrix4x4f& m, int count, const Vector3f* in, Vector3f* out)
{
    TransformPoints3x4(m, in, out, count);
}
inline void TransformDirections3(const Matrix4x4f& m, int count, const Vector3f* in, Vector3f* out)
{
    TransformPoints3x3(m, in, out, count);
}

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats");
