#pragma once
// Where the application and the user's folders are on this machine.
//
// Bundle: the folder of the executable, unless set (tests do). Data: the folder
// the player reads its data from, unless set (the player's data-folder option), the
// first that holds the main data file of: Data in the bundle, the installed data
// folder (share/zozez beside the executable's bin folder), zozez in each folder of
// $XDG_DATA_DIRS (default /usr/local/share and /usr/share). Documents: $XDG_DATA_HOME/zozez. Library:
// $XDG_STATE_HOME/zozez. Caches: $XDG_CACHE_HOME/zozez. The XDG defaults under
// $HOME apply when a variable is unset or not absolute. Each can be overridden.
// None of these create the folder.

#include <string>
#include <vector>

std::string GetBundlePath();
// An empty path returns to the executable's folder.
void SetBundlePath(const std::string& path);

// The data folder in use; Data in the bundle when no folder holds the main data file.
std::string GetDataFolderPath();
// An empty path returns to the lookup.
void SetDataFolderPath(const std::string& path);
// The folders the lookup tries, in order.
std::vector<std::string> GetDataFolderCandidates();

std::string GetDocumentsPath();
std::string GetLibraryPath();
std::string GetCachesPath();
inline void GetCachePath(std::string& path) { path = GetCachesPath(); }
// The application's data folder (the data folder in use on this machine).
inline std::string GetApplicationDataPath() { return GetDataFolderPath(); }
// An empty path removes the override.
void SetDocumentsPathOverride(const std::string& path);
void SetLibraryPathOverride(const std::string& path);
void SetCachesPathOverride(const std::string& path);

// Hands these folders to the engine's path utilities (Runtime/Files).
void RegisterPlatformFolders();
void UnregisterPlatformFolders();
