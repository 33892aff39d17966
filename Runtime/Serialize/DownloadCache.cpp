/*
 * Finds, measures, trims and locks the folders that hold downloaded files. The registry builds the
 * shared cache on its first use; Create renews the stored expiration, Init reads it back, and a
 * scan thread feeds each entry folder through AddEntry into m_Index, which is ordered by write
 * time. FreeSpace later walks that index from its oldest end. m_Mutex covers the index, while
 * m_TotalSize and the two flags are atomics, so they can be read without it. Work in a folder is
 * announced through a flock on a file inside it, which IsDownloadPathLocked probes before
 * FreeSpace or the temporary clean-up deletes.
 */
#include "Runtime/Serialize/DownloadCache.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/SHA1.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Built by the first GetDownloadCacheRegistry call and set back to null by the release, after
// which the next call builds a new registry.
DownloadCacheRegistry* s_DownloadCacheRegistry = nullptr;

void ExcludeWithPlatformAttribute(const std::string& path)
{
    SetDoNotBackUp(path.c_str());
}

// Atomic because the scan thread reads it through WriteInfoText while another thread may be
// storing a new function.
std::atomic<ExcludeFromBackupFunction> s_ExcludeFromBackup{&ExcludeWithPlatformAttribute};

int64_t CurrentTime()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Cuts at '\n' and drops it. A final newline adds no empty line, so "a\nb\n" gives two lines,
// while an empty line in the middle is kept and empty text gives none.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Leaves value untouched on failure, which lets callers keep a default. Text after the digits is
// accepted, so "12abc" gives 12; empty text, no digits or a number beyond 64 bits fails.
bool ParseInteger(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    // strtoll reports overflow through errno and does not clear it on success, so an older error
    // would otherwise look like a failure here.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str())
        return false;
    value = parsed;
    return true;
}

// Opens, marks as excluded from backups, writes and closes; the text's length or 0.
size_t WriteInfoText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    // Runs once fopen has created the file, so there is a file to mark, and before any content is
    // in it.
    if (ExcludeFromBackupFunction exclude = s_ExcludeFromBackup.load())
        exclude(path);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only at the close, so its failure counts as a failed
    // write. The close also runs after a short write, so the handle is not leaked.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? text.size() : 0;
}

// Reads the layout WriteInfo produces: expiration, version, oldest write time. "5000\n1\n3000\n"
// sets expiration to 5000 and oldest to 3000. A file with just the first line is accepted; a
// second line must be a version of at least 1 and be followed by a third. The expiration may
// already be set when the result is false.
bool ReadCacheInfo(const std::string& folder, int64_t& expiration, int64_t& oldest)
{
    std::string text;
    if (!ReadTextFile(AppendPathName(folder, DownloadCacheNames::kInfoFile), text))
        return false;
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return false;
    int64_t value = 0;
    if (ParseInteger(lines[0], value))
        expiration = value;
    if (lines.size() >= 2)
    {
        int64_t version = 0;
        if (!ParseInteger(lines[1], version) || version < 1 || lines.size() < 3)
            return false;
        if (ParseInteger(lines[2], value))
            oldest = value;
    }
    return true;
}

// Probes by trying to take the lock without waiting and giving it back at once. A flock belongs to
// the open file, not to the process, so a DownloadFolderLock held elsewhere in this process is
// noticed too. A file that cannot be opened counts as locked, which keeps it from being deleted.
bool IsFileLocked(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    bool locked = true;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
    {
        ::flock(descriptor, LOCK_UN);
        locked = false;
    }
    ::close(descriptor);
    return locked;
}
} // namespace

void SetExcludeFromBackupFunction(ExcludeFromBackupFunction function)
{
    s_ExcludeFromBackup.store(function);
}

// Descends into folders and stops at the first locked file. An empty folder is not locked.
bool IsDownloadPathLocked(const std::string& path)
{
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> items;
        GetFolderContents(path, items);
        for (const std::string& item : items)
            if (IsDownloadPathLocked(item))
                return true;
        return false;
    }
    // The existence test comes first because IsFileLocked would report a missing file as locked.
    return IsFileCreated(path) && IsFileLocked(path);
}

