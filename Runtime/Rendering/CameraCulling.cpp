// Camera culling: turning the renderer scene and the intermediate renderers into the
// visible renderers of one camera, with lights and per-object light lists.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneCulling.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Rendering/detail/SettingsAccess.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <cmath>

// Culling runs as one pipeline that fills a CullResults owned by the caller. Cull builds default
// parameters for CustomCull, which gathers the candidate node lists and culling parameters, picks
// the replacement shader, prepares the shadow record and then lets CullScene test the nodes. The
// results object is the shared state: each stage reads what earlier ones stored, so their order
// matters. It also holds raw pointers into scene arrays and into its own vectors, which must stay
// unchanged while the results are used. Reset returns the object to a blank state but keeps some
// storage for the next cull.
CullResults::CullResults() = default;
CullResults::~CullResults() = default;

void CullResults::Reset()
{
    // Clearing a vector keeps its capacity, so a results object that is reused for the next cull
    // can often fill these lists without allocating again.
    for (std::vector<int32_t>& list : visibleIndices)
        list.clear();
    occlusionVisibility = nullptr;
    visibleNodes.clear();
    activeLights.Clear();
    lightIndices.clear();
    lightIndexOffsets.clear();
    shadowedLights.clear();
    cullingParameters = SceneCullingParameters();
    for (NodeList& list : nodeLists)
        list = NodeList();
    terrainNodes.clear();
    terrainBounds.clear();
    useOcclusionCulling = useOcclusionForStatic = useOcclusionForDynamic = false;
    lightmappedGetRealtimeLights = hasForwardObjectsInPrePass = computeLights = false;
    renderingPath = kRenderPathForward;
    // This is the object's own address, so it holds only while the object stays where it is.
    self = this;
    occlusionData = nullptr;
    occlusionDataSize = 0;
    occlusionQuery = nullptr;
    userValueA = userValueB = 0;
    lodMasks.clear();
    lodFades.clear();
    lodMaskData = nullptr;
    lodMaskCount = 0;
    // The record is parked for CustomCull to reuse. The test matters when Reset runs twice in a
    // row: the second call finds no record, and an unconditional move would replace the spare with
    // null.
    if (shadowCullData)
        spareShadowCullData = std::move(shadowCullData);
    replacementShader = nullptr;
    replacementTag = 0;
    hasReplacementTag = false;
    isCulled = false;
    willRenderObjectRenderers.clear();
}

// Takes the ordinary route through CustomCull: lighting is always requested, occlusion only if the
// camera has it enabled. The force flag is not set, so an inactive or disabled camera leaves the
// results unculled.
void Camera::Cull(CullResults& results)
{
    CullParameters parameters;
    parameters.camera = this;
    parameters.flags = uint32_t(kCullFlagNeedsLighting) | (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCull) : 0u);
    CustomCull(parameters, results);
}

