/*
 * Downloaded bytes are cut into pooled blocks and queued under m_QueueLock; each reader's worker
 * takes them off in order, parses the header from the first one and feeds the rest to a file
 * stream made on that occasion. Update, on the main thread, compares the stream's processed size
 * with the segment ends, publishes the files and takes a reader off the registry once its segments
 * are counted. Worker and main thread meet through atomic flags and the registry lock, which also
 * covers creating and replacing the file stream. Data must be appended before the end mark is set,
 * because the worker then checks the total length and ends.
 */
#include "Runtime/Files/WebArchiveStream.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Files/CompressedFileStream.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "platform/lzma/LzmaDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
// In seconds; it paces both the worker's polling of its queue and a producer waiting at the block
// limit.
constexpr double kIdleSleep = 0.05;

} // namespace

// The readers whose segments are not all complete: a circular list around a head node.
struct WebArchiveRegistry
{
    using Link = WebArchiveStream::RegistryLink;
    // Recursive because UpdateWebArchiveStreams holds it while calling Update, which takes it
    // again.
    std::recursive_mutex lock;
    Link head;

    // An empty list is the head linked to itself, so linking and unlinking need no special case
    // for the first or last reader.
    WebArchiveRegistry() { head.prev = head.next = &head; }

    // Adds at the tail, so readers are stepped in order of creation. The caller holds the lock.
    void Append(WebArchiveStream& reader)
    {
        Link& link = reader.m_RegistryLink;
        link.owner = &reader;
        link.prev = head.prev;
        link.next = &head;
        head.prev->next = &link;
        head.prev = &link;
    }
    // The caller holds the lock. A null next means the reader has already left, so a second call
    // does nothing: Update may remove a reader whose destructor calls this again.
    static void Remove(WebArchiveStream& reader)
    {
        Link& link = reader.m_RegistryLink;
        if (link.next == nullptr)
            return;
        link.prev->next = link.next;
        link.next->prev = link.prev;
        link.prev = link.next = nullptr;
    }
};

namespace
{
using Registry = WebArchiveRegistry;

Registry& GetRegistry()
{
    // Never destroyed: readers may outlive static destruction order.
    static Registry* registry = new Registry();
    return *registry;
}

// The spare 131072-byte blocks readers queue downloaded bytes in.
struct WebArchiveBlockPool
{
    // Kept equal to freeBlocks.size(); both change together under the lock.
    int32_t freeCount = 0;
    std::vector<uint8_t*> freeBlocks;
    std::mutex lock;
};

WebArchiveBlockPool& GetBlockPool()
{
    static WebArchiveBlockPool* pool = new WebArchiveBlockPool();
    return *pool;
}

// Atomic because the setters may run while readers are live: Update loads the publish function,
// and the worker loads the factory when it makes its file stream.
std::atomic<WebArchivePublishFunction> s_Publish{nullptr};
std::atomic<WebArchiveDiskCacheFactory> s_DiskCacheFactory{nullptr};
} // namespace

void SetWebArchivePublishFunction(WebArchivePublishFunction function)
{
    s_Publish.store(function);
}

void SetWebArchiveDiskCacheFactory(WebArchiveDiskCacheFactory factory)
{
    s_DiskCacheFactory.store(factory);
}

// The slot is claimed first and given back if that went over the limit. With 9 blocks held the add
// gives 10, which is undone to 9 before sleeping. Failure is looked at only at the limit, so a
// failed reader holding fewer still gets a block. On null no slot stays claimed.
uint8_t* AcquireWebArchiveBlock(std::atomic<int32_t>& blocksInFlight, const std::atomic<bool>& failed)
{
    while (blocksInFlight.fetch_add(1) + 1 > WebArchiveFormat::kMaxBlocksPerReader)
    {
        blocksInFlight.fetch_sub(1);
        if (failed.load())
            return nullptr;
        Thread::Sleep(kIdleSleep);
    }
    WebArchiveBlockPool& pool = GetBlockPool();
    {
        std::lock_guard<std::mutex> lock(pool.lock);
        if (pool.freeCount > 0)
        {
            uint8_t* block = pool.freeBlocks.back();
            pool.freeBlocks.pop_back();
            --pool.freeCount;
            return block;
        }
    }
    // Allocated outside the pool lock, so other readers are not held up by the allocator.
    return static_cast<uint8_t*>(MallocWithLabel(WebArchiveFormat::kQueueBlockSize, 16, kMemFile));
}

