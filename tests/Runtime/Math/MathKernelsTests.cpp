// Matrix, vertex-transform, sprite and skinning kernels: every build (scalar reference and SSE)
// against double-precision references, and the builds against each other bit for bit.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Math/detail/MathKernels.h"
#include "tests/Runtime/Math/MathReference.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using math_detail::MathKernelSet;
using mathref::Mat4;
using mathref::Vec3;

namespace
{
// Runs the kernels of each available build on seeded random data and compares them with the same
// arithmetic done in double by mathref. A MathKernelSet is a table of function pointers, some
// indexed by channel set, word count or bone count, and each parameterised test receives one set
// and walks its tables. Results go into an OutputBuffer, whose trailing bytes show writes past the
// end. Closeness to the reference is tested per build; a separate test then demands identical
// bytes from scalar and SSE, and the last one goes through the public entry points and their error
// paths.
constexpr uint8_t kCanary = 0xCD;

// Supplies the test parameters. The SSE set is added under the same condition that enables the
// bitwise comparison, so a platform without it still runs the scalar tests.
std::vector<const MathKernelSet*> AllKernelSets()
{
    std::vector<const MathKernelSet*> sets{&math_detail::GetScalarMathKernels()};
#if ZZ_MATH_HAS_SSE
    sets.push_back(&math_detail::GetSSEMathKernels());
#endif
    return sets;
}

// Copies through memcpy because the streams are raw bytes whose strides and offsets promise
// neither alignment nor a float object at that address.
Vec3 ReadVec3(const uint8_t* p)
{
    float v[3];
    std::memcpy(v, p, 12);
    return {v[0], v[1], v[2]};
}

// The tolerance is absolute; callers pass 0.0 where a kernel merely copies or negates a matrix
// element.
void ExpectNearVec3(const Vec3& expected, const uint8_t* actual, double tolerance, const std::string& what)
{
    const Vec3 a = ReadVec3(actual);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], expected[i], tolerance) << what << " component " << i;
}

// Output buffer with canary bytes after `size`, to catch writes past the last vertex.
struct OutputBuffer
{
    // The extra 64 bytes leave room for a whole overrunning four-float store to land inside the
    // vector, where it can be detected. With size 0 the entire buffer is canary, which the
    // empty-range checks rely on.
    explicit OutputBuffer(size_t size) : bytes(size + 64, kCanary), used(size) {}
    uint8_t* data() { return bytes.data(); }
    bool CanaryIntact() const
    {
        for (size_t i = used; i < bytes.size(); ++i)
            if (bytes[i] != kCanary)
                return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t used;
};

Matrix4x4f AffineMatrix(mathref::Random& rnd)
{
    Matrix4x4f m;
    // Scales between 0.5 and 2 neither collapse nor mirror an axis, and they keep results small
    // enough for the absolute tolerances below.
    m.SetTRS(rnd.Vector(-5, 5), rnd.Rotation(), rnd.Vector(0.5F, 2.0F));
    m.Get(1, 0) += 0.3F; // shear, so rows and columns cannot be confused
    return m;
}

// Serves as any vertex stream. Normals and tangents taken from it are not unit length, so a kernel
// that normalised them would fail.
std::vector<float> RandomFloats(mathref::Random& rnd, size_t count)
{
    std::vector<float> v(count);
    for (float& f : v)
        f = rnd.Range(-3, 3);
    return v;
}
} // namespace

class MathKernels : public testing::TestWithParam<const MathKernelSet*>
{
};

INSTANTIATE_TEST_SUITE_P(Builds, MathKernels, testing::ValuesIn(AllKernelSets()),
                         [](const testing::TestParamInfo<const MathKernelSet*>& info) {
                             // The set's name becomes the test suffix, so it has to be unique and
                             // limited to characters GoogleTest accepts in names.
                             return std::string(info.param->name);
                         });

