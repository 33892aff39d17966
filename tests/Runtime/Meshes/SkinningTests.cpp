// Skinning kernels against a scalar reference, blend shapes before bones, refusals and
// the split over worker threads.
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/Skinning.h"
#include "Runtime/Threads/JobScheduler.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// One mesh with its bones. source and dest hold interleaved vertices, stride is in bytes, and one,
// two and four each hold an influence entry per vertex, so the same mesh can be skinned with 1, 2
// or 4 bones.
struct SkinFixture
{
    int vertexCount = 0;
    int stride = 0;
    std::vector<float> source;
    std::vector<float> dest;
    std::vector<Matrix4x4f> bones;
    std::vector<int32_t> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;
};

// Fills the mesh from a seeded generator, so equal arguments give equal data on each run.
// boneCount must be above zero, since bone indices are drawn modulo it.
SkinFixture MakeFixture(int vertexCount, int floatsPerVertex, int boneCount, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-2.0F, 2.0F);
    std::uniform_real_distribution<float> weight(0.0F, 1.0F);
    SkinFixture f;
    f.vertexCount = vertexCount;
    f.stride = floatsPerVertex * 4;
    f.source.resize(size_t(vertexCount * floatsPerVertex));
    for (float& v : f.source)
        v = value(random);
    f.dest.assign(f.source.size(), 0.0F);
    f.bones.resize(size_t(boneCount));
    for (Matrix4x4f& m : f.bones)
    {
        for (float& e : m.m_Data)
            e = value(random);
        // Matrices are stored by column, so elements 3, 7, 11 and 15 form the bottom row. Setting
        // it to 0 0 0 1 keeps the matrix affine, which the reference assumes by computing three
        // rows only.
        m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0F;
        m.m_Data[15] = 1.0F;
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        const auto bone = [&] { return int32_t(random() % uint32_t(boneCount)); };
        f.one.push_back(bone());
        const float w = weight(random);
        // The second weight is the remainder, so the pair sums to 1. The two bones may be the
        // same.
        f.two.push_back({w, 1.0F - w, bone(), bone()});
        BoneInfluence b;
        float sum = 0.0F;
        for (int k = 0; k < 4; ++k)
        {
            b.weight[k] = k == 3 ? 0.0F : weight(random); // one zero weight, kept as stored
            sum += b.weight[k];
            b.boneIndex[k] = bone();
        }
        // Scales the weights to a sum of 1: draws of 0.6, 0.3, 0.3 and 0 add up to 1.2 and become
        // 0.5, 0.25, 0.25 and 0.
        for (float& bw : b.weight)
            bw /= sum;
        f.four.push_back(b);
    }
    return f;
}

// Scalar reference: blend the matrices, then transform (x, y, z, 1) and directions.
std::vector<float> Reference(const SkinFixture& f, int bones, bool normals, bool tangents)
{
    // Starts at zero like the fixture's dest, so channels that are not skinned compare equal as
    // long as a kernel leaves them alone.
    std::vector<float> out(f.source.size(), 0.0F);
    const int floats = f.stride / 4;
    for (int v = 0; v < f.vertexCount; ++v)
    {
        float m[16] = {};
        auto add = [&](int bone, float w)
        {
            for (int e = 0; e < 16; ++e)
                m[e] += f.bones[size_t(bone)].m_Data[e] * w;
        };
        if (bones == 1)
            add(f.one[size_t(v)], 1.0F);
        else if (bones == 2)
            add(f.two[size_t(v)].boneIndex0, f.two[size_t(v)].weight0),
                add(f.two[size_t(v)].boneIndex1, f.two[size_t(v)].weight1);
        else
            for (int k = 0; k < 4; ++k)
                add(f.four[size_t(v)].boneIndex[k], f.four[size_t(v)].weight[k]);
        const float* in = &f.source[size_t(v * floats)];
        float* o = &out[size_t(v * floats)];
        // Element m[4 * column + row] is used, so m[12 + r] is the translation. Positions take it
        // in full, as their fourth component counts as 1.
        for (int r = 0; r < 3; ++r)
            o[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
        // Directions leave out the translation. The result is not brought back to unit length, so
        // a kernel that normalised would not match.
        if (normals)
            for (int r = 0; r < 3; ++r)
                o[3 + r] = m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5];
        if (normals && tangents)
        {
            for (int r = 0; r < 3; ++r)
                o[6 + r] = m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8];
            // The fourth tangent component is a sign and not a direction, so it is passed through
            // unchanged.
            o[9] = in[9];
        }
    }
    return out;
}

