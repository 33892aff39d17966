/*
 * Builds a camera's culling record and uses it to find which renderers can cast a shadow into the
 * part of the view that receives shadows. PrepareCullingParameters has to run first, because the
 * later steps read its planes, inverse matrix and distances. For one light, CullShadowCasters
 * turns the record into planes, culls the node lists and compacts the visible indices;
 * GenerateShadowCasterParts expands these into casters with ranges of parts. For directional
 * cascades, CullShadowCastersPerCascade then narrows each caster's mask. Planes here have inward
 * normals: a point is inside when Dot(normal, point) + distance is not negative.
 */
#include "Runtime/Rendering/CullingParameters.h"

#include "platform/umbra/OcclusionKit.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/SceneCulling.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "platform/umbra/OcclusionKit.h"

#include <algorithm>
#include <cmath>

namespace
{
// Null without quality settings. Callers take that as shadow distance 0, no shadow sphere and no
// sphere-fitted cascades.
const QualitySetting* CurrentQuality()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? &settings->GetCurrent() : nullptr;
}

Vector3f ProjectClipPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    // Elements 3, 7, 11 and 15 form the bottom row of the column-major matrix, so this is the
    // homogeneous w that MultiplyPoint3 leaves out. A w near zero has no finite point, and the
    // origin is returned instead of dividing.
    const float w = clipToWorld[3] * p.x + clipToWorld[7] * p.y + clipToWorld[11] * p.z + clipToWorld[15];
    if (std::fabs(w) <= 1e-7F)
        return Vector3f::zero;
    return clipToWorld.MultiplyPoint3(p) / w;
}

// Used as clip-space positions, not as normals: adding the entries of three mutually adjacent
// planes gives the corner they share. Entries 0, 2 and 5 add up to (-1, -1, 1). The order must
// match the kPlaneFrustum indices, which callers pass in as p, q and r.
const Vector3f kCanonicalNormals[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                       Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};

// Builds the plane through the edge shared by frustum planes p and q that also contains the light
// direction or light position. Plane r picks one end of the edge and its opposite the other, so r
// must be adjacent to both p and q. Returns false, with out unwritten, when a directional light
// runs parallel to the edge.
bool MakeSilhouettePlane(const Plane frustum[6], int p, int q, int r, const Matrix4x4f& clipToWorld,
                         const Vector3f& cameraPosition, float nearFactor, float farFactor, bool directional,
                         const Vector3f& lightVector, Plane& out)
{
    const Vector3f cp = kCanonicalNormals[p], cq = kCanonicalNormals[q], cr = kCanonicalNormals[r];
    const Vector3f clipA = cp + cq + cr;
    const Vector3f clipB = cp + cq - cr;
    // Slides a corner along its ray from the camera, which shortens the frustum without a new
    // matrix. With farFactor 0.25, a far corner 1000 units away lands 250 units away.
    auto place = [&](const Vector3f& clip) {
        const Vector3f world = ProjectClipPoint(clipToWorld, clip);
        const float t = clip.z < 0.0F ? nearFactor : farFactor;
        return cameraPosition + (world - cameraPosition) * t;
    };
    const Vector3f a = place(clipA);
    const Vector3f b = place(clipB);
    Vector3f normal;
    if (directional)
    {
        const Vector3f edge = SqrMagnitude(b - a) > 0.0F ? Normalize(b - a) : Vector3f::zero;
        normal = Cross(edge, lightVector);
        const float length = Magnitude(normal);
        // Edge and light direction are unit length, or the edge is zero, so this length is the
        // sine of the angle between them. Close to zero they span no plane.
        if (length < 0.001F)
            return false;
        normal /= length;
    }
    else
        normal = NormalizeSafe(Cross(b - a, lightVector - a));
    // The cross product's sign depends on corner order. The sum of the two inward normals points
    // into the frustum, so a plane that disagrees with it is turned round.
    out = Plane(normal, -Dot(normal, a));
    if (Dot(normal, frustum[p].normal + frustum[q].normal) < 0.0F)
        out = Plane(-normal, Dot(normal, a));
    return true;
}
} // namespace

float GetShadowDistance()
{
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr ? quality->shadowDistance : 0.0F;
}

