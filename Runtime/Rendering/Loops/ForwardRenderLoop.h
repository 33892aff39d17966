#pragma once
// The forward render loop: one RenderObjectList of one stage drawn with a base pass
// (ambient, spherical harmonics, vertex lights, the main light) and one additive pass per
// further pixel light; shaders without a forward sub-shader fall back to their vertex-lit
// passes. DoForwardRenderLoop builds per-object light blocks and a sorted pass list;
// ForwardRenderLoop::Render renders the shadow maps the objects receive, then draws the
// passes, reusing the set-up of consecutive compatible passes and batching their draws.
// Main thread.

#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Rendering/Loops/ForwardShadows.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <vector>

class Light;
class Shader;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct CameraCullingParameters;
struct ForwardLightsBlock;
struct ShadowCascadeInfo;

// Light modes of shader passes.
enum ForwardPassKind : int
{
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
    kPassPrepassBase = 6,
    kPassPrepassFinal = 7,
    kPassShadowCaster = 8,
    kPassShadowCollector = 9,
};

struct RenderPassEntry
{
    uint32_t objectIndex;
    // Bits 0-7 pass index, 8-15 pass kind, bit 24 first pass of its object, bit 25 the
    // object draws two or more passes.
    uint32_t passInfo;
};

// What a loop keeps of one list entry it draws (the vertex-lit loop uses it too).
struct ForwardObjectData
{
    float inverseScale;
    float lodFade;
    // Where the object's light block starts in the loop's light buffer.
    uint32_t lightBlockOffset;
    int32_t subShader;
};

// The state a pass is drawn with; consecutive passes with compatible states share one set-up.
struct ForwardPassState
{
    int rendererKind = -1;
    int transformType = 0;
    float invScale = 1.0F;
    float lodFade = 0.0F;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int passKind = -1;
    int passIndex = -1;
    const ForwardLightsBlock* lights = nullptr;
    bool receivesShadows = false;
    int lightmapIndex = 255;
    float lightmapST[4] = {1.0F, 1.0F, 0.0F, 0.0F};
    uint32_t customPropertiesHash = 0;
    const void* object = nullptr;
};

// Working state of one forward-loop call.
struct ForwardRenderLoop
{
    RenderLoop* renderLoop = nullptr;
    RenderObjectList* objects = nullptr;
    // One per drawn entry; an entry without a usable sub-shader has none.
    std::vector<ForwardObjectData> objectData;
    // The ForwardLightsBlocks of the objects.
    std::vector<uint8_t> lightBuffer;
    std::vector<RenderPassEntry> passes;
    // The objects that receive the main directional light's shadow.
    MinMaxAABB receiverBounds;
    // The other shadow-casting lights the objects' additive passes need.
    std::vector<ShadowLightEntry> shadowLights;
    // Entry indices of the objects inside the shadow distance.
    std::vector<int32_t> shadowReceivers;
    BatchRenderer batcher;
    // The objectData index of each list entry (-1 for an entry without).
    std::vector<int32_t> objectIndexForEntry;

    // Empties the arrays for the next call (the storage stays).
    void Clear();
    // Renders the shadow maps, then draws the sorted passes. prePassShadow is the main
    // light's screen-space shadow texture from the light pre-pass, or null.
    void Render(const ActiveLight* mainShadowLight, RenderTexture* prePassShadow,
                const CameraCullingParameters* shadowCullData, bool prePassMode, bool srgbWrite, bool clear);
    // One light's map into the entry (collected to screen space for a directional light).
    void RenderShadowMap(ShadowLightEntry& entry, CameraCullingParameters& cullCopy, bool soft,
                         bool dualLightmapsInForward, bool clear);
    // Writes the receivers that have a shadow-collector pass, sorted by material then by
    // key, into items (room for every receiver); returns how many.
    int BuildShadowCollectorList(ShadowCollectorItem* items);
    // Draws the receivers' collector passes into a screen-size texture; the shadow map goes
    // back to the pool. Returns the (blurred, for soft shadows) screen-space texture.
    RenderTexture* CollectShadows(RenderTexture* shadowMap, const Light& light, const Matrix4x4f& worldToShadow,
                                  const ShadowCascadeInfo& cascades, bool soft, bool dualLightmapsInForward,
                                  bool clear);
};

bool ShouldRenderForwardPass(int options, int requiredOptions, int passKind, bool lightmapped, bool rgbmSupported,
                             bool vertexLitFallback, bool hasAddLights);
bool CanBatchForwardPass(const ForwardPassState& a, const ForwardPassState& b);
// Sorts pass entries by the opaque or the transparent order.
void SortForwardPasses(std::vector<RenderPassEntry>& passes, const RenderObjectList& objects, bool opaque);
void DoForwardRenderLoop(RenderLoop& loop, RenderObjectList& objects, bool opaqueStage, bool prePassMode,
                         RenderTexture* mainShadowTexture, const ActiveLights& lights, bool linear, bool clear);
// RGB from gamma to linear space, alpha unchanged.
ColorRGBAf GammaToLinearColor(const ColorRGBAf& c);
// The render settings' ambient light, in linear space when the loop is linear.
ColorRGBAf GetLoopAmbientColor(bool linear);
// The device's inverse scale, "zozez_Scale" (0, 0, LOD fade, inverse scale) and "ENABLE_LOD_FADE".
void SetObjectScaleAndLODFade(float lodFade, float invScale);
// The lightmap textures, "zozez_LightmapST" (and the lightmap matrix when asked) and the
// lightmap keywords of an object; an index of 254 or more (or a missing lightmap) is unlit.
void SetupLightmaps(int lightmapIndex, const struct Vector4f& scaleOffset, bool setMatrix);
