/*
 * Holds a crowd's agents, obstacles and move orders in parallel arrays indexed by slot, and
 * advances them all in one update. Callers initialize the crowd, attach a mesh, then add members;
 * move calls just record an order, and the next update turns it into path requests and splices the
 * results into the agents' corridors. The update then splits the active agents into ranges and
 * runs four phases over them, with the steps that look at the whole crowd in between. Job queries
 * and ranges are one static set used by each crowd, so two updates must not overlap.
 */
#include "Runtime/Navigation/NavCrowd.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/detail/CrowdPhases.h"
#include "Runtime/Threads/JobScheduler.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Smallest share worth a job of its own: with more than one job, each gets at least this many
// agents.
constexpr int kCrowdAgentsPerJob = 50;
constexpr int kCrowdCorridorPath = 256;
constexpr int kCrowdQueueNodes = 4096;
constexpr int kCrowdQueryNodes = 512;
constexpr int kCrowdSlideVisited = 16;
// Measured in the units of the dt given to update; an agent must have waited longer than this to
// be picked by optimizeOneTopology.
constexpr float kTopologyInterval = 0.5f;

// Values are stored in dtCrowdRange::phase and dispatched by runPhase; update runs them in
// ascending order.
enum CrowdPhase : int
{
    kPhaseCorners = 0,
    kPhaseSteer = 1,
    kPhaseAvoid = 2,
    kPhaseFinalize = 3,
};

// Shared by every crowd: the per-job queries and the ranges of the running update.
struct CrowdShared
{
    // Entries may be null before a mesh is attached or after a failed creation; syncJobQueries
    // fills the gaps at each update.
    dtNavMeshQuery* jobQueries[kCrowdMaxJobs] = {};
    // Jobs receive pointers into this array, so it has to outlive them; static storage and the
    // wait in runRanges see to that.
    dtCrowdRange ranges[kCrowdMaxJobs] = {};
    // Raised by createCrowd and lowered by destroyCrowd; reaching 0 frees the job queries.
    int liveCrowds = 0;
};

// Built on first use, so no other static object depends on the initialization order of this one.
CrowdShared& shared()
{
    static CrowdShared s;
    return s;
}

// Nulls each entry after destroying it, because syncJobQueries takes a null entry as the sign to
// create a new query.
void freeJobQueries()
{
    for (dtNavMeshQuery*& q : shared().jobQueries)
    {
        destroyNavMeshQuery(q);
        q = nullptr;
    }
}

// Runs one phase for one range, on whichever thread calls it. Neighbours and walls are gathered
// before corners within the same job; a phase number outside the enum does nothing.
void runPhase(const dtCrowdRange& range)
{
    switch (range.phase)
    {
    case kPhaseCorners:
        gatherNeighboursAndWalls(range);
        cornersAndShortcuts(range);
        break;
    case kPhaseSteer:
        steer(range);
        break;
    case kPhaseAvoid:
        avoidAndIntegrate(range);
        break;
    case kPhaseFinalize:
        finalizeMovement(range);
        break;
    default:
        break;
    }
}

int32_t crowdJob(void* userData)
{
    runPhase(*static_cast<const dtCrowdRange*>(userData));
    return 0;
}

// Runs one phase over the first jobs ranges and returns when all of them are done, so the next
// step in update can rely on the results. The ranges must already be filled in; just their phase
// is set here, before the first job can start reading it.
void runRanges(JobScheduler* scheduler, int jobs, int phase)
{
    dtCrowdRange* ranges = shared().ranges;
    for (int k = 0; k < jobs; ++k)
        ranges[k].phase = phase;
    const int group = (jobs > 1 && scheduler) ? scheduler->BeginGroup(jobs) : -1;
    if (group < 0)
    {
        // One job, or no group to be had: the phase still runs, here.
        for (int k = 0; k < jobs; ++k)
            runPhase(ranges[k]);
        return;
    }
    // A job the scheduler refuses is run at once on this thread, so no range misses the phase.
    for (int k = 0; k < jobs; ++k)
        if (!scheduler->SubmitJob(group, &crowdJob, &ranges[k], nullptr))
            runPhase(ranges[k]);
    // Without this wait the caller would overwrite the ranges and the snapshot while jobs still
    // read them.
    scheduler->WaitForGroup(group);
}

// The boundary is reset after the memset, which would otherwise wipe what the reset writes.
void zeroMember(dtCrowdMember& m)
{
    std::memset(static_cast<void*>(&m), 0, sizeof(dtCrowdMember));
    resetBoundary(m.boundary);
}

// The grid object is created once and sized again after each growth, for agents and obstacles
// together. With 8 agent slots and 4 obstacle slots it is initialized for 12 items.
bool rebuildGrid(dtAgentCrowd& crowd)
{
    if (!crowd.grid)
    {
        crowd.grid = createGrid();
        if (!crowd.grid)
            return false;
    }
    return initGrid(crowd.grid, crowd.agentCapacity + crowd.obstacleCapacity);
}
} // namespace

