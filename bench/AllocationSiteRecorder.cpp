#include "bench/AllocationSiteRecorder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <execinfo.h>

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
constexpr int kDepth = 64;

std::atomic<long long> s_Allocations{0};
std::atomic<AllocationStacks*> s_Stacks{nullptr};
thread_local bool t_InRecorder = false;

void Record()
{
    if (t_InRecorder)
        return;
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (s_Stacks.load(std::memory_order_relaxed) == nullptr)
        return;
    AllocationRecorderScope scope;
    void* frames[kDepth + 2];
    const int n = backtrace(frames, kDepth + 2);
    // The first two frames are this function and the wrapper.
    std::vector<void*> stack(frames + (n > 2 ? 2 : n), frames + n);
    std::lock_guard<std::mutex> lock(AllocationSitesMutex());
    if (AllocationStacks* stacks = s_Stacks.load(std::memory_order_relaxed))
        ++(*stacks)[stack];
}
} // namespace

long long RecordedAllocationCount()
{
    return s_Allocations.load(std::memory_order_relaxed);
}

void RecordAllocationsInto(AllocationStacks* stacks)
{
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

extern "C" void* __wrap__Z15MallocWithLabelmmiiPKci(size_t size, size_t alignment, int label, int options,
                                                    const char* file, int line)
{
    Record();
    return __real__Z15MallocWithLabelmmiiPKci(size, alignment, label, options, file, line);
}

extern "C" void* __wrap__Z16ReallocWithLabelPvmmiiPKci(void* p, size_t size, size_t alignment, int label, int options,
                                                       const char* file, int line)
{
    Record();
    return __real__Z16ReallocWithLabelPvmmiiPKci(p, size, alignment, label, options, file, line);
}

extern "C" void* __wrap__Z12NewWithLabelmibmPKci(size_t size, int label, bool set, size_t alignment, const char* file,
                                                 int line)
{
    Record();
    return __real__Z12NewWithLabelmibmPKci(size, label, set, alignment, file, line);
}
