// The pool heap: padded request sizes, pool creation and release, large allocations, reallocation, walks.
#include "foundation/Allocator/DynamicHeapAllocator.h"
#include "foundation/Allocator/LowLevelAllocator.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

namespace
{
using DynamicHeap = DynamicHeapAllocator<LowLevelAllocator>;
constexpr uint32_t kTestPoolSize = 65536;

// One request and the padded length expected for it.
struct PaddedCase
{
    size_t size;
    size_t alignment;
    size_t padded;
};

TEST(DynamicHeapAllocator, PaddedRequestSizeRoundsToTheClassGranule)
{
    // In these rows L is size + alignment + 3: 100 + 16 + 3 = 119, which rounds up to 120. The
    // granule matches 1/32 of the power of two at or below L: 64 / 32 = 2 for 119, and 512 / 32 =
    // 16 for 1000, giving 1008. The rows at 32, 33 and 63 pin the edges of the range that needs no
    // rounding.
    const PaddedCase cases[] = {
        {100, 16, 120},  // L = 119, granule 2
        {981, 16, 1008}, // L = 1000, granule 16
        {14, 16, 33},    // L from 33 to 63 stays
        {44, 16, 63},
        {13, 16, 32}, // L = 32 is not rounded
        {1, 64, 68},  // L = 68, granule 2
    };
    for (const PaddedCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(DynamicHeap::PaddedRequestSize(c.size, c.alignment), c.padded);
    }
}

TEST(DynamicHeapAllocator, LastBlockOfAPoolReleasesThePool)
{
    DynamicHeap heap(kTestPoolSize, 0, true, "test");
    void* a = heap.Allocate(100, 16);
    void* b = heap.Allocate(3000, 32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(IsAlignedTo(a, 16));
    EXPECT_TRUE(IsAlignedTo(b, 32));
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedSizeTotal(), kTestPoolSize);
    // This counts the requested bytes, 100 + 3000; padding and headers appear in the bookkeeping
    // figure instead.
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 3100u);
    EXPECT_EQ(heap.GetBookKeepingMemoryUsage(), 2 * DynamicHeap::kBlockOverhead);
    EXPECT_TRUE(heap.Contains(a));

    heap.Deallocate(a);
    // Block b still lives in the pool, so freeing a must not release it.
    EXPECT_EQ(heap.GetPoolCount(), 1);
    heap.Deallocate(b);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    // The pool's memory has been returned by now, so the lookup has to answer from the heap's own
    // records.
    EXPECT_FALSE(heap.Contains(a));
}

