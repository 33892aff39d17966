// Obstacle carving: holes cut into tiles, byte-identical results whatever the obstacles'
// order, restoring the baked tile, touching only overlapped tiles, and agents re-planning.
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Navigation/Components/NavigationTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace
{
// Everything of a tile but its links, which carry salted handles and link-pool order.
std::vector<uint8_t> TileShape(const dtMeshTile* tile)
{
    // Raw bytes are compared, floats included, so two shapes are equal only if the tiles match bit
    // for bit. Element counts come from the header, and an array with a count of 0 adds nothing.
    std::vector<uint8_t> out;
    auto put = [&out](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    const dtTileHeader& h = *tile->header;
    put(&h, sizeof h);
    put(tile->verts, size_t(h.vertCount) * 12);
    for (int i = 0; i < h.polyCount; ++i)
    {
        // Polygons are copied field by field, since copying the whole struct would bring in the
        // link data that must stay out of the comparison.
        const dtPolygon& p = tile->polys[i];
        put(p.verts, sizeof p.verts);
        put(p.neis, sizeof p.neis);
        put(&p.flags, sizeof p.flags);
        put(&p.vertCount, 2);
    }
    put(tile->detailMeshes, size_t(h.detailMeshCount) * sizeof(dtDetailMesh));
    put(tile->detailVerts, size_t(h.detailVertCount) * 12);
    put(tile->detailTris, size_t(h.detailTriCount) * 8);
    put(tile->boundsNodes, size_t(h.boundsNodeCount) * sizeof(dtBoundsNode));
    put(tile->offMeshCons, size_t(h.offMeshCount) * sizeof(dtOffMeshConnector));
    return out;
}

// Fixture for the obstacle tests. Obstacles are mostly placed on tile 0, with tile 1 as the
// neighbour that should stay untouched, and original keeps the uncarved shape of tile 0 for later
// comparison.
class CarvingTest : public NavigationTest
{
protected:
    // Two 8 x 8 tiles side by side along x; handles with room for maxPolys polygons a tile.
    void LoadTwoTiles(int maxPolys = 1 << 12)
    {
        for (int x = 0; x < 2; ++x)
        {
            NavTestTileDesc d;
            d.tileX = x;
            // Tile 0 covers x from 0 to 8 and tile 1 from 8 to 16, each as 64 cells of one metre.
            // The tile index and the origin have to agree.
            d.origin[0] = float(8 * x);
            d.cols = d.rows = 8;
            // The carver widens obstacles by this agent radius, so the holes in these tests reach
            // 0.25 beyond the boxes.
            d.radius = 0.25f;
            baked[x] = makeNavTestTile(d);
        }
        asset = LoadScene(MeshSet({{0, 0, 0}, 8, 8, 4, maxPolys}, {baked[0], baked[1]}));
        ASSERT_NE(asset->GetMesh(), nullptr);
        ASSERT_EQ(asset->GetMesh()->tileCount(), 2);
        // Taken before any obstacle exists, so it stands for the baked tile as the mesh placed it.
        original = TileShape(Tile(0));
    }

    NavMeshObstacle* Box(const char* name, const Vector3f& position, float radius)
    {
        Zozez::GameObject* object = MakeObject(name, position);
        NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*object);
        obstacle->SetRadius(radius);
        obstacle->SetHeight(1.0f);
        obstacle->SetCarving(true);
        // Comes after SetCarving, as it acts on that flag: the obstacle moves to the carver's list
        // and is cut in at the next step.
        obstacle->UpdateCarvingRegistration();
        return obstacle;
    }

    bool Walkable(float x, float z) const
    {
        // The search box reaches just 0.05 sideways, so a polygon beside a hole is not taken for
        // one under the point, while 1.0 up and down allows for height differences.
        const float p[3] = {x, 0, z}, ext[3] = {0.05f, 1.0f, 0.05f};
        dtQueryFilter filter;
        // Zero is the handle of no polygon; the result is read from it alone, so it must be zero
        // before the search.
        dtPolyHandle ref = 0;
        float nearest[3];
        asset->GetQuery()->findNearestPoly(p, ext, &filter, &ref, nearest);
        return ref != 0;
    }

    const dtMeshTile* Tile(int i) const { return asset->GetMesh()->tileAtIndex(i); }

    std::vector<uint8_t> baked[2];
    std::vector<uint8_t> original;
    NavMesh* asset = nullptr;
};

TEST_F(CarvingTest, CutsAHoleAndRestoresTheBakedTileWhenTheObstacleGoes)
{
    LoadTwoTiles();
    // Rebuilding a tile changes its salt, so an unchanged salt shows that the tile was left alone.
    const uint32_t untouchedSalt = Tile(1)->salt;
    // The box covers z from 3 to 5 and its hole, widened by 0.25, reaches 5.25. So z = 5.1 is cut
    // away and z = 6 remains.
    NavMeshObstacle* obstacle = Box("box", Vector3f(3, 0.5f, 4), 1.0f);
    Step(1);
    EXPECT_FALSE(Walkable(3, 4));
    EXPECT_FALSE(Walkable(3, 5.1f)) << "widened by the agent radius";
    EXPECT_TRUE(Walkable(3, 6));
    EXPECT_EQ(Tile(0)->header->boundsNodeCount, 0);
    EXPECT_EQ(Tile(1)->salt, untouchedSalt) << "a tile the obstacle does not overlap is not rebuilt";

    // Disabling takes the obstacle out of the carver; the tile it had cut is restored at the next
    // step.
    obstacle->SetEnabled(false);
    Step(1);
    EXPECT_TRUE(Walkable(3, 4));
    EXPECT_EQ(TileShape(Tile(0)), original);
}

TEST_F(CarvingTest, ResultDoesNotDependOnRegistrationOrder)
{
    LoadTwoTiles();
    // Widened by 0.25, a reaches x = 3.55 and b begins at x = 3.15. The holes overlap, so the
    // order of cutting could show in the result.
    NavMeshObstacle* a = Box("a", Vector3f(2.5f, 0.5f, 3), 0.8f);
    NavMeshObstacle* b = Box("b", Vector3f(4, 0.5f, 3.5f), 0.6f);
    Step(1);
    const std::vector<uint8_t> first = TileShape(Tile(0));
    // Without this check, two runs that carved nothing would also count as equal.
    EXPECT_NE(first, original);
    // Both go before the second round, so that it starts from the same baked tile as the first.
    a->SetEnabled(false);
    b->SetEnabled(false);
    Step(1);
    ASSERT_EQ(TileShape(Tile(0)), original);

    // The same two boxes as new objects, registered in the opposite order.
    Box("b again", Vector3f(4, 0.5f, 3.5f), 0.6f);
    Box("a again", Vector3f(2.5f, 0.5f, 3), 0.8f);
    Step(1);
    EXPECT_EQ(TileShape(Tile(0)), first);
}

TEST_F(CarvingTest, ACarveNeedingMorePolygonsThanHandlesHoldLeavesTheTileUncarved)
{
    LoadTwoTiles(64); // the 64 cells fill the polygon bits
    // Turned 45 degrees, the box cuts many cells into several pieces each.
    NavMeshObstacle* box = Box("box", Vector3f(3, 0.5f, 4), 1.0f);
    // A square box in line with the grid would cut few cells. The turn by a quarter of pi makes
    // its edges cross cells slantwise, which pushes the polygon count past 64.
    TransformOf(*box->GetGameObjectPtr()).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7853982f));
    LogCapture log;
    Step(1);
    EXPECT_TRUE(log.Contains("NavMesh carving failed. Too many polygons created (")) << log.Text();
    EXPECT_TRUE(log.Contains(" where maximum is 64)")) << log.Text();
    // The carve is given up as a whole: the ground under the box stays walkable and the tile keeps
    // its baked bytes.
    EXPECT_TRUE(Walkable(3, 4));
    EXPECT_EQ(TileShape(Tile(0)), original);
}

