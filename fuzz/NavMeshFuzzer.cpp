// Fuzz target: arbitrary bytes as a navigation mesh set, or, when they do not start with
// the mesh-set magic, as a single tile blob. Whatever loads is then queried (nearest
// polygons, a run-time connection, paths, portals, straight paths, heights), one tile is
// erased and reloaded, and the mesh is destroyed. Refusals are expected; a crash or a
// sanitizer report is a finding.

#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void navFuzzQueries(dtNavMesh* mesh)
{
    dtNavMeshQuery* query = createNavMeshQuery(mesh, 128);
    if (!query)
        return;
    dtQueryFilter filter;
    std::vector<dtPolyHandle> refs;
    std::vector<float> nearest;
    for (int i = 0; i < mesh->tileCapacity; ++i)
    {
        const dtMeshTile* tile = mesh->tileAtIndex(i);
        if (!tile->header)
            continue;
        const float* lo = tile->header->bmin;
        const float* hi = tile->header->bmax;
        const float centre[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
        const float ext[3] = {(hi[0] - lo[0]) * 0.5f + 1, (hi[1] - lo[1]) * 0.5f + 1, (hi[2] - lo[2]) * 0.5f + 1};
        dtPolyHandle ref = 0;
        float pt[3];
        query->findNearestPoly(centre, ext, &filter, &ref, pt);
        if (ref)
        {
            refs.push_back(ref);
            nearest.insert(nearest.end(), pt, pt + 3);
        }
        for (int p = 0; p < tile->header->polyCount && p < 8; ++p)
        {
            const dtPolyHandle h = mesh->handleOfTile(tile) | dtPolyHandle(p);
            float closest[3], height;
            query->closestPointOnPolygon(h, centre, closest);
            query->closestPointOnPolygonBoundary(h, centre, closest);
            query->polygonHeight(h, centre, &height);
            refs.push_back(h);
        }
    }
    // A run-time connection between the first and last nearest points joins the searches.
    dtPolyHandle connection = 0;
    if (nearest.size() >= 6)
        connection = addRuntimeConnection(mesh, &nearest[0], &nearest[nearest.size() - 3], 1, true, 0);
    if (connection)
        refs.push_back(connection);
    for (size_t i = 0; i + 1 < refs.size() && i < 8; ++i)
    {
        float l[3], r[3];
        query->portalPoints(refs[i], refs[i + 1], l, r, nullptr, nullptr);
        const float a[3] = {0, 0, 0};
        dtResult s = query->beginPathSearch(refs[i], refs.back(), a, a, &filter);
        if (dtInProgress(s))
            query->continuePathSearch(256, nullptr);
        dtPolyHandle path[32];
        int count = 0;
        query->finishPathSearch(path, &count, 32);
        float points[32 * 3];
        uint8_t flags[32];
        dtPolyHandle pointRefs[32];
        int pointCount = 0;
        if (count > 0)
            query->straightPath(a, a, path, count, points, flags, pointRefs, &pointCount, 32);
    }
    removeRuntimeConnection(mesh, connection);
    destroyNavMeshQuery(query);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    dtNavMesh* mesh = createNavMesh();
    if (!mesh)
        return 0;
    uint32_t magic = 0;
    if (size >= 4)
        std::memcpy(&magic, data, 4);
    if (magic == kMeshSetMagic)
    {
        if (!dtFailed(mesh->loadMeshSet(data, int(size))) && mesh->tileCount() > 0)
        {
            navFuzzQueries(mesh);
            mesh->reloadTileFromSet(data, int(size), 0);
            navFuzzQueries(mesh);
        }
    }
    else
    {
        const dtMeshParams params{{0, 0, 0}, 16, 16, 4, 1024};
        auto* copy = static_cast<uint8_t*>(navAlloc(size ? size : 1));
        if (copy && mesh->initialize(params, 4) == kResultSuccess)
        {
            if (size)
                std::memcpy(copy, data, size);
            dtTileHandle h = 0;
            if (!dtFailed(mesh->insertTile(copy, int(size), kTileFlagOwnsData, 0, &h)))
            {
                copy = nullptr;
                navFuzzQueries(mesh);
                mesh->eraseTile(h, nullptr, nullptr);
            }
        }
        navFree(copy);
    }
    destroyNavMesh(mesh);
    return 0;
}
