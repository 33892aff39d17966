/*
 * Finds nearby items through a hashed 2D grid and collects the walls closest to a position. A grid
 * is created, sized by initGrid, then cleared and filled with boxes before queryGridItems reads
 * it; clearing also sets the cell size, so adds and queries must use the same clear. The wall part
 * asks the mesh query for surrounding polygons and keeps their nearest blocking edges, sorted by
 * distance, in a fixed-size list.
 */
#include "Runtime/Navigation/CrowdNeighbours.h"

#include "Runtime/Navigation/NavGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
int gridBucket(int32_t x, int32_t z, int bucketCount)
{
    // Unsigned arithmetic lets negative cells and large products wrap without overflow trouble.
    // The mask works only for a power-of-two bucket count, which initGrid provides. Different
    // cells can share a bucket, so readers must compare the cell coordinates.
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u);
    return int(h & uint32_t(bucketCount - 1));
}

int32_t gridCell(float v, float inv)
{
    // Floor rather than truncation keeps the cells on either side of zero apart: -0.5 with inverse
    // 1 falls in cell -1, not 0.
    const float c = std::floor(v * inv);
    // The negated test also catches NaN. Both limits matter because converting a float outside the
    // integer range is undefined.
    if (!(c > -1e9f))
        return -1000000000;
    if (c > 1e9f)
        return 1000000000;
    return int32_t(c);
}
} // namespace

dtNeighbourGrid* createGrid()
{
    auto* grid = static_cast<dtNeighbourGrid*>(navAlloc(sizeof(dtNeighbourGrid)));
    // Zeroing leaves both array pointers null, so initGrid and destroyGrid can work on a grid that
    // has no arrays yet.
    if (grid)
        std::memset(static_cast<void*>(grid), 0, sizeof(dtNeighbourGrid));
    return grid;
}

void destroyGrid(dtNeighbourGrid* grid)
{
    if (!grid)
        return;
    navFree(grid->pool);
    navFree(grid->buckets);
    navFree(grid);
}

bool initGrid(dtNeighbourGrid* grid, int poolSize)
{
    if (poolSize > kGridMaxItems)
        poolSize = kGridMaxItems;
    if (poolSize < 1)
        poolSize = 1;
    // Rounds up to a power of two for the mask in gridBucket: a pool of 100 gets 128 buckets.
    int buckets = 1;
    while (buckets < poolSize)
        buckets <<= 1;
    auto* b = static_cast<uint16_t*>(navRealloc(grid->buckets, sizeof(uint16_t) * size_t(buckets)));
    if (!b)
        return false;
    // Stored before the second allocation is tried, since the old array may already have been
    // released and its pointer must not be kept.
    grid->buckets = b;
    auto* p = static_cast<dtGridItem*>(navRealloc(grid->pool, sizeof(dtGridItem) * size_t(poolSize)));
    if (!p)
        return false;
    grid->pool = p;
    grid->bucketCount = buckets;
    grid->poolSize = poolSize;
    clearGrid(grid, 1.0f, 1.0f);
    return true;
}

void clearGrid(dtNeighbourGrid* grid, float cellX, float cellZ)
{
    // Filling bytes with 0xFF makes each 16-bit bucket head 65535, the end mark that the chain
    // walk expects as kGridEmpty.
    std::memset(grid->buckets, 0xFF, sizeof(uint16_t) * size_t(grid->bucketCount));
    grid->itemsUsed = 0;
    // Inverted bounds stand for an empty grid: a query clamped to them gets a minimum above its
    // maximum and returns 0.
    grid->boundsMinX = grid->boundsMinZ = 65535;
    grid->boundsMaxX = grid->boundsMaxZ = -65535;
    grid->invCellX = 1.0f / cellX;
    grid->invCellZ = 1.0f / cellZ;
}