TEST(DynamicHeapAllocator, RequestsTooBigForAPoolBecomeLargeAllocations)
{
    DynamicHeap heap(kTestPoolSize, 0, true, "test");
    // 32868 bytes would fit into an empty 65536-byte pool, yet the request is served as a large
    // allocation: the limit for pool blocks lies below the pool size.
    const size_t size = kTestPoolSize / 2 + 100;
    void* p = heap.Allocate(size, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    EXPECT_EQ(heap.GetReservedSizeTotal(), size);
    EXPECT_TRUE(heap.Contains(p));
    // A large allocation is recognised by its start address alone; a pointer 16 bytes into it is
    // not a block.
    EXPECT_FALSE(heap.Contains(static_cast<uint8_t*>(p) + 16));
    FillAllocatorPattern(p, size, 3);
    EXPECT_TRUE(CheckAllocatorPattern(p, size, 3));

    heap.Deallocate(p);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_FALSE(heap.Contains(p));
}

TEST(DynamicHeapAllocator, FullPoolsSpillIntoNewPoolsAndAllReturn)
{
    DynamicHeap heap(kTestPoolSize, 0, false, "test");
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i)
    {
        void* p = heap.Allocate(1000, 16);
        ASSERT_NE(p, nullptr);
        FillAllocatorPattern(p, 1000, i);
        blocks.push_back(p);
    }
    // 200 blocks of 1024 bytes take 204800 bytes, more than the 196608 of three pools, so at least
    // three pools must exist whatever the headers add.
    EXPECT_GE(heap.GetPoolCount(), 3);
    EXPECT_EQ(heap.GetReservedSizeTotal(), heap.GetPoolCount() * size_t(kTestPoolSize));

    int used[32] = {};
    heap.CountUsedBlocksBySize(used, 32);
    int usedTotal = 0;
    for (int n : used)
        usedTotal += n;
    EXPECT_EQ(usedTotal, 200);
    // The index is the power of two of the block size: 1024 is 2 to the 10th.
    EXPECT_EQ(used[10], 200); // 1000 + 19 rounds to 1024
    EXPECT_TRUE(heap.CheckIntegrity());

    // Every other block freed: the holes cannot merge with each other.
    for (size_t i = 0; i < blocks.size(); i += 2)
        heap.Deallocate(blocks[i]);
    int freeCounts[32];
    // Filled with a value that is not a plausible count, so the zero expected at index 3 proves
    // that the call writes empty classes too.
    std::fill(std::begin(freeCounts), std::end(freeCounts), 99);
    heap.CountFreeBlocksBySize(freeCounts, 32);
    // 100 blocks were freed. The bound is lower because a hole next to a pool's unused remainder
    // can merge with it and move to a larger class.
    EXPECT_GE(freeCounts[10], 90);
    EXPECT_EQ(freeCounts[3], 0);
    EXPECT_TRUE(heap.CheckIntegrity());

    for (size_t i = 1; i < blocks.size(); i += 2)
    {
        // The survivors sit between freed holes, so an intact pattern shows that freeing and
        // merging wrote nothing into their neighbours.
        ASSERT_TRUE(CheckAllocatorPattern(blocks[i], 1000, static_cast<uint32_t>(i)));
        heap.Deallocate(blocks[i]);
    }
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, ReallocateInPoolAndIntoALargeAllocation)
{
    DynamicHeap heap(kTestPoolSize, 0, true, "test");
    // This small block holds the first pool open while the other block moves about. Its 16 bytes
    // explain the totals below, such as 5016 = 5000 + 16.
    void* keepPool = heap.Allocate(16, 16);
    void* p = heap.Allocate(200, 16);
    ASSERT_NE(p, nullptr);
    FillAllocatorPattern(p, 200, 4);

    void* grown = heap.Reallocate(p, 5000, 16);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(CheckAllocatorPattern(grown, 200, 4));
    EXPECT_EQ(heap.GetPtrSize(grown), 5000u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 5016u);

    // A request of the full pool size cannot fit into a pool beside its header, so the block
    // leaves the pool and the old one must be freed after the copy.
    void* large = heap.Reallocate(grown, kTestPoolSize, 32);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(IsAlignedTo(large, 32));
    EXPECT_TRUE(CheckAllocatorPattern(large, 200, 4));
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    // The two are keepPool and large; a third would mean that a move had left its old block
    // behind.
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2);

    // A refused resize leaves the block where it was, counted.
    EXPECT_EQ(heap.Reallocate(large, size_t(1) << 31, 16), nullptr);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_TRUE(CheckAllocatorPattern(large, 200, 4));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2);

    heap.Deallocate(large);

    // Data behind a large alignment's padding survives a resize to a smaller alignment.
    void* wide = heap.Allocate(300, 256);
    // A 256-byte alignment can put the data well behind the start of the raw block. A resize to
    // alignment 16 may place it elsewhere, so the contents must be copied from the aligned address
    // and not from the raw start.
    FillAllocatorPattern(wide, 300, 15);
    void* narrow = heap.Reallocate(wide, 300, 16);
    ASSERT_NE(narrow, nullptr);
    EXPECT_TRUE(CheckAllocatorPattern(narrow, 300, 15));
    heap.Deallocate(narrow);

    heap.Deallocate(keepPool);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, FreeingAnUnknownPointerIsLoggedAndIgnored)
{
    DynamicHeap heap(kTestPoolSize, 0, true, "test");
    void* p = heap.Allocate(32, 16);
    int notOurs[8] = {};
    LogCapture capture;
    // The pointer is 16 bytes into the array, so a look at the bytes just before it still reads
    // this array.
    heap.Deallocate(&notOurs[4]);
    EXPECT_TRUE(capture.Contains("Could not find reallocpointer in LargeAllocationlist"));
    // The line number is part of the expected log text, so the logged value has to stay the same
    // when the allocator's source is edited.
    EXPECT_TRUE(capture.Contains("Line: 307"));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    heap.Deallocate(p);
}

TEST(DynamicHeapAllocator, RandomWorkloadAcrossThreadsStaysConsistent)
{
    DynamicHeap heap(kTestPoolSize, 512, true, "test");
    // Each thread checks and frees only the blocks it allocated itself; the heap is the one thing
    // they share. The result is returned because the checks are gathered on the main thread.
    auto work = [&heap](uint32_t threadSeed) {
        std::mt19937 rng(threadSeed);
        struct Live
        {
            void* p;
            size_t size;
            uint32_t seed;
        };
        std::vector<Live> live;
        bool ok = true;
        for (int step = 0; step < 4000; ++step)
        {
            if (live.empty() || rng() % 3 != 0)
            {
                // About one request in sixteen is 20000 to 59999 bytes, which reaches into the
                // sizes served as large allocations; the others are 1 to 700 bytes and share
                // pools.
                const size_t size = rng() % 16 == 0 ? 20000 + rng() % 40000 : 1 + rng() % 700;
                // Shifting 16 by 0, 1 or 2 gives alignments of 16, 32 and 64.
                void* p = heap.Allocate(size, size_t(16) << (rng() % 3));
                if (p == nullptr)
                    return false;
                const uint32_t seed = threadSeed * 100000 + static_cast<uint32_t>(step);
                FillAllocatorPattern(p, size, seed);
                live.push_back({p, size, seed});
            }
            else
            {
                const size_t i = rng() % live.size();
                // After the first mismatch the check is skipped, but the block is still freed, so
                // the final counts stay meaningful.
                ok = ok && CheckAllocatorPattern(live[i].p, live[i].size, live[i].seed);
                heap.Deallocate(live[i].p);
                // The last entry fills the gap, which avoids shifting the list; the order does not
                // matter, since victims are picked at random.
                live[i] = live.back();
                live.pop_back();
            }
        }
        for (const Live& l : live)
        {
            ok = ok && CheckAllocatorPattern(l.p, l.size, l.seed);
            heap.Deallocate(l.p);
        }
        return ok;
    };
    // Plain bools are separate memory locations, so each thread can write its own without a lock.
    // The packed bits of a vector<bool> would not allow that.
    bool results[4] = {};
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes t while the threads start; the other
    // captures outlive them, as they are joined below.
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { results[t] = work(t + 1); });
    for (std::thread& t : threads)
        t.join();
    for (bool r : results)
        EXPECT_TRUE(r);
    // Run after the joins, when no thread can be changing the heap.
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}
} // namespace
