/*
 * Counts calls of three labelled allocation functions: each __wrap_ function runs Count, then
 * forwards its arguments unchanged to the matching __real_ function. Count asks the hook, if one
 * is set, and otherwise adds one to a process-wide atomic total. Nothing here resets that total,
 * so a caller measures a stretch of code by subtracting two readings of CountedAllocations.
 */
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cstddef>

// The linker sends every call of the entry points here (--wrap), and __real_ to the engine's.
extern "C"
{
    void* __real__Z15MallocWithLabelmmiiPKci(size_t size, size_t alignment, int label, int options, const char* file,
                                             int line);
    void* __real__Z16ReallocWithLabelPvmmiiPKci(void* p, size_t size, size_t alignment, int label, int options,
                                                const char* file, int line);
    void* __real__Z12NewWithLabelmibmPKci(size_t size, int label, bool set, size_t alignment, const char* file,
                                          int line);
}

namespace
{
std::atomic<long long> s_Allocations{0};
std::atomic<AllocationHook> s_Hook{nullptr};

// Not inlined: a hook that takes the call stack finds itself, this and the wrapper innermost.
__attribute__((noinline)) void Count()
{
    // Loaded once into a local: were the hook cleared by another thread between the null test and
    // the call, a second load could yield null.
    const AllocationHook hook = s_Hook.load(std::memory_order_relaxed);
    if (hook == nullptr || hook())
        s_Allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

void SetAllocationHook(AllocationHook hook)
{
    s_Hook.store(hook);
}

long long CountedAllocations()
{
    return s_Allocations.load(std::memory_order_relaxed);
}

extern "C" void* __wrap__Z15MallocWithLabelmmiiPKci(size_t size, size_t alignment, int label, int options,
                                                    const char* file, int line)
{
    Count();
    return __real__Z15MallocWithLabelmmiiPKci(size, alignment, label, options, file, line);
}

extern "C" void* __wrap__Z16ReallocWithLabelPvmmiiPKci(void* p, size_t size, size_t alignment, int label, int options,
                                                       const char* file, int line)
{
    // A reallocation adds one to the total whatever p and size are, and before its outcome is
    // known.
    Count();
    return __real__Z16ReallocWithLabelPvmmiiPKci(p, size, alignment, label, options, file, line);
}

extern "C" void* __wrap__Z12NewWithLabelmibmPKci(size_t size, int label, bool set, size_t alignment, const char* file,
                                                 int line)
{
    Count();
    return __real__Z12NewWithLabelmibmPKci(size, label, set, alignment, file, line);
}
