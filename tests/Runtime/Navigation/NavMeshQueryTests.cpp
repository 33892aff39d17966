// Navigation mesh queries: nearest polygons and points, heights, portals and the sliced path search.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <random>

namespace
{
// One deleter type serves both smart pointers: overload resolution on the pointer type picks the
// destroy function that matches the create function.
struct QueryMeshDeleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { destroyNavMeshQuery(q); }
};

// 2 x 2 tiles of 4 x 4 unit cells; cell (c, r) over the whole 8 x 8 area.
class NavQueryFixture : public ::testing::Test
{
protected:
    // Builds the mesh first, then its four tiles, then the query on the finished mesh. A second
    // call in the same test replaces the mesh and the query but appends to the tile list.
    void build(const std::function<void(NavTestTileDesc&)>& tweak = {}, int maxNodes = 2048)
    {
        mesh.reset(createNavMesh());
        dtMeshParams params{{0, 0, 0}, 4, 4, 4, 64};
        ASSERT_EQ(mesh->initialize(params, 4), kResultSuccess);
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx)
            {
                NavTestTileDesc d;
                d.tileX = tx;
                d.tileY = ty;
                d.origin[0] = tx * 4.0f;
                d.origin[2] = ty * 4.0f;
                // Tiles (0, 0) and (1, 1) get a bounds tree and the other two do not, so the same
                // tests cover both ways of finding polygons in a tile.
                d.boundsTree = (tx + ty) % 2 == 0;
                // Runs after the defaults are set, so a test can read the tile's coordinates and
                // override whatever it needs before the tile is made.
                if (tweak)
                    tweak(d);
                // The member vector keeps the bytes alive after this loop. When it grows, the
                // inner vectors are moved and keep their heap buffers, so pointers handed out for
                // earlier tiles stay valid.
                tiles.push_back(makeNavTestTile(d));
                ASSERT_EQ(mesh->insertTile(tiles.back().data(), int(tiles.back().size()), 0, 0, nullptr),
                          kResultSuccess);
            }
        query.reset(createNavMeshQuery(mesh.get(), maxNodes));
        ASSERT_NE(query, nullptr);
    }

    dtPolyHandle cell(int c, int r) const
    {
        // A tile's handle names its polygon 0, and the polygon index goes into the low bits.
        // Indices run row by row within the tile: cell (6, 1) is in tile (1, 0) at index 1 * 4 + 2
        // = 6.
        return mesh->handleOfTile(mesh->tileAt(c / 4, r / 4, 0)) | dtPolyHandle((r % 4) * 4 + c % 4);
    }

    // Runs a whole search: begin, continue until it is no longer in progress, finish. The status
    // handed back is the one from finishing, since that carries the details about partial or
    // truncated paths.
    std::vector<dtPolyHandle> findPath(dtPolyHandle a, dtPolyHandle b, const float* pa, const float* pb,
                                       dtResult* status = nullptr, int maxPath = 256, int sliceIters = 100000)
    {
        // Holds at least one element, so data() points at real storage even for a maxPath of 0.
        std::vector<dtPolyHandle> path(size_t(maxPath > 0 ? maxPath : 1));
        int count = 0;
        dtResult r = query->beginPathSearch(a, b, pa, pb, &filter);
        // Skipped when beginning the search already fails or completes; finishing is still called
        // and reports the outcome.
        while (dtInProgress(r))
            r = query->continuePathSearch(sliceIters, nullptr);
        r = query->finishPathSearch(path.data(), &count, maxPath);
        if (status)
            *status = r;
        path.resize(size_t(count));
        return path;
    }

    // Breadth-first hop count over the baked links, honouring the include mask.
    int hops(dtPolyHandle a, dtPolyHandle b) const
    {
        // Counts polygons instead of steps, starting at 1, so the result compares directly with a
        // path's size. The map also marks the visited polygons, and since breadth-first search
        // reaches each one by a shortest route first, an entry never needs lowering.
        std::map<dtPolyHandle, int> dist{{a, 1}};
        std::deque<dtPolyHandle> open{a};
        while (!open.empty())
        {
            const dtPolyHandle h = open.front();
            open.pop_front();
            if (h == b)
                return dist[h];
            const dtMeshTile* t;
            const dtPolygon* p;
            mesh->tileAndPolyByHandle(h, &t, &p);
            // A polygon's links form a list threaded through the tile's link array by index and
            // ended by kNullLink.
            for (uint32_t l = p->firstLink; l != kNullLink; l = t->links[l].next)
            {
                const dtPolyHandle n = t->links[l].target;
                if (!dist.count(n) && query->passesFilter(n, &filter))
                {
                    dist[n] = dist[h] + 1;
                    open.push_back(n);
                }
            }
        }
        // The queue ran dry, so the goal cannot be reached under the filter.
        return -1;
    }

    void expectConnected(const std::vector<dtPolyHandle>& path)
    {
        // Written as i + 1 < size() because size() - 1 would wrap around for an empty path.
        for (size_t i = 0; i + 1 < path.size(); ++i)
        {
            float l[3], r[3];
            EXPECT_EQ(query->portalPoints(path[i], path[i + 1], l, r, nullptr, nullptr), kResultSuccess) << i;
        }
    }

    // Declared before the query, so it is destroyed after it.
    std::unique_ptr<dtNavMesh, QueryMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryMeshDeleter> query;
    std::vector<std::vector<uint8_t>> tiles;
    dtQueryFilter filter;
};