// The worker count sets the wish, the agent count the limit. With 2 workers and 400 agents: 4 * 2
// + 4 = 12, cut to 400 / 50 = 8. With 8 workers and 2000 agents: 36, cut to 16, and 2000 / 50 = 40
// leaves it at 16.
int crowdJobCount(int activeAgents, int workers)
{
    if (workers < 1 || activeAgents < kCrowdAgentsPerJob)
        return 1;
    int jobs = 4 * workers + 4;
    if (jobs > kCrowdMaxJobs)
        jobs = kCrowdMaxJobs;
    // Integer division: 99 agents make one job, 100 allow two.
    if (jobs > activeAgents / kCrowdAgentsPerJob)
        jobs = activeAgents / kCrowdAgentsPerJob;
    return jobs < 1 ? 1 : jobs;
}

// The crowd comes from raw memory without a constructor, so the zero fill is what gives its fields
// their first values. It has no slots until initialize is called.
dtAgentCrowd* createCrowd()
{
    auto* crowd = static_cast<dtAgentCrowd*>(navAlloc(sizeof(dtAgentCrowd)));
    if (!crowd)
        return nullptr;
    std::memset(static_cast<void*>(crowd), 0, sizeof(dtAgentCrowd));
    // 0 would name slot 0 as free although no slot exists yet; -1 ends the free list.
    crowd->freeAgent = -1;
    ++shared().liveCrowds;
    return crowd;
}

// The last crowd to go also frees the shared job queries; while another crowd lives they stay.
void destroyCrowd(dtAgentCrowd* crowd)
{
    if (!crowd)
        return;
    crowd->purge();
    navFree(crowd);
    if (--shared().liveCrowds == 0)
        freeJobQueries();
}

// Releases what the crowd owns and leaves it empty but usable, which is why initialize can start
// with it. Presets, query extents, the iteration count and the jobScheduler pointer are not
// touched.
void dtAgentCrowd::purge()
{
    // Each corridor owns memory of its own, so it has to go before the array that holds the
    // corridors.
    for (int i = 0; i < agentCapacity; ++i)
        agents[i].corridor.freeCorridor();
    navFree(agents);
    navFree(traversals);
    navFree(filters);
    navFree(activeAgents);
    navFree(occupiedLinks);
    navFree(moveOrders);
    navFree(obstacleInUse);
    navFree(obstacles);
    navFree(activeObstacles);
    navFree(pathResult);
    navFree(snapshot);
    destroyGrid(grid);
    requestQueue.freeQueue();
    destroyNavMeshQuery(query);
    agents = nullptr;
    traversals = nullptr;
    filters = nullptr;
    activeAgents = nullptr;
    occupiedLinks = nullptr;
    moveOrders = nullptr;
    obstacleInUse = nullptr;
    obstacles = nullptr;
    activeObstacles = nullptr;
    pathResult = nullptr;
    snapshot = nullptr;
    grid = nullptr;
    query = nullptr;
    // The queue is a member, not a pointer, so its bytes are cleared in place for the next
    // attachNavMesh.
    std::memset(static_cast<void*>(&requestQueue), 0, sizeof requestQueue);
    agentCapacity = obstacleCapacity = 0;
    freeAgent = -1;
    activeAgentCount = activeObstacleCount = obstaclesInUse = 0;
    occupiedCapacity = occupiedCount = moveOrderCount = 0;
}

// Enlarges the per-agent arrays and chains the new slots into the free list. Call it only when
// that list is empty, as after purge or when addMember finds freeAgent negative: the list head is
// overwritten, and slots still on the old list would be lost. Pointers from member, memberFilter
// and linkTraversal may dangle afterwards.
bool dtAgentCrowd::growAgents(int capacity)
{
    const int old = agentCapacity;
    if (capacity <= old)
        return true;
    // Stores each new pointer as soon as it is obtained, since the old block may be gone. If a
    // later array fails, the earlier ones are still valid and agentCapacity keeps the old value.
    // Elements move as plain bytes, so no field may point into its own element.
    auto grow = [capacity](auto*& array) {
        using T = std::remove_reference_t<decltype(*array)>;
        auto* p = static_cast<T*>(navRealloc(array, sizeof(T) * size_t(capacity)));
        if (!p)
            return false;
        array = p;
        return true;
    };
    if (!grow(agents) || !grow(traversals) || !grow(filters) || !grow(activeAgents) || !grow(occupiedLinks) ||
        !grow(moveOrders))
        return false;
    // Nine floats per slot, laid out by takeSnapshot.
    auto* snap = static_cast<float*>(navRealloc(snapshot, sizeof(float) * 9 * size_t(capacity)));
    if (!snap)
        return false;
    snapshot = snap;
    for (int i = old; i < capacity; ++i)
    {
        zeroMember(agents[i]);
        // A free slot keeps the index of the next free one in neighbourCount. Growing from 4 to 8
        // gives 4 -> 5 -> 6 -> 7 -> -1, with freeAgent at 4.
        agents[i].neighbourCount = i + 1 < capacity ? i + 1 : -1;
        std::memset(static_cast<void*>(&traversals[i]), 0, sizeof(dtLinkTraversal));
        filters[i] = dtQueryFilter();
    }
    freeAgent = old;
    agentCapacity = capacity;
    return rebuildGrid(*this);
}

