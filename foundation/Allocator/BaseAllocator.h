#pragma once
// Root of the allocators behind the memory manager: a name, an identifier and
// running statistics. Only MemoryManager creates and calls allocators; other code
// allocates through labels. Statistics are updated by the allocator's owner (under
// its lock, or by its one thread) and may be read from any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>

// Blocks carry a 32-bit header word of (size << 1) | flag, so block sizes are
// limited to 31 bits; larger requests are refused. Alignments above 2^30 cannot
// be recorded in the 32-bit padding word and are refused as well.
constexpr size_t kMaxAllocatorBlockSize = 0x7FFFFFFF;
constexpr size_t kMaxAllocatorAlignment = size_t(1) << 30;

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    // Allocators in static storage are destroyed in place.
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Null when the block cannot be resized or moved; the old block then stays valid.
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees ptr when it is a block of this allocator; false (nothing done) otherwise.
    virtual bool TryDeallocate(void* ptr)
    {
        if (!Contains(ptr))
            return false;
        Deallocate(ptr);
        return true;
    }
    // Whether ptr is a block of this allocator. Never touches memory it does not own.
    virtual bool Contains(const void* ptr) = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(void*) { return true; }

    virtual size_t GetAllocatedMemorySize() const { return Load(m_TotalRequestedBytes); }
    virtual size_t GetAllocatorSizeTotalUsed() const { return Load(m_TotalRequestedBytes) + Load(m_BookKeepingMemoryUsage); }
    virtual size_t GetReservedSizeTotal() const { return Load(m_TotalReservedMemory); }
    virtual size_t GetPeakAllocatedMemorySize() const { return Load(m_PeakRequestedBytes); }
    virtual void CountFreeBlocksBySize(int* counters, int count) { (void)counters; (void)count; }
    virtual void CountUsedBlocksBySize(int* counters, int count) { (void)counters; (void)count; }
    virtual size_t GetPtrSize(const void*) const { return 0; }
    virtual void* GetBlockInfo(void*) { return nullptr; }
    const char* GetName() const { return m_Name; }
    virtual void ThreadInitialize(BaseAllocator*) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool) {}

    uint32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    virtual size_t GetBookKeepingMemoryUsage() const { return Load(m_BookKeepingMemoryUsage); }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations.load(std::memory_order_relaxed); }

protected:
    static size_t Load(const std::atomic<size_t>& v) { return v.load(std::memory_order_relaxed); }
    static void Add(std::atomic<size_t>& v, size_t n) { v.store(Load(v) + n, std::memory_order_relaxed); }
    // Never wraps below zero: a counter that would is pinned at 0.
    static void Sub(std::atomic<size_t>& v, size_t n)
    {
        const size_t cur = Load(v);
        v.store(cur > n ? cur - n : 0, std::memory_order_relaxed);
    }

    // Callers hold the allocator's lock, or own the allocator's only thread.
    void RegisterAllocationData(size_t requestedSize, size_t overhead)
    {
        Add(m_TotalRequestedBytes, requestedSize);
        Add(m_BookKeepingMemoryUsage, overhead);
        const size_t requested = Load(m_TotalRequestedBytes);
        if (requested > Load(m_PeakRequestedBytes))
            m_PeakRequestedBytes.store(requested, std::memory_order_relaxed);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void RegisterDeallocationData(size_t requestedSize, size_t overhead)
    {
        Sub(m_TotalRequestedBytes, requestedSize);
        Sub(m_BookKeepingMemoryUsage, overhead);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    // A block resized in place: requested bytes change, the peak follows.
    void ChangeRequestedBytes(size_t oldSize, size_t newSize);

    const char* m_Name;
    uint32_t m_AllocatorIdentifier;
    std::atomic<size_t> m_TotalRequestedBytes{0};
    std::atomic<size_t> m_TotalReservedMemory{0};
    std::atomic<size_t> m_BookKeepingMemoryUsage{0};
    std::atomic<size_t> m_PeakRequestedBytes{0};
    std::atomic<int> m_NumAllocations{0};
};
