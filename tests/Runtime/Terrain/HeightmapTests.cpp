// Heights, normals, the patch layout with its errors and ranges, and the physics samples.
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include <cmath>
#include <limits>

class HeightmapTest : public TerrainTest
{
};

namespace
{
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5F);
    EXPECT_NEAR(actual.y, expected.y, 1e-5F);
    EXPECT_NEAR(actual.z, expected.z, 1e-5F);
}
} // namespace

TEST_F(HeightmapTest, SampleValuesScaleByHeightOver32766)
{
    struct Case
    {
        int16_t sample;
        float expected;
    };
    const Case cases[] = {{32766, 600.0F}, {16383, 300.0F}, {16384, 300.0183F}, {0, 0.0F}, {-32766, -600.0F}};
    for (const Case& c : cases)
    {
        TerrainData* data = MakeTerrainData(0, Vector3f(1, 600, 1), [&](int, int) { return c.sample; });
        EXPECT_NEAR(data->GetHeightmap().GetHeight(3, 4), c.expected, 1e-3F) << c.sample;
    }
}

TEST_F(HeightmapTest, InterpolationSplitsCellsAlongTheDiagonalAndClampsIndices)
{
    // Height 1 where x is odd: the cell (0, 0) has h00 = 0, h10 = 1, h01 = 0, h11 = 1.
    TerrainData* data = MakeTerrainData(0, Vector3f(1, 32766, 1), [](int x, int) { return int16_t(x % 2 == 1 ? 1 : 0); });
    const Heightmap& h = data->GetHeightmap();
    const float cell = 1.0F / 16.0F;
    EXPECT_NEAR(h.InterpolateHeight(0.75F * cell, 0.25F * cell), 0.75F, 1e-4F);
    EXPECT_NEAR(h.InterpolateHeight(0.25F * cell, 0.75F * cell), 0.25F, 1e-4F);

    TerrainData* ramp = MakeTerrainData(0, Vector3f(1, 32766, 1), [](int x, int z) { return int16_t(x * 17 + z); });
    const Heightmap& r = ramp->GetHeightmap();
    EXPECT_FLOAT_EQ(r.InterpolateHeight(0, 0), 0.0F);
    EXPECT_FLOAT_EQ(r.InterpolateHeight(1, 1), 16.0F * 17.0F + 16.0F);
    // Past the far edge the last samples are read again.
    EXPECT_FLOAT_EQ(r.InterpolateHeight(1.01F, 1.01F), 16.0F * 17.0F + 16.0F);
    EXPECT_FLOAT_EQ(r.GetHeight(-5, 40), 16.0F);
}

TEST_F(HeightmapTest, NormalsFollowTheSlopeAndStayUpOnFlatGround)
{
    TerrainData* flat = MakeTerrainData(1, Vector3f(2, 100, 2), [](int, int) { return int16_t(500); });
    for (int x : {0, 7, 32})
        for (int z : {0, 13, 32})
            ExpectVectorNear(flat->GetHeightmap().GridNormal(x, z), Vector3f(0, 1, 0));
    ExpectVectorNear(flat->GetHeightmap().InterpolateNormal(0.37F, 0.91F), Vector3f(0, 1, 0));

    // One world unit up per sample step of one unit along x: a 45 degree slope facing -x.
    TerrainData* slope = MakeTerrainData(0, Vector3f(1, 32766, 1), [](int x, int) { return int16_t(x); });
    const float s = 1.0F / std::sqrt(2.0F);
    ExpectVectorNear(slope->GetHeightmap().GridNormal(5, 5), Vector3f(-s, s, 0));
}

TEST_F(HeightmapTest, BorderNormalsReadTheNeighbouringTerrain)
{
    // Left terrain rises along x to the seam height; the right one is flat at that height.
    TerrainData* left = MakeTerrainData(0, Vector3f(1, 32766, 1), [](int x, int) { return int16_t(x); });
    TerrainData* right = MakeTerrainData(0, Vector3f(1, 32766, 1), [](int, int) { return int16_t(16); });
    PatchQuadTree leftSide(left, Vector3f(-16, 0, 0), -1);
    PatchQuadTree rightSide(right, Vector3f::zero, -1);
    rightSide.SetNeighbors(&leftSide, nullptr, nullptr, nullptr);
    const Heightmap& h = right->GetHeightmap();
    // Alone, the border repeats itself: flat.
    ExpectVectorNear(h.GridNormalAcrossBorders(0, 5, nullptr), Vector3f(0, 1, 0));
    // With the neighbour, sample -1 is the left terrain's sample 15 (one lower).
    const Vector3f across = h.GridNormalAcrossBorders(0, 5, &rightSide);
    EXPECT_LT(across.x, -0.01F);
    ExpectVectorNear(across, Normalize(Vector3f(-4.0F, 8.0F, 0.0F)));
    // The far border has no neighbour and repeats.
    ExpectVectorNear(h.GridNormalAcrossBorders(16, 5, &rightSide), Vector3f(0, 1, 0));
    // A neighbour whose data is gone is ignored.
    m_Objects.Forget(left->GetInstanceID());
    Object::UnregisterObject(left);
    ExpectVectorNear(h.GridNormalAcrossBorders(0, 5, &rightSide), Vector3f(0, 1, 0));
}

