#include "managed/engine/Matrix4x4.h"

#include "managed/engine/calls/MathCalls.h"
#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

namespace ZozezEngine
{
float Matrix4x4::get_Item(int32_t index) const
{
    if (index < 0 || index >= 16)
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::MatrixIndexMessage));
    return (&m00)[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if (index < 0 || index >= 16)
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::MatrixIndexMessage));
    (&m00)[index] = value;
}

Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    return Vector4(get_Item(0, i), get_Item(1, i), get_Item(2, i), get_Item(3, i));
}

void Matrix4x4::SetColumn(int32_t i, Vector4 v)
{
    set_Item(0, i, v.x);
    set_Item(1, i, v.y);
    set_Item(2, i, v.z);
    set_Item(3, i, v.w);
}

Vector4 Matrix4x4::GetRow(int32_t i) const
{
    return Vector4(get_Item(i, 0), get_Item(i, 1), get_Item(i, 2), get_Item(i, 3));
}

void Matrix4x4::SetRow(int32_t i, Vector4 v)
{
    set_Item(i, 0, v.x);
    set_Item(i, 1, v.y);
    set_Item(i, 2, v.z);
    set_Item(i, 3, v.w);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 v) const
{
    const float s = 1.0F / (m33 + (v.z * m32 + (v.y * m31 + v.x * m30)));
    return Vector3((v.z * m02 + (v.x * m00 + v.y * m01) + m03) * s, (v.z * m12 + (v.x * m10 + v.y * m11) + m13) * s,
                   (m23 + (v.x * m20 + v.y * m21 + v.z * m22)) * s);
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v) const
{
    return Vector3(m03 + (v.x * m00 + v.y * m01 + v.z * m02), m13 + (v.x * m10 + v.y * m11 + v.z * m12),
                   m23 + (v.x * m20 + v.y * m21 + v.z * m22));
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return Vector3(v.x * m00 + v.y * m01 + v.z * m02, v.x * m10 + v.y * m11 + v.z * m12,
                   v.x * m20 + v.y * m21 + v.z * m22);
}

Matrix4x4 Matrix4x4::op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs)
{
    const float* a = &lhs.m00;
    const float* b = &rhs.m00;
    Matrix4x4 result{};
    float* out = &result.m00;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row + column * 4] = a[row] * b[column * 4] + a[row + 4] * b[1 + column * 4] +
                                    a[row + 8] * b[2 + column * 4] + a[row + 12] * b[3 + column * 4];
    return result;
}

Vector4 Matrix4x4::op_Multiply(Matrix4x4 lhs, Vector4 v)
{
    const float* m = &lhs.m00;
    Vector4 result{};
    for (int row = 0; row < 4; ++row)
        (&result.x)[row] = m[row + 12] * v.w + (m[row + 8] * v.z + (m[row] * v.x + m[row + 4] * v.y));
    return result;
}

bool Matrix4x4::op_Equality(Matrix4x4 lhs, Matrix4x4 rhs)
{
    for (int32_t column = 0; column < 4; ++column)
        if (!(lhs.GetColumn(column) == rhs.GetColumn(column)))
            return false;
    return true;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v)
{
    Matrix4x4 m{};
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0F;
    return m;
}

Matrix4x4 Matrix4x4::get_zero()
{
    return Matrix4x4{};
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0F;
    return m;
}

int32_t Matrix4x4::GetHashCode() const
{
    return detail::CombineHashes(GetColumn(0).GetHashCode(), GetColumn(1).GetHashCode(), GetColumn(2).GetHashCode(),
                                 GetColumn(3).GetHashCode());
}

bool Matrix4x4::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Matrix4x4>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    const Matrix4x4& o = *static_cast<const Matrix4x4*>(Managed::Unbox(other, klass));
    for (int32_t column = 0; column < 4; ++column)
    {
        const Vector4 a = GetColumn(column);
        const Vector4 b = o.GetColumn(column);
        if (!(detail::FloatEquals(a.x, b.x) && detail::FloatEquals(a.y, b.y) && detail::FloatEquals(a.z, b.z) &&
              detail::FloatEquals(a.w, b.w)))
            return false;
    }
    return true;
}

namespace
{
System::String* MatrixText(const Matrix4x4& m, const char* format)
{
    float rows[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            rows[row * 4 + column] = (&m.m00)[row + column * 4];
    return detail::FormatComponents(detail::MathText::MatrixPattern, detail::MathText::MatrixNumberFormat, rows, 16,
                                    format);
}
} // namespace

System::String* Matrix4x4::ToString() const
{
    return MatrixText(*this, nullptr);
}

System::String* Matrix4x4::ToString(System::String* format) const
{
    const std::string numberFormat = Managed::ToUtf8(format);
    return MatrixText(*this, numberFormat.c_str());
}

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m)
{
    return INTERNAL_CALL_Inverse(m);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Inverse(Matrix4x4& m)
{
    return Calls::Matrix4x4_INTERNAL_CALL_Inverse(&m);
}

Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m)
{
    return INTERNAL_CALL_Transpose(m);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Transpose(Matrix4x4& m)
{
    return Calls::Matrix4x4_INTERNAL_CALL_Transpose(&m);
}

bool Matrix4x4::Invert(Matrix4x4 inMatrix, Matrix4x4& dest)
{
    return INTERNAL_CALL_Invert(inMatrix, dest);
}

bool Matrix4x4::INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest)
{
    return Calls::Matrix4x4_INTERNAL_CALL_Invert(&inMatrix, &dest);
}

bool Matrix4x4::get_isIdentity()
{
    return Calls::Matrix4x4_get_isIdentity(this);
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    return INTERNAL_CALL_TRS(pos, q, s);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s)
{
    return Calls::Matrix4x4_INTERNAL_CALL_TRS(&pos, &q, &s);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return Calls::Matrix4x4_Ortho(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    return Calls::Matrix4x4_Perspective(fov, aspect, zNear, zFar);
}
} // namespace ZozezEngine
