// Straight paths through portals, surface slides against walls and raycasts with hit normals.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
struct MovesDeleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { destroyNavMeshQuery(q); }
};

// One 6 x 6 tile; cells with flags 0 (area -1) are walls for the default filter.
class NavMovesFixture : public ::testing::Test
{
protected:
    void build(std::function<int(int, int)> area, const std::function<void(std::vector<uint8_t>&)>& edit = {})
    {
        mesh.reset(createNavMesh());
        dtMeshParams params{{0, 0, 0}, 6, 6, 1, 64};
        ASSERT_EQ(mesh->initialize(params, 1), kResultSuccess);
        NavTestTileDesc d;
        d.cols = d.rows = 6;
        d.area = std::move(area);
        tile = makeNavTestTile(d);
        if (edit)
            edit(tile);
        ASSERT_EQ(mesh->insertTile(tile.data(), int(tile.size()), 0, 0, &base), kResultSuccess);
        query.reset(createNavMeshQuery(mesh.get(), 256));
    }

    dtPolyHandle cell(int c, int r) const { return base | dtPolyHandle(r * 6 + c); }

    std::vector<dtPolyHandle> path(const float* a, const float* b, int c0, int r0, int c1, int r1)
    {
        std::vector<dtPolyHandle> out(64);
        int n = 0;
        query->beginPathSearch(cell(c0, r0), cell(c1, r1), a, b, &filter);
        query->continuePathSearch(1000, nullptr);
        query->finishPathSearch(out.data(), &n, 64);
        out.resize(size_t(n));
        return out;
    }

    std::unique_ptr<dtNavMesh, MovesDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, MovesDeleter> query;
    std::vector<uint8_t> tile;
    dtTileHandle base = 0;
    dtQueryFilter filter;
};

// An L-shaped corridor: column 0 and row 5, everything else blocked.
int navMovesCorridor(int c, int r)
{
    return (c == 0 || r == 5) ? 0 : -1;
}

TEST_F(NavMovesFixture, StraightPathTurnsAtTheInnerCorner)
{
    build(navMovesCorridor);
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {5.5f, 0, 5.5f};
    const auto p = path(a, b, 0, 0, 5, 5);
    ASSERT_EQ(p.size(), 11u);
    float pts[8 * 3];
    uint8_t flags[8];
    dtPolyHandle refs[8];
    int n = 0;
    ASSERT_EQ(query->straightPath(a, b, p.data(), int(p.size()), pts, flags, refs, &n, 8), kResultSuccess);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(flags[0], kStraightPathStart);
    EXPECT_EQ(refs[0], cell(0, 0));
    // The inner corner of the L is (1, 5).
    EXPECT_FLOAT_EQ(pts[3], 1.0f);
    EXPECT_FLOAT_EQ(pts[5], 5.0f);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], kStraightPathEnd);
    EXPECT_EQ(refs[2], 0u);
    EXPECT_FLOAT_EQ(pts[6], 5.5f);

    // Room for two points: the corner is the last, and the buffer is reported full.
    EXPECT_EQ(query->straightPath(a, b, p.data(), int(p.size()), pts, flags, nullptr, &n, 2),
              kResultSuccess | kDetailBufferTooSmall);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(pts[3], 1.0f);
}

