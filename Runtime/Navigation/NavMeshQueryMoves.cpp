// Straight paths (funnel), surface moves and raycasts of dtNavMeshQuery.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

namespace
{
bool navMoveEqual(const float* a, const float* b)
{
    const float eps = 1.0f / 16384.0f;
    return dtDistSq3(a, b) < eps * eps;
}

// Collects the path corners in the caller's arrays. flags and refs may be null, points may not.
struct StraightOut
{
    float* points;
    uint8_t* flags;
    dtPolyHandle* refs;
    int count;
    int max;

    void set(int i, const float* p, uint8_t f, dtPolyHandle r)
    {
        dtCopy3(&points[i * 3], p);
        if (flags)
            flags[i] = f;
        if (refs)
            refs[i] = r;
    }
    // Appends, or replaces the last point when it is the same position.
    void add(const float* p, uint8_t f, dtPolyHandle r)
    {
        // Replacing works on a full buffer too, and turns a last corner that coincides with the
        // end into the end instead of adding a duplicate. Any other point is dropped once the
        // buffer is full, so callers test full().
        if (count > 0 && navMoveEqual(&points[(count - 1) * 3], p))
            set(count - 1, p, f, r);
        else if (count < max)
            set(count++, p, f, r);
    }
    bool full() const { return count >= max; }
};
} // namespace

