#include "foundation/Allocator/BaseAllocator.h"

namespace
{
std::atomic<uint32_t> s_NextAllocatorIdentifier{0};
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_seq_cst) + 1)
{
}

BaseAllocator::~BaseAllocator() = default;

void BaseAllocator::ChangeRequestedBytes(size_t oldSize, size_t newSize)
{
    Sub(m_TotalRequestedBytes, oldSize);
    Add(m_TotalRequestedBytes, newSize);
    const size_t requested = Load(m_TotalRequestedBytes);
    if (requested > Load(m_PeakRequestedBytes))
        m_PeakRequestedBytes.store(requested, std::memory_order_relaxed);
}
