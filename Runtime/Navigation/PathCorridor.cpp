/*
 * Keeps an agent's position, target and polygon path consistent as either end moves, and runs
 * longer path searches in slices across updates. In a corridor, path[0] goes with pos and the last
 * entry with target; the merge functions restore this from the polygons a slide, ray or short
 * search went through. A corridor needs initCorridor and then resetCorridor before it is moved or
 * queried. The queue works through its slots with one shared query: requestPath fills a slot,
 * updateQueue advances it, and requestResult copies the path out and frees the slot.
 */
#include "Runtime/Navigation/PathCorridor.h"

#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavGeometry.h"

#include <cstring>

namespace
{
int navCorridorFind(const dtPolyHandle* list, int count, dtPolyHandle ref)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == ref)
            return i;
    return -1;
}

// Furthest polygon of path (searching from its end) that occurs in visited.
bool navCorridorCommonFromEnd(const dtPolyHandle* path, int count, const dtPolyHandle* visited, int visitedCount,
                              int& furthestPath, int& furthestVisited)
{
    for (int i = count - 1; i >= 0; --i)
    {
        const int j = navCorridorFind(visited, visitedCount, path[i]);
        if (j >= 0)
        {
            furthestPath = i;
            furthestVisited = j;
            return true;
        }
    }
    return false;
}
} // namespace

// visited runs from the old start to the new one, so it is written in reverse. For path A B C and
// visited A B, the result is B C; for path A B and visited A X, the agent stepped out of the
// corridor and the result is X A B. Without a common polygon the path is left alone. When space
// runs out, the far end is cut.
int mergeStartMoved(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount)
{
    int fp, fv;
    if (!navCorridorCommonFromEnd(path, count, visited, visitedCount, fp, fv))
        return count;
    // New start: visited from its end back to the common polygon, then the path after it.
    const int req = visitedCount - fv;
    const int orig = fp + 1 < count ? fp + 1 : count;
    int size = count - orig;
    if (req + size > capacity)
        size = capacity - req;
    if (size < 0)
        size = 0;
    // The tail moves first, because writing the new start could overwrite it.
    if (size)
        std::memmove(path + req, path + orig, sizeof(dtPolyHandle) * size_t(size));
    for (int i = 0; i < req && i < capacity; ++i)
        path[i] = visited[visitedCount - 1 - i];
    return (req < capacity ? req : capacity) + size;
}

// visited runs from the old end to the new one. Searching the path from its start finds where to
// cut: for path A B C, visited C D gives A B C D, while visited C B gives A B. Polygons that do
// not fit are left off the end.
int mergeEndMoved(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount)
{
    int fp = -1, fv = -1;
    for (int i = 0; i < count && fp < 0; ++i)
    {
        const int j = navCorridorFind(visited, visitedCount, path[i]);
        if (j >= 0)
        {
            fp = i;
            fv = j;
        }
    }
    if (fp < 0)
        return count;
    const int ppos = fp + 1;
    const int vpos = fv + 1;
    int n = visitedCount - vpos;
    if (ppos + n > capacity)
        n = capacity - ppos;
    if (n > 0)
        std::memcpy(path + ppos, visited + vpos, sizeof(dtPolyHandle) * size_t(n));
    return ppos + (n > 0 ? n : 0);
}

// Here visited leads forward from the start, so it is copied in order. For path A B C D and
// visited A X C, the common polygon is C and the result is A X C D. If the common polygon is the
// first one visited, there is nothing to replace.
int mergeStartShortcut(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount)
{
    int fp, fv;
    if (!navCorridorCommonFromEnd(path, count, visited, visitedCount, fp, fv) || fv <= 0)
        return count;
    // The visited polygons before the common one replace the path up to it.
    const int req = fv;
    int size = count - fp;
    if (req + size > capacity)
        size = capacity - req;
    if (size < 0)
        size = 0;
    if (size)
        std::memmove(path + req, path + fp, sizeof(dtPolyHandle) * size_t(size));
    for (int i = 0; i < req && i < capacity; ++i)
        path[i] = visited[i];
    return (req < capacity ? req : capacity) + size;
}