// The slot is given up whether the block is kept or freed, since the limit counts the blocks a
// reader holds and not the spare ones.
void ReleaseWebArchiveBlock(std::atomic<int32_t>& blocksInFlight, uint8_t* block)
{
    blocksInFlight.fetch_sub(1);
    WebArchiveBlockPool& pool = GetBlockPool();
    {
        std::lock_guard<std::mutex> lock(pool.lock);
        // Kept while the pool holds 3 or fewer, so at most 4 stay.
        if (pool.freeCount < int32_t(WebArchiveFormat::kMaxSpareBlocks))
        {
            pool.freeBlocks.push_back(block);
            ++pool.freeCount;
            return;
        }
    }
    FreeWithLabel(block, kMemFile);
}

size_t GetWebArchiveSpareBlockCount()
{
    WebArchiveBlockPool& pool = GetBlockPool();
    std::lock_guard<std::mutex> lock(pool.lock);
    return size_t(pool.freeCount);
}

WebArchiveStream::WebArchiveStream(const char* cacheName, int32_t cacheVersion, uint32_t crc)
    : m_CacheName(cacheName != nullptr ? cacheName : ""), m_CacheVersion(cacheVersion), m_CRC(crc)
{
    m_Worker.SetName("ZozezWebArchive");
    // The worker can start here because every member, the queue included, is initialised before
    // the constructor body runs.
    m_Worker.Run(WorkerEntry, this);
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(registry.lock);
    registry.Append(*this);
}

WebArchiveStream::~WebArchiveStream()
{
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        m_Quit = true;
    }
    // Joined before anything it uses is deleted, and before the registry lock is taken, because
    // the worker takes that lock itself when it makes its file stream.
    m_Worker.WaitForExit(true);
    delete m_FileStream.load();
    // Blocks the worker never took are still counted as held and go back to the pool.
    for (Block& block : m_Queue)
        ReleaseWebArchiveBlock(m_BlocksInFlight, block.data);
    m_Queue.clear();
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().lock);
    Registry::Remove(*this);
}

WebArchiveStream* WebArchiveStream::CreateFromMemory(const uint8_t* data, size_t size, uint32_t crc, std::string& error)
{
    WebArchiveHeader header;
    // Checked here first so that bad data is turned down without starting a thread.
    if (ParseWebArchiveHeader(header, data, data + size) != kWebArchiveHeaderComplete)
    {
        error = "Invalid Zozez Web File (Can't parse header).";
        return nullptr;
    }
    auto* reader = new WebArchiveStream(nullptr, 0, crc);
    // Data beyond 9 blocks (1179648 bytes) makes this call wait until the worker has consumed
    // some.
    reader->AppendData(data, size, true);
    reader->WaitForCompletion();
    if (reader->IsFailed())
    {
        // Copied before Release, which destroys the reader and its text.
        error = reader->GetError();
        reader->Release();
        return nullptr;
    }
    return reader;
}

// Fills the last partial block before taking a new one. 200000 bytes on an empty queue become
// blocks of 131072 and 68928 bytes; the next call can add 62144 to the second if it is still
// queued.
void WebArchiveStream::AppendData(const uint8_t* data, size_t length, bool last)
{
    while (length > 0)
    {
        Block block{nullptr, 0};
        {
            std::unique_lock<std::mutex> lock(m_QueueLock);
            if (!m_Queue.empty() && m_Queue.back().fill < WebArchiveFormat::kQueueBlockSize)
            {
                // Taken out of the queue while it is filled, so the worker cannot see a block that
                // is being written. It keeps its slot, and with a single producer it returns to
                // the same place at the tail.
                block = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (block.data == nullptr)
        {
            block.data = AcquireWebArchiveBlock(m_BlocksInFlight, m_Failed);
            // The remaining bytes are dropped, but the end mark below is still set when last is
            // true.
            if (block.data == nullptr)
                break;
        }
        const size_t piece = std::min<size_t>(length, WebArchiveFormat::kQueueBlockSize - block.fill);
        std::memcpy(block.data + block.fill, data, piece);
        block.fill += static_cast<uint32_t>(piece);
        data += piece;
        length -= piece;
        {
            std::lock_guard<std::mutex> lock(m_QueueLock);
            m_Queue.push_back(block);
        }
    }
    if (last)
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        // Set after the final push: once the worker sees it, the queue holds everything that will
        // come.
        m_DownloadComplete = true;
    }
}

void WebArchiveStream::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().lock);
    ++m_RefCount;
}

// The count is changed under the lock, but the destruction happens after the lock is let go, as
// the destructor waits for the worker.
void WebArchiveStream::Release()
{
    bool last = false;
    {
        std::lock_guard<std::recursive_mutex> lock(GetRegistry().lock);
        last = --m_RefCount <= 0;
    }
    if (last)
        delete this;
}

bool WebArchiveStream::IsReady() const
{
    if (IsFailed())
        return true;
    // The checksum covers the bytes of every entry, so with one set the reader waits for the whole
    // body even if m_Ready is already true.
    if (m_CRC != 0 && !IsFinished())
        return false;
    return m_Ready;
}