// Same scheme as growAgents, with in-use bytes instead of a free list. New records stay
// uninitialized here because addCrowdObstacle zeroes a record when it hands out the slot.
bool dtAgentCrowd::growObstacles(int capacity)
{
    const int old = obstacleCapacity;
    if (capacity <= old)
        return true;
    auto* inUse = static_cast<uint8_t*>(navRealloc(obstacleInUse, size_t(capacity)));
    if (!inUse)
        return false;
    obstacleInUse = inUse;
    std::memset(obstacleInUse + old, 0, size_t(capacity - old));
    auto* records = static_cast<dtCrowdObstacle*>(navRealloc(obstacles, sizeof(dtCrowdObstacle) * size_t(capacity)));
    if (!records)
        return false;
    obstacles = records;
    auto* active = static_cast<int*>(navRealloc(activeObstacles, sizeof(int) * size_t(capacity)));
    if (!active)
        return false;
    activeObstacles = active;
    obstacleCapacity = capacity;
    return rebuildGrid(*this);
}

// Drops all earlier content, then gives agents and obstacles the same starting capacity. A
// capacity of 0 returns false: neither grow call does any work, so no grid exists. Members can be
// added once a mesh is attached.
bool dtAgentCrowd::initialize(int capacity, int iterations)
{
    purge();
    iterationsPerUpdate = iterations;
    for (dtAvoidanceParams& p : presets)
        p = defaultAvoidanceParams();
    if (!growAgents(capacity) || !growObstacles(capacity))
        return false;
    pathResult = static_cast<dtPolyHandle*>(navAlloc(sizeof(dtPolyHandle) * kCrowdPathResult));
    return pathResult != nullptr && grid != nullptr;
}

// Rebuilds whatever is bound to a mesh: request queue, main query and job queries. It stops at the
// first failure and returns false, with the steps before it already done. maxRadius sets the
// search box for placing agents: 0.6 gives extents of 1.2, 0.9 and 1.2.
bool dtAgentCrowd::attachNavMesh(const dtNavMesh* mesh, float maxRadius)
{
    if (!mesh)
        return false;
    requestQueue.freeQueue();
    if (!requestQueue.initQueue(kCrowdCorridorPath, kCrowdQueueNodes, mesh))
        return false;
    // Read before the old query is destroyed, so the height source carries over to the new queries
    // at the end.
    const dtHeightQuery* heightQuery = query ? query->heightQuery : nullptr;
    destroyNavMeshQuery(query);
    query = createNavMeshQuery(mesh, kCrowdQueryNodes);
    if (!query)
        return false;
    freeJobQueries();
    for (dtNavMeshQuery*& q : shared().jobQueries)
        if (!(q = createNavMeshQuery(mesh, 0)))
            return false;
    // Corridors of existing agents follow the new mesh; their owners re-anchor them.
    for (int i = 0; i < agentCapacity; ++i)
        agents[i].corridor.mesh = mesh;
    queryExtents[0] = 2.0f * maxRadius;
    queryExtents[1] = 1.5f * maxRadius;
    queryExtents[2] = 2.0f * maxRadius;
    setHeightQuery(heightQuery);
    return true;
}

// Main, job and request queries get the same height source, so an agent's height does not depend
// on which of them handles it.
void dtAgentCrowd::setHeightQuery(const dtHeightQuery* heightQuery)
{
    ::setHeightQuery(query, heightQuery);
    for (dtNavMeshQuery* q : shared().jobQueries)
        ::setHeightQuery(q, heightQuery);
    ::setHeightQuery(requestQueue.query, heightQuery);
}

void dtAgentCrowd::setAvoidancePreset(int index, const dtAvoidanceParams& params)
{
    if (index >= 0 && index < kCrowdAvoidancePresets)
        presets[index] = params;
}

const dtAvoidanceParams* dtAgentCrowd::avoidancePreset(int index) const
{
    return index >= 0 && index < kCrowdAvoidancePresets ? &presets[index] : nullptr;
}

// Checks the range alone: a free slot inside it still yields a pointer, so look at active as well.
// The pointer holds until the agent arrays grow.
dtCrowdMember* dtAgentCrowd::member(int index)
{
    return index >= 0 && index < agentCapacity ? &agents[index] : nullptr;
}

const dtCrowdMember* dtAgentCrowd::member(int index) const
{
    return index >= 0 && index < agentCapacity ? &agents[index] : nullptr;
}

dtQueryFilter* dtAgentCrowd::memberFilter(int index)
{
    return index >= 0 && index < agentCapacity ? &filters[index] : nullptr;
}

// Places the agent on the nearest polygon its mask accepts within queryExtents; without one it
// returns false and *outIndex stays -1. When the slots run out the capacity doubles, for example
// from 8 to 16.
bool dtAgentCrowd::addMember(int* outIndex, const float* pos, const dtMemberParams& params)
{
    *outIndex = -1;
    if (!query)
        return false;
    if (freeAgent < 0 && !growAgents(agentCapacity > 0 ? agentCapacity * 2 : 1))
        return false;
    const int index = freeAgent;
    // Taken after the possible growth, which can move the array.
    dtCrowdMember& m = agents[index];
    // Saved now because neighbourCount turns back into a real count below.
    const int nextFree = m.neighbourCount;
    // The search uses a fresh filter with the new mask, as the slot's own filter still has the
    // mask of whoever used it before.
    dtQueryFilter filter;
    filter.includeMask = params.includeMask;
    dtPolyHandle ref = 0;
    float nearest[3];
    query->findNearestPoly(pos, queryExtents, &filter, &ref, nearest);
    if (!ref)
        return false;
    if (!m.corridor.initCorridor(query->mesh, kCrowdCorridorPath))
        return false;
    // The slot leaves the free list only after the steps that can fail, so a failed call leaves it
    // available.
    freeAgent = nextFree;
    m.corridor.resetCorridor(ref, nearest);
    resetBoundary(m.boundary);
    updateMemberParams(index, params);
    m.cornerCount = 0;
    m.neighbourCount = 0;
    for (int k = 0; k < 3; ++k)
        m.displacement[k] = m.desiredVel[k] = m.vel[k] = m.newVel[k] = m.measuredVel[k] = 0.0f;
    dtCopy3(m.pos, nearest);
    m.remaining = -1.0f;
    m.topologyTimer = 0.0f;
    m.desiredSpeed = 0.0f;
    m.state = kMemberIdle;
    m.active = 1;
    m.stopped = 0;
    m.braking = 0;
    m.movePending = 0;
    traversals[index].link = 0;
    *outIndex = index;
    return true;
}

