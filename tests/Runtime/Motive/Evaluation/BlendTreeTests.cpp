// Blend tree weights: one- and two-dimensional nodes, nested trees, leaf output and cycle length.
#include "Runtime/Motive/Evaluation/BlendTree.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

using namespace motive;
using namespace motive::testing;

namespace
{
// Parameter identifiers, listed in this order by the rig, so X is float value 0 and Y float value
// 1.
constexpr uint32_t kX = 11, kY = 12;

// Evaluates trees with parameters X and Y against a clip table.
struct TreeRig
{
    // Holds the trees and the parameter constant. What the rig creates goes through the counting
    // allocator instead, so the live count covers just those objects.
    ControllerBuilder builder;
    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArray* parameters = nullptr;
    BlendTreeInput* input = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
    std::unique_ptr<ClipMuscleConstant[]> clips;
    // Points into clips, so the two are always replaced together.
    std::vector<const ClipMuscleConstant*> table;

    // The input only refers to the constant and the values; the rig keeps and frees them. Eight
    // leaves are enough for the widest tree evaluated here, which has seven.
    TreeRig()
    {
        constant = builder.Parameters({{kX, kFloatType}, {kY, kFloatType}});
        parameters = CreateValueArray(*constant, allocator);
        input = CreateBlendTreeInput(allocator);
        input->values = constant;
        input->parameters = parameters;
        output = CreateBlendTreeOutput(8, allocator);
        workspace = CreateBlendTreeWorkspace(16, allocator);
    }
    // A failed expectation here is charged to the test that used the rig, so each test checks for
    // leaks without a line of its own.
    ~TreeRig()
    {
        DestroyValueArray(parameters, allocator);
        DestroyBlendTreeInput(input, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeWorkspace(workspace, allocator);
        EXPECT_EQ(0u, allocator.Live());
    }
    // Each clip starts at 0, so its stop time is its length. A test that skips this call evaluates
    // against an empty table.
    void ClipLengths(const std::vector<float>& lengths)
    {
        clips = std::make_unique<ClipMuscleConstant[]>(lengths.size());
        table.clear();
        for (size_t i = 0; i < lengths.size(); ++i)
        {
            clips[i].m_StartTime = 0.0F;
            clips[i].m_StopTime = lengths[i];
            table.push_back(&clips[i]);
        }
    }
    // firstEntry is the table entry taken by the tree's first leaf. The output is reused between
    // calls, so a test sees the latest result only up to the -1 marker.
    void Evaluate(const BlendTreeConstant& tree, float x, float y = 0.0F, uint32_t firstEntry = 0)
    {
        parameters->m_FloatValues[0] = x;
        parameters->m_FloatValues[1] = y;
        EvaluateBlendTree(tree, *input, *output, *workspace, ClipTable{table.data(), uint32_t(table.size())},
                          firstEntry);
    }
    // Weight per clip identifier of the leaves output.
    std::vector<float> Weights(uint32_t clipCount)
    {
        // Identifiers index this vector directly, so it suits only trees whose leaves are numbered
        // below clipCount. Leaves that were not output keep weight 0, and the capacity test comes
        // first because a full output has no -1 marker.
        std::vector<float> w(clipCount, 0.0F);
        for (uint32_t i = 0; i < output->capacity && output->leaves[i].clipID != -1; ++i)
            w[uint32_t(output->leaves[i].clipID)] += output->leaves[i].weight;
        return w;
    }
};

void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, float tolerance = 1e-5F)
{
    // Stops the loop from indexing past the shorter vector. It leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "child " << i;
}
} // namespace

