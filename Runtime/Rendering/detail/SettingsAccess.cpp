/*
 * Static-style accessors that let rendering code query scene settings without handling their
 * absence. Each fetches its settings object anew on every call and substitutes a neutral result
 * when the pointer is null.
 */
#include "Runtime/Rendering/detail/SettingsAccess.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"

namespace rendering_settings
{
int GetLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

bool GetUseDualLightmapsInForward()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && settings->UseDualLightmapsInForward();
}

ColorRGBAf GetAmbientLight()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Without settings the ambient is a dark opaque grey rather than black.
    return settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
}

Material* GetSkyboxMaterial()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void SetupAmbient()
{
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
}

bool GetLightmapTextures(int index, TextureID out[3])
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // The count is in lightmaps, not in texture ids, so it is compared with the index before
    // scaling.
    if (settings == nullptr || index < 0 || index >= settings->GetLightmapTextureIDCount())
        return false;
    // Ids lie in consecutive groups of three; index 2 starts at element 6.
    const TextureID* ids = settings->GetLightmapTextureIDs() + index * 3;
    // Only the first id decides whether the entry is usable; the other two may be 0 on success. On
    // failure the output is left untouched.
    if (ids[0] == 0)
        return false;
    out[0] = ids[0];
    out[1] = ids[1];
    out[2] = ids[2];
    return true;
}

bool HasLightProbes()
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetTetrahedronCount() > 0;
}
} // namespace rendering_settings
