// SSE build of the math kernels: four matrix rows per register, one column at a time.
// Products and sums follow the scalar build's order exactly (multiply, then add, column
// by column) so both give identical bits.

#include "Runtime/Math/detail/MathKernels.h"

#if ZZ_MATH_HAS_SSE

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

namespace
{
// One register per matrix column, with lanes 0 to 3 holding rows 0 to 3.
struct SseColumns
{
    __m128 c0, c1, c2, c3;
};

// Unaligned loads, so the matrix needs no 16-byte alignment. Columns start four floats apart.
inline SseColumns SseLoadColumns(const float* m)
{
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// Reads three floats of v. Lane 3 carries the bottom row's result, which SseStore3 drops. The
// additions keep this grouping because float addition is not associative, and regrouping could
// change the last bits against the scalar build.
inline __m128 SseTransformPoint(const SseColumns& m, const float* v)
{
    __m128 r = _mm_mul_ps(m.c0, _mm_set1_ps(v[0]));
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, _mm_set1_ps(v[1])));
    r = _mm_add_ps(r, _mm_mul_ps(m.c2, _mm_set1_ps(v[2])));
    return _mm_add_ps(r, m.c3);
}

// Leaves out c3, so translation does not affect normals or tangents.
inline __m128 SseTransformDirection(const SseColumns& m, const float* v)
{
    __m128 r = _mm_mul_ps(m.c0, _mm_set1_ps(v[0]));
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, _mm_set1_ps(v[1])));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, _mm_set1_ps(v[2])));
}

// Writes x, y, z only, so the byte after a packed vertex is never touched.
inline void SseStore3(uint8_t* dst, __m128 v)
{
    // Stores lanes 0 and 1 as 8 bytes; the next line moves lane 2 down to lane 0 and stores its 4
    // bytes, 12 in total.
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    _mm_store_ss(reinterpret_cast<float*>(dst + 8), _mm_movehl_ps(v, v));
}

// Loads x, y, z without reading past the third float.
inline void SseLoad3(const uint8_t* src, float* v)
{
    // A 16-byte load could run off the end of the buffer at the last packed vertex; the byte copy
    // also accepts unaligned sources.
    std::memcpy(v, src, 12);
}

void SseCopyMatrix(const float* source, float* destination)
{
    // The whole source is in registers before the first store, so the two matrices may overlap.
    const SseColumns m = SseLoadColumns(source);
    _mm_storeu_ps(destination, m.c0);
    _mm_storeu_ps(destination + 4, m.c1);
    _mm_storeu_ps(destination + 8, m.c2);
    _mm_storeu_ps(destination + 12, m.c3);
}

void SseTransposeMatrix(const float* source, float* destination)
{
    SseColumns m = SseLoadColumns(source);
    // Swaps rows and columns in the registers, after loading and before storing, so a matrix can
    // be transposed onto itself.
    _MM_TRANSPOSE4_PS(m.c0, m.c1, m.c2, m.c3);
    _mm_storeu_ps(destination, m.c0);
    _mm_storeu_ps(destination + 4, m.c1);
    _mm_storeu_ps(destination + 8, m.c2);
    _mm_storeu_ps(destination + 12, m.c3);
}

inline void SseMultiplyLoaded(const SseColumns& a, const float* b, float* out)
{
    // Column c of out only reads column c of b, and a is in registers: out may alias.
    for (int c = 0; c < 4; ++c)
    {
        // Column c of the product is a's four columns weighted by the four floats of b's column c;
        // for c = 1 those are b[4] to b[7].
        const float* col = b + c * 4;
        __m128 r = _mm_mul_ps(a.c0, _mm_set1_ps(col[0]));
        r = _mm_add_ps(r, _mm_mul_ps(a.c1, _mm_set1_ps(col[1])));
        r = _mm_add_ps(r, _mm_mul_ps(a.c2, _mm_set1_ps(col[2])));
        r = _mm_add_ps(r, _mm_mul_ps(a.c3, _mm_set1_ps(col[3])));
        _mm_storeu_ps(out + c * 4, r);
    }
}

void SseMultiplyMatrices(const float* a, const float* b, float* out)
{
    SseMultiplyLoaded(SseLoadColumns(a), b, out);
}

void SseMultiplyMatrixArray(const float* a, const float* b, float* out, size_t count)
{
    // Pairs are handled in ascending order. out may be the same array as a or b, but an out
    // shifted forward by one matrix would overwrite inputs before they are read.
    for (size_t i = 0; i < count; ++i)
        SseMultiplyLoaded(SseLoadColumns(a + i * 16), b + i * 16, out + i * 16);
}

void SseMultiplyMatrixArrayWithBase(const float* base, const float* a, const float* b, float* out, size_t count)
{
    // The base is the same for the whole array, so it is loaded once.
    const SseColumns baseColumns = SseLoadColumns(base);
    float t[16];
    for (size_t i = 0; i < count; ++i)
    {
        // The product is grouped as (base * a) * b. The intermediate goes to t so that b's element
        // is still intact for the second multiply, even when out is b.
        SseMultiplyLoaded(baseColumns, a + i * 16, t);
        SseMultiplyLoaded(SseLoadColumns(t), b + i * 16, out + i * 16);
    }
}

