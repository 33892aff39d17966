// Linking polygons inside a tile, across tile borders and to off-mesh connectors,
// and the box search of polygons that the linking and the queries share.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMesh.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// Takes the head of the tile's free list and returns its index, or kNullLink when the list is
// empty. The taken link still holds its old next value, so the caller must overwrite it, as
// navLinkAdd does.
uint32_t navLinkTake(dtMeshTile* tile)
{
    const uint32_t l = tile->linkFreeList;
    if (l == kNullLink)
        return kNullLink;
    tile->linkFreeList = tile->links[l].next;
    return l;
}

// Pushes link l onto the free list, reusing its next field for that chain. The link must already
// be out of its polygon's list, and a caller walking that list must read next beforehand, because
// it is overwritten here.
void navLinkRelease(dtMeshTile* tile, uint32_t l)
{
    tile->links[l].next = tile->linkFreeList;
    tile->linkFreeList = l;
}

// Pushes a link at the front of poly's list; false when the tile has no free link.
bool navLinkAdd(dtMeshTile* tile, dtPolygon* poly, dtPolyHandle target, uint8_t edge, uint8_t side,
                uint8_t pmin = 0, uint8_t pmax = 0)
{
    // The link comes from the pool of the tile passed in, and firstLink and next are indices into
    // that same pool, so poly must belong to tile. When the pool is empty, poly's list is left as
    // it was.
    const uint32_t idx = navLinkTake(tile);
    if (idx == kNullLink)
        return false;
    dtPolyLink& link = tile->links[idx];
    link.target = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = pmin;
    link.portalMax = pmax;
    link.next = poly->firstLink;
    poly->firstLink = idx;
    return true;
}

// Segment end points ordered along the border and paired with their heights.
void navLinkSlab(const float* va, const float* vb, int side, float* bmin, float* bmax)
{
    // Sides 0 and 4 are borders of constant x, so the segment runs along z. Sides 2 and 6 are the
    // reverse. Swapping by that coordinate keeps bmin[0] <= bmax[0], which the overlap test relies
    // on.
    if (side == 0 || side == 4)
    {
        const bool swap = va[2] > vb[2];
        const float* a = swap ? vb : va;
        const float* b = swap ? va : vb;
        bmin[0] = a[2];
        bmin[1] = a[1];
        bmax[0] = b[2];
        bmax[1] = b[1];
    }
    else if (side == 2 || side == 6)
    {
        const bool swap = va[0] > vb[0];
        const float* a = swap ? vb : va;
        const float* b = swap ? va : vb;
        bmin[0] = a[0];
        bmin[1] = a[1];
        bmax[0] = b[0];
        bmax[1] = b[1];
    }
    else
    {
        bmin[0] = bmin[1] = bmax[0] = bmax[1] = 0.0f;
    }
}

// Gives the coordinate across the border: x for sides 0 and 4, z for sides 2 and 6.
// findBorderPolygons compares it to make sure two edges lie on the same border line.
float navLinkSlabCoord(const float* v, int side)
{
    if (side == 0 || side == 4)
        return v[0];
    if (side == 2 || side == 6)
        return v[2];
    return 0.0f;
}

// Tests whether two edges on a shared border overlap along it and come close enough in height. px
// shortens the common range at both ends, and py is the climb height that sets the vertical
// tolerance.
bool navLinkSlabsOverlap(const float* amin, const float* amax, const float* bmin, const float* bmax, float px,
                         float py)
{
    const float minx = std::fmax(amin[0] + px, bmin[0] + px);
    const float maxx = std::fmin(amax[0] - px, bmax[0] - px);
    // Edges that merely meet at a corner are rejected by the margin. With ranges 0..4 and 4..8 and
    // px = 0.01, minx is 4.01 and maxx is 3.99, so there is no overlap.
    if (minx > maxx)
        return false;
    // Each edge is treated as a line, height = slope * position + offset, so that both heights can
    // be compared at the two ends of the common range rather than at the edges' own end points.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bk + bd * minx) - (ak + ad * minx);
    const float dmax = (bk + bd * maxx) - (ak + ad * maxx);
    // Height differences of opposite sign mean the two edges cross somewhere inside the common
    // range, so they meet whatever the gap at its ends.
    if (dmin * dmax < 0.0f)
        return true;
    // The gap may be up to twice py, compared in squares to ignore its sign. With py = 0.4 the
    // limit is 0.8, so thr is 0.64. One end within the limit is enough.
    const float thr = (py * 2.0f) * (py * 2.0f);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// Packs a fraction along an edge into a byte, truncating: 0.5 becomes 127. The clamps come first
// because converting a float outside the byte's range is undefined.
uint8_t navLinkPortalByte(float t)
{
    if (t < 0.0f)
        return 0;
    if (t > 1.0f)
        return 255;
    return uint8_t(t * 255.0f);
}
} // namespace