// Pulls a string tight through the portals between consecutive path polygons. The funnel runs from
// the apex, the last fixed corner, to a left and a right point that close in with each portal.
// When one side crosses the other, the crossed point becomes the next corner and the new apex, and
// the scan restarts from there. A path of one polygon gives just the start and the end.
dtResult dtNavMeshQuery::straightPath(const float* startPos, const float* endPos, const dtPolyHandle* path,
                                      int pathCount, float* points, uint8_t* flags, dtPolyHandle* refs, int* count,
                                      int maxPoints) const
{
    *count = 0;
    if (pathCount <= 0 || !path[0] || maxPoints <= 0)
        return kResultFailure | kDetailInvalidParam;
    StraightOut out{points, flags, refs, 0, maxPoints};
    out.set(out.count++, startPos, kStraightPathStart, path[0]);

    if (pathCount > 1)
    {
        float apex[3], left[3], right[3];
        dtCopy3(apex, startPos);
        dtCopy3(left, startPos);
        dtCopy3(right, startPos);
        dtPolyHandle leftRef = path[0], rightRef = path[0];
        uint8_t leftType = 0, rightType = 0;
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        // A side still at the apex always takes the next portal point, whatever the area
        // says: with coordinates so far apart that the area overflows to NaN, a side left at
        // the apex would restart the scan from the same index for ever.
        bool leftAtApex = true, rightAtApex = true;
        for (int i = 0; i < pathCount; ++i)
        {
            float pl[3], pr[3];
            uint8_t type = 0;
            if (i + 1 < pathCount)
            {
                uint8_t fromType;
                // With no portal to the next polygon the path ends early, at the point on
                // path[i]'s boundary nearest to endPos, and is reported as partial. If that lookup
                // fails too, the call fails with count still 0.
                if (dtFailed(portalPoints(path[i], path[i + 1], pl, pr, &fromType, &type)))
                {
                    float closest[3];
                    if (dtFailed(closestPointOnPolygonBoundary(path[i], endPos, closest)))
                        return kResultFailure | kDetailInvalidParam;
                    out.add(closest, 0, path[i]);
                    *count = out.count;
                    return kResultSuccess | kDetailPartialResult | (out.full() ? kDetailBufferTooSmall : 0);
                }
                if (i == 0)
                {
                    float t;
                    // A start within about 0.001 of the first portal would open a funnel with no
                    // useful direction, so that portal is passed over and the next one opens it.
                    if (pointSegmentDistanceSq2D(apex, pl, pr, t) < 1.0000001e-6f)
                        continue;
                }
            }
            else
            {
                // The goal acts as a last portal of zero width, which makes the funnel close on
                // it. Its nextRef is 0, and that is how a corner is later recognised as the end.
                dtCopy3(pl, endPos);
                dtCopy3(pr, endPos);
            }
            const dtPolyHandle nextRef = i + 1 < pathCount ? path[i + 1] : 0;

            if (rightAtApex || dtTriArea2D(apex, right, pr) <= 0.0f)
            {
                // The right side moves in while it stays clear of the left one. Once it passes it,
                // the left point is a corner the path must bend round.
                if (rightAtApex || navMoveEqual(apex, right) || dtTriArea2D(apex, left, pr) > 0.0f)
                {
                    dtCopy3(right, pr);
                    rightRef = nextRef;
                    rightType = type;
                    rightIndex = i;
                    rightAtApex = false;
                }
                else
                {
                    // The type is that of the polygon entered through the corner's portal, so a
                    // corner leading onto an off-mesh polygon is marked.
                    const uint8_t f = leftRef == 0 ? kStraightPathEnd
                                                   : (leftType == kPolyTypeOffMesh ? kStraightPathOffMesh : 0);
                    out.add(left, f, leftRef);
                    if (f == kStraightPathEnd || out.full())
                    {
                        *count = out.count;
                        return kResultSuccess | (out.full() ? kDetailBufferTooSmall : 0);
                    }
                    dtCopy3(apex, left);
                    apexIndex = leftIndex;
                    dtCopy3(right, apex);
                    rightIndex = apexIndex;
                    rightRef = leftRef;
                    rightType = leftType;
                    leftAtApex = rightAtApex = true;
                    // The loop's increment then moves on to the portal after the corner, and
                    // portals seen with the old funnel are measured again from the new apex. A
                    // corner from portal 3, found while i was 7, resumes the scan at 4.
                    i = apexIndex;
                    continue;
                }
            }
            // Mirror image of the right side: the area signs are reversed and the right point
            // becomes the corner.
            if (leftAtApex || dtTriArea2D(apex, left, pl) >= 0.0f)
            {
                if (leftAtApex || navMoveEqual(apex, left) || dtTriArea2D(apex, right, pl) < 0.0f)
                {
                    dtCopy3(left, pl);
                    leftRef = nextRef;
                    leftType = type;
                    leftIndex = i;
                    leftAtApex = false;
                }
                else
                {
                    const uint8_t f = rightRef == 0 ? kStraightPathEnd
                                                    : (rightType == kPolyTypeOffMesh ? kStraightPathOffMesh : 0);
                    out.add(right, f, rightRef);
                    if (f == kStraightPathEnd || out.full())
                    {
                        *count = out.count;
                        return kResultSuccess | (out.full() ? kDetailBufferTooSmall : 0);
                    }
                    dtCopy3(apex, right);
                    apexIndex = rightIndex;
                    dtCopy3(left, apex);
                    leftIndex = apexIndex;
                    leftRef = rightRef;
                    leftType = rightType;
                    leftAtApex = rightAtApex = true;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // Merges with the last corner if that already lies at the end. The status flag means a full
    // buffer, so it is also set on an exact fit, such as start and end with maxPoints 2.
    out.add(endPos, kStraightPathEnd, 0);
    *count = out.count;
    return kResultSuccess | (out.full() ? kDetailBufferTooSmall : 0);
}

// Moves towards endPos without leaving the surface. A breadth-first search stops in the polygon
// that holds endPos; failing that, the nearest edge point found is the result, which makes the
// move slide along walls. visited lists the polygons from the start to the result. Like
// localNeighbourhood, this clears smallPool.
dtResult dtNavMeshQuery::slideAlongSurface(dtPolyHandle startRef, const float* startPos, const float* endPos,
                                           const dtQueryFilter* filter, float* resultPos, dtPolyHandle* visited,
                                           int* visitedCount, int maxVisited)
{
    *visitedCount = 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(startRef, &tile, &poly)))
        return kResultFailure | kDetailInvalidParam;
    if (!(poly->flags & filter->includeMask))
        return kResultFailure;

    smallPool->clear();
    dtSearchNode* start = smallPool->acquireNode(startRef);
    start->parentAndState = kNodeClosed;
    const float centre[3] = {(startPos[0] + endPos[0]) * 0.5f, (startPos[1] + endPos[1]) * 0.5f,
                             (startPos[2] + endPos[2]) * 0.5f};
    // The search circle has the move as its diameter, so a move of 4 gives 2.001. The extra 0.001
    // keeps a zero-length move from having an empty circle.
    const float r = dtDist3(startPos, endPos) * 0.5f + 0.001f;
    const float radiusSq = r * r;
    float bestPos[3];
    dtCopy3(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtSearchNode* bestNode = nullptr;

    constexpr int kMaxQueue = 48;
    dtSearchNode* queue[kMaxQueue];
    int head = 0, tail = 0;
    queue[tail++] = start;
    while (head < tail)
    {
        dtSearchNode* cur = queue[head++];
        const dtMeshTile* curTile;
        const dtPolygon* curPoly;
        mesh->tileAndPolyByHandleUnchecked(cur->handle, &curTile, &curPoly);
        float verts[kMaxPolyVerts * 3];
        const int nv = curPoly->vertCount;
        for (int k = 0; k < nv; ++k)
            dtCopy3(&verts[k * 3], &curTile->verts[curPoly->verts[k] * 3]);
        // endPos is taken over as it is; its height is not fitted to the polygon.
        if (pointInConvexPolygon2D(endPos, verts, nv))
        {
            bestNode = cur;
            dtCopy3(bestPos, endPos);
            break;
        }
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            dtPolyHandle neis[8];
            int nneis = 0;
            const uint16_t code = curPoly->neis[j];
            // A border edge can have several neighbours, of which up to 8 accepted ones are kept.
            // An inner edge has at most one, given as its index plus 1.
            if (code & kBorderEdge)
            {
                for (uint32_t l = curPoly->firstLink; l != kNullLink; l = curTile->links[l].next)
                {
                    const dtPolyLink& link = curTile->links[l];
                    if (link.edge != j || !link.target || nneis >= 8)
                        continue;
                    const dtMeshTile* nt;
                    const dtPolygon* np;
                    if (!dtFailed(mesh->tileAndPolyByHandle(link.target, &nt, &np)) &&
                        (np->flags & filter->includeMask))
                        neis[nneis++] = link.target;
                }
            }
            else if (code)
            {
                const dtPolygon* np = &curTile->polys[code - 1];
                if (np->flags & filter->includeMask)
                    neis[nneis++] = mesh->handleOfTile(curTile) | dtPolyHandle(code - 1);
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float t;
            const float d = pointSegmentDistanceSq2D(endPos, vj, vi, t);
            // Edges with neighbours count as well, since a point on them is still on the surface.
            // The strict comparison keeps the polygon found first when distances are equal.
            if (d < bestDist)
            {
                dtLerp3(bestPos, vj, vi, t);
                bestDist = d;
                bestNode = cur;
            }
            for (int k = 0; k < nneis; ++k)
            {
                dtSearchNode* n = smallPool->acquireNode(neis[k]);
                if (!n || n->isClosed())
                    continue;
                float tt;
                // The node stays open here, so a polygon too far through this edge can still be
                // reached by a nearer one.
                if (pointSegmentDistanceSq2D(centre, vj, vi, tt) > radiusSq)
                    continue;
                n->parentAndState = kNodeClosed | (smallPool->indexOf(cur) + 1);
                if (tail < kMaxQueue)
                    queue[tail++] = n;
            }
        }
    }
    dtCopy3(resultPos, bestPos);
    // If no edge gave a distance below FLT_MAX, the result is startPos and visited stays empty.
    if (!bestNode)
        return kResultSuccess;
    int length = 0;
    for (dtSearchNode* n = bestNode; n; n = n->parent() ? smallPool->nodeAt(n->parent() - 1) : nullptr)
        ++length;
    // Parents lead from the result back to the start, so the chain is counted first and then
    // written from the back. With length 5 and maxVisited 3 the writes for i 4 and 3 are skipped,
    // and the three polygons nearest the start remain.
    int i = length - 1;
    for (dtSearchNode* n = bestNode; n; n = n->parent() ? smallPool->nodeAt(n->parent() - 1) : nullptr, --i)
        if (i < maxVisited)
            visited[i] = n->handle;
    *visitedCount = length < maxVisited ? length : maxVisited;
    return kResultSuccess | (length > maxVisited ? kDetailBufferTooSmall : 0);
}

// Follows the segment from polygon to polygon until it ends or meets a wall. t is FLT_MAX when the
// end is reached, otherwise the furthest fraction covered. hitPos is written only at a wall. path
// and pathCount may be null, and a full path does not stop the ray but flags the status.
dtResult dtNavMeshQuery::castRay(dtPolyHandle startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter, float* t, float* hitPos, float* hitNormal,
                                 dtPolyHandle* path, int* pathCount, int maxPath) const
{
    *t = 0.0f;
    if (pathCount)
        *pathCount = 0;
    if (!mesh->isValidPolyHandle(startRef))
        return kResultFailure | kDetailInvalidParam;
    hitNormal[0] = hitNormal[1] = hitNormal[2] = 0.0f;
    dtResult status = kResultSuccess;
    int n = 0;
    dtPolyHandle cur = startRef;
    while (cur)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        mesh->tileAndPolyByHandleUnchecked(cur, &tile, &poly);
        float verts[kMaxPolyVerts * 3];
        const int nv = poly->vertCount;
        for (int k = 0; k < nv; ++k)
            dtCopy3(&verts[k * 3], &tile->verts[poly->verts[k] * 3]);
        float tmin, tmax;
        int segMin, segMax;
        if (!clipSegmentByPolygon2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
        {
            if (pathCount)
                *pathCount = n;
            return status;
        }
        // t only grows, so rounding at a shared edge cannot move the hit backwards.
        if (tmax > *t)
            *t = tmax;
        if (n < maxPath)
        {
            if (path)
                path[n] = cur;
            ++n;
        }
        else
        {
            status |= kDetailBufferTooSmall;
        }
        // With no exit edge, the segment ends inside this polygon.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            if (pathCount)
                *pathCount = n;
            return status;
        }
        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % nv) * 3];
        dtPolyHandle next = 0;
        for (uint32_t l = poly->firstLink; l != kNullLink && !next; l = tile->links[l].next)
        {
            const dtPolyLink& link = tile->links[l];
            if (link.edge != segMax)
                continue;
            const dtMeshTile* nt;
            const dtPolygon* np;
            if (dtFailed(mesh->tileAndPolyByHandle(link.target, &nt, &np)) || np->type() != kPolyTypeGround ||
                !(np->flags & filter->includeMask))
                continue;
            if (link.side == 255 || (link.portalMin == 0 && link.portalMax == 255))
            {
                next = link.target;
                break;
            }
            // A partial portal is tested along the axis its tile side runs on: z for sides 0 and
            // 4, x for 2 and 6. Links with other sides are passed over.
            const int axis = (link.side == 0 || link.side == 4) ? 2 : ((link.side == 2 || link.side == 6) ? 0 : -1);
            if (axis < 0)
                continue;
            const float s = 1.0f / 255.0f;
            // On an edge from z 10 to 20 a portal of 51 to 102 spans 12 to 14, so a ray leaving at
            // z 13 gets through. The edge may run in falling order, hence the swap.
            float lmin = va[axis] + (vb[axis] - va[axis]) * (link.portalMin * s);
            float lmax = va[axis] + (vb[axis] - va[axis]) * (link.portalMax * s);
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float x = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (x >= lmin && x <= lmax)
                next = link.target;
        }
        if (!next)
        {
            const float dx = vb[0] - va[0], dz = vb[2] - va[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            if (len > 0.0f)
            {
                hitNormal[0] = dz / len;
                hitNormal[2] = -dx / len;
            }
            dtLerp3(hitPos, startPos, endPos, *t);
            float et;
            // The ray's own height can differ from the surface, so hitPos takes its height from
            // the nearest point on the wall edge.
            pointSegmentDistanceSq2D(hitPos, va, vb, et);
            hitPos[1] = va[1] + (vb[1] - va[1]) * et;
            if (pathCount)
                *pathCount = n;
            return status;
        }
        cur = next;
    }
    if (pathCount)
        *pathCount = n;
    return status;
}
