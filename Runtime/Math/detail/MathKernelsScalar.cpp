// Portable scalar build of the math kernels: the reference the SSE build must match
// bit for bit, and the build used on targets without SSE.

#include "Runtime/Math/detail/MathKernels.h"

#include <cstdint>
#include <cstring>

namespace
{
// r = c0*x + c1*y + c2*z + c3, summed in column order.
inline void ScalarTransformPoint(const float* m, const float* v, float* r)
{
    // Row i of a column-major matrix is found at i, 4 + i, 8 + i and 12 + i; the bottom row is not
    // read. r must not overlap v, because r[0] is written before the next row reads v[0].
    for (int i = 0; i < 3; ++i)
        r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i];
}

// Omits elements 12 to 14, the translation, so directions are rotated and scaled but not moved.
inline void ScalarTransformDirection(const float* m, const float* v, float* r)
{
    for (int i = 0; i < 3; ++i)
        r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2];
}

void ScalarCopyMatrix(const float* source, float* destination)
{
    // memmove rather than memcpy, so overlapping matrices are copied correctly.
    std::memmove(destination, source, 16 * sizeof(float));
}

void ScalarTransposeMatrix(const float* source, float* destination)
{
    // Built in a scratch matrix, because writing straight to a destination equal to source would
    // destroy elements not yet read. The element at index 1 (row 1, column 0) lands at index 4.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c + r * 4] = source[r + c * 4];
    std::memcpy(destination, t, sizeof(t));
}

void ScalarMultiplyMatrices(const float* a, const float* b, float* out)
{
    // Copies first so that out may be a or b.
    float lhs[16];
    float rhs[16];
    std::memcpy(lhs, a, sizeof(lhs));
    std::memcpy(rhs, b, sizeof(rhs));
    for (int c = 0; c < 4; ++c)
    {
        // Each output element is a row of lhs times this column: out[4] = lhs[0]*rhs[4] +
        // lhs[4]*rhs[5] + lhs[8]*rhs[6] + lhs[12]*rhs[7], summed left to right as in the SSE
        // build.
        const float* col = rhs + c * 4;
        for (int r = 0; r < 4; ++r)
            out[r + c * 4] = lhs[r] * col[0] + lhs[r + 4] * col[1] + lhs[r + 8] * col[2] + lhs[r + 12] * col[3];
    }
}

void ScalarMultiplyMatrixArray(const float* a, const float* b, float* out, size_t count)
{
    // Inputs are copied one pair at a time, so out may equal a or b, but must not overlap pairs
    // still to come.
    for (size_t i = 0; i < count; ++i)
        ScalarMultiplyMatrices(a + i * 16, b + i * 16, out + i * 16);
}

void ScalarMultiplyMatrixArrayWithBase(const float* base, const float* a, const float* b, float* out, size_t count)
{
    float t[16];
    for (size_t i = 0; i < count; ++i)
    {
        // Forms base * a first, then multiplies by b; the other grouping could round differently.
        // base is read again on each pass, so out must not overwrite it while elements remain.
        ScalarMultiplyMatrices(base, a + i * 16, t);
        ScalarMultiplyMatrices(t, b + i * 16, out + i * 16);
    }
}

// One body serves both table entries; the flag is resolved at compile time, so there is no branch
// per point. A count of zero or less does nothing.
template <bool kPoint>
void ScalarTransformPoints(const float* m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    for (int i = 0; i < count; ++i)
    {
        float v[3];
        float r[3];
        // The stream is addressed in bytes and may not be float-aligned, so values go through
        // memcpy into locals.
        std::memcpy(v, src + size_t(i) * inStride, sizeof(v));
        if constexpr (kPoint)
            ScalarTransformPoint(m, v, r);
        else
            ScalarTransformDirection(m, v, r);
        // Writes 12 bytes, leaving other data inside a wider output stride unchanged.
        std::memcpy(dst + size_t(i) * outStride, r, sizeof(r));
    }
}