bool WebArchiveStream::IsInRegistry() const
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().lock);
    return m_RegistryLink.next != nullptr;
}

void WebArchiveStream::WaitForCompletion()
{
    // Before the download is complete the worker does not end by itself.
    if (m_DownloadComplete)
        m_Worker.WaitForExit(false);
    // Counts the segments right away instead of at the next frame's step.
    Update();
}

int32_t WebArchiveStream::WorkerEntry(void* self)
{
    static_cast<WebArchiveStream*>(self)->ProcessLoop();
    return 0;
}

void WebArchiveStream::ProcessLoop()
{
    while (!m_Quit)
    {
        // Read before the queue is examined. Read afterwards, it could turn true just after the
        // queue was found empty, and the last bytes would be left unprocessed.
        const bool complete = m_DownloadComplete;
        for (;;)
        {
            Block block{nullptr, 0};
            {
                std::lock_guard<std::mutex> lock(m_QueueLock);
                if (m_Queue.empty())
                {
                    if (complete)
                    {
                        // Runs with the queue lock held, so nothing it calls may take that lock.
                        CheckLengthAndFinish();
                        return;
                    }
                    break;
                }
                // Until the download ends only full blocks are taken. A partial one stays for
                // AppendData to fill, and the first block therefore holds either 131072 bytes or
                // the whole download.
                if (!complete && m_Queue.front().fill < WebArchiveFormat::kQueueBlockSize)
                    break;
                block = m_Queue.front();
                m_Queue.pop_front();
            }
            const bool ok = ProcessBlock(block.data, block.fill);
            // Returned even when processing failed, which keeps the held count right.
            ReleaseWebArchiveBlock(m_BlocksInFlight, block.data);
            if (!ok)
                return;
            if (m_Quit)
                break;
        }
        if (!m_Quit)
            Thread::Sleep(kIdleSleep);
    }
    // Reached only when the reader was told to quit; the finishing and failing paths return above.
    if (FileStream* stream = m_FileStream.load())
        stream->Abort();
}

// The text is written before the flag, so a thread that sees IsFailed can read the error. Setting
// m_Quit as well ends the worker's loop.
void WebArchiveStream::Fail(const std::string& error)
{
    if (m_Error.empty())
        m_Error = error;
    m_Failed = true;
    m_Quit = true;
}

FileStream* WebArchiveStream::MakeFileStream(bool diskCache) const
{
    FileStream* stream = nullptr;
    WebArchiveDiskCacheFactory factory = s_DiskCacheFactory.load();
    if (diskCache && factory != nullptr)
        stream = factory(m_Header.compressed, m_CacheName, m_CacheVersion);
    if (stream == nullptr)
    {
        if (m_Header.compressed)
            stream = new CompressedFileStreamMemory();
        else
            stream = new UncompressedFileStream(0);
    }
    if (!m_Header.compressed)
    {
        // A complete size of 5000 with a 60-byte header gives 4940. A complete size below the
        // header size gives 0 instead of wrapping round.
        const uint32_t expected =
            m_Header.completeFileSize >= m_Header.headerSize ? m_Header.completeFileSize - m_Header.headerSize : 0;
        stream->SetExpectedSize(expected);
    }
    stream->SetCRC(m_CRC);
    return stream;
}

bool WebArchiveStream::ProcessBlock(const uint8_t* data, uint32_t length)
{
    if (!m_HeaderDone)
    {
        // A header that needs more data is a failure too: it has to fit in the first block, as no
        // later block is joined to it.
        if (ParseWebArchiveHeader(m_Header, data, data + length) != kWebArchiveHeaderComplete)
        {
            Fail("Invalid Zozez Web File (Can't parse header).");
            return false;
        }
        data += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderDone = true;
    }
    bool createdNow = false;
    if (m_FileStream.load() == nullptr)
    {
        // The lock keeps Update from working on the stream while it is made or replaced.
        std::lock_guard<std::recursive_mutex> lock(GetRegistry().lock);
        m_FileStream = MakeFileStream(!m_CacheName.empty());
        createdNow = true;
    }
    FileStream* stream = m_FileStream.load();
    if (length > 0)
        stream->FeedData(data, length);
    if (!stream->GetError().empty())
    {
        const int kind = stream->GetStorageKind();
        const bool diskCache = kind == FileStream::kCompressedDiskCache || kind == FileStream::kUncompressedDiskCache;
        // Falling back is possible only for the first block, since earlier blocks are already back
        // in the pool and could not be fed again.
        if (createdNow && diskCache)
        {
            // The cache could not take the first data: keep the archive in memory instead.
            stream->Abort();
            {
                std::lock_guard<std::recursive_mutex> lock(GetRegistry().lock);
                m_FileStream = nullptr;
                delete stream;
                m_CacheName.clear();
                m_FileStream = MakeFileStream(false);
            }
            stream = m_FileStream.load();
            stream->FeedData(data, length);
        }
        if (!stream->GetError().empty())
        {
            Fail(stream->GetError());
            stream->Abort();
            return false;
        }
    }
    m_BytesProcessed += length;
    return true;
}

