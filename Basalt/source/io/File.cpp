/*
 * Keeps the process-wide folder paths and wraps POSIX file calls so that failures become
 * IOException with the errno text. The functions directly in io mostly take full paths; those in
 * appdata and cache take names, turn them into full paths with resolveInside and hand them to the
 * io function of the same kind. The cache functions that create something first make sure that the
 * cache folder exists. The folder paths are shared without a lock, so they must be set before
 * other threads use them.
 */
#include "Basalt/source/io/File.h"

#include "Basalt/source/io/FileInputStream.h"
#include "Basalt/source/io/FileOutputStream.h"
#include "Basalt/source/io/FindFile.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/io/PathName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace io
{
namespace
{
// An empty cache path means "not chosen yet"; getCachePath fills it in on first use.
struct Folders
{
    std::string resource = ".";
    std::string appData = ".";
    std::string cache;
};

// Never destroyed: the SDK's worker threads still resolve files (the registry's last write)
// while the process exits, after function statics are gone.
Folders& folders()
{
    static Folders* instance = new Folders;
    return *instance;
}

// The caller passes errno by value, because building the message may call functions that overwrite
// it.
[[noreturn]] void throwErrno(const char* text, const std::string& path, int error)
{
    throw IOException(lang::Format(text, path, error, std::strerror(error)));
}

struct stat statOrThrow(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throwErrno("Failed to stat file '{0}' with errno {1} ({2})", path, errno);
    return status;
}

// nftw gives its callback no user argument, so the errno of a failed removal travels back to
// remove() through this variable. Being per thread, it keeps parallel removals apart.
thread_local int g_RemoveError = 0;

// Callback for nftw. With FTW_DEPTH a folder arrives as FTW_DP after its content, when rmdir can
// succeed; files and links go to unlink. Returning 1 stops the walk at the first failure, with the
// entries removed so far gone.
int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    const int result = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    if (result != 0)
    {
        g_RemoveError = errno;
        return 1;
    }
    return 0;
}

void ensureCacheFolder()
{
    if (!isDirectory(getCachePath()))
        createDirectory(getCachePath(), 1);
}
} // namespace

const std::string& getResourcePath()
{
    return folders().resource;
}

void setResourcePath(const std::string& path)
{
    folders().resource = path;
}

const std::string& getAppDataPath()
{
    return folders().appData;
}

void setAppDataPath(const std::string& path)
{
    folders().appData = path;
}

const std::string& getCachePath()
{
    Folders& f = folders();
    // The default is derived once and then kept, so a later setAppDataPath does not move the
    // cache. An application-data folder "/data" gives "/data/Basalt-Cache".
    if (f.cache.empty())
        f.cache = PathName(f.appData, "Basalt-Cache").getPath();
    return f.cache;
}

void setCachePath(const std::string& path)
{
    // Setting an empty path brings the default back, derived again on the next getCachePath call.
    folders().cache = path;
}

bool exists(const std::string& path)
{
    // Any failure of access counts as missing, whereas isDirectory and isFile throw for errors
    // other than a missing path.
    return ::access(path.c_str(), F_OK) == 0;
}

int32_t getFileSize(const std::string& path)
{
    return static_cast<int32_t>(statOrThrow(path).st_size);
}

int64_t getModificationTime(const std::string& path)
{
    return static_cast<int64_t>(statOrThrow(path).st_mtime);
}

void touch(const std::string& path)
{
    if (::utime(path.c_str(), nullptr) == 0)
        return;
    if (errno != ENOENT)
        throwErrno("utime() failed for file '{0}' with errno {1} ({2})", path, errno);
    // There is no O_TRUNC, so a file that another process creates after the utime call keeps its
    // content.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        throwErrno("open() failed for file '{0}' with errno {1} ({2})", path, errno);
    if (::close(file) != 0)
        throwErrno("close() failed for file '{0}' with errno {1} ({2})", path, errno);
}

bool isDirectory(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
    {
        // A missing path, or one that runs through a plain file, is an ordinary "no". Other
        // errors, such as a denied search permission, leave the answer open and therefore throw.
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throwErrno("Failed to check if {0} is a directory with errno {1} ({2})", path, errno);
    }
    return S_ISDIR(status.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throwErrno("Failed to check if {0} is a file with errno {1} ({2})", path, errno);
    }
    return S_ISREG(status.st_mode);
}

