// The crowd update's per-agent phases: neighbours and walls, corners and shortcuts,
// off-mesh triggers, steering, avoidance with integration, collisions, link traversal
// and the final corridor move.
#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"
#include "Runtime/Navigation/detail/CrowdPhases.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Upper limit on grid hits read per agent. Hits beyond it are never ranked, which is why
// findNeighbours chooses the walking direction of the query.
constexpr int kMaxGridQuery = 64;
// A multiple of the agent's radius, not a distance: with radius 0.5 a link triggers within 1.125.
constexpr float kLinkTriggerRadius = 2.25f;
constexpr float kSeparationRange = 2.5f;
constexpr float kSeparationWeight = 0.7f;
constexpr int kCollisionPasses = 4;
// In every comparison here the larger number has the right of way, so an agent below 255 takes the
// whole correction against an obstacle.
constexpr uint8_t kObstaclePriority = 255;

inline float len2D(const float* v) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }
inline float len3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Position, radius, height and velocity of grid item id.
struct Neighbour
{
    // The vectors point into the crowd's own arrays or its snapshot, so a Neighbour is only good
    // while those stay in place.
    const float* pos;
    const float* vel;
    const float* desiredVel;
    float radius;
    float height;
    int priority;
    int agent; // crowd slot, -1 for an obstacle
};

// With snapshot, an agent's position and velocities as they were when the phase began:
// jobs of the phase move their own agents meanwhile.
Neighbour neighbourOf(const dtAgentCrowd& crowd, int id, bool snapshot = false)
{
    // Grid ids number the active agents first, then the active obstacles: with 10 active agents,
    // id 12 is entry 2 of activeObstacles. Stored ids lose their meaning as soon as either list
    // changes.
    if (id < crowd.activeAgentCount)
    {
        const int a = crowd.activeAgents[id];
        const dtCrowdMember& m = crowd.agents[a];
        // The snapshot holds nine floats per crowd slot: position, velocity, desired velocity. It
        // is indexed by slot, not by grid id.
        const float* pos = snapshot ? &crowd.snapshot[a * 9] : m.pos;
        const float* vel = snapshot ? &crowd.snapshot[a * 9 + 3] : m.vel;
        const float* desired = snapshot ? &crowd.snapshot[a * 9 + 6] : m.desiredVel;
        return {pos, vel, desired, m.params.radius, m.params.height, m.params.priority, a};
    }
    const dtCrowdObstacle& o = crowd.obstacles[crowd.activeObstacles[id - crowd.activeAgentCount]];
    return {o.pos, o.vel, o.vel, o.radius, o.height, kObstaclePriority, -1};
}

