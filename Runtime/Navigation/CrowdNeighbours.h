#pragma once
// Who an agent may meet soon and which walls lie near it: a spatial hash grid over the
// swept footprints of agents and obstacles, rebuilt every crowd update, and the short
// sorted list of wall segments kept per agent. Grid: one thread builds, any thread
// queries afterwards. A boundary belongs to its agent's job.

#include "Runtime/Navigation/NavMeshQuery.h"

#include <cstdint>

struct dtGridItem
{
    uint16_t id;
    uint16_t next;
    int32_t cellX; // full width: positions far from the origin would wrap 16 bits
    int32_t cellZ;
};

struct dtNeighbourGrid
{
    float invCellX;
    float invCellZ;
    dtGridItem* pool;
    int itemsUsed;
    int poolSize;
    uint16_t* buckets;
    int bucketCount;
    int32_t boundsMinX, boundsMinZ, boundsMaxX, boundsMaxZ;
};

constexpr int kGridMaxItems = 65535;
constexpr uint16_t kGridEmpty = 0xFFFF;

dtNeighbourGrid* createGrid();
void destroyGrid(dtNeighbourGrid* grid);
bool initGrid(dtNeighbourGrid* grid, int poolSize);
void clearGrid(dtNeighbourGrid* grid, float cellX, float cellZ);
void addGridItem(dtNeighbourGrid* grid, uint16_t id, float minX, float minZ, float maxX, float maxZ);
// Flag 1 walks x from high to low, flag 2 walks z from high to low.
int queryGridItems(const dtNeighbourGrid* grid, float minX, float minZ, float maxX, float maxZ, uint16_t* ids,
                   int maxIds, int directionFlags);
// The box spanned by p and p + 2v in x and z, grown by r.
void sweptFootprint(const float* p, const float* v, float r, float* box);

struct dtWallSegment
{
    float start[3];
    float end[3];
    float distSq;
};

struct dtWallBoundary
{
    static constexpr int kMaxSegments = 8;
    float centre[3];
    dtWallSegment segments[kMaxSegments];
    int32_t segmentCount;
};

void resetBoundary(dtWallBoundary& boundary);
// Keeps the list sorted by distance, at most eight; a farther one past the eighth is dropped.
void addWallSegment(dtWallBoundary& boundary, float distSq, const float* segment);
void updateBoundary(dtWallBoundary& boundary, dtPolyHandle ref, const float* pos, float range, dtNavMeshQuery* query,
                    const dtQueryFilter* filter);
