/*
 * Turns each node list of a cull into a list of visible indices, in place in the results.
 * Candidates pass the culling planes first, then an occlusion query where baked data applies, and
 * last the per-node filter for mask, LOD and layer distance. Indices are relative to their own
 * list, so nodes and bounds must be read from that same list. The shadow caster path runs the
 * whole frustum cull first and then thins its output.
 */
#include "Runtime/Rendering/SceneCulling.h"

#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Intersection.h"
#include "platform/umbra/OcclusionKit.h"

namespace
{
// The filter's first test, which needs no bounds: the layer in the culling mask, a renderer,
// not pending removal.
bool PassesMaskTest(const SceneNode& node, uint32_t cullingMask)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. It
    // also keeps the layer valid as an index into the per-layer distances. Layer 5 needs bit 0x20
    // in the mask.
    return node.layer >= 0 && node.layer < 32 && (cullingMask & (1u << node.layer)) != 0 && node.renderer != nullptr &&
           !node.pendingRemoval;
}
} // namespace

// Cheap refusals come first: mask, then LOD, then distance. The culling planes are not tested
// here, so callers do that beforehand.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullResults& results)
{
    const SceneCullingParameters& p = results.cullingParameters;
    if (!PassesMaskTest(node, p.cullingMask))
        return false;
    if (node.lodMask != 0)
    {
        // A node with LOD bits needs one in common with its group's active mask: 2 against 1 is
        // refused. A group index past the end yields 0, which hides the node. A node whose lodMask
        // is 0 skips this test.
        const uint8_t groupMask = node.lodGroupIndex < results.lodMaskCount ? results.lodMaskData[node.lodGroupIndex] : 0;
        if ((node.lodMask & groupMask) == 0)
            return false;
    }
    const float distance = p.layerFarCullDistances[node.layer];
    if (p.layerCull == kLayerCullSpherical)
    {
        // Zero means no limit for the layer. Otherwise the centre alone is measured, in squares to
        // spare the root: with a distance of 50, a centre 40 away passes as 1600 against 2500.
        if (distance == 0.0F)
            return true;
        return SqrMagnitude(bounds.m_Center - p.position) <= distance * distance;
    }
    if (p.layerCull == kLayerCullPlanar)
    {
        // Here the layer's value is the distance term of a plane with the far plane's normal, and
        // zero gets no special treatment.
        const Plane plane(p.cullingPlanes[kPlaneFrustumFar].normal, distance);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }
    return true;
}

void FilterVisibleNodes(std::vector<int32_t>& list, const SceneNode* nodes, const AABB* bounds,
                        const CullResults& results)
{
    // Compacts in place: kept never runs ahead of the entry being read, so no unread entry is
    // overwritten. If 5 fails, the list 2, 5, 7 becomes 2, 7.
    size_t kept = 0;
    for (int32_t index : list)
        if (IsNodeVisible(nodes[index], bounds[index], results))
            list[kept++] = index;
    list.resize(kept);
}

void CullNodesFrustum(CullResults& results)
{
    const SceneCullingParameters& p = results.cullingParameters;
    for (int i = 0; i < kNodeListCount; ++i)
    {
        const NodeList& nodeList = results.nodeLists[i];
        std::vector<int32_t>& visible = results.visibleIndices[i];
        visible.clear();
        // A node the filter's mask test refuses is dropped by the filter whatever its bounds,
        // so its plane test is left out (every camera culls every node; each takes only its
        // own layers).
        for (size_t n = 0; n < nodeList.count; ++n)
            if (PassesMaskTest(nodeList.nodes[n], p.cullingMask) &&
                IntersectAABBPlaneBounds(nodeList.bounds[n], p.cullingPlanes, p.cullingPlaneCount))
                visible.push_back(int32_t(n));
        FilterVisibleNodes(visible, nodeList.nodes, nodeList.bounds, results);
    }
}