// Each early return comes before results is touched, so after a Reset isCulled is still false and
// tells the caller that no cull took place.
void Camera::CustomCull(const CullParameters& parameters, CullResults& results)
{
    // The flag stays set while CullScene sends its will-render messages, so a handler that culls
    // this same camera again is stopped here instead of overwriting work in progress.
    if (m_IsCulling)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Recursive culling with the same camera is not possible.");
        return;
    }
    if (!IsValidToRender())
        return;
    MessageData data;
    SendMessageToGameObject(kOnPreCull, data);
    // The active state is read after the pre-cull message, so a handler that disables the camera
    // or its object ends this cull, unless the caller passed the force flag.
    Zozez::GameObject* owner = GetGameObjectPtr();
    const bool active = owner != nullptr && owner->IsActive() && GetEnabled();
    if (!active && (parameters.flags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;
    // No path returns between here and the reset at the end. An early exit added in between must
    // clear the flag, or every later cull of this camera would be refused.
    m_IsCulling = true;
    // Terrains submit their patches to this camera's intermediate list before it is culled.
    if (m_CullingMask != 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->PrepareTerrainsForCamera(*this, m_CullingMask);
    // Bounds are refreshed before PrepareSceneCull hands out pointers to them. The terrain patches
    // also have to be in by now, because that method records the intermediate renderer count once.
    GetRendererScene().UpdateDirtyBounds();
    PrepareSceneCull(parameters, CalculateRenderingPath(), results);

    // A shader given in the parameters wins over the camera's own, and its tag comes with it; the
    // two sources are never mixed. For the camera's shader, an empty tag string means no tag,
    // stored as ID 0 with hasReplacementTag false.
    if (parameters.replacementShader != nullptr)
    {
        results.replacementShader = parameters.replacementShader;
        results.replacementTag = parameters.replacementTag;
        results.hasReplacementTag = parameters.hasReplacementTag;
    }
    else if (Shader* replacement = m_ReplacementShader.Get())
    {
        results.replacementShader = replacement;
        results.hasReplacementTag = !m_ReplacementTag.empty();
        results.replacementTag = results.hasReplacementTag ? GetShaderTagID(m_ReplacementTag.c_str()) : 0;
    }
    // Without lighting no shadow record is made here. CullScene checks for both the flag and the
    // record before it does any light work.
    if (results.computeLights)
    {
        if (results.spareShadowCullData)
        {
            // The spare still holds the previous cull's values, so it is overwritten with a
            // default record before use. This saves an allocation per cull.
            results.shadowCullData = std::move(results.spareShadowCullData);
            *results.shadowCullData = CameraCullingParameters();
        }
        else
            results.shadowCullData = std::make_unique<CameraCullingParameters>();
        // Needs the replacement choice made above and the culling parameters filled by
        // PrepareSceneCull, so it cannot move ahead of either.
        PrepareCullingParameters(GetCameraPosition(), results.replacementShader, results.replacementTag,
                                 results.hasReplacementTag, results.cullingParameters, *results.shadowCullData);
        // The record points back at the results that own it, so the results must not move while
        // the record is in use.
        results.shadowCullData->sceneResults = &results;
        if (results.useOcclusionForStatic && results.occlusionData != nullptr)
            results.shadowCullData->occlusionResults = &results;
    }
    CullScene(results);
    results.isCulled = true;
    m_IsCulling = false;
}

// Collects everything CullScene needs without testing any node. The node lists are borrowed
// pointers with counts, not copies, so the scene and intermediate arrays must not grow or shrink
// until the cull has finished.
void Camera::PrepareSceneCull(const CullParameters& parameters, int renderingPath, CullResults& results)
{
    RendererScene& scene = GetRendererScene();
    const size_t staticCount = scene.GetStaticNodeCount();
    // The scene keeps its static nodes at the front of one array, and the two lists split it
    // there. With 10 nodes of which 4 are static, the dynamic list starts at node 4 and has 6
    // entries, so its index 0 means scene node 4.
    results.nodeLists[kNodeListStatic] = {scene.GetBounds(), scene.GetNodes(), staticCount};
    results.nodeLists[kNodeListDynamic] = {scene.GetBounds() + staticCount, scene.GetNodes() + staticCount,
                                           scene.GetNodeCount() - staticCount};
    IntermediateRenderers& sceneIntermediate = scene.GetIntermediateRenderers();
    results.nodeLists[kNodeListSceneIntermediate] = {sceneIntermediate.GetBoundingBoxes(),
                                                     sceneIntermediate.GetSceneNodes(),
                                                     sceneIntermediate.GetRendererCount()};
    results.nodeLists[kNodeListCameraIntermediate] = {m_IntermediateRenderers->GetBoundingBoxes(),
                                                      m_IntermediateRenderers->GetSceneNodes(),
                                                      m_IntermediateRenderers->GetRendererCount()};
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->CollectTreeSceneNodes(*this, results.terrainNodes, results.terrainBounds);
    // The pointers are taken after the terrains have filled both vectors, since growth during
    // collection could move the storage.
    results.nodeLists[kNodeListTerrain] = {results.terrainBounds.data(), results.terrainNodes.data(),
                                           results.terrainNodes.size()};
    for (int i = 0; i < kNodeListCount; ++i)
        results.visibleIndices[i].reserve(results.nodeLists[i].count);

    CalculateCullingParameters(results.cullingParameters);

    results.occlusionData = scene.GetOcclusionData();
    results.occlusionDataSize = int32_t(scene.GetOcclusionDataSize());
    // This follows the scene data alone, while the static and dynamic switches also need the
    // caller's flag. A cull without that flag in a scene with occlusion data therefore still goes
    // through CullNodesWithOcclusion, with both switches off.
    results.useOcclusionCulling = results.occlusionData != nullptr;
    results.useOcclusionForStatic = results.useOcclusionForDynamic =
        (parameters.flags & kCullFlagOcclusionCull) != 0 && results.occlusionData != nullptr;
    results.computeLights = (parameters.flags & kCullFlagNeedsLighting) != 0;
    results.userValueA = parameters.userValueA;
    results.userValueB = parameters.userValueB;

    if (renderingPath == kRenderPathForward)
        results.lightmappedGetRealtimeLights = rendering_settings::GetLightmapsMode() != 1;
    // On the light pre-pass path every candidate node is checked, visible or not, and the answer
    // is stored on the renderer for CullScene to read. A renderer needs forward drawing as soon as
    // one material's shader has no sub-shader for the deferred path (index -1); missing materials
    // or shaders do not count.
    if (renderingPath == kRenderPathLightPrePass)
    {
        results.hasForwardObjectsInPrePass = false;
        for (int i = 0; i < kNodeListCount; ++i)
            for (size_t n = 0; n < results.nodeLists[i].count; ++n)
            {
                BaseRenderer* renderer = results.nodeLists[i].nodes[n].renderer;
                if (renderer == nullptr)
                    continue;
                bool needsForward = false;
                for (int m = 0; m < renderer->GetMaterialCount() && !needsForward; ++m)
                {
                    Material* material = renderer->GetMaterial(m).Get();
                    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
                    needsForward = shader != nullptr && shader->GetRuntimeShader() != nullptr &&
                                   shader->GetRuntimeShader()->m_PathSubShaderIndex[ShaderLang::kRenderPathDeferred] == -1;
                }
                renderer->SetNeedsForwardInPrePass(needsForward);
                results.hasForwardObjectsInPrePass |= needsForward;
            }
    }
    else
        results.hasForwardObjectsInPrePass = true;
    results.renderingPath = renderingPath;

    // Entry 0 (renderers without a group) is never selected.
    const LODGroupManager* lods = GetLODManager();
    // Without a manager there is still one group, so entry 0 exists for renderers that belong to
    // no group.
    const size_t groupCount = lods != nullptr ? lods->GetLODGroupCount() : 1;
    results.lodMasks.assign(groupCount, 0);
    results.lodFades.assign(groupCount, 0.0F);
    if (lods != nullptr)
        lods->CalculateLODMasks(lods->CalculateLODParameters(results.cullingParameters), results.lodMasks.data(),
                                results.lodFades.data());
    // Points into the vector sized above, so lodMasks must not be resized while this pointer is in
    // use.
    results.lodMaskData = results.lodMasks.data();
    results.lodMaskCount = results.lodMasks.size();
}

// Planes face inward: a point is inside when its distance to each is positive. outBaseFarDistance
// is the value which, added to a view distance, gives the far plane's distance term for that
// distance.
void Camera::CalculateFrustumPlanes(Plane planes[6], float& outBaseFarDistance)
{
    ExtractProjectionPlanes(GetWorldToClipMatrix(), planes);
    // With the view taken from the transform, near and far are rebuilt from the clip distances, so
    // a custom projection matrix does not shift them. If the position projects to 10 on the
    // forward axis, with clips 0.3 and 1000, the plane distances are -10.3 and 1010 and the base
    // is 10.
    if (m_ImplicitWorldToCamera)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        // The camera looks down its negative z axis, hence the sign.
        const Vector3f forward = NormalizeSafe(-cameraToWorld.GetAxisZ());
        const Vector3f position = cameraToWorld.GetPosition();
        planes[kPlaneFrustumNear] = Plane(forward, -Dot(forward, position) - m_NearClip);
        planes[kPlaneFrustumFar] = Plane(-forward, Dot(forward, position) + m_FarClip);
        outBaseFarDistance = Dot(forward, position);
    }
    else
        outBaseFarDistance = planes[kPlaneFrustumFar].distance - m_FarClip;
}

void Camera::CalculateCullingParameters(SceneCullingParameters& out)
{
    float baseFar = 0.0F;
    CalculateFrustumPlanes(out.cullingPlanes, baseFar);
    out.position = GetCameraPosition();
    out.fieldOfView = m_FieldOfView;
    out.orthoSize = m_OrthographicSize;
    // The height is made positive before the cast, which drops any fraction.
    out.cameraPixelHeight = int32_t(std::fabs(GetRenderTargetRect(true).height));
    out.cullingPlaneCount = 6;
    out.layerCull = kLayerCullNone;
    out.isOrthographic = m_Orthographic;
    out.cullingMask = m_CullingMask;
    out.worldToClipMatrix = GetWorldToClipMatrix();
    out.lodPosition = out.position;
    // Spherical distances are plain radii and are copied as they are, with 0 left at 0. Planar
    // ones become plane distances, and there 0 means the camera's far clip: with a base of 10 and
    // a far clip of 1000, a layer distance of 50 gives 60 and 0 gives 1010.
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + 32, out.layerFarCullDistances);
        out.layerCull = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            out.layerFarCullDistances[i] = baseFar + (m_LayerCullDistances[i] != 0.0F ? m_LayerCullDistances[i] : m_FarClip);
        out.layerCull = kLayerCullPlanar;
    }
}

