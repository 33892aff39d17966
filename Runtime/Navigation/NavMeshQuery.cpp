/*
 * Finds nearest points, heights and portals on a navigation mesh and runs an A* search that can be
 * spread over several calls. Nodes live in a fixed pool hashed by polygon handle, and a binary
 * heap holds pointers to those that are open. A search goes through beginPathSearch, then
 * continuePathSearch until it leaves the in-progress state, then one of the finish calls, which
 * walks parent indices back from a goal node. The search record shared by these steps points into
 * the pool, so clearing or replacing the pool invalidates it. Handles name either baked polygons
 * or run-time connections, and most lookups have a branch for each.
 */
#include "Runtime/Navigation/NavMeshQuery.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Mixes high bits into low ones, because the callers keep just the low bits of the result as a
// bucket number.
uint32_t navQueryHash(uint32_t a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

// Returns the smallest power of two not below v, and 1 for v of 1 or less. A pool of 2000 nodes
// asks for 2000 / 4 = 500 and gets 512 buckets; a pool of 3 asks for 0 and gets 1.
int navQueryNextPow2(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Ends a bucket chain. It equals two 0xFF bytes, so memset can fill the index arrays with it, and
// the limit of 65535 nodes keeps the highest real index at 65534.
constexpr uint16_t kNullNodeIndex = 0xFFFF;
} // namespace

dtSearchNodePool* createSearchNodePool(int maxNodes, int hashSize)
{
    // The hash size must be a power of two because buckets are picked with a mask of hashSize - 1,
    // not a modulo.
    if (maxNodes <= 0 || maxNodes > 65535 || hashSize <= 0 || (hashSize & (hashSize - 1)))
        return nullptr;
    auto* pool = static_cast<dtSearchNodePool*>(navAlloc(sizeof(dtSearchNodePool)));
    if (!pool)
        return nullptr;
    pool->nodes = static_cast<dtSearchNode*>(navAlloc(sizeof(dtSearchNode) * size_t(maxNodes)));
    pool->first = static_cast<uint16_t*>(navAlloc(sizeof(uint16_t) * size_t(hashSize)));
    pool->next = static_cast<uint16_t*>(navAlloc(sizeof(uint16_t) * size_t(maxNodes)));
    pool->maxNodes = maxNodes;
    pool->hashSize = hashSize;
    pool->count = 0;
    // All three pointers are assigned before this test, so the destroy call reads no uninitialised
    // field when one allocation has failed.
    if (!pool->nodes || !pool->first || !pool->next)
    {
        destroySearchNodePool(pool);
        return nullptr;
    }
    std::memset(pool->next, 0xFF, sizeof(uint16_t) * size_t(maxNodes));
    pool->clear();
    return pool;
}

void destroySearchNodePool(dtSearchNodePool* pool)
{
    if (!pool)
        return;
    navFree(pool->nodes);
    navFree(pool->first);
    navFree(pool->next);
    navFree(pool);
}

// Forgets every node in a time that depends on the bucket count, not the node count. The next
// array may keep stale indices, since acquireNode rewrites an entry before linking it into a
// chain. Node pointers handed out earlier will be reused for other handles.
void dtSearchNodePool::clear()
{
    std::memset(first, 0xFF, sizeof(uint16_t) * size_t(hashSize));
    count = 0;
}

// Walks one bucket's chain and returns null for an unknown handle. It creates nothing, so
// finishPartialPathSearch can use it to ask whether the search has met a polygon.
dtSearchNode* dtSearchNodePool::lookupNode(dtPolyHandle handle) const
{
    uint16_t i = first[navQueryHash(handle) & uint32_t(hashSize - 1)];
    while (i != kNullNodeIndex)
    {
        if (nodes[i].handle == handle)
            return &nodes[i];
        i = next[i];
    }
    return nullptr;
}

// Returns the node already held for the handle with its costs and state untouched, or takes the
// next unused slot. Null means the pool is full; existing handles are still found then.
dtSearchNode* dtSearchNodePool::acquireNode(dtPolyHandle handle)
{
    if (dtSearchNode* existing = lookupNode(handle))
        return existing;
    if (count >= maxNodes)
        return nullptr;
    const uint16_t i = uint16_t(count++);
    dtSearchNode* node = &nodes[i];
    // Zero means no parent and neither open nor closed, which is how expandNeighbour recognises a
    // first visit. The position is not set here, so the caller has to fill it before reading it.
    node->parentAndState = 0;
    node->cost = 0.0f;
    node->total = 0.0f;
    node->handle = handle;
    const uint32_t bucket = navQueryHash(handle) & uint32_t(hashSize - 1);
    // The new node goes to the head of its chain: it must take over the old head before
    // first[bucket] is overwritten, or the rest of the chain would be lost.
    next[i] = first[bucket];
    first[bucket] = i;
    return node;
}

dtSearchHeap* createSearchHeap(int capacity)
{
    if (capacity <= 0)
        return nullptr;
    auto* heap = static_cast<dtSearchHeap*>(navAlloc(sizeof(dtSearchHeap)));
    if (!heap)
        return nullptr;
    heap->heap = static_cast<dtSearchNode**>(navAlloc(sizeof(dtSearchNode*) * size_t(capacity + 1)));
    heap->capacity = capacity;
    heap->size = 0;
    if (!heap->heap)
    {
        navFree(heap);
        return nullptr;
    }
    return heap;
}

void destroySearchHeap(dtSearchHeap* heap)
{
    if (!heap)
        return;
    navFree(heap->heap);
    navFree(heap);
}

// Treats slot i as a hole and pulls larger parents down into it until node fits, so node is
// written once. From slot 4 the hole can move to 1 and then to 0.
void dtSearchHeap::bubbleUp(int i, dtSearchNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && heap[parent]->total > node->total)
    {
        heap[i] = heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    heap[i] = node;
}

// Moves the hole down to a leaf by pulling up the smaller child at each level, without comparing
// against node. The closing bubbleUp then lifts node to its proper place, which restores the heap
// order.
void dtSearchHeap::trickleDown(int i, dtSearchNode* node)
{
    int child = i * 2 + 1;
    while (child < size)
    {
        if (child + 1 < size && heap[child]->total > heap[child + 1]->total)
            ++child;
        heap[i] = heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}

void dtSearchHeap::pushNode(dtSearchNode* node)
{
    // The pool holds no more nodes than the heap's capacity, so a push always fits.
    if (size >= capacity)
        return;
    ++size;
    bubbleUp(size - 1, node);
}

// Removes and returns the node with the smallest total, or null when empty. The last element
// refills the root; size drops first so that this element's old slot is no longer counted as a
// child.
dtSearchNode* dtSearchHeap::popBest()
{
    if (size == 0)
        return nullptr;
    dtSearchNode* best = heap[0];
    --size;
    if (size > 0)
        trickleDown(0, heap[size]);
    return best;
}

// Restores the order after a node's total has dropped. It finds the node by linear scan and moves
// it upwards only, so it does not suit a total that has grown; expandNeighbour calls it just for
// cheaper routes. A node not in the heap is ignored.
void dtSearchHeap::resortNode(dtSearchNode* node)
{
    for (int i = 0; i < size; ++i)
        if (heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
}

dtNavMeshQuery* createNavMeshQuery(const dtNavMesh* mesh, int maxNodes)
{
    auto* query = static_cast<dtNavMeshQuery*>(navAlloc(sizeof(dtNavMeshQuery)));
    if (!query)
        return nullptr;
    // initialize reads the pool pointers to decide what to keep and what to free, so they must be
    // null before its first call.
    std::memset(static_cast<void*>(query), 0, sizeof(dtNavMeshQuery));
    // The result is not passed on: a non-null query may have no main pool or open list, which
    // beginPathSearch tests for.
    query->initialize(mesh, maxNodes);
    return query;
}

// Frees the pools and the open list along with the query. The mesh and the height query are
// borrowed and stay with their owners.
void destroyNavMeshQuery(dtNavMeshQuery* query)
{
    if (!query)
        return;
    destroySearchNodePool(query->smallPool);
    destroySearchNodePool(query->pool);
    destroySearchHeap(query->openList);
    navFree(query);
}

// Stores the pointer without taking ownership, so the object must outlive its use here. Null makes
// polygonHeight go back to the tiles' detail meshes.
void setHeightQuery(dtNavMeshQuery* query, const dtHeightQuery* heightQuery)
{
    if (query)
        query->heightQuery = heightQuery;
}

// Binds the query to a mesh and sizes its path search; it may be called again on a live query. The
// small pool is kept across calls while the main pool and open list are rebuilt, and any search
// under way is dropped.
dtResult dtNavMeshQuery::initialize(const dtNavMesh* navMesh, int maxNodes)
{
    mesh = navMesh;
    // The search record can point at a node in the pool freed below, so it is wiped first.
    std::memset(static_cast<void*>(&search), 0, sizeof search);
    if (!smallPool)
    {
        smallPool = createSearchNodePool(64, 32);
        if (!smallPool)
            return kResultFailure | kDetailOutOfMemory;
    }
    destroySearchNodePool(pool);
    destroySearchHeap(openList);
    // Nulled at once so that the early returns below leave no dangling pointers for
    // destroyNavMeshQuery or a later initialize to free again.
    pool = nullptr;
    openList = nullptr;
    if (maxNodes == 0)
        return kResultSuccess;
    if (maxNodes < 0 || maxNodes > 65535)
        return kResultFailure | kDetailInvalidParam;
    // Aims at about four nodes per bucket when the pool is full. The heap gets the same capacity
    // as the pool, since a node is in the heap at most once.
    pool = createSearchNodePool(maxNodes, navQueryNextPow2(maxNodes / 4));
    openList = createSearchHeap(maxNodes);
    if (!pool || !openList)
        return kResultFailure | kDetailOutOfMemory;
    return kResultSuccess;
}

// Succeeds for baked off-mesh polygons alone; run-time connections and ground polygons give false
// with the outputs unwritten. Either output may be null.
bool connectorOf(const dtNavMesh* mesh, dtPolyHandle ref, const dtOffMeshConnector** con, const dtPolygon** poly)
{
    const dtMeshTile* tile;
    const dtPolygon* p;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &p)) || p->type() != kPolyTypeOffMesh)
        return false;
    // Off-mesh polygons map to connectors by position: with offMeshBase 40, polygon 42 belongs to
    // connector 2.
    const int idx = int(p - tile->polys) - tile->header->offMeshBase;
    if (idx < 0 || idx >= tile->header->offMeshCount)
        return false;
    if (con)
        *con = &tile->offMeshCons[idx];
    if (poly)
        *poly = p;
    return true;
}

