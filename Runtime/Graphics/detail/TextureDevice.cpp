/*
 * Picks the graphics device for texture work and sends the creation and freeing of identifiers to
 * the real one. Without a device creation yields 0, and freeing ignores 0, so callers can pair the
 * two unconditionally.
 */
#include "Runtime/Graphics/detail/TextureDevice.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace graphics_detail
{
GfxDevice* GetTextureGfxDevice()
{
    return GetGfxDevicePtr();
}

GfxDevice* GetTextureRealGfxDevice()
{
    if (IsRealDeviceRegistered())
        return &GetRealGfxDevice();
    return GetGfxDevicePtr();
}

TextureID CreateTextureIDOnRealDevice()
{
    GfxDevice* device = GetTextureRealGfxDevice();
    return device != nullptr ? device->CreateTextureID() : 0;
}

void FreeTextureIDOnRealDevice(TextureID texture)
{
    if (texture == 0)
        return;
    if (GfxDevice* device = GetTextureRealGfxDevice())
        device->FreeTextureID(texture);
}
} // namespace graphics_detail
