#pragma once
// The allocator of the global operators new and delete ("NewDelete"). Its blocks come from a
// default allocator of its own over the system heap's level, which tells them without a search
// (its address bitmap), so that Contains and GetPtrSize never touch memory the allocator does
// not own and a block may be freed on any thread. Thread-safe. Its own figures stay 0: the memory overview reports no
// statistics for it.

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/ZozezDefaultAllocator.h"

class LowLevelAllocator;

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    using BlockHeap = ZozezDefaultAllocator<LowLevelAllocator>;

    explicit IphoneNewLabelAllocator(const char* name = "IOS new_delete");
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    // Resizes or moves the block, the contents kept; on failure null with the old block untouched.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // One look-up: clearing the block's mark answers whether it was ours.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    // The bytes usable from one of this allocator's blocks on (0 for any other pointer).
    virtual size_t GetSystemBlockSize(const void* ptr) const;

    size_t GetTrackedBlockCount() const;
    // Where the blocks come from.
    BlockHeap& GetBlockHeap() { return m_Blocks; }

private:
    mutable BlockHeap m_Blocks;
};