// kPoint picks at compile time whether translation is added: true serves transformPoints3x4, false
// transformPoints3x3. Strides are in bytes, and output bytes between 12-byte results are left
// alone.
template <bool kPoint>
void SseTransformPoints(const float* matrix, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    const SseColumns m = SseLoadColumns(matrix);
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    for (int i = 0; i < count; ++i)
    {
        float v[3];
        SseLoad3(src + size_t(i) * inStride, v);
        SseStore3(dst + size_t(i) * outStride, kPoint ? SseTransformPoint(m, v) : SseTransformDirection(m, v));
    }
}

// kSet is the VertexChannelSet value and kExtra the number of copied words. Output order is
// position, normal, extra words, tangent: set 2 with 3 extra words writes 12 + 12 + 12 + 16 = 52
// bytes, as TransformVerticesOutputStride computes.
template <int kSet, int kExtra>
void SseTransformVertices(const void* positionBegin, const void* positionEnd, const void* extraStream,
                          const Matrix4x4f* matrix, void* out, size_t stride, const void* tangentStream)
{
    const SseColumns m = SseLoadColumns(reinterpret_cast<const float*>(matrix));
    const auto* begin = static_cast<const uint8_t*>(positionBegin);
    const auto* end = static_cast<const uint8_t*>(positionEnd);
    const auto* extra = static_cast<const uint8_t*>(extraStream);
    const auto* tangents = static_cast<const uint8_t*>(tangentStream);
    auto* dst = static_cast<uint8_t*>(out);
    // A non-empty range needs a non-zero stride, or p would not advance.
    for (const uint8_t* p = begin; p < end; p += stride)
    {
        // The byte offset of this vertex, shared by the extra and tangent streams; the third
        // vertex at stride 32 reads them at 64.
        const size_t offset = size_t(p - begin);
        float v[6];
        // The normal must directly follow the position in the source, which puts it at v + 3.
        std::memcpy(v, p, kSet >= 1 ? 24 : 12);
        SseStore3(dst, SseTransformPoint(m, v));
        dst += 12;
        if constexpr (kSet >= 1)
        {
            SseStore3(dst, SseTransformDirection(m, v + 3));
            dst += 12;
        }
        // Compiled out for zero extra words, so a null extraStream is not touched. The words are
        // copied as raw bytes, whatever they hold.
        if constexpr (kExtra > 0)
        {
            std::memcpy(dst, extra + offset, size_t(kExtra) * 4);
            dst += kExtra * 4;
        }
        if constexpr (kSet == 2)
        {
            float t[4];
            std::memcpy(t, tangents + offset, 16);
            SseStore3(dst, SseTransformDirection(m, t));
            // Tangent w bypasses the matrix and is copied bit for bit.
            std::memcpy(dst + 12, t + 3, 4);
            dst += 16;
        }
    }
}

template <int kFormat>
void SseTransformSpriteVertices(const void* begin, const void* end, const Matrix4x4f* matrix, void* out,
                                uint32_t color)
{
    const float* raw = reinterpret_cast<const float*>(matrix);
    const SseColumns m = SseLoadColumns(raw);
    // Normal and tangent depend on the matrix alone, so they are computed once per call. They are
    // not normalised: a scaled matrix gives scaled vectors.
    const float normal[3] = {-raw[8], -raw[9], -raw[10]};
    const float tangent[4] = {raw[0], raw[1], raw[2], -1.0F};
    const auto* src = static_cast<const uint8_t*>(begin);
    const auto* srcEnd = static_cast<const uint8_t*>(end);
    auto* dst = static_cast<uint8_t*>(out);
    // The range must be a whole number of 20-byte vertices, since a partial one at the end would
    // be read in full.
    for (; src < srcEnd; src += 20)
    {
        float v[3];
        SseLoad3(src, v);
        SseStore3(dst, SseTransformPoint(m, v));
        dst += 12;
        if constexpr (kFormat >= 1)
        {
            std::memcpy(dst, normal, 12);
            dst += 12;
        }
        std::memcpy(dst, &color, 4);
        // The texture coordinate sits after the 12-byte position in the source and after the
        // 4-byte colour here.
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
        if constexpr (kFormat == 2)
        {
            std::memcpy(dst, tangent, 16);
            dst += 16;
        }
    }
}

