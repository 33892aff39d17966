/*
 * Looks up and changes off-mesh connectors by polygon handle. A connector is either a runtime
 * connection or one stored in a tile, and functions that serve both ask the runtime store first.
 * Each successful setter advances the mesh stamp after its change, so a holder of an older stamp
 * can tell that the mesh differs. A handle that resolves to no connector gives a failure, or -1
 * for the index, and changes nothing.
 */
#include "Runtime/Navigation/NavConnectors.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"

void advanceMeshStamp(dtNavMesh* mesh)
{
    ++mesh->stamp;
    // Skips zero when the counter wraps, so an advanced stamp is never 0.
    if (mesh->stamp == 0)
        mesh->stamp = 1;
}

int connectorIndexOf(const dtNavMesh* mesh, dtPolyHandle ref)
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (!connectorOf(mesh, ref, nullptr, &poly))
        return -1;
    mesh->tileAndPolyByHandle(ref, &tile, &poly);
    // Off-mesh polygons follow one another from offMeshBase on: polygon 120 in a tile with base
    // 118 is connector 2.
    return int(poly - tile->polys) - tile->header->offMeshBase;
}

// Orders the two ends by direction of travel: start is the end joined to prev, the polygon the
// path comes from.
dtResult connectorEndPoints(const dtNavMesh* mesh, dtPolyHandle prev, dtPolyHandle ref, float* start, float* end)
{
    if (const dtRuntimeConnection* c = runtimeConnectionOf(mesh, ref))
    {
        const dtMeshTile* tile = mesh->tileByHandle(ref);
        for (int32_t l = firstRuntimeLink(mesh, tile, ref); l != -1; l = nextRuntimeLink(mesh, tile, l))
        {
            const dtPolyLink& link = runtimeLinkAt(mesh, tile, l);
            // Edge 0 marks the link at the placed start and edge 1 the one at the placed end.
            // Without a link back to prev the direction is unknown, and the call fails.
            if (link.target != prev)
                continue;
            if (link.edge > 1)
                return kResultFailure;
            dtCopy3(start, link.edge == 0 ? c->placedStart : c->placedEnd);
            dtCopy3(end, link.edge == 0 ? c->placedEnd : c->placedStart);
            return kResultSuccess;
        }
        return kResultFailure;
    }
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtFailed(mesh->tileAndPolyByHandle(ref, &tile, &poly)) || poly->type() != kPolyTypeOffMesh)
        return kResultFailure;
    int first = 0, second = 1;
    for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
        if (tile->links[l].edge == 0)
        {
            // For a tile's connector only the link at edge 0 is compared. Any prev other than its
            // target counts as coming from the far end, so the vertices are swapped.
            if (tile->links[l].target != prev)
            {
                first = 1;
                second = 0;
            }
            break;
        }
    dtCopy3(start, &tile->verts[poly->verts[first] * 3]);
    dtCopy3(end, &tile->verts[poly->verts[second] * 3]);
    return kResultSuccess;
}

namespace
{
dtOffMeshConnector* navConnectorMutable(dtNavMesh* mesh, dtPolyHandle ref, dtPolygon** poly)
{
    const dtOffMeshConnector* con;
    const dtPolygon* p;
    if (!connectorOf(mesh, ref, &con, &p))
        return nullptr;
    // The mesh owns its tiles; the lookups hand out read-only views.
    if (poly)
        *poly = const_cast<dtPolygon*>(p);
    return const_cast<dtOffMeshConnector*>(con);
}
} // namespace

dtResult setConnectorCost(dtNavMesh* mesh, dtPolyHandle ref, float cost)
{
    float* slot = nullptr;
    // The store is the mesh's own; lookups hand out read-only views.
    if (const dtRuntimeConnection* c = runtimeConnectionOf(mesh, ref))
        slot = &const_cast<dtRuntimeConnection*>(c)->costOverride;
    else if (dtOffMeshConnector* con = navConnectorMutable(mesh, ref, nullptr))
        slot = &con->costOverride;
    // A cost of 0 is a valid override; any negative value is stored as -1.
    if (!slot)
        return kResultFailure;
    *slot = cost >= 0.0f ? cost : -1.0f;
    advanceMeshStamp(mesh);
    return kResultSuccess;
}

dtResult setConnectorActive(dtNavMesh* mesh, dtPolyHandle ref, bool active)
{
    dtPolygon* poly;
    if (!navConnectorMutable(mesh, ref, &poly))
        return kResultFailure;
    // Flags hold one bit for the polygon's area, so area 3 gives 8. Clearing them switches the
    // connector off while its area is kept, and activating rebuilds the bit from it.
    poly->flags = active ? 1u << poly->area() : 0u;
    advanceMeshStamp(mesh);
    return kResultSuccess;
}

dtResult setConnectorUserValue(dtNavMesh* mesh, dtPolyHandle ref, uint32_t value)
{
    dtOffMeshConnector* con = navConnectorMutable(mesh, ref, nullptr);
    if (!con)
        return kResultFailure;
    con->userValue = value;
    advanceMeshStamp(mesh);
    return kResultSuccess;
}

dtResult connectorUserValue(const dtNavMesh* mesh, dtPolyHandle ref, uint32_t* value)
{
    if (const dtRuntimeConnection* c = runtimeConnectionOf(mesh, ref))
    {
        *value = c->userValue;
        return kResultSuccess;
    }
    const dtOffMeshConnector* con;
    if (!connectorOf(mesh, ref, &con, nullptr))
        return kResultFailure;
    *value = con->userValue;
    return kResultSuccess;
}
