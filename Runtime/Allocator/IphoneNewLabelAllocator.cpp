#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator() = default;

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* ptr = nullptr;
    // A zero-byte block is still distinct; asking for one byte keeps its usable size
    // honest under sanitizers, which report more than they let be read.
    if (size == 0)
        size = 1;
    // The system heap already aligns every block to max_align_t (16 on x86_64).
    if (alignment <= alignof(std::max_align_t))
    {
        ptr = std::malloc(size);
    }
    else if (posix_memalign(&ptr, alignment, size) != 0)
    {
        ptr = nullptr;
    }
    if (ptr == nullptr)
        return nullptr;
    if (!m_Blocks.Insert(ptr))
    {
        std::free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!m_Blocks.Contains(ptr))
        return nullptr;
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    const size_t oldSize = malloc_usable_size(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    // Forget the address before the system heap can hand it out again.
    if (ptr == nullptr || !m_Blocks.Erase(ptr))
        return false;
    std::free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    return m_Blocks.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return GetSystemBlockSize(ptr);
}

size_t IphoneNewLabelAllocator::GetSystemBlockSize(const void* ptr) const
{
    if (!m_Blocks.Contains(ptr))
        return 0;
    return malloc_usable_size(const_cast<void*>(ptr));
}
