// Off-mesh connections added at run time: placement, links, path search, removal and tile erasure.
#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One deleter type serves both smart pointers; the overload is picked by the pointer's type.
struct RuntimeMeshDeleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { destroyNavMeshQuery(q); }
};

// Two 4 x 4 tiles side by side without borders between them: islands unless joined.
class NavRuntimeLinksFixture : public ::testing::Test
{
protected:
    void SetUp() override { build(); }

    // Tests call this again when they need another polygon limit or climb, which replaces the
    // mesh, the query and the tile handles made by SetUp. It returns void because the ASSERT
    // macros need that.
    void build(int maxPolys = 64, float climb = 0.5f)
    {
        tiles.clear();
        mesh.reset(createNavMesh());
        dtMeshParams params{{0, 0, 0}, 4, 4, 4, maxPolys};
        ASSERT_EQ(mesh->initialize(params, 4), kResultSuccess);
        for (int tx = 0; tx < 2; ++tx)
        {
            NavTestTileDesc d;
            d.tileX = tx;
            d.origin[0] = tx * 4.0f;
            // Without border codes the outer edges have neighbour 0, so nothing joins column 3 to
            // column 4 until a test adds a connection.
            d.borders = false;
            d.climb = climb;
            d.radius = 0.5f;
            tiles.push_back(makeNavTestTile(d));
            ASSERT_EQ(mesh->insertTile(tiles.back().data(), int(tiles.back().size()), 0, 0, &handles[tx]),
                      kResultSuccess);
        }
        query.reset(createNavMeshQuery(mesh.get(), 512));
        ASSERT_NE(query, nullptr);
    }

    // Columns run 0..7 across both tiles and rows 0..3. cell(5, 2) takes tile 1 and polygon 2 * 4
    // + 1 = 9. The OR relies on the polygon bits of a tile handle being zero.
    dtPolyHandle cell(int c, int r) const { return handles[c / 4] | dtPolyHandle(r * 4 + c % 4); }

    // Drives the sliced search until it is no longer in progress and returns the polygons it
    // found. When b cannot be reached the path ends at some other polygon, so the tests compare
    // back() with the goal instead of looking for an error.
    std::vector<dtPolyHandle> findPath(dtPolyHandle a, dtPolyHandle b, const float* pa, const float* pb)
    {
        std::vector<dtPolyHandle> path(64);
        int count = 0;
        dtResult r = query->beginPathSearch(a, b, pa, pb, &filter);
        while (dtInProgress(r))
            r = query->continuePathSearch(1000, nullptr);
        query->finishPathSearch(path.data(), &count, 64);
        path.resize(size_t(count));
        return path;
    }

    std::unique_ptr<dtNavMesh, RuntimeMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, RuntimeMeshDeleter> query;
    std::vector<std::vector<uint8_t>> tiles;
    // Indexed by tile x; cell() reads it, so a test that inserts a tile again must store the new
    // handle here.
    dtTileHandle handles[2] = {0, 0};
    // Tests change this freely, since GoogleTest builds a new fixture for each test.
    dtQueryFilter filter;
};

// The points are the centres of cells (0, 1), (7, 1), (3, 1) and (4, 1), so the jump spans the
// seam at x = 4.
const float kLeft[3] = {0.5f, 0, 1.5f};
const float kRight[3] = {7.5f, 0, 1.5f};
const float kJumpFrom[3] = {3.5f, 0, 1.5f};
const float kJumpTo[3] = {4.5f, 0, 1.5f};

