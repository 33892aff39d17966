// Agents, obstacles and links in a scene: walking to destinations, the manager's lists
// and frame order, parameters from the transform, crossing a gap over a link, and the
// settings of links written from outside.
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"
#include "tests/Runtime/Navigation/Components/NavigationTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace
{
// Distance on the ground plane; y is left out, so a height offset of an agent does not count as
// distance to its goal.
float Dist2D(const Vector3f& a, const Vector3f& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

NavTestTileDesc Floor(int size)
{
    // One cell is a metre wide, so size is also the length of a side in metres.
    NavTestTileDesc d;
    d.cols = d.rows = size;
    d.radius = 0.3f;
    return d;
}

TEST_F(NavigationTest, AgentsOfTwoSizesReachTheirDestinationsAndStop)
{
    LoadScene(FlatMeshSet(Floor(16)));
    Zozez::GameObject* small = MakeObject("small", Vector3f(2, 0, 2));
    Zozez::GameObject* large = MakeObject("large", Vector3f(13, 0, 3));
    NavMeshAgent* a = Add<NavMeshAgent>(*small);
    NavMeshAgent* b = Add<NavMeshAgent>(*large);
    a->m_Radius = 0.3f;
    b->m_Radius = 0.7f;
    // Far larger than its radius, so b has to halt well before the goal while a walks right up to
    // its own.
    b->m_StoppingDistance = 3.0f;
    // The fields are plain members; the crowd gets the new values when UpdateParams passes them
    // on.
    a->UpdateParams();
    b->UpdateParams();
    // An index of -1 means the agent is not in the crowd, and it could then not take a
    // destination.
    ASSERT_NE(a->GetCrowdIndex(), -1);
    ASSERT_NE(b->GetCrowdIndex(), -1);
    const Vector3f goalA(13, 0, 13), goalB(3, 0, 12);
    ASSERT_TRUE(a->SetDestination(goalA));
    ASSERT_TRUE(b->SetDestination(goalB));
    Step(200);
    EXPECT_LT(Dist2D(TransformOf(*small).GetPosition(), goalA), 0.1f);
    const float db = Dist2D(TransformOf(*large).GetPosition(), goalB);
    // Stopped within its stopping distance, outside the arrival-braking range (2 radii).
    EXPECT_LT(db, 3.0f);
    EXPECT_GT(db, 1.4f);
    EXPECT_TRUE(b->IsStopped());
    // The heading follows the last motion: b walked towards -x (and +z).
    const Vector3f forward = RotateVectorByQuat(TransformOf(*large).GetRotation(), Vector3f(0, 0, 1));
    EXPECT_LT(forward.x, 0.0f);
}

TEST_F(NavigationTest, UnregisteringMovesTheLastAgentIntoTheGap)
{
    LoadScene(FlatMeshSet(Floor(8)));
    NavMeshAgent* agents[3];
    for (int i = 0; i < 3; ++i)
        agents[i] = Add<NavMeshAgent>(*MakeObject("agent", Vector3f(1.5f + 2.0f * float(i), 0, 2)));
    // Removal fills the gap with the last entry instead of shifting the list: the third agent
    // moves to slot 0 and its stored index follows, while the middle one keeps its place. List
    // order is therefore not registration order.
    agents[0]->SetEnabled(false);
    ASSERT_EQ(Manager().GetAgents().size(), 2u);
    EXPECT_EQ(Manager().GetAgents()[0], agents[2]);
    EXPECT_EQ(agents[2]->ManagerIndex(), 0);
    EXPECT_EQ(agents[0]->ManagerIndex(), -1);
    EXPECT_EQ(agents[0]->GetCrowdIndex(), -1);
}

TEST_F(NavigationTest, AgentParametersComeFromTheTransformAndAreClamped)
{
    LoadScene(FlatMeshSet(Floor(8)));
    Zozez::GameObject* object = MakeObject("scaled", Vector3f(4, 0, 4));
    // Three unequal factors, so a radius or height scaled by the wrong axis would give another
    // number.
    TransformOf(*object).SetLocalScale(Vector3f(2, 3, 0.5f));
    NavMeshAgent* agent = Add<NavMeshAgent>(*object);
    // Priorities are limited to 0..99 and turned round for the crowd: 150 becomes 99 and is passed
    // on as 0, while -3 becomes 0 and is passed on as 99.
    agent->avoidancePriority = 150;
    agent->m_Speed = -1.0f;
    agent->UpdateParams();
    const dtMemberParams p = agent->BuildParams();
    EXPECT_FLOAT_EQ(p.radius, 1.0f);
    EXPECT_FLOAT_EQ(p.height, 6.0f);
    EXPECT_EQ(p.priority, 0);
    // The negative speed is corrected in the component itself, not just in the parameters built
    // from it.
    EXPECT_EQ(agent->m_Speed, 0.0f);
    agent->avoidancePriority = -3;
    agent->UpdateParams();
    EXPECT_EQ(agent->BuildParams().priority, 99);
    ASSERT_NE(agent->GetCrowdIndex(), -1);
    // The crowd holds its own copy of the parameters, so this checks that the scaled radius has
    // reached it.
    EXPECT_FLOAT_EQ(Manager().GetCrowd()->member(agent->GetCrowdIndex())->params.radius, 1.0f);
}

TEST_F(NavigationTest, AgentsLeaveAndRejoinTheCrowdWithTheMesh)
{
    // Kept so that the second asset can be built from the same bytes.
    const std::vector<uint8_t> set = FlatMeshSet(Floor(8));
    LoadScene(set);
    NavMeshAgent* agent = Add<NavMeshAgent>(*MakeObject("agent", Vector3f(3, 0, 3)));
    ASSERT_NE(agent->GetCrowdIndex(), -1);

    // Taking the mesh away removes agents from the crowd but not from the manager's list, which is
    // what lets them return later.
    m_Settings->SetNavMesh(nullptr);
    m_Settings->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_FALSE(Manager().HasNavMesh());
    EXPECT_EQ(agent->GetCrowdIndex(), -1);
    EXPECT_EQ(Manager().GetAgents().size(), 1u);
    {
        // The inner block limits the capture to the message of the refused call.
        LogCapture log;
        EXPECT_FALSE(agent->SetDestination(Vector3f(5, 0, 5)));
        EXPECT_TRUE(log.Contains(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    }

    NavMesh* asset = m_Objects.Make<NavMesh>();
    asset->SetMeshData(set);
    m_Settings->SetNavMesh(asset);
    // Loading the new mesh puts the registered agent back into a crowd; nothing is called on the
    // agent itself.
    m_Settings->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_TRUE(Manager().HasNavMesh());
    EXPECT_NE(agent->GetCrowdIndex(), -1);
}

TEST_F(NavigationTest, ObstacleJoinsTheCrowdWithItsScaledShape)
{
    LoadScene(FlatMeshSet(Floor(8)));
    Zozez::GameObject* parent = MakeObject("parent", Vector3f(4, 0, 4));
    // The child inherits this scale. Its radius takes the larger horizontal factor: 0.5 * 3 = 1.5.
    TransformOf(*parent).SetLocalScale(Vector3f(2, 1, 3));
    Zozez::GameObject* child = MakeObject("child");
    TransformOf(*child).SetParent(&TransformOf(*parent), 0);
    // Puts the child at the parent's origin, so the crowd obstacle's position has to come out as
    // the world x of 4, not the local 0.
    TransformOf(*child).SetLocalPosition(Vector3f::zero);
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*child);
    obstacle->SetRadius(0.5f);
    ASSERT_NE(obstacle->CrowdIndex(), -1);
    const dtCrowdObstacle* record = Manager().GetCrowd()->crowdObstacle(obstacle->CrowdIndex());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->radius, 1.5f);
    EXPECT_FLOAT_EQ(record->pos[0], 4.0f);

    // Switched to carving it leaves the crowd; switched back it returns.
    obstacle->SetCarving(true);
    // The flag and the registration are separate steps: this call moves the obstacle between the
    // crowd and the carver according to the flag.
    obstacle->UpdateCarvingRegistration();
    EXPECT_EQ(obstacle->CrowdIndex(), -1);
    obstacle->SetCarving(false);
    obstacle->UpdateCarvingRegistration();
    EXPECT_NE(obstacle->CrowdIndex(), -1);

    // A later mesh load gives every registered obstacle without one a crowd obstacle,
    // carving or not.
    obstacle->SetCarving(true);
    obstacle->UpdateCarvingRegistration();
    ASSERT_EQ(obstacle->CrowdIndex(), -1);
    m_Settings->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_NE(obstacle->CrowdIndex(), -1);
    // It is now in both lists, so neither index may be taken as proof that the other is -1.
    EXPECT_NE(obstacle->CarvingIndex(), -1);
}

TEST_F(NavigationTest, AgentCrossesAGapOverARunTimeLink)
{
    NavTestTileDesc d = Floor(12);
    // The missing column splits the floor into two halves with no ground path between them, so
    // reaching the goal needs the link.
    d.area = [](int c, int) { return c == 5 ? -1 : 0; };
    LoadScene(FlatMeshSet(d));
    Zozez::GameObject* from = MakeObject("from", Vector3f(4.5f, 0, 6.5f));
    Zozez::GameObject* to = MakeObject("to", Vector3f(6.5f, 0, 6.5f));

    OffMeshLink* blocked = Add<OffMeshLink>(*MakeObject("blocked link"));
    // Layer 1 is the one named Not Walkable, and a link on it gets no connection even though both
    // its ends are valid.
    blocked->m_NavMeshLayer = 1;
    blocked->SetStart(&TransformOf(*from));
    blocked->SetEnd(&TransformOf(*to));
    OffMeshLink* link = Add<OffMeshLink>(*MakeObject("link"));
    link->SetStart(&TransformOf(*from));
    link->SetEnd(&TransformOf(*to));
    blocked->Rebuild();
    link->Rebuild();
    Step(1);
    EXPECT_EQ(blocked->GetConnectionHandle(), 0u);
    ASSERT_NE(link->GetConnectionHandle(), 0u);

    Zozez::GameObject* walker = MakeObject("walker", Vector3f(1.5f, 0, 1.5f));
    NavMeshAgent* agent = Add<NavMeshAgent>(*walker);
    const Vector3f goal(10.5f, 0, 1.5f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // The traversal handle is set just while the agent is on the link, so it has to be watched in
    // each frame and remembered.
    bool crossed = false;
    for (int i = 0; i < 300; ++i)
    {
        Step(1);
        crossed = crossed || agent->GetOffMeshTraversal() == link->GetConnectionHandle();
    }
    EXPECT_TRUE(crossed);
    EXPECT_LT(Dist2D(TransformOf(*walker).GetPosition(), goal), 0.1f);

    link->SetEnabled(false);
    // Disabling removes the connection at once, without waiting for a step.
    EXPECT_EQ(link->GetConnectionHandle(), 0u);
}
} // namespace

namespace
{
TEST_F(NavigationTest, HeadingTurnsAtTheAngularSpeedTowardsTheVelocity)
{
    LoadScene(FlatMeshSet(Floor(8)));
    Zozez::GameObject* object = MakeObject("turner", Vector3f(4, 0, 4));
    NavMeshAgent* agent = Add<NavMeshAgent>(*object);
    ASSERT_NE(agent->GetCrowdIndex(), -1);
    // The velocity is written straight into the crowd member and UpdateTransform is called by
    // itself, because a full step would compute a velocity of its own.
    dtCrowdMember* member = Manager().GetCrowd()->member(agent->GetCrowdIndex());
    // Heading as an angle: 0 along +z and positive towards +x, so a velocity along +x asks for pi
    // / 2.
    auto yaw = [&] {
        const Vector3f f = RotateVectorByQuat(TransformOf(*object).GetRotation(), Vector3f(0, 0, 1));
        return std::atan2(f.x, f.z);
    };
    // Velocity (1, 0, 0) from heading 0 at 120 degrees a second: min(0.1 * 2.0944, 0.1 * 2 * 1.5708).
    member->vel[0] = 1.0f;
    member->vel[2] = 0.0f;
    // The angular speed allows 0.20944 in this time and the second term 0.31416, so the angular
    // speed is the limit that counts.
    agent->UpdateTransform(0.1f);
    EXPECT_NEAR(yaw(), 0.20944f, 1e-4f);
    // Below the squared horizontal speed 0.001 the heading stays.
    member->vel[0] = 0.02f;
    // 0.0004 + 0.0004 = 0.0008, just under the limit. The direction itself is 45 degrees, so a
    // turn towards it would show.
    member->vel[2] = 0.02f;
    agent->UpdateTransform(0.1f);
    EXPECT_NEAR(yaw(), 0.20944f, 1e-4f);
}

TEST_F(NavigationTest, CarvingRefreshFollowsTheRotationThreshold)
{
    LoadScene(FlatMeshSet(Floor(8)));
    // Squared, the thresholds are 0.0625 and 0.1225. The rotation's measure of 0.09 exceeds the
    // first and not the second.
    for (const auto& [threshold, refresh] : {std::pair{0.25f, true}, std::pair{0.35f, false}})
    {
        Zozez::GameObject* object = MakeObject("box", Vector3f(4, 0, 4));
        NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*object);
        obstacle->SetRadius(1.0f);
        obstacle->SetHeight(1.0f);
        obstacle->SetCarving(true);
        obstacle->UpdateCarvingRegistration();
        obstacle->SetMoveThreshold(threshold);
        // The first carve records the pose that later changes are measured against, so the
        // obstacle must be up to date before it is turned.
        Step(1);
        ASSERT_FALSE(obstacle->NeedsCarveUpdate());
        // 0.1 rad of a box with half extents (1, 1, 1) at scale 1: 0.01 * 3 * 3 = 0.09.
        TransformOf(*object).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.1f));
        EXPECT_EQ(obstacle->NeedsCarveUpdate(), refresh) << threshold;
        // Takes this box out of the mesh before the next round puts another one in the same place.
        obstacle->SetEnabled(false);
        Step(1);
    }
}
} // namespace