TEST_F(NavMovesFixture, StraightPathOfOnePolygonAndOfABrokenPath)
{
    build(navMovesCorridor);
    const float a[3] = {0.2f, 0, 0.2f}, b[3] = {0.8f, 0, 0.7f};
    const dtPolyHandle one = cell(0, 0);
    float pts[4 * 3];
    uint8_t flags[4];
    int n = 0;
    ASSERT_EQ(query->straightPath(a, b, &one, 1, pts, flags, nullptr, &n, 4), kResultSuccess);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(flags[0], kStraightPathStart);
    EXPECT_EQ(flags[1], kStraightPathEnd);
    EXPECT_FLOAT_EQ(pts[5], 0.7f);

    // Same start and end: the end replaces the start point.
    ASSERT_EQ(query->straightPath(a, a, &one, 1, pts, flags, nullptr, &n, 4), kResultSuccess);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(flags[0], kStraightPathEnd);

    // Cells that do not touch: the line stops on the first one's boundary nearest the end.
    const dtPolyHandle broken[2] = {cell(0, 0), cell(0, 3)};
    const float far[3] = {0.5f, 0, 3.5f};
    ASSERT_EQ(query->straightPath(a, far, broken, 2, pts, flags, nullptr, &n, 4),
              kResultSuccess | kDetailPartialResult);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(pts[5], 1.0f);
    const dtPolyHandle none = 0;
    EXPECT_EQ(query->straightPath(a, b, &none, 1, pts, flags, nullptr, &n, 4), kResultFailure | kDetailInvalidParam);
}

// Portal corners so far from the start that the funnel's areas overflow: the scan still ends.
TEST_F(NavMovesFixture, StraightPathEndsWhenTheFunnelsAreasOverflow)
{
    build(navMovesCorridor,
          [](std::vector<uint8_t>& tile)
          {
              // Grid vertices (c, r) of the 7 x 7 grid, their x moved: the first portal's left
              // end and both ends of the second, far to either side.
              float* verts = reinterpret_cast<float*>(tile.data() + sizeof(dtTileHeader));
              verts[(1 * 7 + 0) * 3] = -2e38f;
              verts[(2 * 7 + 0) * 3] = 2e38f;
              verts[(2 * 7 + 1) * 3] = -1e38f;
          });
    const float a[3] = {-3e38f, 0, 1.0f}, b[3] = {1.0f, 0, 4.5f};
    const dtPolyHandle p[3] = {cell(0, 0), cell(0, 1), cell(0, 2)};
    float pts[8 * 3];
    uint8_t flags[8];
    int n = 0;
    ASSERT_TRUE(dtSucceeded(query->straightPath(a, b, p, 3, pts, flags, nullptr, &n, 8)));
    ASSERT_GE(n, 2);
    EXPECT_EQ(flags[0], kStraightPathStart);
    EXPECT_EQ(flags[n - 1], kStraightPathEnd);
    EXPECT_FLOAT_EQ(pts[(n - 1) * 3 + 2], 4.5f);
}

TEST_F(NavMovesFixture, SlideStopsAtWallsAndRecordsThePolygonsCrossed)
{
    build(navMovesCorridor);
    float result[3];
    dtPolyHandle visited[16];
    int n = 0;
    // Along the corridor: reaches the target.
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {0.5f, 0, 2.5f};
    ASSERT_EQ(query->slideAlongSurface(cell(0, 0), a, b, &filter, result, visited, &n, 16), kResultSuccess);
    EXPECT_FLOAT_EQ(result[2], 2.5f);
    EXPECT_EQ(std::vector<dtPolyHandle>(visited, visited + n),
              (std::vector<dtPolyHandle>{cell(0, 0), cell(0, 1), cell(0, 2)}));
    // Into the blocked area: stops on the wall at x = 1, sliding along it.
    const float c[3] = {2.0f, 0, 1.7f};
    ASSERT_EQ(query->slideAlongSurface(cell(0, 0), a, c, &filter, result, visited, &n, 16), kResultSuccess);
    EXPECT_FLOAT_EQ(result[0], 1.0f);
    EXPECT_FLOAT_EQ(result[2], 1.7f);
    EXPECT_EQ(visited[n - 1], cell(0, 1));
    // Too small a buffer.
    EXPECT_EQ(query->slideAlongSurface(cell(0, 0), a, b, &filter, result, visited, &n, 2),
              kResultSuccess | kDetailBufferTooSmall);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(query->slideAlongSurface(cell(3, 3), a, b, &filter, result, visited, &n, 16), kResultFailure);
    EXPECT_EQ(query->slideAlongSurface(0, a, b, &filter, result, visited, &n, 16),
              kResultFailure | kDetailInvalidParam);
}