// Fraction of the shadow distance by which the shadow sphere's centre moves ahead of the camera:
// 0.4 for a very narrow view, falling to 0 at 180 degrees. A 60 degree view gives 0.4 * (1 -
// 60/180), about 0.267.
float GetShadowSphereOffset(const Camera& camera)
{
    const float k = 1.0F - camera.GetFov() / 180.0F;
    if (k < 0.0F)
        return 0.0F;
    if (k > 1.0F)
        return 0.4F;
    return 0.4F * k;
}

// Returns false with both outputs untouched when there are no quality settings or shadowProjection
// is 0, so the caller's initial radius stays in force.
bool CalculateShadowSphere(Camera& camera, Vector3f& outCenter, float& inOutRadius)
{
    const QualitySetting* quality = CurrentQuality();
    if (quality == nullptr || quality->shadowProjection == 0)
        return false;
    const float d = std::min(quality->shadowDistance, camera.GetFar());
    const float o = GetShadowSphereOffset(camera);
    // Camera space looks along negative z. Centre offset and radius add up to d, so the sphere
    // ends exactly at the shadow distance: with d = 100 and o = 0.25 the centre is 25 ahead and
    // the radius 75.
    outCenter = camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0.0F, 0.0F, -o * d));
    inOutRadius = (1.0F - o) * d;
    return true;
}

bool IsInsideShadowSphere(const CameraCullingParameters& params, const AABB& box)
{
    // A centre inside the sphere settles it cheaply; the box test then catches boxes that merely
    // reach in. shadowSphereValid is not consulted here.
    if (SqrMagnitude(box.m_Center - params.shadowSphereCenter) < params.shadowSphereRadiusSq)
        return true;
    return IntersectAABBSphere(box, Sphere{params.shadowSphereCenter, params.shadowSphereRadius});
}

// Fills the camera-dependent part of the record. It keeps a pointer to sceneCulling, which must
// therefore outlive the record, and does not set occlusionResults, sceneResults or the cascade
// fields.
void Camera::PrepareCullingParameters(const Vector3f& position, Shader* replacementShader, int32_t replacementTag,
                                      bool hasReplacementTag, SceneCullingParameters& sceneCulling,
                                      CameraCullingParameters& out)
{
    Camera& camera = *this;
    out.shadowDistance = std::min(GetShadowDistance(), camera.GetFar());
    out.camera = &camera;
    out.position = position;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
    out.hasReplacementTag = hasReplacementTag;
    out.sceneCulling = &sceneCulling;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f axis = -cameraToWorld.GetAxisZ();
    // A camera matrix with a collapsed z axis gives a zero direction rather than a division by
    // almost nothing.
    out.viewDirection = Magnitude(axis) < 1e-5F ? Vector3f::zero : Normalize(axis);
    const Rectf rect = camera.GetRenderTargetRect(false);
    out.viewportWidth = rect.width;
    out.viewportHeight = rect.height;
    out.worldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f::Invert(out.worldToClip, out.cullingClipToWorld);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.cullingMatrix = out.worldToClip;
    Vector3f corners[8];
    CalculateFrustumCorners(out.cullingClipToWorld, corners);
    for (int i = 0; i < 4; ++i)
    {
        // Corners 0 to 3 are near and 4 to 7 far. If the frustum's edges meet at position,
        // stretching a near corner by far/near lands on its far partner. The 0.01 applies to
        // squared lengths, so the miss may be up to a tenth of the edge length.
        const Vector3f q = position + (corners[i] - position) * (out.projectionFar / out.projectionNear);
        if (SqrMagnitude(q - corners[i + 4]) > 0.01F * SqrMagnitude(corners[i + 4] - corners[i]))
        {
            // One bad edge is enough to cull with a matrix rebuilt from the camera's own near and
            // far distances. worldToClip keeps the original matrix, while cullingMatrix and its
            // inverse must change together, since planes come from one and corners from the other.
            out.cullingMatrix = camera.GetProjectionMatrix(camera.GetNear(), camera.GetFar());
            out.cullingMatrix *= camera.GetWorldToCameraMatrix();
            Matrix4x4f::Invert(out.cullingMatrix, out.cullingClipToWorld);
            break;
        }
    }
    // Later used as the far factor for silhouette corners: shadow distance 50 with a far plane at
    // 1000 gives 0.05.
    out.shadowFarFraction = out.projectionFar != 0.0F ? out.shadowDistance / out.projectionFar : 0.0F;
    ExtractProjectionPlanes(out.cullingMatrix, out.shadowCullPlanes);
    const Vector3f f = out.viewDirection;
    const Vector3f p = cameraToWorld.GetPosition();
    // The camera's position measured along the view direction. Adding a distance to it gives the
    // offset of a far-facing plane that many units ahead, which IsShadowCasterVisible uses for
    // layer distances.
    out.farPlaneOffset = Dot(f, p);
    // Near and far are replaced after the extraction, which would otherwise overwrite them. The
    // far plane now sits at the shadow distance, and the copy into cameraCullPlanes below inherits
    // that limit.
    out.shadowCullPlanes[kPlaneFrustumNear] = Plane(f, -Dot(f, p) - camera.GetNear());
    out.shadowCullPlanes[kPlaneFrustumFar] = Plane(-f, out.farPlaneOffset + out.shadowDistance);
    std::copy(out.shadowCullPlanes, out.shadowCullPlanes + 6, out.cameraCullPlanes);
    out.farPlaneDistance = camera.GetFar() + out.farPlaneOffset;
    Vector3f center;
    // Stays in place when no sphere is used, making the sphere test accept boxes at ordinary
    // distances. Its square, 1e30, still fits in a float.
    float radius = 1e15F;
    out.shadowSphereValid = CalculateShadowSphere(camera, center, radius);
    out.shadowSphereCenter = center;
    out.shadowSphereRadius = radius;
    out.shadowSphereRadiusSq = radius * radius;
    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
}