void addGridItem(dtNeighbourGrid* grid, uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    const int32_t x0 = gridCell(minX, grid->invCellX), x1 = gridCell(maxX, grid->invCellX);
    const int32_t z0 = gridCell(minZ, grid->invCellZ), z1 = gridCell(maxZ, grid->invCellZ);
    if (x0 < grid->boundsMinX)
        grid->boundsMinX = x0;
    if (z0 < grid->boundsMinZ)
        grid->boundsMinZ = z0;
    if (x1 > grid->boundsMaxX)
        grid->boundsMaxX = x1;
    if (z1 > grid->boundsMaxZ)
        grid->boundsMaxZ = z1;
    // One pool entry is used per covered cell. With cells of size 1, a box from x 0.2 to 1.4
    // inside a single z row takes two entries.
    for (int32_t z = z0; z <= z1; ++z)
        for (int32_t x = x0; x <= x1; ++x)
        {
            // When the pool is full the remaining cells are dropped without notice, so the item
            // may be found from some of its cells only.
            if (grid->itemsUsed >= grid->poolSize)
                return;
            const int b = gridBucket(x, z, grid->bucketCount);
            const uint16_t index = uint16_t(grid->itemsUsed++);
            dtGridItem& item = grid->pool[index];
            item.id = id;
            item.cellX = x;
            item.cellZ = z;
            item.next = grid->buckets[b];
            grid->buckets[b] = index;
        }
}

int queryGridItems(const dtNeighbourGrid* grid, float minX, float minZ, float maxX, float maxZ, uint16_t* ids,
                   int maxIds, int directionFlags)
{
    int32_t x0 = gridCell(minX, grid->invCellX), x1 = gridCell(maxX, grid->invCellX);
    int32_t z0 = gridCell(minZ, grid->invCellZ), z1 = gridCell(maxZ, grid->invCellZ);
    if (x0 < grid->boundsMinX)
        x0 = grid->boundsMinX;
    if (z0 < grid->boundsMinZ)
        z0 = grid->boundsMinZ;
    if (x1 > grid->boundsMaxX)
        x1 = grid->boundsMaxX;
    if (z1 > grid->boundsMaxZ)
        z1 = grid->boundsMaxZ;
    if (x0 > x1 || z0 > z1 || maxIds <= 0)
        return 0;
    int n = 0;
    auto visit = [&](int32_t x, int32_t z, bool dedup) {
        for (uint16_t i = grid->buckets[gridBucket(x, z, grid->bucketCount)]; i != kGridEmpty; i = grid->pool[i].next)
        {
            const dtGridItem& item = grid->pool[i];
            // Skips entries of other cells that hash to the same bucket.
            if (item.cellX != x || item.cellZ != z)
                continue;
            bool seen = false;
            // An item spanning several cells appears once in each, so ids already returned are
            // searched before another is added.
            for (int k = 0; dedup && k < n && !seen; ++k)
                seen = ids[k] == item.id;
            if (seen)
                continue;
            ids[n++] = item.id;
            if (n >= maxIds)
                return true;
        }
        return false;
    };
    if (x0 == x1 && z0 == z1)
    {
        // A single cell holds one entry per added box, so the duplicate search can be skipped.
        visit(x0, z0, false);
        return n;
    }
    // Bit 1 reverses the x scan and bit 2 the z scan. The order decides which ids are kept when
    // maxIds ends the search early.
    const bool zDown = (directionFlags & 2) != 0, xDown = (directionFlags & 1) != 0;
    for (int32_t zi = 0; zi <= z1 - z0; ++zi)
    {
        const int32_t z = zDown ? z1 - zi : z0 + zi;
        for (int32_t xi = 0; xi <= x1 - x0; ++xi)
        {
            const int32_t x = xDown ? x1 - xi : x0 + xi;
            if (visit(x, z, true))
                return n;
        }
    }
    return n;
}