TEST_P(MathKernels, TransposeAndCopy)
{
    const MathKernelSet& k = *GetParam();
    Matrix4x4f out;
    k.transposeMatrix(Matrix4x4f::identity.m_Data, out.m_Data);
    EXPECT_TRUE(out.IsIdentity(1e-30F));

    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(1, 2, 3));
    k.transposeMatrix(translate.m_Data, out.m_Data);
    // The translation sits in the last column and must move to the last row, leaving the position
    // at zero.
    EXPECT_EQ(out.Get(3, 0), 1.0F);
    EXPECT_EQ(out.Get(3, 1), 2.0F);
    EXPECT_EQ(out.Get(3, 2), 3.0F);
    EXPECT_EQ(out.GetPosition(), Vector3f(0, 0, 0));

    mathref::Random rnd(1);
    Matrix4x4f m = rnd.Matrix(-1, 1);
    Matrix4x4f copy;
    k.copyMatrix(m.m_Data, copy.m_Data);
    EXPECT_EQ(std::memcmp(&m, &copy, sizeof(m)), 0);
    k.transposeMatrix(m.m_Data, copy.m_Data);
    // The kernel has to load what it needs before storing, since each write destroys an element
    // still to be moved. Two transpositions must give back the original bytes.
    k.transposeMatrix(copy.m_Data, copy.m_Data); // in place
    EXPECT_EQ(std::memcmp(&m, &copy, sizeof(m)), 0);
}

TEST_P(MathKernels, MatrixProductsMatchReference)
{
    const MathKernelSet& k = *GetParam();
    mathref::Random rnd(2);
    constexpr size_t kCount = 5;
    std::vector<Matrix4x4f> a(kCount), b(kCount), out(kCount), withBase(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        a[i] = rnd.Matrix(-3, 3);
        b[i] = rnd.Matrix(-3, 3);
    }
    const Matrix4x4f base = rnd.Matrix(-3, 3);
    // Arrays are passed as the float pointer of their first element, which relies on matrices
    // being packed without gaps.
    k.multiplyMatrixArray(a[0].m_Data, b[0].m_Data, out[0].m_Data, kCount);
    k.multiplyMatrixArrayWithBase(base.m_Data, a[0].m_Data, b[0].m_Data, withBase[0].m_Data, kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        const Mat4 ab = mathref::Multiply(mathref::FromMatrix(a[i]), mathref::FromMatrix(b[i]));
        EXPECT_LT(mathref::MaxAbsDifference(ab, out[i]), 1e-4);
        const Mat4 full = mathref::Multiply(mathref::FromMatrix(base), ab);
        // The bound is ten times wider than for a single product because values grow: an element
        // can reach 4 * 3 * 3 = 36 after one product and 4 * 3 * 36 = 432 after two, with rounding
        // error growing alongside.
        EXPECT_LT(mathref::MaxAbsDifference(full, withBase[i]), 1e-3);
    }

    // With base and count 1 is exactly two single products.
    Matrix4x4f first, twice;
    // This fixes the grouping as (base * a) * b. Float products are not associative, so base * (a
    // * b) could differ in the last bits and fail the byte comparison.
    k.multiplyMatrices(base.m_Data, a[0].m_Data, first.m_Data);
    k.multiplyMatrices(first.m_Data, b[0].m_Data, twice.m_Data);
    EXPECT_EQ(std::memcmp(&twice, &withBase[0], sizeof(twice)), 0);

    // The output may be either input.
    Matrix4x4f single;
    k.multiplyMatrices(a[1].m_Data, b[1].m_Data, single.m_Data);
    Matrix4x4f lhs = a[1];
    // A kernel that stored a column before it had finished reading this input would compute the
    // rest from overwritten values.
    k.multiplyMatrices(lhs.m_Data, b[1].m_Data, lhs.m_Data);
    Matrix4x4f rhs = b[1];
    k.multiplyMatrices(a[1].m_Data, rhs.m_Data, rhs.m_Data);
    EXPECT_EQ(std::memcmp(&single, &lhs, sizeof(single)), 0);
    EXPECT_EQ(std::memcmp(&single, &rhs, sizeof(single)), 0);
}

