// The carving polygon mesh: weld grid, cuts by hulls, convex merges and shared edges.
#include "Runtime/Navigation/CarvingMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Piece = CarvingPiece;

// Unit square in the tiles' winding (clockwise seen from above).
CarvingMesh unitSquare(float quantum = 1.0f / 1024.0f)
{
    // The corners go in unwelded and keep their own indices, which AddTilePolygon then takes. The
    // 7 is the user value that later has to survive a cut.
    CarvingMesh mesh(quantum);
    const float corners[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    uint16_t idx[4];
    for (int i = 0; i < 4; ++i)
        idx[i] = uint16_t(mesh.AddVertexUnwelded(corners[i]));
    mesh.AddTilePolygon(idx, 4, 7);
    return mesh;
}

TEST(CarvingMesh, CellSizeComesFromTheQuantum)
{
    // 20 / 16384 is 1 / 819.2. The expected 1 / 819 shows that the cells per unit are cut down to
    // a whole number.
    EXPECT_FLOAT_EQ(CarvingMesh(20.0f / 16384.0f).CellSize(), 1.0f / 819.0f);
}

TEST(CarvingMesh, WeldsPointsCloserThanHalfACell)
{
    CarvingMesh mesh(1.0f / 1024.0f);
    // Half a cell is about 0.00049. Point b lies 0.0001 from a and welds to it; c lies 0.01 away,
    // about ten cells, and gets its own vertex.
    const float a[3] = {0.25f, 0, 0.5f}, b[3] = {0.2501f, 0, 0.5f}, c[3] = {0.26f, 0, 0.5f};
    const int ia = mesh.WeldVertex(a);
    EXPECT_EQ(mesh.WeldVertex(b), ia);
    EXPECT_NE(mesh.WeldVertex(c), ia);
}

TEST(CarvingMesh, HalfCutSquareBecomesOneQuadOfTheOtherHalf)
{
    CarvingMesh mesh = unitSquare();
    // A hull is a row of planes of four floats, and a point is inside where n * p + d is negative:
    // at x = 0.25 this gives -0.25.
    const CarvingHull hull = {1, 0, 0, -0.5f}; // x < 0.5 is inside
    ASSERT_TRUE(mesh.Carve({hull}));
    mesh.Finalize();
    ASSERT_EQ(mesh.polygons.size(), 1u);
    EXPECT_EQ(mesh.polygons[0].vertexCount, 4);
    EXPECT_EQ(mesh.polygons[0].status, 1);
    // The remaining piece inherits the user value of the polygon it was cut from, while its status
    // changes from 0 to 1.
    EXPECT_EQ(mesh.userValues[0], 7);
    // Two old corners at x = 1 and two cut points at x = 0.5; Finalize drops the corners at x = 0,
    // which no polygon uses any more.
    EXPECT_EQ(mesh.vertices.size(), 4u);
    for (const CarvingVertex& v : mesh.PolygonVertices(0))
        EXPECT_GE(v.x, 0.5f);
}

TEST(CarvingMesh, HullsThatMissOrSwallowThePolygon)
{
    CarvingMesh missed = unitSquare();
    const CarvingHull outside = {1, 0, 0, 1.0f, -1, 0, 0, -5.0f}; // -5 < x < -1
    EXPECT_FALSE(missed.Carve({outside}));
    ASSERT_EQ(missed.polygons.size(), 1u);
    EXPECT_EQ(missed.polygons[0].status, 0);

    CarvingMesh swallowed = unitSquare();
    // The four planes bound -1 < x < 2 and -1 < z < 2. None of them limits y, so the square lies
    // wholly inside and nothing remains.
    const CarvingHull box = {1, 0, 0, -2, -1, 0, 0, -1, 0, 0, 1, -2, 0, 0, -1, -1};
    EXPECT_TRUE(swallowed.Carve({box}));
    EXPECT_TRUE(swallowed.polygons.empty());
}

TEST(CarvingMesh, MergesRefuseSevenVerticesAndStraightJunctions)
{
    const Piece quadA = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    const Piece quadB = {{1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}};
    Piece merged;
    EXPECT_FALSE(TryMerge(quadA, quadB, merged)) << "straight junction";

    // The shared edge joins the two pieces into 4 + 3 - 2 = 5 vertices, and the tip at x = 2 bends
    // the outline at both junctions, so no straight corner stands in the way.
    const Piece tri = {{1, 0, 0}, {1, 0, 1}, {2, 0, 0.5f}};
    ASSERT_TRUE(TryMerge(quadA, tri, merged));
    EXPECT_EQ(merged.size(), 5u);

    const Piece pentagon = {{0, 0, 0}, {-0.5f, 0, 0.5f}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    EXPECT_FALSE(TryMerge(pentagon, quadB, merged)) << "seven vertices";
}

TEST(CarvingMesh, FinalizeNamesNeighboursAcrossSharedEdges)
{
    CarvingMesh mesh(1.0f / 1024.0f);
    ASSERT_TRUE(mesh.AddPolygon({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, 1, 0));
    ASSERT_TRUE(mesh.AddPolygon({{0, 0, 0}, {1, 0, 1}, {1, 0, 0}}, 1, 0));
    const float unused[3] = {5, 0, 5};
    // A vertex that no polygon uses; Finalize removes it, leaving the four corners which the two
    // triangles share through welding.
    mesh.WeldVertex(unused);
    mesh.Finalize();
    EXPECT_EQ(mesh.vertices.size(), 4u);
    // Edge 2 of the first (1,1 -> 0,0) is edge 0 of the second.
    EXPECT_EQ(mesh.polygons[0].neighbours[2], 2);
    // Neighbours are stored as polygon index plus one, so 1 means polygon 0 and 0 is left to mean
    // an edge without a neighbour.
    EXPECT_EQ(mesh.polygons[1].neighbours[0], 1);
    EXPECT_EQ(mesh.polygons[0].neighbours[0], 0);
    EXPECT_EQ(mesh.polygons[1].neighbours[1], 0);
}
} // namespace
