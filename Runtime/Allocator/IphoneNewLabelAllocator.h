#pragma once
// The allocator of the global operators new and delete ("NewDelete"): blocks
// straight from the system heap. The system heap cannot tell whether an arbitrary
// address is one of its blocks, so the allocator tracks the addresses it handed
// out; Contains and GetPtrSize never touch memory the allocator does not own.
// Thread-safe. Keeps no statistics.

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/detail/PointerSet.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name = "IOS new_delete");
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    // Always a new block, the old contents copied and the old block freed; on
    // failure null with the old block untouched.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // One look-up in the address set: the erase answers whether the block was ours.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    // The system heap's usable size of one of this allocator's blocks (0 otherwise).
    virtual size_t GetSystemBlockSize(const void* ptr) const;

    size_t GetTrackedBlockCount() const { return m_Blocks.Count(); }

private:
    PointerSet m_Blocks;
};