void CullNodesWithOcclusion(CullResults& results)
{
    const auto* tome = static_cast<const OcclusionTome*>(results.occlusionData);
    const SceneCullingParameters& p = results.cullingParameters;
    const float position[3] = {p.position.x, p.position.y, p.position.z};
    // The cell is looked up only when static occlusion is on; otherwise -1 leads to the frustum
    // path without touching the data.
    const int cell = results.useOcclusionForStatic ? occlusion_kit::FindCell(tome, position) : -1;
    if (cell < 0)
    {
        // Outside the baked cells (or no visibility baked): plain frustum culling.
        results.useOcclusionForStatic = false;
        results.useOcclusionForDynamic = false;
        CullNodesFrustum(results);
        return;
    }
    for (int i = 0; i < kNodeListCount; ++i)
    {
        const NodeList& nodeList = results.nodeLists[i];
        std::vector<int32_t>& visible = results.visibleIndices[i];
        visible.clear();
        for (size_t n = 0; n < nodeList.count; ++n)
        {
            const AABB& bounds = nodeList.bounds[n];
            // The plane test comes first, so occlusion queries run only for boxes that pass the
            // planes.
            if (!IntersectAABBPlaneBounds(bounds, p.cullingPlanes, p.cullingPlaneCount))
                continue;
            bool seen;
            // The position in the static list doubles as the baked object index, which holds
            // because the scene orders its static nodes that way. Nodes in the other lists have no
            // baked object, so their current box is tested instead.
            if (i == kNodeListStatic)
                seen = occlusion_kit::IsObjectVisibleFromCell(tome, cell, int(n));
            else
            {
                // The kit takes corners, not centre and extent: centre 5 with extent 2 becomes 3
                // to 7.
                const Vector3f low = bounds.m_Center - bounds.m_Extent, high = bounds.m_Center + bounds.m_Extent;
                const occlusion_kit::Box box = {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
                seen = occlusion_kit::IsBoxVisibleFromCell(tome, cell, box);
            }
            if (seen)
                visible.push_back(int32_t(n));
        }
        FilterVisibleNodes(visible, nodeList.nodes, nodeList.bounds, results);
    }
}

void CullShadowCastersWithOcclusion(CullResults& results, const Vector3f& direction, float length,
                                    const Vector3f& lightPosition, bool directional)
{
    CullNodesFrustum(results);
    const auto* tome = static_cast<const OcclusionTome*>(results.occlusionData);
    const Vector3f& position = results.cullingParameters.position;
    const float at[3] = {position.x, position.y, position.z};
    const int cell = tome != nullptr ? occlusion_kit::FindCell(tome, at) : -1;
    // Without a cell the lists stay as the plane cull left them, so no caster is lost.
    if (cell < 0)
        return;
    for (int i = 0; i < kNodeListCount; ++i)
    {
        const NodeList& nodeList = results.nodeLists[i];
        std::vector<int32_t>& visible = results.visibleIndices[i];
        size_t kept = 0;
        for (int32_t index : visible)
        {
            const AABB& bounds = nodeList.bounds[index];
            Vector3f away = direction;
            // A directional light sweeps every caster the same way; any other light sweeps each
            // one away from its own position. A centre within 1e-5 of the light gets a zero
            // direction, which avoids dividing by almost nothing.
            if (!directional)
            {
                const Vector3f offset = bounds.m_Center - lightPosition;
                const float distance = Magnitude(offset);
                away = distance > 1e-5F ? offset / distance : Vector3f::zero;
            }
            const Vector3f low = bounds.m_Center - bounds.m_Extent, high = bounds.m_Center + bounds.m_Extent;
            const occlusion_kit::Box box = {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
            const float towards[3] = {away.x, away.y, away.z};
            if (occlusion_kit::IsShadowCasterVisibleFromCell(tome, cell, box, towards, length))
                visible[kept++] = index;
        }
        visible.resize(kept);
    }
}
