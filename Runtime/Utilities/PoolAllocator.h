#pragma once
// Fixed-size blocks carved from large chunks ("bubbles"), for objects created and
// destroyed in great numbers. Allocate and free are a pointer pop and push; bubbles go
// back to the system only when the pool is destroyed. A pool belongs to its owner's
// thread (callers that share one lock around it).

#include "foundation/Allocator/MemoryLabels.h"
#include "foundation/Allocator/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class PoolAllocator
{
public:
    // Each free block holds the link to the next, so blocks are at least pointer-sized.
    static constexpr int kMinBlockSize = static_cast<int>(sizeof(void*));

    // The flag and the name only describe the pool and are not kept. Typical bubble
    // sizes are 4096, 16384 and 32768 bytes.
    PoolAllocator(bool flag, const char* name, int blockSize, int bubbleSize, MemoryLabel label);
    PoolAllocator(const char* name, int blockSize, int bubbleSize, MemoryLabel label);
    ~PoolAllocator();
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    // A block, or null (with an error) when size exceeds the block size or no bubble
    // could be added.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Null is ignored.
    void Deallocate(void* block);
    // Frees every bubble; every block of the pool becomes invalid.
    void FreeAllBubbles();

    // While false no bubble is added (true at construction).
    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    int GetBubbleCount() const { return static_cast<int>(m_Bubbles.Size()); }

private:
    void AddBubble();

    int32_t m_BlockSize;
    int32_t m_BubbleSize;
    int32_t m_BlocksPerBubble;
    DynamicArray<void*> m_Bubbles;
    void* m_FreeList = nullptr;
    bool m_MayGrow = true;
    MemoryLabel m_Label;
};

// Enters a pool in the process-wide registry, which destroys it at engine clean-up. The
// pool must have been allocated under kMemPoolAlloc (ZZ_NEW(PoolAllocator, kMemPoolAlloc)).
// Outside the engine's lifetime (no registry) the pool is not entered and an error is logged.
void RegisterPoolAllocator(PoolAllocator* pool);
// Number of pools in the registry; -1 when there is none.
int GetRegisteredPoolAllocatorCount();

// Registers the registry's set-up and clean-up with the run-time initialisation table.
// Called once from the start-up list; later calls do nothing.
void RegisterPoolAllocatorRegistry();
