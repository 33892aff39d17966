#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/detail/MathKernels.h"

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    math_detail::GetActiveMathKernels().copyMatrix(source->m_Data, destination->m_Data);
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    math_detail::GetActiveMathKernels().transposeMatrix(source->m_Data, destination->m_Data);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    math_detail::GetActiveMathKernels().multiplyMatrices(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    math_detail::GetActiveMathKernels().multiplyMatrices(a, b, out);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    math_detail::GetActiveMathKernels().multiplyMatrixArray(a->m_Data, b->m_Data, out->m_Data, count);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    math_detail::GetActiveMathKernels().multiplyMatrixArrayWithBase(base->m_Data, a->m_Data, b->m_Data, out->m_Data,
                                                                    count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x4(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    if (count <= 0)
        return;
    math_detail::GetActiveMathKernels().transformPoints3x4(m.m_Data, in, inStride, out, outStride, count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    if (count <= 0)
        return;
    math_detail::GetActiveMathKernels().transformPoints3x3(m.m_Data, in, inStride, out, outStride, count);
}
