// The player as shipped, with the call stacks of the heap allocations of a -frames run's
// steady frames (its second half) recorded at the labelled allocation entry points, on
// every thread. The player reads the counter when the steady frames begin and when they
// end; those two readings start and stop the recording. At the second, the stacks are
// written to the file named by ZZ_ALLOCATION_SITES (default "start-allocation-sites.txt"),
// one line per distinct stack, "S count frame ...", each frame "module+offset", innermost
// first; SITES_FILE=<that file> bench/allocation-sites.py names them.

#include "Classes/PlayerAllocations.h"
#include "Classes/PlayerMain.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <vector>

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
std::atomic<int> s_Readings{0};
thread_local bool t_InHook = false;

struct Sites
{
    std::mutex mutex;
    std::map<std::vector<void*>, long long> stacks;
};

Sites& TheSites()
{
    static Sites* sites = new Sites();
    return *sites;
}

bool Recording()
{
    return s_Readings.load(std::memory_order_relaxed) == 1;
}

void Record()
{
    if (t_InHook)
        return;
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (!Recording())
        return;
    t_InHook = true;
    void* frames[kDepth + 2];
    const int n = backtrace(frames, kDepth + 2);
    // The first two frames are this function and the wrapper.
    std::vector<void*> stack(frames + (n > 2 ? 2 : n), frames + n);
    {
        Sites& sites = TheSites();
        std::lock_guard<std::mutex> lock(sites.mutex);
        ++sites.stacks[stack];
    }
    t_InHook = false;
}

void Write()
{
    t_InHook = true;
    Sites& sites = TheSites();
    std::lock_guard<std::mutex> lock(sites.mutex);
    const char* name = std::getenv("ZZ_ALLOCATION_SITES");
    if (FILE* f = std::fopen(name != nullptr ? name : "start-allocation-sites.txt", "w"))
    {
        for (const auto& [stack, count] : sites.stacks)
        {
            std::fprintf(f, "S %lld", count);
            for (void* frame : stack)
            {
                Dl_info info{};
                if (dladdr(frame, &info) != 0 && info.dli_fname != nullptr)
                    std::fprintf(f, " %s+0x%zx", info.dli_fname,
                                 size_t(reinterpret_cast<uintptr_t>(frame) -
                                        reinterpret_cast<uintptr_t>(info.dli_fbase)));
                else
                    std::fprintf(f, " ?+%p", frame);
            }
            std::fprintf(f, "\n");
        }
        std::fclose(f);
    }
    t_InHook = false;
}

long long CountedAllocations()
{
    const long long counted = s_Allocations.load(std::memory_order_relaxed);
    if (s_Readings.fetch_add(1) == 1)
        Write();
    return counted;
}
} // namespace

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

int main(int argc, char** argv)
{
    SetPlayerAllocationCounter(&CountedAllocations);
    return RunPlayerMain(argc, argv, nullptr);
}
