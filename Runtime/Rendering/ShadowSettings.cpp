/*
 * Derives the shadow values shaders need from the camera and the current quality level, and
 * switches the global shadow keywords to match the light being drawn. Keyword indices and one
 * property id are cached in a static table, filled by InitShadowKeywords or on the first lookup.
 * SetNoShadowsKeywords and SetShadowsKeywords both write the same global set, so whichever ran
 * last decides what the next draw sees. The capability checks at the end only read.
 */
#include "Runtime/Rendering/ShadowSettings.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// The order must match the ShadowKeyword enum, because InitShadowKeywords stores the index of name
// i in slot i and lookups use the enum value as the slot.
constexpr const char* kShadowKeywordNames[kShadowKeywordCount] = {
    "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
};
static_assert(sizeof(kShadowKeywordNames) / sizeof(kShadowKeywordNames[0]) == kShadowKeywordCount);

constexpr int kShadowLightSpot = 0;
constexpr int kShadowLightDirectional = 1;
constexpr int kShadowLightPoint = 2;
constexpr int kShadowTypeSoft = 2;
constexpr int kShadowSphereFitting = 1;
// The fade covers the last fifth of the shadow distance.
constexpr float kShadowFadeFraction = 0.2F;

QualitySetting ShadowQualityLevel()
{
    // Falls back to the built-in default level when no quality settings exist, so callers need no
    // null check.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent() : QualitySettings::GetDefaultLevel(QualitySettings::kDefaultQualityLevel);
}

void SetShadowKeyword(ShadowKeyword keyword, bool on)
{
    ShaderKeywordSet& keywords = GlobalShaderKeywords();
    if (on)
        keywords.Enable(GetShadowKeywordIndex(keyword));
    else
        keywords.Disable(GetShadowKeywordIndex(keyword));
}
} // namespace

namespace
{
// Looked up once at start-up: the loops switch these several times a frame.
struct ShadowKeywordTable
{
    bool filled = false;
    std::array<int, kShadowKeywordCount> indices{};
    int projectionParams = -1;
};
ShadowKeywordTable s_ShadowKeywords;
} // namespace

void InitShadowKeywords()
{
    for (int i = 0; i < kShadowKeywordCount; ++i)
        s_ShadowKeywords.indices[size_t(i)] = GetShaderKeywordIndex(kShadowKeywordNames[i]);
    s_ShadowKeywords.projectionParams = PropertyNameToID("_ShadowProjectionParams");
    s_ShadowKeywords.filled = true;
}

int GetShadowKeywordIndex(ShadowKeyword keyword)
{
    // A lookup before start-up has filled the table fills it here, so callers never read the
    // zeroed indices.
    if (!s_ShadowKeywords.filled)
        InitShadowKeywords();
    return s_ShadowKeywords.indices[size_t(keyword)];
}

int GetShadowProjectionParamsID()
{
    if (!s_ShadowKeywords.filled)
        InitShadowKeywords();
    return s_ShadowKeywords.projectionParams;
}

float GetShadowSphereOffset(float fieldOfView)
{
    // A narrower view pushes the sphere further forward: 60 degrees gives k = 2/3 and an offset of
    // about 0.267, while 180 degrees or more gives 0. The upper bound is reached only for negative
    // angles.
    const float k = 1.0F - fieldOfView / 180.0F;
    if (k < 0.0F)
        return 0.0F;
    if (k > 1.0F)
        return 0.4F;
    return 0.4F * k;
}

bool CalculateShadowFadeParameters(const ShadowCameraParams& camera, float shadowStrength, Vector4f& outShadowData,
                                   Vector4f& outFadeSphere)
{
    const QualitySetting quality = ShadowQualityLevel();
    // Shadows cannot reach beyond the far clip, so the smaller of the two distances drives
    // everything below.
    const float distance = std::min(camera.farClip, quality.shadowDistance);
    Vector3f centre = camera.position;
    float radius = distance;
    const bool sphere = quality.shadowProjection == kShadowSphereFitting;
    if (sphere)
    {
        // The sphere moves forward by the offset and shrinks by the same amount, so its far side
        // stays at the shadow distance along the view direction. At distance 100 and 60 degrees
        // the centre lies 26.7 ahead and the radius is 73.3.
        const float offset = GetShadowSphereOffset(camera.fieldOfView);
        Vector3f forward = camera.forward;
        forward *= offset * distance;
        centre += forward;
        radius = (1.0F - offset) * distance;
    }
    if (radius > 0.0F)
    {
        // Scale and bias map a distance d to d * scale + bias, which is 0 where the fade starts
        // and 1 at the radius. Without sphere fitting, a shadow distance of 100 gives fade 20,
        // scale 0.05 and bias -4: 0 at 80 and 1 at 100. The else branch covers a zero distance,
        // where these divisions would fail; scale 0 and bias 1 give 1 everywhere.
        const float fade = kShadowFadeFraction * distance;
        outShadowData = Vector4f(1.0F - shadowStrength, camera.farClip / distance, 1.0F / fade, -(radius - fade) / fade);
    }
    else
        outShadowData = Vector4f(1.0F - shadowStrength, std::numeric_limits<float>::infinity(), 0.0F, 1.0F);
    outFadeSphere = Vector4f(centre.x, centre.y, centre.z, sphere ? 1.0F : 0.0F);
    return sphere;
}