float areaCostOf(const dtNavMesh* mesh, const dtQueryFilter* filter, dtPolyHandle ref)
{
    const dtOffMeshConnector* con;
    const dtPolygon* poly;
    // An override of -1 means none is set, so 0 is a real override and makes the connector free.
    // The mask keeps the index inside the 32 area costs: area 33 would read entry 1.
    if (connectorOf(mesh, ref, &con, &poly))
        return con->costOverride != -1.0f ? con->costOverride : filter->areaCost[poly->area() & 31];
    const dtMeshTile* tile;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)))
    {
        // A run-time connection has no polygon, so its own record supplies the area and override.
        // A handle that resolves to neither costs FLT_MAX.
        if (const dtRuntimeConnection* c = runtimeConnectionOf(mesh, ref))
            return c->costOverride != -1.0f ? c->costOverride : filter->areaCost[c->area & 31];
        return FLT_MAX;
    }
    return filter->areaCost[poly->area() & 31];
}

// One shared flag bit is enough to pass, and an include mask of 0 rejects everything. A run-time
// connection must also have at least one link, as without one it leads nowhere.
bool dtNavMeshQuery::passesFilter(dtPolyHandle ref, const dtQueryFilter* filter) const
{
    if (const dtRuntimeConnection* c = runtimeConnectionOf(mesh, ref))
        return (c->flags & filter->includeMask) != 0 && c->firstLink != -1;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)))
        return false;
    return (poly->flags & filter->includeMask) != 0;
}


