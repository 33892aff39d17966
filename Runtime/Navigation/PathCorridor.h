#pragma once
// An agent's route: position, target and the polygons between them, moved and
// shortened each frame without new searches; and the queue that runs full path
// searches a few iterations per frame. Same thread as the mesh.

#include "Runtime/Navigation/NavMeshQuery.h"

constexpr uint8_t kCorridorValid = 1;
constexpr uint8_t kCorridorPartial = 2;

struct dtPolyCorridor
{
    float pos[3];
    float target[3];
    const dtNavMesh* mesh;
    dtPolyHandle* path;
    int pathCount;
    int capacity;
    uint8_t flags;
    uint32_t stamp;

    bool initCorridor(const dtNavMesh* navMesh, int maxPath);
    void freeCorridor();
    void resetCorridor(dtPolyHandle ref, const float* position);
    void collapseToTarget();
    dtResult gatherCorners(float* points, uint8_t* cornerFlags, dtPolyHandle* refs, int* count, int max,
                           const dtNavMeshQuery* query) const;
    void optimizeVisibility(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool optimizeTopology(dtNavMeshQuery* query, const dtQueryFilter* filter);
    // Drops the path up to and including the connector ref; start and end get its ends as travelled.
    bool moveOverOffMeshLink(dtPolyHandle ref, float* start, float* end);
    void moveCorridorStart(const float* position, dtNavMeshQuery* query, const dtQueryFilter* filter);
    void moveCorridorEnd(const float* position, dtNavMeshQuery* query, const dtQueryFilter* filter);
    void replaceCorridorPath(const float* newTarget, const dtPolyHandle* newPath, int count, bool partial,
                             const dtNavMeshQuery* query);
    void setValid(bool valid) { flags = uint8_t(valid ? (flags | kCorridorValid) : (flags & ~kCorridorValid)); }
    void setPartial(bool partial)
    {
        flags = uint8_t(partial ? (flags | kCorridorPartial) : (flags & ~kCorridorPartial));
    }
    bool stampChanged() const { return stamp == 0 || stamp != mesh->stamp; }
    void markStamp(bool force) { stamp = force ? 0 : mesh->stamp; }
};

// Merges of a visited polygon list into a path at their furthest common polygon; new count.
int mergeStartMoved(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount);
int mergeEndMoved(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount);
int mergeStartShortcut(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount);

struct dtPathRequestQueue
{
    static constexpr int kSlots = 8;
    struct Slot
    {
        uint32_t handle;
        float startPos[3];
        float endPos[3];
        dtPolyHandle startRef;
        dtPolyHandle endRef;
        dtPolyHandle* path;
        int pathCount;
        dtResult status;
        int keepAlive;
        uint32_t stamp;
        dtQueryFilter filter;
    };

    Slot slots[kSlots];
    uint32_t nextHandle;
    int maxPath;
    int head;
    dtNavMeshQuery* query;

    bool initQueue(int maxPathLength, int maxNodes, const dtNavMesh* mesh);
    void freeQueue();
    uint32_t requestPath(dtPolyHandle startRef, dtPolyHandle endRef, const float* startPos, const float* endPos,
                         const dtQueryFilter* filter);
    void updateQueue(int maxIters);
    dtResult requestStatus(uint32_t handle) const;
    dtResult requestResult(uint32_t handle, dtPolyHandle* outPath, int* count, uint32_t* outStamp, int max);
    void invalidateRequestStamp(uint32_t handle);
};
