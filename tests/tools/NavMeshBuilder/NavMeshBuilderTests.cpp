// Meshes baked from test geometry load through the run-time reader and answer queries.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Navigation/NavReferenceSearch.h"
#include "tools/NavMeshBuilder/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
struct BakedDeleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { destroyNavMeshQuery(q); }
};

// An axis-aligned rectangle at height y, as two triangles facing up.
void addQuad(NavBuildGeometry& g, float x0, float z0, float x1, float z1, float y)
{
    const int b = int(g.verts.size() / 3);
    g.verts.insert(g.verts.end(), {x0, y, z0, x0, y, z1, x1, y, z1, x1, y, z0});
    g.tris.insert(g.tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A floor at 0, ten steps of 0.2 and a floor at 2, all 4 wide along x.
NavBuildGeometry stairsGeometry()
{
    NavBuildGeometry g;
    addQuad(g, 0, 0, 4, 4, 0);
    for (int i = 0; i < 10; ++i)
        addQuad(g, 4 + i * 0.5f, 0, 4.5f + i * 0.5f, 4, 0.2f * float(i + 1));
    addQuad(g, 9, 0, 13, 4, 2.0f);
    return g;
}

NavBuildGeometry flatGrid(int verticesPerSide)
{
    const float origin[3] = {0, 0, 0};
    return navGeometryFromHeightmap(std::vector<float>(size_t(verticesPerSide * verticesPerSide), 0.0f),
                                    verticesPerSide, verticesPerSide, 1.0f, origin);
}

class BakedMesh
{
public:
    explicit BakedMesh(const NavBuildResult& r)
    {
        mesh.reset(createNavMesh());
        status = mesh->loadMeshSet(r.meshSet.data(), int(r.meshSet.size()));
        query.reset(createNavMeshQuery(mesh.get(), 4096));
    }

    dtPolyHandle nearest(float x, float y, float z, float* at = nullptr) const
    {
        const float p[3] = {x, y, z}, ext[3] = {1.0f, 2.0f, 1.0f};
        dtPolyHandle h = 0;
        float tmp[3];
        query->findNearestPoly(p, ext, &filter, &h, at ? at : tmp);
        return h;
    }

    // Path polygons from a to b, or empty when the search fails.
    std::vector<dtPolyHandle> path(const float* a, const float* b) const
    {
        const dtPolyHandle ha = nearest(a[0], a[1], a[2]), hb = nearest(b[0], b[1], b[2]);
        if (!ha || !hb)
            return {};
        std::vector<dtPolyHandle> out(512);
        int n = 0;
        dtResult r = query->beginPathSearch(ha, hb, a, b, &filter);
        while (dtInProgress(r))
            r = query->continuePathSearch(1000, nullptr);
        if (dtFailed(query->finishPathSearch(out.data(), &n, 512)))
            return {};
        out.resize(size_t(n));
        return out;
    }

    // The A* route from a to b: its polygons, the entry points its search nodes hold and
    // the cost of the end node.
    NavReferenceRoute searched(const float* a, const float* b) const
    {
        NavReferenceRoute r{0.0f, path(a, b), {}};
        for (dtPolyHandle h : r.polys)
        {
            const dtSearchNode* node = query->pool->lookupNode(h);
            if (!node)
                return {FLT_MAX, {}, {}};
            r.entries.insert(r.entries.end(), node->pos, node->pos + 3);
            r.cost = node->cost;
        }
        return r;
    }

    dtResult status;
    std::unique_ptr<dtNavMesh, BakedDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, BakedDeleter> query;
    dtQueryFilter filter;
};

TEST(NavMeshBuilder, FlatGridBakesOneTileThatAnswersQueries)
{
    const float origin[3] = {0, 0, 0};
    const NavBuildGeometry g = navGeometryFromHeightmap(std::vector<float>(11 * 11, 0.0f), 11, 11, 1.0f, origin);
    NavBuildSettings s;
    s.tileSize = 48;
    const NavBuildResult r = buildNavMeshSet(g, s);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.tiles.size(), 1u);
    BakedMesh m(r);
    ASSERT_EQ(m.status, kResultSuccess);
    const dtMeshTile* tile = m.mesh->tileAt(0, 0, 0);
    ASSERT_NE(tile, nullptr);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        EXPECT_GE(tile->polys[i].vertCount, 3);
        EXPECT_LE(tile->polys[i].vertCount, kMaxPolyVerts);
    }
    // The agent radius keeps the walkable area 0.5 inside the edges.
    float at[3];
    ASSERT_NE(m.nearest(5, 0, 5, at), 0u);
    EXPECT_NEAR(at[0], 5.0f, 1e-3f);
    EXPECT_NEAR(at[1], 0.0f, 0.15f);
    ASSERT_NE(m.nearest(0.1f, 0, 5, at), 0u);
    EXPECT_NEAR(at[0], 0.5f, 0.26f);

    const float a[3] = {1, 0, 1}, b[3] = {9, 0, 9};
    const auto p = m.path(a, b);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), m.nearest(9, 0, 9));
    float pts[16 * 3];
    uint8_t flags[16];
    dtPolyHandle refs[16];
    int n = 0;
    ASSERT_TRUE(dtSucceeded(m.query->straightPath(a, b, p.data(), int(p.size()), pts, flags, refs, &n, 16)));
    EXPECT_EQ(n, 2); // nothing in the way on an open plane
}

