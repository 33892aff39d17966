#pragma once
// The two builds of the math kernels: a portable scalar reference and an SSE one. Both
// are always available on x86_64 so tests can compare them; the public entry points
// use the SSE build there and the scalar one elsewhere.

#include "Runtime/Math/VertexKernels.h"

#include <cstddef>

#if defined(__SSE2__)
#define ZZ_MATH_HAS_SSE 1
#else
#define ZZ_MATH_HAS_SSE 0
#endif

namespace math_detail
{
// Strided point transform on raw floats: in and out are byte-addressed Vector3f streams.
using TransformPointsFunc = void (*)(const float* matrix, const void* in, size_t inStride, void* out,
                                     size_t outStride, int count);

struct MathKernelSet
{
    const char* name;
    void (*copyMatrix)(const float* source, float* destination);
    void (*transposeMatrix)(const float* source, float* destination);
    void (*multiplyMatrices)(const float* a, const float* b, float* out);
    void (*multiplyMatrixArray)(const float* a, const float* b, float* out, size_t count);
    void (*multiplyMatrixArrayWithBase)(const float* base, const float* a, const float* b, float* out, size_t count);
    TransformPointsFunc transformPoints3x4;
    TransformPointsFunc transformPoints3x3;
    TransformVerticesFunc transformVertices[kVertexChannelSetCount][kTransformVerticesExtraWordCount];
    TransformSpriteVerticesFunc transformSpriteVertices[kSpriteVertexFormatCount];
    // Indexed by bone count 1, 2, 4 as 0, 1, 2.
    SkinVerticesFunc skinVertices[3][kVertexChannelSetCount];
};

const MathKernelSet& GetScalarMathKernels();
#if ZZ_MATH_HAS_SSE
const MathKernelSet& GetSSEMathKernels();
#endif

// The sets themselves: the public entry points read theirs without a call.
extern const MathKernelSet kScalarMathKernels;
#if ZZ_MATH_HAS_SSE
extern const MathKernelSet kSseMathKernels;
#endif

// The set the public entry points use.
inline const MathKernelSet& GetActiveMathKernels()
{
#if ZZ_MATH_HAS_SSE
    return kSseMathKernels;
#else
    return kScalarMathKernels;
#endif
}

// Index into MathKernelSet::skinVertices, or -1.
inline int SkinBoneCountIndex(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1;
}
} // namespace math_detail
