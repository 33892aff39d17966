#pragma once
// Per-object light selection for the forward loop (one main directional light, per-pixel
// additive lights, up to four vertex lights, the rest folded into spherical harmonics) and
// the set-up that writes a light's values into the device's built-ins before a pass.
// Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class Light;
struct ActiveLight;
struct ActiveLights;
struct RectInt;
struct VisibleNode;

struct LightImportance
{
    int32_t index;
    float importance;
};

// Fixed part of a block; the light pointers (per-pixel, then per-vertex) follow it.
struct alignas(8) ForwardLightsBlock
{
    float sh[27];
    const ActiveLight* mainLight;
    int32_t addLightCount;
    int32_t vertexLightCount;
    float lastAddLightBlend;
    float lastVertexLightBlend;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
};

// Importance order, highest first; equal importances keep their index order.
void SortLightsByImportance(std::vector<LightImportance>& out, const int32_t* lightIndices, int count,
                            const ActiveLights& lights, const Vector3f& objectCenter);
// Appends one block to the byte buffer (the caller records where it starts).
void FindForwardLightsForObject(std::vector<uint8_t>& blocks, const int32_t* lightIndices, int count,
                                const ActiveLights& lights, const VisibleNode& object, bool objectIsLightmapped,
                                bool dualLightmaps, bool vertexLitPath, int maxPixelLights, bool disableAddLights,
                                const ColorRGBAf& ambientColor);
void AddLightToSH(const ActiveLight& light, const VisibleNode& object, ForwardLightsBlock& block, float weight);
void SetSHConstants(const float sh[27], GfxDevice& device);
void SetupForwardBaseLights(const ForwardLightsBlock& block);
void SetupForwardAddLight(const Light& light, float fade);
// A vertex-lit object's lights: a count, then that many light pointers.
struct alignas(8) VertexLightsBlock
{
    int32_t count;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
};
// Appends the block of the min(device lights, 8, count) most important lights.
void SetupObjectLightsVertexLit(std::vector<uint8_t>& out, const int32_t* lightIndices, int count,
                                const ActiveLights& lights, const Vector3f& objectCenter);
void SetupVertexLights(int count, const ActiveLight* const* lights);
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool viewportIsOrigin, GfxDevice& device);
void SetScissorRectOrDisable(bool enable, const int32_t rect[4], GfxDevice& device);
