/*
 * Picks a velocity for an agent by trying candidates around its desired velocity and keeping the
 * one with the lowest penalty. Callers clear the sampler, add circles and segments, then call
 * sampleAdaptive, which stores the tuning values and their inverses, has prepareSampler fill the
 * derived obstacle fields and rates candidates with scoreSample. Scoring reads all of that state,
 * so it depends on this order. Velocities are compared in the xz plane only.
 */
#include "Runtime/Navigation/ObstacleAvoidance.h"

#include "Runtime/Navigation/NavGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
inline float lenSq2D(const float* v) { return v[0] * v[0] + v[2] * v[2]; }
inline float dot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }
} // namespace

dtAvoidanceParams defaultAvoidanceParams()
{
    dtAvoidanceParams p{};
    p.velocityBias = 0.7f;
    p.desiredVelocityWeight = 0.2f;
    p.currentVelocityWeight = 0.1f;
    p.sideWeight = 0.8f;
    p.impactTimeWeight = 1.0f;
    p.unused = 0.0f;
    p.horizonTime = 2.0f;
    p.gridSize = 0;
    // Seven directions on three rings plus the centre give 22 candidates a pass, so three passes
    // score at most 66.
    p.adaptiveDivisions = 7;
    p.adaptiveRings = 3;
    p.adaptiveDepth = 3;
    return p;
}

// A circle past the limit is dropped without notice, so the ones that matter most must be added
// first. dir and normal stay unset until prepareSampler runs.
void dtAvoidanceSampler::addAvoidCircle(const float* pos, float radius, float weight, const float* vel,
                                        const float* desiredVel)
{
    if (circleCount >= kMaxCircles)
        return;
    dtAvoidCircle& c = circles[circleCount++];
    dtCopy3(c.pos, pos);
    c.radius = radius;
    c.weight = weight;
    dtCopy3(c.vel, vel);
    dtCopy3(c.desiredVel, desiredVel);
}

void dtAvoidanceSampler::addAvoidSegment(const float* start, const float* end)
{
    if (segmentCount >= kMaxSegments)
        return;
    dtAvoidSegment& s = segments[segmentCount++];
    dtCopy3(s.start, start);
    dtCopy3(s.end, end);
}

void dtAvoidanceSampler::prepareSampler(const float* pos, const float* desiredVel)
{
    for (int i = 0; i < circleCount; ++i)
    {
        dtAvoidCircle& c = circles[i];
        float dp[3] = {c.pos[0] - pos[0], c.pos[1] - pos[1], c.pos[2] - pos[2]};
        float lsq = dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2];
        // A circle on top of the agent gives no direction, so one along x is made up to keep the
        // division below finite.
        if (lsq < 1e-5f)
        {
            dp[0] = 1.0f;
            lsq = dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2];
        }
        const float inv = 1.0f / std::sqrt(lsq);
        c.dir[0] = dp[0] * inv;
        c.dir[1] = dp[1] * inv;
        c.dir[2] = dp[2] * inv;
        const float dv[3] = {c.desiredVel[0] - desiredVel[0], 0.0f, c.desiredVel[2] - desiredVel[2]};
        c.normal[1] = 0.0f;
        // normal is perpendicular to dir, on the side the circle wants to drift toward relative to
        // the agent. Moving that way is penalised, which favours passing behind. In a head-on
        // meeting the value is 0 for both agents and each gets the normal for its own dir, so they
        // dodge to opposite sides.
        if (dv[0] * c.dir[2] - dv[2] * c.dir[0] < 0.01f)
        {
            c.normal[0] = -c.dir[2];
            c.normal[2] = c.dir[0];
        }
        else
        {
            c.normal[0] = c.dir[2];
            c.normal[2] = -c.dir[0];
        }
    }
    for (int i = 0; i < segmentCount; ++i)
    {
        dtAvoidSegment& s = segments[i];
        float t;
        s.touching = pointSegmentDistanceSq2D(pos, s.start, s.end, t) < 0.0001f ? 1 : 0;
    }
}

