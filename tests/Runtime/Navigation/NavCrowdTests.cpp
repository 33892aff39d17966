// The crowd: job counts, arrival, avoidance between agents, priorities in collisions,
// off-mesh traversal one agent per link, and identical results with and without workers.
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/detail/CrowdPhases.h"
#include "Runtime/Threads/JobScheduler.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Lets unique_ptr release both types through their free functions; the overload is picked by
// pointer type.
struct Deleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
    void operator()(dtAgentCrowd* c) const { destroyCrowd(c); }
};

// Distance on the ground plane; the height, component 1, is ignored.
float dist2D(const float* a, const float* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[2] - b[2]) * (a[2] - b[2]));
}

dtMemberParams params(float radius, float speed, int priority = 49)
{
    // Value initialization zeroes every field that is not set below.
    dtMemberParams p{};
    p.radius = radius;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = speed;
    p.priority = priority;
    p.updateFlags = kMemberUpdateAvoidance | kMemberUpdateAutoTraverse | kMemberUpdateAutoBrake;
    p.avoidanceQuality = 4;
    p.includeMask = 0xFFFFFFFFu;
    return p;
}

// One flat tile of size x size one-metre cells; area(c, r) < 0 cuts cells out.
class CrowdTest : public ::testing::Test
{
protected:
    // The order matters: the mesh needs its parameters before it takes a tile, and the crowd is
    // attached once the tile is in. An empty area function leaves the tile uncut.
    void Build(int size, std::function<int(int, int)> area = {}, std::vector<NavTestConnector> connectors = {})
    {
        mesh.reset(createNavMesh());
        dtMeshParams meshParams{{0, 0, 0}, float(size), float(size), 1, 1 << 12};
        ASSERT_EQ(mesh->initialize(meshParams, 1), kResultSuccess);
        NavTestTileDesc d;
        d.cols = d.rows = size;
        d.radius = 0.3f;
        d.area = std::move(area);
        d.connectors = std::move(connectors);
        // Kept in a member, not a local, because insertTile receives a raw pointer to these bytes.
        tile = makeNavTestTile(d);
        ASSERT_EQ(mesh->insertTile(tile.data(), int(tile.size()), 0, 0, nullptr), kResultSuccess);
        crowd.reset(createCrowd());
        ASSERT_TRUE(crowd->initialize(4, 100));
        ASSERT_TRUE(crowd->attachNavMesh(mesh.get(), 3.0f));
    }

    // Returns a value, so it cannot use the ASSERT macros, which need a void function. When the
    // position is off the mesh the index comes back as -1.
    int Add(float x, float z, const dtMemberParams& p)
    {
        const float pos[3] = {x, 0, z};
        int index = -1;
        EXPECT_TRUE(crowd->addMember(&index, pos, p));
        return index;
    }

    void MoveTo(int agent, float x, float z)
    {
        const float target[3] = {x, 0, z};
        const float ext[3] = {1, 1, 1};
        dtPolyHandle ref = 0;
        float nearest[3];
        // Snaps the target to the mesh with the agent's own filter. The search reaches 1 unit
        // along each axis, so a target farther from the mesh leaves ref at 0 and fails the next
        // check.
        crowd->query->findNearestPoly(target, ext, crowd->memberFilter(agent), &ref, nearest);
        ASSERT_NE(ref, 0u);
        ASSERT_TRUE(crowd->orderMoveTo(agent, ref, nearest));
    }

    // Declared before the crowd so that it is destroyed after it; the crowd was attached to this
    // mesh by raw pointer.
    std::unique_ptr<dtNavMesh, Deleter> mesh;
    std::unique_ptr<dtAgentCrowd, Deleter> crowd;
    std::vector<uint8_t> tile;
};

