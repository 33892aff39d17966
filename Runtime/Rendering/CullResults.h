#pragma once
// What one camera's cull produces and its render consumes: the visible node indices of
// the five node lists, one VisibleNode per visible renderer with its transform copied,
// the active lights with per-object light lists, LOD selection, replacement shader and
// rendering path. Created empty by the caller, filled by Camera::Cull, and emptied again
// with Reset (which keeps the arrays' capacity, so a record reused frame after frame does
// not allocate) or destroyed; the render step must not keep pointers into it. Main thread.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/Plane.h"
#include "Runtime/Rendering/SceneNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class Shader;
struct CameraCullingParameters;

enum NodeListIndex : int
{
    kNodeListStatic = 0,
    kNodeListDynamic = 1,
    kNodeListSceneIntermediate = 2,
    kNodeListCameraIntermediate = 3,
    kNodeListTerrain = 4,
    kNodeListCount = 5,
};

enum RenderingPath : int32_t
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathLightPrePass = 2,
};

// Cull request flags.
enum CullFlags : uint32_t
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct VisibleNode : TransformInfo
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0F;
};

struct SceneCullingParameters
{
    static constexpr int kMaxCullingPlanes = 10;

    Vector3f position;
    float fieldOfView = 60.0F;
    float orthoSize = 5.0F;
    int32_t cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerFarCullDistances[32] = {};
    int32_t layerCull = kLayerCullNone;
    bool isOrthographic = false;
    Matrix4x4f worldToClipMatrix;
    Vector3f lodPosition;
};

struct NodeList
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    size_t count = 0;
};

struct CullParameters
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    bool hasReplacementTag = false;
    uint32_t flags = 0;
    int32_t userValueA = 0;
    int32_t userValueB = 0;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;
    // Back to the state of a new record; arrays keep their storage.
    void Reset();

    std::vector<int32_t> visibleIndices[kNodeListCount];
    void* occlusionVisibility = nullptr;
    std::vector<VisibleNode> visibleNodes;
    ActiveLights activeLights;
    std::vector<int32_t> lightIndices;
    std::vector<int32_t> lightIndexOffsets;
    std::vector<int32_t> shadowedLights;
    SceneCullingParameters cullingParameters;
    NodeList nodeLists[kNodeListCount];
    std::vector<SceneNode> terrainNodes;
    std::vector<AABB> terrainBounds;
    bool useOcclusionCulling = false;
    bool useOcclusionForStatic = false;
    bool useOcclusionForDynamic = false;
    bool lightmappedGetRealtimeLights = false;
    bool hasForwardObjectsInPrePass = false;
    bool computeLights = false;
    int32_t renderingPath = kRenderPathForward;
    CullResults* self = this;
    const void* occlusionData = nullptr;
    int32_t occlusionDataSize = 0;
    void* occlusionQuery = nullptr;
    int32_t userValueA = 0;
    int32_t userValueB = 0;
    std::vector<uint8_t> lodMasks;
    std::vector<float> lodFades;
    const uint8_t* lodMaskData = nullptr;
    size_t lodMaskCount = 0;
    std::unique_ptr<CameraCullingParameters> shadowCullData;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    bool hasReplacementTag = false;
    bool isCulled = false;
    // Renderers whose game object answers "OnWillRenderObject", in cull order.
    std::vector<BaseRenderer*> willRenderObjectRenderers;
    // The shadow-culling record of an earlier cull, kept by Reset for the next one.
    std::unique_ptr<CameraCullingParameters> spareShadowCullData;
};

// The per-object light list of visible node i (its start and end in lightIndices).
inline const int32_t* GetObjectLightIndices(const CullResults& results, size_t node, int& outCount)
{
    if (node + 1 >= results.lightIndexOffsets.size())
    {
        outCount = 0;
        return nullptr;
    }
    const int32_t begin = results.lightIndexOffsets[node];
    outCount = results.lightIndexOffsets[node + 1] - begin;
    return results.lightIndices.data() + begin;
}