TEST(NavMeshBuilder, FourByFourTilesLinkAcrossBorders)
{
    const float origin[3] = {0, 0, 0};
    const NavBuildGeometry g = navGeometryFromHeightmap(std::vector<float>(17 * 17, 0.0f), 17, 17, 1.0f, origin);
    NavBuildSettings s;
    s.tileSize = 16; // four units of 0.25
    const NavBuildResult r = buildNavMeshSet(g, s);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.tiles.size(), 16u);
    BakedMesh m(r);
    ASSERT_EQ(m.status, kResultSuccess);
    EXPECT_EQ(m.mesh->tileCount(), 16);

    // Every tile has border edges, and some of them are linked to the neighbour tile.
    int borderLinks = 0;
    for (int i = 0; i < m.mesh->tileCapacity; ++i)
    {
        const dtMeshTile* t = m.mesh->tileAtIndex(i);
        for (int p = 0; t->header && p < t->header->polyCount; ++p)
            for (uint32_t l = t->polys[p].firstLink; l != kNullLink; l = t->links[l].next)
                borderLinks += t->links[l].side != 255;
    }
    EXPECT_GT(borderLinks, 16 * 2);

    const float a[3] = {1, 0, 1}, b[3] = {15, 0, 15};
    const auto p = m.path(a, b);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), m.nearest(15, 0, 15));
    EXPECT_NE(m.mesh->tileByHandle(p.front()), m.mesh->tileByHandle(p.back()));
    for (size_t i = 0; i + 1 < p.size(); ++i)
    {
        float l[3], rr[3];
        EXPECT_EQ(m.query->portalPoints(p[i], p[i + 1], l, rr, nullptr, nullptr), kResultSuccess) << i;
    }
    float pts[16 * 3];
    uint8_t flags[16];
    dtPolyHandle refs[16];
    int n = 0;
    ASSERT_TRUE(dtSucceeded(m.query->straightPath(a, b, p.data(), int(p.size()), pts, flags, refs, &n, 16)));
    EXPECT_EQ(n, 2);
}

TEST(NavMeshBuilder, IslandsJoinOnlyThroughTheirOffMeshLink)
{
    NavBuildGeometry g;
    addQuad(g, 0, 0, 4, 4, 0);
    addQuad(g, 6, 0, 10, 4, 0);
    NavBuildSettings s;
    s.tileSize = 48;
    const float a[3] = {1, 0, 2}, b[3] = {9, 0, 2};
    {
        BakedMesh m(buildNavMeshSet(g, s));
        ASSERT_EQ(m.status, kResultSuccess);
        const auto p = m.path(a, b);
        ASSERT_FALSE(p.empty());
        EXPECT_NE(p.back(), m.nearest(9, 0, 2));
    }
    NavBuildConnector link{{3.4f, 0, 2}, {6.6f, 0, 2}};
    link.userValue = 42;
    const NavBuildResult r = buildNavMeshSet(g, s, {link});
    ASSERT_EQ(r.error, "");
    BakedMesh m(r);
    ASSERT_EQ(m.status, kResultSuccess);
    const auto p = m.path(a, b);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), m.nearest(9, 0, 2));
    int offMesh = 0;
    for (dtPolyHandle h : p)
    {
        const dtMeshTile* t;
        const dtPolygon* poly;
        ASSERT_EQ(m.mesh->tileAndPolyByHandle(h, &t, &poly), kResultSuccess);
        if (poly->type() == kPolyTypeOffMesh)
        {
            ++offMesh;
            EXPECT_EQ(t->offMeshCons[0].userValue, 42u);
            EXPECT_EQ(t->offMeshCons[0].side, 255);
        }
    }
    EXPECT_EQ(offMesh, 1);
    // Bidirectional: the way back works too.
    const auto back = m.path(b, a);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back(), m.nearest(1, 0, 2));
}