TEST_F(NavQueryFixture, FindNearestPolyProjectsOntoTheSurface)
{
    // A sloping surface makes the expected height depend on x and z: at (2.5, 5.5) it is 0.625 +
    // 0.55 = 1.175, whatever the height of the query point.
    build([](NavTestTileDesc& d) { d.height = [](float x, float z) { return 0.25f * x + 0.1f * z; }; });
    const float ext[3] = {1, 2, 1};
    struct Case
    {
        float p[3];
        int c, r;
        float want[3];
    } cases[] = {
        {{2.5f, 1.0f, 5.5f}, 2, 5, {2.5f, 0.625f + 0.55f, 5.5f}}, // over a cell: straight down
        {{-0.5f, 0.0f, 3.5f}, 0, 3, {0.0f, 0.35f, 3.5f}},        // off the mesh: onto its edge
        {{6.5f, 1.5f, 1.5f}, 6, 1, {6.5f, 1.625f + 0.15f, 1.5f}}, // tile without a tree
    };
    for (const Case& k : cases)
    {
        dtPolyHandle ref = 0;
        float pt[3];
        ASSERT_EQ(query->findNearestPoly(k.p, ext, &filter, &ref, pt), kResultSuccess);
        EXPECT_EQ(ref, cell(k.c, k.r)) << k.c << "," << k.r;
        EXPECT_NEAR(pt[0], k.want[0], 1e-4f);
        EXPECT_NEAR(pt[1], k.want[1], 1e-4f);
        EXPECT_NEAR(pt[2], k.want[2], 1e-4f);
    }
    const float far[3] = {20, 0, 20};
    // Finding nothing within the extents is a success with handle 0. The start value 123 proves
    // that the handle is written.
    dtPolyHandle none = 123;
    EXPECT_EQ(query->findNearestPoly(far, ext, &filter, &none, nullptr), kResultSuccess);
    EXPECT_EQ(none, 0u);
}

TEST_F(NavQueryFixture, FindNearestPolyHonoursTheIncludeMask)
{
    // The column is local to each tile, so area 3 covers columns 1 and 5 of the whole mesh.
    build([](NavTestTileDesc& d) { d.area = [](int c, int) { return c == 1 ? 3 : 0; }; });
    const float p[3] = {1.5f, 0, 1.5f}, ext[3] = {2, 1, 2};
    dtPolyHandle ref = 0;
    query->findNearestPoly(p, ext, &filter, &ref, nullptr);
    EXPECT_EQ(ref, cell(1, 1));
    // Bit n of the mask stands for area n; clearing bit 3 removes the column that holds the query
    // point.
    filter.includeMask = ~(1u << 3);
    float pt[3];
    query->findNearestPoly(p, ext, &filter, &ref, pt);
    // The point is in the middle of the excluded cell, 0.5 from the neighbour on either side, so
    // both are right answers.
    EXPECT_TRUE(ref == cell(0, 1) || ref == cell(2, 1));
    EXPECT_FLOAT_EQ(std::fabs(pt[0] - 1.5f), 0.5f);
}

