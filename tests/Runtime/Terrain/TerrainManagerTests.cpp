// The native terrain behind the script component and the manager's camera pass: settings,
// handles, change flags, renderer-set life, registration and height queries.
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Terrain/NativeTerrain.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include <cfloat>
#include <limits>

class TerrainManagerTest : public TerrainTest
{
protected:
    void TearDown() override
    {
        for (TerrainHandle handle : m_Handles)
        {
            if (NativeTerrain* terrain = NativeTerrain::Resolve(handle))
                Manager().UnregisterTerrain(terrain);
            NativeTerrain::Cleanup(handle);
        }
        TerrainTest::TearDown();
    }

    TerrainManager& Manager() { return *TerrainManager::Get(); }

    NativeTerrain* MakeNative(TerrainData* data, const Vector3f& position, bool enable = true)
    {
        Zozez::GameObject* owner = MakeObject("Terrain", position);
        m_Handles.push_back(NativeTerrain::Construct(owner));
        NativeTerrain* terrain = NativeTerrain::Resolve(m_Handles.back());
        terrain->SetTerrainData(data);
        if (enable)
        {
            terrain->OnEnable();
            Manager().RegisterTerrain(terrain);
        }
        return terrain;
    }

    TerrainData* MakeRough()
    {
        return MakeTerrainData(3, Vector3f(2, 100, 2), [](int x, int z) { return int16_t(x % 2 && z % 2 ? 3000 : 0); });
    }
    TerrainData* MakeFlat() { return MakeTerrainData(3, Vector3f(2, 100, 2), [](int, int) { return int16_t(0); }); }

    static PatchCameraView View(const Vector3f& position)
    {
        PatchCameraView view;
        view.position = position;
        view.screenHeight = 600.0F;
        return view;
    }

    std::vector<TerrainHandle> m_Handles;
    const int m_CameraA = 0;
    const int m_CameraB = 0;
};

TEST_F(TerrainManagerTest, NewInstancesHaveTheDefaultsAndClampTheirSettings)
{
    NativeTerrain* terrain = MakeNative(nullptr, Vector3f::zero, false);
    EXPECT_EQ(terrain->GetHeightmapPixelError(), 5.0F);
    EXPECT_EQ(terrain->GetBasemapDistance(), 1000.0F);
    EXPECT_EQ(terrain->GetLightmapIndex(), -1);
    EXPECT_EQ(terrain->GetTreeDistance(), 5000.0F);
    EXPECT_EQ(terrain->GetTreeBillboardDistance(), 50.0F);
    EXPECT_EQ(terrain->GetTreeMaximumFullLODCount(), 50);
    EXPECT_EQ(terrain->GetDetailObjectDistance(), 80.0F);
    EXPECT_EQ(terrain->GetEditorRenderFlags(), 7);
    EXPECT_EQ(terrain->GetPendingChanges(), 0);
    EXPECT_TRUE(terrain->GetCastShadows());
    terrain->SetDetailObjectDensity(-3.0F);
    EXPECT_EQ(terrain->GetDetailObjectDensity(), 0.0F);
    terrain->SetDetailObjectDensity(7.0F);
    EXPECT_EQ(terrain->GetDetailObjectDensity(), 1.0F);
    terrain->SetLightmapSize(512); // the setter stores nothing
    EXPECT_EQ(terrain->GetLightmapSize(), 1024);
}

TEST_F(TerrainManagerTest, HandlesFailSoftlyOnceCleanedUp)
{
    Zozez::GameObject* owner = MakeObject("Terrain");
    const TerrainHandle handle = NativeTerrain::Construct(owner);
    NativeTerrain* terrain = NativeTerrain::Resolve(handle);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetGameObject(), owner);
    EXPECT_EQ(NativeTerrain::Resolve(0), nullptr);
    EXPECT_EQ(NativeTerrain::Resolve(handle + 1000), nullptr);
    EXPECT_TRUE(NativeTerrain::Cleanup(handle));
    EXPECT_EQ(NativeTerrain::Resolve(handle), nullptr);
    EXPECT_FALSE(NativeTerrain::Cleanup(handle));
    // A new instance never reuses the stale handle.
    const TerrainHandle next = NativeTerrain::Construct(owner);
    EXPECT_NE(next, handle);
    NativeTerrain::Cleanup(next);
}