// Lists whoever this agent could touch within two seconds, soonest first. It reads live positions
// of others, which works because the phase calling it moves nobody.
void findNeighbours(const dtAgentCrowd& crowd, int self, int selfId, dtCrowdMember& m)
{
    float box[4];
    sweptFootprint(m.pos, m.vel, m.params.radius, box);
    // The walk starts at the agent's end of the swept box and runs the way it is heading. If the
    // id buffer fills up, the cells left unread are those farther ahead.
    const int flags = (m.vel[0] < 0.0f ? 1 : 0) | (m.vel[2] < 0.0f ? 2 : 0);
    uint16_t ids[kMaxGridQuery];
    const int n = queryGridItems(crowd.grid, box[0], box[1], box[2], box[3], ids, kMaxGridQuery, flags);
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const int id = ids[i];
        if (id == selfId)
            continue;
        const Neighbour other = neighbourOf(crowd, id);
        if (other.agent == self)
            continue;
        // Lower-ranked agents are left out, so this agent neither avoids them nor is pushed by
        // them; giving way is up to the other one.
        if (other.agent >= 0 && other.priority < m.params.priority)
            continue;
        // Positions are at the feet. Two agents on different floors share grid cells but have no
        // overlap in height.
        if (m.pos[1] > other.pos[1] + other.height || other.pos[1] > m.pos[1] + m.params.height)
            continue;
        const float d = std::sqrt(dtDistSq2D(m.pos, other.pos));
        const float gap = d - other.radius - m.params.radius;
        float key = 0.0f;
        // The key is the time to contact: gap divided by closing speed, where closing speed is
        // dp·dv / d. With d = 3, gap = 2 and a closing speed of 2, dp·dv is 6 and the key is 3 * 2
        // / 6 = 1 second. Those already touching keep key 0 and sort first.
        if (gap > 1e-5f)
        {
            const float dp[2] = {other.pos[0] - m.pos[0], other.pos[2] - m.pos[2]};
            const float dv[2] = {m.vel[0] - other.vel[0], m.vel[2] - other.vel[2]};
            key = d * gap / (dp[0] * dv[0] + dp[1] * dv[1]);
            // A negative key means the two are drawing apart. The negated form also rejects NaN,
            // and a zero dp·dv gives infinity, which fails the upper bound.
            if (!(key >= 0.0f && key <= 2.0f))
                continue;
        }
        // Insertion into the eight smallest keys, ascending; equal keys keep arrival order.
        int at = count;
        while (at > 0 && m.neighbours[at - 1].key > key)
            --at;
        if (at >= dtCrowdMember::kMaxNeighbours)
            continue;
        // While there is room the tail shifts into a new slot; once the list is full, the shift
        // overwrites the last and least urgent entry.
        const int last = count < dtCrowdMember::kMaxNeighbours ? count : dtCrowdMember::kMaxNeighbours - 1;
        for (int k = last; k > at; --k)
            m.neighbours[k] = m.neighbours[k - 1];
        m.neighbours[at] = {id, key};
        if (count < dtCrowdMember::kMaxNeighbours)
            ++count;
    }
    m.neighbourCount = count;
}

bool cornerIsAt(const dtCrowdMember& m, int i, uint8_t flag)
{
    return (m.cornerFlags[i] & flag) != 0;
}
} // namespace

// Fills the neighbour and wall lists that the later phases of the same update read. The ids stored
// here must still match the active lists when resolveCollisions uses them.
void gatherNeighboursAndWalls(const dtCrowdRange& range)
{
    dtAgentCrowd& crowd = *range.crowd;
    for (int i = 0; i < range.count; ++i)
    {
        const int a = range.agents[i];
        dtCrowdMember& m = crowd.agents[a];
        // The agent's own grid id is its place in the active list, so range.agents has to be the
        // stretch of that list beginning at range.first. Agents skipped here get an empty list and
        // so are not pushed in collisions either.
        if (m.state != kMemberOnLink && (m.params.updateFlags & kMemberUpdateAvoidance))
            findNeighbours(crowd, a, range.first + i, m);
        else
            m.neighbourCount = 0;
    }
    for (int i = 0; i < range.count; ++i)
    {
        const int a = range.agents[i];
        dtCrowdMember& m = crowd.agents[a];
        if (m.state == kMemberOnLink || !(m.params.updateFlags & kMemberUpdateAvoidance))
            continue;
        const dtPolyCorridor& c = m.corridor;
        // Near the end of the path, or with an off-mesh link as the next corner, walls are dropped
        // so that avoidance cannot hold the agent off its goal or the link's entry.
        if (c.pathCount == 0 || c.path[0] == c.path[c.pathCount - 1] ||
            (m.cornerCount > 0 && (m.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMesh))))
        {
            resetBoundary(m.boundary);
            continue;
        }
        const float rangeDist = m.params.radius + 2.0f * len3(m.vel);
        // The wall search is repeated only after the agent has moved a quarter of its range. With
        // radius 0.5 and speed 3 the range is 6.5, so the list is kept for up to 1.625 units of
        // movement.
        if (std::sqrt(dtDistSq2D(m.boundary.centre, m.pos)) >= rangeDist * 0.25f)
            updateBoundary(m.boundary, c.path[0], m.pos, rangeDist, range.query, &crowd.filters[a]);
    }
}