TEST_P(MathKernels, TransformPointsStridedMatchReference)
{
    const MathKernelSet& k = *GetParam();
    mathref::Random rnd(3);
    const Matrix4x4f m = AffineMatrix(rnd);
    const Mat4 ref = mathref::FromMatrix(m);
    constexpr int kCount = 9;
    // Each element reads 12 bytes and skips 8, so a kernel that ignored the stride would pick up
    // the wrong floats.
    constexpr size_t kInStride = 20;
    const std::vector<float> in = RandomFloats(rnd, kCount * kInStride / 4);
    // The last point ends at byte 8 * 16 + 12 = 140, so the canary starts right behind its z.
    // Storing four floats for the last point would be caught, even though the output stride is 16.
    OutputBuffer points(kCount * 16 - 4);
    OutputBuffer dirs(kCount * 12);
    k.transformPoints3x4(m.m_Data, in.data(), kInStride, points.data(), 16, kCount);
    k.transformPoints3x3(m.m_Data, in.data(), kInStride, dirs.data(), 12, kCount);
    for (int i = 0; i < kCount; ++i)
    {
        const Vec3 p = ReadVec3(reinterpret_cast<const uint8_t*>(in.data()) + i * kInStride);
        ExpectNearVec3(mathref::TransformPoint(ref, p), points.data() + i * 16, 1e-4, "point");
        // A w of 0 drops the translation, which is the difference between the 3x3 and the 3x4
        // kernel.
        ExpectNearVec3(mathref::TransformPoint(ref, p, 0.0), dirs.data() + i * 12, 1e-4, "direction");
    }
    EXPECT_TRUE(points.CanaryIntact());
    EXPECT_TRUE(dirs.CanaryIntact());
}

TEST_P(MathKernels, TransformVerticesWritesEveryChannelSetAndWidth)
{
    const MathKernelSet& k = *GetParam();
    mathref::Random rnd(4);
    const Matrix4x4f m = AffineMatrix(rnd);
    const Mat4 ref = mathref::FromMatrix(m);
    // Position and normal fill 24 of these 32 bytes. The extra words and the tangents advance by
    // the same stride in their own streams.
    constexpr size_t kStride = 32;
    constexpr int kCount = 6;
    const std::vector<float> positions = RandomFloats(rnd, kCount * kStride / 4);
    const std::vector<float> extra = RandomFloats(rnd, kCount * kStride / 4);
    const std::vector<float> tangents = RandomFloats(rnd, kCount * kStride / 4);
    const auto* pos = reinterpret_cast<const uint8_t*>(positions.data());
    const auto* ext = reinterpret_cast<const uint8_t*>(extra.data());
    const auto* tan = reinterpret_cast<const uint8_t*>(tangents.data());

    for (int set = 0; set < kVertexChannelSetCount; ++set)
    {
        for (int words = 0; words < kTransformVerticesExtraWordCount; ++words)
        {
            const std::string what = "set " + std::to_string(set) + " words " + std::to_string(words);
            const size_t outStride = TransformVerticesOutputStride(VertexChannelSet(set), words);
            // Position takes 12 bytes, the normal 12 and the tangent 16, followed by 4 per extra
            // word: set 2 with 3 words gives 40 + 12 = 52.
            EXPECT_EQ(outStride, size_t(set == 0 ? 12 : set == 1 ? 24 : 40) + words * 4U) << what;
            OutputBuffer out(outStride * kCount);
            k.transformVertices[set][words](pos, pos + kCount * kStride, ext, &m, out.data(), kStride, tan);
            EXPECT_TRUE(out.CanaryIntact()) << what;
            for (int i = 0; i < kCount; ++i)
            {
                const uint8_t* v = out.data() + i * outStride;
                const uint8_t* src = pos + i * kStride;
                ExpectNearVec3(mathref::TransformPoint(ref, ReadVec3(src)), v, 1e-4, what);
                // Tracks the output order of position, normal, extra words, tangent. The tangent
                // comes after the copied words: for set 2 with 3 words the words start at 24 and
                // the tangent at 36.
                size_t at = 12;
                if (set >= 1)
                {
                    // Normals go through the plain 3x3 part, not its inverse transpose, and are
                    // not renormalised.
                    ExpectNearVec3(mathref::TransformPoint(ref, ReadVec3(src + 12), 0.0), v + at, 1e-4, what);
                    at += 12;
                }
                // Extra words are opaque data, so they are compared as bytes and not as floats.
                EXPECT_EQ(std::memcmp(v + at, ext + i * kStride, words * 4U), 0) << what;
                at += words * 4U;
                if (set == 2)
                {
                    ExpectNearVec3(mathref::TransformPoint(ref, ReadVec3(tan + i * kStride), 0.0), v + at, 1e-4, what);
                    // The tangent's fourth float is carried over unchanged; only the first three
                    // are transformed.
                    EXPECT_EQ(std::memcmp(v + at + 12, tan + i * kStride + 12, 4), 0) << what;
                }
            }

            OutputBuffer empty(0);
            // With begin equal to end nothing may be written, so a loop that tests its condition
            // only after the first vertex would fail.
            k.transformVertices[set][words](pos, pos, ext, &m, empty.data(), kStride, tan);
            EXPECT_TRUE(empty.CanaryIntact()) << what;
        }
    }
}

