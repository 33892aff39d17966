#pragma once
// Off-mesh connections added while the scene runs. They live in per-slot stores beside
// the tiles and are named by handles whose polygon index lies past the tile's polygons.
// Same thread as the mesh.

#include "Runtime/Navigation/NavMesh.h"

// Handle of the new connection, 0 when either end is off the mesh, beyond the start
// tile's radius or climb, or when the handle's polygon bits cannot hold it.
dtPolyHandle addRuntimeConnection(dtNavMesh* mesh, const float* start, const float* end, uint32_t userValue,
                                  bool bidirectional, int area);
void removeRuntimeConnection(dtNavMesh* mesh, dtPolyHandle handle);
// Drops every run-time connection and link of the mesh.
void clearRuntimeLinks(dtNavMesh* mesh);

// The connection a handle names, or null for baked polygons and bad handles.
const dtRuntimeConnection* runtimeConnectionOf(const dtNavMesh* mesh, dtPolyHandle handle);
// Run-time links of a polygon or connection of `tile`: index of the first, -1 for none.
int32_t firstRuntimeLink(const dtNavMesh* mesh, const dtMeshTile* tile, dtPolyHandle handle);
const dtPolyLink& runtimeLinkAt(const dtNavMesh* mesh, const dtMeshTile* tile, int32_t link);
inline int32_t nextRuntimeLink(const dtNavMesh* mesh, const dtMeshTile* tile, int32_t link)
{
    return int32_t(runtimeLinkAt(mesh, tile, link).next);
}
// False only when `to` is a run-time connection that `from` has no link to.
bool hasRuntimeLinkTo(const dtNavMesh* mesh, dtPolyHandle from, dtPolyHandle to);

// Slot bookkeeping for dtNavMesh.
bool createRuntimeStores(dtNavMesh* mesh, int capacity);
void destroyRuntimeStores(dtNavMesh* mesh);
// Takes ownership of `polyLinks` (polyCount entries, navAlloc'd) for the slot's new tile.
void prepareTileRuntimeLinks(dtNavMesh* mesh, int slot, int32_t* polyLinks, int polyCount);
void clearTileRuntimeLinks(dtNavMesh* mesh, int slot);
