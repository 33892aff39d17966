// The player as shipped, with the call stacks of the heap allocations of the levels' runs
// recorded at the labelled allocation entry points, frame by frame: the episode driver tells
// when a run starts and ends and whether each run frame made objects. Each time a run ends,
// the stacks so far are written to the file named by ZZ_ALLOCATION_SITES (default
// "allocation-sites.txt"): one line per distinct stack and kind of frame, "S count frame ..."
// for the frames that made no object and "O count frame ..." for those that made some, and
// "C count frame ..." for what the level cycles take outside their runs (from the first
// level's result to the last: the next level's load, its build, the result screen), each
// frame "module+offset", innermost first; bench/allocation-sites.py names them.

#include "Classes/PlayerAllocations.h"
#include "Classes/PlayerMain.h"
#include "bench/AllocationSiteRecorder.h"
#include "tests/support/AllocationCount.h"

#include <cstdio>
#include <cstdlib>

namespace
{
struct Sites
{
    AllocationStacks frame;   // this run frame's, until the driver tells what kind of frame it was
    AllocationStacks steady;  // frames that made no object
    AllocationStacks objects; // frames that made objects
    AllocationStacks cycles;  // outside the runs, once the first level has its result
    bool lastMadeObjects = false;
    bool inCycles = false;
};

Sites& TheSites()
{
    static Sites* sites = new Sites();
    return *sites;
}

void Merge(Sites& sites, bool madeObjects)
{
    AllocationStacks& into = madeObjects ? sites.objects : sites.steady;
    for (const auto& [stack, count] : sites.frame)
        into[stack] += count;
    sites.frame.clear();
    sites.lastMadeObjects = madeObjects;
}

void Write(const Sites& sites)
{
    const char* name = std::getenv("ZZ_ALLOCATION_SITES");
    if (FILE* f = std::fopen(name != nullptr ? name : "allocation-sites.txt", "w"))
    {
        WriteAllocationStacks(f, 'S', sites.steady);
        WriteAllocationStacks(f, 'O', sites.objects);
        WriteAllocationStacks(f, 'C', sites.cycles);
        std::fclose(f);
    }
}

void OnRunEvent(PlayerRunEvent event)
{
    AllocationRecorderScope scope;
    Sites& sites = TheSites();
    switch (event)
    {
    case PlayerRunEvent::kStarted:
    {
        {
            std::lock_guard<std::mutex> lock(AllocationSitesMutex());
            sites.frame.clear();
        }
        RecordAllocationsInto(&sites.frame);
        break;
    }
    case PlayerRunEvent::kSteadyFrame:
    case PlayerRunEvent::kObjectFrame:
    {
        std::lock_guard<std::mutex> lock(AllocationSitesMutex());
        Merge(sites, event == PlayerRunEvent::kObjectFrame);
        break;
    }
    case PlayerRunEvent::kEnded:
    {
        // What came after the last frame's reading goes with that frame.
        RecordAllocationsInto(sites.inCycles ? &sites.cycles : nullptr);
        std::lock_guard<std::mutex> lock(AllocationSitesMutex());
        Merge(sites, sites.lastMadeObjects);
        Write(sites);
        break;
    }
    case PlayerRunEvent::kLevelFinished:
    {
        sites.inCycles = true;
        RecordAllocationsInto(&sites.cycles);
        std::lock_guard<std::mutex> lock(AllocationSitesMutex());
        Write(sites);
        break;
    }
    }
}
} // namespace

int main(int argc, char** argv)
{
    SetPlayerAllocationCounter(&CountedAllocations);
    SetPlayerRunListener(&OnRunEvent);
    return RunPlayerMain(argc, argv, nullptr);
}
