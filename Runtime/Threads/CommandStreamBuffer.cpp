/*
 * Implements the setup, the publishing and the slow paths of the stream. A reservation within its
 * side's cached limit never comes here; one past it enters HandleWriteOverflow or
 * HandleReadOverflow, which wraps, recomputes the limit from the other side's committed position
 * and lap, grows the buffer, sleeps or refuses. SubmitWrite and ReleaseRead commit a side's
 * progress and wake the other side. The lap counters tell a full ring from an empty one, since the
 * positions are equal in both cases. Setup, reset and Destroy use relaxed stores and no lock, so
 * neither thread may be using the stream then.
 */
#include "Runtime/Threads/CommandStreamBuffer.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/detail/ThreadsMessages.h"

#include <chrono>
#include <new>

namespace
{
constexpr uint32_t kExternalRecordsSize = 2 * sizeof(CommandStreamBuffer::StreamPosition);

// A side is posted at most once per wait, and never when it does not wait. The plain load
// first keeps the flag's cache line shared while nobody waits (every publish comes here).
void WakeStreamSide(std::atomic<int32_t>& waiting, Semaphore& semaphore)
{
    int32_t expected = 1;
    // Both the other side and the waiter itself may call this for the same wait; the exchange from
    // 1 to 0 lets just one of them post, so no spare post is left to end a later wait early.
    if (waiting.load(std::memory_order_seq_cst) == 1 &&
        waiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        semaphore.Post();
}

// Field by field, because the atomics make the record non-assignable. The limit of 0 sends the
// first non-empty reservation to the slow path unless the caller sets a limit afterwards.
void ClearStreamPosition(CommandStreamBuffer::StreamPosition& record)
{
    record.position = 0;
    record.limit = 0;
    record.lap = 0;
    record.committedPosition.store(0, std::memory_order_relaxed);
    record.committedLap.store(0, std::memory_order_relaxed);
}

// A side's limit from the two laps: one value while writer and reader are on the same
// lap, another while the writer is exactly one lap ahead, nothing otherwise.
uint32_t StreamLimit(uint32_t writerLap, uint32_t readerLap, uint32_t sameLapLimit, uint32_t writerAheadLimit)
{
    // With a ring of 64, both on lap 3 and the reader at 16, the writer may go up to 64. With the
    // writer on lap 4 it may go up to 16, where unread data starts. A reader that has wrapped
    // before the writer published its new lap falls through to 0 and has to wait.
    if (writerLap == readerLap)
        return sameLapLimit;
    if (writerLap == readerLap + 1)
        return writerAheadLimit;
    return 0;
}
} // namespace

CommandStreamBuffer::CommandStreamBuffer() : m_Read(&m_ReadPosition), m_Write(&m_WritePosition)
{
    ClearStreamPosition(m_ReadPosition);
    ClearStreamPosition(m_WritePosition);
}

CommandStreamBuffer::~CommandStreamBuffer() { Destroy(); }

void CommandStreamBuffer::ClearRecords()
{
    ClearStreamPosition(*m_Read);
    ClearStreamPosition(*m_Write);
    m_WriterWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaiting.store(0, std::memory_order_relaxed);
    m_Stopped.store(false, std::memory_order_relaxed);
}

void CommandStreamBuffer::Create(Mode mode, uint32_t size)
{
    // Comes before the checks, so a refused call leaves an empty ReadOnly stream rather than the
    // previous one.
    Destroy();
    ZZ_FAIL_COND(mode != Threaded && mode != Growable && mode != ReadOnly,
                 "CommandStreamBuffer::Create: use CreateInMemory for external memory");
    ZZ_FAIL_COND(size > kMaxSize, "CommandStreamBuffer::Create: %u bytes is above the largest buffer", size);
    m_Mode = mode;
    if (size != 0 && mode != ReadOnly)
    {
        m_Buffer = static_cast<uint8_t*>(ZZ_MALLOC_ALIGNED(kMemUtility, size, 16));
        if (m_Buffer == nullptr)
            size = 0;
    }
    // Also 0 for ReadOnly and after a failed allocation, so no limit ever reaches past real
    // memory.
    m_Size = m_Buffer ? size : 0;
    ClearRecords();
    // Has to follow ClearRecords, which zeroes the limits. The reader's limit stays 0 until it
    // looks at what the writer committed.
    m_Write->limit = m_Size;
    if (mode == Threaded)
    {
        m_Lock = ZZ_NEW(Mutex, kMemUtility)();
        m_WriterSemaphore = ZZ_NEW(Semaphore, kMemUtility)();
        m_ReaderSemaphore = ZZ_NEW(Semaphore, kMemUtility)();
    }
}

void CommandStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    Destroy();
    m_Mode = ReadOnly;
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Size = data ? size : 0;
    ClearRecords();
    // All the data counts as published from the start; the write limit stays 0.
    m_Read->limit = m_Size;
}

