// The player as shipped, with the call stacks of the heap allocations of the levels' runs
// recorded at the labelled allocation entry points. The episode driver reads the counter when
// a run starts and when it ends, so the counter's calls switch the recording on and off. Each
// time a run ends, the stacks so far are written to the file named by ZZ_ALLOCATION_SITES
// (default "allocation-sites.txt"): one line per distinct stack, "count module+offset ...",
// innermost frame first; bench/allocation-sites.py turns them into functions and lines.

#include "Classes/PlayerAllocations.h"
#include "Classes/PlayerMain.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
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
std::atomic<bool> s_Recording{false};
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

// Counted and, while a run goes on, recorded; the hook's own allocations are neither.
bool Count()
{
    if (t_InHook)
        return false;
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    return s_Recording.load(std::memory_order_relaxed);
}

void Record()
{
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
    const char* name = std::getenv("ZZ_ALLOCATION_SITES");
    if (FILE* f = std::fopen(name != nullptr ? name : "allocation-sites.txt", "w"))
    {
        Sites& sites = TheSites();
        std::lock_guard<std::mutex> lock(sites.mutex);
        for (const auto& [stack, count] : sites.stacks)
        {
            std::fprintf(f, "%lld", count);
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
        std::fclose(f);
    }
    t_InHook = false;
}

long long CounterSwitchingRecording()
{
    const bool was = s_Recording.exchange(!s_Recording.load());
    if (was)
        Write();
    return s_Allocations.load(std::memory_order_relaxed);
}
} // namespace

extern "C" void* __wrap__Z15MallocWithLabelmmiiPKci(size_t size, size_t alignment, int label, int options,
                                                    const char* file, int line)
{
    if (Count())
        Record();
    return __real__Z15MallocWithLabelmmiiPKci(size, alignment, label, options, file, line);
}

extern "C" void* __wrap__Z16ReallocWithLabelPvmmiiPKci(void* p, size_t size, size_t alignment, int label, int options,
                                                       const char* file, int line)
{
    if (Count())
        Record();
    return __real__Z16ReallocWithLabelPvmmiiPKci(p, size, alignment, label, options, file, line);
}

extern "C" void* __wrap__Z12NewWithLabelmibmPKci(size_t size, int label, bool set, size_t alignment, const char* file,
                                                 int line)
{
    if (Count())
        Record();
    return __real__Z12NewWithLabelmibmPKci(size, label, set, alignment, file, line);
}

int main(int argc, char** argv)
{
    SetPlayerAllocationCounter(&CounterSwitchingRecording);
    return RunPlayerMain(argc, argv, nullptr);
}