// Runs in a fixed order: visible indices, then nodes, then lights, then callbacks, and transforms
// last. Light culling thus works with transform data read before the callbacks.
void Camera::CullScene(CullResults& results)
{
    if (results.useOcclusionCulling)
        CullNodesWithOcclusion(results);
    else
        CullNodesFrustum(results);

    // Counting first lets visibleNodes be reserved once, so it does not reallocate while being
    // filled.
    size_t total = 0;
    for (int i = 0; i < kNodeListCount; ++i)
        total += results.visibleIndices[i].size();
    results.visibleNodes.clear();
    results.visibleNodes.reserve(total);
    results.willRenderObjectRenderers.clear();
    // Copied from a made record: building each one field by field costs more than the copy.
    static const VisibleNode kFreshNode;
    for (int i = 0; i < kNodeListCount; ++i)
        for (int32_t index : results.visibleIndices[i])
        {
            const SceneNode& node = results.nodeLists[i].nodes[index];
            results.visibleNodes.emplace_back(kFreshNode).renderer = node.renderer;
            if (node.wantsWillRenderObject)
                results.willRenderObjectRenderers.push_back(node.renderer);
        }

    if (results.computeLights && results.shadowCullData)
    {
        CullLights(results, *results.shadowCullData, results.activeLights);
        // Despite its name this is also true on every path other than light pre-pass, so those
        // build light lists for all visible nodes.
        if (results.hasForwardObjectsInPrePass)
        {
            const int lightmapsMode = rendering_settings::GetLightmapsMode();
            const bool dual = lightmapsMode == 1;
            results.lightIndices.clear();
            // Three lights per node is a starting size, not a limit.
            results.lightIndices.reserve(results.visibleNodes.size() * 3);
            results.lightIndexOffsets.clear();
            results.lightIndexOffsets.reserve(results.visibleNodes.size() + 1);
            for (VisibleNode& visible : results.visibleNodes)
            {
                // The offset is stored before the skip below, so a skipped node gets an empty
                // range and offsets stay aligned with visibleNodes. Three nodes with 2, 0 and 1
                // lights give 0, 2, 2, 3; node i owns the entries from offset i up to offset i +
                // 1.
                results.lightIndexOffsets.push_back(int32_t(results.lightIndices.size()));
                BaseRenderer* renderer = visible.renderer;
                if (results.renderingPath == kRenderPathLightPrePass && !renderer->NeedsForwardInPrePass())
                    continue;
                const TransformInfo& info = renderer->GetTransformInfo();
                Renderer* sceneRenderer = renderer->AsRenderer();
                const bool probes = sceneRenderer != nullptr && sceneRenderer->GetUseLightProbes() &&
                                    rendering_settings::HasLightProbes();
                // Every field given: nothing is cleared first.
                const LightCullObject object{
                    .worldBounds = info.worldAABB,
                    .localBounds = info.localAABB,
                    .objectToWorld = info.worldMatrix,
                    .invScale = info.invScale,
                    .rendererType = renderer->GetRendererType(),
                    .layerMask = 1u << (renderer->GetLayer() & 31),
                    .receivesBakedLighting =
                        renderer->IsLightmapped() || (probes && !dual && results.renderingPath != kRenderPathVertexLit),
                    .dualLightmapsMode = dual ? lightmapsMode : 0,
                };
                CullLightsForObjects(results.activeLights, object, results.lightIndices);
            }
            // The closing offset gives the last node an end to its range.
            results.lightIndexOffsets.push_back(int32_t(results.lightIndices.size()));
        }
        results.shadowedLights.clear();
        const QualitySettings* quality = GetQualitySettingsPtr();
        if (quality != nullptr && quality->GetCurrent().shadows != 0)
            for (size_t i = 0; i < results.activeLights.lights.size(); ++i)
            {
                ActiveLight& light = results.activeLights.lights[i];
                if (light.shadowsVisible && light.light != nullptr && light.light->GetShadowType() != 0)
                    results.shadowedLights.push_back(int32_t(i));
            }
        // The links are set after shadowedLights is complete, because each points at an element of
        // that vector and a later push_back could move it. Clearing them first leaves null on
        // lights without visible shadows.
        for (ActiveLight& light : results.activeLights.lights)
            light.shadowedLight = nullptr;
        for (int32_t& entry : results.shadowedLights)
            results.activeLights.lights[size_t(entry)].shadowedLight = &entry;
    }

    GetRendererScene().MarkVisible(results);
    {
        // The braces confine the lock to the callbacks, so it is released before the transforms
        // are copied.
        RendererSceneLock lock(GetRendererScene());
        for (BaseRenderer* renderer : results.willRenderObjectRenderers)
            if (Renderer* sceneRenderer = renderer->AsRenderer())
                if (sceneRenderer->GetGameObjectPtr() != nullptr)
                {
                    MessageData data;
                    sceneRenderer->SendMessageToGameObject(kOnWillRenderObject, data);
                }
    }
    // Copied after the will-render messages, so changes those handlers make to a renderer's
    // transform info reach the visible nodes. The cast assigns just the TransformInfo part and
    // leaves the renderer pointer alone.
    for (VisibleNode& visible : results.visibleNodes)
    {
        const TransformInfo& info = visible.renderer->GetTransformInfo();
        static_cast<TransformInfo&>(visible) = info;
    }
}
