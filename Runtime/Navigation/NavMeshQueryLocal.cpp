// Cost rays and the local queries (neighbourhood, wall segments) of dtNavMeshQuery.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"

#include <cfloat>
#include <cmath>

namespace
{
float navLocalDot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }

// A ray through a cycle of polygons on a corrupt mesh must still end.
constexpr int kMaxCostRayPolygons = 4096;
} // namespace

// Walks from polygon to polygon along the xz line from startPos to endPos, adding length times
// area cost for each stretch. t is 1 when the end is reached, and at a wall or a refused polygon
// the fraction where the ray stopped. All outputs but t may be null. On a zero-length ray no edge
// has a side, so the division by dLenSq is not reached.
dtResult dtNavMeshQuery::castCostRay(dtPolyHandle startRef, const float* startPos, const float* endPos,
                                     const dtQueryFilter* filter, float* t, float* hitNormal, uint32_t* lastFlags,
                                     float* cost, float* height) const
{
    if (!mesh->isValidPolyHandle(startRef))
        return kResultFailure | kDetailInvalidParam;
    const float d[3] = {endPos[0] - startPos[0], endPos[1] - startPos[1], endPos[2] - startPos[2]};
    const float dLenSq = d[0] * d[0] + d[2] * d[2];
    const float len = std::sqrt(dLenSq);
    float total = 0.0f, tPrev = 0.0f, tOut = 0.0f;
    uint32_t flagsOut = 0;
    float edge[3] = {0.0f, 0.0f, 0.0f};
    dtPolyHandle cur = startRef, last = startRef;
    for (int step = 0; cur && step < kMaxCostRayPolygons; ++step)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        if (dtFailed(mesh->tileAndPolyByHandle(cur, &tile, &poly)))
            break;
        last = cur;
        // A refused polygon stops the ray at the edge it was entered by: t is the previous exit,
        // the cost becomes FLT_MAX and the flags are those of the blocker. For the start polygon,
        // t is 0 and the normal stays zero.
        if (!(poly->flags & filter->includeMask))
        {
            tOut = tPrev;
            total = FLT_MAX;
            flagsOut = poly->flags;
            cur = 0;
            break;
        }
        const int nv = poly->vertCount;
        float rel[kMaxPolyVerts * 3], side[kMaxPolyVerts];
        for (int k = 0; k < nv; ++k)
        {
            const float* v = &tile->verts[poly->verts[k] * 3];
            rel[k * 3] = v[0] - startPos[0];
            rel[k * 3 + 1] = v[1] - startPos[1];
            rel[k * 3 + 2] = v[2] - startPos[2];
            side[k] = d[0] * rel[k * 3 + 2] - d[2] * rel[k * 3];
        }
        float tExit = 1.0f;
        bool exitFound = false;
        dtPolyHandle next = 0;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float sj = side[j], si = side[i];
            // Only edges going from the positive to the negative side are exits; the opposite ones
            // are where the line comes in. One end may lie on the ray but not both, so sj - si
            // cannot be zero below.
            if (!((sj > 0.0001f && si <= 0.0f) || (sj >= 0.0f && si < -0.0001f)))
                continue;
            // Finds where the edge's side value is zero and projects that point on d as a
            // fraction. With d (4, 0, 0) and both ends at relative x 2, sj 4 and si -4 give (32 +
            // 32) / 8 / 16 = 0.5.
            const float cross = (sj * navLocalDot2D(d, &rel[i * 3]) - si * navLocalDot2D(d, &rel[j * 3])) /
                                (sj - si) / dLenSq;
            // The earliest crossing wins. On a tie, as at a shared vertex, one with a neighbour is
            // kept and one without gives way. The negated test also drops NaN.
            if (!(cross < 1.0f) || cross > tExit || (cross == tExit && exitFound && next))
                continue;
            tExit = cross;
            exitFound = true;
            next = 0;
            for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
                if (tile->links[l].edge == j)
                {
                    next = tile->links[l].target;
                    break;
                }
            edge[0] = rel[i * 3] - rel[j * 3];
            edge[2] = rel[i * 3 + 2] - rel[j * 3 + 2];
        }
        const float areaCost = filter->areaCost[poly->area() & 31];
        // With len 10, a stretch from 0.2 to 0.5 at area cost 2 adds 6. Height differences are not
        // counted, since len is horizontal.
        total += ((exitFound ? tExit : 1.0f) - tPrev) * len * areaCost;
        // An exit in the last 0.0001 of the ray counts as arrival, so rounding does not turn an
        // end point on an edge into a hit.
        if (!exitFound || tExit > 0.9999f)
        {
            tOut = 1.0f;
            flagsOut = poly->flags;
            break;
        }
        tPrev = tExit > 0.0f ? tExit : 0.0f;
        cur = next;
        if (!cur)
        {
            tOut = tPrev;
            flagsOut = 0;
        }
    }
    *t = tOut;
    if (lastFlags)
        *lastFlags = flagsOut;
    if (hitNormal)
    {
        hitNormal[0] = hitNormal[1] = hitNormal[2] = 0.0f;
        const float el = std::sqrt(edge[0] * edge[0] + edge[2] * edge[2]);
        if (tOut != 1.0f && el > 0.0f)
        {
            // The edge turned by 90 degrees in xz: an edge of (0, 0, 2) gives the normal (1, 0,
            // 0).
            hitNormal[0] = edge[2] / el;
            hitNormal[2] = -edge[0] / el;
        }
    }
    if (cost)
        *cost = total;
    if (height)
    {
        const float p[3] = {startPos[0] + d[0] * tOut, startPos[1] + d[1] * tOut, startPos[2] + d[2] * tOut};
        if (dtFailed(polygonHeight(last, p, height)))
            *height = p[1];
    }
    return kResultSuccess;
}