uint64_t GetFolderSize(const std::string& path)
{
    if (!IsDirectoryCreated(path))
        return 0;
    std::set<std::string> items;
    if (!GetFolderContents(path, items))
        return 0;
    uint64_t total = 0;
    // Files are measured directly, since GetFolderSize returns 0 for a path that is not a folder.
    for (const std::string& item : items)
        total += IsDirectoryCreated(item) ? GetFolderSize(item) : GetFileLength(item);
    return total;
}

std::string GetDownloadCacheRoot()
{
    const std::string library = GetLibraryPath();
    return library.empty() ? std::string() : AppendPathName(library, DownloadCacheNames::kRootFolder);
}

// With create false the path is merely composed and need not exist. The name may have several
// components, such as "Temp/x". An empty result means there is no Library folder or the folder
// could not be made.
std::string GetDownloadCachePath(const std::string& name, bool create)
{
    const std::string root = GetDownloadCacheRoot();
    // Without a Library folder there is no cache: relative paths would land in the data folder.
    if (root.empty())
        return std::string();
    if (name.empty() && !create)
        return root;
    const std::string path = name.empty() ? root : AppendPathName(root, name);
    if (create && !IsDirectoryCreated(path) && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

// A fresh GUID gives parallel downloads separate folders. The result is empty when the folder
// could not be created. The user should hold a DownloadFolderLock on it, because building the
// registry deletes temporary folders that are not locked.
std::string GetDownloadTempFolder()
{
    GUID guid;
    CreateGUID(guid);
    return GetDownloadCachePath(std::string(DownloadCacheNames::kTempFolder) + "/" + GUIDToString(guid), true);
}

bool MoveDownloadFolder(const std::string& from, const std::string& to)
{
    return MoveFileOrDirectory(from, to);
}

// For the names a and b at time 5000 the text is "-1\n5000\n2\na\nb\n". The negative first line
// tells an entry's file from the cache's own, which starts with an expiration time. Newlines
// separate the names, so a name must not contain one.
size_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names)
{
    std::string text = "-1\n" + std::to_string(CurrentTime()) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    return WriteInfoText(AppendPathName(folder, DownloadCacheNames::kInfoFile), text);
}

bool ReadEntryInfo(const std::string& folder, int64_t& writeTime, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadTextFile(AppendPathName(folder, DownloadCacheNames::kInfoFile), text))
        return false;
    const std::vector<std::string> lines = SplitLines(text);
    int64_t marker = 0;
    if (lines.empty() || !ParseInteger(lines[0], marker) || marker >= 0)
        return false;
    if (lines.size() < 2)
        return false;
    int64_t time = 0;
    if (ParseInteger(lines[1], time))
        writeTime = time;
    if (lines.size() < 3)
        return false;
    // A caller that wants just the time stops here; the count is then not checked, merely that its
    // line exists.
    if (names == nullptr)
        return true;
    int64_t count = 0;
    // The count must fit the lines that follow the three header lines: with 5 lines it may be at
    // most 2. At least 3 lines are known to exist, so the subtraction cannot wrap, and the sign is
    // tested before the cast.
    if (!ParseInteger(lines[2], count) || count < 0 || static_cast<uint64_t>(count) > lines.size() - 3)
        return false;
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

// Does not wait: when another holder has the lock, the descriptor is closed and IsHeld is false.
// O_CLOEXEC keeps a started program from inheriting the descriptor and with it the lock.
DownloadFolderLock::DownloadFolderLock(const std::string& folder)
{
    const std::string path = AppendPathName(folder, DownloadCacheNames::kLockFile);
    m_Descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_Descriptor >= 0 && ::flock(m_Descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(m_Descriptor);
        m_Descriptor = -1;
    }
}

// The lock file itself stays in the folder; what protects the folder is the held flock, not the
// file's presence.
DownloadFolderLock::~DownloadFolderLock()
{
    if (m_Descriptor >= 0)
    {
        ::flock(m_Descriptor, LOCK_UN);
        ::close(m_Descriptor);
    }
}

DownloadCache::DownloadCache()
{
    m_ScanThread.SetName("ZozezCacheScan");
}

DownloadCache::~DownloadCache()
{
    // Either flag ends the scan loop, but they are looked at between entries, so the join may last
    // as long as measuring one entry. The join must come before the index is cleared and the
    // members go away, since the scan uses both.
    m_Ready.store(true, std::memory_order_release);
    m_QuitScan.store(true, std::memory_order_release);
    m_ScanThread.WaitForExit(true);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Index.clear();
}

void DownloadCache::Create(const std::string& name, int64_t maximumSize, bool applicationSpecific)
{
    // GetFolder builds its path from m_Name, so the name is set before the folder is looked up.
    // Renewing before Init matters too, because Init reads the expiration back from the file.
    m_Name = name;
    if (IsDirectoryCreated(GetFolder(std::string(), false)))
        WriteInfo(true);
    m_MaximumSize = maximumSize;
    m_ApplicationSpecific = applicationSpecific;
    Init(name, true);
}

void DownloadCache::Init(const std::string& name, bool startScan)
{
    m_Name = name;
    // This default stands when the file is missing or its first line is not a number, because
    // ReadCacheInfo then leaves the variable alone.
    m_ExpirationTime = CurrentTime() + m_ExpirationDelay;
    int64_t oldest = 0;
    ReadCacheInfo(GetFolder(std::string(), false), m_ExpirationTime, oldest);
    if (!startScan)
    {
        m_Ready.store(true, std::memory_order_release);
        return;
    }
    // Scan stops as soon as it sees the ready flag, so the flag must be down before the thread
    // starts.
    m_Ready.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A repeated Init counts from zero; otherwise the scan would add the same folders a second
        // time.
        m_TotalSize.store(0, std::memory_order_release);
        m_Index.clear();
    }
    // Without a thread nobody would raise the flag, so the cache is declared ready with an empty
    // index.
    if (!m_ScanThread.Run(&DownloadCache::ScanEntry, this))
        m_Ready.store(true, std::memory_order_release);
}

