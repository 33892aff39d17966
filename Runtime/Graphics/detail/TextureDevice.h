#pragma once
// The devices the texture code talks to. Textures exist without a device too (data
// tools, loading before graphics start): then identifiers stay 0 and nothing uploads.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

namespace graphics_detail
{
// The device for uploads and sampler state (the threaded client when one runs), or null.
GfxDevice* GetTextureGfxDevice();
// The real device, for identifiers; the main one when no real device is registered; or null.
GfxDevice* GetTextureRealGfxDevice();
// A new identifier from the real device, or 0 without a device.
TextureID CreateTextureIDOnRealDevice();
void FreeTextureIDOnRealDevice(TextureID texture);
} // namespace graphics_detail
