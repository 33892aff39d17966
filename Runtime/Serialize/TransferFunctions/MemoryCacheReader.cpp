/*
 * Hands out pointers straight into the array, without a copy, and counts the locks held; past the
 * end a lock gives an empty block and ReadUncached gives zeros.
 */
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

namespace
{
// Blocks past the end of the array: empty, but a real address.
uint8_t s_EmptyArrayBlock[4];
} // namespace

void MemoryCacheReader::LockBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    ++m_LockCount;
    const uint64_t position = uint64_t(block) * kBlockSize;
    if (block < 0 || position >= m_Array->size())
    {
        *start = *end = s_EmptyArrayBlock;
        return;
    }
    // The interface takes writable pointers but the array is const, so callers may only read
    // through them. Of 600 bytes, block 2 starts at 512 and has 88.
    uint8_t* data = const_cast<uint8_t*>(m_Array->data());
    *start = data + position;
    *end = *start + std::min<uint64_t>(m_Array->size() - position, kBlockSize);
}

void MemoryCacheReader::ReadUncached(void* destination, uint32_t position, uint32_t size)
{
    const uint64_t available = position < m_Array->size() ? m_Array->size() - position : 0;
    // At position 590 of 600, a read of 20 copies 10 bytes and zeroes 10.
    const size_t copied = static_cast<size_t>(std::min<uint64_t>(available, size));
    if (copied > 0)
        std::memcpy(destination, m_Array->data() + position, copied);
    if (copied < size)
        std::memset(static_cast<uint8_t*>(destination) + copied, 0, size - copied);
}