// Breadth-first search over polygons whose portals come within radius of centre. A polygon that
// overlaps an earlier result in plan view is left out, which keeps floors above one another apart.
// parents may be null. The call clears smallPool, so nodes from earlier searches do not survive
// it.
dtResult dtNavMeshQuery::localNeighbourhood(dtPolyHandle startRef, const float* centre, float radius,
                                            const dtQueryFilter* filter, dtPolyHandle* out, dtPolyHandle* parents,
                                            int* count, int max)
{
    *count = 0;
    if (!mesh->isValidPolyHandle(startRef))
        return kResultFailure | kDetailInvalidParam;
    dtResult status = kResultSuccess;
    smallPool->clear();
    dtSearchNode* start = smallPool->acquireNode(startRef);
    start->parentAndState = kNodeClosed;
    int n = 0;
    if (max >= 1)
    {
        out[n] = startRef;
        if (parents)
            parents[n] = 0;
        ++n;
    }
    else
    {
        status |= kDetailBufferTooSmall;
    }
    // tail only rises, so at most 48 polygons are expanded. Later finds are still reported, but
    // the search does not continue from them.
    constexpr int kMaxQueue = 48;
    dtSearchNode* queue[kMaxQueue];
    int head = 0, tail = 0;
    queue[tail++] = start;
    const float radiusSq = radius * radius;
    while (head < tail)
    {
        dtSearchNode* cur = queue[head++];
        const dtMeshTile* tile;
        const dtPolygon* poly;
        mesh->tileAndPolyByHandleUnchecked(cur->handle, &tile, &poly);
        for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
        {
            const dtPolyHandle neiRef = tile->links[l].target;
            if (!neiRef)
                continue;
            dtSearchNode* nei = smallPool->acquireNode(neiRef);
            if (!nei || nei->isClosed())
                continue;
            const dtMeshTile* neiTile;
            const dtPolygon* neiPoly;
            if (dtFailed(mesh->tileAndPolyByHandle(neiRef, &neiTile, &neiPoly)) ||
                neiPoly->type() == kPolyTypeOffMesh || !(neiPoly->flags & filter->includeMask))
                continue;
            float va[3], vb[3];
            if (dtFailed(portalPoints(cur->handle, neiRef, va, vb, nullptr, nullptr)))
                continue;
            float tseg;
            if (pointSegmentDistanceSq2D(centre, va, vb, tseg) > radiusSq)
                continue;
            // Closed only after the filter and distance tests, so a polygon too far through one
            // portal can still be reached by another. The parent index is stored plus 1, which
            // leaves 0 for no parent.
            nei->parentAndState = kNodeClosed | (smallPool->indexOf(cur) + 1);

            float neiVerts[kMaxPolyVerts * 3];
            for (int k = 0; k < neiPoly->vertCount; ++k)
                dtCopy3(&neiVerts[k * 3], &neiTile->verts[neiPoly->verts[k] * 3]);
            bool overlap = false;
            for (int r = 0; r < n && !overlap; ++r)
            {
                bool connected = false;
                for (uint32_t k = poly->firstLink; k != kNullLink; k = tile->links[k].next)
                    if (tile->links[k].target == out[r])
                    {
                        connected = true;
                        break;
                    }
                if (connected)
                    continue;
                const dtMeshTile* pastTile;
                const dtPolygon* pastPoly;
                mesh->tileAndPolyByHandleUnchecked(out[r], &pastTile, &pastPoly);
                float pastVerts[kMaxPolyVerts * 3];
                for (int k = 0; k < pastPoly->vertCount; ++k)
                    dtCopy3(&pastVerts[k * 3], &pastTile->verts[pastPoly->verts[k] * 3]);
                overlap = polygonsOverlap2D(neiVerts, neiPoly->vertCount, pastVerts, pastPoly->vertCount);
            }
            if (overlap)
                continue;
            if (n < max)
            {
                out[n] = neiRef;
                if (parents)
                    parents[n] = cur->handle;
                ++n;
            }
            else
            {
                status |= kDetailBufferTooSmall;
            }
            if (tail < kMaxQueue)
                queue[tail++] = nei;
        }
    }
    *count = n;
    return status;
}