// Records hold the weights first and then the indices; a one-bone record is just an index with an
// implied weight of 1.
template <int kBones>
inline SseColumns SseBlendBones(const float* bones, const uint8_t* influence)
{
    if constexpr (kBones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        // Sixteen floats per matrix, so index 3 starts at float 48. Indices must be valid for the
        // bone array.
        return SseLoadColumns(bones + size_t(index) * 16);
    }
    float weight[kBones];
    int32_t index[kBones];
    std::memcpy(weight, influence, sizeof(weight));
    std::memcpy(index, influence + sizeof(weight), sizeof(index));
    SseColumns r = SseLoadColumns(bones + size_t(index[0]) * 16);
    const __m128 w0 = _mm_set1_ps(weight[0]);
    // The first bone is scaled rather than added to a zero matrix, since adding to +0 would turn a
    // -0 into +0. Weights 0.75 and 0.25 on x translations 4 and 8 give 3 + 2 = 5.
    r.c0 = _mm_mul_ps(r.c0, w0);
    r.c1 = _mm_mul_ps(r.c1, w0);
    r.c2 = _mm_mul_ps(r.c2, w0);
    r.c3 = _mm_mul_ps(r.c3, w0);
    for (int j = 1; j < kBones; ++j)
    {
        const SseColumns b = SseLoadColumns(bones + size_t(index[j]) * 16);
        const __m128 w = _mm_set1_ps(weight[j]);
        r.c0 = _mm_add_ps(r.c0, _mm_mul_ps(b.c0, w));
        r.c1 = _mm_add_ps(r.c1, _mm_mul_ps(b.c1, w));
        r.c2 = _mm_add_ps(r.c2, _mm_mul_ps(b.c2, w));
        r.c3 = _mm_add_ps(r.c3, _mm_mul_ps(b.c3, w));
    }
    return r;
}

template <int kBones, int kSet>
void SseSkinVertices(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
                     const void* influences, void* out)
{
    constexpr size_t kVertexSize = kSet == 0 ? 12 : kSet == 1 ? 24 : 40;
    // Must equal the influence record sizes: an int32_t, BoneInfluence2 and BoneInfluence.
    constexpr size_t kInfluenceSize = kBones == 1 ? 4 : kBones == 2 ? 16 : 32;
    const float* boneData = reinterpret_cast<const float*>(bones);
    const auto* src = static_cast<const uint8_t*>(sourceBegin);
    const auto* srcEnd = static_cast<const uint8_t*>(sourceEnd);
    const auto* influence = static_cast<const uint8_t*>(influences);
    auto* dst = static_cast<uint8_t*>(out);
    // Three cursors move in step. Influences have no end pointer, so the caller must supply one
    // record per source vertex.
    for (; src < srcEnd; src += kVertexSize, influence += kInfluenceSize, dst += kVertexSize)
    {
        const SseColumns m = SseBlendBones<kBones>(boneData, influence);
        float v[10];
        // The full vertex is copied before a store happens, so out may equal the source. Ten
        // floats fit the 40-byte layout: normal at 3, tangent at 6, its w at 9.
        std::memcpy(v, src, kVertexSize);
        SseStore3(dst, SseTransformPoint(m, v));
        if constexpr (kSet >= 1)
            SseStore3(dst + 12, SseTransformDirection(m, v + 3));
        if constexpr (kSet == 2)
        {
            SseStore3(dst + 24, SseTransformDirection(m, v + 6));
            std::memcpy(dst + 36, v + 9, 4);
        }
    }
}

// The position in the row is the extra-word count used as the second table index, so the order is
// fixed.
#define ZZ_SSE_TRANSFORM_ROW(set)                                                                                   \
    {                                                                                                               \
        &SseTransformVertices<set, 0>, &SseTransformVertices<set, 1>, &SseTransformVertices<set, 2>,                \
            &SseTransformVertices<set, 3>, &SseTransformVertices<set, 4>, &SseTransformVertices<set, 5>,            \
    }
#define ZZ_SSE_SKIN_ROW(bones) { &SseSkinVertices<bones, 0>, &SseSkinVertices<bones, 1>, &SseSkinVertices<bones, 2> }

} // namespace

// Initialised by position, so the order must follow MathKernelSet. The two point transforms share
// a type, and swapping them would still compile. Skin rows follow SkinBoneCountIndex: 1, 2, 4.
const math_detail::MathKernelSet math_detail::kSseMathKernels = {
    "sse",
    &SseCopyMatrix,
    &SseTransposeMatrix,
    &SseMultiplyMatrices,
    &SseMultiplyMatrixArray,
    &SseMultiplyMatrixArrayWithBase,
    &SseTransformPoints<true>,
    &SseTransformPoints<false>,
    {ZZ_SSE_TRANSFORM_ROW(0), ZZ_SSE_TRANSFORM_ROW(1), ZZ_SSE_TRANSFORM_ROW(2)},
    {&SseTransformSpriteVertices<0>, &SseTransformSpriteVertices<1>, &SseTransformSpriteVertices<2>},
    {ZZ_SSE_SKIN_ROW(1), ZZ_SSE_SKIN_ROW(2), ZZ_SSE_SKIN_ROW(4)},
};

#undef ZZ_SSE_TRANSFORM_ROW
#undef ZZ_SSE_SKIN_ROW

// Returns the same object as GetActiveMathKernels when SSE is available.
const math_detail::MathKernelSet& math_detail::GetSSEMathKernels()
{
    return math_detail::kSseMathKernels;
}

#endif // ZZ_MATH_HAS_SSE
