#pragma once
// The culling record of one camera render: its matrices, a frustum limited to the shadow
// distance, layer cull distances and the shadow cull sphere; and the shadow-caster culling
// built on it (caster planes per light, surviving scene nodes per light type, caster
// sub-meshes and per-cascade masks). Filled once per cull and only read afterwards.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Rendering/Plane.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <vector>

class Camera;
class Light;
class Shader;
struct CullResults;
struct SceneCullingParameters;
struct SceneNode;

struct CameraCullingParameters
{
    Camera* camera = nullptr;
    Matrix4x4f cullingClipToWorld;
    Matrix4x4f cullingMatrix;
    Matrix4x4f worldToClip;
    Vector3f position;
    Vector3f viewDirection;
    float viewportWidth = 0.0F;
    float viewportHeight = 0.0F;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float farPlaneOffset = 0.0F;
    Plane cameraCullPlanes[6];
    float farPlaneDistance = 0.0F;
    Plane shadowCullPlanes[6];
    Vector3f shadowSphereCenter;
    float shadowSphereRadius = 0.0F;
    float shadowSphereRadiusSq = 0.0F;
    bool shadowSphereValid = false;
    float shadowDistance = 0.0F;
    float projectionNear = 0.0F;
    float projectionFar = 0.0F;
    float shadowFarFraction = 0.0F;
    CullResults* occlusionResults = nullptr;
    SceneCullingParameters* sceneCulling = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    bool hasReplacementTag = false;
    // The camera's cull whose node lists the shadow-caster culling reads.
    CullResults* sceneResults = nullptr;
    // Written by the shadow-map code for every shadowed light and read by the loops after it.
    int32_t cascadeCount = 1;
    float cascadeSplitDistances[5] = {};
    float cascadeSplitFractions[5] = {};
    Vector4f cascadeSpheres[4];
    int32_t shadowResolutionShift = 0;
};

struct ShadowCasterPlanes
{
    static constexpr int kMaxPlanes = 10;
    Plane planes[kMaxPlanes];
    int count = 0;
};

struct ShadowCasterPart
{
    int32_t subsetIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

struct ShadowCaster
{
    const SceneNode* node = nullptr;
    const AABB* worldAABB = nullptr;
    int32_t firstPart = 0;
    int32_t endPart = 0;
    int32_t cascadeMask = 1;
};

// The working record of one directional shadow cascade; the caster masks read the enabled
// flag, the sphere and the split distances.
struct ShadowCascade
{
    uint8_t enabled = 0;
    Matrix4x4f lightToWorld;
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter;
    float sphereRadius = 0.0F;
    float nearDistance = 0.0F;
    float farDistance = 0.0F;
    float orthoNear = 0.0F;
    float orthoFar = 0.0F;
};

// The quality level's shadow distance (0 without quality settings).
float GetShadowDistance();
float GetShadowSphereOffset(const Camera& camera);
bool CalculateShadowSphere(Camera& camera, Vector3f& outCenter, float& inOutRadius);
bool IsInsideShadowSphere(const CameraCullingParameters& params, const AABB& box);
// light type: 0 spot, 1 directional, 2 point; lightVector: forward (directional) or position.
void CalculateShadowCasterCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                     const Vector3f& cameraPosition, float nearFactor, float farFactor, int lightType,
                                     const Vector3f& lightVector, const uint8_t skip[6], ShadowCasterPlanes& out);
void SetupShadowCasterCullPlanes(const Light& light, const CameraCullingParameters& params, ShadowCasterPlanes& out);
// What one light's caster test reads beside the node.
struct ShadowCasterFilter
{
    const CameraCullingParameters* parameters = nullptr;
    bool excludeLightmapped = false;
    uint32_t lightCullingMask = 0;
};
// A shadow-casting renderer on one of the light's layers, within its layer's cull distance
// (and not lightmapped when lightmapped casters are excluded).
bool IsShadowCasterVisible(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& box);
// Culls the scene's nodes for a light's casters into the results' visible lists.
void CullShadowCasters(const Light& light, const CameraCullingParameters& params, bool excludeLightmapped,
                       CullResults& inOutCasters);
void GenerateShadowCasterParts(const Light& light, const CameraCullingParameters& params, const CullResults& casters,
                               std::vector<ShadowCaster>& outCasters, std::vector<ShadowCasterPart>& outParts,
                               struct MinMaxAABB& outReceiverBounds);
void CullShadowCastersPerCascade(std::vector<ShadowCaster>& casters, const ShadowCascade* cascades, int count,
                                 const Vector3f& lightDirection, const CameraCullingParameters& params);
