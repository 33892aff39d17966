// The player as shipped, with the call stacks of the heap allocations of the levels' runs
// recorded at the labelled allocation entry points, frame by frame: the episode driver tells
// when a run starts and ends and whether each run frame made objects. Each time a run ends,
// the stacks so far are written to the file named by ZZ_ALLOCATION_SITES (default
// "allocation-sites.txt"): one line per distinct stack and kind of frame, "S count frame ..."
// for the frames that made no object and "O count frame ..." for those that made some,
// each frame "module+offset", innermost first; bench/allocation-sites.py names them.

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

using Stacks = std::map<std::vector<void*>, long long>;

struct Sites
{
    std::mutex mutex;
    Stacks frame;  // this run frame's, until the driver tells what kind of frame it was
    Stacks steady; // frames that made no object
    Stacks objects; // frames that made objects
    bool lastMadeObjects = false;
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
        ++sites.frame[stack];
    }
    t_InHook = false;
}

void Merge(Sites& sites, bool madeObjects)
{
    Stacks& into = madeObjects ? sites.objects : sites.steady;
    for (const auto& [stack, count] : sites.frame)
        into[stack] += count;
    sites.frame.clear();
    sites.lastMadeObjects = madeObjects;
}

void WriteStacks(FILE* f, char kind, const Stacks& stacks)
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

void Write(const Sites& sites)
{
    const char* name = std::getenv("ZZ_ALLOCATION_SITES");
    if (FILE* f = std::fopen(name != nullptr ? name : "allocation-sites.txt", "w"))
    {
        WriteStacks(f, 'S', sites.steady);
        WriteStacks(f, 'O', sites.objects);
        std::fclose(f);
    }
}

void OnRunEvent(PlayerRunEvent event)
{
    t_InHook = true;
    Sites& sites = TheSites();
    {
        std::lock_guard<std::mutex> lock(sites.mutex);
        switch (event)
        {
        case PlayerRunEvent::kStarted:
            sites.frame.clear();
            s_Recording.store(true);
            break;
        case PlayerRunEvent::kSteadyFrame:
        case PlayerRunEvent::kObjectFrame:
            Merge(sites, event == PlayerRunEvent::kObjectFrame);
            break;
        case PlayerRunEvent::kEnded:
            // What came after the last frame's reading goes with that frame.
            s_Recording.store(false);
            Merge(sites, sites.lastMadeObjects);
            Write(sites);
            break;
        }
    }
    t_InHook = false;
}

long long CountedAllocations()
{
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
    SetPlayerAllocationCounter(&CountedAllocations);
    SetPlayerRunListener(&OnRunEvent);
    return RunPlayerMain(argc, argv, nullptr);
}