TEST_F(NavMovesFixture, CastRayReportsTheWallItHits)
{
    build(navMovesCorridor);
    float t = 0, hit[3], normal[3];
    dtPolyHandle polys[16];
    int n = 0;
    // Inside the start polygon: no hit.
    const float a[3] = {0.5f, 0, 0.5f}, inside[3] = {0.7f, 0, 0.9f};
    ASSERT_EQ(query->castRay(cell(0, 0), a, inside, &filter, &t, hit, normal, polys, &n, 16), kResultSuccess);
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(n, 1);
    // Up the corridor and out through the wall at x = 1 in row 2.
    const float b[3] = {1.5f, 0, 2.5f};
    ASSERT_EQ(query->castRay(cell(0, 0), a, b, &filter, &t, hit, normal, polys, &n, 16), kResultSuccess);
    EXPECT_NEAR(t, 0.5f, 1e-5f);
    EXPECT_NEAR(hit[0], 1.0f, 1e-5f);
    EXPECT_NEAR(hit[2], 1.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(normal[0]), 1.0f, 1e-5f);
    EXPECT_EQ(normal[2], 0.0f);
    EXPECT_EQ(std::vector<dtPolyHandle>(polys, polys + n), (std::vector<dtPolyHandle>{cell(0, 0), cell(0, 1)}));
    // Along row 5 to its end: reaches it.
    const float c[3] = {0.5f, 0, 5.5f}, d[3] = {5.5f, 0, 5.5f};
    ASSERT_EQ(query->castRay(cell(0, 5), c, d, &filter, &t, hit, normal, polys, &n, 3),
              kResultSuccess | kDetailBufferTooSmall);
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(query->castRay(0, c, d, &filter, &t, hit, normal, polys, &n, 3), kResultFailure | kDetailInvalidParam);
}
} // namespace

namespace
{
TEST_F(NavMovesFixture, ZeroAreaPolygonsDegenerateSegmentsAndPointsOnEdges)
{
    // Cell (2, 2) collapses onto its first vertex; its neighbours still link to it.
    build(nullptr,
          [](std::vector<uint8_t>& blob)
          {
              const dtTileHeader* h = navTestHeader(blob);
              auto* polys =
                  reinterpret_cast<dtPolygon*>(blob.data() + sizeof(dtTileHeader) + size_t(h->vertCount) * 12);
              dtPolygon& p = polys[2 * 6 + 2];
              for (int i = 1; i < p.vertCount; ++i)
                  p.verts[i] = p.verts[0];
          });
    const auto finite3 = [](const float* v)
    { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
    const float inside[3] = {2.5f, 0, 2.5f};
    float closest[3], h = 0;
    ASSERT_EQ(query->closestPointOnPolygon(cell(2, 2), inside, closest), kResultSuccess);
    EXPECT_TRUE(finite3(closest));
    EXPECT_NEAR(dtDist3(closest, inside), std::sqrt(0.5f), 1e-4f); // the collapsed corner (2, 0, 2)
    query->polygonHeight(cell(2, 2), inside, &h);
    EXPECT_TRUE(std::isfinite(h));

    // Searches, funnels, rays and slides across the collapsed cell stay finite.
    const float a[3] = {0.5f, 0, 2.5f}, b[3] = {5.5f, 0, 2.5f};
    const auto p = path(a, b, 0, 2, 5, 2);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), cell(5, 2));
    float pts[16 * 3], result[3], t = 0, hit[3], normal[3];
    uint8_t flags[16];
    dtPolyHandle refs[16];
    int n = 0;
    ASSERT_TRUE(dtSucceeded(query->straightPath(a, b, p.data(), int(p.size()), pts, flags, refs, &n, 16)));
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(finite3(&pts[i * 3])) << i;
    ASSERT_TRUE(dtSucceeded(query->castRay(cell(0, 2), a, b, &filter, &t, hit, normal, refs, &n, 16)));
    EXPECT_TRUE(t == FLT_MAX || (t >= 0.0f && t <= 1.0f));
    ASSERT_TRUE(dtSucceeded(query->slideAlongSurface(cell(0, 2), a, b, &filter, result, refs, &n, 16)));
    EXPECT_TRUE(finite3(result));

