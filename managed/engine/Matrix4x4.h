#pragma once
// ZozezEngine.Matrix4x4: the scripts' 4x4 matrix, sixteen floats column by column (element
// row r, column c at position r + 4c, named m<r><c>), the layout of the engine's Matrix4x4f.
// Element access, products and equality are arithmetic here; inversion, transposition, the
// identity test, TRS and the projections are internal calls (script thread only).

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/Vector4.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Matrix4x4
{
    ZZ_STRUCT(Matrix4x4);

public:
    ZZ_FIELD(float, m00);
    ZZ_FIELD(float, m10);
    ZZ_FIELD(float, m20);
    ZZ_FIELD(float, m30);
    ZZ_FIELD(float, m01);
    ZZ_FIELD(float, m11);
    ZZ_FIELD(float, m21);
    ZZ_FIELD(float, m31);
    ZZ_FIELD(float, m02);
    ZZ_FIELD(float, m12);
    ZZ_FIELD(float, m22);
    ZZ_FIELD(float, m32);
    ZZ_FIELD(float, m03);
    ZZ_FIELD(float, m13);
    ZZ_FIELD(float, m23);
    ZZ_FIELD(float, m33);

    // Storage positions 0 to 15; any other index raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    ZZ_METHOD_SIG(get_Item, float(int32_t) const);
    void set_Item(int32_t index, float value);
    ZZ_METHOD_SIG(set_Item, void(int32_t, float));
    // Position row + 4 * column through the one-index form (only the sum is checked).
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    ZZ_METHOD_SIG(get_Item, float(int32_t, int32_t) const);
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }
    ZZ_METHOD_SIG(set_Item, void(int32_t, int32_t, float));

    Vector4 GetColumn(int32_t i) const;
    ZZ_METHOD(GetColumn);
    void SetColumn(int32_t i, Vector4 v);
    ZZ_METHOD(SetColumn);
    Vector4 GetRow(int32_t i) const;
    ZZ_METHOD(GetRow);
    void SetRow(int32_t i, Vector4 v);
    ZZ_METHOD(SetRow);

    // Projective transform; no test for a zero denominator.
    Vector3 MultiplyPoint(Vector3 v) const;
    ZZ_METHOD(MultiplyPoint);
    Vector3 MultiplyPoint3x4(Vector3 v) const;
    ZZ_METHOD(MultiplyPoint3x4);
    Vector3 MultiplyVector(Vector3 v) const;
    ZZ_METHOD(MultiplyVector);

    static Matrix4x4 op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs);
    ZZ_METHOD_SIG(op_Multiply, Matrix4x4(Matrix4x4, Matrix4x4));
    static Vector4 op_Multiply(Matrix4x4 lhs, Vector4 v);
    ZZ_METHOD_SIG(op_Multiply, Vector4(Matrix4x4, Vector4));
    // Column by column under the Vector4 tolerance, stopping at the first unequal column.
    static bool op_Equality(Matrix4x4 lhs, Matrix4x4 rhs);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Matrix4x4 lhs, Matrix4x4 rhs) { return !op_Equality(lhs, rhs); }
    ZZ_METHOD(op_Inequality);

    static Matrix4x4 Scale(Vector3 v);
    ZZ_METHOD(Scale);
    static Matrix4x4 get_zero();
    ZZ_METHOD(get_zero);
    static Matrix4x4 get_identity();
    ZZ_METHOD(get_identity);
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    ZZ_METHOD(get_inverse);
    Matrix4x4 get_transpose() const { return Transpose(*this); }
    ZZ_METHOD(get_transpose);

    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact element equality with NaN equal to NaN; false unless a boxed Matrix4x4.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    // The elements row by row.
    System::String* ToString() const;
    ZZ_METHOD_SIG(ToString, System::String*() const);
    System::String* ToString(System::String* format) const;
    ZZ_METHOD_SIG(ToString, System::String*(System::String*) const);

    // Internal calls.
    static Matrix4x4 Inverse(Matrix4x4 m);
    ZZ_METHOD(Inverse);
    static Matrix4x4 INTERNAL_CALL_Inverse(Matrix4x4& m);
    ZZ_METHOD(INTERNAL_CALL_Inverse);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Matrix4x4 Transpose(Matrix4x4 m);
    ZZ_METHOD(Transpose);
    static Matrix4x4 INTERNAL_CALL_Transpose(Matrix4x4& m);
    ZZ_METHOD(INTERNAL_CALL_Transpose);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    // True and the inverse in dest when the matrix can be inverted.
    static bool Invert(Matrix4x4 inMatrix, Matrix4x4& dest);
    ZZ_METHOD(Invert);
    static bool INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest);
    ZZ_METHOD(INTERNAL_CALL_Invert);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    bool get_isIdentity();
    ZZ_METHOD(get_isIdentity);
    static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
    ZZ_METHOD(TRS);
    static Matrix4x4 INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s);
    ZZ_METHOD(INTERNAL_CALL_TRS);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    ZZ_METHOD(Ortho);
    // Field of view in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    ZZ_METHOD(Perspective);

    friend Matrix4x4 operator*(Matrix4x4 lhs, Matrix4x4 rhs) { return op_Multiply(lhs, rhs); }
    friend Vector4 operator*(Matrix4x4 lhs, Vector4 v) { return op_Multiply(lhs, v); }
    friend bool operator==(Matrix4x4 a, Matrix4x4 b) { return op_Equality(a, b); }
    friend bool operator!=(Matrix4x4 a, Matrix4x4 b) { return op_Inequality(a, b); }
};

static_assert(std::is_trivially_copyable_v<Matrix4x4> && std::is_standard_layout_v<Matrix4x4>);
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f) && offsetof(Matrix4x4, m00) == offsetof(Matrix4x4f, m_Data) &&
                  offsetof(Matrix4x4, m10) == offsetof(Matrix4x4f, m_Data) + 1 * sizeof(float) &&
                  offsetof(Matrix4x4, m01) == offsetof(Matrix4x4f, m_Data) + 4 * sizeof(float) &&
                  offsetof(Matrix4x4, m23) == offsetof(Matrix4x4f, m_Data) + 14 * sizeof(float) &&
                  offsetof(Matrix4x4, m33) == offsetof(Matrix4x4f, m_Data) + 15 * sizeof(float),
              "ZozezEngine.Matrix4x4 has the column-major layout of Matrix4x4f");
} // namespace ZozezEngine