int32_t DownloadCache::ScanEntry(void* userData)
{
    static_cast<DownloadCache*>(userData)->Scan();
    return 0;
}

// Runs on the scan thread. Measuring happens without m_Mutex, and AddEntry takes the mutex itself
// for each folder, so it must not be called with the mutex held. An interrupted scan still writes
// the info file and raises the ready flag.
void DownloadCache::Scan()
{
    std::set<std::string> items;
    GetFolderContents(GetFolder(std::string(), false), items);
    for (const std::string& item : items)
    {
        if (m_Ready.load(std::memory_order_acquire) || m_QuitScan.load(std::memory_order_acquire))
            break;
        // Plain files beside the entries, such as the cache's own info file, are not entries.
        if (IsDirectoryCreated(item))
            AddEntry(item, GetFolderSize(item));
    }
    // WriteInfo reads m_Index without locking, so the lock is taken for it here.
    std::lock_guard<std::mutex> lock(m_Mutex);
    WriteInfo(false);
    m_Ready.store(true, std::memory_order_release);
}

void DownloadCache::WaitForScan()
{
    m_ScanThread.WaitForExit(false);
}

std::string DownloadCache::GetFolder(const std::string& name, bool create) const
{
    return GetDownloadCachePath(name.empty() ? m_Name : AppendPathName(m_Name, name), create);
}

// For "dir/pack.bin?x=1" and version 3 in a cache that is not application-specific, the hashed
// text is "pack.bin@3"; with version 0 it is "pack.bin".
std::string DownloadCache::EntryFolderName(const std::string& url, int32_t version) const
{
    // The file name names the entry: the last path component, cut at its first '?'. The
    // same file from another host or folder is the same entry; the version tells them apart.
    const size_t slash = url.rfind('/');
    std::string text = slash == std::string::npos ? url : url.substr(slash + 1);
    // Without a '?' find returns npos, for which erase would throw; the minimum turns it into the
    // text's length, and nothing is erased.
    text.erase(std::min(text.find('?'), text.size()));
    if (m_ApplicationSpecific)
        text += m_ApplicationText;
    if (version != 0)
    {
        // The longest suffix, "@-2147483648", takes 12 characters and the terminator.
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "@%d", version);
        text += suffix;
    }
    std::string digest;
    ComputeSHA1HexDigest(digest, text.data(), text.size());
    return digest;
}

