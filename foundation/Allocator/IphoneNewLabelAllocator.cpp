#include "foundation/Allocator/IphoneNewLabelAllocator.h"

#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/detail/BlockHeader.h"

#include <cstdint>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name), m_Blocks(name)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator() = default;

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    return m_Blocks.Allocate(size, alignment);
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    // The block's words are read only once it is known to be one of ours.
    if (!m_Blocks.Contains(ptr))
        return nullptr;
    return m_Blocks.Reallocate(ptr, size, alignment);
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    m_Blocks.TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    return m_Blocks.TryDeallocate(ptr);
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
    // The level below records the size it was asked for; the block's data starts that far in.
    const void* raw = BlockHeader::RawStart(ptr);
    const size_t offset = static_cast<size_t>(static_cast<const uint8_t*>(ptr) - static_cast<const uint8_t*>(raw));
    return LowLevelAllocator::GetSize(raw) - offset;
}

size_t IphoneNewLabelAllocator::GetTrackedBlockCount() const
{
    return static_cast<size_t>(m_Blocks.GetNumberOfAllocations());
}
