#pragma once
// Per-thread stack of short-lived blocks in one block from the level below:
// allocation is a pointer bump, freeing the newest block pops it (and every freed
// block under it). Requests that do not fit go to the allocator of label
// "TempOverflow". No lock: an instance belongs to one thread.

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/detail/BlockHeader.h"

#include <cstring>

class MemoryManager;

class StackAllocator : public BaseAllocator
{
public:
    // Bookkeeping before each block's data: the previous newest block, then the header word.
    static constexpr size_t kBlockBookkeeping = sizeof(void*) + sizeof(uint32_t);

    // manager: whose "TempOverflow" allocator takes the overflow (null = the process manager).
    StackAllocator(size_t blockSize, const char* name, MemoryManager* manager = nullptr);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    void FrameMaintenance(bool) override {}

    // Resizes the block, keeping its contents. Refused (false) while blocks are live,
    // because their addresses would move, or when the level below fails.
    bool SetBlockSize(size_t blockSize);

    // The common cases without a call, for the memory manager's entry points: a block of
    // 16-byte alignment that fits in the block (null, nothing changed, otherwise), and freeing
    // the newest block (false, nothing changed, for any other pointer).
    [[gnu::always_inline]] inline void* AllocateInBlock(size_t size);
    [[gnu::always_inline]] inline bool TryPopLast(void* ptr);

    size_t GetBlockSize() const { return m_BlockSize; }
    uint64_t GetOverflowBytesInUse() const { return m_OverflowBytesInUse; }
    uint64_t GetOverflowPeak() const { return m_OverflowPeak; }
    bool IsEmpty() const { return m_LastAllocation == nullptr; }

private:
    static constexpr uint32_t kFreedBit = 1;
    static uint8_t* Previous(const uint8_t* data)
    {
        uint8_t* prev;
        std::memcpy(&prev, data - kBlockBookkeeping, sizeof(prev));
        return prev;
    }
    static void SetPrevious(uint8_t* data, uint8_t* prev) { std::memcpy(data - kBlockBookkeeping, &prev, sizeof(prev)); }
    // Links the block whose data starts at `data` above the last one and makes it the top.
    void* PushBlock(uint8_t* data, size_t size)
    {
        SetPrevious(data, m_LastAllocation);
        BlockHeader::Write(data, static_cast<uint32_t>(size << 1));
        m_LastAllocation = data;
        RegisterAllocationData(size, kBlockBookkeeping);
        return data;
    }

    BaseAllocator* OverflowAllocator() const;
    bool InBlock(const void* ptr) const;
    uint8_t* Top() const;

    uint8_t* m_Block;
    size_t m_BlockSize;
    uint8_t* m_LastAllocation = nullptr;
    uint64_t m_OverflowBytesInUse = 0;
    uint64_t m_OverflowPeak = 0;
    MemoryManager* m_Manager;
};

inline void* StackAllocator::AllocateInBlock(size_t size)
{
    constexpr uintptr_t kAlignment = 16;
    // The bookkeeping rounded up to the alignment.
    constexpr size_t kHeaderRoom = 16;
    static_assert(kBlockBookkeeping <= kHeaderRoom);
    if (__builtin_expect(size > kMaxAllocatorBlockSize, 0))
        return nullptr;
    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t top = m_LastAllocation != nullptr
                              ? reinterpret_cast<uintptr_t>(m_LastAllocation) + BlockHeader::Size(m_LastAllocation)
                              : blockStart;
    const uintptr_t p = (top + kAlignment - 1) & ~(kAlignment - 1);
    const size_t need = (size + kHeaderRoom + kAlignment - 1) & ~(kAlignment - 1);
    // Also refuses a thread whose block could not be had (no block, size 0).
    if (__builtin_expect(p - blockStart >= m_BlockSize || blockStart + m_BlockSize - p < need, 0))
        return nullptr;
    return PushBlock(reinterpret_cast<uint8_t*>(p + kHeaderRoom), size);
}

inline bool StackAllocator::TryPopLast(void* ptr)
{
    uint8_t* data = static_cast<uint8_t*>(ptr);
    if (data != m_LastAllocation || data == nullptr)
        return false;
    RegisterDeallocationData(BlockHeader::Size(data), kBlockBookkeeping);
    // Blocks freed below the top come back together with it.
    uint8_t* last = Previous(data);
    while (last != nullptr && (BlockHeader::Read(last) & kFreedBit) != 0)
        last = Previous(last);
    m_LastAllocation = last;
    return true;
}
