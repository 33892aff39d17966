#pragma once
// A small per-thread index for allocator statistics: each live thread owns one of
// kAllocatorThreadSlots slots, so an allocator can keep one counter record per slot
// that only its owner writes (plain stores, no locked instruction, no shared cache
// line). A thread that finds every slot taken, or that is already exiting, gets
// kAllocatorSharedSlot, whose record the allocator guards with its lock. Slots are
// handed back when their thread ends and reused by later threads.

constexpr int kAllocatorThreadSlots = 64;
constexpr int kAllocatorSharedSlot = kAllocatorThreadSlots;

// -1 before the thread claimed a slot, -2 once it has to use the shared one.
// A plain thread variable: no wrapper call on the allocation paths.
extern __thread int t_AllocatorThreadSlot;

int ClaimAllocatorThreadSlot();

// The calling thread's slot, or kAllocatorSharedSlot. Any thread.
inline int AllocatorThreadSlot()
{
    const int slot = t_AllocatorThreadSlot;
    return slot >= 0 ? slot : ClaimAllocatorThreadSlot();
}

// Map nodes owned by one thread. The owner changes its node with plain loads and stores while its
// busy entry names the node; another thread takes the node over by marking it, fencing every thread
// of the process (so the owner either sees the mark or has published its busy entry) and waiting
// until the owner's entry no longer names the node. One entry per slot, each on its own cache line.
struct alignas(64) AllocatorBusyEntry
{
    const void* node;
};
extern AllocatorBusyEntry g_AllocatorBusy[kAllocatorThreadSlots];

// Whether the process can fence all its threads at once; checked (and set up) on the first call.
bool AllocatorCanFenceThreads();
// A full memory barrier on every running thread of the process. Only after AllocatorCanFenceThreads.
void AllocatorFenceThreads();
