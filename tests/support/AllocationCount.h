#pragma once
// Heap allocations counted at the engine's labelled allocation entry points, which every
// operator new and engine container goes through. A program links zz_allocation_count_support
// (tests/support/AllocationCount.cmake) to have them counted.

// Allocations (and reallocations) made so far by any thread.
long long CountedAllocations();

// Called at every allocation before it is counted, on the allocating thread; one it returns
// false for is not counted (a recorder's own). Null (the default) counts every allocation.
using AllocationHook = bool (*)();
void SetAllocationHook(AllocationHook hook);