// Stores raw pointers into the fixture. The fixture must outlive the parameters, and its vectors
// must not be resized while they are in use.
SkinMeshParams Params(SkinFixture& f, int bones, bool normals, bool tangents)
{
    SkinMeshParams p;
    p.bonesPerVertex = bones;
    // The influences are passed untyped, so bonesPerVertex must agree with the array chosen here;
    // it alone tells the kernel how to read them.
    p.influences = bones == 1   ? static_cast<const void*>(f.one.data())
                   : bones == 2 ? static_cast<const void*>(f.two.data())
                                : static_cast<const void*>(f.four.data());
    p.boneCount = int32_t(f.bones.size());
    p.boneMatrices = f.bones.data();
    p.inVertices = f.source.data();
    p.outVertices = f.dest.data();
    p.inStride = p.outStride = f.stride;
    // Offsets are in bytes: the normal follows three floats, the tangent six. They are set even
    // when a channel is absent, and the two flags decide whether they are used.
    p.normalOffset = 12;
    p.tangentOffset = 24;
    p.skinNormals = normals;
    p.skinTangents = tangents;
    p.vertexCount = f.vertexCount;
    return p;
}

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    // ASSERT stops at the first float that differs, so a broken kernel prints one line and not
    // hundreds. The tolerance leaves room for a different order of the float operations.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-4F) << what << " at float " << i;
}
} // namespace

TEST(Skinning, EveryKernelMatchesTheScalarReference)
{
    const int sets[3][3] = {{3, 0, 0}, {6, 1, 0}, {10, 1, 1}}; // floats per vertex, normals, tangents
    for (int bones : {1, 2, 4})
        for (const auto& set : sets)
            for (bool optimized : {true, false})
            {
                // 37 is no multiple of 2, 4 or 8, so a kernel working in groups has vertices left
                // over at the end. The seed leaves out the kernel choice, so both kernels get the
                // same mesh: 4 bones and 10 floats give seed 50 for each.
                SkinFixture f = MakeFixture(37, set[0], 9, uint32_t(bones * 10 + set[0]));
                SkinMeshParams p = Params(f, bones, set[1] != 0, set[2] != 0);
                if (optimized)
                    ASSERT_TRUE(SkinMeshOptimized(p));
                else
                    SkinMeshGeneric(p);
                const std::string what = std::to_string(bones) + " bones, " + std::to_string(set[0]) + " floats, " +
                                         (optimized ? "vectorised" : "strided");
                ExpectNear(f.dest, Reference(f, bones, set[1] != 0, set[2] != 0), what.c_str());
            }
}

TEST(Skinning, StridedKernelKeepsOtherBytesAndSkipsTangentsWithoutNormals)
{
    // 12 floats a vertex: the last two belong to no skinned channel.
    SkinFixture f = MakeFixture(5, 12, 3, 3);
    SkinMeshParams p = Params(f, 4, false, true);
    EXPECT_FALSE(SkinMeshOptimized(p)) << "not the packed size";
    SkinMesh(p);
    const std::vector<float> expected = Reference(f, 4, false, false);
    for (int v = 0; v < 5; ++v)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(f.dest[size_t(v * 12 + k)], expected[size_t(v * 12 + k)], 1e-4F);
        // Float 6 is where the tangent starts. dest began as zeros and the source is random, so a
        // zero means that nothing was written there, neither skinned nor copied.
        EXPECT_EQ(f.dest[size_t(v * 12 + 6)], 0.0F) << "tangents need normals";
    }
}

TEST(Skinning, BlendShapesApplyBeforeBonesAndWithoutBonesCopy)
{
    SkinFixture f = MakeFixture(2, 6, 1, 5);
    // Replaces the random matrix by a plain shift of 10 along x, so expected values can be written
    // down directly.
    f.bones[0].SetTranslate(Vector3f(10, 0, 0));
    BlendShapeData shapes;
    BlendShapeVertex v;
    v.vertex = Vector3f(1, 0, 0);
    v.index = 1;
    shapes.vertices.push_back(v);
    shapes.shapes.push_back({0, 1, false, false});
    shapes.fullWeights.push_back(100.0F);
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    // Half of the frame's full weight of 100, so the delta of 1 moves the vertex by 50 / 100 * 1 =
    // 0.5. The parameters point at this variable, so changing it later takes effect without
    // setting them up again.
    float weight = 50.0F;

    SkinMeshParams p = Params(f, 1, true, false);
    p.blendShapes = &shapes;
    p.blendShapeWeights = &weight;
    p.blendShapeCount = 1;
    SkinMesh(p);
    EXPECT_FLOAT_EQ(f.dest[0], f.source[0] + 10.0F);
    // With six floats a vertex, float 6 is the x of vertex 1, the one the shape moves. Vertex 0,
    // checked above, gets the bone's shift alone.
    EXPECT_FLOAT_EQ(f.dest[6], f.source[6] + 0.5F + 10.0F);

    p.boneCount = 0;
    SkinMesh(p);
    EXPECT_FLOAT_EQ(f.dest[6], f.source[6] + 0.5F);
    EXPECT_FLOAT_EQ(f.dest[0], f.source[0]);
    weight = 0.0F;
    SkinMesh(p);
    EXPECT_EQ(f.dest, f.source) << "no effective weight: a plain copy";
}

