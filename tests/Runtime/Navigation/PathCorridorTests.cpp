// Path corridor moves and merges, and the sliced path request queue.
#include "Runtime/Navigation/PathCorridor.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Shared by the two fixtures in these tests; the overloads destroy the mesh and the query.
struct CorridorDeleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { destroyNavMeshQuery(q); }
};

using Path = std::vector<dtPolyHandle>;

// The start cases keep the path from the furthest common polygon on and put the newly visited ones
// before it in reverse. With path 1 2 3 4 and visited 1 9 the common one is 1, which gives 9 1 2 3
// 4. The end cases keep the path up to the common polygon and append the rest of visited.
TEST(PathCorridorMerge, MergesAtTheFurthestCommonPolygon)
{
    struct Case
    {
        const char* what;
        // Takes the path, its count, its capacity, the visited polygons and their count. The path
        // is changed in place and the new count returned.
        int (*merge)(dtPolyHandle*, int, int, const dtPolyHandle*, int);
        Path path, visited;
        int capacity;
        Path want;
    } cases[] = {
        {"start moved forward", mergeStartMoved, {1, 2, 3, 4}, {1, 2, 3}, 8, {3, 4}},
        {"start moved off the path", mergeStartMoved, {1, 2, 3, 4}, {1, 9}, 8, {9, 1, 2, 3, 4}},
        {"start with nothing common", mergeStartMoved, {1, 2, 3}, {7, 8}, 8, {1, 2, 3}},
        {"start cut to capacity", mergeStartMoved, {1, 2, 3, 4}, {1, 8, 9}, 3, {9, 8, 1}},
        {"end moved on", mergeEndMoved, {1, 2, 3}, {3, 5, 6}, 8, {1, 2, 3, 5, 6}},
        {"end moved back", mergeEndMoved, {1, 2, 3}, {3, 2}, 8, {1, 2}},
        {"end cut to capacity", mergeEndMoved, {1, 2, 3}, {3, 5, 6}, 4, {1, 2, 3, 5}},
        {"shortcut", mergeStartShortcut, {1, 2, 3, 4, 5}, {1, 7, 4}, 8, {1, 7, 4, 5}},
        {"shortcut at the start", mergeStartShortcut, {1, 2, 3}, {1, 7}, 8, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        Path path = c.path;
        // The merge may write up to the capacity, so the buffer is stretched to it first and cut
        // to the returned count afterwards.
        path.resize(size_t(c.capacity));
        const int n = c.merge(path.data(), int(c.path.size()), c.capacity, c.visited.data(), int(c.visited.size()));
        path.resize(size_t(n));
        EXPECT_EQ(path, c.want) << c.what;
    }
}

// One 6 x 6 tile, row 0 and column 5 open (an L), the rest excluded.
class CorridorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mesh.reset(createNavMesh());
        dtMeshParams params{{0, 0, 0}, 6, 6, 1, 64};
        ASSERT_EQ(mesh->initialize(params, 1), kResultSuccess);
        NavTestTileDesc d;
        d.cols = d.rows = 6;
        // Area -1 gives a cell no flags, so the filter rejects it and the L is the one way
        // through.
        d.area = [](int c, int r) { return (r == 0 || c == 5) ? 0 : -1; };
        tile = makeNavTestTile(d);
        ASSERT_EQ(mesh->insertTile(tile.data(), int(tile.size()), 0, 0, &base), kResultSuccess);
        query.reset(createNavMeshQuery(mesh.get(), 256));
        ASSERT_TRUE(corridor.initCorridor(mesh.get(), 32));
    }
    // The corridor's buffer is released by hand. GoogleTest runs this even after a failed ASSERT
    // in the test body.
    void TearDown() override { corridor.freeCorridor(); }

    // Rows are 6 wide, so cell(5, 1) is polygon 11.
    dtPolyHandle cell(int c, int r) const { return base | dtPolyHandle(r * 6 + c); }

    std::unique_ptr<dtNavMesh, CorridorDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, CorridorDeleter> query;
    std::vector<uint8_t> tile;
    dtTileHandle base = 0;
    dtQueryFilter filter;
    dtPolyCorridor corridor{};
};

