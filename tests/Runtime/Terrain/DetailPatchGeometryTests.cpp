// Detail patch geometry: dithered thinning, the vertex budget, repeatable placement on the
// ground, the billboard bounds and the counted totals generation must never pass.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Terrain/DetailPatchGeometry.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include <cstring>

class DetailPatchGeometryTest : public TerrainTest
{
protected:
    // A 33 x 33 flat terrain at height 10, one patch of S x S cells, prototypes as given.
    TerrainData* MakeDetails(int samples, const std::vector<DetailPrototype>& prototypes)
    {
        TerrainData* data = MakeTerrainData(1, Vector3f(2, 32766, 2), [](int, int) { return int16_t(10); });
        DetailDatabase& details = data->GetDetailDatabase();
        details.GetDetailPrototypes() = prototypes;
        details.SetResolution(1, samples);
        return data;
    }

    static DetailPrototype Grass(int mode = kDetailBillboard)
    {
        DetailPrototype prototype;
        prototype.renderMode = mode;
        DetailPatchMeshing::MakeGrassQuad(prototype);
        return prototype;
    }

    static DetailPatch& Patch(TerrainData* data) { return data->GetDetailDatabase().GetPatches()[0]; }

    static DetailPatchGeometry Generate(TerrainData* data, int mode, float density)
    {
        DetailPatchGeometry geometry;
        DetailPatchMeshing::GeneratePatchGeometry(data->GetDetailDatabase(), data->GetHeightmap(), 0, 0,
                                                  data->GetHeightmap().GetSize(), mode, density, geometry);
        return geometry;
    }
};

TEST_F(DetailPatchGeometryTest, DitherThinsCountsInTheBayerPattern)
{
    int kept = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            EXPECT_EQ(DetailPatchMeshing::ThinnedCount(3, 1.0F, r, c), 3);
            kept += DetailPatchMeshing::ThinnedCount(1, 0.5F, r, c);
        }
    EXPECT_EQ(kept, 32);
    EXPECT_EQ(DetailPatchMeshing::DitherThreshold(0, 1), 33);
    EXPECT_EQ(DetailPatchMeshing::DitherThreshold(9, 8), 49); // the pattern repeats every 8
}

TEST_F(DetailPatchGeometryTest, GrassStandsOnTheGroundRepeatablyWithWidenedBounds)
{
    DetailPrototype grass = Grass();
    grass.minHeight = grass.maxHeight = 2.0F;
    grass.minWidth = grass.maxWidth = 1.0F;
    TerrainData* data = MakeDetails(4, {grass});
    Patch(data).layerIndices = {0};
    Patch(data).numberOfObjects.assign(16, 2);
    int vertices = 0;
    int indices = 0;
    DetailPatchMeshing::CountPatchGeometry(data->GetDetailDatabase(), 0, 0, kDetailBillboard, 1.0F, vertices, indices);
    EXPECT_EQ(vertices, 16 * 2 * 4);
    EXPECT_EQ(indices, 16 * 2 * 6);

    const DetailPatchGeometry a = Generate(data, kDetailBillboard, 1.0F);
    ASSERT_EQ(a.positions.size(), size_t(vertices));
    for (const Vector3f& p : a.positions)
        EXPECT_NEAR(p.y, 10.0F, 1e-4F);
    // Each quad's vertices share the instance's place; its tangents carry the corners.
    EXPECT_EQ(a.positions[0], a.positions[3]);
    EXPECT_EQ(a.tangents[1].y, 2.0F);
    EXPECT_EQ(a.tangents[2].x, 0.5F);
    // Bounds: raised by half the tallest, grown by max(half width, height) sideways.
    EXPECT_NEAR(a.bounds.m_Center.y, 11.0F, 1e-4F);
    EXPECT_NEAR(a.bounds.m_Extent.y, 1.0F, 1e-4F);

    const DetailPatchGeometry b = Generate(data, kDetailBillboard, 1.0F);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    EXPECT_EQ(std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(Vector3f)), 0);
    EXPECT_EQ(std::memcmp(a.colors.data(), b.colors.data(), a.colors.size() * sizeof(ColorRGBA32)), 0);

    // Other modes have nothing here.
    EXPECT_TRUE(Generate(data, kDetailMeshWaving, 1.0F).positions.empty());
}

