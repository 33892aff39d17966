// Eight threads allocating, resizing and freeing across labels, with mismatched free labels,
// temp stacks and cross-allocator moves; contents and allocator counts must come out whole.
#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/MemoryManager.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace
{
// What is needed to check a block's contents later and to free it under the label it was last
// given.
struct StressBlock
{
    void* ptr;
    size_t size;
    uint32_t seed;
    MemoryLabel label;
};

// kMemTempAlloc must stay last: the picks below use rng() % 7 and so never reach it, because temp
// blocks have to be freed in reverse order and go through their own list. A label added in front
// needs the modulus raised as well.
constexpr MemoryLabel kStressLabels[] = {kMemDefault,      kMemNewDelete, kMemBaseObject, kMemTexture,
                                         kMemStaticString, kMemProfiler,  kMemSTL,        kMemTempAlloc};

// Runs one thread's random mix and returns false at the first null, misaligned or damaged block.
// Failures are returned and not asserted, so the clean-up at the end is still reached.
bool StressThread(uint32_t threadIndex)
{
    // Gives this thread its temp stack; it has to come before the first temp request and be
    // matched by ThreadCleanup.
    GetMemoryManager().ThreadInitialize(0);
    std::mt19937 rng(threadIndex * 7919u + 1);
    std::vector<StressBlock> live;
    std::vector<StressBlock> temp; // freed in reverse order, as temp memory is used
    bool ok = true;
    uint32_t seed = threadIndex << 24;

    // The loop stops at the first failure, and the two loops after it still free what is left.
    for (int step = 0; step < 20000 && ok; ++step)
    {
        const uint32_t r = rng() % 100;
        // Out of 100 draws, 10 allocate temp memory, 8 free it, 42 allocate, 15 resize and 25
        // free. With no temp block to free, draws 10 to 17 allocate instead; with no live block,
        // so do all the remaining draws. Allocations outnumber frees, so the lists grow over the
        // run.
        if (r < 10)
        {
            const size_t size = 1 + rng() % (rng() % 10 == 0 ? 100000 : 2000);
            void* p = MallocWithLabel(size, 16, kMemTempAlloc);
            ok = p != nullptr;
            if (ok)
            {
                FillAllocatorPattern(p, size, ++seed);
                temp.push_back({p, size, seed, kMemTempAlloc});
            }
        }
        else if (r < 18 && !temp.empty())
        {
            const StressBlock b = temp.back();
            temp.pop_back();
            ok = CheckAllocatorPattern(b.ptr, b.size, b.seed);
            FreeWithLabel(b.ptr, kMemTempAlloc);
        }
        else if (r < 60 || live.empty())
        {
            const MemoryLabel label = kStressLabels[rng() % 7];
            // Sizes from 0 to 511 are usual, and about one in twenty is 20000 bytes or more. A
            // size of 0 must still give a non-null block.
            const size_t size = rng() % 20 == 0 ? 20000 + rng() % 300000 : rng() % 512;
            const size_t alignment = size_t(1) << (rng() % 8);
            void* p = MallocWithLabel(size, alignment, label);
            // Requested alignments run from 1 to 128, but the manager promises at least 16, so
            // smaller requests are held to that.
            ok = p != nullptr && IsAlignedTo(p, alignment < 16 ? 16 : alignment);
            if (ok)
            {
                FillAllocatorPattern(p, size, ++seed);
                live.push_back({p, size, seed, label});
            }
        }
        else if (r < 75)
        {
            // A reference, because the entry is overwritten in place after the move; nothing is
            // added to the list in between that could invalidate it.
            StressBlock& b = live[rng() % live.size()];
            const MemoryLabel label = kStressLabels[rng() % 7];
            const size_t size = rng() % 3000;
            void* p = ReallocWithLabel(b.ptr, size, 16, label);
            // Only the part common to both sizes survives a resize: from 3000 down to 10 bytes, 10
            // are checked. The comparison uses the old seed, so it has to come before the refill.
            ok = p != nullptr && CheckAllocatorPattern(p, size < b.size ? size : b.size, b.seed);
            if (ok)
            {
                FillAllocatorPattern(p, size, ++seed);
                b = {p, size, seed, label};
            }
        }
        else
        {
            const size_t i = rng() % live.size();
            // Copied out first, because the next line overwrites this slot with the last entry.
            const StressBlock b = live[i];
            live[i] = live.back();
            live.pop_back();
            ok = CheckAllocatorPattern(b.ptr, b.size, b.seed);
            // Every fourth free names the wrong label: the owner is found by search.
            FreeWithLabel(b.ptr, rng() % 4 == 0 ? kStressLabels[rng() % 7] : b.label);
        }
    }
    // The temp blocks go back last in, first out, before ThreadCleanup takes the stack away.
    while (!temp.empty())
    {
        ok = ok && CheckAllocatorPattern(temp.back().ptr, temp.back().size, temp.back().seed);
        FreeWithLabel(temp.back().ptr, kMemTempAlloc);
        temp.pop_back();
    }
    for (const StressBlock& b : live)
    {
        ok = ok && CheckAllocatorPattern(b.ptr, b.size, b.seed);
        FreeWithLabel(b.ptr, b.label);
    }
    // Comes after the last free, since the temp stack belongs to this thread and must be empty
    // when it goes.
    GetMemoryManager().ThreadCleanup();
    return ok;
}

TEST(MemoryManagerStress, EightThreadsAcrossLabels)
{
    MemoryManager& manager = GetMemoryManager();
    std::vector<BaseAllocator*> counted;
    // kMemSTL is left out because it shares the allocator of kMemDefault.
    for (MemoryLabel label : {kMemDefault, kMemBaseObject, kMemTexture, kMemProfiler, kMemStaticString})
        counted.push_back(manager.GetAllocator(label));
    // These allocators serve the whole process and may already hold blocks, so the test compares
    // with the counts from before the threads started.
    std::vector<int> liveBefore;
    for (BaseAllocator* a : counted)
        liveBefore.push_back(a->GetNumberOfAllocations());

    constexpr int kThreads = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The index is captured by value since the loop variable changes, while the counter is shared
    // by reference and therefore atomic.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            if (!StressThread(static_cast<uint32_t>(t)))
                failures.fetch_add(1);
        });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    for (size_t i = 0; i < counted.size(); ++i)
    {
        SCOPED_TRACE(counted[i]->GetName());
        // Equal counts mean that blocks freed under a wrong label, or moved between allocators,
        // were taken off their real owner exactly once.
        EXPECT_EQ(counted[i]->GetNumberOfAllocations(), liveBefore[i]);
        EXPECT_TRUE(counted[i]->CheckIntegrity());
    }
}
} // namespace