// Refreshes the next corners of moving agents and tries to straighten the corridor towards them.
// The corridor check follows for the whole range, since it uses the corners gathered here.
void cornersAndShortcuts(const dtCrowdRange& range)
{
    dtAgentCrowd& crowd = *range.crowd;
    dtNavMeshQuery* query = range.query;
    for (int i = 0; i < range.count; ++i)
    {
        const int a = range.agents[i];
        dtCrowdMember& m = crowd.agents[a];
        if (m.state != kMemberMoving)
            continue;
        const dtQueryFilter* filter = &crowd.filters[a];
        dtPolyCorridor& c = m.corridor;
        int n = 0;
        const dtResult r = c.gatherCorners(m.cornerPoints, m.cornerFlags, m.cornerRefs, &n, 3, query);
        m.cornerCount = n;
        if (n == 1)
        {
            // A lone corner from a partial result does not lead to the real goal, so the corridor
            // is marked invalid instead of being straightened.
            if (r & kDetailPartialResult)
                c.setValid(false);
            else if (dtDistSq2D(m.cornerPoints, c.pos) >= 0.0001f)
                c.optimizeVisibility(m.cornerPoints, query, filter);
        }
        else if (n >= 2 && dtDistSq2D(&m.cornerPoints[3], c.pos) >= 0.0001f && c.pathCount > 0)
        {
            // With two or more corners the agent may be able to skip the first. The ray has to
            // reach the second corner, and going straight must also cost less than going round by
            // the first, as the direct line may cross more expensive areas.
            float t = 0.0f, normal[3], direct = 0.0f;
            uint32_t lastFlags = 0;
            query->castCostRay(c.path[0], c.pos, &m.cornerPoints[3], filter, &t, normal, &lastFlags, &direct, nullptr);
            if (t == 1.0f)
            {
                float costA = 0.0f, costB = 0.0f;
                query->castCostRay(c.path[0], c.pos, m.cornerPoints, filter, &t, normal, &lastFlags, &costA, nullptr);
                query->castCostRay(m.cornerRefs[0], m.cornerPoints, &m.cornerPoints[3], filter, &t, normal, &lastFlags,
                                   &costB, nullptr);
                // Strictly less: at equal cost the corridor stays as it is.
                if (direct < costA + costB)
                    c.optimizeVisibility(&m.cornerPoints[3], query, filter);
            }
        }
    }
    for (int i = 0; i < range.count; ++i)
        checkCorridor(crowd, range.agents[i], query);
}

// Checks the near part of the corridor, up to the next corner's polygon or, without one, the
// second polygon of the path. Polygons beyond the goal are not looked at, and a goal that is not
// on the path leaves validity unchanged if the filter accepts every polygon.
void checkCorridor(dtAgentCrowd& crowd, int agent, dtNavMeshQuery* query)
{
    dtCrowdMember& m = crowd.agents[agent];
    dtPolyCorridor& c = m.corridor;
    if (!(c.flags & kCorridorValid) || c.pathCount == 0)
        return;
    dtPolyHandle goal = 0;
    if (m.cornerCount > 0 && m.cornerRefs[0])
        goal = m.cornerRefs[0];
    else
        goal = c.path[c.pathCount > 1 ? 1 : 0];
    if (!goal)
        return;
    const dtQueryFilter* filter = &crowd.filters[agent];
    for (int i = 0; i < c.pathCount; ++i)
    {
        if (!query->passesFilter(c.path[i], filter))
        {
            c.setValid(false);
            return;
        }
        if (c.path[i] == goal)
        {
            // Validity is set both ways here, from the link between the goal and the polygon
            // before it. If the goal is the first polygon there is no such link to test, and the
            // flag is left alone.
            if (i > 0)
                c.setValid(hasRuntimeLinkTo(query->mesh, c.path[i - 1], goal));
            return;
        }
    }
}