// Sets the caller's index to -1 in any case, also for a slot that is out of range or already free.
// A move order left behind is dropped by the next update, which finds the slot inactive.
void dtAgentCrowd::removeMember(int* index)
{
    dtCrowdMember* m = member(*index);
    if (!m || !m->active)
    {
        *index = -1;
        return;
    }
    // Runs while the member is still active and its corridor still exists.
    finishTraversal(*this, *index);
    m->active = 0;
    m->corridor.freeCorridor();
    // The slot goes to the head of the list, so the next addMember reuses it first.
    m->neighbourCount = freeAgent;
    freeAgent = *index;
    *index = -1;
}

// Parameters take effect at once, but a new include mask also affects paths planned under the old
// one, so the corridor and a path request in progress get their stamps marked. The index must name
// an existing slot; it is not checked here.
void dtAgentCrowd::updateMemberParams(int index, const dtMemberParams& params)
{
    dtCrowdMember& m = agents[index];
    m.params = params;
    dtQueryFilter& filter = filters[index];
    if (filter.includeMask == params.includeMask)
        return;
    filter.includeMask = params.includeMask;
    // A complete corridor of one polygon without corners has no route to plan again, so it is left
    // alone.
    if (m.cornerCount > 0 || m.corridor.pathCount > 1 || (m.corridor.flags & kCorridorPartial))
        m.corridor.markStamp(true);
    if (m.movePending)
        for (int i = 0; i < moveOrderCount; ++i)
            if (moveOrders[i].agent == index && moveOrders[i].pathRequest)
                requestQueue.invalidateRequestStamp(moveOrders[i].pathRequest);
}

// Overwrites the first count areas and keeps the others: 3 changes areas 0 to 2, and 40 is cut to
// 32.
void dtAgentCrowd::setAreaCosts(int index, const float* costs, int count)
{
    if (count < 1)
        return;
    if (count > 32)
        count = 32;
    std::memcpy(filters[index].areaCost, costs, sizeof(float) * size_t(count));
}

// An idle agent is fully re-anchored: the corridor start is moved towards pos, the path shrinks to
// one polygon, and the agent takes the position the corridor ended up with. In the other states
// just pos and the cached distance change, and the corridor keeps its route.
void dtAgentCrowd::setMemberPosition(int index, const float* pos)
{
    dtCrowdMember& m = agents[index];
    dtCopy3(m.pos, pos);
    m.remaining = -1.0f;
    if (m.state != kMemberIdle)
        return;
    m.corridor.moveCorridorStart(pos, query, &filters[index]);
    m.corridor.resetCorridor(m.corridor.pathCount > 0 ? m.corridor.path[0] : 0, m.corridor.pos);
    dtCopy3(m.pos, m.corridor.pos);
    m.cornerCount = 0;
}

// Anchors an agent again on the polygon nearest to its corridor position, keeping it walking
// towards its first corner as far as a straight line allows. Without a polygon in reach the move
// is cancelled, the corridor is marked invalid and the result is false.
bool dtAgentCrowd::replaceMember(int index)
{
    dtCrowdMember& m = agents[index];
    const dtQueryFilter* filter = &filters[index];
    dtPolyHandle ref = 0;
    float nearest[3];
    query->findNearestPoly(m.corridor.pos, queryExtents, filter, &ref, nearest);
    if (!ref)
    {
        cancelMove(index);
        // Set after cancelMove, which resets the corridor.
        m.corridor.setValid(false);
        m.cornerCount = 0;
        return false;
    }
    dtCopy3(m.pos, nearest);
    m.corridor.resetCorridor(ref, nearest);
    // The one-polygon corridor is just a stopgap, so it is marked for a check and as partial.
    m.corridor.markStamp(true);
    m.corridor.setPartial(true);
    if (m.cornerCount == 0)
        return true;
    m.cornerCount = 1;
    constexpr int kMaxVisited = 32;
    dtPolyHandle visited[kMaxVisited];
    int visitedCount = 0;
    float t = 0.0f, hitPos[3], hitNormal[3];
    query->castRay(ref, nearest, m.cornerPoints, filter, &t, hitPos, hitNormal, visited, &visitedCount, kMaxVisited);
    // The ray crossed no polygon, so the only corner becomes the agent's own position and there is
    // nowhere to walk yet.
    if (visitedCount == 0)
    {
        dtCopy3(m.cornerPoints, nearest);
        m.cornerFlags[0] = kStraightPathEnd;
        m.cornerRefs[0] = ref;
        return true;
    }
    // A hit at t = 0.4 puts the corner 40% of the way along; a t above 1 is capped, so the old
    // corner itself is kept.
    const float f = t < 1.0f ? t : 1.0f;
    float point[3];
    dtLerp3(point, nearest, m.cornerPoints, f);
    m.corridor.replaceCorridorPath(point, visited, visitedCount, true, query);
    dtCopy3(m.cornerPoints, point);
    m.cornerFlags[0] = kStraightPathEnd;
    m.cornerRefs[0] = visited[visitedCount - 1];
    return true;
}

