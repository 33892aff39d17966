#include "Runtime/BaseClasses/QualitySettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr int kBuiltInQualityLevelCount = 6;

// The built-in levels, columns "Fastest" ... "Fantastic".
struct QualityColumn
{
    const char* name;
    int32_t pixelLightCount, shadows, shadowResolution, shadowProjection, shadowCascades;
    float shadowDistance;
    int32_t blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
    bool softParticles, softVegetation;
    float lodBias;
    int32_t maximumLODLevel, particleRaycastBudget;
};

constexpr QualityColumn kBuiltInQualityLevels[] = {
    {"Fastest", 0, 0, 0, 1, 1, 15.0F, 1, 1, 0, 0, 0, false, false, 0.3F, 0, 4},
    {"Fast", 0, 0, 0, 1, 1, 20.0F, 2, 0, 0, 0, 0, false, false, 0.4F, 0, 16},
    {"Simple", 1, 1, 0, 1, 1, 20.0F, 2, 0, 1, 0, 0, false, false, 0.7F, 0, 64},
    {"Good", 2, 2, 1, 1, 2, 40.0F, 2, 0, 1, 0, 1, false, true, 1.0F, 0, 256},
    {"Beautiful", 3, 2, 2, 1, 2, 70.0F, 4, 0, 2, 2, 1, true, true, 1.5F, 0, 1024},
    {"Fantastic", 4, 2, 2, 1, 4, 150.0F, 4, 0, 2, 2, 1, true, true, 2.0F, 0, 4096},
};
static_assert(std::size(kBuiltInQualityLevels) == kBuiltInQualityLevelCount, "one column per built-in level");

int ClampAntiAliasing(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

void ClampQualityLevel(QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, 0, 2);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
    level.shadowCascades = std::clamp(level.shadowCascades, 1, 4);
    if (level.shadowCascades == 3)
        level.shadowCascades = 2;
    level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
    // Written so that a distance that is not a number becomes 0 as well.
    if (!(level.shadowDistance >= 0.0F))
        level.shadowDistance = 0.0F;
    level.blendWeights = std::clamp(level.blendWeights, 1, 4);
    if (level.blendWeights == 3)
        level.blendWeights = 2;
    level.textureQuality = std::clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
    level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
    if (!(level.lodBias > 0.0F))
        level.lodBias = 0.0F;
    level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS_WITH_FACTORY(QualitySettings)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

QualitySettings& GetQualitySettings()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

QualitySetting QualitySettings::GetDefaultLevel(int index)
{
    const QualityColumn& c = kBuiltInQualityLevels[std::clamp(index, 0, kBuiltInQualityLevelCount - 1)];
    QualitySetting level;
    level.name = c.name;
    level.pixelLightCount = c.pixelLightCount;
    level.shadows = c.shadows;
    level.shadowResolution = c.shadowResolution;
    level.shadowProjection = c.shadowProjection;
    level.shadowCascades = c.shadowCascades;
    level.shadowDistance = c.shadowDistance;
    level.blendWeights = c.blendWeights;
    level.textureQuality = c.textureQuality;
    level.anisotropicTextures = c.anisotropicTextures;
    level.antiAliasing = c.antiAliasing;
    level.vSyncCount = c.vSyncCount;
    level.softParticles = c.softParticles;
    level.softVegetation = c.softVegetation;
    level.lodBias = c.lodBias;
    level.maximumLODLevel = c.maximumLODLevel;
    level.particleRaycastBudget = c.particleRaycastBudget;
    return level;
}

QualitySettings::QualitySettings(MemoryLabel label)
    : GlobalGameManager(label), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

void QualitySettings::Reset()
{
    Super::Reset();
    std::vector<QualitySetting> levels;
    for (int i = 0; i < kBuiltInQualityLevelCount; ++i)
        levels.push_back(GetDefaultLevel(i));
    m_QualitySettings = std::move(levels);
    m_CurrentQuality = kDefaultQualityLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultLevel(kDefaultQualityLevel));
    for (QualitySetting& level : m_QualitySettings)
        ClampQualityLevel(level);
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const SettingsHooks& hooks = GetSettingsHooks();
    const int stored =
        hooks.getIntPreference ? hooks.getIntPreference(kQualityPreferenceKey, m_CurrentQuality) : m_CurrentQuality;
    const int last = static_cast<int>(m_QualitySettings.size()) - 1;
    // An empty list (the consistency check has not run) keeps level 0 rather than -1.
    m_CurrentQuality = stored < 0 ? 0 : std::max(0, std::min(stored, last));
    ApplySettings();
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_CurrentQuality >= 0 && static_cast<size_t>(m_CurrentQuality) < m_QualitySettings.size())
        return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
    static const QualitySetting s_Fallback = GetDefaultLevel(kDefaultQualityLevel);
    return s_Fallback;
}

void QualitySettings::SetQualitySettingsForLoading(std::vector<QualitySetting> levels, int current)
{
    m_QualitySettings = std::move(levels);
    m_CurrentQuality = current;
}

void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrent();
    const SettingsHooks& hooks = GetSettingsHooks();
    if (hooks.setAnisotropicMode)
        hooks.setAnisotropicMode(level.anisotropicTextures);
    if (hooks.setMasterTextureLimit)
        hooks.setMasterTextureLimit(level.textureQuality, true);
    if (hooks.setLODBias)
        hooks.setLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, static_cast<int>(m_StrippedMaximumLODLevel));
    if (hooks.setMaximumLODLevel)
        hooks.setMaximumLODLevel(maximumLOD);
}
