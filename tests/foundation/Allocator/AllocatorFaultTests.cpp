// Failures of the level below: every allocator answers null and keeps its blocks valid and counted.
#include "foundation/Allocator/detail/DynamicHeapAllocatorImpl.h"
#include "foundation/Allocator/detail/ZozezDefaultAllocatorImpl.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"
#include "tests/foundation/Allocator/FaultyLowLevelAllocator.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Explicit instantiation compiles each non-template member of the allocator against the failing
// level, even those no test here calls. It needs the member definitions in view, which is why the
// Impl headers are included.
template class ZozezDefaultAllocator<FaultyLowLevelAllocator>;
template class DynamicHeapAllocator<FaultyLowLevelAllocator>;

namespace
{
using FaultyDefault = ZozezDefaultAllocator<FaultyLowLevelAllocator>;
using FaultyHeap = DynamicHeapAllocator<FaultyLowLevelAllocator>;

class AllocatorFaults : public testing::Test
{
protected:
    // The fail switches are static, so they outlive a test. Resetting on both sides keeps a test
    // that stops early at an ASSERT from leaving the next one with failing memory.
    void SetUp() override { FaultyLowLevelAllocator::Reset(); }
    void TearDown() override { FaultyLowLevelAllocator::Reset(); }
};

TEST_F(AllocatorFaults, DefaultReallocationFailureKeepsTheBlockRegistered)
{
    FaultyDefault alloc("faulty");
    void* p = alloc.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    FillAllocatorPattern(p, 100, 21);
    // Taken while the block is live, so the later comparison covers the nodes that already track
    // it.
    const size_t overhead = alloc.GetBookKeepingMemoryUsage();

    // Set after the first allocation has succeeded, so the resize is the step that fails.
    FaultyLowLevelAllocator::failRealloc = true;
    EXPECT_EQ(alloc.Reallocate(p, 5000, 16), nullptr);
    EXPECT_TRUE(alloc.Contains(p));
    EXPECT_TRUE(CheckAllocatorPattern(p, 100, 21));
    EXPECT_EQ(alloc.GetPtrSize(p), 100u);
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 1);
    // The reserved figure must still describe the 100-byte block; counting the refused 5000 bytes
    // before the low-level call succeeds would show here.
    EXPECT_EQ(alloc.GetReservedSizeTotal(), 100u + FaultyDefault::kBlockOverhead);
    // Only the spare map nodes were added.
    EXPECT_GE(alloc.GetBookKeepingMemoryUsage(), overhead);
    alloc.Deallocate(p);
}

TEST_F(AllocatorFaults, DefaultMovedBlockRegistersEvenWhenNodesCannotBeHad)
{
    FaultyDefault alloc("faulty");
    void* p = alloc.Allocate(64, 16);
    FillAllocatorPattern(p, 64, 22);
    // A first resize sets the spare nodes aside; later ones may use them.
    p = alloc.Reallocate(p, 80, 16);
    ASSERT_NE(p, nullptr);

    // From here on no new map node can be obtained, so registering the moved block has to draw on
    // what the earlier resize put aside.
    FaultyLowLevelAllocator::failCalloc = true;
    // A multi-megabyte block is mapped far from the small heap and needs fresh map nodes.
    void* moved = alloc.Reallocate(p, 8u << 20, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(alloc.Contains(moved));
    // 64 is the size that was filled; the bytes gained by the resize to 80 were never written.
    EXPECT_TRUE(CheckAllocatorPattern(moved, 64, 22));
    FaultyLowLevelAllocator::failCalloc = false;
    alloc.Deallocate(moved);
}

TEST_F(AllocatorFaults, DefaultAllocationWithoutMapNodesFailsCleanly)
{
    FaultyDefault alloc("faulty");
    FaultyLowLevelAllocator::failCalloc = true;
    EXPECT_EQ(alloc.Allocate(32, 16), nullptr);
    // Malloc still works in this test, so a zero here also shows that nothing taken for the block
    // itself stays counted after registration fails.
    EXPECT_EQ(alloc.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);
}

TEST_F(AllocatorFaults, HeapHalvesThePoolWhenTheFullSizeCannotBeHad)
{
    FaultyHeap heap(65536, 0, true, "faulty");
    // The full pool of 65536 bytes is over this limit and is refused, while half of it, 32768, is
    // under it and succeeds.
    FaultyLowLevelAllocator::mallocLimit = 40000;
    void* p = heap.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 32768u);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    heap.Deallocate(p);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST_F(AllocatorFaults, HeapWithoutMemoryReportsTheLargeAllocationFailure)
{
    FaultyHeap heap(65536, 0, true, "faulty");
    // With a limit of 0 each request of one byte or more fails. Shrinking the pool cannot help,
    // and the error logged is the one from the last resort, the large allocation.
    FaultyLowLevelAllocator::mallocLimit = 0;
    LogCapture capture;
    EXPECT_EQ(heap.Allocate(100, 16), nullptr);
    EXPECT_EQ(capture.Text(), "DynamicHeapAllocator out of memory - Could not get memory for large allocation");
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
}

TEST_F(AllocatorFaults, HeapReallocationFailureKeepsTheBlock)
{
    FaultyHeap heap(65536, 0, true, "faulty");
    void* p = heap.Allocate(1000, 16);
    ASSERT_NE(p, nullptr);
    FillAllocatorPattern(p, 1000, 23);
    // The pool already exists, so p stays usable. Growing to 100000 bytes exceeds the 65536-byte
    // pool and needs new memory, which is now refused.
    FaultyLowLevelAllocator::mallocLimit = 0;
    LogCapture capture;
    EXPECT_EQ(heap.Reallocate(p, 100000, 16), nullptr);
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_TRUE(CheckAllocatorPattern(p, 1000, 23));
    EXPECT_EQ(heap.GetPtrSize(p), 1000u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 1000u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    heap.Deallocate(p);
    // Freeing the last block also returns its pool, so the failed resize has left no extra pool or
    // large allocation behind.
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}
} // namespace