void CommandStreamBuffer::CreateInMemory(Mode mode, uint32_t size, void* memory)
{
    Destroy();
    ZZ_FAIL_COND(mode != ExternalMemory, "CommandStreamBuffer::CreateInMemory: only ExternalMemory lives in caller memory");
    ZZ_FAIL_COND(memory == nullptr || size < kExternalRecordsSize || size > kMaxSize ||
                     reinterpret_cast<uintptr_t>(memory) % alignof(StreamPosition) != 0,
                 "CommandStreamBuffer::CreateInMemory: needs 4-byte aligned memory of at least %u bytes",
                 kExternalRecordsSize);
    m_Mode = ExternalMemory;
    StreamPosition* records = static_cast<StreamPosition*>(memory);
    // From here on m_Read and m_Write point into the caller's memory instead of at the embedded
    // records. With 140 bytes, the records take 40 and the data area is the 100 after them.
    m_Read = new (&records[0]) StreamPosition{};
    m_Write = new (&records[1]) StreamPosition{};
    m_Buffer = static_cast<uint8_t*>(memory) + kExternalRecordsSize;
    m_Size = size - kExternalRecordsSize;
    ClearRecords();
    m_Write->limit = m_Size;
}

void CommandStreamBuffer::Destroy()
{
    // In the other modes the data belongs to the caller. The test needs the old mode, so m_Mode is
    // changed only further down.
    if (m_Mode == Threaded || m_Mode == Growable)
        ZZ_FREE(kMemUtility, m_Buffer);
    ZZ_DELETE(m_Lock, kMemUtility);
    ZZ_DELETE(m_WriterSemaphore, kMemUtility);
    ZZ_DELETE(m_ReaderSemaphore, kMemUtility);
    m_Lock = nullptr;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_Buffer = nullptr;
    m_Size = 0;
    m_Mode = ReadOnly;
    // Back to the embedded records before ClearRecords runs, which would otherwise write into
    // caller memory that may already be gone.
    m_Read = &m_ReadPosition;
    m_Write = &m_WritePosition;
    ClearRecords();
}

void CommandStreamBuffer::ResetPositions()
{
    // The data area keeps its size, so a buffer that has grown is reused without allocating.
    ClearRecords();
    m_Write->limit = m_Size;
    if (m_Mode == ReadOnly)
        m_Read->limit = m_Size;
}

uint32_t CommandStreamBuffer::GetCurrentSize() const
{
    // Includes alignment padding and bytes not yet submitted.
    return m_Mode == Growable ? m_Write->position : m_Size;
}

void CommandStreamBuffer::Publish(StreamPosition& side, Mutex* lock)
{
    // Within a lap the position alone moves, published by a release store. A new lap goes
    // out with its position under the lock, so the other side never pairs a new lap with
    // an old position.
    if (side.committedLap.load(std::memory_order_relaxed) == side.lap)
    {
        side.committedPosition.store(side.position, std::memory_order_seq_cst);
        return;
    }
    // Only a wrap changes a lap, and only Threaded mode wraps, so the other modes, which have no
    // lock, do not get this far. The slow paths read lap and position under the same lock; a
    // position that moves within a lap only grows, so an older value merely gives a smaller limit.
    if (lock)
        lock->Lock();
    side.committedPosition.store(side.position, std::memory_order_seq_cst);
    side.committedLap.store(side.lap, std::memory_order_seq_cst);
    if (lock)
        lock->Unlock();
}

