#pragma once
// Per-camera light culling: the lights of the LightManager that a camera may use, as
// ActiveLight records in a fixed order (directional lights with the main light first,
// on-screen spot lights, on-screen point lights, off-screen spot lights, off-screen point
// lights), and the per-object test of those lights. The render loops read only this.
// Main thread; valid for one camera render.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <vector>

class Light;
struct CameraCullingParameters;
struct CullResults;

struct ActiveLight
{
    Light* light = nullptr;
    int32_t* shadowedLight = nullptr;
    uint8_t shadowsVisible = 0;
    uint8_t visibleOnScreen = 0;
    int32_t lightmappingForRender = 0;
    uint32_t cullingMask = 0;
    uint8_t intersectsNear = 0;
    uint8_t intersectsFar = 0;
    AABB bounds;
    Rectf screenRect;
    uint8_t hasCookie = 0;
    int32_t renderMode = 0;
    int32_t type = 0;
    uint8_t isOffscreenVertexLight = 0;
    float fade = 1.0F;
};

struct ActiveLights
{
    std::vector<ActiveLight> lights;
    int32_t hasMainLight = 0;
    int32_t numDirLights = 0;
    int32_t numSpotLights = 0;
    int32_t numPointLights = 0;
    int32_t numOffScreenSpotLights = 0;
    int32_t numOffScreenPointLights = 0;

    void Clear()
    {
        lights.clear();
        hasMainLight = numDirLights = numSpotLights = numPointLights = 0;
        numOffScreenSpotLights = numOffScreenPointLights = 0;
    }
};

bool IsValidToRender(const Light& light);
// Fills the cull results' active lights for one camera.
void CullLights(CullResults& results, const CameraCullingParameters& params, ActiveLights& activeLights);
// Whether a local light covers any part of the screen, with its viewport rectangle.
bool CalculateLightScreenBounds(const CameraCullingParameters& params, const Light& light,
                                const Matrix4x4f& lightToWorld, Rectf& outRect);

// The per-object inputs of CullLightsForObjects.
struct LightCullObject
{
    AABB worldBounds;
    AABB localBounds;
    Matrix4x4f objectToWorld;
    float invScale = 1.0F;
    int rendererType = 0;
    uint32_t layerMask = 0;
    bool receivesBakedLighting = false;
    int dualLightmapsMode = 0;
};
// Appends the indices of the active lights that may light the object, run by run.
void CullLightsForObjects(const ActiveLights& lights, const LightCullObject& object, std::vector<int32_t>& result);