// Ends a traversal by putting the agent at the far end, however far it had got, and frees the link
// for the next one. Without an active link it does nothing, so a second call is harmless.
void finishTraversal(dtAgentCrowd& crowd, int agent)
{
    dtLinkTraversal& tr = crowd.traversals[agent];
    if (!tr.link)
        return;
    crowd.releaseLink(tr.link);
    tr.link = 0;
    dtCrowdMember& m = crowd.agents[agent];
    m.state = kMemberMoving;
    dtCopy3(m.pos, tr.end);
}

// Decides who enters an off-mesh link. Occupancy is shared by the whole crowd, so this runs over
// all agents in active order, and the first one in reach of a free link gets it.
void triggerOffMeshLinks(dtAgentCrowd& crowd)
{
    for (int i = 0; i < crowd.activeAgentCount; ++i)
    {
        const int a = crowd.activeAgents[i];
        dtCrowdMember& m = crowd.agents[a];
        if (m.state == kMemberOnLink)
            continue;
        const int last = m.cornerCount - 1;
        const float trigger = kLinkTriggerRadius * m.params.radius;
        const bool near = last >= 0 && cornerIsAt(m, last, kStraightPathOffMesh) &&
                          dtDistSq2D(&m.cornerPoints[last * 3], m.pos) < trigger * trigger;
        if (!near)
        {
            // The agent is no longer near a link, for instance after a new path, and has to leave
            // the waiting state or steer would keep it standing.
            if (m.state == kMemberWaitingForLink)
                m.state = kMemberMoving;
            continue;
        }
        // Waiting is set before the occupancy test, so an agent that finds the link taken stands
        // still and tries again on the next update.
        m.state = kMemberWaitingForLink;
        const dtPolyHandle link = m.cornerRefs[last];
        if (crowd.isLinkOccupied(link))
            continue;
        dtLinkTraversal& tr = crowd.traversals[a];
        float start[3], end[3];
        if (m.corridor.moveOverOffMeshLink(link, start, end))
        {
            crowd.occupyLink(link);
            dtCopy3(tr.initialPos, m.pos);
            dtCopy3(tr.start, start);
            dtCopy3(tr.end, end);
            tr.link = link;
            tr.t = 0.0f;
            // Progress along the link is measured in horizontal distance, not in seconds; tMax is
            // its length.
            tr.tMax = std::sqrt(dtDistSq2D(start, end));
            m.state = kMemberOnLink;
            // Corners and neighbours were gathered for the near side of the link and no longer
            // apply.
            m.cornerCount = 0;
            m.neighbourCount = 0;
        }
        else
            m.corridor.setValid(false);
    }
}

// Distance to the goal, limited to cap. If the last known corner is not the path's end, the goal
// is farther off than the corners show and cap is returned.
float distanceToGoal(const dtCrowdMember& m, float cap)
{
    float d;
    if (m.cornerCount > 0)
    {
        const int last = m.cornerCount - 1;
        if (m.cornerFlags[last] & kStraightPathEnd)
            d = std::sqrt(dtDistSq2D(m.pos, &m.cornerPoints[last * 3]));
        else
            d = cap;
    }
    else
        d = std::sqrt(dtDistSq2D(m.pos, m.corridor.target));
    return d < cap ? d : cap;
}

// Length of the way left through the corners. It is infinite unless the corners reach the path's
// end, or, without corners, the corridor is down to a single polygon.
float remainingDistance(const float* pos, const dtCrowdMember& m)
{
    if (m.cornerCount > 0)
    {
        if (!(m.cornerFlags[m.cornerCount - 1] & kStraightPathEnd))
            return kInfinity;
        float sum = dtDist3(pos, m.cornerPoints);
        for (int i = 1; i < m.cornerCount; ++i)
            sum += dtDist3(&m.cornerPoints[(i - 1) * 3], &m.cornerPoints[i * 3]);
        return sum;
    }
    if (m.corridor.pathCount == 1)
        return dtDist3(pos, m.corridor.target);
    return kInfinity;
}

