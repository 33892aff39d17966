#pragma once
// The on-disk cache of downloaded archives: the folder "ZozezCache" in the user's Library
// folder holds one cache ("Shared") of entry folders, each with the downloaded files and
// an "__info" file, plus "Temp" with one folder per download in progress. A background
// thread measures the cache at start-up and removes entries older than 150 days; the
// oldest entries not in use are removed when a download needs room. Folders in use are
// protected across threads and processes by an exclusive advisory lock (flock) on a
// "__lock" file inside them, never by the cache's mutex.
//
// Entries are keyed by the downloaded file's name (the address's last path component,
// query left out) and the version; sizes and times are 64-bit.

#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DownloadCacheNames
{
constexpr const char* kRootFolder = "ZozezCache";
constexpr const char* kSharedCache = "Shared";
constexpr const char* kTempFolder = "Temp";
constexpr const char* kInfoFile = "__info";
constexpr const char* kLockFile = "__lock";
} // namespace DownloadCacheNames

class DownloadCache
{
public:
    static constexpr int64_t kExpirationDelay = 12960000; // 150 days, in seconds
    static constexpr int64_t kUnlimitedSize = INT64_MAX;
    static constexpr int64_t kNoExpiration = 0x7FFFFFFF;

    struct EntryRecord
    {
        std::string folder;
        uint64_t size;
        int64_t writeTime;
    };

    DownloadCache();
    // Stops the scan (ready flag set, thread asked to quit and joined), then empties the index.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // Renews an existing cache folder's "__info", then starts the scan.
    void Create(const std::string& name, int64_t maximumSize, bool applicationSpecific);
    // Takes the stored expiration time (or a fresh one) and starts the scan, or marks ready.
    void Init(const std::string& name, bool startScan);

    // The cache folder joined with name (the cache folder itself for an empty name); with
    // create, the folder is made and "" means it could not be.
    std::string GetFolder(const std::string& name, bool create) const;
    // SHA-1 (40 lowercase hex digits) of the address's last path component cut at its first
    // '?', the application text when the cache is application-specific, and "@version" for a
    // version other than 0.
    std::string EntryFolderName(const std::string& url, int32_t version) const;
    // Counts an entry, or deletes it when its "__info" time is older than the delay.
    void AddEntry(const std::string& folder, uint64_t size);
    // Deletes the oldest unlocked entries until the bytes fit; false when they still do not.
    bool FreeSpace(int64_t bytesNeeded);
    // Writes the cache's "__info" when the cache folder exists (renew: a fresh expiration).
    bool WriteInfo(bool renew);
    // Blocks until the start-up scan has finished (tests and shutdown).
    void WaitForScan();

    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    uint64_t GetTotalSize() const { return m_TotalSize.load(std::memory_order_acquire); }
    int64_t GetMaximumSize() const { return m_MaximumSize; }
    int64_t GetExpirationTime() const { return m_ExpirationTime; }
    const std::string& GetName() const { return m_Name; }
    std::vector<EntryRecord> GetEntries();
    // The text appended to entry names of an application-specific cache.
    void SetApplicationText(const std::string& text) { m_ApplicationText = text; }

private:
    static int32_t ScanEntry(void* userData);
    void Scan();

    bool m_ApplicationSpecific = false;
    std::string m_Name;
    int64_t m_ExpirationTime = kNoExpiration;
    std::atomic<uint64_t> m_TotalSize{0};
    int64_t m_MaximumSize = kUnlimitedSize;
    int64_t m_ExpirationDelay = kExpirationDelay;
    Thread m_ScanThread;
    std::mutex m_Mutex;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_QuitScan{false};
    std::multimap<int64_t, EntryRecord> m_Index;
    std::string m_ApplicationText;
};

class DownloadCacheRegistry
{
public:
    DownloadCache& GetCurrentCache() { return *m_Current; }
    bool IsInitialized() const { return m_Initialized; }

private:
    friend DownloadCacheRegistry& GetDownloadCacheRegistry();
    std::unique_ptr<DownloadCache> m_Current;
    bool m_Initialized = false;
};

// Created on first call: the "Shared" cache, and the temporary folder cleaned of every
// download folder that is not locked.
DownloadCacheRegistry& GetDownloadCacheRegistry();
// Destroys the registry (shutdown, and tests that change the Library folder).
void ReleaseDownloadCacheRegistry();

std::string GetDownloadCacheRoot();
std::string GetDownloadCachePath(const std::string& name, bool create);
// A new, created folder "Temp/<GUID>" for one download.
std::string GetDownloadTempFolder();
bool MoveDownloadFolder(const std::string& from, const std::string& to);
// Bytes of every file below the folder; 0 for anything else.
uint64_t GetFolderSize(const std::string& path);
// A file is locked when it cannot be opened for reading or another holder has its
// exclusive flock; a folder when anything inside it is.
bool IsDownloadPathLocked(const std::string& path);

// An entry's "__info": -1, the write time, the count and the names. Bytes written, 0 on failure.
size_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names);
// The write time is delivered when present after a valid first line, even when the
// result is false.
bool ReadEntryInfo(const std::string& folder, int64_t& writeTime, std::vector<std::string>* names);

// Marks a file as excluded from the user's backups; by default the platform's do-not-back-up
// attribute, null: no mark.
using ExcludeFromBackupFunction = void (*)(const std::string& path);
void SetExcludeFromBackupFunction(ExcludeFromBackupFunction function);

// The "__lock" file of a folder held open with an exclusive flock while a user works in it.
class DownloadFolderLock
{
public:
    explicit DownloadFolderLock(const std::string& folder);
    ~DownloadFolderLock();
    DownloadFolderLock(const DownloadFolderLock&) = delete;
    DownloadFolderLock& operator=(const DownloadFolderLock&) = delete;
    bool IsHeld() const { return m_Descriptor >= 0; }

private:
    int m_Descriptor = -1;
};