// At least one entry is allocated because resetCorridor writes path[0] without checking capacity.
// The array belongs to the corridor until freeCorridor; pos and target are not set here.
bool dtPolyCorridor::initCorridor(const dtNavMesh* navMesh, int maxPath)
{
    mesh = navMesh;
    path = static_cast<dtPolyHandle*>(navAlloc(sizeof(dtPolyHandle) * size_t(maxPath > 0 ? maxPath : 1)));
    if (!path)
        return false;
    pathCount = 0;
    capacity = maxPath;
    flags = kCorridorValid;
    stamp = mesh->stamp;
    return true;
}

void dtPolyCorridor::freeCorridor()
{
    navFree(path);
    path = nullptr;
    pathCount = capacity = 0;
}

void dtPolyCorridor::resetCorridor(dtPolyHandle ref, const float* position)
{
    dtCopy3(pos, position);
    dtCopy3(target, position);
    path[0] = ref;
    pathCount = 1;
    flags = kCorridorValid;
    stamp = mesh->stamp;
}

// Only the last polygon is kept, since it is the one that goes with target. An empty path stays
// empty.
void dtPolyCorridor::collapseToTarget()
{
    dtCopy3(pos, target);
    if (pathCount > 0)
    {
        path[0] = path[pathCount - 1];
        pathCount = 1;
    }
}

// points, cornerFlags and refs need room for max entries, and refs may be null. Having no corners
// still counts as success, with a count of 0; a partial result from the query is passed on as a
// detail bit.
dtResult dtPolyCorridor::gatherCorners(float* points, uint8_t* cornerFlags, dtPolyHandle* refs, int* count, int max,
                                       const dtNavMeshQuery* query) const
{
    *count = 0;
    int n = 0;
    const dtResult r = query->straightPath(pos, target, path, pathCount, points, cornerFlags, refs, &n, max);
    if (n == 0)
        return kResultSuccess;
    // Corners the agent already stands on are dropped, except off-mesh entries.
    while (n > 0 && !(cornerFlags[0] & kStraightPathOffMesh) && dtDistSq2D(&points[0], pos) <= 0.0001f)
    {
        --n;
        if (n > 0)
        {
            std::memmove(points, points + 3, sizeof(float) * 3 * size_t(n));
            std::memmove(cornerFlags, cornerFlags + 1, size_t(n));
            if (refs)
                std::memmove(refs, refs + 1, sizeof(dtPolyHandle) * size_t(n));
        }
    }
    // The list ends at the first off-mesh corner, since the agent has to cross that connection
    // before later corners matter.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & kStraightPathOffMesh)
        {
            n = i + 1;
            break;
        }
    *count = n;
    return kResultSuccess | (r & kDetailPartialResult);
}

void dtPolyCorridor::optimizeVisibility(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    constexpr int kMaxRes = 32;
    dtPolyHandle res[kMaxRes];
    float t, hit[3], normal[3];
    int n = 0;
    query->castRay(path[0], pos, next, filter, &t, hit, normal, res, &n, kMaxRes);
    // The ray must reach practically all the way to next; a blocked one would not prove that the
    // straight line is walkable. n is tested first, so t is read only after polygons were
    // reported.
    if (n > 1 && t > 0.99f)
        pathCount = mergeStartShortcut(path, pathCount, capacity, res, n);
}

bool dtPolyCorridor::optimizeTopology(dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (pathCount <= 2)
        return false;
    constexpr int kMaxRes = 8;
    dtPolyHandle res[kMaxRes];
    int n = 0;
    // The search state lives in query between these calls, so query must not be in the middle of
    // another path search. Eight iterations limit the cost, and any outcome other than success
    // leaves the corridor as it was.
    dtResult r = query->beginPathSearch(path[0], path[pathCount - 1], pos, target, filter);
    if (!dtFailed(r))
        r = query->continuePathSearch(8, nullptr);
    if (!dtSucceeded(r))
        return false;
    r = query->finishPartialPathSearch(path, pathCount, res, &n, kMaxRes);
    if (dtSucceeded(r) && n > 0)
    {
        pathCount = mergeStartShortcut(path, pathCount, capacity, res, n);
        return true;
    }
    return false;
}