TEST_F(TerrainManagerTest, RegistrationKeepsOrderAndTheActiveTerrain)
{
    NativeTerrain* a = MakeNative(nullptr, Vector3f::zero, false);
    NativeTerrain* b = MakeNative(nullptr, Vector3f::zero, false);
    Manager().RegisterTerrain(a);
    Manager().RegisterTerrain(b);
    Manager().RegisterTerrain(a);
    EXPECT_EQ(Manager().GetTerrainList(), (std::vector<NativeTerrain*>{a, b}));
    EXPECT_EQ(Manager().GetActiveTerrain(), a);
    Manager().UnregisterTerrain(a);
    EXPECT_EQ(Manager().GetTerrainList(), (std::vector<NativeTerrain*>{b}));
    EXPECT_EQ(Manager().GetActiveTerrain(), nullptr);
    Manager().UnregisterTerrain(b);
    EXPECT_TRUE(Manager().GetTerrainList().empty());
}

TEST_F(TerrainManagerTest, WorldHeightIsAnsweredOnTheTerrainOnly)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(2, 32766, 2), [](int x, int) { return int16_t(x); });
    const Vector3f origin(10, 5, 20);
    float height = 0.0F;
    ASSERT_TRUE(Manager().SampleWorldHeight(data, origin, Vector3f(10 + 32, 0, 20 + 32), height));
    EXPECT_FLOAT_EQ(height, 5.0F + 16.0F); // the far edge (u = v = 1) is accepted
    EXPECT_FALSE(Manager().SampleWorldHeight(data, origin, Vector3f(10 + 32.01F, 0, 20), height));
    EXPECT_FALSE(Manager().SampleWorldHeight(data, origin, Vector3f(9.99F, 0, 20), height));
    Zozez::GameObject* notData = MakeObject("not terrain data");
    EXPECT_FALSE(Manager().SampleWorldHeight(notData, origin, Vector3f(12, 0, 22), height));
    EXPECT_FALSE(Manager().SampleWorldHeight(nullptr, origin, Vector3f(12, 0, 22), height));

    NativeTerrain* terrain = MakeNative(data, origin);
    EXPECT_FLOAT_EQ(terrain->SampleHeight(Vector3f(10 + 8, 99, 20 + 3)), 4.0F); // relative to the terrain
}

TEST_F(TerrainManagerTest, ChangeFlagsFlushAtOnceOrWaitForThePass)
{
    NativeTerrain* terrain = MakeNative(MakeFlat(), Vector3f::zero);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, View(Vector3f(10, 10, 10)));
    ASSERT_EQ(terrain->GetRendererSets().size(), 1U);
    terrain->OnTerrainChanged(DirtyDetailsChanged | HeightmapChanged);
    EXPECT_EQ(terrain->GetPendingChanges(), 17);
    EXPECT_EQ(terrain->GetRendererSets().size(), 1U);
    terrain->OnTerrainChanged(FlushRenderers | HeightmapChanged);
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    EXPECT_EQ(terrain->GetPendingChanges(), 17);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, View(Vector3f(10, 10, 10)));
    EXPECT_EQ(terrain->GetPendingChanges(), 0);

    // The data's own messages reach the instance through its game object's user entry.
    EXPECT_TRUE(terrain->GetTerrainData()->HasUser(terrain->GetGameObject()));
}

TEST_F(TerrainManagerTest, RendererSetsExpireAfterMoreThanAHundredUnusedFrames)
{
    NativeTerrain* terrain = MakeNative(MakeFlat(), Vector3f::zero);
    const PatchCameraView view = View(Vector3f(10, 10, 10));
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, view);
    Manager().PrepareTerrainsForCamera(&m_CameraB, ~0u, view);
    ASSERT_EQ(terrain->GetRendererSets().size(), 2U);
    for (int i = 0; i < 100; ++i)
    {
        Manager().AdvanceFrame();
        Manager().PrepareTerrainsForCamera(&m_CameraB, ~0u, view);
    }
    EXPECT_EQ(terrain->GetRendererSets().size(), 2U); // camera A: exactly 100 frames back
    Manager().AdvanceFrame();
    Manager().PrepareTerrainsForCamera(&m_CameraB, ~0u, view);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1U);
    EXPECT_EQ(terrain->GetRendererSets()[0].camera, &m_CameraB);

    // A camera that culls the terrain's layer creates nothing and touches nothing.
    terrain->OnTerrainChanged(TreesChanged);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~1u, view);
    EXPECT_EQ(terrain->GetRendererSets().size(), 1U);
    EXPECT_EQ(terrain->GetPendingChanges(), TreesChanged);
    EXPECT_TRUE(Manager().GetPassList().empty());

    // Moving the terrain drops its sets on the next pass; a new one is made for the pass.
    TransformOf(*terrain->GetGameObject()).SetPosition(Vector3f(1, 0, 0));
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, view);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1U);
    EXPECT_EQ(terrain->GetRendererSets()[0].camera, &m_CameraA);
}