TEST_F(CarvingTest, MovesBelowTheThresholdDoNotRecarve)
{
    LoadTwoTiles();
    NavMeshObstacle* obstacle = Box("box", Vector3f(3, 0.5f, 4), 0.5f);
    obstacle->SetMoveThreshold(0.5f);
    // The carver is updated directly instead of through Step, because its return value tells
    // whether anything was carved again.
    NavMeshCarving& carving = *Manager().GetCarving();
    EXPECT_TRUE(carving.Update()) << "a new obstacle is carved at once";
    Transform& transform = TransformOf(*obstacle->GetGameObjectPtr());
    // 0.4 from the carved position at x = 3, below the threshold of 0.5.
    transform.SetPosition(Vector3f(3.4f, 0.5f, 4));
    EXPECT_FALSE(carving.Update());
    // Just 0.2 from the last position but 0.6 from the carved one. The distance counts from where
    // the obstacle was last carved, so slow drift still adds up to a new carve.
    transform.SetPosition(Vector3f(3.6f, 0.5f, 4));
    EXPECT_TRUE(carving.Update());
    // The carve made x = 3.6 the new reference, so standing still asks for nothing.
    EXPECT_FALSE(carving.Update());
}

TEST_F(CarvingTest, AgentReplansAroundAWallDroppedOnItsPath)
{
    LoadTwoTiles();
    Zozez::GameObject* walker = MakeObject("walker", Vector3f(1.5f, 0, 4));
    NavMeshAgent* agent = Add<NavMeshAgent>(*walker);
    agent->m_Radius = 0.25f;
    agent->UpdateParams();
    const Vector3f goal(14.5f, 0, 4);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Gives the agent a path and some motion first, so that the wall falls on a path already in
    // use.
    Step(5);
    // A wall across x = 8 from z = 0 to z = 6, leaving a way round at the top.
    Zozez::GameObject* wall = MakeObject("wall", Vector3f(8, 0.5f, 3));
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*wall);
    obstacle->SetCarving(true);
    // Registered before its size is set, which is fine because nothing is carved until the next
    // step.
    obstacle->UpdateCarvingRegistration();
    // With radius 1 the wall covers x from 7.5 to 8.5 and z from -0.2 to 6.2. Widened by 0.25 it
    // leaves a passage from z = 6.45 to 8, and it cuts both tiles because their border lies at x =
    // 8.
    TransformOf(*wall).SetLocalScale(Vector3f(0.5f, 1, 3.2f));
    obstacle->SetRadius(1.0f);
    obstacle->SetHeight(1.0f);
    float maxZ = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        Step(1);
        const Vector3f p = TransformOf(*walker).GetPosition();
        maxZ = std::fmax(maxZ, p.z);
        // The tested area is a little smaller than the hole, so an agent brushing the edge does
        // not fail the test.
        EXPECT_FALSE(std::fabs(p.x - 8) < 0.5f && p.z < 6.0f) << "walked through the wall at frame " << i;
    }
    // Together with the arrival below, this shows that the agent went round the open end.
    EXPECT_GT(maxZ, 6.0f);
    const Vector3f end = TransformOf(*walker).GetPosition();
    EXPECT_LT(std::hypot(end.x - goal.x, end.z - goal.z), 0.2f);
}
} // namespace

