/*
 * Answers folder requests by calling whichever platform functions are registered at that moment.
 * Data paths are only composed, while the documents and caches paths are also created on disk
 * before they are returned.
 */
#include "Runtime/Files/ApplicationFolders.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"

#include <mutex>

namespace
{
std::mutex gFolderQueriesMutex;
ApplicationFolderQueries gFolderQueries;

// Returns a copy so the lock is released before a query runs; a query that registers others would
// otherwise deadlock.
ApplicationFolderQueries CurrentFolderQueries()
{
    std::lock_guard<std::mutex> lock(gFolderQueriesMutex);
    return gFolderQueries;
}

std::string CreatedFolderOrEmpty(std::string (*query)())
{
    if (query == nullptr)
        return std::string();
    std::string path = query();
    // A failed creation gives the same empty result as a missing query, so callers have one case
    // to test.
    if (path.empty() || !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}
} // namespace

void RegisterApplicationFolderQueries(const ApplicationFolderQueries& queries)
{
    std::lock_guard<std::mutex> lock(gFolderQueriesMutex);
    gFolderQueries = queries;
}

std::string GetDataFolder()
{
    const ApplicationFolderQueries queries = CurrentFolderQueries();
    // Linux installs the data apart from the program (share/ and bin/): the platform
    // knows where it is.
    if (queries.dataFolder != nullptr)
        return queries.dataFolder();
    const std::string bundle = queries.bundlePath ? queries.bundlePath() : std::string();
    return AppendPathName(bundle, "Data");
}

std::string GetStreamingAssetsPath()
{
    return AppendPathName(GetDataFolder(), "Raw");
}

std::string GetPersistentDataPath()
{
    return CreatedFolderOrEmpty(CurrentFolderQueries().documentsPath);
}

std::string GetTemporaryCachePath()
{
    return CreatedFolderOrEmpty(CurrentFolderQueries().cachesPath);
}
