// The player as shipped, with the call stacks of the heap allocations of a -frames run's
// steady frames (its second half) recorded at the labelled allocation entry points, on
// every thread. The player reads the counter when the steady frames begin and when they
// end; those two readings start and stop the recording. At the second, the stacks are
// written to the file named by ZZ_ALLOCATION_SITES (default "start-allocation-sites.txt"),
// one line per distinct stack, "S count frame ...", each frame "module+offset", innermost
// first; SITES_FILE=<that file> bench/allocation-sites.py names them.

#include "Classes/PlayerAllocations.h"
#include "Classes/PlayerMain.h"
#include "bench/AllocationSiteRecorder.h"
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<int> s_Readings{0};

AllocationStacks& TheStacks()
{
    static AllocationStacks* stacks = new AllocationStacks();
    return *stacks;
}

void Write()
{
    AllocationRecorderScope scope;
    std::lock_guard<std::mutex> lock(AllocationSitesMutex());
    const char* name = std::getenv("ZZ_ALLOCATION_SITES");
    if (FILE* f = std::fopen(name != nullptr ? name : "start-allocation-sites.txt", "w"))
    {
        WriteAllocationStacks(f, 'S', TheStacks());
        std::fclose(f);
    }
}

// Each reading of the counter: the first starts the recording, the second stops it.
long long ReadAndRecord()
{
    const long long counted = CountedAllocations();
    AllocationRecorderScope scope;
    const int reading = s_Readings.fetch_add(1);
    if (reading == 0)
        RecordAllocationsInto(&TheStacks());
    else if (reading == 1)
    {
        RecordAllocationsInto(nullptr);
        Write();
    }
    return counted;
}
} // namespace

int main(int argc, char** argv)
{
    TheStacks();
    AllocationSitesMutex();
    SetPlayerAllocationCounter(&ReadAndRecord);
    return RunPlayerMain(argc, argv, nullptr);
}