TEST(BlendTree, OneDimensionalWeightsClampAndSplitZeroSpans)
{
    TreeRig rig;
    auto& b = rig.builder;
    // Child numbers are positions in the node list, where the root is 0, so children 1, 2 and 3
    // are the leaves of clips 0, 1 and 2.
    BlendTreeConstant* tree = b.Tree({b.Node1D(kX, {0, 1, 2}, {1, 2, 3}), b.Leaf(0), b.Leaf(1), b.Leaf(2)});
    const struct
    {
        // For example 0.25 lies a quarter of the way from threshold 0 to 1 and gives 0.75 and
        // 0.25, while -5 and 9 lie outside and go wholly to the end children.
        float x;
        std::vector<float> weights;
    } cases[] = {
        {0.25F, {0.75F, 0.25F, 0}}, {-5.0F, {1, 0, 0}}, {9.0F, {0, 0, 1}}, {1.0F, {0, 1, 0}}, {1.5F, {0, 0.5F, 0.5F}}};
    for (const auto& c : cases)
    {
        rig.Evaluate(*tree, c.x);
        ExpectWeights(c.weights, rig.Weights(3));
    }

    // Two children share threshold 1, so the span between them has no width to divide by; at
    // exactly 1 each gets half.
    BlendTreeConstant* flat =
        b.Tree({b.Node1D(kX, {0, 1, 1, 2}, {1, 2, 3, 4}), b.Leaf(0), b.Leaf(1), b.Leaf(2), b.Leaf(3)});
    rig.Evaluate(*flat, 1.0F);
    ExpectWeights({0, 0.5F, 0.5F, 0}, rig.Weights(4));
}

TEST(BlendTree, LeavesCarryClipDataAndCycleLength)
{
    TreeRig rig;
    auto& b = rig.builder;
    rig.ClipLengths({2.0F, 3.0F});
    // The sign of the second leaf's -2 becomes the reverse flag, and its size scales the clip's
    // length.
    BlendTreeConstant* tree =
        b.Tree({b.Node1D(kX, {0, 1}, {1, 2}), b.Leaf(100, 1.0F, 0.1F, false), b.Leaf(200, -2.0F, 0.2F, true)});
    rig.Evaluate(*tree, 0.25F);
    // Kept across the later evaluations, which write into the same array.
    const BlendTreeLeaf* leaves = rig.output->leaves;
    EXPECT_FLOAT_EQ(0.75F, leaves[0].weight);
    EXPECT_EQ(100, leaves[0].clipID);
    EXPECT_EQ(0, leaves[0].reverse);
    EXPECT_EQ(0, leaves[0].mirror);
    EXPECT_FLOAT_EQ(0.1F, leaves[0].cycleOffset);
    EXPECT_FLOAT_EQ(0.25F, leaves[1].weight);
    EXPECT_EQ(200, leaves[1].clipID);
    EXPECT_EQ(1, leaves[1].reverse);
    EXPECT_EQ(1, leaves[1].mirror);
    EXPECT_FLOAT_EQ(0.2F, leaves[1].cycleOffset);
    EXPECT_EQ(-1, leaves[2].clipID);
    // Weighted sum of the scaled lengths: 0.75 * 2 s * 1 + 0.25 * 3 s * 2 = 1.5 + 1.5 = 3.
    EXPECT_FLOAT_EQ(3.0F, rig.output->cycleLength);

    // A leaf without weight still takes its clip entry: the second leaf reads entry 1.
    rig.Evaluate(*tree, 1.0F);
    // Output leaves are packed, so the second leaf moves to slot 0. Its clip is still entry 1,
    // giving 3 s * 2 = 6; counting only the output leaves would pick the 2 s clip and give 4.
    EXPECT_EQ(200, leaves[0].clipID);
    EXPECT_EQ(-1, leaves[1].clipID);
    EXPECT_FLOAT_EQ(6.0F, rig.output->cycleLength);
    rig.Evaluate(*tree, 1.0F, 0.0F, 1); // from entry 1 the second leaf has no clip: length 0
    EXPECT_EQ(200, leaves[0].clipID);
    EXPECT_EQ(0.0F, rig.output->cycleLength);
}