// Collects polygons around centre and keeps the nearest one the filter accepts. When none is
// accepted, outRef receives 0 and outPoint is left untouched, while the returned result is still
// the one from collectPolygons. Check outRef, not just the result.
dtResult dtNavMeshQuery::findNearestPoly(const float* centre, const float* extents, const dtQueryFilter* filter,
                                         dtPolyHandle* outRef, float* outPoint) const
{
    class NearestQuery final : public dtQueryCallback
    {
    public:
        NearestQuery(const dtNavMeshQuery* q, const dtQueryFilter* f, const float* c) : m_Query(q), m_Filter(f)
        {
            dtCopy3(m_Centre, c);
        }

        void visitPolygons(const dtMeshTile* tile, const dtPolyHandle* handles, const dtPolygon* const* polys,
                           int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                if (!(polys[i]->flags & m_Filter->includeMask))
                    continue;
                float p[3];
                m_Query->closestPointOnPolygonInTile(tile, polys[i], handles[i], m_Centre, p);
                // The distance is measured in 3D after the height has been applied, so of two
                // stacked floors the one nearer in height wins. On a tie the first polygon visited
                // stays.
                const float d = dtDistSq3(m_Centre, p);
                if (d < m_NearestDistSq)
                {
                    m_NearestDistSq = d;
                    m_Nearest = handles[i];
                    dtCopy3(m_NearestPoint, p);
                }
            }
        }

        const dtNavMeshQuery* m_Query;
        const dtQueryFilter* m_Filter;
        dtPolyHandle m_Nearest = 0;
        float m_NearestDistSq = FLT_MAX;
        float m_Centre[3];
        float m_NearestPoint[3] = {0.0f, 0.0f, 0.0f};
    };

    NearestQuery query(this, filter, centre);
    const dtResult r = mesh->collectPolygons(centre, extents, query);
    if (outRef)
        *outRef = query.m_Nearest;
    if (outPoint && query.m_Nearest)
        dtCopy3(outPoint, query.m_NearestPoint);
    return r;
}

