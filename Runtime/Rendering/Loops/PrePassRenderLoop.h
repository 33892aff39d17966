#pragma once
// The light pre-pass (deferred lighting) loop of the opaque stage: a base pass writes every
// object's normals and specular power into a screen-size buffer while filling the camera
// target's depth, every light is accumulated into a light buffer from the depth and the
// normals (shadowed lights render their map first), and a final pass draws every object
// again reading the light buffer. Objects without a pre-pass sub-shader are handed back
// in a forward list. Main thread, inside a camera render; the temporary textures taken are
// recorded in the render loop.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"

#include <cstdint>

class RenderTexture;
struct ActiveLight;
struct ActiveLights;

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

// What the lighting step needs of the loop's earlier steps.
struct PrePassLightingInput
{
    RenderTexture* cameraTarget = nullptr;
    RenderTexture* depthTexture = nullptr;
    RenderTexture* normals = nullptr;
    Vector4f fadeData;
    Vector4f fadeSphere;
    const LayerStencilChannels* channels = nullptr;
    MinMaxAABB receiverBounds;
};
// Accumulates every visible light into the light buffer (created here, 16 x 16 when no
// light draws); returns the main light's screen-space shadow texture or null.
RenderTexture* RenderPrePassLighting(RenderLoop& loop, const ActiveLights& lights, const PrePassLightingInput& input,
                                     RenderTexture*& outLightBuffer);