// Turns the next corner into a desired velocity, brakes near the goal and adds separation from
// other agents. Braking may move the agent itself, which is why positions of others come from the
// snapshot.
void steer(const dtCrowdRange& range)
{
    dtAgentCrowd& crowd = *range.crowd;
    const float dt = range.dt;
    for (int i = 0; i < range.count; ++i)
    {
        dtCrowdMember& m = crowd.agents[range.agents[i]];
        m.braking = 0;
        if (m.state == kMemberIdle || m.state == kMemberOnLink)
        {
            m.desiredSpeed = 0.0f;
            m.desiredVel[0] = m.desiredVel[1] = m.desiredVel[2] = 0.0f;
            continue;
        }
        float dir[3] = {0.0f, 0.0f, 0.0f};
        if (m.state == kMemberMoving)
        {
            const float* toward = m.cornerCount > 0 ? m.cornerPoints : (m.corridor.pathCount > 0 ? m.corridor.target : nullptr);
            if (toward)
            {
                dir[0] = toward[0] - m.pos[0];
                dir[2] = toward[2] - m.pos[2];
                const float l = len2D(dir);
                if (l > 0.0f)
                {
                    dir[0] /= l;
                    dir[2] /= l;
                }
            }
        }
        m.desiredSpeed = (m.stopped || m.state == kMemberWaitingForLink) ? 0.0f : m.params.maxSpeed;
        const float r = m.params.radius;
        if (m.params.updateFlags & kMemberUpdateAutoBrake)
        {
            const float d = distanceToGoal(m, 2.0f * r);
            const float s = len3(m.vel);
            const float step = dt * s;
            // Stops at once if this step would reach the goal. The second test covers fast agents,
            // whose distance was cut at 2r: with r = 0.5, a step of 1.5 and the goal 1.2 away, d
            // is only 1.0, so the distance is measured again with the step as cap.
            if ((d < step + 0.0001f && d < 2.0f * r) || (2.0f * r < step && distanceToGoal(m, step) < step))
            {
                m.desiredSpeed = 0.0f;
                m.corridor.collapseToTarget();
                dtCopy3(m.pos, m.corridor.pos);
                m.vel[0] = m.vel[1] = m.vel[2] = 0.0f;
                resetBoundary(m.boundary);
                m.braking = 1;
            }
            else if (d < 2.0f * r && d * m.params.maxSpeed < 2.0f * r * s)
            {
                // Constant deceleration s²/(2d) brings the agent to rest at the goal. With s = 4,
                // d = 1 and dt = 0.1 the new speed is 4 - 0.1 * 16 / 2 = 3.2.
                m.desiredSpeed = s - dt * s * s / (2.0f * d);
                resetBoundary(m.boundary);
                m.braking = 1;
            }
        }
        m.desiredVel[0] = dir[0] * m.desiredSpeed;
        m.desiredVel[1] = 0.0f;
        m.desiredVel[2] = dir[2] * m.desiredSpeed;

        float disp[3] = {0.0f, 0.0f, 0.0f};
        float count = 0.0f;
        const float sepRange = kSeparationRange * r;
        for (int k = 0; k < m.neighbourCount; ++k)
        {
            const int id = m.neighbours[k].id;
            if (id >= crowd.activeAgentCount)
                continue;
            const int other = crowd.activeAgents[id];
            const dtCrowdMember& o = crowd.agents[other];
            const float* opos = &crowd.snapshot[other * 9];
            const float diff[3] = {m.pos[0] - opos[0], 0.0f, m.pos[2] - opos[2]};
            const float dsq = diff[0] * diff[0] + diff[2] * diff[2];
            // Nearly coincident agents are skipped, as they give no usable direction;
            // resolveCollisions separates them.
            if (dsq < 1e-5f || dsq > sepRange * sepRange)
                continue;
            const float dist = std::sqrt(dsq);
            const float x = dist / sepRange;
            // The weight falls from 0.7 at contact of the centres to 0 at the range's edge. With r
            // = 0.5 the range is 1.25, and at distance 0.625 the weight is 0.7 * (1 - 0.25) =
            // 0.525.
            float w = kSeparationWeight * (1.0f - x * x);
            if (m.params.priority < o.params.priority)
                w *= 2.0f;
            else if (m.params.priority > o.params.priority)
                w = 0.0f;
            disp[0] += diff[0] * w / dist;
            disp[2] += diff[2] * w / dist;
            count += 1.0f;
        }
        if (count > 0.0001f)
        {
            m.desiredVel[0] += disp[0] / count;
            m.desiredVel[2] += disp[2] / count;
            const float lsq = m.desiredVel[0] * m.desiredVel[0] + m.desiredVel[1] * m.desiredVel[1] +
                              m.desiredVel[2] * m.desiredVel[2];
            const float ssq = m.desiredSpeed * m.desiredSpeed;
            if (lsq > ssq && lsq > 0.0f)
            {
                const float f = ssq / lsq;
                m.desiredVel[0] *= f;
                m.desiredVel[1] *= f;
                m.desiredVel[2] *= f;
            }
        }
    }
}

