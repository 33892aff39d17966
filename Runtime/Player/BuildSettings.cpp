#include "Runtime/Player/BuildSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Files/PathNameUtility.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
// Names of the stored flags the player keeps but does not act on, in stream order.
const char* const kUnusedFlagNames[BuildSettings::kUnusedFlagCount] = {
    "storedFlag1", "storedFlag2", "storedFlag3", "storedFlag4", "storedFlag5", "storedFlag6",
    "storedFlag7", "storedFlag8", "storedFlag9", "storedFlag10", "storedFlag11",
};

// The asset bundles' class check compares with the hashes of the running player.
uint32_t RunningClassHash(int32_t classID)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetRuntimeClassHash(classID) : 0;
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(BuildSettings, false)

BuildSettings::BuildSettings(MemoryLabel label) : GlobalGameManager(label)
{
    std::fill(std::begin(unusedFlags), std::end(unusedFlags), true);
    numericVersion = VersionStringToNumber(version.c_str());
    GetAssetBundleHooks().getClassHash = &RunningClassHash;
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    for (int i = 0; i < kUnusedFlagCount; ++i)
        transfer.Transfer(unusedFlags[i], kUnusedFlagNames[i]);
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasOculusPlugin, "hasOculusPlugin");
    transfer.Align();
    transfer.Transfer(version, "m_Version");
    transfer.Transfer(buildTag, "m_BuildTag");
    // Stored as a map; kept in memory as pairs sorted by class for binary search.
    std::map<int32_t, uint32_t> hashes(runtimeClassHashes.begin(), runtimeClassHashes.end());
    transfer.Transfer(hashes, "runtimeClassHashes");
    if constexpr (TransferFunction::kIsReading)
        runtimeClassHashes.assign(hashes.begin(), hashes.end());
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    levelFileNames = levels;
    if (levels.empty())
    {
        levelFileNames.assign(1, "mainData");
        levels.assign(1, std::string());
    }
    else
    {
        levelFileNames[0] = "mainData";
        char name[32];
        for (size_t i = 1; i < levelFileNames.size(); ++i)
        {
            std::snprintf(name, sizeof(name), "level%d", static_cast<int>(i) - 1);
            levelFileNames[i] = name;
        }
    }
    numericVersion = VersionStringToNumber(version.c_str());
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return levels[index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(levels[index]));
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (int i = 0; i < GetLevelCount(); ++i)
        if (StrICmp(GetLevelName(i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(levelFileNames.size()))
        return std::string();
    return levelFileNames[index];
}

uint32_t BuildSettings::GetRuntimeClassHash(int32_t classID) const
{
    const auto it = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                                     [](const std::pair<int32_t, uint32_t>& entry, int32_t id) { return entry.first < id; });
    return it != runtimeClassHashes.end() && it->first == classID ? it->second : 0;
}

BuildSettings& GetBuildSettings()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}

BuildSettings* GetBuildSettingsPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kBuildSettings);
    return manager != nullptr && manager->GetClassID() == BuildSettings::kClassID
               ? static_cast<BuildSettings*>(manager)
               : nullptr;
}
