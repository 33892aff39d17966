// Meshes baked from test geometry load through the run-time reader and answer queries.
#include "Runtime/Navigation/NavMeshQuery.h"
#include "tools/NavMeshBuilder/NavMeshBuilder.h"

#include <gtest/gtest.h>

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
    NavBuildGeometry g;
    addQuad(g, 0, 0, 4, 4, 0);
    const int steps = 10;
    for (int i = 0; i < steps; ++i)
        addQuad(g, 4 + i * 0.5f, 0, 4.5f + i * 0.5f, 4, 0.2f * float(i + 1));
    addQuad(g, 9, 0, 13, 4, 2.0f);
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