void CommandStreamBuffer::SubmitWrite()
{
    // Commit first, then look at the flag. In the opposite order the reader could raise its flag
    // and check the old position in between, then sleep with nobody to post it.
    Publish(*m_Write, m_Lock);
    if (m_Mode == Threaded)
        WakeStreamSide(m_ReaderWaiting, *m_ReaderSemaphore);
}

void CommandStreamBuffer::ReleaseRead()
{
    Publish(*m_Read, m_Lock);
    if (m_Mode == Threaded)
        WakeStreamSide(m_WriterWaiting, *m_WriterSemaphore);
}

bool CommandStreamBuffer::StopStream()
{
    // Both sides can arrive here for the same stop; the exchange makes only the first one log.
    if (!m_Stopped.exchange(true, std::memory_order_seq_cst))
        ZZ_LOG_ERROR(ZZ_MSG_STREAM_DEADLOCK, m_Size);
    return false;
}

// Grows by the step or by the reservation, whichever is larger. The block may move, so pointers
// from earlier reservations are invalid afterwards. On failure the size, limit and position stay
// as they were.
bool CommandStreamBuffer::GrowFor(uint32_t start, uint32_t size)
{
    // In 64 bits, so an end past 2^32 shows up as too large instead of wrapping. Example for the
    // padding case: size 100, start 112 after aligning to 16, and 8192 bytes asked with a step of
    // 8192 give 8292, but the end is 8304, so 8304 is used.
    const uint64_t end = uint64_t(start) + size;
    uint64_t newSize = uint64_t(m_Size) + (size > m_GrowStep ? size : m_GrowStep);
    // Alignment padding can put the reservation's end beyond old size plus its length.
    if (newSize < end)
        newSize = end;
    void* grown = nullptr;
    if (newSize <= kMaxSize)
        grown = ReallocWithLabel(m_Buffer, newSize, 16, kMemUtility, kAllocateOptionReturnNullIfOutOfMemory,
                                 __FILE__, __LINE__);
    if (grown == nullptr)
    {
        ZZ_LOG_ERROR(ZZ_MSG_STREAM_GROW_FAILED, newSize > kMaxSize ? kMaxSize : uint32_t(newSize));
        return false;
    }
    m_Buffer = static_cast<uint8_t*>(grown);
    m_Size = uint32_t(newSize);
    m_Write->limit = m_Size;
    return true;
}