void dtAgentCrowd::setStopped(int index, bool value)
{
    agents[index].stopped = value ? 1 : 0;
}

// Records the target for the next update; no path is searched here. An agent has at most one
// order, so a second call overwrites the first, and clearing pathRequest means the earlier
// search's result is not picked up. False means the order array is full.
bool dtAgentCrowd::orderMoveTo(int index, dtPolyHandle ref, const float* pos)
{
    dtCrowdMember& m = agents[index];
    dtMoveOrder* order = nullptr;
    for (int i = 0; i < moveOrderCount && !order; ++i)
        if (moveOrders[i].agent == index)
            order = &moveOrders[i];
    if (!order)
    {
        if (moveOrderCount >= agentCapacity)
            return false;
        order = &moveOrders[moveOrderCount++];
        std::memset(static_cast<void*>(order), 0, sizeof(dtMoveOrder));
        order->agent = index;
    }
    order->state = kMoveRequesting;
    order->targetRef = ref;
    dtCopy3(order->targetPos, pos);
    order->pathRequest = 0;
    order->adjustRef = 0;
    // tempPath collects the polygons the target moves through while the search runs; it starts at
    // the target's own polygon.
    order->tempPath[0] = ref;
    order->tempCount = 1;
    // An agent on a link keeps that state, so the crossing is finished before the new move takes
    // over.
    if (m.state != kMemberOnLink)
        m.state = kMemberMoving;
    m.movePending = 1;
    return true;
}

// Shifts the target without a full search. With an order under way the shift is applied to that
// order; otherwise a new order in the adjusting state moves the end of the existing corridor at
// the next update. Later calls before that update replace the earlier shift.
bool dtAgentCrowd::adjustMoveTo(int index, dtPolyHandle ref, const float* pos)
{
    dtCrowdMember& m = agents[index];
    dtMoveOrder* order = nullptr;
    for (int i = 0; i < moveOrderCount && !order; ++i)
        if (moveOrders[i].agent == index)
            order = &moveOrders[i];
    if (!order)
    {
        if (moveOrderCount >= agentCapacity)
            return false;
        order = &moveOrders[moveOrderCount++];
        std::memset(static_cast<void*>(order), 0, sizeof(dtMoveOrder));
        order->agent = index;
        order->state = kMoveAdjusting;
    }
    order->adjustRef = ref;
    dtCopy3(order->adjustPos, pos);
    if (m.state != kMemberOnLink)
        m.state = kMemberMoving;
    m.movePending = 1;
    return true;
}

// Ends a link crossing, cuts the corridor to its first polygon and makes the agent idle. The order
// entry stays in the array with movePending at 0, which makes the next update discard it.
void dtAgentCrowd::cancelMove(int index)
{
    dtCrowdMember& m = agents[index];
    finishTraversal(*this, index);
    m.cornerCount = 0;
    m.movePending = 0;
    m.corridor.resetCorridor(m.corridor.pathCount > 0 ? m.corridor.path[0] : 0, m.pos);
    m.state = kMemberIdle;
    m.remaining = -1.0f;
    m.desiredVel[0] = m.desiredVel[1] = m.desiredVel[2] = 0.0f;
}

// A cached value of 0 or more is returned as it is, infinity included. Otherwise corners are
// gathered into local arrays and measured on a copy of the member, so the corners that steering
// uses stay unchanged; the result is not cached here.
float dtAgentCrowd::memberRemainingDistance(int index)
{
    dtCrowdMember& m = agents[index];
    if (m.remaining >= 0.0f)
        return m.remaining;
    if (m.state == kMemberOnLink)
        return std::numeric_limits<float>::infinity();
    float points[dtCrowdMember::kMaxCorners * 3];
    uint8_t flags[dtCrowdMember::kMaxCorners];
    dtPolyHandle refs[dtCrowdMember::kMaxCorners];
    int n = 0;
    m.corridor.gatherCorners(points, flags, refs, &n, dtCrowdMember::kMaxCorners, query);
    dtCrowdMember probe = m;
    std::memcpy(probe.cornerPoints, points, sizeof points);
    std::memcpy(probe.cornerFlags, flags, sizeof flags);
    probe.cornerCount = n;
    return remainingDistance(m.pos, probe);
}

const dtLinkTraversal* dtAgentCrowd::linkTraversal(int index) const
{
    return index >= 0 && index < agentCapacity ? &traversals[index] : nullptr;
}

// Leaves the occupied list as it is; the next update rebuilds that list from the traversals.
void dtAgentCrowd::setTraversalLink(int index, dtPolyHandle link)
{
    if (index >= 0 && index < agentCapacity)
        traversals[index].link = link;
}

bool dtAgentCrowd::isLinkOccupied(dtPolyHandle link) const
{
    for (int i = 0; i < occupiedCount; ++i)
        if (occupiedLinks[i] == link)
            return true;
    return false;
}

