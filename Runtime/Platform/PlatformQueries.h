#pragma once
// Small operating-system queries and switches the engine's portable code calls.
// Clock: PlatformClock.h; folders: PlatformFolders.h; language: SystemLanguage.h;
// reachability: NetworkReachability.h; device identity: DeviceIdentity.h.

#include <cstdint>

class AsyncOperation;

// Marks a file as excluded from the user's backups (an extended attribute holding
// the byte 1). 0 on success and also when the file system keeps no user
// attributes (nothing to mark there); -1 when the file is missing or cannot be marked.
int32_t SetDoNotBackUp(const char* path);

// The launch storyboard of the information dictionary; the Linux player has none: null.
const char* GetLaunchStoryboardName();

// Processors this process may run on; 0 when the system cannot tell.
int32_t GetProcessorCount();

// True when lowest <= the system's version < firstExcluded, digit runs compared as numbers.
bool IsSystemVersionInRange(const char* lowest, const char* firstExcluded);
// The same comparison for a given version text.
bool IsVersionInRange(const char* version, const char* lowest, const char* firstExcluded);
// <0, 0, >0 like strcmp, but runs of digits compare by their numeric value.
int CompareVersionNumeric(const char* a, const char* b);

// Screen sleep (the idle timer). The window layer registers the call that applies it.
bool IsScreenSleepEnabled();
void SetScreenSleepEnabled(bool enabled);
void RegisterScreenSleepHook(void (*apply)(bool enabled));

// Device generation of this machine's model (DeviceGenerationFromModel).
int32_t GetDeviceGeneration();

// Null-terminated font lists of the platform layer, forwarded to the font code;
// an empty list until the platform layer registers its own.
using PlatformFontList = const char* const* (*)();
void RegisterPlatformFontLists(PlatformFontList folders, PlatformFontList fallbackNames);
const char* const* GetPlatformFontFolders();
inline const char* const* GetPlatformFontDirectories() { return GetPlatformFontFolders(); }
const char* const* GetPlatformFallbackFontNames();

// The platform code of this player (8), answered to scripts and sent with the hardware report.
constexpr int32_t kRuntimePlatform = 8;
int32_t GetRuntimePlatform();

// Opens a URL with the system's programs; the application layer registers how (nothing
// happens before it does, nor for a null URL).
void OpenURLInSystem(const char* url);
inline void OpenURLExternally(const char* url) { OpenURLInSystem(url); }
void RegisterURLOpenerHook(void (*open)(const char* url));

// Player hooks with nothing to do on this platform.
void NotifyLevelLoad(int levelReference);
void NotifyPlayerResumed();

// Raises the memory-warning flag and completes the operation registered as outstanding.
void HandleMemoryWarning();
bool IsMemoryWarningRaised();
void ClearMemoryWarning();
// The operation completed by the next memory warning (null for none); this layer
// takes over the caller's reference and releases a replaced one without completing it.
void SetMemoryWarningOperation(AsyncOperation* operation);
