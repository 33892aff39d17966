#pragma once
// Where the application and the user's folders are on this machine.
//
// Bundle: the folder of the executable, unless set (the player's data-folder
// option and tests do). Documents: $XDG_DATA_HOME/zozez. Library:
// $XDG_STATE_HOME/zozez. Caches: $XDG_CACHE_HOME/zozez. The XDG defaults under
// $HOME apply when a variable is unset or not absolute. Each can be overridden.
// None of these create the folder.

#include <string>

std::string GetBundlePath();
// An empty path returns to the executable's folder.
void SetBundlePath(const std::string& path);

std::string GetDocumentsPath();
std::string GetLibraryPath();
std::string GetCachesPath();
// An empty path removes the override.
void SetDocumentsPathOverride(const std::string& path);
void SetLibraryPathOverride(const std::string& path);
void SetCachesPathOverride(const std::string& path);

// Hands these folders to the engine's path utilities (Runtime/Files).
void RegisterPlatformFolders();
void UnregisterPlatformFolders();
