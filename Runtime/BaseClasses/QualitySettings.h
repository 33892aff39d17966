#pragma once
// QualitySettings: the project's quality levels (named presets of rendering quality) and
// the level in force, which the stored preference "ZozezGraphicsQuality" selects at load.
// Applying a level pushes its texture and level-of-detail values into those subsystems;
// other readers take the current level's fields directly. Global manager, context slot 11.
// Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>
#include <vector>

// One quality level; a fresh one holds the "Fastest" values.
struct QualitySetting
{
    std::string name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0F;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3F;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    // Version 2; the two flags come before "vSyncCount" in the stream.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(QualitySettings, GlobalGameManager)
public:
    // The key of the stored level choice.
    static constexpr const char* kQualityPreferenceKey = "ZozezGraphicsQuality";
    static constexpr int kDefaultQualityLevel = 3; // "Good"

    explicit QualitySettings(MemoryLabel label);
    // The class factory: the labelled allocation (16-byte aligned) and the constructor.
    static Object* CreateInstance(MemoryLabel label, ObjectCreationMode mode);
    ~QualitySettings() override = default;

    // Six built-in levels "Fastest" ... "Fantastic", current level 3.
    void Reset() override;
    // Adds the default "Good" level to an empty list, clamps every level and the current level.
    void CheckConsistency() override;
    // Takes the current level from the preference, then applies it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Pushes the current level's texture and level-of-detail values.
    void ApplySettings();

    // The current level; the built-in "Good" level while the list is empty.
    const QualitySetting& GetCurrent() const;
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    const std::vector<QualitySetting>& GetQualitySettings() const { return m_QualitySettings; }
    void SetQualitySettingsForLoading(std::vector<QualitySetting> levels, int current);
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    // The built-in level of a name ("Fastest" ... "Fantastic"); index 0 to 5.
    static QualitySetting GetDefaultLevel(int index);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Version 5: "m_CurrentQuality", "m_QualitySettings", "m_StrippedMaximumLODLevel".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::vector<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