// Each link is listed once. The call does nothing when the list is full, and occupiedCapacity is 0
// until the first update has set it.
void dtAgentCrowd::occupyLink(dtPolyHandle link)
{
    if (isLinkOccupied(link) || occupiedCount >= occupiedCapacity)
        return;
    occupiedLinks[occupiedCount++] = link;
}

void dtAgentCrowd::releaseLink(dtPolyHandle link)
{
    for (int i = 0; i < occupiedCount; ++i)
        if (occupiedLinks[i] == link)
        {
            // The last entry fills the gap, so order is not kept: releasing the first of three
            // links A, B, C leaves C, B.
            occupiedLinks[i] = occupiedLinks[--occupiedCount];
            return;
        }
}

// Takes the lowest unused slot. When all are used, the first slot of the new half is taken: with 4
// in use, slot 4 after growth to 8. Growth can move the array, so pointers from crowdObstacle do
// not outlast it. The record starts zeroed, with radius and height 0.
bool dtAgentCrowd::addCrowdObstacle(int* outIndex)
{
    *outIndex = -1;
    int slot = -1;
    for (int i = 0; i < obstacleCapacity && slot < 0; ++i)
        if (!obstacleInUse[i])
            slot = i;
    if (slot < 0)
    {
        slot = obstacleCapacity;
        if (!growObstacles(obstacleCapacity > 0 ? obstacleCapacity * 2 : 1))
            return false;
    }
    obstacleInUse[slot] = 1;
    std::memset(static_cast<void*>(&obstacles[slot]), 0, sizeof(dtCrowdObstacle));
    ++obstaclesInUse;
    *outIndex = slot;
    return true;
}

void dtAgentCrowd::removeCrowdObstacle(int* index)
{
    if (*index >= 0 && *index < obstacleCapacity && obstacleInUse[*index])
    {
        obstacleInUse[*index] = 0;
        --obstaclesInUse;
    }
    *index = -1;
}

dtCrowdObstacle* dtAgentCrowd::crowdObstacle(int index)
{
    return index >= 0 && index < obstacleCapacity && obstacleInUse[index] ? &obstacles[index] : nullptr;
}

void dtAgentCrowd::setObstaclePosition(int index, const float* pos)
{
    if (dtCrowdObstacle* o = crowdObstacle(index))
        dtCopy3(o->pos, pos);
}

void dtAgentCrowd::setObstacleVelocity(int index, const float* vel)
{
    if (dtCrowdObstacle* o = crowdObstacle(index))
        dtCopy3(o->vel, vel);
}

void dtAgentCrowd::setObstacleShape(int index, float radius, float height)
{
    if (dtCrowdObstacle* o = crowdObstacle(index))
    {
        o->radius = radius;
        o->height = height;
    }
}

