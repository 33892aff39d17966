#pragma once
// The forward render loop: one RenderObjectList of one stage drawn with a base pass
// (ambient, spherical harmonics, vertex lights, the main light) and one additive pass per
// further pixel light; shaders without a forward sub-shader fall back to their vertex-lit
// passes. Preparation builds per-object light blocks and a sorted pass list; drawing then
// reuses the pass state of consecutive compatible passes and batches their draws. The
// working arrays keep their storage between calls. Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"

#include <cstdint>

class Material;
class Shader;
class RenderTexture;
struct ActiveLights;
struct ForwardLightsBlock;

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
