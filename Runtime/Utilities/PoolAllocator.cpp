/*
 * Hands out fixed-size blocks from a free list threaded through the unused blocks themselves.
 * Allocate pops the head and calls AddBubble when the list is empty; Deallocate pushes a block
 * back, so the block freed last is reused first. The registry is a separate list of pools that
 * exists between its set-up and clean-up callbacks, and clean-up deletes the pools in it.
 */
#include "Runtime/Utilities/PoolAllocator.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <cstring>

namespace
{
// Line numbers the pool's reports carry.
constexpr int kPoolLineOutOfMemory = 125;
constexpr int kPoolLineLargerThanBlock = 144;

// This aligns the bubble, not each block: blocks lie at multiples of the block size, so with
// 24-byte blocks the second one is only 8-byte aligned.
constexpr size_t kPoolBubbleAlignment = 16;

// Free blocks may sit at any offset, so links are copied rather than dereferenced.
inline void* ReadPoolLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

// Overwrites the first pointer-sized bytes of the block, so the contents of a freed block do not
// survive.
inline void WritePoolLink(void* block, void* next) { std::memcpy(block, &next, sizeof(next)); }

DynamicArray<PoolAllocator*>* gPoolRegistry = nullptr;
// Only its address is used, as the owner argument of the registration.
int gPoolRegistryOwner;

void InitializePoolRegistry()
{
    if (gPoolRegistry == nullptr)
        gPoolRegistry = ZZ_NEW(DynamicArray<PoolAllocator*>, kMemPoolAlloc)(kMemPoolAlloc);
}

// Deleting a pool also frees its bubbles, so a registered pool must not be deleted by anyone else.
void CleanupPoolRegistry()
{
    if (gPoolRegistry == nullptr)
        return;
    for (PoolAllocator* pool : *gPoolRegistry)
        ZZ_DELETE(pool, kMemPoolAlloc);
    gPoolRegistry->Clear();
    ZZ_DELETE(gPoolRegistry, kMemPoolAlloc);
    gPoolRegistry = nullptr;
}
} // namespace

// The division uses the raised m_BlockSize, which is declared first and so is set first. Blocks of
// 24 bytes in a 4096-byte bubble give 170, with 16 bytes left unused.
PoolAllocator::PoolAllocator(bool, const char*, int blockSize, int bubbleSize, MemoryLabel label)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize)
    , m_BubbleSize(bubbleSize)
    , m_BlocksPerBubble(bubbleSize > 0 ? bubbleSize / m_BlockSize : 0)
    , m_Bubbles(label)
    , m_Label(label)
{
}

PoolAllocator::PoolAllocator(const char* name, int blockSize, int bubbleSize, MemoryLabel label)
    : PoolAllocator(false, name, blockSize, bubbleSize, label)
{
}

PoolAllocator::~PoolAllocator() { FreeAllBubbles(); }

// On failure the free list stays as it was, which is how Allocate notices that no block was
// gained.
void PoolAllocator::AddBubble()
{
    if (!m_MayGrow)
        return;
    if (m_BlocksPerBubble <= 0)
    {
        ZZ_LOG_ERROR("PoolAllocator: bubble size %d holds no block of %d bytes", m_BubbleSize, m_BlockSize);
        return;
    }
    uint8_t* bubble = static_cast<uint8_t*>(
        MallocWithLabel(static_cast<size_t>(m_BubbleSize), kPoolBubbleAlignment, m_Label, 0, __FILE__, __LINE__));
    if (bubble == nullptr || !m_Bubbles.PushBack(bubble))
    {
        FreeWithLabel(bubble, m_Label);
        LogFormatted(kLogError, kPoolLineOutOfMemory, 0, "out of memory!");
        return;
    }
    // Chain the blocks in address order; the last one leads to the old free list.
    const size_t blockSize = static_cast<size_t>(m_BlockSize);
    // Stops one short because the last block has no neighbour; with one block per bubble the loop
    // does not run.
    for (int32_t i = 0; i + 1 < m_BlocksPerBubble; ++i)
        WritePoolLink(bubble + i * blockSize, bubble + (i + 1) * blockSize);
    WritePoolLink(bubble + (m_BlocksPerBubble - 1) * blockSize, m_FreeList);
    m_FreeList = bubble;
}

// The size is only checked, never recorded: a smaller request still takes a whole block.
void* PoolAllocator::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        LogFormatted(kLogError, kPoolLineLargerThanBlock, 0,
                     "requested larger amount than block size! requested: %d, blocksize: %d", static_cast<int>(size),
                     m_BlockSize);
        return nullptr;
    }
    if (m_FreeList == nullptr)
    {
        AddBubble();
        if (m_FreeList == nullptr)
            return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = ReadPoolLink(block);
    return block;
}

// The block must come from this pool and must not be free already, since pushing it twice would
// make the list loop.
void PoolAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    WritePoolLink(block, m_FreeList);
    m_FreeList = block;
}

void PoolAllocator::FreeAllBubbles()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.Clear();
    // The links lived inside the freed bubbles, so the list must be dropped with them. The pool
    // can then grow again from empty.
    m_FreeList = nullptr;
}

void RegisterPoolAllocator(PoolAllocator* pool)
{
    ZZ_FAIL_COND(gPoolRegistry == nullptr, "RegisterPoolAllocator: the pool registry does not exist");
    ZZ_FAIL_COND(pool == nullptr, "RegisterPoolAllocator: pool is null");
    if (!gPoolRegistry->PushBack(pool))
        LogFormatted(kLogError, kPoolLineOutOfMemory, 0, "out of memory!");
}

int GetRegisteredPoolAllocatorCount() { return gPoolRegistry != nullptr ? static_cast<int>(gPoolRegistry->Size()) : -1; }

void RegisterPoolAllocatorRegistry()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterRuntimeInitializeAndCleanup(&gPoolRegistryOwner, InitializePoolRegistry, CleanupPoolRegistry, 0);
}