TEST_P(MathKernels, SpriteVerticesCarryColourUvAndMatrixFrame)
{
    const MathKernelSet& k = *GetParam();
    mathref::Random rnd(5);
    const Matrix4x4f m = AffineMatrix(rnd);
    const Mat4 ref = mathref::FromMatrix(m);
    constexpr int kCount = 4;
    // Five floats per vertex: a position, then two texture coordinates at byte 12.
    const std::vector<float> source = RandomFloats(rnd, kCount * 5);
    const auto* src = reinterpret_cast<const uint8_t*>(source.data());
    const uint32_t color = 0x80C04020U;
    // 24 is position 12, colour 4 and UV 8. The second format adds a 12-byte normal and the third
    // a 16-byte tangent as well.
    const size_t strides[kSpriteVertexFormatCount] = {24, 36, 52};

    for (int format = 0; format < kSpriteVertexFormatCount; ++format)
    {
        const std::string what = "format " + std::to_string(format);
        OutputBuffer out(strides[format] * kCount);
        k.transformSpriteVertices[format](src, src + kCount * 20, &m, out.data(), color);
        EXPECT_TRUE(out.CanaryIntact()) << what;
        for (int i = 0; i < kCount; ++i)
        {
            const uint8_t* v = out.data() + i * strides[format];
            ExpectNearVec3(mathref::TransformPoint(ref, ReadVec3(src + i * 20)), v, 1e-4, what);
            size_t at = 12;
            if (format >= 1)
            {
                // The normal is the negated third column of the matrix, the same for each vertex.
                // It is not rescaled, so it must match exactly.
                ExpectNearVec3({-ref[0][2], -ref[1][2], -ref[2][2]}, v + at, 0.0, what);
                at += 12;
            }
            EXPECT_EQ(std::memcmp(v + at, &color, 4), 0) << what;
            EXPECT_EQ(std::memcmp(v + at + 4, src + i * 20 + 12, 8), 0) << what;
            // Steps over the colour (4 bytes) and the UV (8 bytes), which puts the tangent of
            // format 2 at byte 36.
            at += 12;
            if (format == 2)
            {
                // The tangent is the first column of the matrix, with a constant -1 as its fourth
                // component.
                ExpectNearVec3({ref[0][0], ref[1][0], ref[2][0]}, v + at, 0.0, what);
                float w;
                std::memcpy(&w, v + at + 12, 4);
                EXPECT_EQ(w, -1.0F) << what;
            }
        }
    }
}