TEST(BlendTree, NestedWeightsMissingParametersAndEmptyTrees)
{
    TreeRig rig;
    auto& b = rig.builder;
    rig.ClipLengths({1, 1, 1});
    // Nodes 1 and 2 are the root's children, nodes 3 and 4 those of the inner node. Weights
    // multiply on the way down: 0.5 * 0.5 = 0.25 for each inner leaf.
    BlendTreeConstant* tree =
        b.Tree({b.Node1D(kX, {0, 1}, {1, 2}), b.Leaf(0), b.Node1D(kY, {0, 1}, {3, 4}), b.Leaf(1), b.Leaf(2)});
    rig.Evaluate(*tree, 0.5F, 0.5F);
    ExpectWeights({0.5F, 0.25F, 0.25F}, rig.Weights(3));

    // A parameter the controller lacks gives its children no weight.
    BlendTreeConstant* unknown = b.Tree({b.Node1D(999, {0, 1}, {1, 2}), b.Leaf(0), b.Leaf(1)});
    // Planted so that the -1 checked below has to come from this evaluation.
    rig.output->leaves[0].clipID = 5;
    rig.Evaluate(*unknown, 0.5F);
    EXPECT_EQ(-1, rig.output->leaves[0].clipID);
    // With no leaf output the length is 1, unlike a weighted leaf that lacks a clip, which gives
    // 0.
    EXPECT_FLOAT_EQ(1.0F, rig.output->cycleLength);

    BlendTreeConstant* empty = b.Tree({});
    rig.Evaluate(*empty, 0.5F);
    EXPECT_EQ(-1, rig.output->leaves[0].clipID);
    EXPECT_FLOAT_EQ(1.0F, rig.output->cycleLength);
    EXPECT_EQ(0u, GetBlendTreeMaxLeafCount(*empty));
}

TEST(BlendTree, SimpleDirectionalCases)
{
    TreeRig rig;
    auto& b = rig.builder;
    BlendTreeConstant* star = b.Tree(
        {b.Node2D(kBlendSimpleDirectional2D, kX, kY, {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {1, 2, 3, 4, 5}),
         b.Leaf(0), b.Leaf(1), b.Leaf(2), b.Leaf(3), b.Leaf(4)});
    // On the line between the children at (1, 0) and (0, 1), so the centre gets nothing. At (0.25,
    // 0.25) those two get a quarter each and the centre takes the remaining half.
    rig.Evaluate(*star, 0.5F, 0.5F);
    ExpectWeights({0, 0.5F, 0.5F, 0, 0}, rig.Weights(5));
    rig.Evaluate(*star, 0.25F, 0.25F);
    ExpectWeights({0.5F, 0.25F, 0.25F, 0, 0}, rig.Weights(5));
    rig.Evaluate(*star, 0.0F, 0.0F);
    ExpectWeights({1, 0, 0, 0, 0}, rig.Weights(5));

    BlendTreeConstant* three =
        b.Tree({b.Node2D(kBlendSimpleDirectional2D, kX, kY, {{1, 0}, {0, 1}, {0, -1}}, {1, 2, 3}), b.Leaf(0), b.Leaf(1),
                b.Leaf(2)});
    // Beyond the child in its own direction: the weight stays at 1 and does not grow with
    // distance.
    rig.Evaluate(*three, 2.0F, 0.0F);
    ExpectWeights({1, 0, 0}, rig.Weights(3));
    rig.Evaluate(*three, 0.0F, 0.0F); // no centre child: spread evenly
    ExpectWeights({1 / 3.0F, 1 / 3.0F, 1 / 3.0F}, rig.Weights(3));

    // Opposite children around the point: the nearer one takes it all.
    BlendTreeConstant* opposite =
        b.Tree({b.Node2D(kBlendSimpleDirectional2D, kX, kY, {{1, 0}, {-2, 0}}, {1, 2}), b.Leaf(0), b.Leaf(1)});
    // The distances are about 1.28 to the first child and 2.42 to the second; at x = -1.8 they are
    // about 2.97 and 1.02, and the choice flips.
    rig.Evaluate(*opposite, 0.2F, 1.0F);
    ExpectWeights({1, 0}, rig.Weights(2));
    rig.Evaluate(*opposite, -1.8F, 1.0F);
    ExpectWeights({0, 1}, rig.Weights(2));
}

TEST(BlendTree, FreeformWeightsSumToOneAndHitTheirChildren)
{
    TreeRig rig;
    auto& b = rig.builder;
    const std::vector<Vector2f> positions = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 2}, {-1.5F, 1}};
    std::vector<uint32_t> children;
    std::vector<BlendTreeNodeConstant*> leaves;
    // Offset by one because node 0 is the blend node itself; child i then plays clip i.
    for (uint32_t i = 0; i < positions.size(); ++i)
        children.push_back(i + 1);
    for (uint32_t type : {uint32_t(kBlendFreeformDirectional2D), uint32_t(kBlendFreeformCartesian2D)})
    {
        std::vector<BlendTreeNodeConstant*> nodes = {b.Node2D(type, kX, kY, positions, children)};
        for (uint32_t i = 0; i < positions.size(); ++i)
            nodes.push_back(b.Leaf(i));
        BlendTreeConstant* tree = b.Tree(nodes);
        for (uint32_t i = 0; i < positions.size(); ++i)
        {
            // Standing exactly on a child must give it the full weight.
            rig.Evaluate(*tree, positions[i].x, positions[i].y);
            const std::vector<float> w = rig.Weights(uint32_t(positions.size()));
            EXPECT_NEAR(1.0F, w[i], 1e-5) << "type " << type << " child " << i;
        }
        RandomSource random;
        for (int k = 0; k < 50; ++k)
        {
            // Reaches past the outermost positions on all sides. C++ leaves open which argument is
            // drawn first, but the checks hold for any point: weights of at least 0 that sum to 1.
            rig.Evaluate(*tree, random.Uniform(-3, 3), random.Uniform(-3, 3));
            const std::vector<float> w = rig.Weights(uint32_t(positions.size()));
            EXPECT_NEAR(1.0F, std::accumulate(w.begin(), w.end(), 0.0F), 1e-5) << "type " << type;
            for (float v : w)
                EXPECT_GE(v, 0.0F);
        }
    }
}