const float* detailTriangleVertex(const dtMeshTile* tile, const dtPolygon* poly, const dtDetailMesh* dm,
                                  uint16_t index)
{
    // Low indices name the polygon's own corners and the rest continue into the tile's detail
    // vertices. With vertCount = 5 and vertBase = 100, index 3 is the polygon's fourth corner and
    // index 7 is detail vertex 102.
    if (index < poly->vertCount)
        return &tile->verts[poly->verts[index] * 3];
    return &tile->detailVerts[(dm->vertBase + (index - poly->vertCount)) * 3];
}

// Builds the links between neighbouring polygons of one tile. It resets every firstLink without
// releasing what was listed there, so it must run before the other linking steps, whose links it
// would otherwise drop.
void dtNavMesh::linkInternalEdges(dtMeshTile* tile)
{
    const dtTileHandle base = handleOfTile(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon* poly = &tile->polys[i];
        poly->firstLink = kNullLink;
        if (poly->type() == kPolyTypeOffMesh)
            continue;
        // navLinkAdd pushes at the front, so going through the edges backwards leaves the list in
        // ascending edge order.
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            const uint16_t nei = poly->neis[j];
            // Zero means the edge has no neighbour, and the border bit marks an edge that
            // linkTileBorders handles. Other values are the neighbour's index plus one, hence nei
            // - 1 below.
            if (nei == 0 || (nei & kBorderEdge))
                continue;
            // The handle is formed by putting the polygon index into the low bits of the tile's
            // base handle. Side 255 marks a link that does not cross a tile border, which
            // unlinkTileBorders uses to leave it alone.
            navLinkAdd(tile, poly, base | dtPolyHandle(nei - 1), uint8_t(j), 255);
        }
    }
}

// Attaches the tile's own connectors to the ground polygons near their ends. The start is tried
// for every connector, the end just for those whose side is 255. Other ends are left to
// linkOffMeshLandings.
void dtNavMesh::linkOffMeshStarts(dtMeshTile* tile)
{
    const dtTileHandle base = handleOfTile(tile);
    const uint32_t polyMask = (1u << polyBits) - 1;
    for (int i = 0; i < tile->header->offMeshCount; ++i)
    {
        dtOffMeshConnector* con = &tile->offMeshCons[i];
        dtPolygon* conPoly = &tile->polys[con->poly];
        const float ext[3] = {con->radius, tile->header->agentClimb, con->radius};
        for (int j = 0; j < 2; ++j)
        {
            if (j == 1 && con->side != 255)
                break;
            const float* p = j == 0 ? con->start : con->end;
            float nearest[3];
            const dtPolyHandle ref = findNearestPolyInTile(tile, p, ext, nearest);
            // The search box has corners beyond the radius, and a polygon overlapping the box may
            // have its nearest point outside the circle, so the horizontal distance is checked as
            // well. Testing ref first matters: nearest is not written when nothing is found.
            if (!ref || dtDistSq2D(nearest, p) > con->radius * con->radius)
                continue;
            // Moves the connector polygon's vertex onto the mesh surface. This changes the vertex
            // data in the tile itself, while the connector's own start and end stay as they were.
            dtCopy3(&tile->verts[conPoly->verts[j] * 3], nearest);
            const bool linked = navLinkAdd(tile, conPoly, ref, uint8_t(j), 255);
            // The link back from the ground polygon lets a path enter the connector. At the start
            // it is added for every connector, at the end just when bit 0 of flags allows travel
            // in both directions.
            if (!linked || (j == 1 && !(con->flags & 1)))
                continue;
            const uint32_t landIdx = (ref & polyMask) & 0xFFFF;
            navLinkAdd(tile, &tile->polys[landIdx], base | con->poly, 255, 255);
        }
    }
}

