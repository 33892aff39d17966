/*
 * Holds one block at a time: each new request frees the block before it, so earlier pointers and
 * contents are lost, and the destructor frees the last one.
 */
#pragma once
// A scratch block under the "TempAlloc" label, freed when it goes out of scope.

#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class TextTempBuffer
{
public:
    TextTempBuffer() = default;
    explicit TextTempBuffer(size_t bytes) { Allocate(bytes); }
    // A copy would free the same block a second time.
    TextTempBuffer(const TextTempBuffer&) = delete;
    TextTempBuffer& operator=(const TextTempBuffer&) = delete;
    ~TextTempBuffer() { ZZ_FREE(kMemTempAlloc, m_Data); }

    uint8_t* Allocate(size_t bytes)
    {
        ZZ_FREE(kMemTempAlloc, m_Data);
        // A request for 0 bytes still takes a block of 1 byte.
        m_Data = static_cast<uint8_t*>(ZZ_MALLOC(kMemTempAlloc, bytes == 0 ? 1 : bytes));
        return m_Data;
    }
    uint8_t* Zeroed(size_t bytes)
    {
        Allocate(bytes);
        std::memset(m_Data, 0, bytes);
        return m_Data;
    }
    uint8_t* Data() const { return m_Data; }

private:
    uint8_t* m_Data = nullptr;
};
