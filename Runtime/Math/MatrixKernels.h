#pragma once
// Vectorised kernels on arrays of column-major 4x4 matrices, for the graphics devices,
// batching and animation inner loops. Every product is formed column by column as
// c0*x + c1*y + c2*z + c3*w with separate multiplies and adds (no fused multiply-add),
// so the SSE and scalar builds give identical bits. Pure functions, any thread.

#include <cstddef>

class Matrix4x4f;

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
// destination = transpose(source); the two may be the same matrix.
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
// out = a * b; out may be the same matrix as a or b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// The same product on 16 floats each, for matrices kept as plain arrays.
void MultiplyMatrices4x4(const float* a, const float* b, float* out);
// out[i] = a[i] * b[i].
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = (base * a[i]) * b[i].
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count);

// The same kernels under the names the animation and GUI code use.
inline void MatrixProduct4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyMatrices4x4(a, b, out);
}
inline void TransformMatrixArray(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                 size_t count)
{
    MultiplyMatrixArrayWithBase4x4(base, a, b, out, count);
}