TEST(NavMeshBuilder, StairsJoinTwoFloorsAndWallsStayOut)
{
    NavBuildGeometry g = stairsGeometry();
    // A steep ramp beside the stairs is not walkable.
    const int b = int(g.verts.size() / 3);
    g.verts.insert(g.verts.end(), {0, 0, 6, 0, 0, 8, 1, 5, 8, 1, 5, 6});
    g.tris.insert(g.tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    NavBuildSettings s;
    s.tileSize = 64;
    const NavBuildResult r = buildNavMeshSet(g, s);
    ASSERT_EQ(r.error, "");
    BakedMesh m(r);
    ASSERT_EQ(m.status, kResultSuccess);
    const float a[3] = {1, 0, 2}, top[3] = {12, 2, 2};
    const auto p = m.path(a, top);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), m.nearest(12, 2, 2));
    float h = 0;
    ASSERT_EQ(m.query->polygonHeight(p.back(), top, &h), kResultSuccess);
    EXPECT_NEAR(h, 2.0f, 0.2f);
    float at[3];
    EXPECT_EQ(m.nearest(0.5f, 2.5f, 7, at), 0u);
}

// The A* cost is checked against navReferenceShortest, which finds the optimum L of the
// model where every polygon is entered at its portal's midpoint. The search enters a
// polygon where the first reaching node's position projects onto the portal, so its cost
// equals L only where that projection is the midpoint and the first reach comes through
// the best portal (straight runs along the centre line). Elsewhere its reported cost must
// be the reference price of its own polygons and entry points, and at least the straight
// distance; L is no bound there, as projected entries can cut corners midpoints cannot.
TEST(NavMeshBuilder, PathCostsAgreeWithAnIndependentSearch)
{
    NavBuildGeometry strip;
    addQuad(strip, 0, 0, 30, 4, 0);
    NavBuildGeometry islands;
    addQuad(islands, 0, 0, 4, 4, 0);
    addQuad(islands, 6, 0, 10, 4, 0);
    const std::vector<NavBuildConnector> link{{{3.4f, 0, 2}, {6.6f, 0, 2}}};
    struct Case
    {
        const char* name;
        NavBuildGeometry geometry;
        int tileSize;
        std::vector<NavBuildConnector> connectors;
        float a[3], b[3];
        bool optimal;
        float maxEdgeLength = 12.0f; // shorter edges split the open areas into more polygons
    };
    const Case cases[] = {
        {"stairs", stairsGeometry(), 24, {}, {1, 0, 2}, {12, 2, 2}, true},
        {"stairs down", stairsGeometry(), 16, {}, {12, 2, 2}, {1, 0, 2}, true},
        {"islands", islands, 48, link, {1, 0, 2}, {9, 0, 2}, true},
        {"strip", strip, 32, {}, {1, 0, 2}, {29, 0, 2}, true},
        {"flat grid", flatGrid(11), 48, {}, {1, 0, 1}, {9, 0, 9}, false, 2.0f},
        {"flat grid across", flatGrid(11), 48, {}, {1, 0, 8}, {9, 0, 2}, false, 2.0f},
        {"4x4 tiles", flatGrid(17), 16, {}, {1, 0, 1}, {15, 0, 15}, false},
        {"4x4 tiles across", flatGrid(17), 16, {}, {15, 0, 1}, {2, 0, 14}, false},
        {"4x4 tiles short", flatGrid(17), 16, {}, {3, 0, 7}, {11, 0, 7.5f}, false, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavBuildSettings s;
        s.tileSize = c.tileSize;
        s.maxEdgeLength = c.maxEdgeLength;
        const NavBuildResult r = buildNavMeshSet(c.geometry, s, c.connectors);
        ASSERT_EQ(r.error, "");
        BakedMesh m(r);
        ASSERT_EQ(m.status, kResultSuccess);
        const dtPolyHandle ha = m.nearest(c.a[0], c.a[1], c.a[2]), hb = m.nearest(c.b[0], c.b[1], c.b[2]);
        ASSERT_NE(ha, 0u);
        ASSERT_NE(hb, 0u);
        const NavReferenceRoute searched = m.searched(c.a, c.b);
        ASSERT_GT(searched.polys.size(), 1u);
        ASSERT_EQ(searched.polys.back(), hb);
        const NavReferenceRoute best = navReferenceShortest(m.mesh.get(), m.filter, ha, c.a, hb, c.b);
        ASSERT_LT(best.cost, FLT_MAX);
        const float tolerance = 1e-4f * best.cost;
        EXPECT_NEAR(searched.cost,
                    navReferenceRouteCost(m.mesh.get(), m.filter, searched.polys.data(), searched.entries.data(),
                                          int(searched.polys.size()), c.b),
                    tolerance);
        if (c.optimal)
            EXPECT_NEAR(searched.cost, best.cost, tolerance);
        else
            EXPECT_GE(searched.cost, dtDist3(c.a, c.b) - tolerance);
    }
}

TEST(NavMeshBuilder, BothSearchesFollowAreaCostsOfConnectors)
{
    // Two islands joined by a short link and, further along z, a long one.
    NavBuildGeometry g;
    addQuad(g, 0, 0, 4, 12, 0);
    addQuad(g, 6, 0, 10, 12, 0);
    std::vector<NavBuildConnector> links{{{3.4f, 0, 2}, {6.6f, 0, 2}}, {{3.4f, 0, 10}, {6.6f, 0, 10}}};
    const float a[3] = {1, 0, 9}, b[3] = {9, 0, 9};
    NavBuildSettings s;
    s.tileSize = 64;
    links[1].area = 3;
    for (const float nearCost : {1.0f, 50.0f})
    {
        SCOPED_TRACE(nearCost);
        BakedMesh m(buildNavMeshSet(g, s, links));
        ASSERT_EQ(m.status, kResultSuccess);
        m.filter.areaCost[3] = nearCost;
        const NavReferenceRoute searched = m.searched(a, b);
        const NavReferenceRoute best =
            navReferenceShortest(m.mesh.get(), m.filter, m.nearest(1, 0, 9), a, m.nearest(9, 0, 9), b);
        ASSERT_FALSE(best.polys.empty());
        ASSERT_FALSE(searched.polys.empty());
        EXPECT_NEAR(searched.cost,
                    navReferenceRouteCost(m.mesh.get(), m.filter, searched.polys.data(), searched.entries.data(),
                                          int(searched.polys.size()), b),
                    1e-4f * searched.cost);
        // Both take the link near z = 10 unless its cost makes it dearer than the detour.
        const auto viaNear = [&m](const NavReferenceRoute& route)
        {
            for (dtPolyHandle h : route.polys)
            {
                const dtMeshTile* t;
                const dtPolygon* p;
                if (dtSucceeded(m.mesh->tileAndPolyByHandle(h, &t, &p)) && p->type() == kPolyTypeOffMesh &&
                    std::fabs(t->verts[p->verts[0] * 3 + 2] - 10.0f) < 0.01f)
                    return true;
            }
            return false;
        };
        EXPECT_EQ(viaNear(best), nearCost == 1.0f);
        EXPECT_EQ(viaNear(searched), nearCost == 1.0f);
    }
}

TEST(NavMeshBuilder, BakedLShapedFloorAnswersMovesRaysAndNearestPolygons)
{
    // Walkable after the agent radius: x in [0.5, 9.5] for z in [0.5, 3.5], and x in
    // [0.5, 3.5] up to z = 9.5; the inner corner is at (3.5, 3.5).
    NavBuildGeometry g;
    addQuad(g, 0, 0, 10, 4, 0);
    addQuad(g, 0, 4, 4, 10, 0);
    NavBuildSettings s;
    s.tileSize = 24;
    const NavBuildResult r = buildNavMeshSet(g, s);
    ASSERT_EQ(r.error, "");
    BakedMesh m(r);
    ASSERT_EQ(m.status, kResultSuccess);
    const float a[3] = {8, 0, 2}, b[3] = {2, 0, 8};
    const dtPolyHandle ha = m.nearest(8, 0, 2);
    ASSERT_NE(ha, 0u);

    // The straight path turns only round the inner corner, which the agent radius bevels.
    const auto p = m.path(a, b);
    ASSERT_FALSE(p.empty());
    float pts[8 * 3];
    uint8_t flags[8];
    dtPolyHandle refs[8];
    int n = 0;
    ASSERT_TRUE(dtSucceeded(m.query->straightPath(a, b, p.data(), int(p.size()), pts, flags, refs, &n, 8)));
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 4);
    EXPECT_EQ(flags[0], kStraightPathStart);
    EXPECT_EQ(flags[n - 1], kStraightPathEnd);
    EXPECT_NEAR(pts[(n - 1) * 3 + 2], 8.0f, 1e-3f);
    const float reflex[3] = {4, 0, 4};
    for (int i = 1; i + 1 < n; ++i)
    {
        EXPECT_EQ(flags[i], 0) << i;
        EXPECT_NEAR(dtDist3(&pts[i * 3], reflex), 0.5f, 0.3f) << i;
    }

    // A ray across the corner leaves through the arm's far wall (z = 3.5 at x = 6.5).
    float t = 0, hit[3], normal[3];
    dtPolyHandle crossed[16];
    ASSERT_EQ(m.query->castRay(ha, a, b, &m.filter, &t, hit, normal, crossed, &n, 16), kResultSuccess);
    EXPECT_NEAR(t, 0.25f, 0.06f);
    EXPECT_NEAR(hit[2], 3.5f, 0.3f);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0f, 1e-3f);

    // A move into that wall stops on it and slides along it.
    const float into[3] = {7, 0, 6};
    float moved[3];
    ASSERT_EQ(m.query->slideAlongSurface(ha, a, into, &m.filter, moved, crossed, &n, 16), kResultSuccess);
    EXPECT_NEAR(moved[0], 7.0f, 1e-3f);
    EXPECT_NEAR(moved[2], 3.5f, 0.3f);

    // The same tiles without their bounds trees find the same nearest polygons.
    std::vector<std::vector<uint8_t>> bare = r.tiles;
    std::unique_ptr<dtNavMesh, BakedDeleter> linear(createNavMesh());
    ASSERT_EQ(linear->initialize(r.params, int(bare.size())), kResultSuccess);
    for (auto& tile : bare)
    {
        reinterpret_cast<dtTileHeader*>(tile.data())->boundsNodeCount = 0;
        ASSERT_EQ(linear->insertTile(tile.data(), int(tile.size()), 0, 0, nullptr), kResultSuccess);
    }
    std::unique_ptr<dtNavMeshQuery, BakedDeleter> linearQuery(createNavMeshQuery(linear.get(), 64));
    int found = 0;
    for (float x = -0.25f; x < 10.5f; x += 0.7f)
        for (float z = -0.25f; z < 10.5f; z += 0.7f)
        {
            const float at[3] = {x, 0.3f, z}, ext[3] = {1.0f, 2.0f, 1.0f};
            dtPolyHandle h1 = 0, h2 = 0;
            float n1[3], n2[3];
            m.query->findNearestPoly(at, ext, &m.filter, &h1, n1);
            linearQuery->findNearestPoly(at, ext, &m.filter, &h2, n2);
            ASSERT_EQ(h1 != 0, h2 != 0) << x << "," << z;
            if (!h1)
                continue;
            ++found;
            EXPECT_NEAR(dtDist3(at, n1), dtDist3(at, n2), 1e-4f) << x << "," << z;
        }
    EXPECT_GT(found, 50);
}

TEST(NavMeshBuilder, BadInputIsRefused)
{
    NavBuildSettings s;
    EXPECT_NE(buildNavMeshSet(NavBuildGeometry{}, s).error, "");
    NavBuildGeometry g;
    addQuad(g, 0, 0, 4, 4, 0);
    g.tris.back() = 99;
    EXPECT_NE(buildNavMeshSet(g, s).error, "");
    g.tris.back() = 0;
    s.cellSize = 0;
    EXPECT_NE(buildNavMeshSet(g, s).error, "");
}
} // namespace