namespace
{
TEST_F(NavigationTest, ASecondDestinationInTheSamePolygonAdjustsTheTarget)
{
    LoadScene(FlatMeshSet(Floor(8)));
    NavMeshAgent* agent = Add<NavMeshAgent>(*MakeObject("agent", Vector3f(1.5f, 0, 1.5f)));
    ASSERT_TRUE(agent->SetDestination(Vector3f(6.3f, 0, 6.3f)));
    const dtAgentCrowd& crowd = *Manager().GetCrowd();
    ASSERT_EQ(crowd.moveOrderCount, 1);
    EXPECT_EQ(crowd.moveOrders[0].state, kMoveRequesting);
    // The step works the request off, so the next order starts from an agent that already has a
    // path to this polygon.
    Step(1);
    EXPECT_EQ(crowd.moveOrderCount, 0);
    // Both goals lie in the cell from 6 to 7 on x and z. The path's last polygon stays the same,
    // so the target is shifted within it instead of a new path being requested.
    ASSERT_TRUE(agent->SetDestination(Vector3f(6.7f, 0, 6.6f))); // the same cell
    ASSERT_EQ(crowd.moveOrderCount, 1);
    EXPECT_EQ(crowd.moveOrders[0].state, kMoveAdjusting);
    // An adjusted order must still lead to the new point and not to the first one, which lies
    // about 0.5 away.
    Step(100);
    EXPECT_LT(Dist2D(TransformOf(*agent->GetGameObjectPtr()).GetPosition(), Vector3f(6.7f, 0, 6.6f)), 0.05f);
}
} // namespace