// Finds polygons of tile with an edge on the given side that overlaps the segment va-vb. Writes up
// to max handles to con and a pair of positions for each to ranges, which therefore needs room for
// 2 * max floats. Returns the number written; further matches are dropped.
int dtNavMesh::findBorderPolygons(const float* va, const float* vb, const dtMeshTile* tile, int side,
                                  dtPolyHandle* con, float* ranges, int max) const
{
    float amin[2], amax[2];
    navLinkSlab(va, vb, side, amin, amax);
    const float apos = navLinkSlabCoord(va, side);
    const uint16_t code = uint16_t(kBorderEdge | side);
    const dtTileHandle base = handleOfTile(tile);
    int n = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPolygon* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            if (poly->neis[j] != code)
                continue;
            const float* vc = &tile->verts[poly->verts[j] * 3];
            const float* vd = &tile->verts[poly->verts[(j + 1) % poly->vertCount] * 3];
            // A matching side code is not enough: the edges must also lie on the same border line,
            // within 0.01 units.
            if (std::fabs(apos - navLinkSlabCoord(vc, side)) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            navLinkSlab(vc, vd, side, bmin, bmax);
            if (!navLinkSlabsOverlap(amin, amax, bmin, bmax, 0.01f, tile->header->agentClimb))
                continue;
            if (n < max)
            {
                // The stored pair is the common stretch in world coordinates along the border,
                // without the overlap test's margin. Edges spanning 0..4 and 1..6 give 1 and 4.
                ranges[n * 2] = std::fmax(amin[0], bmin[0]);
                ranges[n * 2 + 1] = std::fmin(amax[0], bmax[0]);
                con[n] = base | dtPolyHandle(i);
                ++n;
            }
            // A polygon is reported at most once, for its first matching edge.
            break;
        }
    }
    return n;
}

// Links border edges of tile to polygons of target, in that direction alone. The links come from
// tile's pool, so joining both ways takes a second call with the tiles exchanged. A side of -1
// accepts border edges of any direction.
void dtNavMesh::linkTileBorders(dtMeshTile* tile, dtMeshTile* target, int side)
{
    if (!tile || !target)
        return;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon* poly = &tile->polys[i];
        const int nv = poly->vertCount;
        for (int j = 0; j < nv; ++j)
        {
            const uint16_t nei = poly->neis[j];
            if (!(nei & kBorderEdge))
                continue;
            const int dir = nei & 0xff;
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % nv] * 3];
            dtPolyHandle nref[4];
            float range[8];
            // The facing side is four steps round: direction 0 looks for edges on side 4, and 6
            // for side 2. At most four polygons are linked per edge, which is what nref and range
            // have room for.
            const int found = findBorderPolygons(va, vb, target, (dir + 4) % 8, nref, range, 4);
            for (int k = 0; k < found; ++k)
            {
                uint8_t pmin = 0, pmax = 0;
                bool portal = false;
                float tmin = 0.0f, tmax = 0.0f;
                if (dir == 0 || dir == 4)
                {
                    // Turns the common stretch into fractions of this edge, measured from va. With
                    // va[2] = 10, vb[2] = 0 and a stretch of 2.5..5, tmin is 0.75 and tmax 0.5.
                    // The edge runs against the axis, so the swap below orders them, and the bytes
                    // become 127 and 191.
                    tmin = (range[k * 2] - va[2]) / (vb[2] - va[2]);
                    tmax = (range[k * 2 + 1] - va[2]) / (vb[2] - va[2]);
                    portal = true;
                }
                else if (dir == 2 || dir == 6)
                {
                    tmin = (range[k * 2] - va[0]) / (vb[0] - va[0]);
                    tmax = (range[k * 2 + 1] - va[0]) / (vb[0] - va[0]);
                    portal = true;
                }
                if (portal)
                {
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    pmin = navLinkPortalByte(tmin);
                    pmax = navLinkPortalByte(tmax);
                }
                // A failed add means tile's pool is empty, so the remaining matches of this edge
                // could not be linked either.
                if (!navLinkAdd(tile, poly, nref[k], uint8_t(j), uint8_t(dir), pmin, pmax))
                    break;
            }
        }
    }
}