void DownloadCache::AddEntry(const std::string& folder, uint64_t size)
{
    int64_t writeTime = 0;
    // The result is ignored because a time can be delivered even when the rest of the file is bad.
    // With no readable time writeTime stays 0: such an entry does not expire, but it sorts ahead
    // of entries with a positive time and FreeSpace reaches it earlier.
    ReadEntryInfo(folder, writeTime, nullptr);
    // With the clock at 20000000 and the delay of 12960000 the limit is 7040000: a time of 7039999
    // is deleted, 7040000 is kept.
    if (writeTime > 0 && writeTime < CurrentTime() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TotalSize.fetch_add(size, std::memory_order_acq_rel);
    // Several entries can be written in the same second, hence a multimap.
    m_Index.emplace(writeTime, EntryRecord{folder, size, writeTime});
}

// Deletes nothing when the bytes already fit. With a maximum of 100, a total of 90 and 30 needed,
// removing an entry of 20 leaves 70 and the loop ends. Entries that are locked or cannot be
// deleted stay indexed and counted. The mutex is held throughout, so GetEntries and AddEntry wait
// for the deletions.
bool DownloadCache::FreeSpace(int64_t bytesNeeded)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto fits = [&] {
        // Computed in 128 bits: maximum minus total must not wrap for any sizes.
        return static_cast<__int128>(m_MaximumSize) - static_cast<__int128>(m_TotalSize.load()) >=
               static_cast<__int128>(bytesNeeded);
    };
    for (auto it = m_Index.begin(); it != m_Index.end() && !fits();)
    {
        const EntryRecord& record = it->second;
        const bool exists = IsDirectoryCreated(record.folder) || IsFileCreated(record.folder);
        // An entry whose folder has already vanished also leaves the index, so its bytes stop
        // being counted.
        bool gone = !exists;
        if (exists && !IsDownloadPathLocked(record.folder))
            gone = DeleteFileOrDirectory(record.folder);
        if (!gone)
        {
            ++it;
            continue;
        }
        // The record lives inside the map node, so its size must be used before the erase.
        m_TotalSize.fetch_sub(record.size, std::memory_order_acq_rel);
        it = m_Index.erase(it);
    }
    return fits();
}

// Reads m_Index without taking m_Mutex, because Scan calls it with that mutex held and a
// std::mutex cannot be locked twice by one thread. Create calls it before starting the scan.
bool DownloadCache::WriteInfo(bool renew)
{
    const std::string folder = GetFolder(std::string(), false);
    if (!IsDirectoryCreated(folder))
        return false;
    if (renew)
        m_ExpirationTime = CurrentTime() + m_ExpirationDelay;
    // The index is sorted by write time, so its first key is the oldest; an empty index gives 0.
    const unsigned long long oldest = m_Index.empty() ? 0 : static_cast<unsigned long long>(m_Index.begin()->first);
    // Two numbers of at most 20 digits, the version, three newlines and the terminator need 45
    // bytes.
    char text[96];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime), 1, oldest);
    return WriteInfoText(AppendPathName(folder, DownloadCacheNames::kInfoFile), text) != 0;
}

// Returns copies, so the caller can go through them while the scan or FreeSpace changes the index.
std::vector<DownloadCache::EntryRecord> DownloadCache::GetEntries()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<EntryRecord> entries;
    for (const auto& entry : m_Index)
        entries.push_back(entry.second);
    return entries;
}

DownloadCacheRegistry& GetDownloadCacheRegistry()
{
    if (s_DownloadCacheRegistry != nullptr)
        return *s_DownloadCacheRegistry;
    s_DownloadCacheRegistry = new DownloadCacheRegistry();
    s_DownloadCacheRegistry->m_Current = std::make_unique<DownloadCache>();
    s_DownloadCacheRegistry->m_Current->Create(DownloadCacheNames::kSharedCache, DownloadCache::kUnlimitedSize, false);

    // Cleaning up runs on the calling thread while the shared cache is being scanned on its own. A
    // temporary folder without a lock file, or whose lock nobody holds, belongs to a download that
    // is no longer running.
    std::set<std::string> downloads;
    GetFolderContents(GetDownloadCachePath(DownloadCacheNames::kTempFolder, false), downloads);
    for (const std::string& download : downloads)
    {
        const std::string lock = AppendPathName(download, DownloadCacheNames::kLockFile);
        if (!(IsFileCreated(lock) && IsDownloadPathLocked(lock)))
            DeleteFileOrDirectory(download);
    }
    s_DownloadCacheRegistry->m_Initialized = true;
    return *s_DownloadCacheRegistry;
}

// Deleting the registry destroys the cache, which joins its scan thread, so this may block.
// References obtained earlier are invalid afterwards. Calling it without a registry does nothing.
void ReleaseDownloadCacheRegistry()
{
    delete s_DownloadCacheRegistry;
    s_DownloadCacheRegistry = nullptr;
}