TEST_F(HeightmapTest, PatchLayoutIndexesLevelsFinestFirst)
{
    TerrainData* data = MakeTerrainData(5, Vector3f(2, 600, 2), [](int, int) { return int16_t(0); });
    const Heightmap& h = data->GetHeightmap();
    EXPECT_EQ(h.GetWidth(), 513);
    EXPECT_EQ(h.GetPatchCount(), 1365);
    EXPECT_EQ(data->GetHeightmap().GetPrecomputedError().size(), 1365U);
    EXPECT_EQ(data->GetHeightmap().GetMinMaxPatchHeights().size(), 2730U);
    EXPECT_EQ(h.PatchArrayIndex(0, 0, 5), 1364);
    EXPECT_EQ(h.PatchArrayIndex(3, 2, 0), 3 + 2 * 32);
    EXPECT_EQ(h.PatchArrayIndex(0, 0, 1), 1024);
    EXPECT_TRUE(h.IsLayoutConsistent());
}

TEST_F(HeightmapTest, PatchErrorsMeasureWhatCoarseLevelsLose)
{
    // A linear ramp is exact at every level.
    TerrainData* ramp = MakeTerrainData(2, Vector3f(1, 32766, 1), [](int x, int z) { return int16_t(3 * x + z); });
    for (float error : ramp->GetHeightmap().GetPrecomputedError())
        EXPECT_LT(error, 1e-3F);

    // A single spike on an odd sample: level 0 keeps it, coarser levels miss it by its height.
    TerrainData* spike =
        MakeTerrainData(2, Vector3f(1, 32766, 1), [](int x, int z) { return int16_t(x == 9 && z == 9 ? 100 : 0); });
    const Heightmap& h = spike->GetHeightmap();
    EXPECT_EQ(h.GetPatchError(0, 0, 0), 0.0F);
    EXPECT_NEAR(h.GetPatchError(0, 0, 1), 100.0F, 1e-3F);
    EXPECT_NEAR(h.GetPatchError(0, 0, 2), 100.0F, 1e-3F);
    EXPECT_EQ(h.GetPatchError(1, 1, 1), 0.0F);
    // The range of the level-0 patch holding the spike reaches it; the root's grid skips it.
    const AABB box = h.GetPatchBounds(0, 0, 0);
    EXPECT_NEAR(box.m_Center.y, 50.0F, 1e-3F);
    EXPECT_NEAR(box.m_Extent.y, 50.0F, 1e-3F);
    EXPECT_NEAR(h.GetPatchBounds(0, 0, 2).m_Extent.y, 0.0F, 1e-3F);
}

TEST_F(HeightmapTest, FlatPatchBoundsSitAtTheHeight)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(2, 600, 3), [](int, int) { return int16_t(16383); });
    const AABB box = data->GetHeightmap().GetPatchBounds(1, 0, 0);
    ExpectVectorNear(box.m_Center, Vector3f(48, 300, 24));
    ExpectVectorNear(box.m_Extent, Vector3f(16, 0, 24));
}

TEST_F(HeightmapTest, OnlyStalePatchesAreRecomputed)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(1, 32766, 1), [](int, int) { return int16_t(0); });
    Heightmap& h = data->GetHeightmap();
    std::vector<int> refreshed{7};
    h.RefreshStalePatches(refreshed);
    EXPECT_TRUE(refreshed.empty());

    h.GetHeights()[size_t(20) * 33 + 5] = 40; // in patch (1, 0) of level 0, odd: coarse levels miss it
    h.GetPrecomputedError()[size_t(h.PatchArrayIndex(1, 0, 0))] = std::numeric_limits<float>::infinity();
    h.GetPrecomputedError()[size_t(h.PatchArrayIndex(0, 0, 1))] = std::numeric_limits<float>::infinity();
    h.RefreshStalePatches(refreshed);
    EXPECT_EQ(refreshed, (std::vector<int>{h.PatchArrayIndex(1, 0, 0), h.PatchArrayIndex(0, 0, 1)}));
    EXPECT_EQ(h.GetPatchError(1, 0, 0), 0.0F);
    EXPECT_NEAR(h.GetPatchError(0, 0, 1), 40.0F, 1e-3F);
    EXPECT_NEAR(h.GetPatchBounds(1, 0, 0).m_Extent.y, 20.0F, 1e-3F);
    // Patch (0, 0) of level 0 was not stale: its range stays flat.
    EXPECT_EQ(h.GetPatchBounds(0, 0, 0).m_Extent.y, 0.0F);
}

TEST_F(HeightmapTest, PhysicsSamplesCarryTheMaterialsLowBitsAndTheSplitFlag)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(1, 1, 1), [](int x, int) { return int16_t(x == 1 ? -2 : 7); });
    Heightmap& h = data->GetHeightmap();
    std::vector<uint32_t> samples;
    h.BuildHeightFieldSamples(samples);
    ASSERT_EQ(samples.size(), 289U);
    EXPECT_EQ(samples[0], 0x00800007U);
    EXPECT_EQ(samples[17], 0x0080FFFEU); // x = 1: the height's 16 bits unchanged

    PhysicMaterial* material = m_Objects.Make<PhysicMaterial>();
    material->SetKitMaterial(nullptr, 130);
    h.SetDefaultPhysicMaterial(material);
    EXPECT_EQ(h.GetPhysicMaterialIndex(), 130);
    h.BuildHeightFieldSamples(samples);
    EXPECT_EQ(samples[0], 0x02820007U); // 130 & 0x7F = 2 in bits 16-22 and 24-30
}