// Drops everything up to and including the connection and puts pos at its far end. For path A B L
// C D and ref L, the path becomes C D. The polygon before L is saved first, because the move
// overwrites it and connectorEndPoints needs it.
bool dtPolyCorridor::moveOverOffMeshLink(dtPolyHandle ref, float* start, float* end)
{
    const int at = navCorridorFind(path, pathCount, ref);
    if (at < 0)
        return false;
    const dtPolyHandle prev = at > 0 ? path[at - 1] : 0;
    pathCount -= at + 1;
    if (pathCount > 0)
        std::memmove(path, path + at + 1, sizeof(dtPolyHandle) * size_t(pathCount));
    if (dtFailed(connectorEndPoints(mesh, prev, ref, start, end)))
        return false;
    dtCopy3(pos, end);
    return true;
}

void dtPolyCorridor::moveCorridorStart(const float* position, dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    // Height is ignored, so a purely vertical change does nothing.
    if (position[0] == pos[0] && position[2] == pos[2])
        return;
    constexpr int kMaxVisited = 16;
    dtPolyHandle visited[kMaxVisited];
    int n = 0;
    float result[3];
    if (dtFailed(query->slideAlongSurface(path[0], pos, position, filter, result, visited, &n, kMaxVisited)))
    {
        setValid(false);
        return;
    }
    // After the merge path[0] is the polygon the slide ended on, so the height lookup below has to
    // follow it. h starts as the old height in case the lookup supplies none.
    pathCount = mergeStartMoved(path, pathCount, capacity, visited, n);
    float h = pos[1];
    query->polygonHeight(path[0], result, &h);
    result[1] = h;
    dtCopy3(pos, result);
}

// Mirror of moveCorridorStart for the target: the slide starts from the last polygon, and the
// merge makes its final polygon the new last one.
void dtPolyCorridor::moveCorridorEnd(const float* position, dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    constexpr int kMaxVisited = 16;
    dtPolyHandle visited[kMaxVisited];
    int n = 0;
    float result[3];
    if (dtFailed(query->slideAlongSurface(path[pathCount - 1], target, position, filter, result, visited, &n,
                                          kMaxVisited)))
    {
        setValid(false);
        return;
    }
    pathCount = mergeEndMoved(path, pathCount, capacity, visited, n);
    float h = target[1];
    query->polygonHeight(path[pathCount - 1], result, &h);
    result[1] = h;
    dtCopy3(target, result);
}

// newPath should start at the polygon holding pos, because pos and stamp are not changed here. A
// path longer than the capacity loses its far end, and an empty one clears the valid flag.
void dtPolyCorridor::replaceCorridorPath(const float* newTarget, const dtPolyHandle* newPath, int count, bool partial,
                                         const dtNavMeshQuery* query)
{
    if (count > capacity)
        count = capacity;
    std::memcpy(path, newPath, sizeof(dtPolyHandle) * size_t(count > 0 ? count : 0));
    pathCount = count;
    flags = uint8_t((count > 0 ? kCorridorValid : 0) | (partial ? kCorridorPartial : 0));
    dtCopy3(target, newTarget);
    if (count > 0)
    {
        float h;
        if (dtSucceeded(query->polygonHeight(path[count - 1], target, &h)))
            target[1] = h;
    }
}

bool dtPathRequestQueue::initQueue(int maxPathLength, int maxNodes, const dtNavMesh* mesh)
{
    // Releases what an earlier setup held, so the slot paths and query must be null or live on
    // entry. It also nulls every path, which lets freeQueue clean up after an allocation fails
    // part-way.
    freeQueue();
    maxPath = maxPathLength;
    nextHandle = 1;
    head = 0;
    query = createNavMeshQuery(mesh, maxNodes);
    if (!query || !query->pool)
        return false;
    for (Slot& s : slots)
    {
        s.handle = 0;
        s.status = 0;
        s.path = static_cast<dtPolyHandle*>(navAlloc(sizeof(dtPolyHandle) * size_t(maxPath > 0 ? maxPath : 1)));
        if (!s.path)
            return false;
    }
    return true;
}