TEST_F(DetailPatchGeometryTest, HalfDensityKeepsAPrefixOfTheSamePlaces)
{
    TerrainData* data = MakeDetails(8, {Grass()});
    Patch(data).layerIndices = {0};
    Patch(data).numberOfObjects.assign(64, 4);
    const DetailPatchGeometry full = Generate(data, kDetailBillboard, 1.0F);
    const DetailPatchGeometry half = Generate(data, kDetailBillboard, 0.5F);
    EXPECT_EQ(full.positions.size(), 64U * 4 * 4);
    EXPECT_EQ(half.positions.size(), 64U * 2 * 4);
    // Cell (0, 0) keeps its first two objects where they were.
    EXPECT_EQ(half.positions[0], full.positions[0]);
    EXPECT_EQ(half.positions[4], full.positions[4]);
}

TEST_F(DetailPatchGeometryTest, TheVertexBudgetAndTheCountBoundWhatIsGenerated)
{
    // A 1,000-vertex mesh prototype asking for 60 objects a cell: 50 fit the budget.
    DetailPrototype heavy;
    heavy.renderMode = kDetailMeshLit;
    heavy.vertices.assign(1000, Vector3f(0, 1, 0));
    heavy.triangles = {0, 1, 2};
    TerrainData* data = MakeDetails(2, {heavy, Grass(kDetailMeshLit)});
    Patch(data).layerIndices = {0};
    Patch(data).numberOfObjects.assign(4, 60);
    EXPECT_EQ(Generate(data, kDetailMeshLit, 1.0F).positions.size(), 50000U);

    // At half density the heavy layer is counted at 50 but emits fewer (the budget trims each
    // cell before thinning); the grass layer after it was counted at nothing and must stay so.
    Patch(data).layerIndices = {0, 1};
    Patch(data).numberOfObjects.assign(8, 100);
    std::fill(Patch(data).numberOfObjects.begin() + 4, Patch(data).numberOfObjects.end(), 255);
    int vertices = 0;
    int indices = 0;
    DetailPatchMeshing::CountPatchGeometry(data->GetDetailDatabase(), 0, 0, kDetailMeshLit, 0.5F, vertices, indices);
    const DetailPatchGeometry geometry = Generate(data, kDetailMeshLit, 0.5F);
    EXPECT_LE(int(geometry.positions.size()), vertices);
    EXPECT_LE(int(geometry.indices.size()), indices);
    EXPECT_LT(geometry.positions.size(), 50000U);
    for (const Vector3f& n : geometry.normals)
        EXPECT_EQ(n, Vector3f(0, 1, 0)); // lit mesh normals turn about y only
}

TEST_F(DetailPatchGeometryTest, TintScalesEachByteByTheTint)
{
    const ColorRGBA32 source[2] = {ColorRGBA32(255, 160, 0, 255), ColorRGBA32(128, 255, 64, 10)};
    ColorRGBA32 out[2];
    DetailPatchMeshing::TintColors(source, out, ColorRGBA32(255, 127, 200, 0), 2);
    EXPECT_EQ(out[0], ColorRGBA32(255, 80, 0, 0));
    EXPECT_EQ(out[1], ColorRGBA32(128, 127, 50, 0));
}

TEST_F(DetailPatchGeometryTest, PatchMeshesCarryTheGeometryAndItsBounds)
{
    TerrainData* data = MakeDetails(4, {Grass()});
    Patch(data).layerIndices = {0};
    Patch(data).numberOfObjects.assign(16, 1);
    EXPECT_EQ(DetailPatchMeshing::CreatePatchMesh(data->GetDetailDatabase(), data->GetHeightmap(), 0, 0,
                                                  data->GetHeightmap().GetSize(), kDetailMeshWaving, 1.0F),
              nullptr);
    Mesh* mesh = DetailPatchMeshing::CreatePatchMesh(data->GetDetailDatabase(), data->GetHeightmap(), 0, 0,
                                                     data->GetHeightmap().GetSize(), kDetailBillboard, 1.0F);
    ASSERT_NE(mesh, nullptr);
    m_Objects.Keep(mesh);
    const DetailPatchGeometry geometry = Generate(data, kDetailBillboard, 1.0F);
    EXPECT_EQ(mesh->GetVertexCount(), geometry.positions.size());
    EXPECT_EQ(mesh->GetTotalIndexCount(), geometry.indices.size());
    EXPECT_EQ(mesh->GetHideFlags(), 13);
    ASSERT_FALSE(mesh->GetTangentBegin().IsNull());
    EXPECT_EQ(mesh->GetTangentBegin()[1].y, geometry.tangents[1].y);
    EXPECT_EQ(mesh->GetUvBegin(1)[0].x, geometry.uv1[0].x);
    EXPECT_EQ(mesh->GetBounds().m_Center, geometry.bounds.m_Center);
    EXPECT_EQ(mesh->GetBounds().m_Extent, geometry.bounds.m_Extent);
}