TEST_F(NavRuntimeLinksFixture, ConnectionJoinsIslandsInItsDirection)
{
    // Baseline: without a connection the right tile is out of reach, so the later success can only
    // come from the connection.
    EXPECT_NE(findPath(cell(0, 1), cell(7, 1), kLeft, kRight).back(), cell(7, 1));

    const uint32_t stamp = mesh->stamp;
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 77, false, 3);
    ASSERT_NE(con, 0u);
    EXPECT_EQ(mesh->stamp, stamp + 1);
    // The connection's handle decodes to the tile of its start point, yet the mesh does not count
    // it as one of its own polygons.
    EXPECT_EQ(mesh->tileByHandle(con), mesh->tileByHandle(handles[0]));
    EXPECT_FALSE(mesh->isValidPolyHandle(con));
    const dtRuntimeConnection* rc = runtimeConnectionOf(mesh.get(), con);
    ASSERT_NE(rc, nullptr);
    // Direction 0 is towards larger x, where the end tile lies.
    EXPECT_EQ(rc->endSide, 0);
    // Area 3 becomes the flag bit 1 << 3 = 8, which the include mask is tested against further
    // down.
    EXPECT_EQ(rc->flags, 1u << 3);
    EXPECT_EQ(runtimeConnectionOf(mesh.get(), cell(3, 1)), nullptr);

    auto path = findPath(cell(0, 1), cell(7, 1), kLeft, kRight);
    // Four cells on the left, the connection and four cells on the right make 9, with the
    // connection at index 4.
    ASSERT_EQ(path.size(), 9u);
    EXPECT_EQ(path[3], cell(3, 1));
    EXPECT_EQ(path[4], con);
    EXPECT_EQ(path[5], cell(4, 1));
    float l[3], r[3];
    uint8_t fromType = 9, toType = 9;
    ASSERT_EQ(query->portalPoints(path[3], con, l, r, &fromType, &toType), kResultSuccess);
    EXPECT_EQ(fromType, kPolyTypeGround);
    EXPECT_EQ(toType, kPolyTypeOffMesh);
    // A portal to or from a connection shrinks to a point, so left and right are equal.
    EXPECT_FLOAT_EQ(l[0], kJumpFrom[0]);
    EXPECT_FLOAT_EQ(r[0], kJumpFrom[0]);
    ASSERT_EQ(query->portalPoints(con, path[5], l, r, nullptr, nullptr), kResultSuccess);
    EXPECT_FLOAT_EQ(l[0], kJumpTo[0]);

    // The straight path turns at the connection's entry and flags it.
    float pts[8 * 3];
    uint8_t flags[8];
    dtPolyHandle refs[8];
    int n = 0;
    ASSERT_TRUE(
        dtSucceeded(query->straightPath(kLeft, kRight, path.data(), int(path.size()), pts, flags, refs, &n, 8)));
    // The four points are the start, the connection's entry, its exit and the goal. At 3 floats a
    // point, pts[3] is the x of the entry and pts[6] the x of the exit.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(flags[1], kStraightPathOffMesh);
    EXPECT_EQ(refs[1], con);
    EXPECT_FLOAT_EQ(pts[3], kJumpFrom[0]);
    EXPECT_FLOAT_EQ(pts[6], kJumpTo[0]);
    EXPECT_EQ(flags[3], kStraightPathEnd);

    float s[3], e[3];
    ASSERT_EQ(connectorEndPoints(mesh.get(), cell(3, 1), con, s, e), kResultSuccess);
    EXPECT_FLOAT_EQ(s[0], kJumpFrom[0]);
    EXPECT_FLOAT_EQ(e[0], kJumpTo[0]);
    // Cell (0, 0) has no link to the connection, so there is no direction to order the end points
    // by.
    EXPECT_EQ(connectorEndPoints(mesh.get(), cell(0, 0), con, s, e), kResultFailure);

    // One way: the end polygon has no link back, so the return trip stays on its island.
    EXPECT_FALSE(hasRuntimeLinkTo(mesh.get(), cell(4, 1), con));
    EXPECT_TRUE(hasRuntimeLinkTo(mesh.get(), cell(3, 1), con));
    EXPECT_NE(findPath(cell(7, 1), cell(0, 1), kRight, kLeft).back(), cell(0, 1));

    // Excluding the connection's area closes the way.
    filter.includeMask = ~(1u << 3);
    // The cells of both tiles carry flag 1 for area 0, which the mask still lets through, so only
    // the connection is shut out.
    EXPECT_NE(findPath(cell(0, 1), cell(7, 1), kLeft, kRight).back(), cell(7, 1));
}

