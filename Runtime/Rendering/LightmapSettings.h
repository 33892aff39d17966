#pragma once
// LightmapSettings (class 157): the level's lightmap table (at most 254 entries), its
// light probes, the lightmaps mode and the dual-lightmap forward flag. Renderers take
// their lightmap textures by index from the table's texture identifiers, rebuilt on load
// and on every append. Level manager in context slot 20. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Rendering/detail/TypedReference.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

class LightProbes;
class Texture2D;

// One lightmap: the main and indirect textures, and a third one only appends supply.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class LightmapSettings : public LevelGameManager
{
    ZZ_OBJECT_CLASS(LightmapSettings, LevelGameManager)
public:
    static constexpr int kMaxLightmaps = 254;
    static constexpr int kTexturesPerLightmap = 3;
    enum LightmapsMode : int32_t
    {
        kSingleLightmapsMode = 0,
        kDualLightmapsMode = 1,
        kDirectionalLightmapsMode = 2,
    };

    explicit LightmapSettings(MemoryLabel label) : LevelGameManager(label) {}
    ~LightmapSettings() override = default;

    // Rebuilds the texture identifiers.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The resolved light probes object, or null.
    LightProbes* GetLightProbes() const;
    void SetLightProbesInstanceID(int32_t instanceID) { m_LightProbes.instanceID = instanceID; }
    int32_t GetLightProbesInstanceID() const { return m_LightProbes.instanceID; }
    bool UseDualLightmapsInForward() const
    {
        return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
    }
    // Appends what fits under the limit (logging what does not) and rebuilds the identifiers.
    void AppendLightmaps(const std::vector<LightmapData>& entries);

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetBakedColorSpace(int colorSpace) { m_BakedColorSpace = colorSpace; }
    bool GetUseDualLightmapsInForward() const { return m_UseDualLightmapsInForward; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

    // Three texture identifiers per lightmap (0 for a missing texture).
    const TextureID* GetLightmapTextureIDs() const { return m_LightmapTextureIDs.data(); }
    int GetLightmapTextureIDCount() const { return m_LightmapTextureIDCount; }

    void RebuildLightmapTextureIDs();

private:
    using LightProbesReference = rendering_detail::TypedReference<rendering_detail::LightProbesReferenceTag>;

    std::vector<TextureID> m_LightmapTextureIDs;
    int32_t m_LightmapTextureIDCount = 0;
    LightProbesReference m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = kDualLightmapsMode;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// The manager in context slot 20, or null.
LightmapSettings* GetLightmapSettingsPtr();
LightmapSettings& GetLightmapSettings();