// Works in two stages: first the nearest position in 2D, then the surface height at that position.
// If no height can be found, the y from the first stage remains.
void dtNavMeshQuery::closestPointOnPolygonInTile(const dtMeshTile* tile, const dtPolygon* poly, dtPolyHandle ref,
                                                 const float* pos, float* closest) const
{
    float verts[kMaxPolyVerts * 3], edgeDist[kMaxPolyVerts], edgeT[kMaxPolyVerts];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtCopy3(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (polygonEdgeDistances2D(pos, verts, nv, edgeDist, edgeT))
    {
        dtCopy3(closest, pos);
    }
    else
    {
        int best = 0;
        for (int i = 1; i < nv; ++i)
            if (edgeDist[i] < edgeDist[best])
                best = i;
        // Edge i runs from vertex i to i + 1, and the modulo joins the last vertex back to the
        // first.
        dtLerp3(closest, &verts[best * 3], &verts[((best + 1) % nv) * 3], edgeT[best]);
    }
    float h;
    if (dtSucceeded(polygonHeight(ref, closest, &h)))
    {
        closest[1] = h;
        return;
    }
    // Tiles with this flag get no height from polygonHeight unless a height query is set and
    // succeeds, so the polygon's own vertices serve as a coarser surface.
    if (!(tile->header->flags & kTileHeaderFlagHeightMesh))
        return;
    // Splits the polygon into a fan around vertex 0; five vertices give triangles 0-1-2, 0-2-3 and
    // 0-3-4.
    for (int i = 0; i + 2 < nv; ++i)
        if (heightOnTriangle(closest, &verts[0], &verts[(i + 1) * 3], &verts[(i + 2) * 3], h))
        {
            closest[1] = h;
            return;
        }
}

dtResult dtNavMeshQuery::closestPointOnPolygon(dtPolyHandle ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)))
        return kResultFailure | kDetailInvalidParam;
    // An off-mesh polygon has two end points and no area, so the nearer end is the answer; on
    // equal distances it is the second. A run-time connection's handle has already failed above,
    // which expandNeighbour relies on.
    if (poly->type() == kPolyTypeOffMesh)
    {
        const float* a = &tile->verts[poly->verts[0] * 3];
        const float* b = &tile->verts[poly->verts[1] * 3];
        dtCopy3(closest, dtDistSq3(pos, a) < dtDistSq3(pos, b) ? a : b);
        return kResultSuccess;
    }
    closestPointOnPolygonInTile(tile, poly, ref, pos, closest);
    return kResultSuccess;
}

// Cheaper variant of closestPointOnPolygon that skips the height lookup. A position inside the
// polygon comes back unchanged rather than moved to an edge; outside, y is interpolated along the
// nearest edge.
dtResult dtNavMeshQuery::closestPointOnPolygonBoundary(dtPolyHandle ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)))
        return kResultFailure | kDetailInvalidParam;
    float verts[kMaxPolyVerts * 3], edgeDist[kMaxPolyVerts], edgeT[kMaxPolyVerts];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtCopy3(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (polygonEdgeDistances2D(pos, verts, nv, edgeDist, edgeT))
    {
        dtCopy3(closest, pos);
        return kResultSuccess;
    }
    int best = 0;
    for (int i = 1; i < nv; ++i)
        if (edgeDist[i] < edgeDist[best])
            best = i;
    dtLerp3(closest, &verts[best * 3], &verts[((best + 1) % nv) * 3], edgeT[best]);
    return kResultSuccess;
}

