// The player as shipped, with the heap allocations counted at the labelled allocation entry
// points: a run of -frames reports its steady frames' allocations ("allocations: ..."), an
// automated episode those of its levels' runs (on the "timing: ..." line). Driven by
// bench/automated-episode.py.

#include "Classes/PlayerAllocations.h"
#include "Classes/PlayerMain.h"
#include "tests/support/AllocationCount.h"

int main(int argc, char** argv)
{
    SetPlayerAllocationCounter(&CountedAllocations);
    return RunPlayerMain(argc, argv, nullptr);
}
