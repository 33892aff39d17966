#pragma once
// The player's command-line options, in one table: what `zozez --help` lists and how
// each is read. Options are "-" and a name in any letter case; a value follows its name.

#include "Classes/ZozezAppController.h"

#include <string>
#include <vector>

constexpr const char* kArgDataFolder = "datafolder";
constexpr const char* kArgFrames = "frames";
constexpr const char* kArgFullscreen = "fullscreen";
constexpr const char* kArgNoGraphics = "nographics";
constexpr const char* kArgSaveFolder = "savefolder";
constexpr const char* kArgScreenshot = "screenshot";
constexpr const char* kArgScreenshotFrames = "screenshot-frames";
constexpr const char* kArgThreadedRendering = "threaded-rendering";
constexpr const char* kArgScreenSize = "screensize";
constexpr const char* kArgTouchScript = "touchscript";
constexpr const char* kArgURLRecord = "url-record";
// The lock file a running player holds in its persistent data folder.
constexpr const char* kSaveFolderLockFile = "zozez.lock";
// The file each screenshot frame is written to, inside the screenshot folder.
constexpr const char* kScreenshotFileFormat = "frame-%04lld.png";

// True when the arguments ask for the help text ("--help", "-help", "-h").
bool IsHelpRequested(int argc, const char* const* argv);
// The help text.
std::string PlayerHelpText();
// Reads the options from the stored command line; false with a message for a bad value
// (at any place a repeated option is given; the first value counts, which notices says).
// Relative files and folders are made absolute against the current directory.
bool ReadPlayerOptions(AppOptions& options, std::string& error, std::vector<std::string>* notices = nullptr);
// Words of the command line that belong to no option: before the first option, after a
// flag of the table, or after the value of an option that takes one.
std::vector<std::string> FindStrayArguments(int argc, const char* const* argv);
// Creates the folder when missing and checks that a file can be written into it; false
// with a message naming the folder.
bool PrepareWritableFolder(const std::string& folder, std::string& error);
// PrepareWritableFolder for the save and screenshot folders that were given, then a check
// that the files the run writes (-url-record, -audiowav) can be written; false with a
// message naming the option and the path. A save folder that is the data folder (or lies
// inside it) is refused before anything is made.
bool PrepareOutputFolders(const AppOptions& options, std::string& error);
// Points the documents, library, caches and preferences folders under the save folder
// (when one is given) or the preferences at the user's configuration folder.
void ApplySaveFolder(const std::string& saveFolder);
// After ApplySaveFolder: PrepareWritableFolder for every folder the game writes (documents,
// caches, the saved contraptions, preferences), so that none of them can fall back to
// another place; false with a message naming the first that fails.
bool PrepareSaveFolders(const AppOptions& options, std::string& error);
// After PrepareSaveFolders: takes the lock of the persistent data folder (an advisory lock
// on kSaveFolderLockFile there, held until the process ends, however it ends), so that two
// players never save over each other's progress. False with a message when another player
// holds it or the lock cannot be taken.
bool LockSaveFolder(std::string& error);
// With the lock taken: removes the temporary files ("<file>.tmp") a player killed in the
// middle of a save left in the save folders; no one else can be writing them.
void RemoveLeftTemporaries();