void CalculateCascadeSplits(float nearPlane, float farPlane, int cascadeCount, float* outDistances,
                            float* outFractions)
{
    // A count below 1 is treated as 1, so both arrays need room for at least two entries.
    const int n = std::max(cascadeCount, 1);
    outFractions[0] = 0.0F;
    outFractions[n] = 1.0F;
    if (n == 4)
    {
        // Each cascade is twice as deep as the one before (1, 2, 4 and 8 fifteenths). From 0 to
        // 150 the splits fall at 10, 30, 70 and 150.
        outFractions[1] = 1.0F / 15.0F;
        outFractions[2] = 3.0F / 15.0F;
        outFractions[3] = 7.0F / 15.0F;
    }
    else
    {
        for (int i = 1; i < n; ++i)
            outFractions[i] = n == 2 ? 1.0F / 3.0F : float(i) / float(n);
    }
    outDistances[0] = nearPlane;
    outDistances[n] = farPlane;
    for (int i = 1; i < n; ++i)
        outDistances[i] = nearPlane + (farPlane - nearPlane) * outFractions[i];
}

void SetNoShadowsKeywords()
{
    for (int keyword = 0; keyword < kShadowKeywordCount; ++keyword)
        SetShadowKeyword(ShadowKeyword(keyword), keyword == kShadowKeywordOff);
}

void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Native is cleared first because the point light branch never sets it; otherwise the value
    // from the previous light would remain. Afterwards exactly one of Screen, Cube and Depth is
    // on.
    SetShadowKeyword(kShadowKeywordOff, false);
    SetShadowKeyword(kShadowKeywordNative, false);
    SetShadowKeyword(kShadowKeywordSoft, shadowType == kShadowTypeSoft && softAllowed);
    // Depends on the same projection setting as the sphere flag from
    // CalculateShadowFadeParameters, so the two agree while the quality level stays the same.
    SetShadowKeyword(kShadowKeywordSplitSpheres, lightType == kShadowLightDirectional && shadowType != 0 &&
                                               ShadowQualityLevel().shadowProjection == kShadowSphereFitting);
    // Tested before the light type, so a screen-space request wins even for a point light.
    if (screenSpace)
    {
        SetShadowKeyword(kShadowKeywordScreen, true);
        SetShadowKeyword(kShadowKeywordDepth, false);
        SetShadowKeyword(kShadowKeywordCube, false);
        SetShadowKeyword(kShadowKeywordNative, caps.hasNativeShadowMap && !caps.noNativeShadowMapScreenSpace);
    }
    else if (lightType == kShadowLightPoint)
    {
        SetShadowKeyword(kShadowKeywordCube, true);
        SetShadowKeyword(kShadowKeywordDepth, false);
        SetShadowKeyword(kShadowKeywordScreen, false);
    }
    else
    {
        SetShadowKeyword(kShadowKeywordDepth, true);
        SetShadowKeyword(kShadowKeywordScreen, false);
        SetShadowKeyword(kShadowKeywordCube, false);
        // Spot lights have a capability flag of their own that rules out native shadow maps; other
        // lights reaching this branch need only the general one.
        SetShadowKeyword(kShadowKeywordNative,
                   caps.hasNativeShadowMap && !(lightType == kShadowLightSpot && caps.noNativeShadowMapSpot));
    }
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.shaderCaps >= 20 && caps.supportsRenderTextureFormat[kRTFormatDepth] && caps.npotRT != kNPOTNone &&
           caps.hasRenderToTexture && caps.hasScreenSpaceShadows;
}

bool AreSoftShadowsEnabled()
{
    if (GetGraphicsCaps().noSoftShadows)
        return false;
    // A shadow distance of zero turns soft shadows off whatever the quality level's shadow setting
    // says.
    const QualitySetting quality = ShadowQualityLevel();
    return quality.shadows >= 2 && quality.shadowDistance > 0.0F;
}
