#pragma once
// The heap allocations of a player, counted at the labelled allocation entry points (the
// counter of tests/support/AllocationCount.h) and, while recording, each one's call stack
// added to the stacks a program names. The recorder's own allocations are neither counted
// nor recorded.

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

// Call stack (innermost first, the recorder's frames left out) -> allocations made there.
using AllocationStacks = std::map<std::vector<void*>, long long>;

// Records every thread's allocations into `stacks` from now on; nullptr stops recording.
// Read or change the stacks only under AllocationSitesMutex().
void RecordAllocationsInto(AllocationStacks* stacks);
std::mutex& AllocationSitesMutex();

// While one lives, this thread's allocations are neither counted nor recorded.
class AllocationRecorderScope
{
public:
    AllocationRecorderScope();
    ~AllocationRecorderScope();
    AllocationRecorderScope(const AllocationRecorderScope&) = delete;
    AllocationRecorderScope& operator=(const AllocationRecorderScope&) = delete;

private:
    bool m_Outer;
};

// One line per stack, "<kind> <count> frame ...", each frame "module+offset" (what
// bench/allocation-sites.py reads).
void WriteAllocationStacks(FILE* f, char kind, const AllocationStacks& stacks);
