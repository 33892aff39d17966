#pragma once
// A stream of 4-byte-aligned values from one writer thread to one reader thread.
// Writer and reader never exchange sizes: each side reserves the same sequence of
// sizes with the same alignments, so both reach the same offsets and wrap at the
// same points. In Threaded mode the data area is a ring; each side sleeps on its
// own semaphore only when the ring is full (writer) or holds nothing it may read
// (reader). The writer publishes with SubmitWrite after each command, the reader
// gives space back with ReleaseRead; everything written between two SubmitWrite
// calls (and read between two ReleaseRead calls) must fit in the ring.
//
// A reservation larger than the ring is refused on both sides alike (logged, false,
// nothing consumed), so the two sides stay in step. Writer and reader waiting on each
// other stops the stream: both sides' pending reservations fail (logged).
//
// Bytes of a reservation are filled before the next reservation is made.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

class Mutex;
class Semaphore;

class CommandStreamBuffer
{
public:
    enum Mode : int32_t
    {
        Threaded = 0,       // a ring shared by a writer and a reader thread
        ReadOnly = 1,       // a view over caller-owned data
        Growable = 2,       // one thread records; grows when a reservation passes its end
        ExternalMemory = 3, // position records and data in caller memory; linear, no wrap, no waiting
    };

    // One side's progress. Only the owner changes position, limit and lap; the other
    // side reads only the committed pair.
    struct StreamPosition
    {
        uint32_t position;
        uint32_t limit;
        uint32_t lap;
        std::atomic<uint32_t> committedPosition;
        std::atomic<uint32_t> committedLap;
    };
    static_assert(sizeof(StreamPosition) == 20, "two records fill the first 40 bytes of external memory");

    static constexpr uint32_t kDefaultGrowStep = 8192;
    static constexpr uint32_t kStreamedMarker = 1234;
    // Sizes are 32-bit offsets; keep room for rounding.
    static constexpr uint32_t kMaxSize = 0x7FFFFFF0u;

    CommandStreamBuffer();
    ~CommandStreamBuffer();
    CommandStreamBuffer(const CommandStreamBuffer&) = delete;
    CommandStreamBuffer& operator=(const CommandStreamBuffer&) = delete;

    // Allocates size bytes (16-byte aligned) when size is not 0; Threaded also creates the
    // lock and semaphores. Call before either side starts.
    void Create(Mode mode, uint32_t size);
    // Reads over caller-owned data, which must outlive the buffer; nothing is copied.
    void CreateReadOnly(const void* data, uint32_t size);
    // ExternalMemory: the two position records occupy the first 40 bytes of memory (4-byte
    // aligned, caller-owned), the data area is the rest.
    void CreateInMemory(Mode mode, uint32_t size, void* memory);
    // Frees what Create allocated; the object can be created again. Neither side may be running.
    void Destroy();
    // Starts a new recording in a Growable buffer (both sides rewound).
    void ResetPositions();
    void Reset() { ResetPositions(); }

    // Growable: bytes recorded; otherwise the data area's size.
    uint32_t GetCurrentSize() const;
    const void* GetBuffer() const { return m_Buffer; }
    Mode GetMode() const { return m_Mode; }
    void SetGrowStep(uint32_t bytes) { m_GrowStep = bytes; }
    const StreamPosition& GetReadRecord() const { return *m_Read; }
    const StreamPosition& GetWriteRecord() const { return *m_Write; }