namespace
{
TEST_F(NavigationTest, LinkConnectionsFollowActivationCostAndMovedEnds)
{
    NavTestTileDesc d = Floor(12);
    // Set to a value of its own because it decides below how far an end must move before the
    // connection is rebuilt.
    d.radius = 0.5f;
    LoadScene(FlatMeshSet(d));
    Zozez::GameObject* from = MakeObject("from", Vector3f(2.5f, 0, 2.5f));
    Zozez::GameObject* to = MakeObject("to", Vector3f(8.5f, 0, 2.5f));
    OffMeshLink* link = Add<OffMeshLink>(*MakeObject("link"));
    link->SetStart(&TransformOf(*from));
    link->SetEnd(&TransformOf(*to));
    link->m_Activated = false;
    // Acts at once: the handle can be read straight after the call, and an inactive link ends up
    // with none.
    link->Rebuild();
    EXPECT_EQ(link->GetConnectionHandle(), 0u) << "inactive";

    link->m_Activated = true;
    link->m_CostOverride = 5.0f;
    link->m_AutoUpdatePositions = true;
    link->Rebuild();
    const dtPolyHandle first = link->GetConnectionHandle();
    ASSERT_NE(first, 0u);
    const dtNavMesh* mesh = Manager().GetRuntimeNavMesh();
    EXPECT_FLOAT_EQ(runtimeConnectionOf(mesh, first)->costOverride, 5.0f);

    // The start tile's agent radius (0.5) is the move that counts; a rebuilt connection
    // asks for the new start (its handle may be the freed one again).
    TransformOf(*from).SetPosition(Vector3f(2.9f, 0, 2.5f));
    Step(1);
    ASSERT_NE(link->GetConnectionHandle(), 0u);
    EXPECT_FLOAT_EQ(runtimeConnectionOf(mesh, link->GetConnectionHandle())->start[0], 2.5f);
    // Exactly 0.5 from 2.5, which already counts as moved. The distance is taken from the
    // connection's start, not from the position at 2.9.
    TransformOf(*from).SetPosition(Vector3f(3.0f, 0, 2.5f));
    Step(1);
    ASSERT_NE(link->GetConnectionHandle(), 0u);
    EXPECT_FLOAT_EQ(runtimeConnectionOf(mesh, link->GetConnectionHandle())->start[0], 3.0f);

    // Settings written from outside re-create the connection at the next step.
    link->m_AutoUpdatePositions = false;
    link->SetSetting(&OffMeshLink::m_CostOverride, 7.0f);
    Step(1);
    ASSERT_NE(link->GetConnectionHandle(), 0u);
    EXPECT_FLOAT_EQ(runtimeConnectionOf(mesh, link->GetConnectionHandle())->costOverride, 7.0f);
    link->SetSetting(&OffMeshLink::m_Activated, false);
    Step(1);
    // After deactivation the next step removes the connection and does not make another.
    EXPECT_EQ(link->GetConnectionHandle(), 0u);
}

TEST_F(NavigationTest, ALinkOverABakedConnectorWritesItsSettingsIntoTheMesh)
{
    NavTestTileDesc d = Floor(12);
    d.area = [](int c, int) { return c == 5 ? -1 : 0; };
    d.connectors.push_back({{4.5f, 0, 2.5f}, {6.5f, 0, 2.5f}, 0.5f});
    NavMesh* asset = LoadScene(FlatMeshSet(d));
    dtNavMesh* mesh = asset->GetMesh();
    const dtMeshTile* tile = mesh->tileAtIndex(0);
    // A polygon handle is the tile's handle combined with the polygon's index. Connector polygons
    // start at offMeshBase, so this names the first one.
    const dtPolyHandle connector = mesh->handleOfTile(tile) | dtPolyHandle(tile->header->offMeshBase);
    const dtOffMeshConnector* con = nullptr;
    const dtPolygon* poly = nullptr;
    // The two pointers lead into the mesh, so the changes made through the link below can be read
    // from them without another lookup.
    ASSERT_TRUE(connectorOf(mesh, connector, &con, &poly));

    OffMeshLink* link = Add<OffMeshLink>(*MakeObject("baked link"));
    // A link that holds the handle of a baked connector works on that connector. The handle has to
    // be there before loading, which is when the settings are written into the mesh.
    link->m_DtPolyRef = connector;
    link->m_CostOverride = 4.0f;
    link->AwakeFromLoad(kAwakeCreatedFromCode);
    uint32_t owner = 0;
    ASSERT_EQ(connectorUserValue(mesh, connector, &owner), kResultSuccess);
    // The connector's user value records which link owns it, by instance ID.
    EXPECT_EQ(owner, uint32_t(link->GetInstanceID()));
    EXPECT_FLOAT_EQ(con->costOverride, 4.0f);

    link->SetSetting(&OffMeshLink::m_Activated, false);
    // Deactivation clears the polygon's flags at once, with no step between, so a filter that
    // needs a matching flag cannot choose it.
    EXPECT_EQ(poly->flags, 0u);
    link->SetSetting(&OffMeshLink::m_CostOverride, -3.0f);
    // A negative override is stored as -1, whatever its size, and it is written even while the
    // link is inactive.
    EXPECT_FLOAT_EQ(con->costOverride, -1.0f);
    link->SetSetting(&OffMeshLink::m_Activated, true);
    // Activation puts back the single bit of the polygon's area, so area 2 would give the flag
    // value 4.
    EXPECT_EQ(poly->flags, 1u << poly->area());
    EXPECT_EQ(link->GetConnectionHandle(), 0u) << "a baked link makes no run-time connection";
}
} // namespace