// Called by the worker once the queue is empty and the download complete. m_Finished is set after
// the outcome is stored, so whoever sees it also sees any error.
void WebArchiveStream::CheckLengthAndFinish()
{
    if (m_Failed)
        return;
    FileStream* stream = m_FileStream.load();
    // No block was ever processed, which means the download was empty.
    if (stream == nullptr)
    {
        Fail("Bad file length.");
        m_Finished = true;
        return;
    }
    if (stream->GetProcessedSize() != stream->GetExpectedSize())
    {
        Fail("Bad file length.");
        m_Finished = true;
        stream->Abort();
        return;
    }
    stream->Finish();
    if (!stream->GetError().empty())
        Fail(stream->GetError());
    m_Finished = true;
}

void WebArchiveStream::Update()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> registryLock(registry.lock);
    FileStream* stream = m_FileStream.load();
    // The header is the worker's until it is done.
    if (IsFailed() || stream == nullptr || !IsHeaderDone())
        return;
    const uint32_t segmentCount = static_cast<uint32_t>(m_Header.segments.size());
    if (m_NextSegment >= segmentCount)
        return;
    const uint32_t processed = stream->GetProcessedSize();
    uint32_t index = m_NextSegment;
    // With segment ends 1000, 5000 and 9000 and 6000 bytes processed, index goes from 0 to 2; the
    // reader is then ready if at most 2 segments are required.
    while (index < segmentCount && processed >= m_Header.segments[index].second)
        ++index;
    if (index == m_NextSegment)
        return;
    const int kind = stream->GetStorageKind();
    if (kind == FileStream::kCompressedDiskCache || kind == FileStream::kUncompressedDiskCache)
    {
        // A cached archive is usable only once it is in place on disk.
        if (!IsFinished())
            return;
        m_NextSegment = index;
    }
    else
    {
        // On failure m_NextSegment stays as it was, so the same segments are tried again at the
        // next step.
        if (!stream->ParseDirectoryTentatively(false))
            return;
        WebArchivePublishFunction publish = s_Publish.load();
        if (m_PublishFiles && publish != nullptr)
            publish(*stream);
        m_NextSegment = index;
    }
    m_Ready = m_NextSegment >= m_Header.segmentsBeforeReady;
    // No further steps are needed once the last segment is counted. A failed reader returns
    // earlier and stays listed until it is stopped or destroyed.
    if (m_NextSegment >= segmentCount)
        Registry::Remove(*this);
}

// Returns a copy of the entries, empty while no file stream exists yet.
std::vector<ArchiveFileEntry> WebArchiveStream::GetFiles() const
{
    FileStream* stream = m_FileStream.load();
    return stream != nullptr ? stream->GetEntries() : std::vector<ArchiveFileEntry>();
}

int WebArchiveStream::GetStorageKind() const
{
    FileStream* stream = m_FileStream.load();
    return stream != nullptr ? stream->GetStorageKind() : FileStream::kUncompressedMemory;
}

void UpdateWebArchiveStreams()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(registry.lock);
    // A reader may leave the list during its step: the next one is fetched first.
    for (Registry::Link* link = registry.head.next; link != &registry.head;)
    {
        Registry::Link* next = link->next;
        link->owner->Update();
        link = next;
    }
}

void CleanupWebArchiveStreams()
{
    {
        Registry& registry = GetRegistry();
        std::lock_guard<std::recursive_mutex> lock(registry.lock);
        for (Registry::Link* link = registry.head.next; link != &registry.head;)
        {
            Registry::Link* next = link->next;
            link->owner->StopWorker();
            link = next;
        }
    }
    WebArchiveBlockPool& pool = GetBlockPool();
    std::lock_guard<std::mutex> lock(pool.lock);
    // Only spare blocks are freed here; queued ones belong to their readers until those are
    // destroyed.
    for (uint8_t* block : pool.freeBlocks)
        FreeWithLabel(block, kMemFile);
    pool.freeBlocks.clear();
    pool.freeCount = 0;
    ReleaseLzmaSharedDictionary();
}

void WebArchiveStream::StopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        m_Quit = true;
    }
    m_Worker.WaitForExit(true);
    Registry::Remove(*this);
}

void RegisterWebArchiveStreams()
{
    // Its address, not its value, is what gets passed on registration.
    static int owner = 0;
    RegisterRuntimeInitializeAndCleanup(&owner, nullptr, CleanupWebArchiveStreams);
}
