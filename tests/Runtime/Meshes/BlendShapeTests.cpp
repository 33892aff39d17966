// Blend-shape lookups and the application of channel weights to a vertex block.
#include "Runtime/Meshes/BlendShapeData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One channel named "smile" with frames at the given full weights; frame f moves vertex
// 1 by (f + 1, 0, 0) and its normal by (0, f + 1, 0).
BlendShapeData MakeShapes(std::initializer_list<float> fullWeights)
{
    BlendShapeData data;
    int frame = 0;
    for (float full : fullWeights)
    {
        BlendShapeVertex v;
        v.vertex = Vector3f(float(frame + 1), 0, 0);
        v.normal = Vector3f(0, float(frame + 1), 0);
        v.index = 1;
        data.shapes.push_back({uint32_t(data.vertices.size()), 1, true, false});
        data.vertices.push_back(v);
        data.fullWeights.push_back(full);
        ++frame;
    }
    MeshBlendShapeChannel channel;
    channel.name.Assign("smile", kMemGeometry);
    channel.frameCount = frame;
    data.channels.push_back(channel);
    return data;
}

struct Block
{
    float v[2][6] = {}; // position, normal per vertex
};

Block Apply(const BlendShapeData& data, float weight, bool normals = true)
{
    Block source, dest;
    BlendShapeTarget target;
    target.sourceVertices = &source;
    target.stride = 24;
    target.normalOffset = 12;
    target.hasNormals = normals;
    target.vertexCount = 2;
    target.weights = &weight;
    target.weightCount = 1;
    data.ApplyBlendShapes(target, &dest);
    return dest;
}
} // namespace

TEST(BlendShapeData, WeightsSelectAndInterpolateFrames)
{
    struct Case
    {
        std::initializer_list<float> frames;
        float weight;
        float x;
    };
    const Case cases[] = {
        {{100}, 50, 0.5F},       // half of the only frame
        {{100}, 200, 1.0F},      // clamped at the full shape
        {{50, 100}, 75, 1.5F},   // 0.5 x frame 0 + 0.5 x frame 1 (2)
        {{50, 100}, 25, 0.5F},   // below the first frame: frame 0 at 25 / 50
        {{50, 100}, 150, 2.0F},  // past the last frame: the last pair, clamped
        {{100}, 0.00005F, 0.0F}, // negligible
    };
    for (const Case& c : cases)
    {
        const Block out = Apply(MakeShapes(c.frames), c.weight);
        EXPECT_FLOAT_EQ(out.v[1][0], c.x) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(out.v[1][4], c.x) << "normals move with the same weights";
        EXPECT_EQ(out.v[0][0], 0.0F);
    }
}

TEST(BlendShapeData, FrameNormalsNeedATargetWithNormals)
{
    const Block out = Apply(MakeShapes({100}), 100, false);
    EXPECT_EQ(out.v[1][0], 1.0F);
    EXPECT_EQ(out.v[1][4], 0.0F);
}

TEST(BlendShapeData, LookupsAndValidation)
{
    BlendShapeData data = MakeShapes({100});
    MeshBlendShapeChannel twin;
    twin.name.Assign("smile", kMemGeometry);
    twin.nameHash = 7;
    twin.frameCount = 1;
    data.channels.push_back(twin);
    EXPECT_EQ(data.GetChannelIndexByName("smile"), 0);
    EXPECT_EQ(data.GetChannelIndexByHash(7), 1);
    EXPECT_EQ(data.GetChannelIndexByName("frown"), -1);
    EXPECT_STREQ(data.GetChannelName(-1), "");
    EXPECT_STREQ(data.GetChannelName(2), "");

    std::string problem;
    EXPECT_TRUE(data.IsValid(2, problem));
    EXPECT_FALSE(data.IsValid(1, problem)) << "vertex 1 does not exist";
    data.channels[1].frameIndex = 3;
    EXPECT_FALSE(data.IsValid(2, problem));
    data.Clear();
    EXPECT_EQ(data.GetChannelCount(), 0);
}
