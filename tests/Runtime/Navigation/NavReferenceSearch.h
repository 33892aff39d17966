#pragma once
// A path search kept apart from dtNavMeshQuery, for checking its costs.
//
// Cost model: a route is a chain of polygons, each entered at a point on the portal it
// is reached through; every leg costs its 3D length times the cost of the polygon it
// crosses (a connector's override, else the filter's area cost), and the last leg runs
// from the end polygon's entry point to the end position at that polygon's cost.
//
// navReferenceShortest runs Dijkstra over the states (polygon, portal it was entered by)
// with each portal's midpoint as the entry point; its cost is the optimum of that model.
// navReferenceRouteCost prices a given chain with given entry points under the same model.

#include "Runtime/Navigation/NavMeshQuery.h"

#include <vector>

struct NavReferenceRoute
{
    float cost;                      // FLT_MAX when the end is unreachable
    std::vector<dtPolyHandle> polys; // start to end
    std::vector<float> entries;      // 3 floats per polygon; the first is the start position
};

NavReferenceRoute navReferenceShortest(const dtNavMesh* mesh, const dtQueryFilter& filter, dtPolyHandle start,
                                       const float* startPos, dtPolyHandle end, const float* endPos);

float navReferenceRouteCost(const dtNavMesh* mesh, const dtQueryFilter& filter, const dtPolyHandle* polys,
                            const float* entries, int count, const float* endPos);

// Midpoint of the portal from one baked polygon to a linked one; false when they are not linked.
bool navReferencePortalMid(const dtNavMesh* mesh, dtPolyHandle from, dtPolyHandle to, float* mid);
