/*
 * Fills a block with bytes computed from a seed and the index, and checks it later by computing
 * them again, so nothing is stored: the caller keeps the seed and must not check more bytes than
 * it filled.
 */
#pragma once
// Byte patterns that tell blocks apart, to catch overlapping or moved-without-copy blocks.

#include <cstddef>
#include <cstdint>

inline void FillAllocatorPattern(void* ptr, size_t size, uint32_t seed)
{
    uint8_t* p = static_cast<uint8_t*>(ptr);
    // Seed 21 starts at 21 * 131 = 2751, which is 191 as a byte, and then 198, 205 and so on. Only
    // the low eight bits of the seed matter, so seeds 256 apart give the same pattern.
    for (size_t i = 0; i < size; ++i)
        p[i] = static_cast<uint8_t>(seed * 131u + i * 7u);
}

inline bool CheckAllocatorPattern(const void* ptr, size_t size, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
    {
        if (p[i] != static_cast<uint8_t>(seed * 131u + i * 7u))
            return false;
    }
    return true;
}

inline bool IsAlignedTo(const void* ptr, size_t alignment)
{
    // The mask works for powers of two only: 64 gives 63, and an aligned address has those six low
    // bits clear.
    return (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0;
}
