#pragma once
// The memory manager's path that makes no call: a TempAlloc request served by the calling
// thread's stack block, for the manager's entry points.

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/StackAllocator.h"
#include "foundation/Allocator/TLSAllocator.h"

#include <atomic>

namespace AllocatorDetail
{
// The process manager once built (null before).
extern std::atomic<MemoryManager*> g_ProcessMemoryManager;
} // namespace AllocatorDetail

inline void* MemoryManager::AllocateFromThreadStack(size_t size, size_t alignment, MemoryLabel label)
{
    if (label != kMemTempAlloc || alignment > 16 || !m_Active || m_TempAllocator == nullptr)
        return nullptr;
    StackAllocator* stack = m_TempAllocator->GetCurrentAllocatorInline();
    return stack != nullptr ? stack->AllocateInBlock(size) : nullptr;
}

inline bool MemoryManager::DeallocateFromThreadStack(void* ptr, MemoryLabel label)
{
    // Only the newest block of the thread's own stack: anything else takes the routed path.
    if (label != kMemTempAlloc || !m_Active || m_TempAllocator == nullptr)
        return false;
    StackAllocator* stack = m_TempAllocator->GetCurrentAllocatorInline();
    return stack != nullptr && stack->TryPopLast(ptr);
}