// The same jump as above, but two-way: the end polygon now gets a link too, and the return trip
// works.
TEST_F(NavRuntimeLinksFixture, BidirectionalConnectionLinksBackAndSwapsEndPoints)
{
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0);
    ASSERT_NE(con, 0u);
    auto back = findPath(cell(7, 1), cell(0, 1), kRight, kLeft);
    ASSERT_EQ(back.size(), 9u);
    EXPECT_EQ(back[4], con);
    const dtMeshTile* endTile = mesh->tileByHandle(handles[1]);
    // The result is an index into the link store, with -1 for a polygon that has no run-time link.
    const int32_t l = firstRuntimeLink(mesh.get(), endTile, cell(4, 1));
    ASSERT_NE(l, -1);
    EXPECT_EQ(runtimeLinkAt(mesh.get(), endTile, l).side, 4); // start tile lies in direction 4
    // The link sits at the connection's end point, which is edge 1.
    EXPECT_EQ(runtimeLinkAt(mesh.get(), endTile, l).edge, 1);
    float s[3], e[3];
    // The polygon one comes from decides the order: arriving from cell (4, 1), the stored end
    // point is returned as the start.
    ASSERT_EQ(connectorEndPoints(mesh.get(), cell(4, 1), con, s, e), kResultSuccess);
    EXPECT_FLOAT_EQ(s[0], kJumpTo[0]);
    EXPECT_FLOAT_EQ(e[0], kJumpFrom[0]);
}

// Point a lies in cell (0, 0) and b in cell (2, 3) of the same tile. No neighbour direction
// applies then, and both the record and the link carry 255 for the side.
TEST_F(NavRuntimeLinksFixture, ConnectionInsideOneTileKeepsUnknownSide)
{
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 3.5f};
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), a, b, 0, true, 0);
    ASSERT_NE(con, 0u);
    EXPECT_EQ(runtimeConnectionOf(mesh.get(), con)->endSide, 255);
    const dtMeshTile* tile = mesh->tileByHandle(handles[0]);
    const int32_t l = firstRuntimeLink(mesh.get(), tile, cell(2, 3));
    ASSERT_NE(l, -1);
    EXPECT_EQ(runtimeLinkAt(mesh.get(), tile, l).target, con);
    EXPECT_EQ(runtimeLinkAt(mesh.get(), tile, l).side, 255);
    EXPECT_TRUE(hasRuntimeLinkTo(mesh.get(), cell(2, 3), con));
}

TEST_F(NavRuntimeLinksFixture, PlacementIsRefusedOffTheMeshOrBeyondClimb)
{
    // With a climb of 0.4 a height offset of 0.1 is accepted and one of 0.5 is refused. The
    // default climb of 0.5 would put that second offset right on the limit.
    build(64, 0.4f);
    struct Case
    {
        float start[3];
        float end[3];
        bool accepted;
    } cases[] = {
        {{3.5f, 0.1f, 1.5f}, {4.5f, 0, 1.5f}, true},   {{3.5f, 0.5f, 1.5f}, {4.5f, 0, 1.5f}, false},
        {{3.5f, 0, 1.5f}, {4.5f, -0.5f, 1.5f}, false}, {{3.5f, 0, 1.5f}, {8.6f, 0, 1.5f}, false}, // no tile there
        {{-0.6f, 0, 1.5f}, {0.5f, 0, 1.5f}, false}, // start outside every tile
        {{3.5f, 0, 4.3f}, {3.5f, 0, 3.5f}, false},  // start tile column has no tile at y 1
    };
    // The one accepted case stays in the mesh while the others run, which does not matter because
    // they are refused for their own end points.
    for (const Case& c : cases)
    {
        const uint32_t stamp = mesh->stamp;
        const dtPolyHandle con = addRuntimeConnection(mesh.get(), c.start, c.end, 0, true, 0);
        EXPECT_EQ(con != 0, c.accepted) << c.start[1] << " " << c.end[0] << " " << c.end[1];
        // A refused placement must leave the stamp alone, since a new value would tell stamp
        // holders that the mesh had changed.
        EXPECT_EQ(mesh->stamp, c.accepted ? stamp + 1 : stamp);
    }
}