namespace
{
// One sloped 8 x 8 tile whose detail is a height mesh, with two off-mesh connectors; an
// obstacle carved straight into it through CarveTile.
TEST(CarveTileTest, KeepsConnectorsBorderCodesAndHeightMeshHeights)
{
    NavTestTileDesc d;
    d.cols = d.rows = 8;
    d.radius = 0.25f;
    d.height = [](float x, float z) { return 0.1f * x + 0.05f * z; };
    // The ends lie on the slope: 0.1 * 0.5 + 0.05 * 0.5 = 0.075 and 0.05 + 0.325 = 0.375. Both
    // connectors also keep clear of the obstacle.
    d.connectors.push_back({{0.5f, 0.075f, 0.5f}, {0.5f, 0.375f, 6.5f}, 0.5f});
    d.connectors.push_back({{7.5f, 0.775f, 0.5f}, {7.5f, 1.075f, 6.5f}, 0.5f});
    std::vector<uint8_t> blob = makeNavTestTile(d);
    navTestHeader(blob)->flags |= kTileHeaderFlagHeightMesh;
    // A copy by value, for comparing flags and counts after the carve has replaced the tile.
    const dtTileHeader before = *navTestHeader(blob);

    dtNavMesh* mesh = createNavMesh();
    ASSERT_EQ(mesh->initialize({{0, 0, 0}, 8, 8, 1, 1 << 10}, 1), kResultSuccess);
    ASSERT_EQ(mesh->insertTile(blob.data(), int(blob.size()), 0, 0, nullptr), kResultSuccess);
    dtNavMeshQuery* query = createNavMeshQuery(mesh, 64);
    // A height-mesh tile answers heights only through the height query.
    HeightMeshQuery heights(nullptr, 0.525f);
    setHeightQuery(query, &heights);
    // The connectors' end vertices (the tile's last four) as the mesh placed them.
    const dtMeshTile* baked = mesh->tileAtIndex(0);
    // Copied out because the tile's vertex array is replaced by the carve. The last four vertices
    // give 12 floats, six for each connector.
    const std::vector<float> ends(baked->verts + (before.vertCount - 4) * 3, baked->verts + before.vertCount * 3);

    CarveObstacle o{};
    o.matrix.SetIdentity();
    // Column 3 of the matrix is the translation, here the box centre (3.5, 0.5, 3.3).
    o.matrix.Get(0, 3) = 3.5f;
    o.matrix.Get(1, 3) = 0.5f;
    o.matrix.Get(2, 3) = 3.3f;
    o.halfExtents = Vector3f(0.7f, 1.0f, 0.7f);
    // The caller must supply bounds that match the matrix and the extents: 3.5 - 0.7 = 2.8 up to
    // 3.5 + 0.7 = 4.2 along x, and likewise for y and z.
    o.bounds = {{2.8f, -0.5f, 2.6f}, {4.2f, 1.5f, 4.0f}};
    ASSERT_TRUE(CarveTile(mesh, mesh->tileAtIndex(0), {o}));

    const dtMeshTile* tile = mesh->tileAtIndex(0);
    const dtTileHeader& h = *tile->header;
    EXPECT_EQ(h.offMeshCount, 2);
    EXPECT_EQ(h.boundsNodeCount, 0);
    // The connectors remain the last polygons of the tile, so the base moves with the number of
    // ground pieces.
    EXPECT_EQ(h.offMeshBase, h.polyCount - 2);
    EXPECT_EQ(h.flags, before.flags);
    // The connectors' four vertices stay at the end of the vertex array, behind V ground vertices.
    // Connector i owns V + 2i and V + 2i + 1.
    const int V = h.vertCount - 4;
    for (int i = 0; i < 2; ++i)
    {
        const dtPolygon& p = tile->polys[h.offMeshBase + i];
        EXPECT_EQ(p.verts[0], V + 2 * i);
        EXPECT_EQ(p.verts[1], V + 2 * i + 1);
        EXPECT_EQ(tile->offMeshCons[i].poly, h.offMeshBase + i);
        // Six floats cover both end points, as the two vertices lie next to each other.
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(tile->verts[(V + 2 * i) * 3 + k], ends[size_t(i * 6 + k)], 1e-3f); // linking re-places them
    }
    int borderSides = 0;
    // Ground polygons alone are checked, as connectors start at offMeshBase and have no border
    // edges.
    for (int i = 0; i < h.offMeshBase; ++i)
        for (int e = 0; e < tile->polys[i].vertCount; ++e)
        {
            const uint16_t code = tile->polys[i].neis[e];
            if (code & 0x8000)
            {
                EXPECT_TRUE(code == 0x8000 || code == 0x8002 || code == 0x8004 || code == 0x8006) << code;
                // Turns the side codes 0, 2, 4 and 6 into bits 0 to 3: code 0x8006 sets bit 3,
                // which adds 8. All four sides together give 15.
                borderSides |= 1 << ((code & 7) / 2);
            }
        }
    EXPECT_EQ(borderSides, 15) << "every side of the tile keeps its border edges";

    // Heights of the carved pieces still come from the slope's height mesh.
    dtQueryFilter filter;
    // The widened hole spans x from 2.55 to 4.45 and z from 2.35 to 4.25. Three points lie just
    // outside it, on cut pieces, and one far away.
    for (const auto& [x, z] : {std::pair{2.3f, 3.3f}, std::pair{4.6f, 2.2f}, std::pair{3.5f, 4.4f}, std::pair{6.2f, 6.7f}})
    {
        // The points start at y = 1 although the slope is lower there, so a vertical reach of 2 is
        // needed to find it.
        const float p[3] = {x, 1.0f, z}, ext[3] = {0.05f, 2.0f, 0.05f};
        dtPolyHandle ref = 0;
        float nearest[3];
        query->findNearestPoly(p, ext, &filter, &ref, nearest);
        ASSERT_NE(ref, 0u) << x << ", " << z;
        float height = -1.0f;
        ASSERT_FALSE(dtFailed(query->polygonHeight(ref, p, &height)));
        EXPECT_NEAR(height, 0.1f * x + 0.05f * z, 1e-3f) << x << ", " << z;
    }
    // The query goes first, as it works on the mesh.
    destroyNavMeshQuery(query);
    destroyNavMesh(mesh);
}
} // namespace