// Channels are appended by advancing dst, so the order of the blocks below is the output layout.
// Set 0 with 5 extra words writes 12 + 20 = 32 bytes per vertex.
template <int kSet, int kExtra>
void ScalarTransformVertices(const void* positionBegin, const void* positionEnd, const void* extraStream,
                             const Matrix4x4f* matrix, void* out, size_t stride, const void* tangentStream)
{
    const float* m = reinterpret_cast<const float*>(matrix);
    const auto* begin = static_cast<const uint8_t*>(positionBegin);
    const auto* end = static_cast<const uint8_t*>(positionEnd);
    const auto* extra = static_cast<const uint8_t*>(extraStream);
    const auto* tangents = static_cast<const uint8_t*>(tangentStream);
    auto* dst = static_cast<uint8_t*>(out);
    // Advances the source by stride, which must be non-zero for a non-empty range, while dst
    // advances by the packed output size.
    for (const uint8_t* p = begin; p < end; p += stride)
    {
        // Extra words and tangents are found at the same byte offset as the position, so these
        // streams must share its stride.
        const size_t offset = size_t(p - begin);
        // Positions and normals use three slots; the fourth holds tangent w.
        float v[4];
        float r[3];
        std::memcpy(v, p, 12);
        ScalarTransformPoint(m, v, r);
        std::memcpy(dst, r, 12);
        dst += 12;
        if constexpr (kSet >= 1)
        {
            // The normal is read from the 12 bytes right after the position.
            std::memcpy(v, p + 12, 12);
            ScalarTransformDirection(m, v, r);
            std::memcpy(dst, r, 12);
            dst += 12;
        }
        if constexpr (kExtra > 0)
        {
            std::memcpy(dst, extra + offset, size_t(kExtra) * 4);
            dst += kExtra * 4;
        }
        // Set 2 alone reads tangentStream, so the other sets accept null there.
        if constexpr (kSet == 2)
        {
            std::memcpy(v, tangents + offset, 16);
            ScalarTransformDirection(m, v, r);
            std::memcpy(dst, r, 12);
            // v is not modified by the transform, so w is still the source value.
            std::memcpy(dst + 12, v + 3, 4);
            dst += 16;
        }
    }
}

template <int kFormat>
void ScalarTransformSpriteVertices(const void* begin, const void* end, const Matrix4x4f* matrix, void* out,
                                   uint32_t color)
{
    const float* m = reinterpret_cast<const float*>(matrix);
    // The negated third column and the first column of the matrix, taken once because they are the
    // same for the whole call and keep the matrix's scale.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0F};
    const auto* src = static_cast<const uint8_t*>(begin);
    const auto* srcEnd = static_cast<const uint8_t*>(end);
    auto* dst = static_cast<uint8_t*>(out);
    // Source vertices are 20 bytes; the range length must be a multiple of that.
    for (; src < srcEnd; src += 20)
    {
        float v[3];
        float r[3];
        std::memcpy(v, src, 12);
        ScalarTransformPoint(m, v, r);
        std::memcpy(dst, r, 12);
        dst += 12;
        if constexpr (kFormat >= 1)
        {
            std::memcpy(dst, normal, 12);
            dst += 12;
        }
        // Colour and texture coordinate together fill 12 bytes, 4 + 8. With the normal and tangent
        // blocks a vertex comes to 12 + 12 + 12 + 16 = 52 bytes.
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
        if constexpr (kFormat == 2)
        {
            std::memcpy(dst, tangent, 16);
            dst += 16;
        }
    }
}

// Bytes per vertex: position 12, normal 12 more, tangent with w 16 more.
constexpr size_t SkinVertexSize(int set)
{
    return set == 0 ? 12 : set == 1 ? 24 : 40;
}

// The blended bone matrix: the weighted sum of all 16 elements, in influence order.
template <int kBones>
inline const float* ScalarBlendBones(const float* bones, const uint8_t* influence, float* scratch)
{
    // One bone needs no blending: the result points into the bone array and scratch stays unused.
    // Otherwise it points to scratch and holds until the next call with that buffer.
    if constexpr (kBones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        return bones + size_t(index) * 16;
    }
    float weight[kBones];
    int32_t index[kBones];
    std::memcpy(weight, influence, sizeof(weight));
    // Indices start after the weights, at byte 8 for two bones and byte 16 for four.
    std::memcpy(index, influence + sizeof(weight), sizeof(index));
    // The first bone overwrites scratch, which clears the previous vertex's matrix. Weights that
    // do not sum to 1 scale the result, translation included.
    const float* b0 = bones + size_t(index[0]) * 16;
    for (int k = 0; k < 16; ++k)
        scratch[k] = b0[k] * weight[0];
    for (int j = 1; j < kBones; ++j)
    {
        const float* bj = bones + size_t(index[j]) * 16;
        for (int k = 0; k < 16; ++k)
            scratch[k] = scratch[k] + bj[k] * weight[j];
    }
    return scratch;
}

