#pragma once
// The 32-bit header word before every block of the default, dynamic heap and
// stack allocators: (requested size << 1) | flag. For the padded layouts the
// flag means "padding present" and the padding amount sits in the word before
// the header, so the raw start is ptr - 4 - padding.

#include "foundation/Allocator/BaseAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace BlockHeader
{
constexpr size_t kHeaderSize = sizeof(uint32_t);

inline uint32_t Read(const void* ptr)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(ptr) - kHeaderSize, sizeof(word));
    return word;
}

inline void Write(void* ptr, uint32_t word)
{
    std::memcpy(static_cast<uint8_t*>(ptr) - kHeaderSize, &word, sizeof(word));
}

inline size_t Size(const void* ptr) { return Read(ptr) >> 1; }

// Bytes to skip after raw so that raw + padding + 4 is a multiple of alignment.
inline size_t Padding(const void* raw, size_t alignment)
{
    return (alignment - 1) & (size_t(0) - (reinterpret_cast<uintptr_t>(raw) + kHeaderSize));
}

// Writes padding word (when any) and header; returns the user pointer.
inline void* Place(void* raw, size_t size, size_t alignment)
{
    const size_t padding = Padding(raw, alignment);
    uint8_t* user = static_cast<uint8_t*>(raw) + padding + kHeaderSize;
    if (padding != 0)
    {
        const uint32_t pad = static_cast<uint32_t>(padding);
        std::memcpy(user - 2 * kHeaderSize, &pad, sizeof(pad));
    }
    Write(user, static_cast<uint32_t>(size << 1) | (padding != 0 ? 1u : 0u));
    return user;
}

inline size_t PaddingOf(const void* ptr)
{
    if ((Read(ptr) & 1u) == 0)
        return 0;
    uint32_t pad;
    std::memcpy(&pad, static_cast<const uint8_t*>(ptr) - 2 * kHeaderSize, sizeof(pad));
    return pad;
}

inline void* RawStart(void* ptr) { return static_cast<uint8_t*>(ptr) - kHeaderSize - PaddingOf(ptr); }
inline const void* RawStart(const void* ptr)
{
    return static_cast<const uint8_t*>(ptr) - kHeaderSize - PaddingOf(ptr);
}

// Sizes and alignments the 32-bit header words can record (alignments are powers of two).
inline bool Fits(size_t size, size_t alignment)
{
    return size <= kMaxAllocatorBlockSize && alignment != 0 && (alignment & (alignment - 1)) == 0 &&
           alignment <= kMaxAllocatorAlignment;
}
} // namespace BlockHeader