namespace
{
// A carve replaces the tile and with it the handles of its polygons, the connector's included. The
// agent is caught in mid-crossing and must come out of the rebuild with a valid handle.
TEST_F(NavigationTest, AnAgentOnABakedLinkKeepsTraversingWhenCarvingRebuildsItsTile)
{
    NavTestTileDesc d;
    d.cols = 12;
    d.rows = 8;
    d.radius = 0.25f;
    // Column 5 gets no ground, which leaves a gap from x = 5 to x = 6 over the tile's full depth.
    // The connector is then the single way across.
    d.area = [](int c, int) { return c == 5 ? -1 : 0; };
    d.connectors.push_back({{4.5f, 0, 2.5f}, {6.5f, 0, 2.5f}, 0.5f});
    NavMesh* asset = LoadScene(MeshSet({{0, 0, 0}, 12, 8, 1, 1 << 10}, {makeNavTestTile(d)}));
    Zozez::GameObject* walker = MakeObject("walker", Vector3f(1.5f, 0, 2.5f));
    NavMeshAgent* agent = Add<NavMeshAgent>(*walker);
    agent->m_Speed = 1.0f;
    agent->UpdateParams();
    ASSERT_TRUE(agent->SetDestination(Vector3f(10.5f, 0, 2.5f)));
    int frames = 0;
    // Steps until the agent is on the link; zero means it is on none. The limit of 200 ends the
    // loop if it never gets there, and the check below then fails.
    while (agent->GetOffMeshTraversal() == 0 && ++frames < 200)
        Step(1);
    ASSERT_NE(agent->GetOffMeshTraversal(), 0u);
    const uint32_t salt = asset->GetMesh()->tileAtIndex(0)->salt;

    // Four metres from the link along z: near enough to rebuild the same tile, too far to cut the
    // link itself.
    NavMeshObstacle* box = Add<NavMeshObstacle>(*MakeObject("box", Vector3f(2, 0.5f, 6.5f)));
    box->SetCarving(true);
    box->UpdateCarvingRegistration();
    Step(1);
    ASSERT_NE(asset->GetMesh()->tileAtIndex(0)->salt, salt) << "the tile was rebuilt";
    // Read again after the rebuild, since the handle from before carries the old salt.
    const dtPolyHandle link = agent->GetOffMeshTraversal();
    ASSERT_NE(link, 0u) << "still on the link";
    EXPECT_TRUE(asset->GetMesh()->isValidPolyHandle(link)) << "with the rebuilt tile's salt";
    // The crossing and the rest of the walk must finish as if nothing had been rebuilt.
    Step(200);
    EXPECT_NEAR(TransformOf(*walker).GetPosition().x, 10.5f, 0.05f);
}
} // namespace