TEST_P(MathKernels, SkinningBlendsBoneMatricesByWeight)
{
    const MathKernelSet& k = *GetParam();
    mathref::Random rnd(6);
    constexpr int kBones = 5;
    constexpr int kCount = 7;
    std::vector<Matrix4x4f> bones(kBones);
    for (Matrix4x4f& b : bones)
        b = AffineMatrix(rnd);
    // Ten floats are the 40 bytes of the largest vertex. Smaller channel sets read the front of
    // the same data with a tighter stride.
    const std::vector<float> source = RandomFloats(rnd, kCount * 10);
    const auto* src = reinterpret_cast<const uint8_t*>(source.data());

    std::vector<int32_t> one(kCount);
    std::vector<BoneInfluence2> two(kCount);
    std::vector<BoneInfluence> four(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        one[i] = (i * 3) % kBones;
        // The steps are chosen so that the bones of one vertex differ: vertex 4 uses 0 and 2 here,
        // and 4, 1, 3 and 0 in the four-bone record.
        two[i] = {rnd.Range(0, 1), rnd.Range(0, 1), (i + 1) % kBones, (i + 3) % kBones};
        for (int j = 0; j < 4; ++j)
        {
            // A kernel that rescaled the weights, or derived the last one from the others, would
            // give a different result.
            four[i].weight[j] = rnd.Range(0, 0.5F); // not normalised on purpose
            four[i].boneIndex[j] = (i + j * 2) % kBones;
        }
    }
    // Builds the weighted sum of the bone matrices in double, starting from zero. Transforming by
    // this sum equals summing the separately transformed vertices, so it is a valid reference for
    // either way of blending.
    auto blended = [&](int bonesPerVertex, int i) {
        Mat4 m{};
        auto add = [&](int bone, double w) {
            const Mat4 b = mathref::FromMatrix(bones[size_t(bone)]);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    m[r][c] += w * b[r][c];
        };
        // The one-bone record is a bare index without a weight, so the bone counts in full.
        if (bonesPerVertex == 1)
            add(one[i], 1.0);
        else if (bonesPerVertex == 2)
        {
            add(two[i].boneIndex0, two[i].weight0);
            add(two[i].boneIndex1, two[i].weight1);
        }
        else
            for (int j = 0; j < 4; ++j)
                add(four[i].boneIndex[j], four[i].weight[j]);
        return m;
    };

    const int boneCounts[3] = {1, 2, 4};
    // The pointers are untyped because the record layout depends on the bone count; entry b here
    // must match entry b of boneCounts and the first index of skinVertices.
    const void* influences[3] = {one.data(), two.data(), four.data()};
    for (int b = 0; b < 3; ++b)
    {
        for (int set = 0; set < kVertexChannelSetCount; ++set)
        {
            const std::string what = "bones " + std::to_string(boneCounts[b]) + " set " + std::to_string(set);
            // Input and output share this layout and are tightly packed, so the size is also the
            // stride on both sides.
            const size_t vertexSize = set == 0 ? 12 : set == 1 ? 24 : 40;
            OutputBuffer out(vertexSize * kCount);
            k.skinVertices[b][set](bones.data(), src, src + vertexSize * kCount, influences[b], out.data());
            EXPECT_TRUE(out.CanaryIntact()) << what;
            for (int i = 0; i < kCount; ++i)
            {
                const Mat4 m = blended(boneCounts[b], i);
                const uint8_t* in = src + i * vertexSize;
                const uint8_t* v = out.data() + i * vertexSize;
                ExpectNearVec3(mathref::TransformPoint(m, ReadVec3(in)), v, 2e-4, what);
                if (set >= 1)
                    ExpectNearVec3(mathref::TransformPoint(m, ReadVec3(in + 12), 0.0), v + 12, 2e-4, what);
                if (set == 2)
                {
                    ExpectNearVec3(mathref::TransformPoint(m, ReadVec3(in + 24), 0.0), v + 24, 2e-4, what);
                    // The fourth tangent component is neither weighted nor transformed, even
                    // though the weights do not sum to one.
                    EXPECT_EQ(std::memcmp(v + 36, in + 36, 4), 0) << what;
                }
            }
            OutputBuffer empty(0);
            k.skinVertices[b][set](bones.data(), src, src, influences[b], empty.data());
            EXPECT_TRUE(empty.CanaryIntact()) << what;
        }
    }
}

TEST_P(MathKernels, OpposingHalfWeightsCancel)
{
    const MathKernelSet& k = *GetParam();
    Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(1, 0, 0));
    bones[1].SetTranslate(Vector3f(-1, 0, 0));
    const float positions[6] = {0.25F, -3.5F, 7.0F, 100.0F, 0.0F, -0.125F};
    // Each vertex gets half of +1 and half of -1 along x, which leaves it where it was. The second
    // record swaps the bones, so the order of summation is covered too.
    const BoneInfluence2 influence[2] = {{0.5F, 0.5F, 0, 1}, {0.5F, 0.5F, 1, 0}};
    float out[6] = {};
    k.skinVertices[1][0](bones, positions, positions + 6, influence, out);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], positions[i]) << i;
}