float dtAvoidanceSampler::scoreSample(const float* vcand, const float* pos, float rad, const float* vel,
                                      const float* dvel) const
{
    float tmin = params.horizonTime;
    float side = 0.0f;
    for (int i = 0; i < circleCount; ++i)
    {
        const dtAvoidCircle& c = circles[i];
        // weight sets whose motion the candidate is measured against: 0 uses the agent's current
        // velocity, 1 the circle's, and 0.5 their average, which shares the avoidance between
        // both.
        const float vab[3] = {vcand[0] - (vel[0] + c.weight * (c.vel[0] - vel[0])), 0.0f,
                              vcand[2] - (vel[2] + c.weight * (c.vel[2] - vel[2]))};
        side += std::clamp(std::min(dot2D(c.dir, vab) * 0.5f + 0.5f, dot2D(c.normal, vab) * 2.0f), 0.0f, 1.0f);
        const float s[3] = {c.pos[0] - pos[0], 0.0f, c.pos[2] - pos[2]};
        const float r = c.radius + rad;
        const float a = lenSq2D(vab);
        if (a < 0.0001f)
            continue;
        const float cc = lenSq2D(s) - r * r;
        const float b = dot2D(vab, s);
        // Discriminant for the time at which a point moving by vab enters a circle of radius r.
        // With s = (4, 0), r = 1 and vab = (2, 0), a is 4, cc 15, b 8 and d 4, so contact lasts
        // from 1.5 to 2.5.
        const float d = b * b - a * cc;
        if (d < 0.0f)
            continue;
        const float rd = std::sqrt(d);
        float t0 = (b - rd) / a;
        const float t1 = (b + rd) / a;
        // Already overlapping. With s = (0.5, 0), r = 1 and unit speed, moving inward turns -0.5
        // into 0.25 and moving outward turns -1.5 into 0.75, so leaving costs less.
        if (t0 < 0.0f && t1 > 0.0f)
            t0 = -t0 / 2.0f;
        if (t0 >= 0.0f && t0 < tmin)
            tmin = t0;
    }
    if (circleCount > 0)
        side /= float(circleCount);

    float tseg = params.horizonTime;
    for (int i = 0; i < segmentCount; ++i)
    {
        const dtAvoidSegment& s = segments[i];
        const float v[3] = {s.end[0] - s.start[0], 0.0f, s.end[2] - s.start[2]};
        if (s.touching)
        {
            // A touched wall blocks by side alone: for v = (1, 0), a candidate with z >= 0 scores
            // an immediate hit. Standing still counts as blocked too.
            if (v[2] * vcand[0] - v[0] * vcand[2] <= 0.0f)
            {
                tseg = 0.0f;
                break;
            }
            continue;
        }
        const float den = v[0] * vcand[2] - v[2] * vcand[0];
        if (std::fabs(den) < 1e-6f)
            continue;
        const float w[3] = {pos[0] - s.start[0], 0.0f, pos[2] - s.start[2]};
        const float t = (v[2] * w[0] - v[0] * w[2]) / den;
        const float u = (vcand[2] * w[0] - vcand[0] * w[2]) / den;
        if (t >= 0.0f && u >= 0.0f && u <= 1.0f)
            tseg = std::min(tseg, t);
    }
    // Wall times count double, so a wall 0.5 away weighs like a circle 1.0 away. With no wall hit,
    // this leaves tmin unchanged.
    tmin = std::min(tmin, 2.0f * tseg);

    const float dd[3] = {vcand[0] - dvel[0], 0.0f, vcand[2] - dvel[2]};
    const float dc[3] = {vcand[0] - vel[0], 0.0f, vcand[2] - vel[2]};
    // With an impact weight of 1, the last term runs from 10 for immediate contact down to about
    // 0.91 for none within the horizon.
    return params.desiredVelocityWeight * std::sqrt(lenSq2D(dd)) * invMaxSpeed +
           params.currentVelocityWeight * std::sqrt(lenSq2D(dc)) * invMaxSpeed + params.sideWeight * side +
           params.impactTimeWeight / (0.1f + tmin * invHorizonTime);
}

int dtAvoidanceSampler::sampleAdaptive(const float* pos, float rad, float vmax, const float* vel, const float* dvel,
                                       float* nvel, const dtAvoidanceParams& preset)
{
    if (circleCount == 0 && segmentCount == 0)
    {
        dtCopy3(nvel, dvel);
        return 0;
    }
    nvel[0] = nvel[1] = nvel[2] = 0.0f;
    if (vmax < 1e-5f)
        return 0;
    params = preset;
    invHorizonTime = 1.0f / params.horizonTime;
    invMaxSpeed = 1.0f / vmax;
    prepareSampler(pos, dvel);

    // These clamps keep the pattern within its array of 1 + 32 * 4 points.
    const int divs = std::clamp(int(params.adaptiveDivisions), 1, 32);
    const int rings = std::clamp(int(params.adaptiveRings), 1, 4);
    const int depth = params.adaptiveDepth;
    const float a0 = std::atan2(dvel[2], dvel[0]);
    const float step = 6.2831855f / float(divs);

    float pattern[(1 + 32 * 4) * 2];
    int npat = 0;
    pattern[npat * 2] = 0.0f;
    pattern[npat * 2 + 1] = 0.0f;
    ++npat;
    for (int j = 0; j < rings; ++j)
    {
        const float r = float(rings - j) / float(rings);
        // Odd rings are turned by half a step so their points fall between those of their
        // neighbours.
        float a = a0 + ((j & 1) ? step * 0.5f : 0.0f);
        for (int i = 0; i < divs; ++i)
        {
            pattern[npat * 2] = std::cos(a) * r;
            pattern[npat * 2 + 1] = std::sin(a) * r;
            ++npat;
            a += step;
        }
    }

    // With a bias of 0.7 and a desired speed equal to a vmax of 3.5, the centre lies at 2.45 and
    // the spread is 1.05, so the outer ring just reaches full speed. The small slack in limitSq
    // keeps rounding from rejecting that sample.
    float centre[3] = {dvel[0] * params.velocityBias, 0.0f, dvel[2] * params.velocityBias};
    float spread = vmax * (1.0f - params.velocityBias);
    const float limitSq = (vmax + 0.001f) * (vmax + 0.001f);
    int count = 0;
    for (int k = 0; k < depth; ++k)
    {
        float best[3] = {0.0f, 0.0f, 0.0f};
        float bestPenalty = FLT_MAX;
        for (int i = 0; i < npat; ++i)
        {
            const float cand[3] = {centre[0] + pattern[i * 2] * spread, 0.0f, centre[2] + pattern[i * 2 + 1] * spread};
            if (lenSq2D(cand) > limitSq)
                continue;
            ++count;
            const float penalty = scoreSample(cand, pos, rad, vel, dvel);
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                dtCopy3(best, cand);
            }
        }
        dtCopy3(centre, best);
        spread *= 0.5f;
    }
    nvel[0] = centre[0];
    nvel[1] = 0.0f;
    nvel[2] = centre[2];
    return count;
}