// Bounds the volume from which a caster can throw a shadow into the frustum. Frustum planes the
// light enters through are dropped, and where a dropped plane meets a kept one, a silhouette plane
// closes the gap. Stopping early at kMaxPlanes merely culls less, since each plane can only remove
// casters.
void CalculateShadowCasterCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                     const Vector3f& cameraPosition, float nearFactor, float farFactor, int lightType,
                                     const Vector3f& lightVector, const uint8_t skip[6], ShadowCasterPlanes& out)
{
    out.count = 0;
    const bool directional = lightType == 1;
    bool survives[6];
    bool usable[6];
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        if (directional)
        {
            // For a light pointing straight down, a floor plane with normal (0, 1, 0) gives -1 and
            // is kept. A ceiling plane with (0, -1, 0) gives +1 and is dropped, so casters above
            // the view still count.
            survives[i] = Dot(plane.normal, lightVector) < 0.0F;
            usable[i] = true;
        }
        else
        {
            // Signed distance from the light to the plane. A light on the inner side keeps the
            // plane; one beyond it drops the plane, because casters may stand between the light
            // and the frustum.
            const float s = Dot(plane.normal, lightVector) + plane.distance;
            survives[i] = s > -0.01F;
            // A light within 0.01 of a kept plane would give a silhouette plane almost equal to
            // that plane, so its edges are left out.
            usable[i] = !survives[i] || s >= 0.01F;
            // Moves the plane outward until it passes through the light: s = -0.004 raises
            // distance by 0.004.
            if (survives[i] && s < 0.0F)
                plane.distance -= s;
        }
        // A skipped plane is not output, yet its survives flag still decides the silhouettes of
        // its neighbours.
        if (survives[i] && !skip[i])
        {
            out.planes[out.count++] = plane;
            if (out.count == ShadowCasterPlanes::kMaxPlanes)
                return;
        }
    }
    // Goes round the frustum so that consecutive entries share an edge; opposite sides never
    // follow each other.
    static const int kSideOrder[4] = {kPlaneFrustumLeft, kPlaneFrustumBottom, kPlaneFrustumRight, kPlaneFrustumTop};
    // Returns true when the array is full, telling the loops to stop. An edge that yields no plane
    // adds nothing and the loops go on.
    auto append = [&](int p, int q, int r) {
        Plane plane;
        if (MakeSilhouettePlane(frustum, p, q, r, clipToWorld, cameraPosition, nearFactor, farFactor, directional,
                                lightVector, plane))
            out.planes[out.count++] = plane;
        return out.count == ShadowCasterPlanes::kMaxPlanes;
    };
    for (int i = 0; i < 4; ++i)
    {
        const int p = kSideOrder[i];
        const int q = kSideOrder[(i + 1) % 4];
        if (skip[p])
            continue;
        // An edge is on the silhouette when exactly one of its two planes was kept. Passing the
        // far plane as r makes the edge run from its far corner to its near corner.
        if (survives[p] != survives[q] && usable[p] && usable[q] && append(p, q, kPlaneFrustumFar))
            return;
    }
    for (int p : {int(kPlaneFrustumNear), int(kPlaneFrustumFar)})
    {
        if (skip[p])
            continue;
        for (int i = 0; i < 4; ++i)
        {
            const int q = kSideOrder[i];
            const int s = kSideOrder[(i + 1) % 4];
            // The next side s is perpendicular to q, so it and its opposite mark the two ends of
            // the edge between p and q.
            if (survives[p] != survives[q] && usable[p] && usable[q] && append(p, q, s))
                return;
        }
    }
}

