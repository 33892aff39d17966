#pragma once
// The application's fixed folders. The platform layer supplies the bundle, data,
// documents and caches folders through RegisterApplicationFolderQueries; until it
// does, every folder is unknown and the functions return "".

#include <string>

struct ApplicationFolderQueries
{
    std::string (*bundlePath)() = nullptr;
    // The data folder in use, whatever its name; null: Data in the bundle.
    std::string (*dataFolder)() = nullptr;
    std::string (*documentsPath)() = nullptr;
    std::string (*cachesPath)() = nullptr;
};

// Installs the platform's folder queries (a default-constructed value removes them).
void RegisterApplicationFolderQueries(const ApplicationFolderQueries& queries);

// The platform's data folder, else <bundle>/Data
std::string GetDataFolder();
// <data folder>/Raw
std::string GetStreamingAssetsPath();
// The documents and caches folders, created when missing; "" when the platform
// has none or it cannot be created.
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();
