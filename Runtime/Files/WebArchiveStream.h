#pragma once
// The streaming reader of web archives: the download code hands it the received bytes as
// they arrive; a worker thread of its own parses the header and feeds the body to an
// archive file stream, in memory or through the download cache (a reader given a cache
// name). Every live reader is in a process-wide registry whose per-frame step
// (UpdateWebArchiveStreams) counts the decoded segments and marks readers ready.
// Downloaded bytes wait in pooled 131072-byte blocks, at most 9 per reader.
//
// Failures are kept as an error text in the reader, the first one winning; a failed
// reader counts as ready so that its owner sees the error.

#include "Runtime/Files/WebArchive.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace WebArchiveFormat
{
constexpr uint32_t kQueueBlockSize = 131072;
constexpr int32_t kMaxBlocksPerReader = 9;
constexpr size_t kMaxSpareBlocks = 4;
} // namespace WebArchiveFormat

class WebArchiveStream
{
public:
    // cacheName null or empty: the archive is kept in memory. crc 0: no checksum.
    // Starts the worker and joins the registry. Created with one reference.
    WebArchiveStream(const char* cacheName, int32_t cacheVersion, uint32_t crc);
    WebArchiveStream(const WebArchiveStream&) = delete;
    WebArchiveStream& operator=(const WebArchiveStream&) = delete;

    // An archive received whole: appended at once, then waited for. Null with the error
    // text when it failed.
    static WebArchiveStream* CreateFromMemory(const uint8_t* data, size_t size, uint32_t crc, std::string& error);

    // Any one thread: queues downloaded bytes; last marks the end of the download. Waits
    // while this reader holds 9 blocks; bytes appended after a failure are dropped.
    void AppendData(const uint8_t* data, size_t length, bool last);

    void Retain();
    // Destroys the reader with its last reference (stops the worker first).
    void Release();

    // Main thread: failed, or (with a CRC, only once finished) the segments that must be
    // complete are.
    bool IsReady() const;
    // Once the download is complete: waits for the worker to end, then runs Update.
    void WaitForCompletion();
    // Main thread, registry lock held by the caller or taken here: one registry step.
    void Update();

    void SetThreadPriority(ThreadPriority priority) { m_Worker.SetPriority(priority); }
    // The loader receives the files of an in-memory archive while it streams.
    void SetPublishFiles(bool publish) { m_PublishFiles = publish; }

    bool IsHeaderDone() const { return m_HeaderDone.load(std::memory_order_acquire); }
    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    bool HasCacheName() const { return !m_CacheName.empty(); }
    // Valid once the reader has failed or finished.
    const std::string& GetError() const { return m_Error; }
    // Valid once the header is done.
    const WebArchiveHeader& GetHeader() const { return m_Header; }
    FileStream* GetFileStream() const { return m_FileStream.load(std::memory_order_acquire); }
    uint32_t GetNextSegment() const { return m_NextSegment; }
    bool IsInRegistry() const;

    // What asset bundles need of an archive.
    std::vector<ArchiveFileEntry> GetFiles() const;
    int GetStorageKind() const;
    int32_t GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    void SetAssetBundleInstanceID(int32_t instanceID) { m_AssetBundleInstanceID = instanceID; }

    // Shutdown: quits and joins the worker; the reader leaves the registry.
    void StopWorker();

private:
    struct Block
    {
        uint8_t* data;
        uint32_t fill;
    };

    ~WebArchiveStream();
    static int32_t WorkerEntry(void* self);
    void ProcessLoop();
    bool ProcessBlock(const uint8_t* data, uint32_t length);
    void CheckLengthAndFinish();
    void Fail(const std::string& error);
    FileStream* MakeFileStream(bool diskCache) const;

    // Place in the registry's circular list of readers; both links null once out of it.
    struct RegistryLink
    {
        RegistryLink* prev = nullptr;
        RegistryLink* next = nullptr;
        WebArchiveStream* owner = nullptr;
    };
    friend struct WebArchiveRegistry;
    RegistryLink m_RegistryLink;
    std::atomic<int32_t> m_BlocksInFlight{0};
    std::string m_CacheName;
    int32_t m_CacheVersion = 0;
    uint32_t m_NextSegment = 0;
    int32_t m_RefCount = 1;
    uint64_t m_BytesProcessed = 0;
    uint32_t m_CRC = 0;
    bool m_PublishFiles = false;
    bool m_Ready = false;
    std::atomic<bool> m_HeaderDone{false};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    std::string m_Error;
    WebArchiveHeader m_Header;
    Thread m_Worker;
    std::atomic<FileStream*> m_FileStream{nullptr};
    std::list<Block> m_Queue;
    mutable std::mutex m_QueueLock;
    int32_t m_AssetBundleInstanceID = 0;
};

// Main thread, once per frame: Update for every reader in the registry.
void UpdateWebArchiveStreams();
// Stops every reader's worker and empties the registry and the block pool (shutdown).
void CleanupWebArchiveStreams();
// Registers the clean-up with the run-time initialisation table.
void RegisterWebArchiveStreams();

// Block pool: a 131072-byte block for a reader, waiting in 0.05 s steps while the reader
// holds 9; null once the reader has failed.
uint8_t* AcquireWebArchiveBlock(std::atomic<int32_t>& blocksInFlight, const std::atomic<bool>& failed);
// Keeps up to 4 spare blocks, frees the rest.
void ReleaseWebArchiveBlock(std::atomic<int32_t>& blocksInFlight, uint8_t* block);
size_t GetWebArchiveSpareBlockCount();

// The loader's side of publishing an in-memory archive's files while it streams: called
// with the file stream whose entries are to be registered (taking the loader's lock, then
// the stream's). Filled in by the serialization library; without it nothing is published.
using WebArchivePublishFunction = void (*)(FileStream& stream);
void SetWebArchivePublishFunction(WebArchivePublishFunction function);

// Makes the disk-cache file stream of a reader given a cache name (the download cache
// belongs to the serialization library, which fills this in). Without it, or when it
// returns null, the archive is kept in memory.
using WebArchiveDiskCacheFactory = FileStream* (*)(bool compressed, const std::string& cacheName, int32_t cacheVersion);
void SetWebArchiveDiskCacheFactory(WebArchiveDiskCacheFactory factory);
