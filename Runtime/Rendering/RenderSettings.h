#pragma once
// RenderSettings (class 104): the scene-wide look of a loaded level: fog, ambient light,
// skybox material, halo and flare strengths, the halo falloff texture and the default
// spot-light cookie. Loading pushes fog to the device and publishes the light
// attenuation and halo falloff textures; the render loops read the ambient colour every
// frame. Level manager in context slot 18. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>

class Texture2D;

class RenderSettings : public LevelGameManager
{
    ZZ_OBJECT_CLASS(RenderSettings, LevelGameManager)
public:
    explicit RenderSettings(MemoryLabel label);
    ~RenderSettings() override = default;

    // Publishes the attenuation texture, applies fog and the halo texture, disables the
    // device lights and, unless bit 0 of mode is set, refreshes the lights' halos and flares.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Clamps fog density and halo strength to [0, 1].
    void CheckConsistency() override;
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Hands the ambient colour (linearised in linear colour space, halved) to the device.
    void SetupAmbient() const;
    // Pushes the fog values to the device's built-ins and sets the current fog mode.
    void ApplyFog() const;
    // Sets "_HaloFalloff" to the halo texture, or the built-in falloff texture.
    void ApplyHaloTexture() const;
    // Script setter of the ambient colour.
    void SetAmbientLight(const ColorRGBAf& color);
    // Exponential-squared fog at a distance; 0 with fog off.
    float CalcFogFactor(float distance) const;
    // The spot cookie, else the built-in "Soft.psd", else null.
    Texture2D* GetSpotCookie() const;

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    bool GetUseFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    float GetFogDensity() const { return m_FogDensity; }
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Material* material);
    void SetUseFog(bool fog) { m_Fog = fog; }
    void SetFogMode(int mode) { m_FogMode = mode; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; }
    void SetLinearFogEnd(float end) { m_LinearFogEnd = end; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    void SetFlareFadeSpeed(float speed) { m_FlareFadeSpeed = speed; }
    void SetHaloTexture(Texture2D* texture);
    void SetSpotCookie(Texture2D* texture);
    Texture2D* GetHaloTexture() const;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // The light code refreshes every light's halo and flare through this slot; it also
    // creates and destroys the global light list with the class.
    struct LightHooks
    {
        void (*refreshHalosAndFlares)() = nullptr;
        void (*createLightList)() = nullptr;
        void (*destroyLightList)() = nullptr;
    };
    static LightHooks& GetLightHooks();

private:
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength = 0.0F;
    float m_FlareStrength = 0.0F;
    float m_FlareFadeSpeed = 3.0F;
    bool m_Fog = false;
    int32_t m_FogMode = 3;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0F;
    float m_LinearFogEnd = 300.0F;
    float m_FogDensity = 0.01F;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    uint32_t m_Reserved = 0;
    PPtr<Material> m_SkyboxMaterial;
};

// The manager in context slot 18, or null.
RenderSettings* GetRenderSettingsPtr();
RenderSettings& GetRenderSettings();

// The fog mode shader passes without their own use to choose their program variant.
int GetCurrentFogMode();
void SetCurrentFogMode(int mode);

// Light falloff of x = squared distance / squared range: 1 / (1 + 25x), faded linearly to
// zero between 0.8 and 1 of the range, 0 beyond it.
float LightAttenuateNormalized(float x);
// The attenuation coefficient of a range: 25 / range^2.
float LightAttenuationCoefficient(float range);