// Returns a height that the test surface does not have there, so a 42 in a result can have come
// from nowhere else. It also accepts points outside the polygon.
class FixedHeight final : public dtHeightQuery
{
public:
    dtResult heightOnPolygon(const dtMeshTile*, const dtPolygon*, const float*, float* height) const override
    {
        *height = 42.0f;
        return kResultSuccess;
    }
};

TEST_F(NavQueryFixture, PolygonHeightUsesDetailTrianglesConnectorsAndTheHeightQuery)
{
    build([](NavTestTileDesc& d) {
        d.height = [](float x, float) { return x * 0.5f; };
        if (d.tileX == 0 && d.tileY == 0)
            d.connectors.push_back({{0.5f, 0.25f, 0.5f}, {2.5f, 1.25f, 2.5f}, 0.5f});
    });
    float h = 0;
    const float p[3] = {3.25f, 0, 6.5f};
    ASSERT_EQ(query->polygonHeight(cell(3, 6), p, &h), kResultSuccess);
    EXPECT_NEAR(h, 1.625f, 1e-5f);
    EXPECT_EQ(query->polygonHeight(cell(3, 6), p, &h), kResultSuccess);
    // Cell (3, 6) spans x from 3 to 4, so x = 5 has no height on it.
    const float outside[3] = {5, 0, 6.5f};
    EXPECT_EQ(query->polygonHeight(cell(3, 6), outside, &h), kResultFailure | kDetailInvalidParam);
    EXPECT_EQ(query->polygonHeight(0, p, &h), kResultFailure | kDetailInvalidParam);

    // The 16 cells of a tile take the indices 0 to 15, so its first connector is polygon 16.
    const dtPolyHandle con = mesh->handleOfTile(mesh->tileAt(0, 0, 0)) | 16;
    const float quarter[3] = {1.0f, 0.5f, 1.0f};
    ASSERT_EQ(query->polygonHeight(con, quarter, &h), kResultSuccess);
    EXPECT_NEAR(h, 0.5f, 1e-5f); // a quarter of the way from 0.25 to 1.25

    // The query is given just the address, so this object has to outlive the calls below.
    FixedHeight fixed;
    setHeightQuery(query.get(), &fixed);
    // The point refused earlier now succeeds, because the height query replaces the lookup on the
    // detail triangles.
    EXPECT_EQ(query->polygonHeight(cell(3, 6), outside, &h), kResultSuccess);
    EXPECT_EQ(h, 42.0f);
    float closest[3];
    EXPECT_EQ(query->closestPointOnPolygon(cell(3, 6), p, closest), kResultSuccess);
    // The closest point takes its y from the height query as well.
    EXPECT_EQ(closest[1], 42.0f);
}

