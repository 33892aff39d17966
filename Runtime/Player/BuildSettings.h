#pragma once
// BuildSettings: what the build contains: the scenes in build order and the data file
// of each, build options, the engine version that wrote the data and the runtime class
// hashes. Global manager (class 141, context slot 10), read from the main data file
// and read-only afterwards. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(BuildSettings, GlobalGameManager)
public:
    static constexpr int kUnusedFlagCount = 11;

    explicit BuildSettings(MemoryLabel label);
    ~BuildSettings() override = default;

    // Completes the level file names and the numeric version after reading.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // "" outside 0...count-1.
    std::string GetLevelPathName(int index) const;
    // The last path component without its extension; "" outside the range.
    std::string GetLevelName(int index) const;
    // The first level whose name matches, ASCII case ignored; -1 when none.
    int GetLevelIndex(const std::string& name) const;
    // The data file of a level ("mainData", then "level%d" of index - 1); "" outside.
    std::string GetLevelFileName(int index) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    uint32_t GetRuntimeClassHash(int32_t classID) const;

    std::vector<std::string> levels;
    std::vector<std::string> levelFileNames;
    std::vector<std::pair<int32_t, uint32_t>> runtimeClassHashes; // sorted by class
    bool unusedFlags[kUnusedFlagCount];
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasOculusPlugin = false;
    std::string buildTag;
    uint32_t numericVersion = 0;
    std::string version = "1.6.0";
};

BuildSettings& GetBuildSettings();
// Null while the settings are not loaded.
BuildSettings* GetBuildSettingsPtr();