// Picks a velocity clear of neighbours and walls, then moves the agents of the range. Other jobs
// may be moving theirs at the same time, hence the snapshot in neighbourOf.
void avoidAndIntegrate(const dtCrowdRange& range)
{
    dtAgentCrowd& crowd = *range.crowd;
    dtAvoidanceSampler sampler;
    for (int i = 0; i < range.count; ++i)
    {
        dtCrowdMember& m = crowd.agents[range.agents[i]];
        if (m.state == kMemberOnLink)
            continue;
        if (!(m.params.updateFlags & kMemberUpdateAvoidance))
        {
            dtCopy3(m.newVel, m.desiredVel);
            continue;
        }
        sampler.resetSampler();
        for (int k = 0; k < m.neighbourCount; ++k)
        {
            const Neighbour o = neighbourOf(crowd, m.neighbours[k].id, true);
            if (o.agent >= 0)
            {
                // The agent's share of the avoiding: all of it against a higher priority, half
                // between equals, so that two equals together make up one full evasion.
                const float w = m.params.priority < o.priority ? 1.0f : (m.params.priority > o.priority ? 0.0f : 0.5f);
                sampler.addAvoidCircle(o.pos, o.radius, w, o.vel, o.desiredVel);
            }
            else
                sampler.addAvoidCircle(o.pos, o.radius, 1.0f, o.vel, o.vel);
        }
        addFacingWalls(sampler, m.boundary, m.pos);
        // A quality at or above the number of presets falls back to preset 0 instead of reading
        // past the array.
        const int quality = m.params.avoidanceQuality < kCrowdAvoidancePresets ? m.params.avoidanceQuality : 0;
        sampler.sampleAdaptive(m.pos, m.params.radius, m.desiredSpeed, m.vel, m.desiredVel, m.newVel,
                               crowd.presets[quality]);
    }
    integrateMotion(range);
}

void addFacingWalls(dtAvoidanceSampler& sampler, const dtWallBoundary& boundary, const float* pos)
{
    for (int k = 0; k < boundary.segmentCount; ++k)
    {
        const dtWallSegment& s = boundary.segments[k];
        // Only walls whose front faces the agent count; the sign of the area tells on which side
        // of the segment it stands.
        if (dtTriArea2D(pos, s.start, s.end) >= 0.0f)
            sampler.addAvoidSegment(s.start, s.end);
    }
}

