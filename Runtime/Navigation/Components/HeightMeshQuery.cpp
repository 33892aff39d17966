/*
 * Samples the height at one raised point from two sources, the polygon's detail triangles and the
 * referenced terrains, and keeps the sample vertically closest to that point. Each source first
 * picks its own best candidate, then the two winners are compared. The output is written on every
 * path, so a caller that ignores the failure result still gets the input height.
 */
#include "Runtime/Navigation/Components/HeightMeshQuery.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <cmath>

dtResult HeightMeshQuery::heightOnPolygon(const dtMeshTile* tile, const dtPolygon* poly, const float* p,
                                          float* height) const
{
    const float q[3] = {p[0], p[1] + verticalOffset, p[2]};

    bool meshFound = false;
    float meshHeight = 0.0f;
    const int polyIndex = int(poly - tile->polys);
    // Polygons at or past the detail mesh count, such as off-mesh connectors stored behind the
    // ground polygons, have no detail mesh and can only get a terrain height.
    if (tile->detailMeshes && polyIndex >= 0 && polyIndex < tile->header->detailMeshCount)
    {
        const dtDetailMesh* dm = &tile->detailMeshes[polyIndex];
        for (int t = 0; t < dm->triCount; ++t)
        {
            // Four 16-bit values are stored per triangle and triBase counts triangles, hence the
            // factor 4; the fourth value is not needed here.
            const uint16_t* tri = &tile->detailTris[(dm->triBase + uint32_t(t)) * 4];
            float h;
            if (!heightOnTriangle(q, detailTriangleVertex(tile, poly, dm, tri[0]),
                                  detailTriangleVertex(tile, poly, dm, tri[1]),
                                  detailTriangleVertex(tile, poly, dm, tri[2]), h))
                continue;
            // With q[1] = 2.0, samples 1.7 and 2.6 leave 1.7; an equal distance keeps the earlier
            // triangle.
            if (!meshFound || std::fabs(h - q[1]) < std::fabs(meshHeight - q[1]))
            {
                meshHeight = h;
                meshFound = true;
            }
        }
    }

    bool terrainFound = false;
    float terrainHeight = 0.0f;
    ITerrainManager* terrains = GetITerrainManager();
    if (heightmaps && !heightmaps->empty() && terrains)
    {
        const Vector3f point(q[0], q[1], q[2]);
        for (const HeightmapData& hm : *heightmaps)
        {
            // No loading here: the query may run on a crowd job while the main thread waits.
            Object* data = Object::IDToPointer(hm.terrainData.GetInstanceID());
            float h;
            if (!data || !terrains->SampleWorldHeight(data, hm.position, point, h))
                continue;
            if (!terrainFound || std::fabs(h - q[1]) < std::fabs(terrainHeight - q[1]))
            {
                terrainHeight = h;
                terrainFound = true;
            }
        }
    }

    // The comparison is strict, so the terrain wins a tie.
    if (meshFound && terrainFound)
        *height = std::fabs(meshHeight - q[1]) < std::fabs(terrainHeight - q[1]) ? meshHeight : terrainHeight;
    else if (meshFound)
        *height = meshHeight;
    else if (terrainFound)
        *height = terrainHeight;
    else
    {
        *height = p[1];
        return kResultFailure;
    }
    return kResultSuccess;
}
