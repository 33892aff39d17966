/*
 * Wires the texture code into lower-level libraries by storing function pointers in their hook
 * tables, so those libraries can call textures without depending on them. Registration hands the
 * class registry a pair of callbacks with Texture; the registry's initialise and clean-up steps
 * then make and drop all the connections in one go. The small functions in the unnamed namespace
 * adapt texture calls to the signatures the hooks expect.
 */
#include "Runtime/Graphics/RegisterGraphicsClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CursorRecord.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureGlyphAtlas.h"
#include "Runtime/Graphics/WebCamTexture.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Utilities/ColorSpace.h"

namespace
{
void SetAnisotropicModeFromSettings(int mode)
{
    // Not forced, so setting the mode already in use does not touch the textures again.
    Texture::SetAnisoFilteringMode(mode, false);
}

void SetMasterTextureLimitFromSettings(int limit, bool reloadTextures)
{
    Texture::SetMasterTextureLimit(limit, reloadTextures);
}

void ReloadTexturesForDevice()
{
    // Each texture is unloaded and uploaded again, without the force-unload option.
    Texture::ReloadAll(true, true, false);
}

int32_t FontMaxTextureSize()
{
    // Read from the caps at each call, so nothing is captured when the hook is connected.
    return GetGraphicsCaps().maxTextureSize;
}

// The configured colour space needs a device that reads and writes sRGB textures.
bool DeviceSupportsColorSpace()
{
    return GetGraphicsCaps().hasSRGBReadWrite;
}

bool FontKeepsTextureImages()
{
    return GetGraphicsHooks().keepsTextureImages;
}

int32_t TextureDataWidthForFonts(int32_t textureInstanceID)
{
    // The font code holds just an instance ID; the reference resolves it here, and an ID without a
    // texture gives width 0.
    PPtr<Texture> reference;
    reference.SetInstanceID(textureInstanceID);
    const Texture* texture = reference.Get();
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

void InitializeTextureClass()
{
    ConnectGraphicsServices();
}

void CleanupTextureClass()
{
    DisconnectGraphicsServices();
}
} // namespace

void ConnectGraphicsServices()
{
    // Every pointer stored here has a matching reset in DisconnectGraphicsServices, so a new
    // connection has to be added in both.
    SettingsHooks& settings = GetSettingsHooks();
    settings.graphicsDeviceExists = &GfxDeviceExists;
    settings.setDefaultCursor = &SetDefaultCursor;
    settings.setAnisotropicMode = &SetAnisotropicModeFromSettings;
    settings.setMasterTextureLimit = &SetMasterTextureLimitFromSettings;
    SetColorSpaceCapabilityFunc(&DeviceSupportsColorSpace);
    SetReloadResourcesFunction(kReloadTextures, &ReloadTexturesForDevice);
    GetLoadingHooks().processTextureUploadQueue = &Texture2D::UploadPendingTextures;
    TextHooks& text = GetTextHooks();
    text.resolveGlyphAtlas = &ResolveTextureGlyphAtlas;
    text.maxTextureSize = &FontMaxTextureSize;
    text.keepsTextureImages = &FontKeepsTextureImages;
    text.textureDataWidth = &TextureDataWidthForFonts;
}

void DisconnectGraphicsServices()
{
    // Clears what ConnectGraphicsServices set, so that no hook still leads into the texture code
    // after clean-up.
    SettingsHooks& settings = GetSettingsHooks();
    settings.graphicsDeviceExists = nullptr;
    settings.setDefaultCursor = nullptr;
    settings.setAnisotropicMode = nullptr;
    settings.setMasterTextureLimit = nullptr;
    SetColorSpaceCapabilityFunc(nullptr);
    SetReloadResourcesFunction(kReloadTextures, nullptr);
    GetLoadingHooks().processTextureUploadQueue = nullptr;
    TextHooks& text = GetTextHooks();
    text.resolveGlyphAtlas = nullptr;
    text.maxTextureSize = nullptr;
    text.keepsTextureImages = nullptr;
    text.textureDataWidth = nullptr;
}

void RegisterGraphicsClasses()
{
    // Only the base class carries the connect and disconnect callbacks; giving them to the derived
    // classes as well would repeat the wiring for each.
    RegisterClassCallbacks(Texture::kClassID, &Texture::RegisterClass, &InitializeTextureClass, nullptr,
                           &CleanupTextureClass);
    RegisterClassCallbacks(Texture2D::kClassID, &Texture2D::RegisterClass);
    RegisterClassCallbacks(Cubemap::kClassID, &Cubemap::RegisterClass);
    RegisterClassCallbacks(Texture3D::kClassID, &Texture3D::RegisterClass);
    RegisterClassCallbacks(WebCamTexture::kClassID, &WebCamTexture::RegisterClass);
}
