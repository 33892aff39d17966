/*
 * Turns a level's stored look into global render state. AwakeFromLoad publishes the textures to
 * the global property sheet and pushes fog to the device, while ambient light is sent separately
 * by SetupAmbient. Most setters only store their value, so a change to fog or the halo texture
 * reaches the shaders when ApplyFog or ApplyHaloTexture next runs. Device work is skipped when
 * there is no graphics device, and light code is reached only through hooks that may be empty. The
 * light hooks and the built-in cookie are shared by all instances.
 */
#include "Runtime/Rendering/RenderSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(RenderSettings, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

namespace
{
RenderSettings::LightHooks s_LightHooks;
// The built-in cookie, looked up again when it no longer resolves.
PPtr<Texture2D> s_BuiltinSpotCookie;
// Tells a lookup that found nothing from one that has not happened yet, so a missing resource is
// not searched for on every call.
bool s_BuiltinSpotCookieLooked = false;

constexpr const char* kBuiltinSpotCookieName = "Soft.psd";
// Values sent while fog is off. They place a linear fog ramp between 10000 and 20000 units, far
// from ordinary geometry, and keep start and end different.
constexpr float kDisabledFogStart = 10000.0F;
constexpr float kDisabledFogEnd = 20000.0F;

void SetFogBuiltinVector(BuiltinShaderValues& values, int index, float x, float y, float z, float w)
{
    values.Vec(index) = BuiltinVector{x, y, z, w};
}

// Does nothing when the global property sheet does not exist.
void SetRenderSettingsGlobalTexture(const char* name, Texture* texture)
{
    if (ShaderLang::PropertySheet* sheet = ShaderLang::GetGlobalProperties())
        sheet->SetTexture(PropertyNameToID(name), texture);
}
} // namespace

float LightAttenuateNormalized(float x)
{
    // The input is a squared ratio, so 0.8 of the range becomes 0.64 here.
    constexpr float kFadeStart = 0.8F * 0.8F;
    if (x > 1.0F)
        return 0.0F;
    const float a = 1.0F / (1.0F + 25.0F * x);
    if (x < kFadeStart)
        return a;
    // The factor is 1 at x = 0.64 and 0 at x = 1, so the curve joins the unfaded part without a
    // step. At x = 0.82 it is 1 + 0.18 / -0.36 = 0.5, and the result is half of 1 / 21.5, about
    // 0.023. The fade is linear in squared distance, not in distance.
    return a * (1.0F + (x - kFadeStart) / (kFadeStart - 1.0F));
}

// Multiplied by a squared distance, this gives the 25x term of LightAttenuateNormalized: range 10
// yields 0.25, and at distance 10 the term is 25. The range must not be zero, as it is the
// divisor.
float LightAttenuationCoefficient(float range)
{
    return 25.0F / (range * range);
}

int GetCurrentFogMode()
{
    return ShaderLang::GetGlobalFogMode();
}

void SetCurrentFogMode(int mode)
{
    ShaderLang::SetGlobalFogMode(mode);
}

RenderSettings::RenderSettings(MemoryLabel label) : LevelGameManager(label) {}

RenderSettings::LightHooks& RenderSettings::GetLightHooks()
{
    return s_LightHooks;
}

// The order of calls is the binary layout and the strings are the names stored data is matched by,
// so changing either affects existing data. m_Reserved is not transferred.
template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kMetaFlagSettingsField);
    // The single-byte bool is padded here so that the colour after it starts on an aligned
    // position.
    transfer.Align();
    TransferMathField(transfer, m_FogColor, "m_FogColor", kMetaFlagSettingsField);
    transfer.Transfer(m_FogMode, "m_FogMode", kMetaFlagSettingsField);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kMetaFlagSettingsField);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kMetaFlagSettingsField);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kMetaFlagSettingsField);
    TransferMathField(transfer, m_AmbientLight, "m_AmbientLight", kMetaFlagSettingsField);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kMetaFlagSettingsField);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

// Sets values only: nothing is pushed to the device, and the texture, cookie and skybox references
// are not assigned here.
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_AmbientLight = ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
    m_HaloStrength = 0.5F;
    m_FlareStrength = 1.0F;
    m_FlareFadeSpeed = 3.0F;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    m_LinearFogStart = 0.0F;
    m_LinearFogEnd = 300.0F;
    m_FogDensity = 0.01F;
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0F, 1.0F);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0F, 1.0F);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeFromLoad(mode);
    SetRenderSettingsGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    if (IsGfxDevice())
        GetGfxDevice().DisableLights(0);
    // The mode is tested as a bit mask. The hook is empty until light code fills it, hence the
    // null test.
    if ((int(mode) & 1) == 0 && s_LightHooks.refreshHalosAndFlares != nullptr)
        s_LightHooks.refreshHalosAndFlares();
}