void SetupShadowCasterCullPlanes(const Light& light, const CameraCullingParameters& params, ShadowCasterPlanes& out)
{
    const int type = light.GetType() == kLightDirectional ? 1 : (light.GetType() == kLightSpot ? 0 : 2);
    const Vector3f vector = type == 1 ? light.GetWorldForward() : light.GetWorldPosition();
    const uint8_t skip[6] = {};
    // Near corners stay where they are and far corners are pulled in to the shadow distance,
    // matching the far plane in shadowCullPlanes.
    CalculateShadowCasterCullPlanes(params.shadowCullPlanes, params.cullingClipToWorld, params.position, 1.0F,
                                    params.shadowFarFraction, type, vector, skip, out);
}

bool IsShadowCasterVisible(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& box)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (filter.excludeLightmapped && renderer->HasLightmapIndex())
        return false;
    // The range check comes first because the layer is both a shift count and an index into 32
    // distances.
    if (node.layer < 0 || node.layer >= 32 || (filter.lightCullingMask & (1u << node.layer)) == 0)
        return false;
    const CameraCullingParameters& params = *filter.parameters;
    const float distance = params.layerCullDistances[node.layer];
    // Zero means the layer has no distance limit of its own.
    if (distance == 0.0F)
        return true;
    // The spherical mode measures to the box centre and ignores its size, while the planar mode
    // below accepts a box that reaches across the plane.
    if (params.layerCullSpherical)
        return SqrMagnitude(box.m_Center - params.position) <= distance * distance;
    const Plane plane(params.shadowCullPlanes[kPlaneFrustumFar].normal, params.farPlaneOffset + distance);
    return IntersectAABBPlaneBounds(box, &plane, 1);
}