TEST(Skinning, BoneIndicesPastTheMatricesAreNotFollowed)
{
    SkinFixture f = MakeFixture(3, 3, 2, 9);
    // Two matrices make 0 and 1 the valid indices; 2 is the first one past the end. One bad
    // influence in vertex 1 stops skinning for the whole mesh, the other vertices included.
    f.four[1].boneIndex[2] = 2;
    SkinMeshParams p = Params(f, 4, false, false);
    SkinMesh(p);
    EXPECT_EQ(f.dest, f.source) << "the source is copied unskinned";
}

TEST(Skinning, WorkersSplitLargeMeshesAndMatchOneThread)
{
    JobScheduler scheduler(3, 4);
    SkinFixture f = MakeFixture(1000, 10, 16, 11);
    // Copied before the parameters are made, so that q points into its own vectors and the two
    // runs do not write to the same dest.
    SkinFixture single = f;
    SkinMeshParams p = Params(f, 4, true, true);
    SkinMeshParams q = Params(single, 4, true, true);
    SkinMeshesOnWorkers(&scheduler, &p, 1, 128);
    SkinMesh(q);
    // Exact equality: a vertex must not depend on which thread or which part of the split it falls
    // in.
    EXPECT_EQ(f.dest, single.dest);
}

TEST(Skinning, PrepareRefusesCompressedStreams)
{
    TestObjects objects;
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    const Vector3f normals[4] = {};
    mesh->SetNormals(normals, 4);
    const BoneInfluence skin[4] = {};
    mesh->SetBoneWeights(skin, 4);
    SkinMeshParams p;
    ASSERT_TRUE(PrepareSkinMeshParams(*mesh, p));
    // Three position floats and three normal floats make 24 bytes, with the normal at byte 12.
    EXPECT_EQ(p.inStride, 24);
    EXPECT_TRUE(p.skinNormals);
    EXPECT_EQ(p.normalOffset, 12);
    EXPECT_EQ(p.vertexCount, 4);

    // Keeps the vertex count and the channels and changes the layout alone, so the refusal can
    // have no other cause.
    mesh->ResizeVertices(4, mesh->GetAvailableChannels(), kSkinnedStreamsLayout, GetChannelsLayoutForMode(1));
    EXPECT_FALSE(PrepareSkinMeshParams(*mesh, p));
}

TEST(Skinning, ParamsBlockHoldsMatricesThenWeights)
{
    SkinMeshParams p;
    p.boneCount = 3;
    p.blendShapeCount = 2;
    ASSERT_TRUE(p.Allocate());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.block) % 64, 0u);
    // A matrix takes 64 bytes, so the weights start at byte 192, directly after the three
    // matrices.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(p.blendShapeWeights), static_cast<uint8_t*>(p.block) + 3 * 64);
    p.Release();
    EXPECT_EQ(p.block, nullptr);
}

// Each frame skins the renderers the frame before skinned: a finished run's block serves the
// next run of its size or smaller, and a larger run gets a block with room for all it holds.
TEST(Skinning, ParamsBlockOfAFinishedRunServesTheNextRun)
{
    SkinMeshParams first;
    first.boneCount = 12;
    ASSERT_TRUE(first.Allocate());
    // Remembered now because Release clears the pointer.
    void* const block = first.block;
    first.Release();

    const long long before = CountedAllocations();
    SkinMeshParams next;
    next.boneCount = 9;
    next.blendShapeCount = 4;
    ASSERT_TRUE(next.Allocate());
    // The run needs 9 * 64 + 4 * 4 = 592 bytes, which fits in the 12 * 64 = 768 of the released
    // block.
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(next.block, block);
    // The weights follow this run's nine matrices, at byte 576, and not the end of the twelve the
    // block held before.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(next.blendShapeWeights), static_cast<uint8_t*>(next.block) + 9 * 64);

    SkinMeshParams larger;
    larger.boneCount = 40;
    ASSERT_TRUE(larger.Allocate());
    // 40 matrices need 2560 bytes, and the earlier block is still held by next, so the two runs
    // must not share memory.
    EXPECT_NE(larger.block, next.block);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(larger.block) % 64, 0u);
    // Writes each matrix up to the last, so the block has to have the whole room and not just a
    // fitting address.
    for (int i = 0; i < 40; ++i)
        larger.boneMatrices[i].SetIdentity();
    EXPECT_EQ(larger.boneMatrices[39].Get(3, 3), 1.0F);
    next.Release();
    larger.Release();
}