TEST_F(CorridorFixture, CornersMovesAndStamps)
{
    const float start[3] = {0.5f, 0, 0.5f}, goal[3] = {5.5f, 0, 5.5f};
    corridor.resetCorridor(cell(0, 0), start);
    // Along row 0 and then up column 5: 6 + 5 = 11 polygons.
    const Path route = {cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0), cell(4, 0), cell(5, 0),
                        cell(5, 1), cell(5, 2), cell(5, 3), cell(5, 4), cell(5, 5)};
    // The false says the path is complete, so the valid flag stands alone below.
    corridor.replaceCorridorPath(goal, route.data(), int(route.size()), false, query.get());
    EXPECT_EQ(corridor.flags, kCorridorValid);

    float pts[4 * 3];
    uint8_t flags[4];
    dtPolyHandle refs[4];
    int n = 0;
    ASSERT_EQ(corridor.gatherCorners(pts, flags, refs, &n, 4, query.get()), kResultSuccess);
    ASSERT_EQ(n, 2); // the inner corner and the goal; the start itself is dropped
    // The path turns at (5, 1), where the open row and the open column meet on the inside of the
    // L.
    EXPECT_FLOAT_EQ(pts[0], 5.0f);
    EXPECT_FLOAT_EQ(pts[2], 1.0f);

    // Moving along the corridor drops the polygons left behind.
    const float ahead[3] = {2.5f, 0, 0.5f};
    corridor.moveCorridorStart(ahead, query.get(), &filter);
    // x = 2.5 lies in the third cell, so two polygons are dropped and 9 of the 11 remain.
    EXPECT_EQ(corridor.path[0], cell(2, 0));
    EXPECT_EQ(corridor.pathCount, 9);
    EXPECT_FLOAT_EQ(corridor.pos[0], 2.5f);
    // A move to the same x and z changes nothing, not even the height.
    const float above[3] = {2.5f, 3.0f, 0.5f};
    corridor.moveCorridorStart(above, query.get(), &filter);
    EXPECT_EQ(corridor.pos[1], 0.0f);
    // A corner within 0.005 of the position is dropped.
    const float nearCorner[3] = {4.995f, 0, 0.995f};
    corridor.moveCorridorStart(nearCorner, query.get(), &filter);
    // The point is just short of both x = 5 and z = 1, so it is still in cell (4, 0).
    EXPECT_EQ(corridor.path[0], cell(4, 0));
    ASSERT_EQ(corridor.gatherCorners(pts, flags, refs, &n, 4, query.get()), kResultSuccess);
    EXPECT_EQ(n, 1);
    // With the inner corner dropped, what is left is the goal, which carries the end flag.
    EXPECT_EQ(flags[0], kStraightPathEnd);

    EXPECT_FALSE(corridor.stampChanged());
    // Marking with true makes the corridor report a change although the mesh is the same; marking
    // with false clears that again.
    corridor.markStamp(true);
    EXPECT_TRUE(corridor.stampChanged());
    corridor.markStamp(false);
    EXPECT_FALSE(corridor.stampChanged());

    // The corridor shrinks to its last polygon, and the position jumps to the target.
    corridor.collapseToTarget();
    EXPECT_EQ(corridor.pathCount, 1);
    EXPECT_EQ(corridor.path[0], cell(5, 5));
    EXPECT_FLOAT_EQ(corridor.pos[2], 5.5f);
}