// Joins connectors stored in target to the polygons of tile where they end. The search runs in
// tile, but the connector, its polygon and its vertices belong to target.
void dtNavMesh::linkOffMeshLandings(dtMeshTile* tile, dtMeshTile* target, int side)
{
    if (!tile || !target)
        return;
    // The pass over tiles at the same location matches connectors whose end lies in their own tile.
    const uint8_t landSide = side == -1 ? 255 : uint8_t((side + 4) % 8);
    const uint32_t polyMask = (1u << polyBits) - 1;
    const dtTileHandle targetBase = handleOfTile(target);
    for (int i = 0; i < target->header->offMeshCount; ++i)
    {
        dtOffMeshConnector* con = &target->offMeshCons[i];
        if (con->side != landSide)
            continue;
        dtPolygon* conPoly = &target->polys[con->poly];
        const float ext[3] = {con->radius, target->header->agentClimb, con->radius};
        float nearest[3];
        const dtPolyHandle ref = findNearestPolyInTile(tile, con->end, ext, nearest);
        if (!ref || dtDistSq2D(nearest, con->end) > con->radius * con->radius)
            continue;
        dtCopy3(&target->verts[conPoly->verts[1] * 3], nearest);
        // Each link is drawn from the pool of the tile that owns the polygon listing it: the
        // connector's from target, the ground polygon's return link from tile. If the first fails,
        // the return link is not tried.
        if (!navLinkAdd(target, conPoly, ref, 1, landSide))
            continue;
        if (con->flags & 1)
        {
            const uint32_t landIdx = (ref & polyMask) & 0xFFFF;
            // Edge 255 tells that the link leaves from no particular edge of the ground polygon. A
            // side of -1 becomes 255 in the conversion.
            navLinkAdd(tile, &tile->polys[landIdx], targetBase | con->poly, 255, uint8_t(side));
        }
    }
}

// Removes the links that lead from tile's polygons into target, returning them to tile's pool.
// Links in the other direction are in target's pool and are untouched.
void dtNavMesh::unlinkTileBorders(dtMeshTile* tile, dtMeshTile* target)
{
    if (!tile || !target)
        return;
    const uint32_t targetIndex = uint32_t(target - tiles);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon* poly = &tile->polys[i];
        uint32_t prev = kNullLink;
        uint32_t l = poly->firstLink;
        while (l != kNullLink)
        {
            // Read before the link is released, since navLinkRelease reuses the next field for the
            // free list and the walk would otherwise continue there.
            const uint32_t next = tile->links[l].next;
            uint32_t salt, idx, p;
            decodePolyHandle(tile->links[l].target, salt, idx, p);
            // The match is on the tile slot index in the handle; the salt is decoded but not
            // compared. Links with side 255 stay, even when their index matches.
            if (tile->links[l].side != 255 && idx == targetIndex)
            {
                // prev stays at the last link that was kept, so removing several links in a row
                // still joins that one, or the polygon's head, to the next survivor.
                if (prev == kNullLink)
                    poly->firstLink = next;
                else
                    tile->links[prev].next = next;
                navLinkRelease(tile, l);
            }
            else
            {
                prev = l;
            }
            l = next;
        }
    }
}

namespace
{
// Gathers handles and polygons for one tile and passes them on 32 at a time. A full batch is sent
// when the next polygon arrives, so up to 32 may remain at the end and the user must send them.
struct PolyBatch
{
    dtPolyHandle handles[32];
    const dtPolygon* polys[32];
    int count = 0;

    void add(const dtMeshTile* tile, dtPolyHandle h, const dtPolygon* p, dtQueryCallback& cb)
    {
        if (count == 32)
        {
            cb.visitPolygons(tile, handles, polys, count);
            count = 0;
        }
        handles[count] = h;
        polys[count] = p;
        ++count;
    }
};
} // namespace

