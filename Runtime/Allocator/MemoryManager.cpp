// Interim entry points over the system heap; the labelled manager replaces them.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
const char* const kLabelNames[] = {
#define ZZ_MEMORY_LABEL_NAME(name) #name,
    ZZ_MEMORY_LABELS(ZZ_MEMORY_LABEL_NAME)
#undef ZZ_MEMORY_LABEL_NAME
};
static_assert(sizeof(kLabelNames) / sizeof(kLabelNames[0]) == kMemLabelCount);

size_t RoundAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }
} // namespace

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label >= 0 && label < kMemLabelCount)
        return kLabelNames[label];
    return "Custom";
}

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, RoundAlignment(alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line)
{
    if (ptr == nullptr)
        return MallocWithLabel(size, alignment, label, options, file, line);
    void* p = MallocWithLabel(size, alignment, label, options, file, line);
    if (p == nullptr)
        return nullptr;
    const size_t old = malloc_usable_size(ptr);
    std::memcpy(p, ptr, old < size ? old : size);
    std::free(ptr);
    return p;
}

void FreeWithLabel(void* ptr, MemoryLabel) { std::free(ptr); }
void* NewWithLabel(size_t size, MemoryLabel label, bool, size_t alignment, const char* file, int line)
{
    return MallocWithLabel(size, alignment, label, 0, file, line);
}
void DeleteWithLabel(void* ptr, MemoryLabel label) { FreeWithLabel(ptr, label); }
void FreeTempMemory(void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); }

void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
void MemoryManager::SetTempAllocatorSize(size_t) {}
void MemoryManager::FrameMaintenance(bool) {}
MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}
