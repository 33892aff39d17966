#pragma once
// Renderer visibility culling: the five node lists of a cull turned into visible index
// lists by the culling planes, then filtered per node (culling mask, LOD mask, pending
// removal, per-layer cull distance). Main thread, inside a camera's or a light's cull.

#include <cstdint>
#include <vector>

struct AABB;
struct Vector3f;
struct CullResults;
struct SceneNode;

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullResults& results);
// Keeps, in order, the entries whose node passes IsNodeVisible.
void FilterVisibleNodes(std::vector<int32_t>& list, const SceneNode* nodes, const AABB* bounds,
                        const CullResults& results);
void CullNodesFrustum(CullResults& results);
// Occlusion culling through the occlusion kit; without one (or with the camera outside the
// data) occlusion is switched off for this cull and the frustum path runs.
void CullNodesWithOcclusion(CullResults& results);
// A light's shadow casters: the plane cull, then only the casters whose box swept along
// direction by length can shadow a cell visible from the camera's cell. Outside the data
// it is the plane cull alone.
void CullShadowCastersWithOcclusion(CullResults& results, const Vector3f& direction, float length,
                                    const Vector3f& lightPosition, bool directional);