void integrateMotion(const dtCrowdRange& range)
{
    dtAgentCrowd& crowd = *range.crowd;
    const float dt = range.dt;
    for (int i = 0; i < range.count; ++i)
    {
        dtCrowdMember& m = crowd.agents[range.agents[i]];
        // Until finalizeMovement runs, measuredVel holds the position at the start of the step,
        // not a velocity. That function subtracts it from the final position.
        dtCopy3(m.measuredVel, m.pos);
        if (m.state != kMemberOnLink)
        {
            // The step uses the velocity from before this update; the newly chosen one only takes
            // effect on position in the next step.
            m.pos[0] += m.vel[0] * dt;
            m.pos[1] += m.vel[1] * dt;
            m.pos[2] += m.vel[2] * dt;
        }
        // The most the velocity may change in this step. With an acceleration of 8 and dt = 0.1
        // that is 0.8, so a wanted change of 2 is scaled by 0.4.
        const float maxDelta = dt * m.params.maxAcceleration;
        auto approach = [&](const float* goal) {
            const float dv[3] = {goal[0] - m.vel[0], goal[1] - m.vel[1], goal[2] - m.vel[2]};
            const float l = len3(dv);
            if (l > maxDelta && l > 0.0f)
            {
                const float f = maxDelta / l;
                m.vel[0] += dv[0] * f;
                m.vel[1] += dv[1] * f;
                m.vel[2] += dv[2] * f;
            }
            else
                dtCopy3(m.vel, goal);
        };
        if (m.braking)
        {
            const float dsq = m.desiredVel[0] * m.desiredVel[0] + m.desiredVel[1] * m.desiredVel[1] +
                              m.desiredVel[2] * m.desiredVel[2];
            const float vsq = m.vel[0] * m.vel[0] + m.vel[1] * m.vel[1] + m.vel[2] * m.vel[2];
            // Slowing down ignores the acceleration limit, otherwise an agent could overshoot its
            // goal. While braking, the result of avoidance is not used.
            if (dsq > vsq)
                approach(m.desiredVel);
            else
                dtCopy3(m.vel, m.desiredVel);
            dtCopy3(m.desiredVel, m.vel);
            dtCopy3(m.newVel, m.vel);
        }
        else
            approach(m.newVel);
    }
}

// Pushes overlapping agents apart in several passes, since each one removes only part of an
// overlap and may create another. Displacements are computed for everyone before any is applied,
// so the result of a pass does not depend on agent order.
void resolveCollisions(dtAgentCrowd& crowd)
{
    for (int pass = 0; pass < kCollisionPasses; ++pass)
    {
        for (int i = 0; i < crowd.activeAgentCount; ++i)
        {
            dtCrowdMember& m = crowd.agents[crowd.activeAgents[i]];
            m.displacement[0] = m.displacement[1] = m.displacement[2] = 0.0f;
            if (m.state == kMemberOnLink)
                continue;
            float count = 0.0f;
            for (int k = 0; k < m.neighbourCount; ++k)
            {
                const int id = m.neighbours[k].id;
                const Neighbour o = neighbourOf(crowd, id);
                const float r = m.params.radius + o.radius;
                float diff[3] = {m.pos[0] - o.pos[0], 0.0f, m.pos[2] - o.pos[2]};
                const float dsq = diff[0] * diff[0] + diff[2] * diff[2];
                if (dsq > r * r)
                    continue;
                const float dist = std::sqrt(dsq);
                float push;
                if (dist < 0.0001f)
                {
                    // Exactly on top of each other: sideways to the desired velocity.
                    if (id < i)
                    {
                        diff[0] = -m.desiredVel[2];
                        diff[2] = m.desiredVel[0];
                    }
                    else
                    {
                        diff[0] = m.desiredVel[2];
                        diff[2] = -m.desiredVel[0];
                    }
                    push = 0.01f;
                }
                else
                {
                    const float f = m.params.priority == o.priority ? 0.5f
                                                                     : (m.params.priority < o.priority ? 1.0f : 0.0f);
                    // Only 70 percent of the overlap is corrected per pass, to avoid jitter. With
                    // radii of 0.5 and distance 0.8 the overlap is 0.2: equals move 0.07 each,
                    // while a lower-ranked agent moves 0.14. Dividing by dist normalises diff.
                    push = (r - dist) * f * 0.7f / dist;
                }
                m.displacement[0] += diff[0] * push;
                m.displacement[2] += diff[2] * push;
                count += 1.0f;
            }
            if (count > 0.0001f)
            {
                m.displacement[0] /= count;
                m.displacement[2] /= count;
            }
        }
        for (int i = 0; i < crowd.activeAgentCount; ++i)
        {
            dtCrowdMember& m = crowd.agents[crowd.activeAgents[i]];
            if (m.state == kMemberOnLink)
                continue;
            m.pos[0] += m.displacement[0];
            m.pos[2] += m.displacement[2];
        }
    }
}

