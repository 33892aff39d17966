#pragma once
// What culling and the render loops read of the render and lightmap settings, in one place.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/MaterialFwd.h"

namespace rendering_settings
{
// 0 single lightmaps, 1 dual lightmaps, 2 directional lightmaps.
int GetLightmapsMode();
// Dual lightmaps with their use in the forward loop switched on.
bool GetUseDualLightmapsInForward();
// The ambient light as authored (gamma space).
ColorRGBAf GetAmbientLight();
Material* GetSkyboxMaterial();
// Sends the ambient colour to the device.
void SetupAmbient();
// The three textures of lightmap entry index (0 for missing ones); false when the index
// is outside the lightmaps or its first texture is missing.
bool GetLightmapTextures(int index, TextureID out[3]);
// Whether the light probes hold at least one tetrahedron / probe.
bool HasLightProbes();
} // namespace rendering_settings
