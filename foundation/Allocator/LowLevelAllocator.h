#pragma once
// The level below the allocators: the system heap with a 16-byte prefix that
// records the size. Thread-safe as the system heap is; null when it fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class LowLevelAllocator
{
public:
    static constexpr size_t kPrefixSize = 16;

    static void* Malloc(size_t size)
    {
        if (size > SIZE_MAX - kPrefixSize)
            return nullptr;
        return Finish(std::malloc(size + kPrefixSize), size);
    }
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr)
    {
        if (ptr != nullptr)
            std::free(static_cast<uint8_t*>(ptr) - kPrefixSize);
    }
    // The size recorded for a block of Malloc/Calloc/Realloc.
    static size_t GetSize(const void* ptr)
    {
        if (ptr == nullptr)
            return 0;
        size_t size;
        std::memcpy(&size, static_cast<const uint8_t*>(ptr) - kPrefixSize, sizeof(size));
        return size;
    }

private:
    static void* Finish(void* raw, size_t size)
    {
        if (raw == nullptr)
            return nullptr;
        std::memcpy(raw, &size, sizeof(size));
        return static_cast<uint8_t*>(raw) + kPrefixSize;
    }
};