TEST_F(TerrainManagerTest, ThePassBalancesNeighbouringTerrainsAndLinksOnlyThoseWithSets)
{
    NativeTerrain* left = MakeNative(MakeRough(), Vector3f::zero);
    NativeTerrain* right = MakeNative(MakeFlat(), Vector3f(256, 0, 0));
    NativeTerrain* disabled = MakeNative(MakeFlat(), Vector3f(0, 0, 256), false);
    left->SetNeighbors(nullptr, disabled, right, nullptr);
    right->SetNeighbors(left, nullptr, nullptr, nullptr);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, View(Vector3f(250, 5, 128)));
    PatchQuadTree* leftTree = left->FindPatchQuadTree(&m_CameraA, ~0u);
    PatchQuadTree* rightTree = right->FindPatchQuadTree(&m_CameraA, ~0u);
    ASSERT_NE(leftTree, nullptr);
    ASSERT_NE(rightTree, nullptr);
    EXPECT_EQ(leftTree->GetNeighbor(PatchQuadTree::kRight), rightTree);
    EXPECT_EQ(leftTree->GetNeighbor(PatchQuadTree::kTop), nullptr); // no set for this camera
    // Balanced across the seam: the flat side had to split next to the fine rough side.
    EXPECT_EQ(rightTree->GetRoot().state, kPatchSplit);

    // Cleaning up a terrain clears the links others hold to it.
    const TerrainHandle rightHandle = right->GetHandle();
    Manager().UnregisterTerrain(right);
    NativeTerrain::Cleanup(rightHandle);
    EXPECT_EQ(left->GetNeighbor(PatchQuadTree::kRight), nullptr);
}

TEST_F(TerrainManagerTest, HeightmapOnlyRenderingDrawsEverythingWithTheSplatPasses)
{
    NativeTerrain* terrain = MakeNative(MakeRough(), Vector3f::zero);
    terrain->SetBasemapDistance(1.0F);
    terrain->SetEditorRenderFlags(kTerrainDrawHeightmap);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, View(Vector3f(10, 10, 10)));
    std::vector<const PatchNode*> drawn;
    terrain->FindPatchQuadTree(&m_CameraA, ~0u)->CollectDrawnNodes(drawn);
    ASSERT_FALSE(drawn.empty());
    for (const PatchNode* node : drawn)
        EXPECT_TRUE(node->flags & kPatchNear);
}

TEST_F(TerrainManagerTest, DelayedHeightChangesReachTheQuadtreeAndTheCollider)
{
    TerrainData* data = MakeFlat();
    NativeTerrain* terrain = MakeNative(data, Vector3f::zero);
    Zozez::GameObject* owner = terrain->GetGameObject();
    Add<TerrainCollider>(*owner)->SetTerrainData(data);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, View(Vector3f(128, 50, 128)));
    EXPECT_EQ(terrain->FindPatchQuadTree(&m_CameraA, ~0u)->GetRoot().state, kPatchDrawn);

    Zozez::GameObject* ball = MakeObject("ball", Vector3f(100, 3, 100));
    Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball)->SetRadius(0.5F);
    Step(50);
    EXPECT_NEAR(TransformOf(*ball).GetPosition().y, 0.5F, 0.05F);

    // Raise the whole ground by 10 m below the ball, then apply the change.
    Heightmap& heightmap = data->GetHeightmap();
    for (int16_t& h : heightmap.GetHeights())
        h = 3277;
    heightmap.GetHeights()[0] = 0; // one low corner keeps the patch errors non-zero
    heightmap.MarkAllPatchesStale();
    terrain->ApplyDelayedHeightmapModification();
    EXPECT_GT(terrain->FindPatchQuadTree(&m_CameraA, ~0u)->GetRoot().error, 0.0F);
    TransformOf(*ball).SetPosition(Vector3f(100, 12, 100));
    Step(50);
    EXPECT_NEAR(TransformOf(*ball).GetPosition().y, 10.0F + 0.5F, 0.1F);
}

TEST_F(TerrainManagerTest, LevelLightmapsShiftTheTerrainsThatUseOne)
{
    NativeTerrain* lit = MakeNative(MakeFlat(), Vector3f::zero);
    NativeTerrain* unlit = MakeNative(MakeFlat(), Vector3f::zero);
    lit->SetLightmapIndex(2);
    Manager().PrepareTerrainsForCamera(&m_CameraA, ~0u, View(Vector3f(10, 10, 10)));
    Manager().OffsetLightmapIndices(3);
    EXPECT_EQ(lit->GetLightmapIndex(), 5);
    EXPECT_EQ(lit->FindPatchQuadTree(&m_CameraA, ~0u)->GetLightmapIndex(), 5);
    EXPECT_EQ(unlit->GetLightmapIndex(), -1);
}
