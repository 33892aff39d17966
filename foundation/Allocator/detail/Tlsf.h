#pragma once
// Two-Level Segregated Fit heap over one memory area: the control structure
// sits at the start of the area and the pool follows it. All links inside the
// area are 32-bit offsets from its start, so the layout (block header of size
// word plus previous-block link, 12-byte minimum block, 3188-byte control) is the
// same on 64-bit as on 32-bit targets. Not thread-safe: callers lock.

#include <cstddef>
#include <cstdint>

class Tlsf
{
public:
    // Area bounds accepted by Create: control + pool overhead + minimum block,
    // and control + pool overhead + largest block (2^30).
    static constexpr uint32_t kMinAreaSize = 3208;
    static constexpr uint32_t kMaxAreaSize = 1073745020;
    static constexpr uint32_t kMaxBlockSize = 1u << 30;

    using Handle = void*;
    // address, size, used
    using Walker = void (*)(void* ptr, size_t size, bool used, void* user);

    // Builds a heap over [memory, memory + bytes). Outside the bounds it prints
    // "tlsf_create: Pool size must be between ..." to standard output and returns null.
    static Handle Create(void* memory, size_t bytes);
    // Nothing to release: the area belongs to the caller.
    static void Destroy(Handle tlsf);

    static void* Malloc(Handle tlsf, size_t size);
    static void Free(Handle tlsf, void* ptr);
    // Grows or shrinks in place when possible, else moves within the same heap.
    // Null when it cannot; the old block is then untouched.
    static void* Realloc(Handle tlsf, void* ptr, size_t size);
    static size_t BlockSize(const void* ptr);

    // Number of inconsistencies found in the lists, bitmaps and blocks (0 = sound).
    static int Check(Handle tlsf);
    // Visits every block of the pool in address order; a null walker prints each block.
    static void WalkPool(Handle tlsf, Walker walker, void* user);
};