TEST(CrowdJobs, CountFollowsAgentsAndWorkers)
{
    struct Case
    {
        // The rows fit one job per full 50 agents, with at least one: 120 gives 2 and 49 gives 1.
        // By that rule 2000 would give 40 and 500 would give 10, so the expected 16 and 8 show
        // upper limits. Without workers there is a single job.
        int agents, workers, jobs;
    } cases[] = {{49, 8, 1}, {50, 8, 1}, {100, 8, 2}, {2000, 8, 16}, {2000, 0, 1}, {500, 1, 8}, {120, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(crowdJobCount(c.agents, c.workers), c.jobs) << c.agents << " agents, " << c.workers << " workers";
}

TEST_F(CrowdTest, AgentArrivesAndStops)
{
    Build(20);
    const int a = Add(1.5f, 1.5f, params(0.3f, 3.0f));
    MoveTo(a, 15.5f, 12.5f);
    // 200 steps of 0.05 are 10 seconds. The straight way is about 17.8 units, roughly 6 seconds at
    // speed 3, which leaves time to brake and settle.
    for (int i = 0; i < 200; ++i)
        crowd->update(0.05f, nullptr);
    const dtCrowdMember* m = crowd->member(a);
    const float goal[3] = {15.5f, 0, 12.5f};
    EXPECT_LT(dist2D(m->pos, goal), 0.05f);
    EXPECT_LT(std::fabs(m->vel[0]) + std::fabs(m->vel[2]), 0.01f);
    EXPECT_LT(crowd->memberRemainingDistance(a), 0.05f);
}

TEST_F(CrowdTest, ArrivalBrakingSlowsWithinTwoRadiiOfTheGoal)
{
    Build(8);
    const int a = Add(2.5f, 2.5f, params(0.5f, 2.0f));
    dtCrowdMember& m = *crowd->member(a);
    // Moving at 2 towards a goal corner 0.5 ahead, no neighbours.
    m.state = kMemberMoving;
    m.vel[0] = 2.0f;
    m.vel[1] = m.vel[2] = 0.0f;
    m.neighbourCount = 0;
    m.cornerCount = 1;
    m.cornerPoints[0] = 3.0f;
    m.cornerPoints[1] = 0.0f;
    m.cornerPoints[2] = 2.5f;
    m.cornerFlags[0] = kStraightPathEnd;
    const dtCrowdRange range{crowd.get(), &a, 0, 1, crowd->query, 0.1f, 0};
    steer(range);
    // d = 0.5 < 2r and d * 2 < 2r * 2: s - dt s^2 / (2 d) = 2 - 0.1 * 4 / 1.
    EXPECT_NEAR(m.desiredSpeed, 1.6f, 1e-5f);
    EXPECT_EQ(m.braking, 1);
    EXPECT_NEAR(m.desiredVel[0], 1.6f, 1e-5f);

    // Corners that do not end at the goal leave the remaining distance unknown.
    m.cornerFlags[0] = 0;
    EXPECT_TRUE(std::isinf(remainingDistance(m.pos, m)));
}

TEST_F(CrowdTest, AddingOffTheMeshFailsAndKeepsTheSlotFree)
{
    Build(8);
    const float far[3] = {100, 0, 100};
    // Starts at a value that is neither a valid result here nor -1, so the check proves that
    // addMember wrote it.
    int index = 7;
    EXPECT_FALSE(crowd->addMember(&index, far, params(0.3f, 2.0f)));
    EXPECT_EQ(index, -1);
    // Index 0 shows that the failed call did not use up the first slot.
    EXPECT_EQ(Add(2.5f, 2.5f, params(0.3f, 2.0f)), 0);
}

TEST_F(CrowdTest, RequestsBeforeAnUpdateKeepOnePerAgentAndTheLastTarget)
{
    Build(12);
    const int a = Add(1.5f, 1.5f, params(0.3f, 3.0f));
    MoveTo(a, 8.5f, 8.5f);
    // Replaces the first order before any update has run: one order stays queued, and the agent
    // already counts as moving.
    MoveTo(a, 10.5f, 2.5f);
    EXPECT_EQ(crowd->moveOrderCount, 1);
    EXPECT_EQ(crowd->member(a)->state, kMemberMoving);
    for (int i = 0; i < 120; ++i)
        crowd->update(0.05f, nullptr);
    EXPECT_EQ(crowd->moveOrderCount, 0);
    EXPECT_FALSE(crowd->member(a)->movePending);
    const float goal[3] = {10.5f, 0, 2.5f};
    EXPECT_LT(dist2D(crowd->member(a)->pos, goal), 0.05f);
}

TEST_F(CrowdTest, HeadOnAgentsPassWithoutOverlapping)
{
    Build(20);
    const int a = Add(2.5f, 10.0f, params(0.4f, 2.0f));
    const int b = Add(17.5f, 10.0f, params(0.6f, 2.0f));
    MoveTo(a, 17.5f, 10.0f);
    MoveTo(b, 2.5f, 10.0f);
    float closest = 1e9f;
    for (int i = 0; i < 400; ++i)
    {
        crowd->update(0.05f, nullptr);
        // Taken every frame, because an overlap in passing would not show in the final positions.
        closest = std::fmin(closest, dist2D(crowd->member(a)->pos, crowd->member(b)->pos));
    }
    // The radii add up to 0.4 + 0.6 = 1, and 0.1 of overlap is tolerated.
    EXPECT_GT(closest, 1.0f - 0.1f);
    const float ga[3] = {17.5f, 0, 10}, gb[3] = {2.5f, 0, 10};
    EXPECT_LT(dist2D(crowd->member(a)->pos, ga), 0.2f);
    EXPECT_LT(dist2D(crowd->member(b)->pos, gb), 0.2f);
}

TEST_F(CrowdTest, LowerPriorityValueIsPushedAndHigherStays)
{
    Build(8);
    // The centres are 0.6 apart while the radii add up to 1, so the agents start with an overlap
    // of 0.4. Their maximum speed is 0, which leaves collision handling as what moves them.
    const int yielding = Add(3.0f, 4.0f, params(0.5f, 0.0f, 20));
    const int firm = Add(3.6f, 4.0f, params(0.5f, 0.0f, 50));
    // Read back from the crowd, not assumed to be 3.6, so that any adjustment made on adding does
    // not count as a push.
    const float before[3] = {crowd->member(firm)->pos[0], 0, crowd->member(firm)->pos[2]};
    crowd->update(0.05f, nullptr);
    EXPECT_FLOAT_EQ(crowd->member(firm)->pos[0], before[0]);
    EXPECT_LT(crowd->member(yielding)->pos[0], 3.0f - 0.05f);
}

TEST_F(CrowdTest, OneAgentPerLinkWhileOthersWait)
{
    // Columns 4-7 are a gap; a one-way link 5 long crosses it in row 4.
    NavTestConnector link{{3.5f, 0, 4.5f}, {8.5f, 0, 4.5f}, 0.5f, false};
    Build(
        12, [](int c, int) { return c >= 4 && c <= 7 ? -1 : 0; }, {link});
    // This agent starts 2 units from the link and the other 3. At speed 1 the second arrives about
    // a second later, well inside the 2.5 seconds the first needs to cross, so it has to wait.
    const int a = Add(1.5f, 4.5f, params(0.3f, 1.0f));
    const int b = Add(0.5f, 4.5f, params(0.3f, 1.0f));
    MoveTo(a, 10.5f, 4.5f);
    MoveTo(b, 10.5f, 5.5f);
    bool sawWaiting = false;
    int framesOnLink = 0;
    for (int i = 0; i < 600; ++i)
    {
        crowd->update(0.05f, nullptr);
        const uint8_t sa = crowd->member(a)->state, sb = crowd->member(b)->state;
        // Checked in each frame, since sharing the link for even one frame breaks the rule.
        EXPECT_FALSE(sa == kMemberOnLink && sb == kMemberOnLink) << "frame " << i;
        framesOnLink += sa == kMemberOnLink ? 1 : 0;
        sawWaiting = sawWaiting || (sa == kMemberOnLink && sb == kMemberWaitingForLink);
    }
    EXPECT_TRUE(sawWaiting);
    // t advances by twice the speed a second: 5 / 2 = 2.5 s, 50 frames.
    EXPECT_NEAR(framesOnLink, 50, 1);
    // The link ends at x = 8.5, so passing 9.5 means that the agent left it and walked on towards
    // its goal.
    EXPECT_GT(crowd->member(a)->pos[0], 9.5f);
    EXPECT_GT(crowd->member(b)->pos[0], 9.5f);
}

TEST_F(CrowdTest, WithoutAutomaticTraversalAnAgentTakesTheLinkAndStaysAtItsStart)
{
    NavTestConnector link{{3.5f, 0, 4.5f}, {8.5f, 0, 4.5f}, 0.5f, false};
    Build(
        12, [](int c, int) { return c >= 4 && c <= 7 ? -1 : 0; }, {link});
    dtMemberParams p = params(0.3f, 1.0f);
    // The same flags as in params, but without kMemberUpdateAutoTraverse.
    p.updateFlags = kMemberUpdateAvoidance | kMemberUpdateAutoBrake;
    const int a = Add(1.5f, 4.5f, p);
    MoveTo(a, 10.5f, 4.5f);
    for (int i = 0; i < 200; ++i)
        crowd->update(0.05f, nullptr);
    // Put on the link (which it keeps occupied) but moved along it by nobody.
    EXPECT_EQ(crowd->member(a)->state, kMemberOnLink);
    ASSERT_NE(crowd->linkTraversal(a)->link, 0u);
    EXPECT_TRUE(crowd->isLinkOccupied(crowd->linkTraversal(a)->link));
    EXPECT_FLOAT_EQ(crowd->linkTraversal(a)->t, 0.0f);
    // The gap begins at x = 4, so the agent is still on the near side.
    EXPECT_LT(crowd->member(a)->pos[0], 4.0f);
}

TEST_F(CrowdTest, OneWorkerAndManyGiveIdenticalPositions)
{
    auto run = [this](int workers, int& jobs) {
        // Each run gets a new mesh and crowd, so nothing carries over from the run before.
        Build(24);
        JobScheduler scheduler(workers, 16);
        crowd->jobScheduler = &scheduler;
        std::vector<int> agents;
        for (int i = 0; i < 120; ++i)
        {
            // Twelve columns by ten rows, x from 1.5 to 21.3 and z from 1.5 to 19.5. The targets
            // mirror these positions, so the agents cross in the middle and avoidance and
            // collisions are exercised.
            const float x = 1.5f + float(i % 12) * 1.8f, z = 1.5f + float(i / 12) * 2.0f;
            agents.push_back(Add(x, z, params(i % 2 ? 0.3f : 0.45f, 2.0f + float(i % 3))));
            MoveTo(agents.back(), 24.0f - x, 23.0f - z);
        }
        for (int f = 0; f < 40; ++f)
            crowd->update(0.05f, nullptr);
        jobs = crowd->lastJobCount;
        std::vector<float> out;
        for (int i : agents)
            out.insert(out.end(), crowd->member(i)->pos, crowd->member(i)->pos + 3);
        // The crowd holds a raw pointer to the local scheduler, so it is destroyed before the
        // scheduler goes out of scope. The positions are copied out first.
        crowd.reset();
        return out;
    };
    int jobsOne = 0, jobsMany = 0;
    const std::vector<float> one = run(0, jobsOne);
    const std::vector<float> many = run(4, jobsMany);
    EXPECT_EQ(jobsOne, 1);
    // Confirms that the second run really was split, 120 agents into 2 jobs; otherwise the
    // comparison below would prove nothing about threading.
    EXPECT_EQ(jobsMany, 2);
    ASSERT_EQ(one.size(), many.size());
    // Compares bits, with no tolerance, so even a difference in rounding between the runs fails.
    EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(float)), 0);
}
} // namespace
