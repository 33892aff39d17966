/*
 * Resolves relative paths against one process-wide string under a mutex and performs whole-file
 * and folder operations with POSIX calls. Status checks go through StatResolved; reads then open a
 * stream and test the opened file again, because the name may have come to mean something else in
 * between. Replacement writes a temporary file beside the target and renames it, in a fixed order
 * of write, sync, close and rename. Deleting, creating nested folders and testing for locks are
 * recursive and build on the listing and path-joining helpers.
 */
#include "Runtime/Files/FileUtilities.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "foundation/Logging/LogAssert.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex gCurrentDirectoryMutex;
std::string gCurrentDirectory;

// Longer paths cannot name anything; refusing them early also bounds the recursion
// of CreateDirectoryRecursive.
bool IsPathTooLong(const std::string& path)
{
    return path.size() >= PATH_MAX;
}

// Follows symbolic links, so a link to a file counts as a file. A missing path, an unreadable one
// and one that is too long all give false.
bool StatResolved(const std::string& path, struct stat& info)
{
    // Must live as long as `resolved`, which refers to it when the path is relative.
    std::string scratch;
    const std::string& resolved = ResolveFilePath(path, scratch);
    if (IsPathTooLong(resolved))
        return false;
    return ::stat(resolved.c_str(), &info) == 0;
}

bool IsIgnoredFolderEntry(const char* name)
{
    const size_t length = std::strlen(name);
    // The leading dot also covers "." and "..", which keeps IsFileOrDirectoryInUse from recursing
    // into the folder itself or its parent.
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    if (length == 3 && StrNICmp(name, "cvs", 3) == 0)
        return true;
    return length >= 4 && StrNICmp(name + length - 4, ".tmp", 4) == 0;
}

