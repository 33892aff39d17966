#pragma once
// The vertex-lit render loop: objects lit per vertex only, through their shader's
// vertex-lit sub-shader (one for lightmapped, one for unlightmapped objects) and its
// always, vertex and vertex-lightmap passes; no pixel lights, no shadows.
// DoVertexLitRenderLoop builds per-object vertex-light blocks and a sorted pass list;
// VertexLitRenderLoop::Render draws them, reusing the set-up of consecutive compatible
// passes and batching their draws. Main thread.

#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <vector>

class Shader;
struct ActiveLights;

// What a pass is drawn with; consecutive passes with compatible states share one set-up.
struct VertexLitPassState
{
    int rendererKind = -1;
    int transformType = 0;
    float invScale = 1.0F;
    float lodFade = 0.0F;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int passIndex = -1;
    // The object's VertexLightsBlock.
    const void* lights = nullptr;
    int lightmapIndex = 255;
    float lightmapST[4] = {1.0F, 1.0F, 0.0F, 0.0F};
    uint32_t customPropertiesHash = 0;
    const void* object = nullptr;
};

// Working state of one vertex-lit loop call.
struct VertexLitRenderLoop
{
    RenderLoop* renderLoop = nullptr;
    RenderObjectList* objects = nullptr;
    // One per drawn entry.
    std::vector<ForwardObjectData> objectData;
    // The VertexLightsBlocks of the objects.
    std::vector<uint8_t> lightBuffer;
    std::vector<RenderPassEntry> passes;
    BatchRenderer batcher;
    // The objectData index of each list entry (-1 for an entry without).
    std::vector<int32_t> objectIndexForEntry;

    // Empties the arrays for the next call (the storage stays).
    void Clear();
    // Draws the sorted passes.
    void Render(bool srgbWrite, bool clear);
};

bool ShouldRenderVertexLitPass(int options, int requiredOptions, int passKind, bool lightmapped, bool rgbmSupported);
bool CanBatchVertexLitPass(const VertexLitPassState& a, const VertexLitPassState& b);
// Sorts pass entries (bits 0-7 pass index, bit 16 first pass of its object) by the opaque
// or the transparent order.
void SortVertexLitPasses(std::vector<RenderPassEntry>& passes, const RenderObjectList& objects, bool opaque);
void DoVertexLitRenderLoop(RenderLoop& loop, RenderObjectList& objects, bool opaqueStage, const ActiveLights& lights,
                           bool linear, bool clear);
