#include "Runtime/Rendering/LightmapSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(LightmapSettings, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

namespace
{
TextureID LightmapTextureIDOf(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference.Get();
    return texture != nullptr ? texture->GetTextureID() : 0;
}
} // namespace

template <class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeFromLoad(mode);
    RebuildLightmapTextureIDs();
}

void LightmapSettings::RebuildLightmapTextureIDs()
{
    m_LightmapTextureIDs.assign(m_Lightmaps.size() * kTexturesPerLightmap, 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const LightmapData& entry = m_Lightmaps[i];
        m_LightmapTextureIDs[i * kTexturesPerLightmap + 0] = LightmapTextureIDOf(entry.m_Lightmap);
        m_LightmapTextureIDs[i * kTexturesPerLightmap + 1] = LightmapTextureIDOf(entry.m_IndirectLightmap);
        m_LightmapTextureIDs[i * kTexturesPerLightmap + 2] = LightmapTextureIDOf(entry.m_ThirdLightmap);
    }
    m_LightmapTextureIDCount = int32_t(m_Lightmaps.size());
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return dynamic_cast<LightProbes*>(PPtrToObject(m_LightProbes.instanceID));
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildLightmapTextureIDs();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& entries)
{
    const int current = int(m_Lightmaps.size());
    int added = int(entries.size());
    if (current + added > kMaxLightmaps)
    {
        const int allowed = std::max(0, kMaxLightmaps - current);
        ZZ_LOG_ERROR("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i "
                     "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                     added, kMaxLightmaps, allowed);
        added = allowed;
    }
    if (added <= 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), entries.begin(), entries.begin() + added);
    RebuildLightmapTextureIDs();
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return static_cast<LightmapSettings*>(GetManagerFromContext(ManagerContext::kLightmapSettings));
}

LightmapSettings& GetLightmapSettings()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}