TEST_F(NavRuntimeLinksFixture, ConnectionBeyondThePolygonBitsIsRefused)
{
    build(16); // 16 polygons fill the 4 polygon bits
    // Polygons 0 to 15 use up the values 4 bits can hold, so a further index would not fit in a
    // handle and 0 comes back.
    EXPECT_EQ(addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0), 0u);
    // The refusal must not leave a link behind on the start polygon either.
    EXPECT_EQ(firstRuntimeLink(mesh.get(), mesh->tileByHandle(handles[0]), cell(3, 1)), -1);
}

// The connector functions used for baked connectors also accept a run-time handle, with the
// exceptions at the end of the test.
TEST_F(NavRuntimeLinksFixture, SettingsApplyToRunTimeConnections)
{
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 5, true, 2);
    ASSERT_NE(con, 0u);
    uint32_t value = 0;
    ASSERT_EQ(connectorUserValue(mesh.get(), con, &value), kResultSuccess);
    EXPECT_EQ(value, 5u);
    filter.areaCost[2] = 4.0f;
    // No override is set yet, so the cost comes from the filter's entry for area 2.
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 4.0f);
    ASSERT_EQ(setConnectorCost(mesh.get(), con, 9.0f), kResultSuccess);
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 9.0f);
    // A negative cost is stored as exactly -1, the mark for "no override", and the area cost
    // counts again.
    ASSERT_EQ(setConnectorCost(mesh.get(), con, -3.0f), kResultSuccess);
    EXPECT_EQ(runtimeConnectionOf(mesh.get(), con)->costOverride, -1.0f);
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 4.0f);
    // Activation and user values belong to baked connectors only.
    EXPECT_EQ(setConnectorActive(mesh.get(), con, false), kResultFailure);
    EXPECT_EQ(setConnectorUserValue(mesh.get(), con, 1), kResultFailure);
}

TEST_F(NavRuntimeLinksFixture, RemovalUnlinksBothEndsAndFreesTheRecord)
{
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0);
    ASSERT_NE(con, 0u);
    const uint32_t stamp = mesh->stamp;
    removeRuntimeConnection(mesh.get(), con);
    // The second removal finds the record already gone but still advances the stamp, hence the
    // step of 2 below.
    removeRuntimeConnection(mesh.get(), con);
    EXPECT_EQ(mesh->stamp, stamp + 2);
    EXPECT_FALSE(query->passesFilter(con, &filter));
    EXPECT_EQ(firstRuntimeLink(mesh.get(), mesh->tileByHandle(handles[0]), cell(3, 1)), -1);
    EXPECT_EQ(firstRuntimeLink(mesh.get(), mesh->tileByHandle(handles[1]), cell(4, 1)), -1);
    EXPECT_NE(findPath(cell(0, 1), cell(7, 1), kLeft, kRight).back(), cell(7, 1));
    // The record is reused, once only.
    EXPECT_EQ(addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0), con);
    // Two removals must not put the record on the free list twice. If they did, this second
    // connection would get the same handle as the first and overwrite it.
    EXPECT_NE(addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0), con);
}