template <int kBones, int kSet>
void ScalarSkinVertices(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
                        const void* influences, void* out)
{
    constexpr size_t kVertexSize = SkinVertexSize(kSet);
    constexpr size_t kInfluenceSize = kBones == 1 ? 4 : kBones == 2 ? 16 : 32;
    const float* boneData = reinterpret_cast<const float*>(bones);
    const auto* src = static_cast<const uint8_t*>(sourceBegin);
    const auto* srcEnd = static_cast<const uint8_t*>(sourceEnd);
    const auto* influence = static_cast<const uint8_t*>(influences);
    auto* dst = static_cast<uint8_t*>(out);
    float scratch[16];
    // Source, influence and output advance together, so there must be one influence record per
    // vertex.
    for (; src < srcEnd; src += kVertexSize, influence += kInfluenceSize, dst += kVertexSize)
    {
        const float* m = ScalarBlendBones<kBones>(boneData, influence, scratch);
        float v[4];
        float r[3];
        // Each channel is read before its own bytes are written and sits at the same offset in
        // both layouts, so skinning in place works.
        std::memcpy(v, src, 12);
        ScalarTransformPoint(m, v, r);
        std::memcpy(dst, r, 12);
        if constexpr (kSet >= 1)
        {
            std::memcpy(v, src + 12, 12);
            ScalarTransformDirection(m, v, r);
            std::memcpy(dst + 12, r, 12);
        }
        // The tangent occupies bytes 24 to 39, with w at 36 copied unchanged.
        if constexpr (kSet == 2)
        {
            std::memcpy(v, src + 24, 16);
            ScalarTransformDirection(m, v, r);
            std::memcpy(dst + 24, r, 12);
            std::memcpy(dst + 36, v + 3, 4);
        }
    }
}

// Entry n copies n extra words, matching the table's second index.
#define ZZ_SCALAR_TRANSFORM_ROW(set)                                                                              \
    {                                                                                                             \
        &ScalarTransformVertices<set, 0>, &ScalarTransformVertices<set, 1>, &ScalarTransformVertices<set, 2>,     \
            &ScalarTransformVertices<set, 3>, &ScalarTransformVertices<set, 4>, &ScalarTransformVertices<set, 5>, \
    }
// Entries follow the VertexChannelSet values 0, 1, 2.
#define ZZ_SCALAR_SKIN_ROW(bones) \
    { &ScalarSkinVertices<bones, 0>, &ScalarSkinVertices<bones, 1>, &ScalarSkinVertices<bones, 2> }

} // namespace

// Entries are matched by position to MathKernelSet, so a new member there needs its entry at the
// same place here and in the SSE table. The third skin row is for 4 bones, not 3.
const math_detail::MathKernelSet math_detail::kScalarMathKernels = {
    "scalar",
    &ScalarCopyMatrix,
    &ScalarTransposeMatrix,
    &ScalarMultiplyMatrices,
    &ScalarMultiplyMatrixArray,
    &ScalarMultiplyMatrixArrayWithBase,
    &ScalarTransformPoints<true>,
    &ScalarTransformPoints<false>,
    {ZZ_SCALAR_TRANSFORM_ROW(0), ZZ_SCALAR_TRANSFORM_ROW(1), ZZ_SCALAR_TRANSFORM_ROW(2)},
    {&ScalarTransformSpriteVertices<0>, &ScalarTransformSpriteVertices<1>, &ScalarTransformSpriteVertices<2>},
    {ZZ_SCALAR_SKIN_ROW(1), ZZ_SCALAR_SKIN_ROW(2), ZZ_SCALAR_SKIN_ROW(4)},
};

#undef ZZ_SCALAR_TRANSFORM_ROW
#undef ZZ_SCALAR_SKIN_ROW

const math_detail::MathKernelSet& math_detail::GetScalarMathKernels()
{
    return math_detail::kScalarMathKernels;
}
