#pragma once
// The light pre-pass (deferred lighting) loop of the opaque stage: a base pass writes every
// object's normals and specular power into a screen-size buffer while filling the camera
// target's depth, every light is accumulated into a light buffer from the depth and the
// normals (shadowed lights render their map first), and a final pass draws every object
// again reading the light buffer. Objects without a pre-pass sub-shader are handed back
// in a forward list. Main thread, inside a camera render; the temporary textures taken are
// recorded in the render loop.

#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"

#include <cstdint>
#include <vector>

class RenderTexture;
class SavedDeviceMatrices;
struct ActiveLight;
struct ActiveLights;
struct DeviceStencilState;

// Stencil channels of the layers some light excludes: the first four such layers get
// channels 3, 2, 1 and 0; the rest none (-1).
struct LayerStencilChannels
{
    uint32_t layerMask = 0;
    int32_t channels[32] = {};
    int32_t count = 0;
};

void AssignLayerStencilChannels(LayerStencilChannels& out, uint32_t layerMask);
// Sorting layer, sorting order, queue, lightmap index, static batch key (descending),
// material, sort distance (nearest first), distance sort order (descending).
bool CompareRenderObjectEntries(const RenderObjectEntry& a, const RenderObjectEntry& b);
// The base pass's stencil reference of an object (before the shadow-range and channel bits).
int PrePassStencilReference(bool lightmapped, bool probeLit);

struct PrePassOutputs
{
    // The texture whose colour surface, with the camera target's depth (or its own depth when
    // the depth was rendered separately), takes further depth drawing.
    RenderTexture* depthTarget = nullptr;
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormals = nullptr;
    RenderTexture* mainShadow = nullptr;
    bool separateDepth = false;
};

// Draws the opaque list; entries it cannot draw are appended to forwardOut. False (nothing
// drawn, every entry in forwardOut) when the camera has no texture to render into.
bool DoPrePassRenderLoop(RenderLoop& loop, RenderObjectList& objects, RenderObjectList& forwardOut,
                         const ActiveLights& lights, bool linear, PrePassOutputs& out);

// Working state of one pre-pass loop call.
struct PrePassRenderLoop
{
    RenderLoop* renderLoop = nullptr;
    RenderObjectList* objects = nullptr;
    BatchRenderer batcher;
    // The entries in drawing order: 0 .. n-1 once the entries themselves are sorted.
    std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>> order;

    // Empties the arrays for the next call (the storage stays).
    void Clear();
    // Normals and specular power of every entry with a pre-pass sub-shader into a screen-size
    // buffer, with the camera target's depth and the stencil bits the lights test; the rest
    // go to forwardOut. The normals buffer, or null when none could be taken.
    RenderTexture* RenderBasePass(RenderTexture& cameraTarget, const LayerStencilChannels& channels,
                                  RenderObjectList& forwardOut, MinMaxAABB& receiverBounds);
    // Every entry again into the camera target, lit from the light buffer.
    void RenderFinalPass(RenderTexture& cameraTarget, RenderTexture* lightBuffer, bool hdr, bool linear);
    // Accumulates every visible light into the light buffer (made by the first light drawn,
    // 16 x 16 when none draws); returns the main light's screen-space shadow texture or null.
    RenderTexture* RenderLighting(const ActiveLights& lights, RenderTexture& cameraTarget, RenderTexture* depthTexture,
                                  RenderTexture& normals, RenderTexture*& outLightBuffer, const Vector4f& fade,
                                  const LayerStencilChannels& channels, const MinMaxAABB& receiverBounds);
    // One light into the light buffer (made here when there is none yet); its screen-space
    // shadow texture when it is the main light, else null.
    RenderTexture* RenderLight(CameraCullingParameters& cullCopy, int qualityShadows, int lightmapsMode,
                               RenderTexture*& lightBuffer, RenderTexture& cameraTarget,
                               const DeviceStencilState* offStencil, const MinMaxAABB& receiverBounds,
                               const SavedDeviceMatrices& savedMatrices, const Vector4f& fade,
                               const LayerStencilChannels& channels, const ActiveLight& light, bool isMain);
};
