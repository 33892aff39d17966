#pragma once
// The memory manager's paths that make no call (the thread's block caches and the thread's
// temporary stack), for the manager's entry points and the global operators new and delete.

#include "foundation/Allocator/IphoneNewLabelAllocator.h"
#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/StackAllocator.h"
#include "foundation/Allocator/TLSAllocator.h"
#include "foundation/Allocator/ZozezDefaultAllocator.h"
#include "foundation/Allocator/detail/ZozezDefaultAllocatorImpl.h"

#include <atomic>

namespace AllocatorDetail
{
// The process manager once built (null before).
extern std::atomic<MemoryManager*> g_ProcessMemoryManager;

// The default allocator whose blocks an allocator hands out (itself, or the one behind the
// global new and delete), or null for the other kinds.
[[gnu::always_inline]] inline ZozezDefaultAllocator<LowLevelAllocator>* BlockHeapOf(BaseAllocator* allocator)
{
    switch (allocator->GetKind())
    {
    case AllocatorKind::kDefault: return static_cast<ZozezDefaultAllocator<LowLevelAllocator>*>(allocator);
    case AllocatorKind::kNewDelete: return &static_cast<IphoneNewLabelAllocator*>(allocator)->GetBlockHeap();
    default: return nullptr;
    }
}
} // namespace AllocatorDetail

inline void* MemoryManager::AllocateFromThreadCache(size_t size, size_t alignment, MemoryLabel label)
{
    if (__builtin_expect(!m_Active || static_cast<unsigned>(label) >= static_cast<unsigned>(kMemLabelCount) ||
                             alignment > 16,
                         0))
        return nullptr;
    BaseAllocator* allocator = m_LabelAllocators[label];
    if (allocator->GetKind() == AllocatorKind::kTemp)
    {
        StackAllocator* stack = static_cast<TLSAllocator<StackAllocator>*>(allocator)->GetCurrentAllocatorInline();
        return stack != nullptr ? stack->AllocateInBlock(size) : nullptr;
    }
    ZozezDefaultAllocator<LowLevelAllocator>* heap = AllocatorDetail::BlockHeapOf(allocator);
    return heap != nullptr ? heap->TryAllocateFromCache(size) : nullptr;
}

inline bool MemoryManager::DeallocateToThreadCache(void* ptr, MemoryLabel label)
{
    if (__builtin_expect(!m_Active || static_cast<unsigned>(label) >= static_cast<unsigned>(kMemLabelCount), 0))
        return false;
    BaseAllocator* allocator = m_LabelAllocators[label];
    if (allocator->GetKind() == AllocatorKind::kTemp)
    {
        // Only the newest block of the thread's own stack: anything else takes the routed path.
        StackAllocator* stack = static_cast<TLSAllocator<StackAllocator>*>(allocator)->GetCurrentAllocatorInline();
        return stack != nullptr && stack->TryPopLast(ptr);
    }
    ZozezDefaultAllocator<LowLevelAllocator>* heap = AllocatorDetail::BlockHeapOf(allocator);
    return heap != nullptr && heap->TryDeallocateToCache(ptr);
}