// Works in two stages: a coarse cull with the light's planes fills visibleIndices, then a test per
// node shrinks those lists in place. It does not assign casters.nodeLists itself, though the
// second stage indexes them.
void CullShadowCasters(const Light& light, const CameraCullingParameters& params, bool excludeLightmapped,
                       CullResults& casters)
{
    ShadowCasterPlanes planes;
    SetupShadowCasterCullPlanes(light, params, planes);
    if (params.sceneCulling != nullptr)
        casters.cullingParameters = *params.sceneCulling;
    // Must follow the copy above, which would bring back the camera's planes. Both arrays hold 10,
    // so a full set fits.
    std::copy(planes.planes, planes.planes + planes.count, casters.cullingParameters.cullingPlanes);
    casters.cullingParameters.cullingPlaneCount = planes.count;
    const CullResults* occlusion = params.occlusionResults;
    if (occlusion != nullptr && occlusion->useOcclusionForStatic && occlusion->occlusionData != nullptr)
    {
        casters.occlusionData = occlusion->occlusionData;
        const bool directional = light.GetType() == kLightDirectional;
        float length = light.GetRange();
        if (directional)
        {
            occlusion_kit::Box bounds;
            // A directional light has no range, so the diagonal of the occlusion data's bounds
            // stands in: bounds of 30 by 40 by 0 give 50. It is 0 if the bounds can't be read.
            length = occlusion_kit::GetBounds(static_cast<const OcclusionTome*>(occlusion->occlusionData), bounds)
                         ? Magnitude(Vector3f(bounds.max[0] - bounds.min[0], bounds.max[1] - bounds.min[1],
                                              bounds.max[2] - bounds.min[2]))
                         : 0.0F;
        }
        CullShadowCastersWithOcclusion(casters, light.GetWorldForward(), length, light.GetWorldPosition(), directional);
    }
    else
        CullNodesFrustum(casters);
    const ShadowCasterFilter filter{&params, excludeLightmapped, light.GetCullingMask()};
    Plane spotPlanes[6];
    Matrix4x4f spotMatrix;
    if (light.GetType() == kLightSpot)
    {
        Matrix4x4f flip;
        // The light faces along positive z in its own space but the projection looks along
        // negative z, hence the mirror between the two matrices.
        flip.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        spotMatrix.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001F, light.GetRange());
        spotMatrix *= flip;
        spotMatrix *= light.GetWorldToLocalMatrix();
        ExtractProjectionPlanes(spotMatrix, spotPlanes);
    }
    for (int i = 0; i < kNodeListCount; ++i)
    {
        std::vector<int32_t>& visible = casters.visibleIndices[i];
        const NodeList& list = casters.nodeLists[i];
        size_t kept = 0;
        for (int32_t index : visible)
        {
            const SceneNode& node = list.nodes[index];
            const AABB& box = list.bounds[index];
            bool keep = IsShadowCasterVisible(filter, node, box);
            if (keep && light.GetType() == kLightSpot)
            {
                keep = IntersectAABBFrustum(box, spotPlanes);
                if (keep)
                {
                    // The world box of a rotated object can be much larger than the object.
                    // Including worldMatrix in the product gives cone planes in the object's own
                    // space, where its tighter local box can be tested.
                    const TransformInfo& info = node.renderer->GetTransformInfo();
                    Matrix4x4f local = spotMatrix;
                    local *= info.worldMatrix;
                    Plane localPlanes[6];
                    ExtractProjectionPlanes(local, localPlanes);
                    keep = IntersectAABBFrustum(info.localAABB, localPlanes);
                }
            }
            else if (keep && light.GetType() == kLightPoint)
                keep = IntersectAABBSphere(box, Sphere{light.GetWorldPosition(), light.GetRange()});
            if (keep)
                visible[kept++] = index;
        }
        visible.resize(kept);
    }
}

// Appends to both lists without clearing them. Casters hold pointers into the node lists and index
// ranges into outParts, so those must stay unchanged while the casters are in use.
void GenerateShadowCasterParts(const Light& light, const CameraCullingParameters& params, const CullResults& casters,
                               std::vector<ShadowCaster>& outCasters, std::vector<ShadowCasterPart>& outParts,
                               MinMaxAABB& outReceiverBounds)
{
    for (int i = 0; i < kNodeListCount; ++i)
    {
        const NodeList& list = casters.nodeLists[i];
        for (int32_t index : casters.visibleIndices[i])
        {
            const SceneNode& node = list.nodes[index];
            BaseRenderer* renderer = node.renderer;
            if (renderer == nullptr)
                continue;
            const int32_t first = int32_t(outParts.size());
            for (int m = 0; m < renderer->GetMaterialCount(); ++m)
            {
                Material* material = renderer->GetMaterial(m).Get();
                if (material == nullptr)
                    continue;
                Shader* shader = material->GetShader();
                if (shader == nullptr)
                    continue;
                int subShader = shader->GetActiveSubShaderIndex();
                if (params.replacementShader != nullptr)
                {
                    if (params.hasReplacementTag)
                    {
                        const int value = shader->GetRuntimeShader() != nullptr
                                              ? shader->GetRuntimeShader()->GetTag(params.replacementTag, true)
                                              : -1;
                        // With a replacement tag, a material takes part only if its own shader has
                        // a value for the tag and the replacement has a subshader with that value.
                        if (value == -1)
                            continue;
                        subShader = params.replacementShader->GetSubShaderWithTagValue(params.replacementTag, value);
                        if (subShader == -1)
                            continue;
                    }
                    else
                        subShader = 0;
                    shader = params.replacementShader;
                }
                // Checked after replacement, so the shader that will actually draw decides whether
                // this material casts.
                if (shader->GetShadowCasterPassToUse(subShader) == nullptr)
                    continue;
                outParts.push_back({renderer->GetSubsetIndex(m), subShader, shader, material});
            }
            // No usable material means no caster entry. Otherwise the range is half open: two
            // parts added to a list of five give 5 to 7.
            if (int32_t(outParts.size()) == first)
                continue;
            outCasters.push_back({&node, &list.bounds[index], first, int32_t(outParts.size()), 1});
            // Casters outside the camera's planes still cast but do not widen the bounds. The
            // caller supplies the starting bounds, which are only ever extended here.
            if (light.GetType() == kLightDirectional && IntersectAABBFrustum(list.bounds[index], params.cameraCullPlanes))
            {
                EncapsulateMinMaxAABB(outReceiverBounds, list.bounds[index].GetMax());
                EncapsulateMinMaxAABB(outReceiverBounds, list.bounds[index].GetMin());
            }
        }
    }
}

