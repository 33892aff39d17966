#pragma once
// One batch of jobs of the scheduler. Included by the scheduler and its tests only.

#include "foundation/Allocator/DynamicArray.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

// Aligned so that neighbouring groups, and the counters every job touches, do not share
// cache lines: taking (nextJob), finishing (pending) and submitting each write their own.
struct alignas(64) JobGroup
{
    // -1 free; otherwise the owner's reference until WaitForGroup plus one per unfinished job.
    std::atomic<int32_t> pending{-1};
    // Workers that last took a job here and have not moved on; changed under the scheduler lock.
    int32_t attachedWorkers = 0;
    // Next job to take (advanced by compare-and-swap) and jobs submitted so far.
    alignas(64) std::atomic<int32_t> nextJob{0};
    std::atomic<int32_t> submitted{0};
    // The jobs; its size is the count BeginGroup reserved, its capacity kept between batches.
    DynamicArray<Job> jobs{kMemDynamicArray};
    // Posted once when the last pending reference goes while jobs ran.
    Semaphore done;
};