TEST_F(CorridorFixture, MoveEndFollowsTheTargetAndFailedMovesInvalidate)
{
    const float start[3] = {0.5f, 0, 0.5f}, goal[3] = {5.5f, 0, 0.5f};
    corridor.resetCorridor(cell(0, 0), start);
    const Path route = {cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0), cell(4, 0), cell(5, 0)};
    // The true marks the path as partial, which shows up as a second flag next to the valid one.
    corridor.replaceCorridorPath(goal, route.data(), int(route.size()), true, query.get());
    EXPECT_EQ(corridor.flags, kCorridorValid | kCorridorPartial);
    const float further[3] = {5.5f, 0, 2.5f};
    corridor.moveCorridorEnd(further, query.get(), &filter);
    // Moving the end from row 0 to row 2 of column 5 adds cells (5, 1) and (5, 2) to the six
    // already there.
    EXPECT_EQ(corridor.pathCount, 8);
    EXPECT_EQ(corridor.path[7], cell(5, 2));
    EXPECT_FLOAT_EQ(corridor.target[2], 2.5f);

    // The visible shortcut from (0, 0) to (3, 0) is already the path: nothing changes.
    const float next[3] = {3.5f, 0, 0.5f};
    corridor.optimizeVisibility(next, query.get(), &filter);
    EXPECT_EQ(corridor.pathCount, 8);

    // Edits the polygon inside the mesh directly. Polygon 0 is cell (0, 0), where the corridor
    // still starts.
    mesh->tileAtIndex(0)->polys[0].flags = 0; // the start polygon no longer passes the filter
    corridor.moveCorridorStart(next, query.get(), &filter);
    // A move that fails clears the valid flag, so a caller has to look at the flags after moving.
    EXPECT_FALSE(corridor.flags & kCorridorValid);
}

// Uses two queues: one is left to run until its results expire, the other is read in time.
TEST_F(CorridorFixture, RequestQueueRunsSlicedSearchesAndExpiresResults)
{
    dtPathRequestQueue queue{};
    ASSERT_TRUE(queue.initQueue(32, 256, mesh.get()));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {5.5f, 0, 5.5f};
    // One more than the queue can hold: eight requests get handles 1 to 8, and the ninth gets 0.
    uint32_t handles[9];
    for (uint32_t& h : handles)
        h = queue.requestPath(cell(0, 0), cell(5, 5), a, b, &filter);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(handles[i], uint32_t(i + 1));
    EXPECT_EQ(handles[8], 0u);
    // A waiting request has status 0, which is neither in progress nor failed; an unknown handle
    // is a failure.
    EXPECT_EQ(queue.requestStatus(handles[0]), 0u);
    EXPECT_EQ(queue.requestStatus(999), kResultFailure);

    queue.invalidateRequestStamp(handles[0]); // not started yet: no effect
    // A budget of 4 is too small to finish an 11 polygon path, so the first request is caught in
    // mid-search.
    queue.updateQueue(4);
    EXPECT_TRUE(dtInProgress(queue.requestStatus(handles[0])));
    queue.invalidateRequestStamp(handles[0]);
    // Enough rounds to finish the requests and then let their results grow too old.
    for (int i = 0; i < 40; ++i)
        queue.updateQueue(30);
    dtPolyHandle path[32];
    int n = 0;
    // A value that neither check below expects, so a result call that fails to write the stamp is
    // noticed.
    uint32_t stamp = 7;
    // Finished long ago and never read: dropped.
    EXPECT_EQ(queue.requestResult(handles[1], path, &n, &stamp, 32), kResultFailure);

    dtPathRequestQueue fresh{};
    ASSERT_TRUE(fresh.initQueue(32, 256, mesh.get()));
    const uint32_t h1 = fresh.requestPath(cell(0, 0), cell(5, 5), a, b, &filter);
    const uint32_t h2 = fresh.requestPath(cell(0, 0), cell(5, 5), a, b, &filter);
    fresh.updateQueue(3);
    // The request has been started by the update above, so this time the invalidation takes hold,
    // and its result comes back with stamp 0.
    fresh.invalidateRequestStamp(h1);
    while (!dtSucceeded(fresh.requestStatus(h2)))
        fresh.updateQueue(3);
    ASSERT_EQ(fresh.requestResult(h1, path, &n, &stamp, 32), kResultSuccess);
    EXPECT_EQ(stamp, 0u);
    // The same 11 polygons as the L-shaped route, ending in cell (5, 5).
    EXPECT_EQ(n, 11);
    EXPECT_EQ(path[10], cell(5, 5));
    // The buffer size of 4 cuts the path short, yet the call still succeeds. This request was not
    // invalidated, so it carries the mesh's stamp.
    ASSERT_EQ(fresh.requestResult(h2, path, &n, &stamp, 4), kResultSuccess);
    EXPECT_EQ(stamp, mesh->stamp);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(fresh.requestStatus(h2), kResultFailure); // read: slot freed
    // A finished request survives two updates and is dropped on the third.
    const uint32_t h3 = fresh.requestPath(cell(0, 0), cell(0, 0), a, a, &filter);
    fresh.updateQueue(10);
    ASSERT_TRUE(dtSucceeded(fresh.requestStatus(h3)));
    fresh.updateQueue(10);
    fresh.updateQueue(10);
    EXPECT_TRUE(dtSucceeded(fresh.requestStatus(h3)));
    fresh.updateQueue(10);
    EXPECT_EQ(fresh.requestStatus(h3), kResultFailure);
    // The queues are released by hand, like the corridor in the fixture.
    queue.freeQueue();
    fresh.freeQueue();
}
} // namespace

