/*
 * Grows the array to cover the block being locked; growth may move the array, so pointers from an
 * earlier lock must not be used after the next one.
 */
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"

#include <algorithm>

void MemoryCacheWriter::LockBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    ++m_LockCount;
    const size_t position = size_t(block) * kBlockSize;
    const size_t needed = std::max(m_Array->size(), position + kBlockSize);
    // At least doubling keeps repeated growth cheap: for block 2 at capacity 512, 768 bytes are
    // needed and 1024 reserved.
    if (needed > m_Array->capacity())
        m_Array->reserve(std::max(needed, m_Array->capacity() * 2));
    m_Array->resize(needed);
    *start = m_Array->data() + position;
    *end = *start + kBlockSize;
}

bool MemoryCacheWriter::FinishWriting(uint32_t size)
{
    m_Array->resize(size);
    m_Array->shrink_to_fit();
    return true;
}
