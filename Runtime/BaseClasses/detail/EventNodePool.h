#pragma once
// Fixed-size blocks for object event nodes, carved from 4,096-byte bubbles under
// the "PoolAlloc" label and kept on a free list; the bubbles go back when the pool
// is destroyed. Guarded by its own lock so that objects may be deleted under the
// registry lock from any thread.

#include "Runtime/BaseClasses/Object.h"

#include <mutex>

class EventNodePool
{
public:
    static constexpr size_t kBubbleSize = 4096;

    EventNodePool() = default;
    ~EventNodePool();
    EventNodePool(const EventNodePool&) = delete;
    EventNodePool& operator=(const EventNodePool&) = delete;

    ObjectEventNode* Allocate();
    void Deallocate(ObjectEventNode* node);
    const char* GetName() const { return "EventManager"; }
    size_t GetBubbleCount() const { return m_BubbleCount; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    struct Bubble
    {
        Bubble* next;
    };

    std::mutex m_Mutex;
    FreeBlock* m_Free = nullptr;
    Bubble* m_Bubbles = nullptr;
    size_t m_BubbleCount = 0;
};