TEST_F(NavQueryFixture, PortalsAreSharedEdgesOrConnectorEnds)
{
    build([](NavTestTileDesc& d) {
        if (d.tileX == 0 && d.tileY == 0)
            d.connectors.push_back({{0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, 0.5f});
    });
    float l[3], r[3];
    // Neither type starts at an expected value: 0 is wanted for a ground polygon and 1 for a
    // connector, so 9 would reveal one left unwritten.
    uint8_t ft = 9, tt = 9;
    ASSERT_EQ(query->portalPoints(cell(1, 1), cell(2, 1), l, r, &ft, &tt), kResultSuccess);
    EXPECT_EQ(ft, 0);
    EXPECT_EQ(tt, 0);
    // Edge 2 of cell (1, 1) runs from (2, 2) to (2, 1).
    EXPECT_FLOAT_EQ(l[0], 2);
    // The left end is the edge's first vertex and the right end its second, as seen from the
    // polygon being left.
    EXPECT_FLOAT_EQ(l[2], 2);
    EXPECT_FLOAT_EQ(r[0], 2);
    EXPECT_FLOAT_EQ(r[2], 1);
    // Across a tile border with the full edge shared.
    ASSERT_EQ(query->portalPoints(cell(3, 0), cell(4, 0), l, r, nullptr, nullptr), kResultSuccess);
    EXPECT_FLOAT_EQ(l[0], 4);
    // Checks the width alone, so this part does not depend on which end is left.
    EXPECT_FLOAT_EQ(std::fabs(l[2] - r[2]), 1);

    const dtPolyHandle con = mesh->handleOfTile(mesh->tileAt(0, 0, 0)) | 16;
    // A connector is entered at its own endpoint and not through a cell edge, so the expected
    // coordinates are those of its start in cell (0, 0), and below those of its end in cell (2,
    // 2).
    ASSERT_EQ(query->portalPoints(cell(0, 0), con, l, r, nullptr, &tt), kResultSuccess);
    EXPECT_EQ(tt, 1);
    EXPECT_FLOAT_EQ(l[0], 0.5f);
    EXPECT_FLOAT_EQ(r[2], 0.5f);
    ASSERT_EQ(query->portalPoints(con, cell(2, 2), l, r, &ft, nullptr), kResultSuccess);
    EXPECT_EQ(ft, 1);
    EXPECT_FLOAT_EQ(l[0], 2.5f);

    // Two valid polygons without a link between them are reported like a bad handle.
    EXPECT_EQ(query->portalPoints(cell(0, 0), cell(5, 5), l, r, nullptr, nullptr),
              kResultFailure | kDetailInvalidParam);
    EXPECT_EQ(query->portalPoints(0, cell(0, 0), l, r, nullptr, nullptr), kResultFailure | kDetailInvalidParam);
}

TEST(NavQueryPortal, PartialBorderPortalIsNarrowedAndNodesStayInsideIt)
{
    std::unique_ptr<dtNavMesh, QueryMeshDeleter> mesh(createNavMesh());
    dtMeshParams params{{0, 0, 0}, 10, 10, 4, 16};
    ASSERT_EQ(mesh->initialize(params, 4), kResultSuccess);
    NavTestTileDesc a;
    a.cols = a.rows = 1;
    a.cellX = a.cellZ = 10;
    NavTestTileDesc b = a; // covers z 4..10 of a's +x border
    b.tileX = 1;
    b.origin[0] = 10;
    b.origin[2] = 4;
    b.cellZ = 6;
    std::vector<uint8_t> ta = makeNavTestTile(a), tb = makeNavTestTile(b);
    dtTileHandle ha, hb;
    ASSERT_EQ(mesh->insertTile(ta.data(), int(ta.size()), 0, 0, &ha), kResultSuccess);
    ASSERT_EQ(mesh->insertTile(tb.data(), int(tb.size()), 0, 0, &hb), kResultSuccess);
    std::unique_ptr<dtNavMeshQuery, QueryMeshDeleter> query(createNavMeshQuery(mesh.get(), 64));
    float l[3], r[3];
    ASSERT_EQ(query->portalPoints(ha, hb, l, r, nullptr, nullptr), kResultSuccess);
    EXPECT_FLOAT_EQ(l[2], 10.0f);
    // The limits of a border portal count in 255ths of the edge. The neighbour covers 6 of the 10
    // units, which is 153/255, so the portal runs from z = 10 down to z = 4.
    EXPECT_NEAR(r[2], 10.0f - 10.0f * 153.0f / 255.0f, 1e-4f);

    // From a start far below the portal the first node sits at 95 % of it, not beyond.
    dtQueryFilter filter;
    // The portal point nearest to z = 0.5 is the end at z = 4; pulled in to 95 % of the portal it
    // becomes 10 - 6 * 0.95 = 4.3.
    const float start[3] = {5, 0, 0.5f}, end[3] = {15, 0, 9};
    ASSERT_TRUE(dtInProgress(query->beginPathSearch(ha, hb, start, end, &filter)));
    ASSERT_EQ(query->continuePathSearch(10, nullptr), kResultSuccess);
    // The node's position is read straight from the query's pool, so the path itself is not
    // needed.
    const dtSearchNode* node = query->pool->lookupNode(hb);
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->pos[2], l[2] + (r[2] - l[2]) * 0.95f, 1e-4f);
    // The node goes near the start's projection and not where the line to the end crosses the
    // border, which would be z = 9.45. From z = 9.9 the limit of 5 % applies and gives 9.7.
    const float start2[3] = {5, 0, 9.9f};
    ASSERT_TRUE(dtInProgress(query->beginPathSearch(ha, hb, start2, end, &filter)));
    query->continuePathSearch(10, nullptr);
    EXPECT_NEAR(query->pool->lookupNode(hb)->pos[2], l[2] + (r[2] - l[2]) * 0.05f, 1e-4f);
}

