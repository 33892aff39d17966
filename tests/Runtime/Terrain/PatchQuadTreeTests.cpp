// Level selection by screen-space error, the LOD limits, and the balance that keeps drawn
// patches within one level of their neighbours, inside a terrain and across terrains.
#include "Runtime/Terrain/PatchQuadTree.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include <cfloat>
#include <memory>

class PatchQuadTreeTest : public TerrainTest
{
protected:
    // 129 samples a side (levels 3) of 2 m steps; rough ground has a spike on every odd sample.
    TerrainData* MakeGround(bool rough)
    {
        return MakeTerrainData(3, Vector3f(2, 100, 2), [rough](int x, int z) {
            return int16_t(rough && (x % 2 == 1) && (z % 2 == 1) ? 3000 : 0);
        });
    }

    static PatchCameraView CameraAt(const Vector3f& position)
    {
        PatchCameraView view;
        view.position = position;
        view.fieldOfView = 60.0F;
        view.nearClip = 0.3F;
        view.screenHeight = 600.0F;
        return view;
    }

    // Every drawn node whose same-level neighbour is hidden must have that neighbour's
    // parent drawn: never more than one level between drawn neighbours.
    static void ExpectBalanced(PatchQuadTree& tree)
    {
        static const int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        std::vector<const PatchNode*> drawn;
        tree.CollectDrawnNodes(drawn);
        for (const PatchNode* node : drawn)
            for (const auto& offset : kOffsets)
            {
                PatchQuadTree* owner = nullptr;
                PatchNode* p = tree.FindNodeWithOwner(node->x + offset[0], node->y + offset[1], node->level, owner);
                if (p == nullptr || p->state != kPatchHidden)
                    continue;
                PatchNode* parent = owner->FindNode(p->x / 2, p->y / 2, p->level + 1);
                ASSERT_NE(parent, nullptr);
                EXPECT_EQ(parent->state, kPatchDrawn) << "node " << node->x << "," << node->y << " level " << node->level;
            }
    }

    static int CountDrawn(PatchQuadTree& tree)
    {
        std::vector<const PatchNode*> drawn;
        tree.CollectDrawnNodes(drawn);
        return int(drawn.size());
    }
};