    // A segment of zero length: the ray hits nothing, the slide stays put.
    const float c00[3] = {0.5f, 0, 0.5f};
    ASSERT_EQ(query->castRay(cell(0, 0), c00, c00, &filter, &t, hit, normal, refs, &n, 16), kResultSuccess);
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(query->slideAlongSurface(cell(0, 0), c00, c00, &filter, result, refs, &n, 16), kResultSuccess);
    EXPECT_FLOAT_EQ(result[0], 0.5f);
    EXPECT_FLOAT_EQ(result[2], 0.5f);

    // Points exactly on a shared edge and on a shared corner lie on the polygon found.
    const float ext[3] = {0.5f, 1.0f, 0.5f};
    for (const auto& at : {std::array<float, 3>{4, 0, 0.5f}, std::array<float, 3>{4, 0, 4}})
    {
        dtPolyHandle ref = 0;
        ASSERT_EQ(query->findNearestPoly(at.data(), ext, &filter, &ref, closest), kResultSuccess);
        ASSERT_NE(ref, 0u);
        EXPECT_NEAR(dtDist3(closest, at.data()), 0.0f, 1e-5f);
    }
}

TEST_F(NavMovesFixture, CostRayAddsAreaCostsAndStopsAtExcludedPolygons)
{
    // Row 0: cells 0-1 area 0, cell 2 area 1, cell 3 excluded (area 2), the rest area 0.
    build([](int c, int r) { return r == 0 ? (c == 2 ? 1 : (c == 3 ? 2 : 0)) : 0; });
    filter.areaCost[1] = 4.0f;
    float t = 0, normal[3], cost = 0, height = 0;
    uint32_t lastFlags = 0;
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 0.5f};
    ASSERT_EQ(query->castCostRay(cell(0, 0), a, b, &filter, &t, normal, &lastFlags, &cost, &height), kResultSuccess);
    EXPECT_FLOAT_EQ(t, 1.0f);
    EXPECT_NEAR(cost, 1.5f + 0.5f * 4.0f, 1e-4f);
    EXPECT_EQ(lastFlags, 1u << 1);
    EXPECT_EQ(normal[0], 0.0f);

    filter.includeMask = ~(1u << 2);
    const float c[3] = {0.5f, 0, 0.5f}, d[3] = {4.5f, 0, 0.5f};
    ASSERT_EQ(query->castCostRay(cell(0, 0), c, d, &filter, &t, normal, &lastFlags, &cost, &height), kResultSuccess);
    EXPECT_EQ(cost, FLT_MAX);
    EXPECT_NEAR(t, 2.5f / 4.0f, 1e-5f); // where the excluded cell begins
    EXPECT_EQ(lastFlags, 1u << 2);

    // Off the mesh edge: t where the wall is, lastFlags 0 and the wall's normal.
    const float e[3] = {0.5f, 0, 5.5f}, f[3] = {-1.5f, 0, 5.5f};
    ASSERT_EQ(query->castCostRay(cell(0, 5), e, f, &filter, &t, normal, &lastFlags, &cost, &height), kResultSuccess);
    EXPECT_NEAR(t, 0.25f, 1e-5f);
    EXPECT_EQ(lastFlags, 0u);
    EXPECT_NEAR(std::fabs(normal[0]), 1.0f, 1e-5f);
    EXPECT_EQ(query->castCostRay(0, e, f, &filter, &t, normal, &lastFlags, &cost, &height),
              kResultFailure | kDetailInvalidParam);
}