TEST_F(NavQueryFixture, PathsAreShortestAcrossTilesAndSlicesAgree)
{
    build();
    // The fixed seed repeats the same pairs of cells from run to run, so a failure can be
    // reproduced by its index.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(0, 7);
    for (int i = 0; i < 40; ++i)
    {
        const int c0 = coord(rng), r0 = coord(rng), c1 = coord(rng), r1 = coord(rng);
        // Cell centres and uniform costs make the cheapest path also one with the fewest polygons,
        // so the hop count can serve as reference.
        const float pa[3] = {c0 + 0.5f, 0, r0 + 0.5f}, pb[3] = {c1 + 0.5f, 0, r1 + 0.5f};
        dtResult status = 0;
        const auto path = findPath(cell(c0, r0), cell(c1, r1), pa, pb, &status);
        ASSERT_EQ(status, kResultSuccess) << i;
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), cell(c0, r0));
        EXPECT_EQ(path.back(), cell(c1, r1));
        // Compares lengths, since several different paths can be equally short.
        EXPECT_EQ(int(path.size()), hops(cell(c0, r0), cell(c1, r1))) << i;
        expectConnected(path);
        // Compares the polygons themselves: stopping after each iteration must not change the
        // order of expansion, not even between equally good paths.
        EXPECT_EQ(findPath(cell(c0, r0), cell(c1, r1), pa, pb, nullptr, 256, 1), path) << "one iteration a slice";
    }
}

TEST_F(NavQueryFixture, PathsGoAroundExcludedAndExpensiveAreas)
{
    // Column 4 is area 2 except row 7; column 2 is area 1.
    build([](NavTestTileDesc& d) {
        // The area function gets cells local to the tile, so the tile's offset is added to
        // describe the whole mesh. The offsets are captured by value because the function is
        // called after this tweak has returned.
        const int ox = d.tileX * 4, oy = d.tileY * 4;
        d.area = [ox, oy](int c, int r) {
            if (c + ox == 4 && r + oy != 7)
                return 2;
            return c + ox == 2 ? 1 : 0;
        };
    });
    const float pa[3] = {0.5f, 0, 0.5f}, pb[3] = {7.5f, 0, 0.5f};
    // Without area 2 the gap at (4, 7) is the single way through column 4: 11 steps to reach it
    // and 10 from there to (7, 0), so 22 polygons instead of 8.
    filter.includeMask = ~(1u << 2);
    auto path = findPath(cell(0, 0), cell(7, 0), pa, pb);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), cell(7, 0));
    EXPECT_NE(std::find(path.begin(), path.end(), cell(4, 7)), path.end());
    EXPECT_EQ(int(path.size()), hops(cell(0, 0), cell(7, 0)));

    // Cheap area 2 again: straight along row 0. Area 1 at cost 20 is then crossed only where it must be.
    filter.includeMask = 0xFFFFFFFF;
    filter.areaCost[1] = 20;
    path = findPath(cell(0, 0), cell(7, 0), pa, pb);
    EXPECT_EQ(std::find(path.begin(), path.end(), cell(4, 7)), path.end());
    int expensive = 0;
    for (int r = 0; r < 8; ++r)
        expensive += int(std::count(path.begin(), path.end(), cell(2, r)));
    // Column 2 is area 1 in all eight rows, so it must be crossed; the high cost keeps the path
    // from taking more than one of its cells.
    EXPECT_EQ(expensive, 1);
    // Crossing column 4 in row 0 now costs far more than the 14 extra cells of the detour, so the
    // path returns to the gap although nothing is excluded.
    filter.areaCost[2] = 50;
    path = findPath(cell(0, 0), cell(7, 0), pa, pb);
    EXPECT_NE(std::find(path.begin(), path.end(), cell(4, 7)), path.end());
}

