// The navigation asset and layers: creation from the blob, the height query, the layer
// table and the serialized forms of both.
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/Runtime/Navigation/Components/NavigationTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compares whole lines, so the indentation, the type and the number after the slash must all
// match, not just the name.
bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(NavigationTest, LayerCostsAndOutOfRangeIndices)
{
    NavMeshLayers* layers = m_Objects.Make<NavMeshLayers>();
    EXPECT_EQ(layers->GetLayer(0).name, "Default");
    EXPECT_EQ(layers->GetLayer(1).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    for (unsigned i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(layers->GetLayerCost(i), i == 2 ? 2.0f : 1.0f) << i;
    LogCapture log;
    // The 32 layers end at index 31. An index past them costs 0 and logs an error; -1 turned
    // unsigned is a huge index and takes the same path, hence two messages.
    EXPECT_EQ(layers->GetLayerCost(32), 0.0f);
    EXPECT_EQ(layers->GetLayerCost(unsigned(-1)), 0.0f);
    EXPECT_EQ(log.Count("Index out of bounds"), 2);
}

TEST_F(NavigationTest, LayersSerializeUnderTheirRecordNamesAndRoundTrip)
{
    NavMeshLayers* layers = m_Objects.Make<NavMeshLayers>();
    const std::vector<std::string> nodes = DescribeTypeTreeNodes(*layers, true);
    EXPECT_TRUE(HasLine(nodes, "Built-in Layer 2:NavMeshLayerData/0"));
    EXPECT_TRUE(HasLine(nodes, "User Layer 0:NavMeshLayerData/0"));
    // Three built-in records and user records 0 to 28 make up the 32 layers, so there is no user
    // record 29.
    EXPECT_TRUE(HasLine(nodes, "User Layer 28:NavMeshLayerData/0"));
    EXPECT_FALSE(HasLine(nodes, "User Layer 29:NavMeshLayerData/0"));
    // "Not Walkable" (record 1) may not be edited; a user layer may.
    const auto record = std::find(nodes.begin(), nodes.end(), "Built-in Layer 1:NavMeshLayerData/0");
    // The search must have found the record before the next node is read, as stepping past end()
    // is undefined.
    ASSERT_NE(record, nodes.end());
    // A record's first child follows it directly, indented by two spaces. The name carries 16 here
    // and 0 in a user layer, which is how the two differ in the type tree.
    EXPECT_EQ(*(record + 1), "  name:string/16");
    const auto user = std::find(nodes.begin(), nodes.end(), "User Layer 5:NavMeshLayerData/0");
    ASSERT_NE(user, nodes.end());
    EXPECT_EQ(*(user + 1), "  name:string/0");

    layers->GetLayer(7).name = "Water";
    layers->GetLayer(7).cost = 3.5f;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*layers);
    NavMeshLayers* copy = m_Objects.Make<NavMeshLayers>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetLayer(7).name, "Water");
    EXPECT_FLOAT_EQ(copy->GetLayerCost(7), 3.5f);
    // Writing the copy again must give the same bytes, which also covers the layers that are not
    // checked one by one.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}

TEST_F(NavigationTest, AssetCreatesNothingFromEmptyDataAndReportsBadData)
{
    LogCapture log;
    NavMesh* empty = m_Objects.Make<NavMesh>();
    // Loading is what triggers creation. An asset without data is a normal state: it gets no mesh
    // and logs nothing.
    empty->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(empty->GetMesh(), nullptr);

    NavMesh* noTiles = m_Objects.Make<NavMesh>();
    // A set with valid parameters but no tiles is treated like empty data, so the log is still
    // empty after this case too.
    noTiles->SetMeshData(makeNavTestMeshSet({{0, 0, 0}, 4, 4, 4, 64}, {}));
    noTiles->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(noTiles->GetMesh(), nullptr);
    EXPECT_EQ(log.Text(), "");

    NavMesh* bad = m_Objects.Make<NavMesh>();
    // Non-empty bytes that form no mesh set are an error. Creation then leaves both mesh and query
    // null, so users of the asset have to test for null.
    bad->SetMeshData(std::vector<uint8_t>(64, 0x5A));
    bad->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(bad->GetMesh(), nullptr);
    EXPECT_EQ(bad->GetQuery(), nullptr);
    EXPECT_TRUE(log.Contains("Creating NavMesh failed"));
}

TEST_F(NavigationTest, HeightQueryOnlyWhenHeightsMustBeExact)
{
    NavTestTileDesc desc;
    desc.climb = 0.4f;
    NavMesh* asset = m_Objects.Make<NavMesh>();
    asset->SetMeshData(FlatMeshSet(desc));
    asset->Create();
    ASSERT_NE(asset->GetMesh(), nullptr);
    EXPECT_EQ(asset->GetHeightQuery(), nullptr);

    // The entry refers to no terrain object, yet its presence in the list is enough for the next
    // Create to build a height query.
    asset->GetHeightmaps().push_back({Vector3f(1, 2, 3), PPtr<Object>()});
    asset->Create();
    ASSERT_NE(asset->GetHeightQuery(), nullptr);
    EXPECT_FLOAT_EQ(asset->GetHeightQuery()->GetVerticalOffset(), 0.4f * 1.05f);
    // The mesh query holds a pointer to the asset's height query, so heights asked through either
    // come from the same object.
    EXPECT_EQ(asset->GetQuery()->heightQuery, asset->GetHeightQuery());

    // Nothing under the point: failure with the point's own height.
    float h = 0.0f;
    const float p[3] = {1.5f, 7.0f, 1.5f};
    const dtMeshTile* tile = asset->GetMesh()->tileAtIndex(0);
    // Polygon 0 spans x, z in [0, 1]: the point is outside its detail triangles.
    EXPECT_EQ(asset->GetHeightQuery()->heightOnPolygon(tile, &tile->polys[0], p, &h), kResultFailure);
    // The output is written on failure too: h starts at 0 and ends as the point's own y.
    EXPECT_EQ(h, 7.0f);

    // Heightmap entries are part of the stored form. The copy is compared by its data and is never
    // created as a mesh.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*asset);
    NavMesh* copy = m_Objects.Make<NavMesh>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetMeshData(), asset->GetMeshData());
    ASSERT_EQ(copy->GetHeightmaps().size(), 1u);
    EXPECT_FLOAT_EQ(copy->GetHeightmaps()[0].position.z, 3.0f);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}
} // namespace