// Picks the height source in order: the line between a connector's ends, the installed height
// query, then the tile's detail triangles. It fails when pos lies over none of the triangles, and
// height may be null to test for coverage alone.
dtResult dtNavMeshQuery::polygonHeight(dtPolyHandle ref, const float* pos, float* height) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)))
        return kResultFailure | kDetailInvalidParam;
    if (poly->type() == kPolyTypeOffMesh)
    {
        const float* a = &tile->verts[poly->verts[0] * 3];
        const float* b = &tile->verts[poly->verts[1] * 3];
        const float da = dtDist3(pos, a), db = dtDist3(pos, b);
        const float sum = da + db;
        // Weights the two end heights by distance. With ends at heights 2 and 6 and distances 1
        // and 3, the result is 2 + 4 * 1 / 4 = 3. A sum of 0 means pos and both ends coincide, so
        // the division is skipped.
        if (height)
            *height = sum > 0.0f ? a[1] + (b[1] - a[1]) * da / sum : a[1];
        return kResultSuccess;
    }
    if (heightQuery)
        return heightQuery->heightOnPolygon(tile, poly, pos, height);
    if (tile->header->flags & kTileHeaderFlagHeightMesh)
        return kResultFailure;
    // Detail meshes run parallel to the polygon array, so the polygon's offset is the index for
    // both.
    const dtDetailMesh* dm = &tile->detailMeshes[poly - tile->polys];
    if (dm->triCount == 0)
        return kResultFailure | kDetailInvalidParam;
    for (int t = 0; t < dm->triCount; ++t)
    {
        // Each triangle takes four entries, of which the first three select its vertices.
        const uint16_t* tri = &tile->detailTris[(dm->triBase + t) * 4];
        float h;
        if (heightOnTriangle(pos, detailTriangleVertex(tile, poly, dm, tri[0]),
                             detailTriangleVertex(tile, poly, dm, tri[1]), detailTriangleVertex(tile, poly, dm, tri[2]),
                             h))
        {
            if (height)
                *height = h;
            return kResultSuccess;
        }
    }
    return kResultFailure | kDetailInvalidParam;
}

// Finds the segment through which one polygon leads into a directly linked neighbour. Connections
// to or from a connector yield a single point, written to both left and right. The type outputs
// are optional and may already be written when a later step fails.
dtResult dtNavMeshQuery::portalPoints(dtPolyHandle from, dtPolyHandle to, float* left, float* right, uint8_t* fromType,
                                      uint8_t* toType) const
{
    const dtMeshTile *fromTile, *toTile;
    const dtPolygon *fromPoly, *toPoly;
    const bool fromBaked = !dtFailed(mesh->tileAndPolyByHandle(from, &fromTile, &fromPoly));
    const bool toBaked = !dtFailed(mesh->tileAndPolyByHandle(to, &toTile, &toPoly));
    // A handle without a polygon may still name a run-time connection, so it is refused here only
    // if its tile is unknown too.
    if ((!fromBaked && !mesh->tileByHandle(from)) || (!toBaked && !mesh->tileByHandle(to)))
        return kResultFailure | kDetailInvalidParam;
    if (fromType)
        *fromType = fromBaked ? fromPoly->type() : kPolyTypeOffMesh;
    if (toType)
        *toType = toBaked ? toPoly->type() : kPolyTypeOffMesh;
    // A handle past its tile's polygons names a run-time connection: the portal is the
    // connection's requested end on the side of the link.
    if (!fromBaked || !toBaked)
    {
        const dtMeshTile* tile = mesh->tileByHandle(from);
        for (int32_t l = firstRuntimeLink(mesh, tile, from); l != -1; l = nextRuntimeLink(mesh, tile, l))
        {
            const dtPolyLink& link = runtimeLinkAt(mesh, tile, l);
            if (link.target != to)
                continue;
            // Exactly the handle that has no polygon is looked up, or from when neither has one.
            // Edge 0 selects the start and edge 1 the end; other values fail.
            const dtRuntimeConnection* c = runtimeConnectionOf(mesh, fromBaked ? to : from);
            if (!c || link.edge > 1)
                return kResultFailure;
            dtCopy3(left, link.edge == 0 ? c->start : c->end);
            dtCopy3(right, left);
            return kResultSuccess;
        }
        return kResultFailure;
    }

    const dtPolyLink* link = nullptr;
    for (uint32_t l = fromPoly->firstLink; l != kNullLink; l = fromTile->links[l].next)
        if (fromTile->links[l].target == to)
        {
            link = &fromTile->links[l];
            break;
        }
    if (!link)
        return kResultFailure | kDetailInvalidParam;

    // On a connector's own link, edge is the index of the end point that touches the neighbour.
    if (fromPoly->type() == kPolyTypeOffMesh)
    {
        if (link->edge >= fromPoly->vertCount)
            return kResultFailure | kDetailInvalidParam;
        dtCopy3(left, &fromTile->verts[fromPoly->verts[link->edge] * 3]);
        dtCopy3(right, left);
        return kResultSuccess;
    }
    // The ground polygon's link does not tell which end of the connector it meets, so the
    // connector's links are searched for the one leading back.
    if (toPoly->type() == kPolyTypeOffMesh)
    {
        for (uint32_t l = toPoly->firstLink; l != kNullLink; l = toTile->links[l].next)
        {
            const dtPolyLink& back = toTile->links[l];
            if (back.target != from || back.edge >= toPoly->vertCount)
                continue;
            dtCopy3(left, &toTile->verts[toPoly->verts[back.edge] * 3]);
            dtCopy3(right, left);
            return kResultSuccess;
        }
        return kResultFailure | kDetailInvalidParam;
    }
    if (link->edge >= fromPoly->vertCount)
        return kResultFailure | kDetailInvalidParam;
    const float* va = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    const float* vb = &fromTile->verts[fromPoly->verts[(link->edge + 1) % fromPoly->vertCount] * 3];
    dtCopy3(left, va);
    dtCopy3(right, vb);
    // The neighbour may touch just part of the edge. The limits are stored in steps of 1/255: 51
    // and 204 cut the portal to the stretch from 0.2 to 0.8 of the edge.
    if (link->side != 255 && !(link->portalMin == 0 && link->portalMax == 255))
    {
        const float s = 1.0f / 255.0f;
        const float tmin = link->portalMin * s, tmax = link->portalMax * s;
        dtLerp3(left, va, vb, tmin < 0.0f ? 0.0f : tmin);
        dtLerp3(right, va, vb, tmax > 1.0f ? 1.0f : tmax);
    }
    return kResultSuccess;
}