TEST_F(NavMovesFixture, LocalNeighbourhoodStaysWithinTheRadius)
{
    build([](int, int) { return 0; });
    const float centre[3] = {2.5f, 0, 2.5f};
    dtPolyHandle out[16], parents[16];
    int n = 0;
    ASSERT_EQ(query->localNeighbourhood(cell(2, 2), centre, 0.6f, &filter, out, parents, &n, 16), kResultSuccess);
    // The 4 cells across the edges 0.5 away; the diagonal ones are 0.707 away.
    ASSERT_EQ(n, 5);
    EXPECT_EQ(out[0], cell(2, 2));
    EXPECT_EQ(parents[0], 0u);
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(parents[i], cell(2, 2));
    ASSERT_EQ(query->localNeighbourhood(cell(2, 2), centre, 0.8f, &filter, out, nullptr, &n, 16), kResultSuccess);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(query->localNeighbourhood(cell(2, 2), centre, 0.8f, &filter, out, nullptr, &n, 3),
              kResultSuccess | kDetailBufferTooSmall);
    EXPECT_EQ(n, 3);
}

TEST_F(NavMovesFixture, WallSegmentsListWallsAndOptionallyPortals)
{
    build(navMovesCorridor);
    float segs[12 * 6];
    dtPolyHandle refs[12];
    int n = 0;
    // Cell (0, 1) of the corridor: walls at x = 0 and x = 1, portals up and down.
    ASSERT_EQ(query->wallSegments(cell(0, 1), &filter, segs, nullptr, &n, 12), kResultSuccess);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(segs[i * 6], segs[i * 6 + 3]); // both run along z
    ASSERT_EQ(query->wallSegments(cell(0, 1), &filter, segs, refs, &n, 12), kResultSuccess);
    ASSERT_EQ(n, 4);
    int portals = 0;
    for (int i = 0; i < n; ++i)
        portals += refs[i] == cell(0, 0) || refs[i] == cell(0, 2);
    EXPECT_EQ(portals, 2);
    EXPECT_EQ(query->wallSegments(cell(0, 1), &filter, segs, refs, &n, 1), kResultSuccess | kDetailBufferTooSmall);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(query->wallSegments(0, &filter, segs, refs, &n, 1), kResultFailure | kDetailInvalidParam);
}

TEST(NavMovesBorder, WallSegmentsSplitAPartlyCoveredBorderEdge)
{
    std::unique_ptr<dtNavMesh, MovesDeleter> mesh(createNavMesh());
    dtMeshParams params{{0, 0, 0}, 10, 10, 4, 16};
    ASSERT_EQ(mesh->initialize(params, 4), kResultSuccess);
    NavTestTileDesc a;
    a.cols = a.rows = 1;
    a.cellX = a.cellZ = 10;
    NavTestTileDesc b = a; // covers z 5..10 of a's +x border
    b.tileX = 1;
    b.origin[0] = 10;
    b.origin[2] = 5;
    b.cellZ = 5;
    std::vector<uint8_t> ta = makeNavTestTile(a), tb = makeNavTestTile(b);
    dtTileHandle ha, hb;
    ASSERT_EQ(mesh->insertTile(ta.data(), int(ta.size()), 0, 0, &ha), kResultSuccess);
    ASSERT_EQ(mesh->insertTile(tb.data(), int(tb.size()), 0, 0, &hb), kResultSuccess);
    std::unique_ptr<dtNavMeshQuery, MovesDeleter> query(createNavMeshQuery(mesh.get(), 0));
    dtQueryFilter filter;
    float segs[8 * 6];
    dtPolyHandle refs[8];
    int n = 0;
    ASSERT_EQ(query->wallSegments(ha, &filter, segs, refs, &n, 8), kResultSuccess);
    int portal = -1, borderWalls = 0;
    for (int i = 0; i < n; ++i)
    {
        if (segs[i * 6] != 10.0f || segs[i * 6 + 3] != 10.0f)
            continue;
        if (refs[i] == hb)
            portal = i;
        else
            ++borderWalls;
    }
    ASSERT_GE(portal, 0);
    EXPECT_EQ(borderWalls, 1);
    EXPECT_NEAR(std::fmin(segs[portal * 6 + 2], segs[portal * 6 + 5]), 5.0f, 0.03f);
    EXPECT_NEAR(std::fmax(segs[portal * 6 + 2], segs[portal * 6 + 5]), 10.0f, 1e-4f);
}
} // namespace