namespace
{
// Carries orders through their states in three passes: apply target shifts and send requests,
// collect finished searches, then compact the list. The queue advances between the first two, so a
// short search can be requested and answered in the same update.
void updateMoveRequests(dtAgentCrowd& crowd)
{
    dtNavMeshQuery* query = crowd.query;
    for (int i = 0; i < crowd.moveOrderCount; ++i)
    {
        dtMoveOrder& order = crowd.moveOrders[i];
        dtCrowdMember& m = crowd.agents[order.agent];
        const dtQueryFilter* filter = &crowd.filters[order.agent];
        // Catches cancelled moves and removed agents; the last pass then drops the order.
        if (!m.active || !m.movePending)
        {
            order.state = kMoveFailed;
            continue;
        }
        // Shifts come before requests, so a request sent below already carries the shifted
        // position.
        if (order.adjustRef)
        {
            if (order.state == kMoveAdjusting)
            {
                m.corridor.moveCorridorEnd(order.adjustPos, query, filter);
                order.state = kMoveValid;
            }
            else
            {
                dtPolyHandle visited[kCrowdSlideVisited];
                int visitedCount = 0;
                float result[3];
                // The slide continues from the last polygon the target reached, and the polygons
                // it crosses are merged into tempPath for joining to the search result later.
                query->slideAlongSurface(order.tempPath[order.tempCount - 1], order.targetPos, order.adjustPos, filter,
                                         result, visited, &visitedCount, kCrowdSlideVisited);
                order.tempCount = mergeEndMoved(order.tempPath, order.tempCount, dtMoveOrder::kMaxTempPath, visited,
                                                visitedCount);
                dtCopy3(order.targetPos, result);
            }
            order.adjustRef = 0;
        }
        if (order.state == kMoveRequesting)
        {
            const dtPolyHandle first = m.corridor.pathCount > 0 ? m.corridor.path[0] : 0;
            order.pathRequest =
                crowd.requestQueue.requestPath(first, order.targetRef, m.corridor.pos, order.targetPos, filter);
            // A request of 0 leaves the order in its requesting state, so it is tried again at the
            // next update.
            if (order.pathRequest)
            {
                // The agent keeps just the polygon the search starts from. The result can then be
                // joined where the corridor ends, even if the agent has moved in the meantime.
                m.corridor.replaceCorridorPath(m.corridor.pos, &first, 1, false, query);
                order.state = kMoveWaitingForPath;
            }
        }
    }

    crowd.requestQueue.updateQueue(crowd.iterationsPerUpdate);

    for (int i = 0; i < crowd.moveOrderCount; ++i)
    {
        dtMoveOrder& order = crowd.moveOrders[i];
        if (order.state != kMoveWaitingForPath)
            continue;
        dtCrowdMember& m = crowd.agents[order.agent];
        const dtResult status = crowd.requestQueue.requestStatus(order.pathRequest);
        if (dtFailed(status))
        {
            order.state = kMoveFailed;
            order.pathRequest = 0;
            m.corridor.setValid(false);
            continue;
        }
        // Still searching; the order waits for a later update.
        if (!dtSucceeded(status))
            continue;
        dtPolyHandle* res = crowd.pathResult;
        int nres = 0;
        uint32_t stamp = 0;
        const dtResult got = crowd.requestQueue.requestResult(order.pathRequest, res, &nres, &stamp, kCrowdPathResult);
        m.corridor.stamp = stamp;
        // The target moved during the search, so the polygons it crossed are joined to the end of
        // the result.
        if (order.tempCount > 1)
            nres = mergeEndMoved(res, nres, kCrowdPathResult, order.tempPath, order.tempCount);
        const dtPolyHandle* path = m.corridor.path;
        const int npath = m.corridor.pathCount;
        // The result must begin at the polygon where the corridor ends now; otherwise the two
        // cannot be joined and the order fails.
        bool valid = nres > 0 && npath > 0 && res[0] == path[npath - 1] && dtSucceeded(got);
        // Puts the corridor's leading polygons in front of the result, leaving out the shared one.
        // A corridor of 3 and a result of 5 give 2 + 5 = 7 polygons; the result is first cut at
        // its far end if the sum would exceed kCrowdPathResult.
        if (valid && npath > 1)
        {
            if ((npath - 1) + nres > kCrowdPathResult)
                nres = kCrowdPathResult - (npath - 1);
            std::memmove(res + npath - 1, res, sizeof(dtPolyHandle) * size_t(nres));
            std::memcpy(res, path, sizeof(dtPolyHandle) * size_t(npath - 1));
            nres += npath - 1;
        }
        // The path ends on some other polygon, as with a partial result or a shifted target, so
        // the target is pulled to the nearest point on that last polygon.
        if (valid && res[nres - 1] != order.targetRef)
        {
            float nearest[3];
            if (query->closestPointOnPolygon(res[nres - 1], order.targetPos, nearest) == kResultSuccess)
                dtCopy3(order.targetPos, nearest);
            else
                valid = false;
        }
        if (valid)
        {
            m.corridor.replaceCorridorPath(order.targetPos, res, nres, (got & kDetailPartialResult) != 0, query);
            order.state = kMoveValid;
        }
        else
            order.state = kMoveFailed;
    }

    // Keeps the unfinished orders at the front in their old sequence; finished ones clear
    // movePending on their agent.
    int kept = 0;
    for (int i = 0; i < crowd.moveOrderCount; ++i)
    {
        dtMoveOrder& order = crowd.moveOrders[i];
        if (order.state == kMoveFailed || order.state == kMoveValid)
        {
            crowd.agents[order.agent].movePending = 0;
            continue;
        }
        if (kept != i)
            crowd.moveOrders[kept] = order;
        ++kept;
    }
    crowd.moveOrderCount = kept;
}

void optimizeOneTopology(dtAgentCrowd& crowd, float dt)
{
    int best = -1;
    float bestTime = kTopologyInterval;
    for (int i = 0; i < crowd.activeAgentCount; ++i)
    {
        const int a = crowd.activeAgents[i];
        dtCrowdMember& m = crowd.agents[a];
        if (m.state != kMemberMoving || m.corridor.pathCount <= 2)
            continue;
        m.topologyTimer += dt;
        if (m.topologyTimer > bestTime)
        {
            bestTime = m.topologyTimer;
            best = a;
        }
    }
    if (best < 0)
        return;
    crowd.agents[best].corridor.optimizeTopology(crowd.query, &crowd.filters[best]);
    crowd.agents[best].topologyTimer = 0.0f;
}

// Fills the grid with the swept footprints of agents and obstacles. If there are too many items,
// agents come first and obstacles take the places left.
void buildGrid(dtAgentCrowd& crowd)
{
    const int n = crowd.activeAgentCount < kGridMaxItems ? crowd.activeAgentCount : kGridMaxItems;
    int no = crowd.activeObstacleCount;
    if (no > kGridMaxItems - n)
        no = kGridMaxItems - n;
    float cellX = 0.0f, cellZ = 0.0f;
    // Cells must suit the widest mover on each axis: radius 0.5 with an x velocity of 3 asks for 2
    // * 0.5 + 2 * 3 = 7.
    auto widen = [&](const float* vel, float r) {
        cellX = std::fmax(cellX, 2.0f * r + 2.0f * std::fabs(vel[0]));
        cellZ = std::fmax(cellZ, 2.0f * r + 2.0f * std::fabs(vel[2]));
    };
    for (int i = 0; i < n; ++i)
    {
        const dtCrowdMember& m = crowd.agents[crowd.activeAgents[i]];
        widen(m.vel, m.params.radius);
    }
    for (int i = 0; i < no; ++i)
    {
        const dtCrowdObstacle& o = crowd.obstacles[crowd.activeObstacles[i]];
        widen(o.vel, o.radius);
    }
    // Everything at rest with zero size still needs a finite cell.
    clearGrid(crowd.grid, cellX > 0.0f ? cellX : 1.0f, cellZ > 0.0f ? cellZ : 1.0f);
    float box[4];
    for (int i = 0; i < n; ++i)
    {
        const dtCrowdMember& m = crowd.agents[crowd.activeAgents[i]];
        sweptFootprint(m.pos, m.vel, m.params.radius, box);
        addGridItem(crowd.grid, uint16_t(i), box[0], box[1], box[2], box[3]);
    }
    for (int i = 0; i < no; ++i)
    {
        const dtCrowdObstacle& o = crowd.obstacles[crowd.activeObstacles[i]];
        sweptFootprint(o.pos, o.vel, o.radius, box);
        // Ids are positions in the active lists, not slots, with obstacles following the agents:
        // with 3 agents, obstacle 1 has id 4. Reading an id back takes the same n.
        addGridItem(crowd.grid, uint16_t(n + i), box[0], box[1], box[2], box[3]);
    }
}

// Steering (arrival) and integration move agents while other jobs read them as neighbours:
// those reads go to this copy, so the result does not depend on the job split.
void takeSnapshot(dtAgentCrowd& crowd)
{
    // Indexed by slot, not by place in the active list: slot 2 owns floats 18 to 26, with position
    // at 18, velocity at 21 and desired velocity at 24.
    for (int i = 0; i < crowd.activeAgentCount; ++i)
    {
        const int a = crowd.activeAgents[i];
        dtCopy3(&crowd.snapshot[a * 9], crowd.agents[a].pos);
        dtCopy3(&crowd.snapshot[a * 9 + 3], crowd.agents[a].vel);
        dtCopy3(&crowd.snapshot[a * 9 + 6], crowd.agents[a].desiredVel);
    }
}

// Keeps the job queries on this crowd's mesh: another crowd may have attached since.
void syncJobQueries(const dtAgentCrowd& crowd)
{
    for (dtNavMeshQuery*& q : shared().jobQueries)
    {
        if (!q)
            q = createNavMeshQuery(crowd.query->mesh, 0);
        else if (q->mesh != crowd.query->mesh)
            q->initialize(crowd.query->mesh, 0);
        if (q)
            ::setHeightQuery(q, crowd.query->heightQuery);
    }
}
} // namespace