namespace
{
// The stretch of a border edge open to one neighbour, in 1/255 of its length. The sentinels at -1
// and 256 are why a byte is too small.
struct PortalInterval
{
    dtPolyHandle ref;
    int16_t tmin;
    int16_t tmax;
};

// Keeps intervals that do not overlap sorted along the edge; a full array drops the new one.
// Putting 100-200 into 0-100 and 200-255 passes the first, as 200 > 0, and stops at the second, as
// 200 > 200 is false.
void navLocalInsertInterval(PortalInterval* ints, int& n, int maxInts, int16_t tmin, int16_t tmax, dtPolyHandle ref)
{
    if (n + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < n && tmax > ints[idx].tmin)
        ++idx;
    for (int k = n; k > idx; --k)
        ints[k] = ints[k - 1];
    ints[idx] = {ref, tmin, tmax};
    ++n;
}
} // namespace

// Writes the polygon's edges as segments of six floats, both end points in turn. With refs null
// only walls are stored; otherwise openings are added with the neighbour's handle, and walls get
// 0. Segments beyond max are dropped and flagged in the status.
dtResult dtNavMeshQuery::wallSegments(dtPolyHandle ref, const dtQueryFilter* filter, float* segs, dtPolyHandle* refs,
                                      int* count, int max) const
{
    *count = 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)))
        return kResultFailure | kDetailInvalidParam;
    dtResult status = kResultSuccess;
    int n = 0;
    auto store = [&](const float* vj, const float* vi, float tmin, float tmax, dtPolyHandle h) {
        if (n >= max)
        {
            status |= kDetailBufferTooSmall;
            return;
        }
        dtLerp3(&segs[n * 6], vj, vi, tmin);
        dtLerp3(&segs[n * 6 + 3], vj, vi, tmax);
        if (refs)
            refs[n] = h;
        ++n;
    };
    const int nv = poly->vertCount;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        // 0 means no neighbour, kBorderEdge sends the search to the links, and other values are a
        // polygon index in this tile plus 1.
        const uint16_t code = poly->neis[j];
        if (code & kBorderEdge)
        {
            constexpr int kMaxIntervals = 16;
            PortalInterval ints[kMaxIntervals + 2];
            int nints = 0;
            for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
            {
                const dtPolyLink& link = tile->links[l];
                if (link.edge != j || !link.target)
                    continue;
                const dtMeshTile* nt;
                const dtPolygon* np;
                if (dtFailed(mesh->tileAndPolyByHandle(link.target, &nt, &np)) || !(np->flags & filter->includeMask))
                    continue;
                navLocalInsertInterval(ints, nints, kMaxIntervals, int16_t(link.portalMin), int16_t(link.portalMax),
                                       link.target);
            }
            // The sentinels bracket the edge, so gaps at either end need no special case. One
            // portal at 51-102 yields the portal (0.2 to 0.4) and walls 0 to 0.2 and 0.4 to 1;
            // with no accepted neighbour the whole edge is wall.
            navLocalInsertInterval(ints, nints, kMaxIntervals + 2, -1, 0, 0);
            navLocalInsertInterval(ints, nints, kMaxIntervals + 2, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                if (refs && ints[k].ref)
                    store(vj, vi, ints[k].tmin / 255.0f, ints[k].tmax / 255.0f, ints[k].ref);
                const int16_t wallMin = ints[k - 1].tmax, wallMax = ints[k].tmin;
                if (wallMin != wallMax)
                    store(vj, vi, wallMin / 255.0f, wallMax / 255.0f, 0);
            }
            continue;
        }
        dtPolyHandle neiRef = 0;
        if (code)
            neiRef = mesh->handleOfTile(tile) | dtPolyHandle(code - 1);
        if (!refs && neiRef && (tile->polys[code - 1].flags & filter->includeMask))
            continue;
        store(vj, vi, 0.0f, 1.0f, neiRef);
    }
    *count = n;
    return status;
}