// Sets up a new search and discards the previous one. Positions are copied, but the filter is kept
// by pointer and must stay alive and unchanged until the search is finished.
dtResult dtNavMeshQuery::beginPathSearch(dtPolyHandle startRef, dtPolyHandle endRef, const float* startPos,
                                         const float* endPos, const dtQueryFilter* filter)
{
    std::memset(static_cast<void*>(&search), 0, sizeof search);
    // Recorded before the checks so that after an early return continuePathSearch and the finish
    // calls see a failed search.
    search.status = kResultFailure;
    search.startRef = startRef;
    search.endRef = endRef;
    dtCopy3(search.startPos, startPos);
    dtCopy3(search.endPos, endPos);
    search.filter = filter;

    if (!startRef || !endRef || !mesh->isValidPolyHandle(startRef) || !mesh->isValidPolyHandle(endRef))
        return kResultFailure | kDetailInvalidParam;
    if (!pool || !openList)
        return kResultFailure | kDetailInvalidParam;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    mesh->tileAndPolyByHandleUnchecked(startRef, &tile, &poly);
    if (!(poly->flags & filter->includeMask))
        return kResultFailure;
    // Completes without touching the pool, leaving lastBestNode null; the finish calls recognise
    // this case by the equal handles.
    if (startRef == endRef)
    {
        search.status = kResultSuccess;
        return kResultSuccess;
    }
    pool->clear();
    openList->clear();
    float closest[3];
    closestPointOnPolygon(startRef, endPos, closest);
    // The factor 0.999 keeps the estimate slightly below the straight-line distance.
    const float h0 = 0.999f * dtDist3(endPos, closest);
    dtSearchNode* start = pool->acquireNode(startRef);
    dtCopy3(start->pos, startPos);
    start->cost = 0.0f;
    start->total = h0;
    start->parentAndState = kNodeOpen;
    openList->pushNode(start);
    search.status = kResultInProgress;
    // Starting from the start node means a search that gets no closer to the goal still yields a
    // path of one polygon.
    search.lastBestNode = start;
    search.lastBestHeuristic = h0;
    return search.status;
}