TEST_F(PatchQuadTreeTest, FlatGroundIsDrawnAsTheRootUnlessTheCameraIsInside)
{
    TerrainData* flat = MakeGround(false);
    PatchQuadTree tree(flat, Vector3f::zero, -1);
    tree.SelectLevels(CameraAt(Vector3f(128, 50, 128)), 0, 5.0F, 1000.0F);
    EXPECT_EQ(tree.GetRoot().state, kPatchDrawn);
    EXPECT_EQ(CountDrawn(tree), 1);
    // A camera inside the root's (flat) box splits it down to level 0 around it.
    tree.SelectLevels(CameraAt(Vector3f(128, 0, 128)), 0, 5.0F, 1000.0F);
    EXPECT_EQ(tree.GetRoot().state, kPatchSplit);
    EXPECT_GT(CountDrawn(tree), 1);

    TerrainData* single = MakeTerrainData(0, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    PatchQuadTree one(single, Vector3f::zero, -1);
    one.SelectLevels(CameraAt(Vector3f(8, 0, 8)), 0, 5.0F, 1000.0F);
    EXPECT_EQ(one.GetRoot().state, kPatchDrawn);
}

TEST_F(PatchQuadTreeTest, MaximumLODIsClampedAndLimitsTheFinestLevel)
{
    TerrainData* rough = MakeGround(true);
    PatchQuadTree tree(rough, Vector3f::zero, -1);
    struct Case
    {
        int maximumLOD;
        int expectedMaximum;
    };
    for (const Case& c : {Case{-3, 0}, Case{1, 1}, Case{9, 3}})
    {
        tree.SelectLevels(CameraAt(Vector3f(10, 20, 10)), c.maximumLOD, 5.0F, 1000.0F);
        EXPECT_EQ(tree.GetMaximumLevel(), c.expectedMaximum);
        std::vector<const PatchNode*> drawn;
        tree.CollectDrawnNodes(drawn);
        for (const PatchNode* node : drawn)
            EXPECT_GE(node->level, c.expectedMaximum);
    }
    EXPECT_EQ(CountDrawn(tree), 1); // maximum LOD = levels: the root alone
}

TEST_F(PatchQuadTreeTest, NearFlagFollowsTheBaseMapDistance)
{
    TerrainData* rough = MakeGround(true);
    PatchQuadTree tree(rough, Vector3f::zero, -1);
    tree.SelectLevels(CameraAt(Vector3f(10, 20, 10)), 0, 5.0F, FLT_MAX);
    std::vector<const PatchNode*> drawn;
    tree.CollectDrawnNodes(drawn);
    for (const PatchNode* node : drawn)
        EXPECT_TRUE(node->flags & kPatchNear);

    tree.SelectLevels(CameraAt(Vector3f(10, 20, 10)), 0, 5.0F, 40.0F);
    tree.CollectDrawnNodes(drawn);
    int near = 0;
    for (const PatchNode* node : drawn)
        near += (node->flags & kPatchNear) ? 1 : 0;
    EXPECT_GT(near, 0);
    EXPECT_LT(near, int(drawn.size()));
}

TEST_F(PatchQuadTreeTest, BalanceHoldsInsideATerrainAndAcrossASeam)
{
    // Rough ground left, flat ground right; the camera stands low at the seam.
    TerrainData* roughData = MakeGround(true);
    TerrainData* flatData = MakeGround(false);
    PatchQuadTree left(roughData, Vector3f::zero, -1);
    PatchQuadTree right(flatData, Vector3f(256, 0, 0), -1);
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    const PatchCameraView camera = CameraAt(Vector3f(250, 5, 128));
    left.SelectLevels(camera, 0, 5.0F, 1000.0F);
    right.SelectLevels(camera, 0, 5.0F, 1000.0F);
    // Before balancing the flat side is one root patch against level-0 patches.
    EXPECT_EQ(right.GetRoot().state, kPatchDrawn);
    left.BalanceNeighbors();
    right.BalanceNeighbors();
    ExpectBalanced(left);
    ExpectBalanced(right);
    EXPECT_EQ(right.GetRoot().state, kPatchSplit);

    // A drawn seam patch of the right terrain next to finer left patches keeps its left
    // edge full; one next to a coarser patch clears that bit.
    std::vector<const PatchNode*> drawn;
    left.CollectDrawnNodes(drawn);
    bool sawStitched = false;
    for (const PatchNode* node : drawn)
    {
        const int mask = left.ComputeEdgeMask(*node);
        PatchQuadTree* owner = nullptr;
        for (int direction = 0; direction < 4; ++direction)
        {
            static const int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            PatchNode* p = left.FindNodeWithOwner(node->x + kOffsets[direction][0], node->y + kOffsets[direction][1],
                                                  node->level, owner);
            const bool coarser = p != nullptr && p->state == kPatchHidden;
            EXPECT_EQ((mask >> direction) & 1, coarser ? 0 : 1);
            sawStitched |= coarser;
        }
    }
    EXPECT_TRUE(sawStitched);
}

TEST_F(PatchQuadTreeTest, StaleErrorsAlwaysSplitDownToTheMaximumLevel)
{
    TerrainData* flat = MakeGround(false);
    PatchQuadTree tree(flat, Vector3f::zero, -1);
    for (float& error : flat->GetHeightmap().GetPrecomputedError())
        error = std::numeric_limits<float>::infinity();
    tree.RefreshErrors();
    tree.SelectLevels(CameraAt(Vector3f(1000, 500, 1000)), 1, 5.0F, 1000.0F);
    EXPECT_EQ(CountDrawn(tree), 16); // every level-1 patch of the 8 x 8 grid
}