void dtNavMesh::collectPolygonsInTile(const dtMeshTile* tile, const float* centre, const float* extents,
                                      dtQueryCallback& callback) const
{
    const float qmin[3] = {centre[0] - extents[0], centre[1] - extents[1], centre[2] - extents[2]};
    const float qmax[3] = {centre[0] + extents[0], centre[1] + extents[1], centre[2] + extents[2]};
    const dtTileHandle base = handleOfTile(tile);
    PolyBatch batch;
    // With a bounds tree the test compares quantised boxes and may report polygons slightly
    // outside the query box. Without one, exact bounds are computed from each polygon's vertices.
    if (tile->boundsNodes)
    {
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->boundsQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int k = 0; k < 3; ++k)
        {
            const float lo = std::fmin(std::fmax(qmin[k], tbmin[k]), tbmax[k]) - tbmin[k];
            const float hi = std::fmin(std::fmax(qmax[k], tbmin[k]), tbmax[k]) - tbmin[k];
            // Clamped before the conversion: a float beyond the 16-bit range does not convert.
            const float qlo = std::fmin(std::fmax(qfac * lo, 0.0f), 65535.0f);
            const float qhi = std::fmin(std::fmax(qfac * hi + 1, 0.0f), 65535.0f);
            // The box is widened outwards so that rounding cannot lose a polygon: the low end is
            // rounded down to even, the high end has one added and is made odd. With qfac = 10, a
            // range of 1.25..2.5 scales to 12.5..26 and becomes 12..27.
            bmin[k] = uint16_t(uint16_t(qlo) & 0xfffe);
            bmax[k] = uint16_t(uint16_t(qhi) | 1);
        }
        const int end = tile->header->boundsNodeCount;
        int i = 0;
        // The tree is stored as a flat array in depth-first order, so it is walked without a
        // stack. A non-negative index marks a leaf and names its polygon. A negative one tells how
        // many entries to skip when the node's box is missed: -5 moves i forward by five, past its
        // whole subtree.
        while (i < end)
        {
            const dtBoundsNode& node = tile->boundsNodes[i];
            const bool overlap = bmin[0] <= node.bmax[0] && bmax[0] >= node.bmin[0] && bmin[1] <= node.bmax[1] &&
                                 bmax[1] >= node.bmin[1] && bmin[2] <= node.bmax[2] && bmax[2] >= node.bmin[2];
            const bool leaf = node.index >= 0;
            // Connectors are not searched, as without the tree.
            if (leaf && overlap && tile->polys[node.index].type() != kPolyTypeOffMesh)
                batch.add(tile, base | dtPolyHandle(node.index), &tile->polys[node.index], callback);
            if (overlap || leaf)
                ++i;
            else
                i += -node.index;
        }
    }
    else
    {
        for (int i = 0; i < tile->header->polyCount; ++i)
        {
            const dtPolygon* p = &tile->polys[i];
            if (p->type() == kPolyTypeOffMesh)
                continue;
            float pmin[3], pmax[3];
            dtCopy3(pmin, &tile->verts[p->verts[0] * 3]);
            dtCopy3(pmax, pmin);
            for (int j = 1; j < p->vertCount; ++j)
            {
                const float* v = &tile->verts[p->verts[j] * 3];
                for (int k = 0; k < 3; ++k)
                {
                    pmin[k] = std::fmin(pmin[k], v[k]);
                    pmax[k] = std::fmax(pmax[k], v[k]);
                }
            }
            if (qmin[0] <= pmax[0] && qmax[0] >= pmin[0] && qmin[1] <= pmax[1] && qmax[1] >= pmin[1] &&
                qmin[2] <= pmax[2] && qmax[2] >= pmin[2])
                batch.add(tile, base | dtPolyHandle(i), p, callback);
        }
    }
    if (batch.count > 0)
        callback.visitPolygons(tile, batch.handles, batch.polys, batch.count);
}

// Writes to out the point on the polygon's surface closest to point, trying each triangle and
// keeping the smallest squared distance.
void dtNavMesh::nearestPointOnPolygon3D(const dtMeshTile* tile, const dtPolygon* poly, const float* point,
                                        float* out) const
{
    float best = FLT_MAX;
    float candidate[3];
    // A connector has no detail mesh (the tile's data leaves its entry unchecked): its nearer end.
    if (poly->type() == kPolyTypeOffMesh)
    {
        const float* a = &tile->verts[poly->verts[0] * 3];
        const float* b = &tile->verts[poly->verts[1] * 3];
        dtCopy3(out, dtDistSq3(point, a) < dtDistSq3(point, b) ? a : b);
        return;
    }
    // With this flag the polygon's own corners are used as a fan around the first one: five
    // corners give triangles (0,1,2), (0,2,3) and (0,3,4). The detail mesh is not read.
    if (tile->header->flags & kTileHeaderFlagHeightMesh)
    {
        out[0] = out[1] = out[2] = FLT_MAX;
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        for (int i = 1; i + 1 < poly->vertCount; ++i)
        {
            closestPointOnTriangle(candidate, point, v0, &tile->verts[poly->verts[i] * 3],
                                   &tile->verts[poly->verts[i + 1] * 3]);
            const float d = dtDistSq3(candidate, point);
            if (d < best)
            {
                best = d;
                dtCopy3(out, candidate);
            }
        }
        return;
    }
    // Detail meshes are looked up by the polygon's position in the tile, so poly must point into
    // tile->polys and not at a copy.
    const uint32_t index = uint32_t(poly - tile->polys);
    const dtDetailMesh* dm = &tile->detailMeshes[index];
    for (int t = 0; t < dm->triCount; ++t)
    {
        // Triangle entries are four values apart, of which the first three are corner indices for
        // detailTriangleVertex. triBase counts triangles, hence the multiplication.
        const uint16_t* tri = &tile->detailTris[(dm->triBase + t) * 4];
        closestPointOnTriangle(candidate, point, detailTriangleVertex(tile, poly, dm, tri[0]),
                               detailTriangleVertex(tile, poly, dm, tri[1]),
                               detailTriangleVertex(tile, poly, dm, tri[2]));
        const float d = dtDistSq3(candidate, point);
        if (d < best)
        {
            best = d;
            dtCopy3(out, candidate);
        }
    }
}

