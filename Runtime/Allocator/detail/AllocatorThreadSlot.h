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
