// The mesh arrays of terrain-piece records: fill texture coordinates, the edge strip's marks
// and running length, the collider ring and the packed fill colour.

#include "game/levels/TerrainRecordMesh.h"

#include <gtest/gtest.h>

#include <cmath>

using ZozezEngine::Vector2;

namespace
{
// Indices default to none because the outline and collider tests pass only vertices; the fill test
// passes both.
TerrainMeshRecord Mesh(std::vector<LevelVector2> vertices, std::vector<int16_t> indices = {})
{
    TerrainMeshRecord record;
    record.vertices = std::move(vertices);
    record.indices = std::move(indices);
    return record;
}

void ExpectUv(const Vector2& uv, float u, float v, size_t i)
{
    EXPECT_FLOAT_EQ(uv.x, u) << "vertex " << i;
    EXPECT_FLOAT_EQ(uv.y, v) << "vertex " << i;
}
} // namespace

TEST(TerrainRecordMesh, FillUvRunsFromTheOriginInTiles)
{
    // Each coordinate is the distance from the origin divided by the tile size: vertex (5, 10)
    // gives u = (5 - 1) / 4 = 1 and v = (10 - 2) / 2 = 4.
    const auto mesh =
        TerrainRecordMesh::BuildFill(Mesh({{1, 2}, {5, 2}, {5, 10}}, {0, 1, 2}), Vector2(1, 2), Vector2(4, 2));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 5.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].y, 10.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].z, 0.0f);
    ExpectUv(mesh.uv[0], 0, 0, 0);
    ExpectUv(mesh.uv[1], 1, 0, 1);
    ExpectUv(mesh.uv[2], 1, 4, 2);
    EXPECT_EQ(mesh.triangles, (std::vector<int32_t>{0, 1, 2}));
}

TEST(TerrainRecordMesh, OutlineMarksPairsAndRunsAlongItsLength)
{
    // Pairs at x = 0, 3, 7 (lengths 3 and 4), the inner vertex of each pair one unit below.
    const auto mesh = TerrainRecordMesh::BuildOutline(Mesh({{0, 0}, {0, -1}, {3, 0}, {3, -1}, {7, 0}, {7, -1}}));
    ASSERT_EQ(mesh.uv.size(), 6u);
    // u is the length run so far (3, then 3 + 4 = 7) and v the number of the pair; both vertices
    // of a pair share them.
    const float expected[6][2] = {{0, 0}, {0, 0}, {3, 1}, {3, 1}, {7, 2}, {7, 2}};
    for (size_t i = 0; i < 6; ++i)
    {
        ExpectUv(mesh.uv[i], expected[i][0], expected[i][1], i);
        // Red tells the two sides apart: 1 on the first vertex of a pair, 0 on the inner one.
        EXPECT_FLOAT_EQ(mesh.colors[i].r, i % 2 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(mesh.colors[i].a, 0.0f) << i;
        EXPECT_FLOAT_EQ(mesh.vertices[i].z, TerrainRecordMesh::kOutlineDepth) << i;
    }
}

TEST(TerrainRecordMesh, ShortOrOddOutlinesKeepZeroUv)
{
    // Vertex 2 lies 5 units along but has no partner, so a length counted for it would show up as
    // u = 5.
    const auto three = TerrainRecordMesh::BuildOutline(Mesh({{0, 0}, {0, 1}, {5, 0}}));
    for (size_t i = 0; i < three.uv.size(); ++i)
        ExpectUv(three.uv[i], 0, 0, i);

    // The second pair starts 2 units after the first, hence (2, 1); the unpaired fifth vertex
    // stays at zero.
    const auto five = TerrainRecordMesh::BuildOutline(Mesh({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {9, 9}}));
    ExpectUv(five.uv[2], 2, 1, 2);
    ExpectUv(five.uv[3], 2, 1, 3);
    ExpectUv(five.uv[4], 0, 0, 4);
}

TEST(TerrainRecordMesh, ColliderRingWrapsAroundTheFill)
{
    const auto collider = TerrainRecordMesh::BuildCollider(Mesh({{0, 0}, {4, 0}, {4, 3}}));
    // Every fill vertex becomes two, at z = -5 and then z = 5, so vertices 2 and 3 both come from
    // (4, 0).
    ASSERT_EQ(collider.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(collider.vertices[2].x, 4.0f);
    EXPECT_FLOAT_EQ(collider.vertices[2].z, -5.0f);
    EXPECT_FLOAT_EQ(collider.vertices[3].z, 5.0f);
    // Each side is a quad of two triangles; the last one joins 4 and 5 back to 0 and 1.
    EXPECT_EQ(collider.triangles, (std::vector<int32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 0, 0, 5, 1}));
}

TEST(TerrainRecordMesh, FillColourChannelsFromTheHighByteDown)
{
    // All four bytes differ, so swapped channels would fail: FF is red, 80 (128) green, 40 (64)
    // blue and 00 alpha.
    const auto colour = TerrainRecordMesh::FillColour(0xFF804000u);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.b, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.a, 0.0f);
}