TEST_F(NavQueryFixture, PathSearchEdgeCases)
{
    // An area of -1 leaves the first cell of each tile without flags, so the default filter
    // rejects it.
    build([](NavTestTileDesc& d) { d.area = [](int c, int r) { return c == 0 && r == 0 ? -1 : 0; }; });
    const float pa[3] = {1.5f, 0, 1.5f}, pb[3] = {6.5f, 0, 6.5f};
    dtResult status = 0;
    auto path = findPath(cell(1, 1), cell(1, 1), pa, pa, &status);
    EXPECT_EQ(status, kResultSuccess);
    EXPECT_EQ(path, std::vector<dtPolyHandle>{cell(1, 1)});

    // A polygon that exists but fails the filter gives a plain failure; the handles below that
    // name no polygon also report an invalid parameter.
    EXPECT_EQ(query->beginPathSearch(cell(0, 0), cell(6, 6), pa, pb, &filter), kResultFailure);
    EXPECT_EQ(query->beginPathSearch(0, cell(6, 6), pa, pb, &filter), kResultFailure | kDetailInvalidParam);
    // Index 5 + 40 = 45 is beyond the tile's 16 polygons.
    EXPECT_EQ(query->beginPathSearch(cell(1, 1), cell(1, 1) + 40, pa, pb, &filter),
              kResultFailure | kDetailInvalidParam);
    // Starts nonzero to show that finishing after a failed start resets the count.
    int count = 5;
    dtPolyHandle out[4];
    EXPECT_EQ(query->finishPathSearch(out, &count, 4), kResultFailure);
    EXPECT_EQ(count, 0);

    // A buffer that is too short keeps the start of the path and still counts as success, with a
    // detail flag.
    path = findPath(cell(1, 1), cell(6, 6), pa, pb, &status, 1);
    EXPECT_EQ(status, kResultSuccess | kDetailBufferTooSmall);
    EXPECT_EQ(path, std::vector<dtPolyHandle>{cell(1, 1)});

    // Erasing the goal's tile while the search runs fails it.
    ASSERT_TRUE(dtInProgress(query->beginPathSearch(cell(1, 1), cell(6, 6), pa, pb, &filter)));
    // A single iteration leaves the search pending, so the goal's tile vanishes in the middle of
    // it.
    query->continuePathSearch(1, nullptr);
    ASSERT_EQ(mesh->eraseTile(mesh->handleOfTile(mesh->tileAt(1, 1, 0)), nullptr, nullptr), kResultSuccess);
    EXPECT_EQ(query->continuePathSearch(10, nullptr), kResultFailure);
    // The failure sticks: finishing does not hand out the part found before the tile was erased.
    EXPECT_EQ(query->finishPathSearch(out, &count, 4), kResultFailure);
}

TEST_F(NavQueryFixture, OutOfNodesGivesAPartialPathTowardsTheGoal)
{
    // The path to the far corner needs 15 polygons, so a pool of 10 nodes cannot reach it.
    build({}, 10);
    const float pa[3] = {0.5f, 0, 0.5f}, pb[3] = {7.5f, 0, 7.5f};
    dtResult status = 0;
    const auto path = findPath(cell(0, 0), cell(7, 7), pa, pb, &status);
    EXPECT_EQ(status, kResultSuccess | kDetailOutOfNodes | kDetailPartialResult);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), cell(0, 0));
    expectConnected(path);
    float last[3], first[3];
    query->closestPointOnPolygon(path.back(), pb, last);
    query->closestPointOnPolygon(path.front(), pb, first);
    // A partial path has to end nearer to the goal than it began, measured from the closest point
    // on each polygon.
    EXPECT_LT(dtDist3(last, pb), dtDist3(first, pb));
}

