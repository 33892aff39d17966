/*
 * Allocate pops raw, unconstructed memory from a free list threaded through the unused blocks
 * themselves, adding a whole bubble when the list is empty, and Deallocate pushes blocks back for
 * reuse.
 */
#include "Runtime/BaseClasses/detail/EventNodePool.h"

#include "foundation/Allocator/MemoryManager.h"

namespace
{
// Rounds up to a multiple of 16, as 40 becomes 48, to keep successive blocks aligned.
constexpr size_t kEventBlockSize = (sizeof(ObjectEventNode) + 15) & ~size_t(15);
constexpr size_t kEventBubbleHeader = 16;
} // namespace

EventNodePool::~EventNodePool()
{
    while (m_Bubbles)
    {
        Bubble* next = m_Bubbles->next;
        FreeWithLabel(m_Bubbles, kMemPoolAlloc);
        m_Bubbles = next;
    }
}

ObjectEventNode* EventNodePool::Allocate()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Free == nullptr)
    {
        char* memory = static_cast<char*>(MallocWithLabel(kBubbleSize, 16, kMemPoolAlloc, 0, __FILE__, __LINE__));
        Bubble* bubble = reinterpret_cast<Bubble*>(memory);
        bubble->next = m_Bubbles;
        m_Bubbles = bubble;
        ++m_BubbleCount;
        // Skips the bytes reserved for the bubble's own link and stops before a block would cross
        // the end.
        for (size_t offset = kEventBubbleHeader; offset + kEventBlockSize <= kBubbleSize; offset += kEventBlockSize)
        {
            FreeBlock* block = reinterpret_cast<FreeBlock*>(memory + offset);
            block->next = m_Free;
            m_Free = block;
        }
    }
    FreeBlock* block = m_Free;
    m_Free = block->next;
    return reinterpret_cast<ObjectEventNode*>(block);
}

void EventNodePool::Deallocate(ObjectEventNode* node)
{
    if (node == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    FreeBlock* block = reinterpret_cast<FreeBlock*>(node);
    block->next = m_Free;
    m_Free = block;
}