// Prices the route to a neighbour through bestNode and opens the neighbour if the route is new or
// cheaper. Going straight back to the parent is skipped.
void dtNavMeshQuery::expandNeighbour(dtPolyHandle neighbourRef, dtPolyHandle parentRef, dtPolyHandle bestRef,
                                     dtSearchNode* bestNode)
{
    if (!neighbourRef || neighbourRef == parentRef || !passesFilter(neighbourRef, search.filter))
        return;
    dtSearchNode* node = pool->acquireNode(neighbourRef);
    if (!node)
    {
        // A full pool does not stop the search; the detail bit is carried through to the final
        // result, as better routes may have been missed.
        search.status |= kDetailOutOfNodes;
        return;
    }
    // The position is chosen on the first visit and then kept, even if a cheaper route later
    // enters through another portal. If the portal lookup fails, the node stays unvisited and a
    // later neighbour can try again.
    if ((node->parentAndState & (kNodeOpen | kNodeClosed)) == 0)
    {
        float l[3], r[3];
        if (dtFailed(portalPoints(bestRef, neighbourRef, l, r, nullptr, nullptr)))
            return;
        const float lr[3] = {r[0] - l[0], r[1] - l[1], r[2] - l[2]};
        const float lenSq = lr[0] * lr[0] + lr[1] * lr[1] + lr[2] * lr[2];
        if (lenSq > 0.0001f)
        {
            const float* b = bestNode->pos;
            float t = ((b[0] - l[0]) * lr[0] + (b[1] - l[1]) * lr[1] + (b[2] - l[2]) * lr[2]) / lenSq;
            // Projects the best node's position onto the portal but stays 5% away from its
            // corners. On a portal from x = 0 to 10, a projection at 12 gives t = 1.2, which
            // becomes 0.95 and so x = 9.5. Point portals skip this, as lenSq would be near 0.
            t = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
            dtLerp3(node->pos, l, r, t);
        }
        else
        {
            dtCopy3(node->pos, l);
        }
    }
    // The step from portal to portal crosses the best polygon, so that polygon's area cost
    // applies, not the neighbour's.
    float cost = bestNode->cost + dtDist3(node->pos, bestNode->pos) * areaCostOf(mesh, search.filter, bestRef);
    float heuristic = 0.0f;
    if (neighbourRef == search.endRef)
    {
        // Adds the last leg inside the end polygon; with a heuristic of 0, the total is then the
        // full path cost.
        cost += dtDist3(search.endPos, node->pos) * areaCostOf(mesh, search.filter, neighbourRef);
    }
    else
    {
        float closest[3];
        if (!dtFailed(closestPointOnPolygon(neighbourRef, search.endPos, closest)))
        {
            heuristic = 0.999f * dtDist3(search.endPos, closest);
        }
        else if (const dtRuntimeConnection* c = runtimeConnectionOf(mesh, neighbourRef))
        {
            const float ds = dtDist3(search.endPos, c->start), de = dtDist3(search.endPos, c->end);
            heuristic = ds < de ? ds : de;
        }
    }
    // Remembers the node closest to the goal so that a search that cannot reach it still has a
    // partial path to offer.
    if (heuristic < search.lastBestHeuristic)
    {
        search.lastBestHeuristic = heuristic;
        search.lastBestNode = node;
    }
    const float total = cost + heuristic;
    if (node->isOpen() && total >= node->total)
        return;
    if (node->isClosed() && total >= node->total)
        return;
    const bool wasOpen = node->isOpen();
    // Stores the parent as index + 1 so that 0 can mean none: index 7 is kept as 8. The closed bit
    // is dropped, so a closed node reached more cheaply is opened again.
    node->parentAndState = (pool->indexOf(bestNode) + 1) | (node->parentAndState & kNodeOpen);
    node->handle = neighbourRef;
    node->cost = cost;
    // Must be written before the heap calls below, which order nodes by it.
    node->total = total;
    if (wasOpen)
    {
        openList->resortNode(node);
    }
    else
    {
        node->parentAndState |= kNodeOpen;
        openList->pushNode(node);
    }
}

// Expands at most maxIter nodes and can be called again while the result is in progress. When it
// returns at once, because the search is not running or an end handle has gone stale, doneIters is
// not written.
dtResult dtNavMeshQuery::continuePathSearch(int maxIter, int* doneIters)
{
    if (!dtInProgress(search.status))
        return search.status;
    if (!mesh->isValidPolyHandle(search.startRef) || !mesh->isValidPolyHandle(search.endRef))
    {
        search.status = kResultFailure;
        return kResultFailure;
    }
    int iter = 0;
    while (iter < maxIter && !openList->empty())
    {
        ++iter;
        dtSearchNode* best = openList->popBest();
        best->parentAndState = (best->parentAndState & ~kNodeOpen) | kNodeClosed;
        if (best->handle == search.endRef)
        {
            // Set explicitly because another node may already have reached heuristic 0, in which
            // case the strict comparison in expandNeighbour would not have chosen the end node.
            search.lastBestNode = best;
            search.status = kResultSuccess | (search.status & kResultDetailMask);
            if (doneIters)
                *doneIters = iter;
            return search.status;
        }
        const dtPolyHandle bestRef = best->handle;
        const dtMeshTile* bestTile = nullptr;
        const dtPolygon* bestPoly = nullptr;
        if (dtFailed(mesh->tileAndPolyByHandle(bestRef, &bestTile, &bestPoly)))
        {
            // No polygon means no baked links to follow, but a live run-time connection still has
            // its own links in the tile.
            bestPoly = nullptr;
            bestTile = runtimeConnectionOf(mesh, bestRef) ? mesh->tileByHandle(bestRef) : nullptr;
        }
        if (!bestTile)
        {
            search.status = kResultFailure;
            if (doneIters)
                *doneIters = iter;
            return search.status;
        }
        dtPolyHandle parentRef = 0;
        if (best->parent())
        {
            parentRef = pool->nodeAt(best->parent() - 1)->handle;
            // The mesh may have changed between calls, so handles stored in the pool are checked
            // again before use.
            if (!mesh->isValidPolyHandle(parentRef) && !runtimeConnectionOf(mesh, parentRef))
            {
                search.status = kResultFailure;
                if (doneIters)
                    *doneIters = iter;
                return search.status;
            }
        }
        // Baked polygons can have both kinds of links. The two lists end differently: run-time
        // ones at -1, baked ones at kNullLink.
        for (int32_t l = firstRuntimeLink(mesh, bestTile, bestRef); l != -1; l = nextRuntimeLink(mesh, bestTile, l))
            expandNeighbour(runtimeLinkAt(mesh, bestTile, l).target, parentRef, bestRef, best);
        for (uint32_t l = bestPoly ? bestPoly->firstLink : kNullLink; l != kNullLink; l = bestTile->links[l].next)
            expandNeighbour(bestTile->links[l].target, parentRef, bestRef, best);
    }
    // Nothing is left to expand and the end was not reached. This still counts as success;
    // writePath marks the path as partial because its goal is not the end polygon.
    if (openList->empty())
        search.status = kResultSuccess | (search.status & kResultDetailMask);
    if (doneIters)
        *doneIters = iter;
    return search.status;
}

