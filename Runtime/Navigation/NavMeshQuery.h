#pragma once
// Queries over one dtNavMesh: nearest polygons and points, portals between
// neighbours, and the sliced A* path search. One search runs at a time per query;
// local searches use a small pool of their own. Same thread as the mesh.

#include "Runtime/Navigation/NavMesh.h"

// Area costs per unit of distance and an include mask against polygon flags.
struct dtQueryFilter
{
    float areaCost[32];
    uint32_t includeMask;

    dtQueryFilter() : includeMask(0xFFFFFFFFu)
    {
        for (float& c : areaCost)
            c = 1.0f;
    }
};

// The engine's height mesh, when it replaces the tiles' own height detail.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() = default;
    virtual dtResult heightOnPolygon(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                                     float* height) const = 0;
};

constexpr uint8_t kStraightPathStart = 1;
constexpr uint8_t kStraightPathEnd = 2;
constexpr uint8_t kStraightPathOffMesh = 4;

constexpr uint32_t kNodeParentMask = 0x3FFFFFFFu;
constexpr uint32_t kNodeOpen = 1u << 30;
constexpr uint32_t kNodeClosed = 1u << 31;

struct dtSearchNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t parentAndState; // parent index + 1 in the low 30 bits, open and closed on top
    dtPolyHandle handle;

    uint32_t parent() const { return parentAndState & kNodeParentMask; }
    bool isOpen() const { return (parentAndState & kNodeOpen) != 0; }
    bool isClosed() const { return (parentAndState & kNodeClosed) != 0; }
};

// Fixed-size node pool keyed by polygon handle; never allocates after creation.
struct dtSearchNodePool
{
    dtSearchNode* nodes;
    uint16_t* first;
    uint16_t* next;
    int maxNodes;
    int hashSize;
    int count;

    void clear();
    dtSearchNode* lookupNode(dtPolyHandle handle) const;
    dtSearchNode* acquireNode(dtPolyHandle handle);
    uint32_t indexOf(const dtSearchNode* node) const { return uint32_t(node - nodes); }
    dtSearchNode* nodeAt(uint32_t index) const { return &nodes[index]; }
};
dtSearchNodePool* createSearchNodePool(int maxNodes, int hashSize);
void destroySearchNodePool(dtSearchNodePool* pool);

// Binary min-heap on the nodes' totals.
struct dtSearchHeap
{
    dtSearchNode** heap;
    int capacity;
    int size;

    void clear() { size = 0; }
    bool empty() const { return size == 0; }
    void pushNode(dtSearchNode* node);
    dtSearchNode* popBest();
    void resortNode(dtSearchNode* node);

private:
    void bubbleUp(int i, dtSearchNode* node);
    void trickleDown(int i, dtSearchNode* node);
};
dtSearchHeap* createSearchHeap(int capacity);
void destroySearchHeap(dtSearchHeap* heap);

struct dtNavMeshQuery
{
    struct SearchState
    {
        dtResult status;
        dtSearchNode* lastBestNode;
        float lastBestHeuristic;
        dtPolyHandle startRef;
        dtPolyHandle endRef;
        float startPos[3];
        float endPos[3];
        const dtQueryFilter* filter;
    };

    const dtNavMesh* mesh;
    const dtHeightQuery* heightQuery;
    SearchState search;
    dtSearchNodePool* smallPool;
    dtSearchNodePool* pool;
    dtSearchHeap* openList;

    dtResult initialize(const dtNavMesh* navMesh, int maxNodes);

    dtResult findNearestPoly(const float* centre, const float* extents, const dtQueryFilter* filter,
                             dtPolyHandle* outRef, float* outPoint) const;
    dtResult closestPointOnPolygon(dtPolyHandle ref, const float* pos, float* closest) const;
    dtResult closestPointOnPolygonBoundary(dtPolyHandle ref, const float* pos, float* closest) const;
    void closestPointOnPolygonInTile(const dtMeshTile* tile, const dtPolygon* poly, dtPolyHandle ref,
                                     const float* pos, float* closest) const;
    dtResult polygonHeight(dtPolyHandle ref, const float* pos, float* height) const;
    dtResult portalPoints(dtPolyHandle from, dtPolyHandle to, float* left, float* right, uint8_t* fromType,
                          uint8_t* toType) const;
    bool passesFilter(dtPolyHandle ref, const dtQueryFilter* filter) const;

    dtResult beginPathSearch(dtPolyHandle startRef, dtPolyHandle endRef, const float* startPos, const float* endPos,
                             const dtQueryFilter* filter);
    dtResult continuePathSearch(int maxIter, int* doneIters);
    dtResult finishPathSearch(dtPolyHandle* path, int* count, int maxPath);
    dtResult finishPartialPathSearch(const dtPolyHandle* existing, int existingCount, dtPolyHandle* path,
                                     int* count, int maxPath);

    // Corner points of the string-pulled line along path; flags per point use kStraightPath*.
    dtResult straightPath(const float* startPos, const float* endPos, const dtPolyHandle* path, int pathCount,
                          float* points, uint8_t* flags, dtPolyHandle* refs, int* count, int maxPoints) const;
    // Moves from startPos towards endPos over the surface, stopping at walls; records the polygons crossed.
    dtResult slideAlongSurface(dtPolyHandle startRef, const float* startPos, const float* endPos,
                               const dtQueryFilter* filter, float* resultPos, dtPolyHandle* visited,
                               int* visitedCount, int maxVisited);
    // 2D ray over the surface: t is FLT_MAX when endPos is reached, else the hit fraction at a wall.
    dtResult castRay(dtPolyHandle startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     float* t, float* hitPos, float* hitNormal, dtPolyHandle* path, int* pathCount, int maxPath) const;
    // Ray that sums travel cost per polygon; stops at walls and at polygons the filter excludes.
    dtResult castCostRay(dtPolyHandle startRef, const float* startPos, const float* endPos,
                         const dtQueryFilter* filter, float* t, float* hitNormal, uint32_t* lastFlags, float* cost,
                         float* height) const;
    // Polygons reachable within radius of centre that do not overlap each other in 2D.
    dtResult localNeighbourhood(dtPolyHandle startRef, const float* centre, float radius, const dtQueryFilter* filter,
                                dtPolyHandle* out, dtPolyHandle* parents, int* count, int max);
    // Edge segments of a polygon (6 floats each): walls, and with refs also portals with their neighbours.
    dtResult wallSegments(dtPolyHandle ref, const dtQueryFilter* filter, float* segs, dtPolyHandle* refs, int* count,
                          int max) const;

private:
    void expandNeighbour(dtPolyHandle neighbourRef, dtPolyHandle parentRef, dtPolyHandle bestRef,
                         dtSearchNode* bestNode);
    dtResult writePath(dtSearchNode* goal, dtPolyHandle* path, int* count, int maxPath);
};

// Query for `mesh` with `maxNodes` search nodes (0: local queries only); null only without memory.
dtNavMeshQuery* createNavMeshQuery(const dtNavMesh* mesh, int maxNodes);
void destroyNavMeshQuery(dtNavMeshQuery* query);
void setHeightQuery(dtNavMeshQuery* query, const dtHeightQuery* heightQuery);

// Cost per unit of distance on ref: a connector's override, else the filter's area cost.
float areaCostOf(const dtNavMesh* mesh, const dtQueryFilter* filter, dtPolyHandle ref);
// The baked connector of an off-mesh polygon handle.
bool connectorOf(const dtNavMesh* mesh, dtPolyHandle ref, const dtOffMeshConnector** con,
                 const dtPolygon** poly);