namespace
{
// A flat terrain (all samples 0) 16 m a side: its height is its position's y.
TerrainData* FlatTerrain(TestObjectScope& objects)
{
    TerrainData* data = objects.Make<TerrainData>();
    Heightmap& heightmap = data->GetHeightmap();
    heightmap.SetScale(Vector3f(1, 1, 1));
    heightmap.SetResolution(0);
    std::vector<int> refreshed;
    heightmap.RefreshStalePatches(refreshed);
    return data;
}

TEST_F(NavigationTest, HeightQueryTakesTheSampleNearerToTheRaisedPointAndTheTerrainOnTies)
{
    TerrainData* terrain = FlatTerrain(m_Objects);
    NavTestTileDesc desc; // flat at y 0, climb 0.5: the point is raised by 0.525
    NavMesh* asset = m_Objects.Make<NavMesh>();
    asset->SetMeshData(FlatMeshSet(desc));
    // The terrain starts at (-1, -1) and is 16 m wide, so it covers the query point at (1.5, 1.5).
    asset->GetHeightmaps().push_back({Vector3f(-1, 0, -1), PPtr<Object>(terrain)});
    asset->Create();
    ASSERT_NE(asset->GetHeightQuery(), nullptr);
    const dtMeshTile* tile = asset->GetMesh()->tileAtIndex(0);
    const dtPolygon* poly = &tile->polys[navTestCell(desc, 1, 1)];
    const float p[3] = {1.5f, 0.0f, 1.5f};
    // Distances are measured from the raised point at 0.525, with the height mesh at 0 and thus
    // 0.525 away. Terrain at 0.3 is 0.225 away and wins; at -0.3 it is 0.825 away and loses; at
    // 1.05 it is also 0.525 away, and the tie goes to the terrain.
    struct Case
    {
        float terrainY, expected;
        const char* what;
    } cases[] = {
        {0.3f, 0.3f, "terrain nearer"},
        {-0.3f, 0.0f, "height mesh nearer"},
        {1.05f, 1.05f, "equal distances: the terrain"},
        {40.0f, 0.0f, "terrain far above"},
    };
    for (const Case& c : cases)
    {
        // The new height takes effect without another Create, as the query reads the asset's
        // current heightmap entries.
        asset->GetHeightmaps()[0].position.y = c.terrainY;
        // A start value that no case expects, so an output left unwritten would show.
        float h = -100.0f;
        EXPECT_EQ(asset->GetHeightQuery()->heightOnPolygon(tile, poly, p, &h), kResultSuccess) << c.what;
        EXPECT_FLOAT_EQ(h, c.expected) << c.what;
    }
}
} // namespace
