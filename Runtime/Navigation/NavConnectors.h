#pragma once
// Settings that may change on an off-mesh connector while the scene runs, and the
// mesh's change stamp that each change advances. Same thread as the mesh.

#include "Runtime/Navigation/NavMesh.h"

// Advances the mesh's change stamp; it wraps to 1, never 0.
void advanceMeshStamp(dtNavMesh* mesh);
// Index of the baked connector of an off-mesh polygon handle in its tile, or -1.
int connectorIndexOf(const dtNavMesh* mesh, dtPolyHandle ref);
// End points of the connector as travelled from prev: start is the end prev is linked to.
dtResult connectorEndPoints(const dtNavMesh* mesh, dtPolyHandle prev, dtPolyHandle ref, float* start, float* end);
// Baked or run-time; a negative cost clears the override (-1).
dtResult setConnectorCost(dtNavMesh* mesh, dtPolyHandle ref, float cost);
// An inactive connector's polygon has flags 0, so it fails every include mask.
dtResult setConnectorActive(dtNavMesh* mesh, dtPolyHandle ref, bool active);
dtResult setConnectorUserValue(dtNavMesh* mesh, dtPolyHandle ref, uint32_t value);
dtResult connectorUserValue(const dtNavMesh* mesh, dtPolyHandle ref, uint32_t* value);