// Moves agents along their links in two stretches: from where they were triggered to the link's
// start, then across to its end. A stopped agent, or one without the auto-traverse flag, holds its
// place on the link.
void traverseOffMeshLinks(dtAgentCrowd& crowd, float dt)
{
    for (int i = 0; i < crowd.activeAgentCount; ++i)
    {
        const int a = crowd.activeAgents[i];
        dtCrowdMember& m = crowd.agents[a];
        dtLinkTraversal& tr = crowd.traversals[a];
        if (m.stopped || !tr.link || !(m.params.updateFlags & kMemberUpdateAutoTraverse))
            continue;
        // Progress grows at twice the maximum speed: at speed 3 and dt = 0.1 it gains 0.6, so a
        // link of length 6 takes about ten updates.
        tr.t += dt * 2.0f * m.params.maxSpeed;
        if (tr.t > tr.tMax)
        {
            finishTraversal(crowd, a);
            continue;
        }
        // The lead-in takes at most 15 percent of the whole. With radius 0.5 and tMax = 6 the
        // limit is 0.9 rather than 1.125.
        float ta = kLinkTriggerRadius * m.params.radius;
        if (ta > 0.15f * tr.tMax)
            ta = 0.15f * tr.tMax;
        const float* from;
        const float* to;
        if (tr.t < ta)
        {
            dtLerp3(m.pos, tr.initialPos, tr.start, tr.t / ta);
            from = tr.initialPos;
            to = tr.start;
        }
        else
        {
            const float span = tr.tMax - ta;
            // A span of zero occurs only for a link without horizontal length, and then the agent
            // is put at the end instead of dividing by zero.
            dtLerp3(m.pos, tr.start, tr.end, span > 0.0f ? (tr.t - ta) / span : 1.0f);
            from = tr.start;
            to = tr.end;
        }
        float dir[3] = {to[0] - from[0], 0.0f, to[2] - from[2]};
        const float l = len2D(dir);
        if (l > 0.0f)
        {
            dir[0] /= l;
            dir[2] /= l;
        }
        m.vel[0] = dir[0] * m.params.maxSpeed;
        m.vel[1] = 0.0f;
        m.vel[2] = dir[2] * m.params.maxSpeed;
    }
}

// Closes the update: turns the stored start position into a measured velocity, puts the agent back
// on the mesh and gathers corners for the next update. It has to come after integrateMotion,
// collisions and link traversal, which all change the position.
void finalizeMovement(const dtCrowdRange& range)
{
    dtAgentCrowd& crowd = *range.crowd;
    const float dt = range.dt;
    for (int i = 0; i < range.count; ++i)
    {
        const int a = range.agents[i];
        dtCrowdMember& m = crowd.agents[a];
        // A zero time step yields a measured velocity of zero instead of a division by zero.
        const float inv = dt > 0.0f ? 1.0f / dt : 0.0f;
        for (int k = 0; k < 3; ++k)
            m.measuredVel[k] = (m.pos[k] - m.measuredVel[k]) * inv;
        if (m.state == kMemberOnLink)
        {
            m.remaining = kInfinity;
            continue;
        }
        // Collision pushes take no account of the mesh. The corridor follows the wanted position
        // as far as it can, and the agent then takes over the corridor's position.
        m.corridor.moveCorridorStart(m.pos, range.query, &crowd.filters[a]);
        dtCopy3(m.pos, m.corridor.pos);
        int n = 0;
        m.corridor.gatherCorners(m.cornerPoints, m.cornerFlags, m.cornerRefs, &n, dtCrowdMember::kMaxCorners,
                                 range.query);
        m.cornerCount = n;
        m.remaining = remainingDistance(m.pos, m);
    }
}