void sweptFootprint(const float* p, const float* v, float r, float* box)
{
    // The box covers the path from p to p + 2v, widened by r, as min x, min z, max x, max z. From
    // the origin with v = (1, 0, -1) and r = 0.5 it is -0.5, -2.5, 2.5, 0.5.
    const float ex = p[0] + 2.0f * v[0], ez = p[2] + 2.0f * v[2];
    box[0] = std::fmin(p[0], ex) - r;
    box[1] = std::fmin(p[2], ez) - r;
    box[2] = std::fmax(p[0], ex) + r;
    box[3] = std::fmax(p[2], ez) + r;
}

void resetBoundary(dtWallBoundary& boundary)
{
    // Places the centre far from any real position, so it cannot be mistaken for a recent one.
    boundary.centre[0] = boundary.centre[1] = boundary.centre[2] = FLT_MAX;
    boundary.segmentCount = 0;
}

void addWallSegment(dtWallBoundary& boundary, float distSq, const float* segment)
{
    int n = boundary.segmentCount;
    dtWallSegment* segs = boundary.segments;
    int at;
    if (n == 0)
        at = 0;
    else if (distSq >= segs[n - 1].distSq)
    {
        // The list is full and this wall is no nearer than the farthest one kept, so it is
        // dropped.
        if (n >= dtWallBoundary::kMaxSegments)
            return;
        at = n;
    }
    else
    {
        at = 0;
        while (at < n && segs[at].distSq < distSq)
            ++at;
        // With room to spare, all entries from the insertion point move up: 3 entries and position
        // 1 move two. In a full list one fewer moves, so the farthest entry is overwritten.
        const int moved = (n < dtWallBoundary::kMaxSegments ? n : dtWallBoundary::kMaxSegments - 1) - at;
        if (moved > 0)
            std::memmove(&segs[at + 1], &segs[at], sizeof(dtWallSegment) * size_t(moved));
    }
    segs[at].distSq = distSq;
    dtCopy3(segs[at].start, segment);
    dtCopy3(segs[at].end, segment + 3);
    if (n < dtWallBoundary::kMaxSegments)
        ++n;
    boundary.segmentCount = n;
}

void updateBoundary(dtWallBoundary& boundary, dtPolyHandle ref, const float* pos, float range, dtNavMeshQuery* query,
                    const dtQueryFilter* filter)
{
    if (!ref)
    {
        resetBoundary(boundary);
        return;
    }
    dtCopy3(boundary.centre, pos);
    constexpr int kMaxLocal = 16, kMaxSegs = 18;
    dtPolyHandle polys[kMaxLocal];
    int polyCount = 0;
    query->localNeighbourhood(ref, pos, range, filter, polys, nullptr, &polyCount, kMaxLocal);
    // Old walls are discarded before collecting. If no polygons were found, the boundary stays
    // empty around the new centre.
    boundary.segmentCount = 0;
    const float rangeSq = range * range;
    for (int i = 0; i < polyCount; ++i)
    {
        float segs[kMaxSegs * 6];
        dtPolyHandle refs[kMaxSegs];
        int n = 0;
        query->wallSegments(polys[i], filter, segs, refs, &n, kMaxSegs);
        for (int k = 0; k < n; ++k)
        {
            // A nonzero ref names the polygon beyond the edge. If its flags pass the filter's
            // include mask the edge can be crossed and is no wall; otherwise it is kept like a
            // solid edge.
            if (refs[k])
            {
                const dtMeshTile* tile;
                const dtPolygon* poly;
                query->mesh->tileAndPolyByHandleUnchecked(refs[k], &tile, &poly);
                if (poly->flags & filter->includeMask)
                    continue;
            }
            // Each segment takes six floats, start then end, so segment 2 begins at index 12.
            const float* s = &segs[k * 6];
            float t;
            const float d = pointSegmentDistanceSq2D(pos, s, s + 3, t);
            if (d <= rangeSq)
                addWallSegment(boundary, d, s);
        }
    }
}