TEST(BlendTree, FreeformWithoutAnyBoundSpreadsEvenly)
{
    TreeRig rig;
    auto& b = rig.builder;
    for (uint32_t type : {uint32_t(kBlendFreeformDirectional2D), uint32_t(kBlendFreeformCartesian2D)})
    {
        BlendTreeNodeConstant* node = b.Node2D(type, kX, kY, {{1, 0}, {0, 1}}, {1, 2});
        // Pair data under which every child is cut off at the point used below.
        Blend2dDataConstant& data = *node->m_Blend2dData;
        // The pair tables are 2 by 2 with entry i + j * 2, so these are the two entries off the
        // diagonal, at 2 and 1. The built data would not cut off both children, hence the
        // overwrite.
        data.m_ChildPairVectorArray[0 + 1 * 2] = {-0.1F, 0};
        data.m_ChildPairVectorArray[1 + 0 * 2] = {0.1F, 0};
        data.m_ChildPairAvgMagInvArray[0 + 1 * 2] = 100.0F;
        data.m_ChildPairAvgMagInvArray[1 + 0 * 2] = -100.0F;
        BlendTreeConstant* tree = b.Tree({node, b.Leaf(0), b.Leaf(1)});
        // Each type reads the pair data in its own way, so each has its own point.
        rig.Evaluate(*tree, type == kBlendFreeformCartesian2D ? -5.0F : -1.0F, -1.0F);
        ExpectWeights({0.5F, 0.5F}, rig.Weights(2));
    }
}

TEST(BlendTree, MaxLeafCount)
{
    ControllerBuilder b;
    // A one-dimensional node blends at most two neighbours, however many children it has.
    EXPECT_EQ(2u,
              GetBlendTreeMaxLeafCount(*b.Tree({b.Node1D(kX, {0, 1, 2}, {1, 2, 3}), b.Leaf(0), b.Leaf(1), b.Leaf(2)})));
    // In two dimensions all children can carry weight at once, so they all count.
    EXPECT_EQ(3u, GetBlendTreeMaxLeafCount(
                      *b.Tree({b.Node2D(kBlendFreeformCartesian2D, kX, kY, {{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}),
                               b.Leaf(0), b.Leaf(1), b.Leaf(2)})));
    // Both children of the root can be active together, and their counts add up: 3 + 4 = 7.
    BlendTreeConstant* nested = b.Tree(
        {b.Node1D(kX, {0, 1}, {1, 5}),
         b.Node2D(kBlendSimpleDirectional2D, kX, kY, {{1, 0}, {0, 1}, {-1, 0}}, {2, 3, 4}), b.Leaf(0), b.Leaf(1),
         b.Leaf(2), b.Node2D(kBlendSimpleDirectional2D, kX, kY, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {6, 7, 8, 9}),
         b.Leaf(3), b.Leaf(4), b.Leaf(5), b.Leaf(6)});
    EXPECT_EQ(7u, GetBlendTreeMaxLeafCount(*nested));
    // A leaf as root counts as one, while a tree without nodes counts as zero.
    EXPECT_EQ(1u, GetBlendTreeMaxLeafCount(*b.Tree({b.Leaf(0)})));
}