void remove(const std::string& path)
{
    const char* text = "Failed to remove {0} with errno {1} ({2})";
    struct stat status;
    // The status follows a link; unlink and the physical walk below remove the link
    // itself, never what it points to. A dangling link counts as missing.
    if (::stat(path.c_str(), &status) != 0)
        throwErrno(text, path, ENOENT);
    if (S_ISREG(status.st_mode))
    {
        if (::unlink(path.c_str()) != 0)
            throwErrno(text, path, errno);
        return;
    }
    // Other kinds of entry, such as sockets, are reported as missing and left in place.
    if (!S_ISDIR(status.st_mode))
        throwErrno(text, path, ENOENT);
    // Cleared first, so that an error from an earlier removal on this thread is not reported for
    // this one.
    g_RemoveError = 0;
    // A nonzero g_RemoveError means that the callback failed; otherwise nftw itself failed and
    // errno holds the reason. The 16 limits how many folders nftw holds open at once. FTW_PHYS
    // keeps the walk from entering linked folders.
    if (::nftw(path.c_str(), &removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
        throwErrno(text, path, g_RemoveError != 0 ? g_RemoveError : errno);
}

void rename(const std::string& from, const std::string& to)
{
    // An existing file at the target is replaced in one step; both paths must be on the same file
    // system.
    if (::rename(from.c_str(), to.c_str()) != 0)
    {
        const int error = errno;
        throw IOException(
            lang::Format("Failed to rename '{0}' to '{1}' with errno {2} ({3})", from, to, error, std::strerror(error)));
    }
}

void createDirectory(const std::string& path, int32_t recursive)
{
    // Calls createParentDirectories, which calls back with the parent. For "a/b/c" with nothing
    // present, the calls go down to "a", whose parent is empty, and then create "a", "a/b" and
    // "a/b/c" in that order.
    if (recursive == 1)
        createParentDirectories(path);
    if (::mkdir(path.c_str(), 0777) != 0)
    {
        // Saved before isDirectory runs, whose stat may overwrite errno. A folder that already
        // exists, perhaps just made by another thread, counts as success; a file of that name does
        // not.
        const int error = errno;
        if (error == EEXIST && isDirectory(path))
            return;
        throwErrno("Failed to create directory {0} with errno {1} ({2})", path, error);
    }
}

void createParentDirectories(const std::string& path)
{
    const PathName parent = PathName(path).getParent();
    const std::string parentPath = parent.getPath();
    // An empty parent ends the recursion: it stands for the current folder or for the root, as
    // with "a" or "/a".
    if (!parentPath.empty() && !isDirectory(parentPath))
        createDirectory(parentPath, 1);
}

void setExcludeFromBackupFlag_iOS(const std::string&, bool)
{
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    return PathName(folder, name).getPath();
}

// Checks the raw name before PathName sees it, because PathName would fold "a/../b" into "b" and
// hide the ".." segment. An empty name yields the folder itself with a trailing "/".
std::string resolveInside(const std::string& folder, const std::string& name)
{
    std::string relative = name;
    if (!relative.empty() && (relative[0] == '/' || relative[0] == '\\'))
        relative.erase(0, 1);
    // One leading separator was dropped above; a second one, as in "//a", is refused.
    bool refused = !relative.empty() && (relative[0] == '/' || relative[0] == '\\');
    size_t start = 0;
    // The bound includes start equal to the size, which handles an empty name or a trailing
    // separator as one last empty segment.
    while (!refused && start <= relative.size())
    {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = relative.size();
        // Whole segments are compared, so "a..b" passes while "a/.." is refused at its second
        // segment. Both kinds of slash end a segment, since PathName later turns "\\" into "/".
        refused = relative.compare(start, end - start, "..") == 0;
        start = end + 1;
    }
    if (refused)
        throw IOException(lang::Format("Name '{0}' leaves its folder", name));
    return PathName(folder, relative).getPath();
}

namespace appdata
{
bool isDirectory(const std::string& name)
{
    // The io:: is needed here and in the functions below: without it the call would find the
    // function of the same name in the inner namespace, that is, itself.
    return io::isDirectory(resolveInside(getAppDataPath(), name));
}

void createDirectory(const std::string& name, int32_t recursive)
{
    io::createDirectory(resolveInside(getAppDataPath(), name), recursive);
}

bool exists(const std::string& name)
{
    return io::exists(resolveInside(getAppDataPath(), name));
}
} // namespace appdata

namespace cache
{
lang::Ptr<FileInputStream> openInput(const std::string& name)
{
    return lang::Ptr<FileInputStream>(new FileInputStream(resolveInside(getCachePath(), name)));
}

lang::Ptr<FileOutputStream> openOutput(const std::string& name, int32_t createFolders)
{
    // Resolved first, so that a refused name throws before any folder is created.
    const std::string path = resolveInside(getCachePath(), name);
    ensureCacheFolder();
    if (createFolders == 1)
        createParentDirectories(path);
    // Opening truncates an existing file, so its old content is gone before the first write.
    lang::Ptr<FileOutputStream> stream(new FileOutputStream(path));
    setExcludeFromBackupFlag_iOS(path, true);
    return stream;
}

bool isDirectory(const std::string& name)
{
    return io::isDirectory(resolveInside(getCachePath(), name));
}

bool isFile(const std::string& name)
{
    return io::isFile(resolveInside(getCachePath(), name));
}

int32_t getFileSize(const std::string& name)
{
    return io::getFileSize(resolveInside(getCachePath(), name));
}

int64_t getModificationTime(const std::string& name)
{
    return io::getModificationTime(resolveInside(getCachePath(), name));
}

void touch(const std::string& name)
{
    io::touch(resolveInside(getCachePath(), name));
}

void remove(const std::string& name)
{
    io::remove(resolveInside(getCachePath(), name));
}

void rename(const std::string& from, const std::string& to)
{
    io::rename(resolveInside(getCachePath(), from), resolveInside(getCachePath(), to));
}

void createDirectory(const std::string& name, int32_t recursive)
{
    const std::string path = resolveInside(getCachePath(), name);
    // With recursive 0 only the last folder of the name is created, so the cache folder has to
    // exist already.
    ensureCacheFolder();
    io::createDirectory(path, recursive);
}

void listFiles(std::vector<DirEntry>& result, const std::string& folder, const std::string& pattern,
               int32_t typeFlags, int32_t recursive)
{
    // The resulting paths are relative to the given folder, not to the cache folder.
    io::listFiles(result, resolveInside(getCachePath(), folder), pattern, typeFlags, recursive);
}
} // namespace cache

lang::Ptr<FileInputStream> openInputStream(const std::string& name)
{
    return cache::openInput(name);
}

lang::Ptr<FileOutputStream> openOutputStream(const std::string& name, bool createParents)
{
    return cache::openOutput(name, createParents ? 1 : 0);
}

std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& filter, int32_t typeFlags,
                                    int32_t recursive)
{
    std::vector<DirEntry> entries;
    cache::listFiles(entries, folder, filter, typeFlags, recursive);
    return entries;
}
} // namespace io
