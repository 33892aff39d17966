// Tree instances: repair, grounding on add, removal by radius and prototype, and the
// change messages each edit sends.
#include "Runtime/Terrain/TreeStore.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/support/LogCapture.h"

// Checks TreeStore on a terrain whose ground rises with x, so the expected height under a tree
// equals its x. SetUp gives the data two prototypes and registers a recorder as its user. Most
// tests assign the instance list directly, which sends nothing, then run a store operation and
// compare the list with what is expected, along with the log or the flags that reached m_Recorder.
class TreeStoreTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        // Height rises with x: sample x is x / 32 of the full height.
        m_Data = MakeTerrainData(1, Vector3f(10, 600, 10), [](int x, int) { return int16_t(x * 32766 / 32); });
        // Makes 0 and 1 the valid prototype indices; -1, 2, 3 and 7 serve as bad ones.
        m_Data->GetTreeStore().GetTreePrototypes().resize(2);
        m_Data->AddUser(MakeUser("Terrain", &m_Recorder));
    }

    TreeInstance Tree(float x, float z, int prototype)
    {
        TreeInstance tree;
        // The ground at x = 0.5 is 0.5, so a height still at 0.9 means the tree was not grounded.
        tree.position = Vector3f(x, 0.9F, z);
        tree.index = prototype;
        return tree;
    }

    TreeStore& Store() { return m_Data->GetTreeStore(); }

    TerrainData* m_Data = nullptr;
    TerrainChangeRecorder* m_Recorder = nullptr;
};

TEST_F(TreeStoreTest, RepairClampsPositionsAndDropsUnknownPrototypesOnceEach)
{
    auto& trees = Store().GetTreeInstances();
    // Four indices are bad, but 3 occurs twice and is reported once: three messages, in rising
    // order.
    trees = {Tree(0.1F, 0.1F, 3), Tree(0.2F, 0.2F, 0), Tree(0.3F, 0.3F, 7), Tree(0.4F, 0.4F, 3), Tree(0.5F, 0.5F, -1)};
    trees[1].position = Vector3f(1.2F, -0.5F, 0.3F);
    LogCapture log;
    Store().RepairInstances();
    ASSERT_EQ(trees.size(), 1U);
    EXPECT_EQ(trees[0].position, Vector3f(1, 0, 0.3F));
    EXPECT_EQ(log.Count("Tree removed: invalid prototype index"), 3);
    const std::string text = log.Text();
    EXPECT_LT(text.find("index -1"), text.find("index 3"));
    EXPECT_LT(text.find("index 3"), text.find("index 7"));
}

TEST_F(TreeStoreTest, AddedTreesStandOnTheGround)
{
    EXPECT_TRUE(Store().AddTree(Tree(0.5F, 0.25F, 1)));
    ASSERT_EQ(Store().GetTreeInstances().size(), 1U);
    EXPECT_NEAR(Store().GetTreeInstances()[0].position.y, 0.5F, 1e-4F);
    EXPECT_EQ(m_Recorder->flags, (std::vector<int32_t>{TreesChanged}));

    LogCapture log;
    EXPECT_FALSE(Store().AddTree(Tree(0.5F, 0.5F, 2)));
    EXPECT_EQ(log.Count("Cannot add tree instance: invalid prototype index 2"), 1);
    EXPECT_EQ(Store().GetTreeInstances().size(), 1U);
    EXPECT_EQ(m_Recorder->flags.size(), 1U);
}

TEST_F(TreeStoreTest, RemovalTakesTheCircleInclusiveAndFiltersByPrototype)
{
    Store().GetTreeInstances() = {Tree(0.5F, 0.5F, 0), Tree(0.5F, 0.5F, 1), Tree(0.75F, 0.5F, 0), Tree(0.9F, 0.9F, 0)};
    EXPECT_EQ(Store().RemoveTrees(0.1F, 0.1F, 0.05F, -1), 0);
    EXPECT_TRUE(m_Recorder->flags.empty()); // nothing removed: no message

    // The distances are 0 and 0.75 - 0.5 = 0.25, exact in binary. The second tree fails the
    // prototype filter and the last is about 0.57 away.
    EXPECT_EQ(Store().RemoveTrees(0.5F, 0.5F, 0.25F, 0), 2); // distance exactly r goes too
    ASSERT_EQ(Store().GetTreeInstances().size(), 2U);
    EXPECT_EQ(Store().GetTreeInstances()[0].index, 1);
    EXPECT_EQ(m_Recorder->flags, (std::vector<int32_t>{TreesChanged}));

    // Prototype -1 matches any, so this takes the tree the filter spared.
    EXPECT_EQ(Store().RemoveTrees(0.5F, 0.5F, 0.0F, -1), 1); // radius 0: exactly at the point
    EXPECT_EQ(Store().GetTreeInstances().size(), 1U);
}

TEST_F(TreeStoreTest, ReseatingFollowsChangedHeights)
{
    Store().GetTreeInstances() = {Tree(0.5F, 0.5F, 0)};
    Store().ReseatTrees();
    EXPECT_NEAR(Store().GetTreeInstances()[0].position.y, 0.5F, 1e-4F);
    // Writing the samples directly records no flag. 8191 / 32766 is about 0.24998, within the
    // tolerance around 0.25.
    for (int16_t& h : m_Data->GetHeightmap().GetHeights())
        h = 8191;
    Store().ReseatTrees();
    EXPECT_NEAR(Store().GetTreeInstances()[0].position.y, 0.25F, 1e-4F);
    EXPECT_EQ(m_Recorder->flags, (std::vector<int32_t>{TreesChanged, TreesChanged}));
}
