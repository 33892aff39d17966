// The new/delete allocator: it owns exactly the blocks it handed out and never reads foreign memory.
#include "foundation/Allocator/IphoneNewLabelAllocator.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(IphoneNewLabelAllocator, ContainsOnlyItsOwnLiveBlocks)
{
    IphoneNewLabelAllocator alloc;
    EXPECT_STREQ(alloc.GetName(), "IOS new_delete");
    void* mine = alloc.Allocate(40, 16);
    // Taken straight from the C library, so it is a valid heap block that this allocator has never
    // seen.
    void* foreign = std::malloc(40);
    int onStack = 0;
    ASSERT_NE(mine, nullptr);

    EXPECT_TRUE(alloc.Contains(mine));
    // The size reported is the usable one, which may exceed the 40 bytes requested, hence the
    // lower bound.
    EXPECT_GE(alloc.GetPtrSize(mine), 40u);
    EXPECT_EQ(alloc.GetSystemBlockSize(mine), alloc.GetPtrSize(mine));
    EXPECT_FALSE(alloc.Contains(foreign));
    EXPECT_EQ(alloc.GetPtrSize(foreign), 0u);
    EXPECT_FALSE(alloc.Contains(&onStack));
    // An address inside a live block is not the address handed out, and only the latter counts as
    // owned.
    EXPECT_FALSE(alloc.Contains(static_cast<uint8_t*>(mine) + 16));
    EXPECT_FALSE(alloc.Contains(nullptr));

    // A foreign block handed to Deallocate is not released (the caller frees it below).
    alloc.Deallocate(foreign);
    // This free is valid only because the call above left the block alone; otherwise it would be
    // released twice.
    std::free(foreign);

    alloc.Deallocate(mine);
    EXPECT_FALSE(alloc.Contains(mine));
    // No statistics are kept.
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 0u);
    // The count of tracked blocks is kept apart from the statistics: it follows live blocks even
    // though the size figures stay at zero.
    EXPECT_EQ(alloc.GetTrackedBlockCount(), 0u);
}

TEST(IphoneNewLabelAllocator, AlignedBlocksAndReallocation)
{
    IphoneNewLabelAllocator alloc;
    // The alignments run from the minimum through a cache-line size to a whole page, so the resize
    // must keep alignments the system heap does not give by itself.
    for (size_t alignment : {size_t(16), size_t(64), size_t(4096)})
    {
        SCOPED_TRACE(alignment);
        void* p = alloc.Allocate(100, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAlignedTo(p, alignment));
        FillAllocatorPattern(p, 100, 5);
        void* q = alloc.Reallocate(p, 5000, alignment);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(IsAlignedTo(q, alignment));
        // Only the first 100 bytes were written before the block grew, so only those have a known
        // value.
        EXPECT_TRUE(CheckAllocatorPattern(q, 100, 5));
        EXPECT_TRUE(alloc.Contains(q));
        // Grown in place or moved, never two blocks.
        EXPECT_TRUE(q == p || !alloc.Contains(p));
        EXPECT_EQ(alloc.GetTrackedBlockCount(), 1u);
        // Shrunk to nothing, in place or moved: still one live block of this allocator.
        void* empty = alloc.Reallocate(q, 0, alignment);
        // A size of zero does not act as a free here: the caller gets a non-null block and still
        // has to deallocate it.
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(alloc.Contains(empty));
        EXPECT_EQ(alloc.GetTrackedBlockCount(), 1u);
        alloc.Deallocate(empty);
    }
    EXPECT_EQ(alloc.GetTrackedBlockCount(), 0u);
}

TEST(IphoneNewLabelAllocator, UsableSizeStaysInsideTheBlock)
{
    IphoneNewLabelAllocator alloc;
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    // The rows include an empty request, sizes that are not multiples of 16, and alignments above
    // 16, where part of the underlying block lies in front of the data.
    const Case cases[] = {{0, 16}, {1, 16}, {40, 16}, {1037, 16}, {5000, 16}, {100, 64}, {3000, 4096}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.alignment));
        void* p = alloc.Allocate(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        const size_t usable = alloc.GetSystemBlockSize(p);
        EXPECT_GE(usable, c.size);
        // The upper bound catches a size that counts far more than the block: for 40 bytes at
        // alignment 16 the result must be from 40 to 87.
        EXPECT_LT(usable, c.size + c.alignment + 32);
        // Every usable byte is the block's own (the address sanitizer checks the writes).
        FillAllocatorPattern(p, usable, 3);
        EXPECT_TRUE(CheckAllocatorPattern(p, usable, 3));
        alloc.Deallocate(p);
    }
}