    // --- writer thread ---
    // Reserves size bytes at the next multiple of alignment (a power of two); null when refused.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment = 4)
    {
        uint32_t start = AlignUp(m_Write->position, alignment);
        uint32_t end = start + size;
        if (start > m_Write->limit || size > m_Write->limit - start)
        {
            if (!HandleWriteOverflow(start, end))
                return nullptr;
        }
        m_Write->position = end;
        return m_Buffer + start;
    }
    template <typename T>
    bool WriteValueType(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied bytewise");
        void* at = GetWriteDataPointer(sizeof(T), 4);
        if (at == nullptr)
            return false;
        std::memcpy(at, &value, sizeof(T));
        return true;
    }
    // Publishes everything written so far to the reader and wakes it if it waits.
    void SubmitWrite();
    void WriteSubmitData() { SubmitWrite(); }
    // Seconds the writer has slept waiting for room since the last reset (writer thread).
    double GetWriterWaitSeconds() const { return m_WriterWaitSeconds; }
    void ResetWriterWaitSeconds() { m_WriterWaitSeconds = 0.0; }
    // Writes a block of any length (larger than the ring included) as a length word, then
    // chunks each followed by a marker and published on its own. False when refused.
    bool WriteStreamed(const void* data, uint32_t length, uint32_t alignment = 4, uint32_t chunkSize = 4096);
    bool WriteStreamingData(const void* data, uint32_t length, uint32_t alignment = 4, uint32_t chunkSize = 4096)
    {
        return WriteStreamed(data, length, alignment, chunkSize);
    }

    // --- reader thread ---
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment = 4)
    {
        uint32_t start = AlignUp(m_Read->position, alignment);
        uint32_t end = start + size;
        if (start > m_Read->limit || size > m_Read->limit - start)
        {
            if (!HandleReadOverflow(start, end))
                return nullptr;
        }
        m_Read->position = end;
        return m_Buffer + start;
    }
    template <typename T>
    bool ReadValueType(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied bytewise");
        const void* at = GetReadDataPointer(sizeof(T), 4);
        if (at == nullptr)
            return false;
        std::memcpy(&value, at, sizeof(T));
        return true;
    }
    // A value-initialised T when the read is refused.
    template <typename T>
    T ReadValueType()
    {
        T value{};
        ReadValueType(value);
        return value;
    }
    // Gives the space read so far back to the writer and wakes it if it waits.
    void ReleaseRead();
    void ReadReleaseData() { ReleaseRead(); }
    // Seconds the reader has slept waiting for data since the last reset (reader thread).
    double GetReaderWaitSeconds() const { return m_ReaderWaitSeconds; }
    void ResetReaderWaitSeconds() { m_ReaderWaitSeconds = 0.0; }
    // Reads a block written by WriteStreamed with the same length, alignment and chunk size;
    // a null destination skips the data. False when refused.
    bool ReadStreamed(void* destination, uint32_t length, uint32_t alignment = 4, uint32_t chunkSize = 4096);
    bool ReadStreamingData(void* destination, uint32_t length, uint32_t alignment = 4, uint32_t chunkSize = 4096)
    {
        return ReadStreamed(destination, length, alignment, chunkSize);
    }

    // Slow paths of the reservations above, for the reservation [start, end) past the side's
    // limit; on success start and end are where it lands (moved to offset 0 by a wrap).
    bool HandleWriteOverflow(uint32_t& start, uint32_t& end);
    bool HandleReadOverflow(uint32_t& start, uint32_t& end);

private:
    static uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    void ClearRecords();
    bool GrowFor(uint32_t start, uint32_t size);
    bool StopStream(); // under the lock
    static void Publish(StreamPosition& side, Mutex* lock);

    Mode m_Mode = ReadOnly;
    uint8_t* m_Buffer = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_GrowStep = kDefaultGrowStep;
    StreamPosition* m_Read;
    StreamPosition* m_Write;
    Mutex* m_Lock = nullptr;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;
    // Set when both sides were found waiting on each other; cleared by Create and ResetPositions.
    std::atomic<bool> m_Stopped{false};
    // Each side writes its record with every value and the other side's flag with every
    // publish; separate cache lines keep the two threads from stealing them from each other.
    // Each owned by its side's thread.
    double m_WriterWaitSeconds = 0.0;
    double m_ReaderWaitSeconds = 0.0;
    alignas(64) StreamPosition m_ReadPosition;
    alignas(64) StreamPosition m_WritePosition;
    alignas(64) std::atomic<int32_t> m_WriterWaiting{0};
    alignas(64) std::atomic<int32_t> m_ReaderWaiting{0};
};

// The name the graphics devices and display lists know the stream by.
using ThreadedStreamBuffer = CommandStreamBuffer;