void RenderSettings::SetupAmbient() const
{
    if (!IsGfxDevice())
        return;
    // A copy is converted, so the stored colour remains as it was set and repeated calls do not
    // darken it.
    ColorRGBAf color = m_AmbientLight;
    if (GetActiveColorSpace() == kColorSpaceLinear)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    // Alpha is halved along with the colour but is not linearised. In gamma space the default
    // ambient of 0.2 is sent as 0.1.
    const float halved[4] = {color.r * 0.5F, color.g * 0.5F, color.b * 0.5F, color.a * 0.5F};
    GetGfxDevice().SetAmbient(halved);
}

void RenderSettings::ApplyFog() const
{
    const int mode = m_Fog ? m_FogMode : kFogDisabled;
    // Set before the device test, so the fog mode is right even when running without a graphics
    // device.
    SetCurrentFogMode(mode);
    if (!IsGfxDevice())
        return;
    BuiltinShaderValues& values = GetGfxDevice().GetBuiltinParamValues();
    const float start = mode != kFogDisabled ? m_LinearFogStart : kDisabledFogStart;
    const float end = mode != kFogDisabled ? m_LinearFogEnd : kDisabledFogEnd;
    // Zero density makes both exponential fog formulas yield no fog, just as the distant start and
    // end do for the linear one.
    const float density = mode != kFogDisabled ? m_FogDensity : 0.0F;
    // Each scalar is repeated in all four components, so a shader reads the same value from
    // whichever it uses.
    SetFogBuiltinVector(values, kShaderVecFogStart, start, start, start, start);
    SetFogBuiltinVector(values, kShaderVecFogEnd, end, end, end, end);
    SetFogBuiltinVector(values, kShaderVecFogDensity, density, density, density, density);
    ColorRGBAf color = m_FogColor;
    if (GetActiveColorSpace() == kColorSpaceLinear)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    SetFogBuiltinVector(values, kShaderVecFogColor, color.r, color.g, color.b, color.a);
}

// Needs to be called after SetHaloTexture for the change to show, since the setter only stores the
// reference. A halo texture that no longer resolves also falls back to the built-in one.
void RenderSettings::ApplyHaloTexture() const
{
    Texture2D* halo = m_HaloTexture;
    SetRenderSettingsGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetFalloffTexture());
}

// Stores the colour and pushes fog again. The ambient value itself goes to the device with the
// next SetupAmbient.
void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetSkyboxMaterial(Material* material)
{
    m_SkyboxMaterial = material;
}

void RenderSettings::SetHaloTexture(Texture2D* texture)
{
    m_HaloTexture = texture;
}

void RenderSettings::SetSpotCookie(Texture2D* texture)
{
    m_SpotCookie = texture;
}

Texture2D* RenderSettings::GetHaloTexture() const
{
    return m_HaloTexture;
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0F;
    // Runs from 0, clear, towards 1, fully fogged. Density 0.01 at distance 100 gives 1 - exp(-1),
    // about 0.63. The formula is used whatever m_FogMode says.
    return 1.0F - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie)
        return cookie;
    if (Texture2D* builtin = s_BuiltinSpotCookie)
        return builtin;
    // A null reference after a lookup means the resource was not found, so the search ends here. A
    // reference that is set but no longer resolves passes this test and is looked up again.
    if (s_BuiltinSpotCookieLooked && s_BuiltinSpotCookie.IsNull())
        return nullptr;
    s_BuiltinSpotCookieLooked = true;
    Object* resource = GetBuiltinResourceRegistry().GetResource(kClassIDTexture2D, kBuiltinSpotCookieName);
    // The class is verified before the cast, and a resource of another type is remembered as not
    // found.
    s_BuiltinSpotCookie = resource != nullptr && resource->IsDerivedFromClass(kClassIDTexture2D)
                              ? static_cast<Texture2D*>(resource)
                              : nullptr;
    return s_BuiltinSpotCookie;
}

void RenderSettings::InitializeClass()
{
    // Data saved under the older field name m_Ambient is read into m_AmbientLight.
    if (GetAllowNameConversionTable() != nullptr)
        RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    if (s_LightHooks.createLightList != nullptr)
        s_LightHooks.createLightList();
}

void RenderSettings::PostInitializeClass()
{
    InitializeBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    if (s_LightHooks.destroyLightList != nullptr)
        s_LightHooks.destroyLightList();
    // Clearing the flag together with the reference lets a later start-up search for the cookie
    // again. Clearing the reference alone would look like a failed lookup and return null from
    // then on.
    s_BuiltinSpotCookie = nullptr;
    s_BuiltinSpotCookieLooked = false;
}

RenderSettings* GetRenderSettingsPtr()
{
    return static_cast<RenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
}

// For callers that know a level's settings are loaded. Where they may be absent, use
// GetRenderSettingsPtr and test for null.
RenderSettings& GetRenderSettings()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}