void dtPathRequestQueue::freeQueue()
{
    for (Slot& s : slots)
    {
        navFree(s.path);
        s.path = nullptr;
        s.handle = 0;
    }
    destroyNavMeshQuery(query);
    query = nullptr;
}

// Returns 0 when every slot is taken. The filter and positions are copied, so the caller need not
// keep them; status 0 marks a request whose search has not begun.
uint32_t dtPathRequestQueue::requestPath(dtPolyHandle startRef, dtPolyHandle endRef, const float* startPos,
                                         const float* endPos, const dtQueryFilter* filter)
{
    for (Slot& s : slots)
    {
        if (s.handle)
            continue;
        s.handle = nextHandle++;
        // 0 means a free slot, so the counter skips it when it wraps.
        if (nextHandle == 0)
            nextHandle = 1;
        dtCopy3(s.startPos, startPos);
        dtCopy3(s.endPos, endPos);
        s.startRef = startRef;
        s.endRef = endRef;
        s.pathCount = 0;
        s.status = 0;
        s.filter = *filter;
        s.keepAlive = 0;
        s.stamp = 0;
        return s.handle;
    }
    return 0;
}

// maxIters is shared by all slots: with 100, a search that uses 60 leaves 40 for the next. Slots
// are visited in turn from head, so no request is always served last.
void dtPathRequestQueue::updateQueue(int maxIters)
{
    int itersLeft = maxIters;
    for (int k = 0; k < kSlots; ++k)
    {
        Slot& s = slots[head % kSlots];
        head = (head + 1) % kSlots;
        if (!s.handle)
            continue;
        if (s.status & (kResultSuccess | kResultFailure))
        {
            // A finished request outlives two further visits and is freed on the third, giving its
            // owner time to collect the path before an abandoned one releases the slot.
            if (s.keepAlive == 2)
            {
                s.handle = 0;
                s.status = 0;
            }
            else
            {
                ++s.keepAlive;
            }
            continue;
        }
        if (s.status == 0)
        {
            s.status = query->beginPathSearch(s.startRef, s.endRef, s.startPos, s.endPos, &s.filter);
            // Taken when the search begins, so the owner can tell whether the mesh changed
            // afterwards.
            s.stamp = query->mesh->stamp;
        }
        if (dtInProgress(s.status))
        {
            int done = 0;
            s.status = query->continuePathSearch(itersLeft, &done);
            itersLeft -= done;
        }
        if (dtSucceeded(s.status))
            s.status = query->finishPathSearch(s.path, &s.pathCount, maxPath);
        if (itersLeft <= 0)
        {
            // Out of iterations: this slot stays the head for the next update.
            head = (head + kSlots - 1) % kSlots;
            break;
        }
    }
}

// A waiting request reports 0, which is neither success nor failure. Handle 0 and handles already
// released report failure.
dtResult dtPathRequestQueue::requestStatus(uint32_t handle) const
{
    for (const Slot& s : slots)
        if (handle && s.handle == handle)
            return s.status;
    return kResultFailure;
}

// Reading a result frees its slot, so a second call with the same handle fails. The status is not
// examined, so callers confirm completion with requestStatus first. A path longer than max keeps
// its beginning.
dtResult dtPathRequestQueue::requestResult(uint32_t handle, dtPolyHandle* outPath, int* count, uint32_t* outStamp,
                                           int max)
{
    for (Slot& s : slots)
    {
        if (!handle || s.handle != handle)
            continue;
        s.handle = 0;
        s.status = 0;
        const int n = s.pathCount < max ? s.pathCount : max;
        std::memcpy(outPath, s.path, sizeof(dtPolyHandle) * size_t(n > 0 ? n : 0));
        *count = n;
        if (outStamp)
            *outStamp = s.stamp;
        return kResultSuccess;
    }
    return kResultFailure;
}

// Clears the stamp of a search under way, so its result no longer carries the one taken at the
// start. A request still waiting needs nothing, as updateQueue stamps it when it begins.
void dtPathRequestQueue::invalidateRequestStamp(uint32_t handle)
{
    for (Slot& s : slots)
        if (handle && s.handle == handle && dtInProgress(s.status))
            s.stamp = 0;
}