// Works depth first and stops at the first failure; what was deleted before that stays deleted.
// The folder stays open during the recursion, so each level of nesting holds one descriptor.
bool DeleteRecursive(const std::string& path)
{
    struct stat info;
    // lstat describes a link itself, so a link to a folder is unlinked below and its target is
    // left alone.
    if (IsPathTooLong(path) || ::lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return false;
    bool ok = true;
    while (dirent* entry = ::readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!DeleteRecursive(AppendPathName(path, entry->d_name)))
        {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    // rmdir accepts only an empty folder, so it has to come after the loop.
    return ok && ::rmdir(path.c_str()) == 0;
}

// The file-creation mask without changing it (umask() would race with other threads).
mode_t CurrentUmask()
{
    // Used when the status file cannot be opened or has no "Umask:" line.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), status))
        {
            if (std::strncmp(line, "Umask:", 6) == 0)
            {
                // The field is octal text, and strtoul skips the blanks before it: "0022" gives
                // 022, which is 18 in decimal.
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

// One write() may accept fewer bytes than asked, so the loop moves on by the count returned until
// nothing is left.
bool WriteAll(int fd, const unsigned char* data, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0)
        {
            // An interrupted call has written nothing, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Relaxed access is enough, as the flag does not announce any other data.
std::atomic<bool> s_SyncToStorage{true};

// Makes the rename itself durable.
void SyncParentDirectory(const std::string& path)
{
    if (!s_SyncToStorage.load(std::memory_order_relaxed))
        return;
    const std::string parent = DeleteLastPathNameComponent(path);
    // The parent is empty for both "/a" and "a": the first lies in the root, the second in the
    // working directory. `path` is not empty here, because a rename to it has succeeded.
    const char* folder = !parent.empty() ? parent.c_str() : (path.front() == '/' ? "/" : ".");
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

// Does not change the working directory of the process; only paths that pass through
// ResolveFilePath are affected.
void SetCurrentDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gCurrentDirectoryMutex);
    gCurrentDirectory = path;
}

void ClearCurrentDirectory()
{
    SetCurrentDirectory(std::string());
}

std::string GetCurrentDirectory()
{
    std::lock_guard<std::mutex> lock(gCurrentDirectoryMutex);
    return gCurrentDirectory;
}

// The current directory is joined in place under its lock, without a copy of its own: the
// level loads resolve every file they open.
std::string ResolveFilePath(const std::string& path)
{
    // The empty test must come first, as front() needs a character. An empty path resolves to the
    // current directory itself.
    if (!path.empty() && path.front() == '/')
        return path;
    std::lock_guard<std::mutex> lock(gCurrentDirectoryMutex);
    return AppendPathName(gCurrentDirectory, path);
}

// The result refers to one of the two arguments, so both must outlive it. An absolute path leaves
// `scratch` untouched.
const std::string& ResolveFilePath(const std::string& path, std::string& scratch)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::lock_guard<std::mutex> lock(gCurrentDirectoryMutex);
    scratch = AppendPathName(gCurrentDirectory, path);
    return scratch;
}

bool ReadFileToBuffer(const std::string& path, void* buffer, size_t length)
{
    File file;
    if (!file.Open(path, FilePermission::Read))
        return false;
    // Checked before the read, so a file that is too short leaves the buffer unchanged. A longer
    // file passes and gives its first `length` bytes.
    bool ok = GetFileLength(path) >= length;
    if (ok)
        ok = file.Read(0, buffer, length) == length;
    file.Close();
    return ok;
}

bool ReadTextFile(const std::string& path, std::string& text)
{
    // The string is left as it was when nothing could be read, emptied on a short read.
    struct stat named;
    // Tested by name before opening, because opening a pipe for reading would wait for a writer.
    if (!StatResolved(path, named) || !S_ISREG(named.st_mode) || static_cast<uint64_t>(named.st_size) > kReadTextFileLimit)
        return false;
    FILE* stream = OpenFile(path, FilePermission::Read);
    if (stream == nullptr)
        return false;
    struct stat info;
    // Tests the file actually opened, which may differ from the one named a moment ago; the length
    // is taken from here too.
    if (::fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
    {
        std::fclose(stream);
        return false;
    }
    const size_t length = static_cast<size_t>(info.st_size);
    if (length > kReadTextFileLimit)
    {
        std::fclose(stream);
        return false;
    }
    text.resize(length);
    const size_t count = length == 0 ? 0 : std::fread(&text[0], 1, length, stream);
    std::fclose(stream);
    if (count != length)
    {
        text.clear();
        return false;
    }
    return true;
}

void SetFileSyncToStorage(bool sync)
{
    s_SyncToStorage.store(sync, std::memory_order_relaxed);
}

bool WriteBytesToFile(const void* data, size_t length, const std::string& path)
{
    const std::string target = ResolveFilePath(path);
    // The temporary name ends in ".tmp" so folder listings skip it.
    std::string temporary = target + ".XXXXXX.tmp";
    // The 4 is the length of ".tmp". mkostemps replaces the six X characters in place, so
    // `temporary` then holds the real name for the rename and the unlink.
    const int fd = IsPathTooLong(temporary) ? -1 : ::mkostemps(&temporary[0], 4, O_CLOEXEC);
    if (fd < 0)
    {
        ZZ_LOG_ERROR("Failed to open file at path: %s", path.c_str());
        return false;
    }
    // mkostemps creates the file for its owner alone; this gives it the mode of an ordinary new
    // file, such as 0644 with a mask of 022.
    bool ok = ::fchmod(fd, 0666 & ~CurrentUmask()) == 0;
    ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), length);
    // The bytes must reach storage before the rename, or a power cut could leave the new name on
    // incomplete contents.
    ok = ok && (!s_SyncToStorage.load(std::memory_order_relaxed) || ::fsync(fd) == 0);
    // Closes whatever happened before, so the descriptor does not leak, and counts a failed close
    // as a failed write.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // Failures in here do not change the result, since the file has already been replaced.
    SyncParentDirectory(target);
    return true;
}

// An empty file, a folder and a missing file all give 0, so callers cannot tell them apart by the
// length.
uint64_t GetFileLength(const std::string& path)
{
    struct stat named;
    if (!StatResolved(path, named) || !S_ISREG(named.st_mode))
        return 0;
    FILE* stream = OpenFile(path, FilePermission::Read);
    if (stream == nullptr)
        return 0;
    struct stat info;
    const uint64_t length = (::fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
                                ? static_cast<uint64_t>(info.st_size)
                                : 0;
    std::fclose(stream);
    return length;
}

bool IsFileCreated(const std::string& path)
{
    struct stat info;
    return StatResolved(path, info) && S_ISREG(info.st_mode);
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat info;
    return StatResolved(path, info) && S_ISDIR(info.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    struct stat info;
    if (StatResolved(path, info))
    {
        if (S_ISREG(info.st_mode))
            return false;
        if (S_ISDIR(info.st_mode))
            return true;
    }
    const std::string resolved = ResolveFilePath(path);
    if (IsPathTooLong(resolved))
        return false;
    return ::mkdir(resolved.c_str(), 0755) == 0;
}

// Climbs until a parent exists, then creates downwards. With only "a" present, "a/b/c" first makes
// "a/b" and then itself.
bool CreateDirectoryRecursive(const std::string& path)
{
    if (IsPathTooLong(path))
        return false;
    const std::string parent = DeleteLastPathNameComponent(path);
    if (!IsDirectoryCreated(parent))
    {
        // The parent of a single name is the current directory, which is not created here; this
        // also ends the recursion.
        if (path.find('/') == std::string::npos)
            return false;
        if (!CreateDirectoryRecursive(parent))
            return false;
    }
    // Also reached for "a/b/": its parent "a/b" was just made and is the same folder.
    if (IsDirectoryCreated(path))
        return true;
    if (IsFileCreated(path))
        return false;
    return CreateDirectory(path);
}

bool GetFolderContents(const std::string& path, std::set<std::string>& names)
{
    const std::string resolved = ResolveFilePath(path);
    DIR* dir = IsPathTooLong(resolved) ? nullptr : ::opendir(resolved.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* entry = ::readdir(dir))
    {
        if (IsIgnoredFolderEntry(entry->d_name))
            continue;
        // Joined to the path as given, not the resolved one, so relative entries can be passed
        // back to these functions. The set is not cleared first.
        names.insert(AppendPathName(path, entry->d_name));
    }
    ::closedir(dir);
    return true;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteRecursive(ResolveFilePath(path));
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    if (IsPathTooLong(from) || IsPathTooLong(to))
        return false;
    // rename cannot cross file systems; such a move returns false and nothing is copied.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Entries skipped by GetFolderContents, such as "*.tmp", are not examined, and a missing path is
// not in use.
bool IsFileOrDirectoryInUse(const std::string& path)
{
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> entries;
        GetFolderContents(path, entries);
        for (const std::string& entry : entries)
            if (IsFileOrDirectoryInUse(entry))
                return true;
        return false;
    }
    if (!IsFileCreated(path))
        return false;
    FILE* stream = OpenFile(path, FilePermission::Read);
    if (stream == nullptr)
    {
        ZZ_LOG_ERROR("Failed to open file at path: %s", path.c_str());
        // A file that cannot be opened counts as in use, the cautious answer.
        return true;
    }
    bool inUse = true;
    // LOCK_NB returns at once instead of waiting. flock is advisory: a file that is merely open
    // elsewhere, without such a lock, is reported as free.
    if (::flock(fileno(stream), LOCK_EX | LOCK_NB) == 0)
    {
        ::flock(fileno(stream), LOCK_UN);
        inUse = false;
    }
    std::fclose(stream);
    return inUse;
}