// Growable grows, ExternalMemory and ReadOnly refuse, and Threaded wraps if necessary and sleeps
// until the reader has released enough. The caller moves the position to end only when this
// returns true.
bool CommandStreamBuffer::HandleWriteOverflow(uint32_t& start, uint32_t& end)
{
    // The length, also when start + length passed 2^32.
    const uint32_t size = end - start;
    if (m_Mode == Growable)
        return GrowFor(start, size);
    if (m_Mode != Threaded)
    {
        ZZ_LOG_ERROR(ZZ_MSG_STREAM_WRITE_PAST_END, size, m_Size);
        return false;
    }
    // It could never fit: refuse before touching any state, so that the reader, refusing
    // the same reservation, stays in step.
    if (size > m_Size)
    {
        ZZ_LOG_ERROR(ZZ_MSG_STREAM_TOO_LARGE, size, m_Size);
        return false;
    }
    if (m_Stopped.load(std::memory_order_seq_cst))
        return false;

    StreamPosition& write = *m_Write;
    const StreamPosition& read = *m_Read;
    // Kept so that a stop can undo the wrap below; otherwise the next publish could announce a lap
    // in which nothing was written.
    const uint32_t savedPosition = write.position;
    const uint32_t savedLap = write.lap;
    m_Lock->Lock();
    // A reservation is never split across the end of the ring.
    if (start > m_Size || size > m_Size - start)
    {
        // In a ring of 64, a writer at 48 asking for 24 leaves the last 16 bytes unused and takes
        // 0 to 24 on the next lap. The reader asks for the same 24 at 48 and skips the same tail.
        start = 0;
        write.position = 0;
        ++write.lap;
    }
    end = start + size;
    for (;;)
    {
        const uint32_t readLap = read.committedLap.load(std::memory_order_seq_cst);
        const uint32_t readPosition = read.committedPosition.load(std::memory_order_seq_cst);
        // Continuing that example, a reader one lap behind at 16 gives a limit of 16, below the
        // end of 24, so the writer waits; once the reader has released up to 32, the reservation
        // succeeds.
        write.limit = StreamLimit(write.lap, readLap, m_Size, readPosition);
        if (write.limit >= end)
        {
            m_Lock->Unlock();
            return true;
        }
        // The reader flags itself only after seeing everything published so far (checked
        // under this lock), so both sides waiting means neither will ever publish again.
        if (m_Stopped.load(std::memory_order_seq_cst) || m_ReaderWaiting.load(std::memory_order_seq_cst) != 0)
        {
            StopStream();
            write.position = savedPosition;
            write.lap = savedLap;
            write.limit = savedPosition; // the next reservation comes back here
            m_Lock->Unlock();
            WakeStreamSide(m_ReaderWaiting, *m_ReaderSemaphore);
            return false;
        }
        m_WriterWaiting.fetch_add(1, std::memory_order_seq_cst);
        // The reader may have released between the reads above and the raising of the flag, and so
        // have seen no one to wake. In that case the writer posts its own semaphore and the Wait
        // below returns at once. This needs the sequentially consistent order on both sides.
        if (read.committedLap.load(std::memory_order_seq_cst) != readLap ||
            read.committedPosition.load(std::memory_order_seq_cst) != readPosition)
            WakeStreamSide(m_WriterWaiting, *m_WriterSemaphore);
        // The reader needs this lock to publish a new lap, so sleeping while holding it would
        // block the very progress waited for.
        m_Lock->Unlock();
        WakeStreamSide(m_ReaderWaiting, *m_ReaderSemaphore);
        const auto waitStart = std::chrono::steady_clock::now();
        m_WriterSemaphore->Wait();
        m_WriterWaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
        m_Lock->Lock();
    }
}

// Mirrors the write path. In Threaded mode it wraps by the same test, which keeps both sides at
// equal offsets, and sleeps until the writer has published enough.
bool CommandStreamBuffer::HandleReadOverflow(uint32_t& start, uint32_t& end)
{
    const uint32_t size = end - start;
    if (m_Mode != Threaded)
    {
        // Without a ring the reader may go up to what the writer published (ReadOnly: the data).
        if (m_Mode != ReadOnly)
            m_Read->limit = m_Write->committedPosition.load(std::memory_order_acquire);
        // Compared by subtraction, since start + size could pass 2^32. The acquire load above
        // makes the bytes written before the commit visible here.
        if (start <= m_Read->limit && size <= m_Read->limit - start)
            return true;
        ZZ_LOG_ERROR(ZZ_MSG_STREAM_READ_PAST_END, size, start < m_Read->limit ? m_Read->limit - start : 0u);
        return false;
    }
    if (size > m_Size)
    {
        ZZ_LOG_ERROR(ZZ_MSG_STREAM_TOO_LARGE, size, m_Size);
        return false;
    }
    if (m_Stopped.load(std::memory_order_seq_cst))
        return false;

    StreamPosition& read = *m_Read;
    const StreamPosition& write = *m_Write;
    const uint32_t savedPosition = read.position;
    const uint32_t savedLap = read.lap;
    m_Lock->Lock();
    if (start > m_Size || size > m_Size - start)
    {
        // The reader may wrap before the writer's new lap is published. It is then the one ahead,
        // StreamLimit answers 0, and it waits for that lap.
        start = 0;
        read.position = 0;
        ++read.lap;
    }
    end = start + size;
    for (;;)
    {
        const uint32_t writeLap = write.committedLap.load(std::memory_order_seq_cst);
        const uint32_t writePosition = write.committedPosition.load(std::memory_order_seq_cst);
        // Same lap: up to what the writer published; writer one lap ahead: to the end.
        read.limit = StreamLimit(writeLap, read.lap, writePosition, m_Size);
        if (read.limit >= end)
        {
            m_Lock->Unlock();
            return true;
        }
        // A writer waiting for room cannot submit what it has already written, and this reader
        // cannot release more without new data, so neither could go on.
        if (m_Stopped.load(std::memory_order_seq_cst) || m_WriterWaiting.load(std::memory_order_seq_cst) != 0)
        {
            StopStream();
            read.position = savedPosition;
            read.lap = savedLap;
            read.limit = savedPosition;
            m_Lock->Unlock();
            WakeStreamSide(m_WriterWaiting, *m_WriterSemaphore);
            return false;
        }
        m_ReaderWaiting.fetch_add(1, std::memory_order_seq_cst);
        // The same check as in the writer: a commit made before the flag was up would otherwise go
        // unnoticed.
        if (write.committedLap.load(std::memory_order_seq_cst) != writeLap ||
            write.committedPosition.load(std::memory_order_seq_cst) != writePosition)
            WakeStreamSide(m_ReaderWaiting, *m_ReaderSemaphore);
        m_Lock->Unlock();
        WakeStreamSide(m_WriterWaiting, *m_WriterSemaphore);
        const auto waitStart = std::chrono::steady_clock::now();
        m_ReaderSemaphore->Wait();
        m_ReaderWaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
        m_Lock->Lock();
    }
}

