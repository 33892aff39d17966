/*
 * Resolves the program's install, data and per-user folders. Each getter asks its override first
 * and otherwise computes a path: the bundle from the running executable, the data folder from the
 * first candidate that holds the main data file, the rest from XDG variables or the home
 * directory. Overrides are shared state behind one mutex, and the computed bundle path is the only
 * result cached. RegisterPlatformFolders passes four of the getters to the application-folder
 * layer as function pointers, so later override changes show up in the next query.
 */
#include "Runtime/Platform/PlatformFolders.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Platform/PlatformNames.h"
#include "Runtime/Platform/InstallLayout.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// An empty string means no override for that folder; the mutex guards all five strings.
struct FolderOverrides
{
    std::mutex mutex;
    std::string bundle;
    std::string data;
    std::string documents;
    std::string library;
    std::string caches;
};

FolderOverrides& Overrides()
{
    static FolderOverrides overrides;
    return overrides;
}

// The member pointer selects the folder, and the string is copied while the lock is held, so
// callers never see a half-written path.
std::string ReadOverride(std::string FolderOverrides::*field)
{
    FolderOverrides& overrides = Overrides();
    std::lock_guard<std::mutex> lock(overrides.mutex);
    return overrides.*field;
}

void WriteOverride(std::string FolderOverrides::*field, const std::string& value)
{
    FolderOverrides& overrides = Overrides();
    std::lock_guard<std::mutex> lock(overrides.mutex);
    overrides.*field = value;
}

std::string ExecutableFolder()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // offered space is treated as cut off and rejected.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size() - 1)
        return std::string();
    return DeleteLastPathNameComponent(std::string(buffer.data(), static_cast<size_t>(length)));
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // The strings in the found entry live in the local buffer; returning std::string copies the
    // path before that buffer goes away.
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// $variable when it is absolute (relative values are invalid by the XDG rules),
// else $HOME/fallback; then the application's sub-folder. "" when neither is known.
std::string UserFolder(const char* variable, const char* fallback)
{
    std::string base;
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        base = value;
    else
    {
        const std::string home = HomeFolder();
        if (home.empty())
            return std::string();
        base = AppendPathName(home, fallback);
    }
    return AppendPathName(base, PlatformNames::kApplicationFolder);
}

// Follows symbolic links, so a link to a regular file counts, while a directory of the same name
// does not.
bool HoldsMainData(const std::string& folder)
{
    struct stat info;
    return ::stat(AppendPathName(folder, PlatformNames::kMainDataFile).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOrOverride(std::string FolderOverrides::*field, const char* variable, const char* fallback)
{
    // An override is returned exactly as given; the application's sub-folder is added only to
    // computed paths.
    std::string path = ReadOverride(field);
    return path.empty() ? UserFolder(variable, fallback) : path;
}
} // namespace

std::string GetBundlePath()
{
    // Checked on every call, ahead of the cached value, so an override can be set or removed at
    // any time.
    std::string path = ReadOverride(&FolderOverrides::bundle);
    if (!path.empty())
        return path;
    // The executable does not move while the process runs.
    static const std::string executableFolder = ExecutableFolder();
    return executableFolder;
}

void SetBundlePath(const std::string& path)
{
    WriteOverride(&FolderOverrides::bundle, path);
}

// Order is priority: the folder beside the program, then the installed tree, then the XDG
// directories in their listed order. The first entry is added unconditionally, so the list is
// never empty.
std::vector<std::string> GetDataFolderCandidates()
{
    const std::string bundle = GetBundlePath();
    std::vector<std::string> folders = {AppendPathName(bundle, PlatformNames::kDataFolder)};
    // The installed program finds the installed data by the same relative path wherever
    // the installed tree was put.
    if (!bundle.empty())
        folders.push_back(CanonicalizePath(AppendPathName(bundle, kInstalledDataFromProgram), false));
    // A variable that is set but empty counts as unset and takes the default list.
    const char* list = std::getenv(PlatformNames::kXdgDataDirs);
    const std::string dirs = list != nullptr && list[0] != '\0' ? list : PlatformNames::kXdgDataDirsDefault;
    // Relative entries are invalid by the XDG rules.
    for (const std::string& dir : FindSeparatedPathComponents(dirs.c_str(), dirs.size(), ':'))
        if (dir[0] == '/')
            folders.push_back(AppendPathName(dir, PlatformNames::kApplicationFolder));
    return folders;
}

std::string GetDataFolderPath()
{
    std::string path = ReadOverride(&FolderOverrides::data);
    if (!path.empty())
        return path;
    const std::vector<std::string> folders = GetDataFolderCandidates();
    for (const std::string& folder : folders)
        if (HoldsMainData(folder))
            return folder;
    // With no main data file anywhere, the folder beside the program is returned, so a result does
    // not prove that the data exists.
    return folders.front();
}

void SetDataFolderPath(const std::string& path)
{
    WriteOverride(&FolderOverrides::data, path);
}

std::string GetDocumentsPath()
{
    return FolderOrOverride(&FolderOverrides::documents, PlatformNames::kXdgDataHome,
                            PlatformNames::kXdgDataHomeDefault);
}

std::string GetLibraryPath()
{
    return FolderOrOverride(&FolderOverrides::library, PlatformNames::kXdgStateHome,
                            PlatformNames::kXdgStateHomeDefault);
}

std::string GetCachesPath()
{
    return FolderOrOverride(&FolderOverrides::caches, PlatformNames::kXdgCacheHome,
                            PlatformNames::kXdgCacheHomeDefault);
}

void SetDocumentsPathOverride(const std::string& path)
{
    WriteOverride(&FolderOverrides::documents, path);
}

void SetLibraryPathOverride(const std::string& path)
{
    WriteOverride(&FolderOverrides::library, path);
}

void SetCachesPathOverride(const std::string& path)
{
    WriteOverride(&FolderOverrides::caches, path);
}

// The library folder is not among the registered queries; it is reached through GetLibraryPath.
void RegisterPlatformFolders()
{
    ApplicationFolderQueries queries;
    queries.bundlePath = &GetBundlePath;
    queries.dataFolder = &GetDataFolderPath;
    queries.documentsPath = &GetDocumentsPath;
    queries.cachesPath = &GetCachesPath;
    RegisterApplicationFolderQueries(queries);
}

void UnregisterPlatformFolders()
{
    RegisterApplicationFolderQueries(ApplicationFolderQueries());
}