#include "Runtime/Navigation/NavConnectors.h"

namespace
{
// A 4 x 4 tile with a two-way connector from cell (0, 0) to cell (3, 3).
class ConnectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mesh.reset(createNavMesh());
        dtMeshParams params{{0, 0, 0}, 4, 4, 1, 64};
        ASSERT_EQ(mesh->initialize(params, 1), kResultSuccess);
        NavTestTileDesc d;
        // Radius 0.5, two-way, side 255 and area 3, so the connector's polygon gets the flag 1 <<
        // 3.
        d.connectors.push_back({{0.5f, 0, 0.5f}, {3.5f, 0, 3.5f}, 0.5f, true, 255, 3});
        tile = makeNavTestTile(d);
        ASSERT_EQ(mesh->insertTile(tile.data(), int(tile.size()), 0, 0, &base), kResultSuccess);
        // The 16 cells take polygons 0 to 15, which makes the first connector polygon 16.
        con = base | 16;
        query.reset(createNavMeshQuery(mesh.get(), 64));
    }

    std::unique_ptr<dtNavMesh, CorridorDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, CorridorDeleter> query;
    std::vector<uint8_t> tile;
    dtTileHandle base = 0;
    dtPolyHandle con = 0;
};

TEST_F(ConnectorFixture, SettingsChangeTheConnectorAndAdvanceTheStamp)
{
    // Connector indices count from the first polygon after the cells: 16 - 16 = 0. A ground
    // polygon gives -1.
    EXPECT_EQ(connectorIndexOf(mesh.get(), con), 0);
    EXPECT_EQ(connectorIndexOf(mesh.get(), base | 3), -1);
    const uint32_t stamp = mesh->stamp;
    ASSERT_EQ(setConnectorCost(mesh.get(), con, 10.0f), kResultSuccess);
    dtQueryFilter filter;
    EXPECT_EQ(areaCostOf(mesh.get(), &filter, con), 10.0f);
    // As any negative cost is stored as -1, code that reads the override can compare with that one
    // value.
    ASSERT_EQ(setConnectorCost(mesh.get(), con, -3.0f), kResultSuccess);
    EXPECT_EQ(mesh->tileAtIndex(0)->offMeshCons[0].costOverride, -1.0f);
    // Both cost calls count, including the one that takes the override away.
    EXPECT_EQ(mesh->stamp, stamp + 2);

    ASSERT_EQ(setConnectorActive(mesh.get(), con, false), kResultSuccess);
    // Switching a connector off makes the filter reject it.
    EXPECT_FALSE(query->passesFilter(con, &filter));
    ASSERT_EQ(setConnectorActive(mesh.get(), con, true), kResultSuccess);
    EXPECT_TRUE(query->passesFilter(con, &filter));
    // Switching it on again has to bring back the exact bit of area 3, or filters that select by
    // area would treat it differently.
    EXPECT_EQ(mesh->tileAtIndex(0)->polys[16].flags, 1u << 3);

    uint32_t value = 0;
    ASSERT_EQ(setConnectorUserValue(mesh.get(), con, 77), kResultSuccess);
    ASSERT_EQ(connectorUserValue(mesh.get(), con, &value), kResultSuccess);
    EXPECT_EQ(value, 77u);
    // Polygon 2 is ground and handle 0 names no connector, so both calls fail.
    EXPECT_EQ(setConnectorCost(mesh.get(), base | 2, 1.0f), kResultFailure);
    EXPECT_EQ(connectorUserValue(mesh.get(), 0, &value), kResultFailure);

    // At the largest value the stamp wraps to 1 and skips 0, the stamp an invalidated path request
    // reports.
    mesh->stamp = 0xFFFFFFFFu;
    advanceMeshStamp(mesh.get());
    EXPECT_EQ(mesh->stamp, 1u);
}