bool CommandStreamBuffer::WriteStreamed(const void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize)
{
    // These bounds also keep AlignUp of a chunk within 32 bits.
    ZZ_FAIL_COND_V(alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 4096 ||
                       (length > 0 && (chunkSize == 0 || chunkSize > kMaxSize || data == nullptr)),
                   false, ZZ_MSG_STREAM_BAD_ARGUMENT);
    // Published together with the first chunk, so the length word, that chunk and its marker must
    // fit in the ring at once.
    if (!WriteValueType<uint32_t>(length))
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    uint32_t remaining = length;
    while (remaining > 0)
    {
        const uint32_t chunk = remaining < chunkSize ? remaining : chunkSize;
        // The chunk is padded up to the alignment but only its real bytes are copied: 10 bytes at
        // alignment 16 reserve 16. A length of 10000 with chunks of 4096 goes out as 4096, 4096
        // and 1808.
        void* at = GetWriteDataPointer(AlignUp(chunk, alignment), alignment);
        // Chunks submitted before a refusal stay published.
        if (at == nullptr)
            return false;
        std::memcpy(at, source, chunk);
        if (!WriteValueType<uint32_t>(kStreamedMarker))
            return false;
        SubmitWrite();
        source += chunk;
        remaining -= chunk;
    }
    // Matters for length 0, where the loop has not submitted the length word.
    SubmitWrite();
    return true;
}

bool CommandStreamBuffer::ReadStreamed(void* destination, uint32_t length, uint32_t alignment, uint32_t chunkSize)
{
    ZZ_FAIL_COND_V(alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 4096 ||
                       (length > 0 && (chunkSize == 0 || chunkSize > kMaxSize)),
                   false, ZZ_MSG_STREAM_BAD_ARGUMENT);
    // Steps over the length word without comparing it; the length argument steers the loop, so it
    // has to equal the writer's.
    if (GetReadDataPointer(4, 4) == nullptr)
        return false;
    uint8_t* target = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    while (done < length)
    {
        const uint32_t remaining = length - done;
        const uint32_t chunk = remaining < chunkSize ? remaining : chunkSize;
        const void* at = GetReadDataPointer(AlignUp(chunk, alignment), alignment);
        if (at == nullptr)
            return false;
        if (target)
            std::memcpy(target + done, at, chunk);
        if (GetReadDataPointer(4, 4) == nullptr)
            return false;
        // Releasing after every chunk is what lets a block larger than the ring pass through. With
        // length 0 nothing is released here, and the length word is given back by the caller's
        // next ReleaseRead.
        ReleaseRead();
        done += chunk;
    }
    return true;
}