dtResult dtNavMeshQuery::writePath(dtSearchNode* goal, dtPolyHandle* path, int* count, int maxPath)
{
    // Taken before the search record is wiped at the end.
    dtResult details = search.status & kResultDetailMask;
    if (goal->handle != search.endRef)
        details |= kDetailPartialResult;
    // A chain never holds more nodes than the pool; the bound keeps a corrupt chain finite.
    int length = 0;
    for (dtSearchNode* n = goal; n && length < pool->count; n = n->parent() ? pool->nodeAt(n->parent() - 1) : nullptr)
        ++length;
    // The chain runs from goal to start, so the array is filled backwards. If it is too small, the
    // part nearest the start is kept: with length 5 and maxPath 3, indices 4 and 3 are skipped and
    // 2, 1 and 0 written.
    int i = length - 1;
    for (dtSearchNode* n = goal; n && i >= 0; n = n->parent() ? pool->nodeAt(n->parent() - 1) : nullptr, --i)
        if (i < maxPath)
            path[i] = n->handle;
    if (length > maxPath)
        details |= kDetailBufferTooSmall;
    *count = length < maxPath ? length : maxPath;
    std::memset(static_cast<void*>(&search), 0, sizeof search);
    return kResultSuccess | details;
}

// Writes the path to the best node found and resets the search on every route out, so the result
// can be fetched once per search.
dtResult dtNavMeshQuery::finishPathSearch(dtPolyHandle* path, int* count, int maxPath)
{
    *count = 0;
    if (dtFailed(search.status) || maxPath <= 0)
    {
        std::memset(static_cast<void*>(&search), 0, sizeof search);
        return kResultFailure;
    }
    // Has to come before the lastBestNode test, since such a search has no node at all.
    if (search.startRef == search.endRef)
    {
        path[0] = search.startRef;
        *count = 1;
        std::memset(static_cast<void*>(&search), 0, sizeof search);
        return kResultSuccess;
    }
    if (!search.lastBestNode)
    {
        std::memset(static_cast<void*>(&search), 0, sizeof search);
        return kResultFailure;
    }
    return writePath(search.lastBestNode, path, count, maxPath);
}

// Ends the search at a polygon of an existing path instead of the node nearest the goal, so the
// new path joins the old one.
dtResult dtNavMeshQuery::finishPartialPathSearch(const dtPolyHandle* existing, int existingCount, dtPolyHandle* path,
                                                 int* count, int maxPath)
{
    *count = 0;
    // Returns with the search intact, as does the case below where no existing polygon was met, so
    // finishPathSearch can still be used.
    if (existingCount <= 0)
        return kResultFailure;
    if (dtFailed(search.status) || maxPath <= 0)
    {
        std::memset(static_cast<void*>(&search), 0, sizeof search);
        return kResultFailure;
    }
    if (search.startRef == search.endRef)
    {
        path[0] = search.startRef;
        *count = 1;
        std::memset(static_cast<void*>(&search), 0, sizeof search);
        return kResultSuccess;
    }
    // Scans from the far end, so the match is the furthest polygon along the old path that has a
    // node: for A, B, C, D with no node for D, the new path leads to C.
    dtSearchNode* goal = nullptr;
    for (int i = existingCount - 1; i >= 0 && !goal; --i)
        goal = pool->lookupNode(existing[i]);
    if (!goal)
        return kResultFailure;
    return writePath(goal, path, count, maxPath);
}
