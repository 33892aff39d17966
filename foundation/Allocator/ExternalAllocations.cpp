// Registry of memory held outside the heap, keyed by address.
#include "foundation/Allocator/MemoryManager.h"

#include "foundation/Allocator/detail/AllocatorMutex.h"
#include "foundation/Logging/LogAssert.h"

#include <map>
#include <new>

namespace
{
// Nodes of the registry given back by an erase, kept for the next registration: a buffer
// that is released and registered again every frame costs no allocation. Only touched
// with the registry's mutex held, as every allocation and free of its nodes is.
struct FreeNode
{
    FreeNode* next;
};
FreeNode* s_FreeNodes = nullptr;

template <class T>
struct ExternalAllocationNodeAllocator
{
    using value_type = T;
    ExternalAllocationNodeAllocator() = default;
    template <class U>
    ExternalAllocationNodeAllocator(const ExternalAllocationNodeAllocator<U>&)
    {
    }
    static_assert(sizeof(T) >= sizeof(FreeNode) && alignof(T) >= alignof(FreeNode), "a free node fits in a map node");
    T* allocate(size_t n)
    {
        if (n == 1 && s_FreeNodes != nullptr)
        {
            FreeNode* node = s_FreeNodes;
            s_FreeNodes = node->next;
            return reinterpret_cast<T*>(node);
        }
        void* p = MallocWithLabel(n * sizeof(T), alignof(T), kMemMemoryProfiler, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
        {
            auto* node = reinterpret_cast<FreeNode*>(p);
            node->next = s_FreeNodes;
            s_FreeNodes = node;
            return;
        }
        FreeWithLabel(p, kMemMemoryProfiler);
    }
    template <class U>
    bool operator==(const ExternalAllocationNodeAllocator<U>&) const
    {
        return true;
    }
};

struct ExternalAllocationRecord
{
    size_t size;
    const void* owner;
    const char* file;
    int line;
};

using ExternalAllocationMap =
    std::map<const void*, ExternalAllocationRecord, std::less<const void*>,
             ExternalAllocationNodeAllocator<std::pair<const void* const, ExternalAllocationRecord>>>;

AllocatorMutex& ExternalAllocationMutex()
{
    static AllocatorMutex mutex;
    return mutex;
}

// Created on first registration; lives for the rest of the process.
ExternalAllocationMap* s_ExternalAllocations = nullptr;
// The sizes of every record, changed with the records under the mutex.
size_t s_ExternalAllocationTotal = 0;
} // namespace

void RegisterExternalAllocation(const void* ptr, size_t size, const void* owner, const char* file, int line)
{
    if (file == nullptr)
        file = "";
    AllocatorLock lock(ExternalAllocationMutex());
    try
    {
        if (s_ExternalAllocations == nullptr)
            s_ExternalAllocations = ZZ_NEW(ExternalAllocationMap, kMemMemoryProfiler)();
        if (s_ExternalAllocations == nullptr)
            return;
        auto found = s_ExternalAllocations->find(ptr);
        if (found != s_ExternalAllocations->end())
        {
            const ExternalAllocationRecord& first = found->second;
            ZZ_LOG_ERROR("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?", ptr,
                         first.file, first.line, static_cast<int>(first.size), file, line, static_cast<int>(size));
            return;
        }
        s_ExternalAllocations->emplace(ptr, ExternalAllocationRecord{size, owner ? owner : ptr, file, line});
        s_ExternalAllocationTotal += size;
    }
    catch (const std::bad_alloc&)
    {
        // Accounting only: a record that cannot be stored is dropped.
    }
}

void UnregisterExternalAllocation(const void* ptr)
{
    if (ptr == nullptr)
        return;
    AllocatorLock lock(ExternalAllocationMutex());
    if (s_ExternalAllocations == nullptr)
        return;
    auto found = s_ExternalAllocations->find(ptr);
    if (found == s_ExternalAllocations->end())
        return;
    s_ExternalAllocationTotal -= found->second.size;
    s_ExternalAllocations->erase(found);
}

size_t GetExternalAllocationTotal()
{
    AllocatorLock lock(ExternalAllocationMutex());
    return s_ExternalAllocationTotal;
}

size_t GetExternalAllocationSize(const void* ptr)
{
    AllocatorLock lock(ExternalAllocationMutex());
    if (s_ExternalAllocations == nullptr)
        return 0;
    auto found = s_ExternalAllocations->find(ptr);
    return found == s_ExternalAllocations->end() ? 0 : found->second.size;
}