// Clears the mask bit of each enabled cascade that a caster can't affect. A disabled cascade is
// not tested and keeps its bit, and a caster whose mask reaches 0 stays in the list.
void CullShadowCastersPerCascade(std::vector<ShadowCaster>& casters, const ShadowCascade* cascades, int n,
                                 const Vector3f& lightDirection, const CameraCullingParameters& params)
{
    const QualitySetting* quality = CurrentQuality();
    const bool sphereFit = quality != nullptr && quality->shadowProjection == 1;
    // One cascade without sphere fitting has nothing further to test, so casters keep the mask 1
    // they were created with.
    if (!sphereFit && n == 1)
        return;
    // One bit per cascade: n = 4 gives 15.
    const int all = (1 << n) - 1;
    ShadowCasterPlanes planes[4];
    for (int i = 0; i < n && i < 4 && n > 1; ++i)
    {
        if (!cascades[i].enabled)
            continue;
        // The side planes are the same for all cascades, so they are left out here. With n = 3,
        // cascade 0 also skips near, cascade 2 skips far and cascade 1 skips neither.
        uint8_t skip[6] = {1, 1, 1, 1, 0, 0};
        skip[kPlaneFrustumNear] = i == 0 ? 1 : 0;
        skip[kPlaneFrustumFar] = i == n - 1 ? 1 : 0;
        // The factors move the camera frustum's corners to the cascade's split distances: a split
        // from 30 to 60 with near 0.3 and far 1000 gives 100 and 0.06.
        CalculateShadowCasterCullPlanes(params.shadowCullPlanes, params.cullingClipToWorld, params.position,
                                        cascades[i].nearDistance / params.projectionNear,
                                        cascades[i].farDistance / params.projectionFar, 1, lightDirection, skip,
                                        planes[i]);
    }
    for (ShadowCaster& caster : casters)
    {
        int mask = all;
        const AABB& box = *caster.worldAABB;
        for (int i = 0; i < n && i < 4; ++i)
        {
            if (!cascades[i].enabled)
                continue;
            if (sphereFit)
            {
                // Compares the sphere around the box with the cascade's sphere: extents (1, 2, 2)
                // have length 3, so a cascade radius of 10 gives a reach of 13.
                const float reach = Magnitude(box.m_Extent) + cascades[i].sphereRadius;
                if (SqrMagnitude(box.m_Center - cascades[i].sphereCenter) > reach * reach)
                    mask &= ~(1 << i);
            }
            // Planes were built only for two or more cascades, and a bit the sphere test has
            // cleared needs no second test.
            if (n >= 2 && (mask & (1 << i)) != 0 && !IntersectAABBPlaneBounds(box, planes[i].planes, planes[i].count))
                mask &= ~(1 << i);
        }
        caster.cascadeMask = mask;
    }
}