#if ZZ_MATH_HAS_SSE
// The SSE build must reproduce the scalar reference exactly: same products, same summation order.
TEST(MathKernelBuilds, SseMatchesScalarBitForBit)
{
    const MathKernelSet& scalar = math_detail::GetScalarMathKernels();
    const MathKernelSet& sse = math_detail::GetSSEMathKernels();
    mathref::Random rnd(7);
    constexpr int kCount = 33;
    // 44 is not a multiple of 16, so successive vertices start at different alignments.
    constexpr size_t kStride = 44;
    // Counts floats although the stride is in bytes, giving four times the data the kernels walk
    // over. That leaves room for streams that start at an offset, such as ext + 4.
    const std::vector<float> data = RandomFloats(rnd, kCount * kStride);
    const std::vector<float> extra = RandomFloats(rnd, kCount * kStride);
    const auto* src = reinterpret_cast<const uint8_t*>(data.data());
    const auto* ext = reinterpret_cast<const uint8_t*>(extra.data());
    std::vector<Matrix4x4f> matrices(kCount);
    for (Matrix4x4f& m : matrices)
        m = rnd.Matrix(-100, 100);

    auto same = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) { return a == b; };
    // Both buffers start zeroed and are compared whole, so a stray write by one build shows up as
    // well. The largest vertex is 40 + 5 * 4 = 60 bytes, which fits the 64 allowed per element.
    // Results are overwritten from step to step, so one mismatch can make later steps fail too.
    std::vector<uint8_t> a(kCount * 64 + 64), b(kCount * 64 + 64);

    // The right-hand inputs start at matrix 2, so 31 products end exactly at the last of the 33
    // matrices.
    scalar.multiplyMatrixArrayWithBase(matrices[0].m_Data, matrices[1].m_Data, matrices[2].m_Data,
                                       reinterpret_cast<float*>(a.data()), kCount - 2);
    sse.multiplyMatrixArrayWithBase(matrices[0].m_Data, matrices[1].m_Data, matrices[2].m_Data,
                                    reinterpret_cast<float*>(b.data()), kCount - 2);
    EXPECT_TRUE(same(a, b)) << "matrix array with base";

    scalar.transformPoints3x4(matrices[3].m_Data, src, kStride, a.data(), 12, kCount);
    sse.transformPoints3x4(matrices[3].m_Data, src, kStride, b.data(), 12, kCount);
    EXPECT_TRUE(same(a, b)) << "points";
    scalar.transformPoints3x3(matrices[3].m_Data, src, kStride, a.data(), 12, kCount);
    sse.transformPoints3x3(matrices[3].m_Data, src, kStride, b.data(), 12, kCount);
    EXPECT_TRUE(same(a, b)) << "directions";

    for (int set = 0; set < kVertexChannelSetCount; ++set)
        for (int words = 0; words < kTransformVerticesExtraWordCount; ++words)
        {
            scalar.transformVertices[set][words](src, src + kCount * kStride, ext, &matrices[4], a.data(), kStride,
                                                 ext + 4);
            sse.transformVertices[set][words](src, src + kCount * kStride, ext, &matrices[4], b.data(), kStride,
                                              ext + 4);
            EXPECT_TRUE(same(a, b)) << "transform set " << set << " words " << words;
        }
    for (int format = 0; format < kSpriteVertexFormatCount; ++format)
    {
        scalar.transformSpriteVertices[format](src, src + 20 * 20, &matrices[5], a.data(), 0x12345678U);
        sse.transformSpriteVertices[format](src, src + 20 * 20, &matrices[5], b.data(), 0x12345678U);
        EXPECT_TRUE(same(a, b)) << "sprite format " << format;
    }

    std::vector<BoneInfluence> influences(kCount);
    // All 33 matrices serve as bones, so indices are reduced modulo kCount to stay in range.
    for (int i = 0; i < kCount; ++i)
        influences[i] = {{rnd.Range(0, 1), rnd.Range(0, 1), rnd.Range(0, 1), rnd.Range(0, 1)},
                         {i % kCount, (i * 7) % kCount, (i + 5) % kCount, (i * 3) % kCount}};
    std::vector<BoneInfluence2> influences2(kCount);
    std::vector<int32_t> influences1(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        // Reuses the first two weights and bones of the full record, so these weights do not sum
        // to one either.
        influences2[i] = {influences[i].weight[0], influences[i].weight[1], influences[i].boneIndex[0],
                          influences[i].boneIndex[1]};
        influences1[i] = influences[i].boneIndex[2];
    }
    const void* records[3] = {influences1.data(), influences2.data(), influences.data()};
    for (int bones = 0; bones < 3; ++bones)
        for (int set = 0; set < kVertexChannelSetCount; ++set)
        {
            const size_t size = set == 0 ? 12 : set == 1 ? 24 : 40;
            scalar.skinVertices[bones][set](matrices.data(), src, src + size * 20, records[bones], a.data());
            sse.skinVertices[bones][set](matrices.data(), src, src + size * 20, records[bones], b.data());
            EXPECT_TRUE(same(a, b)) << "skin " << bones << " set " << set;
        }
}
#endif

