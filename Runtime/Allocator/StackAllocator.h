#pragma once
// Per-thread stack of short-lived blocks in one block from the level below:
// allocation is a pointer bump, freeing the newest block pops it (and every freed
// block under it). Requests that do not fit go to the allocator of label
// "TempOverflow". No lock: an instance belongs to one thread.

#include "Runtime/Allocator/BaseAllocator.h"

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

    size_t GetBlockSize() const { return m_BlockSize; }
    uint64_t GetOverflowBytesInUse() const { return m_OverflowBytesInUse; }
    uint64_t GetOverflowPeak() const { return m_OverflowPeak; }
    bool IsEmpty() const { return m_LastAllocation == nullptr; }

private:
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
