#pragma once
// Process-wide folders and file operations; failures throw io::IOException with the
// system's error. The folders are set once at start-up, before any file is opened.
// Names given to the appdata:: and cache:: operations must stay inside their folder: one
// leading "/" is allowed, ".." segments and further absolute parts are refused.

#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace io
{
class FileInputStream;
class FileOutputStream;
struct DirEntry;

const std::string& getResourcePath();
void setResourcePath(const std::string& path);
const std::string& getAppDataPath();
void setAppDataPath(const std::string& path);
// Defaults to the application-data folder joined with "Basalt-Cache".
const std::string& getCachePath();
void setCachePath(const std::string& path);
// The same folders under the names the SDK's layers use.
inline void setDataRoot(const std::string& path) { setAppDataPath(path); }
inline void setResourceRoot(const std::string& path) { setResourcePath(path); }
inline void setCacheRoot(const std::string& path) { setCachePath(path); }
inline const std::string& getCacheRoot() { return getCachePath(); }
// folder and name joined with one "/" (io::PathName rules).
std::string joinPath(const std::string& folder, const std::string& name);

bool exists(const std::string& path);
int32_t getFileSize(const std::string& path);
int64_t getModificationTime(const std::string& path);
// Sets both times to now; a missing file is created empty.
void touch(const std::string& path);
bool isDirectory(const std::string& path);
bool isFile(const std::string& path);
// Unlinks a file or a symbolic link (never following it), or removes a folder with all its
// content, links inside removed as links.
void remove(const std::string& path);
void rename(const std::string& from, const std::string& to);
void createDirectory(const std::string& path, int32_t recursive);
void createParentDirectories(const std::string& path);

// Marks a file to be left out of device backups; Linux has no such flag, so nothing happens.
void setExcludeFromBackupFlag_iOS(const std::string& path, bool exclude);

// The full path of a name under a folder; throws io::IOException when the name leaves it.
std::string resolveInside(const std::string& folder, const std::string& name);

namespace appdata
{
bool isDirectory(const std::string& name);
void createDirectory(const std::string& name, int32_t recursive);
bool exists(const std::string& name);
} // namespace appdata
inline bool appDataFileExists(const std::string& name) { return appdata::exists(name); }

namespace cache
{
lang::Ptr<FileInputStream> openInput(const std::string& name);
lang::Ptr<FileOutputStream> openOutput(const std::string& name, int32_t createFolders);
bool isDirectory(const std::string& name);
bool isFile(const std::string& name);
int32_t getFileSize(const std::string& name);
int64_t getModificationTime(const std::string& name);
void touch(const std::string& name);
void remove(const std::string& name);
void rename(const std::string& from, const std::string& to);
void createDirectory(const std::string& name, int32_t recursive);
void listFiles(std::vector<DirEntry>& result, const std::string& folder, const std::string& pattern,
               int32_t typeFlags, int32_t recursive);
} // namespace cache

// The cache operations under the names the SDK's layers use: paths relative to the cache
// folder.
lang::Ptr<FileInputStream> openInputStream(const std::string& name);
lang::Ptr<FileOutputStream> openOutputStream(const std::string& name, bool createParents);
// The entries of the cache folder's folder matching the filter (type flags 1 files, 2
// folders, 3 both; recursive 1 looks in every subfolder).
std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& filter, int32_t typeFlags,
                                    int32_t recursive);
} // namespace io
