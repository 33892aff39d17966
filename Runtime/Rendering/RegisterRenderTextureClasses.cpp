/*
 * Hands the class registry the callbacks of five classes, each under its class ID. Most are the
 * classes' own static functions; RenderTexture gets local wrappers that install and remove a
 * graphics-device reload callback.
 */
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/SceneSettings.h"

namespace
{
void ReleaseAllRenderTextures()
{
    RenderTexture::ReleaseAll();
}

// Fills the device's reload slot with ReleaseAllRenderTextures; CleanupRenderTextureClass sets the
// same slot back to null, so the two must stay paired.
void InitializeRenderTextureClass()
{
    SetReloadResourcesFunction(kReloadRenderTextures, &ReleaseAllRenderTextures);
}

void CleanupRenderTextureClass()
{
    SetReloadResourcesFunction(kReloadRenderTextures, nullptr);
}
} // namespace

void RegisterRenderTextureClasses()
{
    RegisterClassCallbacks(RenderTexture::kClassID, &RenderTexture::RegisterClass, &InitializeRenderTextureClass,
                           nullptr, &CleanupRenderTextureClass);
    RegisterClassCallbacks(SceneSettings::kClassID, &SceneSettings::RegisterClass, &SceneSettings::InitializeClass,
                           nullptr, &SceneSettings::CleanupClass);
    RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass,
                           &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass);
    // The one registration here with a post-initialise callback; the others pass null in that
    // place or leave it out.
    RegisterClassCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClass, &RenderSettings::InitializeClass,
                           &RenderSettings::PostInitializeClass, &RenderSettings::CleanupClass);
    // Needs no set-up or clean-up, so the remaining callbacks are left to the parameter defaults.
    RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClass);
}