// Twelve connections over four rows put three on each start cell, so chains of several links are
// covered as well as growth.
TEST_F(NavRuntimeLinksFixture, PoolsGrowAndClearingEmptiesEveryStore)
{
    std::vector<dtPolyHandle> cons;
    for (int i = 0; i < 12; ++i)
    {
        const float a[3] = {3.5f, 0, 0.5f + (i % 4)}, b[3] = {4.5f, 0, 0.5f + (i % 4)};
        cons.push_back(addRuntimeConnection(mesh.get(), a, b, uint32_t(i), true, 0));
        ASSERT_NE(cons.back(), 0u);
    }
    // The check runs after the last insertion on purpose: growing the stores must have kept the
    // earlier records and their links intact.
    for (int i = 0; i < 12; ++i)
    {
        uint32_t value = 99;
        ASSERT_EQ(connectorUserValue(mesh.get(), cons[size_t(i)], &value), kResultSuccess);
        EXPECT_EQ(value, uint32_t(i));
        EXPECT_TRUE(hasRuntimeLinkTo(mesh.get(), cell(4, i % 4), cons[size_t(i)]));
    }
    EXPECT_EQ(findPath(cell(0, 1), cell(7, 1), kLeft, kRight).back(), cell(7, 1));
    clearRuntimeLinks(mesh.get());
    // Clearing makes the old handles useless to the filter as well as removing the links from the
    // path search.
    for (dtPolyHandle c : cons)
        EXPECT_FALSE(query->passesFilter(c, &filter));
    EXPECT_NE(findPath(cell(0, 1), cell(7, 1), kLeft, kRight).back(), cell(7, 1));
}

// The record lives with the start tile, while the end tile holds a link to it. Erasing the start
// tile must therefore also clean up the neighbour.
TEST_F(NavRuntimeLinksFixture, ErasingTheStartTileDropsBackLinksInNeighbours)
{
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0);
    ASSERT_NE(con, 0u);
    ASSERT_EQ(mesh->eraseTile(handles[0], nullptr, nullptr), kResultSuccess);
    EXPECT_EQ(firstRuntimeLink(mesh.get(), mesh->tileByHandle(handles[1]), cell(4, 1)), -1);
    // Looking up the old handle gives null instead of a record from an erased tile.
    EXPECT_EQ(runtimeConnectionOf(mesh.get(), con), nullptr);

    // Back again: the slot's store is fresh, and a new connection works.
    dtTileHandle again = 0;
    ASSERT_EQ(mesh->insertTile(tiles[0].data(), int(tiles[0].size()), 0, 0, &again), kResultSuccess);
    // cell() builds on this handle, so the calls below would address the erased tile if it were
    // not updated.
    handles[0] = again;
    EXPECT_EQ(firstRuntimeLink(mesh.get(), mesh->tileByHandle(again), cell(3, 1)), -1);
    ASSERT_NE(addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0), 0u);
    EXPECT_EQ(findPath(cell(7, 1), cell(0, 1), kRight, kLeft).back(), cell(0, 1));
}

// Here the start tile and its record survive while the polygon the connection leads to is gone.
TEST_F(NavRuntimeLinksFixture, ErasingTheEndTileLeavesAStaleLinkTheSearchSkips)
{
    const dtPolyHandle con = addRuntimeConnection(mesh.get(), kJumpFrom, kJumpTo, 0, true, 0);
    ASSERT_NE(con, 0u);
    ASSERT_EQ(mesh->eraseTile(handles[1], nullptr, nullptr), kResultSuccess);
    // The search passes the connection on its way and must skip its dead end.
    EXPECT_EQ(findPath(cell(3, 1), cell(0, 1), kJumpFrom, kLeft).back(), cell(0, 1));
    // Removal has to cope with the missing end tile and still unlink the start polygon.
    removeRuntimeConnection(mesh.get(), con);
    EXPECT_EQ(firstRuntimeLink(mesh.get(), mesh->tileByHandle(handles[0]), cell(3, 1)), -1);
}
} // namespace
