/*
 * Hooks into the allocation counter and, while a target map is set, adds one to the entry for the
 * current call stack. One mutex guards both the map and the switching of targets, while a
 * per-thread flag keeps the recorder's own allocations out. The hook is installed during static
 * initialisation, and recording starts once a map is supplied.
 */
#include "bench/AllocationSiteRecorder.h"

#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <execinfo.h>

namespace
{
constexpr int kDepth = 64;
// The hook, the counter's step and the entry point's wrapper.
constexpr int kOwnFrames = 3;

std::atomic<AllocationStacks*> s_Stacks{nullptr};
thread_local bool t_InRecorder = false;

bool Record()
{
    if (t_InRecorder)
        return false;
    if (s_Stacks.load(std::memory_order_relaxed) == nullptr)
        return true;
    // Must come before the vector, the map and the lock: their allocations re-enter Record(),
    // which would otherwise recurse or lock the mutex twice.
    AllocationRecorderScope scope;
    void* frames[kDepth + kOwnFrames];
    const int n = backtrace(frames, kDepth + kOwnFrames);
    std::vector<void*> stack(frames + (n > kOwnFrames ? kOwnFrames : n), frames + n);
    std::lock_guard<std::mutex> lock(AllocationSitesMutex());
    // Loaded again under the lock, since recording may have stopped after the first check.
    if (AllocationStacks* stacks = s_Stacks.load(std::memory_order_relaxed))
        ++(*stacks)[stack];
    return true;
}

struct Installed
{
    Installed() { SetAllocationHook(&Record); }
} s_Installed;
} // namespace

void RecordAllocationsInto(AllocationStacks* stacks)
{
    // Once this returns, no thread is still writing to the previous map.
    std::lock_guard<std::mutex> lock(AllocationSitesMutex());
    s_Stacks.store(stacks);
}

std::mutex& AllocationSitesMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

AllocationRecorderScope::AllocationRecorderScope() : m_Outer(!t_InRecorder)
{
    t_InRecorder = true;
}

AllocationRecorderScope::~AllocationRecorderScope()
{
    // In nested scopes only the outermost clears the flag.
    if (m_Outer)
        t_InRecorder = false;
}

void WriteAllocationStacks(FILE* f, char kind, const AllocationStacks& stacks)
{
    for (const auto& [stack, count] : stacks)
    {
        std::fprintf(f, "%c %lld", kind, count);
        for (void* frame : stack)
        {
            Dl_info info{};
            if (dladdr(frame, &info) != 0 && info.dli_fname != nullptr)
                std::fprintf(f, " %s+0x%zx", info.dli_fname,
                             size_t(reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(info.dli_fbase)));
            else
                std::fprintf(f, " ?+%p", frame);
        }
        std::fprintf(f, "\n");
    }
}