TEST(IphoneNewLabelAllocator, BlocksFreedOnAnotherThreadLeaveItAndItsFiguresStayZero)
{
    IphoneNewLabelAllocator alloc;
    constexpr int kBlocks = 300;
    void* blocks[kBlocks] = {};
    // Joined at once, so the allocating thread has ended before the blocks are looked up here;
    // ownership must not depend on data that dies with it.
    std::thread([&] {
        // The sizes cycle through 16, 116 and so on up to 616 bytes, so blocks of several size
        // classes are in use at once.
        for (int i = 0; i < kBlocks; ++i)
            blocks[i] = alloc.Allocate(16 + (i % 7) * 100, 16);
    }).join();
    for (void* p : blocks)
        ASSERT_TRUE(alloc.Contains(p));
    EXPECT_EQ(alloc.GetTrackedBlockCount(), size_t(kBlocks));
    // The block heap underneath does count the memory. The allocator's own figures below are zero
    // although blocks are live.
    EXPECT_GT(alloc.GetBlockHeap().GetAllocatedMemorySize(), 0u);
    // The memory overview reports nothing for this allocator.
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(alloc.GetPeakAllocatedMemorySize(), 0u);
    EXPECT_EQ(alloc.GetReservedSizeTotal(), 0u);

    // A different thread frees them, neither the one that allocated nor the one that checked.
    std::thread([&] {
        for (void* p : blocks)
            EXPECT_TRUE(alloc.TryDeallocate(p));
    }).join();
    // The pointers serve as plain values here. Nothing has been allocated from this allocator
    // since, so none of the addresses can be in use again.
    for (void* p : blocks)
        EXPECT_FALSE(alloc.Contains(p));
    EXPECT_EQ(alloc.GetTrackedBlockCount(), 0u);
    EXPECT_EQ(alloc.GetBlockHeap().GetAllocatedMemorySize(), 0u);
    // A second release of the same pointer is refused with false, which lets a caller try another
    // owner.
    EXPECT_FALSE(alloc.TryDeallocate(blocks[0]));
}

TEST(IphoneNewLabelAllocator, FailedReallocationKeepsTheBlock)
{
    IphoneNewLabelAllocator alloc;
    void* p = alloc.Allocate(32, 16);
    ASSERT_NE(p, nullptr);
    FillAllocatorPattern(p, 32, 6);
    // No system can supply 2 to the 62nd bytes, and the value leaves room for padding to be added
    // without wrapping to a small size.
    EXPECT_EQ(alloc.Reallocate(p, size_t(1) << 62, 16), nullptr);
    EXPECT_TRUE(alloc.Contains(p));
    EXPECT_TRUE(CheckAllocatorPattern(p, 32, 6));
    int notMine = 0;
    // An unknown pointer yields null, and no new block is made for it.
    EXPECT_EQ(alloc.Reallocate(&notMine, 64, 16), nullptr);
    alloc.Deallocate(p);
}

TEST(IphoneNewLabelAllocator, TracksBlocksFromManyThreads)
{
    IphoneNewLabelAllocator alloc;
    std::vector<std::thread> threads;
    bool ok[8] = {};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&alloc, &ok, t] {
            std::vector<void*> blocks;
            bool good = true;
            for (int i = 0; i < 5000; ++i)
            {
                void* p = alloc.Allocate(16 + i % 200, 16);
                // The lookup runs while the block is surely live and owned by this thread, so the
                // answer cannot be disturbed by the others.
                good = good && p != nullptr && alloc.Contains(p);
                blocks.push_back(p);
                // Every third step frees the thread's oldest block, so the list keeps growing:
                // 1667 of 5000 blocks go here and the remaining 3333 are freed after the loop.
                if (i % 3 == 0)
                {
                    // (Another thread may get the freed address at once, so it is not checked.)
                    alloc.Deallocate(blocks.front());
                    blocks.erase(blocks.begin());
                }
            }
            for (void* p : blocks)
                alloc.Deallocate(p);
            ok[t] = good;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
    // Zero after the joins shows that no insertion or removal was lost between the eight threads.
    EXPECT_EQ(alloc.GetTrackedBlockCount(), 0u);
}
} // namespace