TEST(MathKernelEntryPoints, RejectUnsupportedLayouts)
{
    // A layout without a kernel is reported as null, which callers of the getter must test before
    // calling.
    EXPECT_EQ(GetSkinVerticesKernel(3, VertexChannelSet::kPositions), nullptr);
    EXPECT_NE(GetSkinVerticesKernel(4, VertexChannelSet::kPositionsNormalsTangents), nullptr);
    // Extra word counts run from 0 to 5, so 6 is the first one outside the table.
    EXPECT_EQ(GetTransformVerticesKernel(VertexChannelSet::kPositions, 6), nullptr);
    EXPECT_NE(GetTransformVerticesKernel(VertexChannelSet::kPositionsNormals, 5), nullptr);

    const float positions[3] = {1, 2, 3};
    float out[3] = {7, 7, 7};
    {
        LogCapture log;
        // The positions also stand in for the influence records, which works only because the call
        // is refused before reading them.
        SkinVertices(3, VertexChannelSet::kPositions, &Matrix4x4f::identity, positions, positions + 3, positions, out);
        EXPECT_TRUE(log.Contains("Skinning supports 1, 2 or 4 bones per vertex, not 3"));
    }
    // The output still holds its initial 7, so the refused call wrote nothing.
    EXPECT_EQ(out[0], 7.0F);
    {
        LogCapture log;
        TransformVertices(VertexChannelSet::kPositions, 6, positions, positions + 3, positions, &Matrix4x4f::identity,
                          out, 12, nullptr);
        EXPECT_TRUE(log.Contains("No vertex transform for channel set 0 with 6 extra words")) << log.Text();
    }
    EXPECT_EQ(out[0], 7.0F);
    // A layout in the table runs its kernel.
    Matrix4x4f shift = Matrix4x4f::identity;
    shift.SetTranslate(Vector3f(1, 0, 0));
    // Null extra and tangent streams are acceptable here because this layout, positions with no
    // extra words, uses neither.
    TransformVertices(VertexChannelSet::kPositions, 0, positions, positions + 3, nullptr, &shift, out, 12, nullptr);
    EXPECT_EQ(out[0], 2.0F);
    EXPECT_EQ(out[2], 3.0F);

    // The public product routes to the active build.
    mathref::Random rnd(8);
    const Matrix4x4f a = rnd.Matrix(-1, 1);
    const Matrix4x4f b = rnd.Matrix(-1, 1);
    Matrix4x4f viaApi, viaSet;
    MultiplyMatrices4x4(&a, &b, &viaApi);
    // Compares with the active set and not a fixed one, so the bytes must match whichever build
    // was selected.
    math_detail::GetActiveMathKernels().multiplyMatrices(a.m_Data, b.m_Data, viaSet.m_Data);
    EXPECT_EQ(std::memcmp(&viaApi, &viaSet, sizeof(viaApi)), 0);
}