// Returns the handle of the polygon nearest to centre among those the box search reports, or 0 if
// none qualifies, in which case nearest is left unwritten. nearest may be null. The distance is
// not limited to the box, so callers with a radius check it themselves.
dtPolyHandle dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* centre, const float* extents,
                                              float* nearest) const
{
    class NearestQuery final : public dtQueryCallback
    {
    public:
        NearestQuery(const dtNavMesh* mesh, const float* c) : m_Mesh(mesh) { dtCopy3(m_Centre, c); }

        void visitPolygons(const dtMeshTile* visited, const dtPolyHandle* handles, const dtPolygon* const* polys,
                           int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                float p[3] = {0.0f, 0.0f, 0.0f};
                m_Mesh->nearestPointOnPolygon3D(visited, polys[i], m_Centre, p);
                const float d = dtDistSq3(m_Centre, p);
                // The strict comparison keeps the first polygon visited when two are equally near,
                // which is common at shared edges. The result is carried over from one batch to
                // the next.
                if (d < m_NearestDistSq)
                {
                    m_NearestDistSq = d;
                    m_Nearest = handles[i];
                    dtCopy3(m_NearestPoint, p);
                }
            }
        }

        const dtNavMesh* m_Mesh;
        dtPolyHandle m_Nearest = 0;
        float m_NearestDistSq = FLT_MAX;
        float m_Centre[3];
        float m_NearestPoint[3] = {0.0f, 0.0f, 0.0f};
    };

    NearestQuery query(this, centre);
    collectPolygonsInTile(tile, centre, extents, query);
    if (nearest && query.m_Nearest)
        dtCopy3(nearest, query.m_NearestPoint);
    return query.m_Nearest;
}

dtResult dtNavMesh::collectPolygons(const float* centre, const float* extents, dtQueryCallback& callback) const
{
    const float lo[3] = {centre[0] - extents[0], centre[1] - extents[1], centre[2] - extents[2]};
    const float hi[3] = {centre[0] + extents[0], centre[1] + extents[1], centre[2] + extents[2]};
    int minx, miny, maxx, maxy;
    tileLocation(lo, minx, miny);
    tileLocation(hi, maxx, maxy);
    // Clamping to the range of tiles the mesh holds keeps a very large box from walking cells that
    // cannot contain any.
    minx = std::max(minx, minTileX);
    miny = std::max(miny, minTileY);
    maxx = std::min(maxx, maxTileX);
    maxy = std::min(maxy, maxTileY);
    dtMeshTile* found[32];
    const auto visitCell = [&](int x, int y) {
        const int n = tilesAt(x, y, found, 32);
        for (int i = 0; i < n; ++i)
            collectPolygonsInTile(found[i], centre, extents, callback);
    };
    if (maxx < minx || maxy < miny)
        return kResultSuccess;
    // Tiles far apart make the range huge while most of its cells are empty: then only the
    // occupied cells are visited, in the same row-by-row order.
    const int64_t cells = (int64_t(maxx) - minx + 1) * (int64_t(maxy) - miny + 1);
    // Past this point scanning the tile slots is cheaper than looking up the cells. With 64 slots,
    // a 10 by 10 range takes the slot scan and an 8 by 8 range the plain loop.
    if (cells > int64_t(tileCapacity))
    {
        std::vector<std::pair<int, int>> occupied; // (y, x)
        for (int i = 0; i < tileCapacity; ++i)
        {
            const dtTileHeader* header = tiles[i].header;
            if (header && header->x >= minx && header->x <= maxx && header->y >= miny && header->y <= maxy)
                occupied.emplace_back(header->y, header->x);
        }
        // Pairs are ordered by y and then x, which gives the row order. Tiles on several layers
        // share a cell and produce equal pairs; without removing them, visitCell would report all
        // the cell's tiles once per layer.
        std::sort(occupied.begin(), occupied.end());
        occupied.erase(std::unique(occupied.begin(), occupied.end()), occupied.end());
        for (const auto& [y, x] : occupied)
            visitCell(x, y);
        return kResultSuccess;
    }
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x)
            visitCell(x, y);
    return kResultSuccess;
}