// Does nothing before a mesh is attached. Stages run in a fixed order because each reads what the
// one before wrote. Whole-crowd steps run on the calling thread between job groups, when no job is
// touching the agents.
void dtAgentCrowd::update(float dt, dtContext* context)
{
    if (!query || !agents)
        return;
    const bool timing = context && context->timerEnabled;

    // Rebuilt in slot order at each update, so members and obstacles added or removed since the
    // last one are taken into account here.
    activeAgentCount = 0;
    for (int i = 0; i < agentCapacity; ++i)
        if (agents[i].active)
            activeAgents[activeAgentCount++] = i;
    activeObstacleCount = 0;
    for (int i = 0; i < obstacleCapacity; ++i)
        if (obstacleInUse[i])
            activeObstacles[activeObstacleCount++] = i;
    // At most one link per active agent, which fits the array sized by agentCapacity.
    occupiedCapacity = activeAgentCount;
    occupiedCount = 0;
    for (int i = 0; i < activeAgentCount; ++i)
        if (traversals[activeAgents[i]].link)
            occupyLink(traversals[activeAgents[i]].link);

    if (timing)
        context->beginTiming(6);
    updateMoveRequests(*this);
    optimizeOneTopology(*this, dt);
    if (timing)
        context->endTiming(6);

    // Checked after the move requests, so orders of removed agents are cleared even when no agent
    // is left.
    if (activeAgentCount == 0)
        return;

    if (timing)
        context->beginTiming(4);
    buildGrid(*this);
    if (timing)
        context->endTiming(4);

    JobScheduler* scheduler = jobScheduler ? jobScheduler : GetJobScheduler();
    const int jobs = crowdJobCount(activeAgentCount, scheduler ? scheduler->GetWorkerCount() : 0);
    lastJobCount = jobs;
    syncJobQueries(*this);
    int start = 0;
    for (int k = 0; k < jobs; ++k)
    {
        // Shares out the remainder evenly: 167 agents in 3 jobs give 55, 56 and 56. The last job
        // divides by 1 and takes all that is left.
        const int count = (activeAgentCount - start) / (jobs - k);
        dtCrowdRange& r = shared().ranges[k];
        r.crowd = this;
        r.agents = activeAgents + start;
        r.first = start;
        r.count = count;
        r.query = shared().jobQueries[k] ? shared().jobQueries[k] : query;
        r.dt = dt;
        start += count;
    }

    runRanges(scheduler, jobs, kPhaseCorners);
    // The occupied-link list has no lock, so claiming links belongs here between two groups and
    // not inside a phase.
    triggerOffMeshLinks(*this);
    takeSnapshot(*this);
    runRanges(scheduler, jobs, kPhaseSteer);
    // Taken again because steering has changed the agents since the first copy, and avoidance must
    // read the new values.
    takeSnapshot(*this);
    runRanges(scheduler, jobs, kPhaseAvoid);
    resolveCollisions(*this);
    traverseOffMeshLinks(*this, dt);
    runRanges(scheduler, jobs, kPhaseFinalize);
}
