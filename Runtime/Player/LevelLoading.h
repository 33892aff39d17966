#pragma once
// The player's side of level loading: which files make up a level, the record of the
// level that is loaded, the objects kept across level changes, tearing the old scene
// down and finishing a new level on the main thread (managers, "OnLevelWasLoaded").
// The loading queue reads the files in the background and calls the completions here
// (InstallLevelLoadingHooks). Main thread.

#include <cstdint>
#include <string>
#include <vector>

class AwakeFromLoadQueue;
class Object;
class PreloadLevelOperation;

struct LevelRecord
{
    int32_t levelIndex = 0;
    std::vector<int32_t> keptObjects; // instance identifiers
    bool loadedByName = false;
    std::string levelName;
    std::string requestedName;
};

const LevelRecord& GetLevelRecord();
void ResetLevelRecord(int32_t index);
// The hide flag the objects surviving a level load carry while the old scene unloads.
constexpr int kKeepOnLoadHideFlag = 4;
// Marks an object to survive level loads (DontDestroyOnLoad).
void KeepOnLoad(Object* object);
inline void KeepObjectOnLevelLoad(Object* object) { KeepOnLoad(object); }
int32_t GetLoadedLevel();
std::string GetLoadedLevelName();
bool IsStreamedLevel(const std::string& name);

// The level file, shared-assets file and index of a level named or indexed (index -1
// means by name); false, with an error logged, when the level is not in the build.
bool GetLevelFileNames(const std::string& name, int32_t index, std::string& levelPath,
                       std::string& sharedAssetsPath, int32_t& outIndex);
inline bool ResolveLevelToLoad(const std::string& name, int32_t index, std::string& levelPath,
                               std::string& sharedAssetsPath, int32_t& outIndex)
{
    return GetLevelFileNames(name, index, levelPath, sharedAssetsPath, outIndex);
}
// Queues a level load (mode as the preload queue numbers them: 0 load, 1 additive);
// null when the level is not in the build. The caller owns one reference.
PreloadLevelOperation* QueueLevelLoad(const std::string& name, int32_t index, int32_t mode);

// Completions on the main thread.
void CompleteLevelLoad(int32_t index, const std::string& name, AwakeFromLoadQueue& loaded);
// The last step of a level load, under the player's name for it.
inline void PlayerLoadLevelFinish(int32_t index, const std::string& name, AwakeFromLoadQueue& loaded)
{
    CompleteLevelLoad(index, name, loaded);
}
void PostLoadMainData(AwakeFromLoadQueue& loaded);
void PostLoadAdditiveLevel(const std::string& name, AwakeFromLoadQueue& loaded);
// The first loaded lightmap-settings object is merged into the current one (its lightmaps
// appended, the terrains' lightmap indices moved behind the ones there; a different
// lightmaps mode is only warned about, the current one stays) and then destroyed.
void MergeLoadedLightmapSettings(const std::vector<int32_t>& loadedObjects);
// The name of a lightmaps mode (0 single, 1 dual, 2 directional).
const char* LightmapsModeName(int mode);
// Destroys the scene's game objects (not the kept or file-loaded ones) and level managers.
void UnloadScene();
void UnloadLevelFile(const std::string& name);
void CleanupAfterLevelLoad();

// Fills the loading queue's player slots; UninstallLevelLoadingHooks empties them.
void InstallLevelLoadingHooks();
void UninstallLevelLoadingHooks();