TEST_F(ConnectorFixture, CorridorMovesOverTheLinkInEitherDirection)
{
    dtPolyCorridor corridor{};
    ASSERT_TRUE(corridor.initCorridor(mesh.get(), 16));
    const float goal[3] = {3.5f, 0, 2.5f};
    // Polygon 15 is cell (3, 3), where the connector ends, and 11 is cell (3, 2), which holds the
    // goal.
    const dtPolyHandle route[] = {base | 0, con, base | 15, base | 11};
    const float start[3] = {0.5f, 0, 0.505f}; // 0.005 from the connector's start
    corridor.resetCorridor(base | 0, start);
    corridor.replaceCorridorPath(goal, route, 4, false, query.get());
    float pts[4 * 3];
    uint8_t flags[4];
    dtPolyHandle refs[4];
    int n = 0;
    ASSERT_EQ(corridor.gatherCorners(pts, flags, refs, &n, 4, query.get()), kResultSuccess);
    ASSERT_EQ(n, 1); // the connector's entry is kept though the agent is within 0.01 of it
    EXPECT_EQ(flags[0], kStraightPathOffMesh);
    EXPECT_EQ(refs[0], con);

    float a[3], b[3];
    // Drops the path up to and including the connector, leaving polygons 15 and 11, and places the
    // corridor at the far end. a and b receive the end points in travel order.
    ASSERT_TRUE(corridor.moveOverOffMeshLink(con, a, b));
    EXPECT_EQ(corridor.path[0], base | 15);
    EXPECT_EQ(corridor.pathCount, 2);
    EXPECT_FLOAT_EQ(a[0], 0.5f);
    EXPECT_FLOAT_EQ(b[0], 3.5f);
    EXPECT_FLOAT_EQ(corridor.pos[2], 3.5f);
    // The connector is no longer on the path, so a second crossing is refused.
    EXPECT_FALSE(corridor.moveOverOffMeshLink(con, a, b));

    // Travelled backwards the ends swap.
    ASSERT_EQ(connectorEndPoints(mesh.get(), base | 15, con, a, b), kResultSuccess);
    EXPECT_FLOAT_EQ(a[0], 3.5f);
    EXPECT_FLOAT_EQ(b[0], 0.5f);
    // Polygon 15 is ground, not a connector, so there are no end points to return.
    EXPECT_EQ(connectorEndPoints(mesh.get(), 0, base | 15, a, b), kResultFailure);
    // This corridor is local to the test, and the fixture does not release it.
    corridor.freeCorridor();
}
} // namespace