TEST_F(NavQueryFixture, PartialSearchEndsAtTheFurthestKnownPolygonOfAnExistingPath)
{
    build();
    const float pa[3] = {0.5f, 0, 0.5f}, pb[3] = {7.5f, 0, 0.5f};
    const auto full = findPath(cell(0, 0), cell(7, 0), pa, pb);
    ASSERT_EQ(full.size(), 8u);
    ASSERT_TRUE(dtInProgress(query->beginPathSearch(cell(0, 0), cell(7, 0), pa, pb, &filter)));
    // Three iterations are too few to reach the eighth polygon of the row.
    query->continuePathSearch(3, nullptr);
    dtPolyHandle out[16];
    int count = 0;
    // The earlier path serves as a guide: the result ends at the furthest of its polygons that the
    // new search has reached, so it must be a prefix of that path.
    const dtResult r = query->finishPartialPathSearch(full.data(), int(full.size()), out, &count, 16);
    EXPECT_EQ(r, kResultSuccess | kDetailPartialResult);
    ASSERT_GE(count, 2);
    ASSERT_LT(count, 8);
    EXPECT_EQ(std::vector<dtPolyHandle>(out, out + count), std::vector<dtPolyHandle>(full.begin(), full.begin() + count));
    // An empty guide leaves nothing to look for.
    EXPECT_EQ(query->finishPartialPathSearch(full.data(), 0, out, &count, 16), kResultFailure);
}

TEST_F(NavQueryFixture, OffMeshConnectorsJoinIslandsAndCarryTheirCostOverride)
{
    // Tiles without borders are islands; a connector joins tile (0,0) to tile (1,0).
    float override = -1.0f;
    // The override is captured by reference, so the same tweak builds a different connector once
    // the variable has changed.
    auto tweak = [&override](NavTestTileDesc& d) {
        d.borders = false;
        if (d.tileX == 0 && d.tileY == 0)
            d.connectors.push_back({{3.5f, 0, 1.5f}, {4.5f, 0, 1.5f}, 0.5f, true, 0, 0, override});
    };
    build(tweak);
    const float pa[3] = {0.5f, 0, 1.5f}, pb[3] = {7.5f, 0, 1.5f};
    const dtPolyHandle con = mesh->handleOfTile(mesh->tileAt(0, 0, 0)) | 16;
    auto path = findPath(cell(0, 1), cell(7, 1), pa, pb);
    // Four cells, the connector and four more cells, which puts the connector at index 4.
    ASSERT_EQ(path.size(), 9u);
    EXPECT_EQ(path[4], con);
    expectConnected(path);
    // The negative override means none, so the connector costs what its area costs.
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 1.0f);
    // The way back uses the connector too (two-way).
    EXPECT_EQ(findPath(cell(7, 1), cell(0, 1), pb, pa).size(), 9u);
    const dtPolyHandle tileB = mesh->handleOfTile(mesh->tileAt(1, 0, 0));
    // Index 5 in the second tile is cell (5, 1); a goal short of the far edge is reached through
    // the connector as well.
    EXPECT_TRUE(findPath(cell(0, 1), tileB | 5, pa, pb).back() == (tileB | 5));

    override = 10.0f;
    tiles.clear();
    build(tweak);
    // The handle was taken from the first mesh. It still names the connector because the second
    // mesh is filled with the same tiles in the same order.
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 10.0f);
    filter.areaCost[0] = 3.0f;
    // The override replaces the area's cost and is not multiplied by it, while an ordinary cell of
    // area 0 follows the new value.
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 10.0f);
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, cell(0, 0)), 3.0f);
    // A handle that names no polygon costs the largest float, so it never looks cheap.
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, 0), FLT_MAX);
}
} // namespace
