// Per-thread stack allocators: reclaim order, overflow to "TempOverflow", in-place resizing, the
// thread-local front and its one-instance rule.
#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/StackAllocator.h"
#include "foundation/Allocator/TLSAllocator.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr size_t kStackTestBlock = 65536;

TEST(StackAllocator, FreedBlocksBelowTheTopComeBackWithIt)
{
    StackAllocator stack(kStackTestBlock, "test");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    ASSERT_TRUE(a && b && c);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The total counts the bytes asked for, 100 + 200 + 300, without padding or headers; those are
    // reported apart, at a fixed cost per block.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetBookKeepingMemoryUsage(), 3 * StackAllocator::kBlockBookkeeping);

    stack.Deallocate(b);
    // The count drops as soon as b is freed, although its room comes back only later.
    EXPECT_EQ(stack.GetNumberOfAllocations(), 2);
    EXPECT_TRUE(stack.Contains(c));
    // The middle block's room is not reused while c is above it.
    void* d = stack.Allocate(16, 16);
    EXPECT_GT(d, c);
    stack.Deallocate(d);

    stack.Deallocate(c);
    // Both c and the freed b are reclaimed: the next block starts where b did.
    void* e = stack.Allocate(200, 16);
    // The request has b's size and alignment, so an equal address means the top fell past c and
    // past b as well. Had only c been popped, e would start at c.
    EXPECT_EQ(e, b);
    stack.Deallocate(e);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    // The reserved size is that of the whole block, whether or not anything is allocated in it.
    EXPECT_EQ(stack.GetReservedSizeTotal(), kStackTestBlock);
}

TEST(StackAllocator, AlignmentIsHonouredInsideTheBlock)
{
    StackAllocator stack(kStackTestBlock, "test");
    for (size_t alignment : {size_t(16), size_t(32), size_t(64), size_t(256)})
    {
        // Nothing is freed between rounds, so each request starts where the previous 24 bytes
        // ended and has to be moved up to its own boundary. The reported size stays 24, so that
        // padding is not counted in it.
        void* p = stack.Allocate(24, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAlignedTo(p, alignment)) << alignment;
        EXPECT_EQ(stack.GetPtrSize(p), 24u);
    }
}

TEST(StackAllocator, RequestsThatDoNotFitOverflowToTempOverflow)
{
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    ASSERT_NE(overflow, nullptr);
    // With a 4096 byte block, the 1000 byte request fits and the 8000 byte one could not fit even
    // into an empty stack.
    StackAllocator stack(4096, "test");
    void* inside = stack.Allocate(1000, 16);
    void* big = stack.Allocate(8000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(overflow->Contains(big));
    // The stack still answers for a block that lives in the overflow allocator, so callers can
    // hand it back to the stack without knowing where it landed.
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(stack.GetOverflowBytesInUse(), 8000u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 1); // the overflow block is not counted here
    FillAllocatorPattern(big, 8000, 7);

    void* bigger = stack.Reallocate(big, 12000, 16);
    ASSERT_NE(bigger, nullptr);
    EXPECT_TRUE(CheckAllocatorPattern(bigger, 8000, 7));
    EXPECT_EQ(stack.GetOverflowBytesInUse(), 12000u);
    // The peak is 12000 and not 20000: the old and the new block are not added together while the
    // contents move.
    EXPECT_EQ(stack.GetOverflowPeak(), 12000u);

    stack.Deallocate(bigger);
    EXPECT_EQ(stack.GetOverflowBytesInUse(), 0u);
    EXPECT_FALSE(overflow->Contains(bigger));
    stack.Deallocate(inside);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, ReallocationInPlaceAndByMove)
{
    StackAllocator stack(kStackTestBlock, "test");
    void* below = stack.Allocate(64, 16);
    void* top = stack.Allocate(64, 16);
    FillAllocatorPattern(below, 64, 8);
    FillAllocatorPattern(top, 64, 9);

    // The top grows in place.
    EXPECT_EQ(stack.Reallocate(top, 1000, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 1000u);
    // 64 bytes below plus the grown 1000 make 1064, so the old size of the top was replaced and
    // not added to.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 1064u);
    // A block below the top shrinks in place but must move to grow.
    EXPECT_EQ(stack.Reallocate(below, 32, 16), below);
    void* moved = stack.Reallocate(below, 128, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, below);
    // Only the first 32 bytes are compared, because the shrink above gave up the rest of the
    // pattern before the move.
    EXPECT_TRUE(CheckAllocatorPattern(moved, 32, 8));
    // Growing the lower block in place would have run into this one; its pattern shows that it was
    // left alone.
    EXPECT_TRUE(CheckAllocatorPattern(top, 64, 9));

    // A refused resize keeps the block.
    EXPECT_EQ(stack.Reallocate(moved, size_t(1) << 31, 16), nullptr);
    // As with realloc, null means that the old block is still valid and still has to be freed by
    // the caller.
    EXPECT_TRUE(stack.Contains(moved));
    EXPECT_TRUE(CheckAllocatorPattern(moved, 32, 8));
    // The moved block now lies above top, so it goes first. The move already released the old
    // place of below, which is why two frees are enough to empty the stack.
    stack.Deallocate(moved);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, BlockResizeOnlyWhileEmpty)
{
    StackAllocator stack(kStackTestBlock, "test");
    void* p = stack.Allocate(16, 16);
    // A refused resize returns false and leaves the current block size in force, since a live
    // pointer still refers to the old block.
    EXPECT_FALSE(stack.SetBlockSize(262144));
    EXPECT_EQ(stack.GetBlockSize(), kStackTestBlock);
    stack.Deallocate(p);
    EXPECT_TRUE(stack.SetBlockSize(262144));
    EXPECT_EQ(stack.GetReservedSizeTotal(), 262144u);
    // 200000 bytes exceed the first block of 65536 but fit into 262144, so zero overflow shows
    // that the new size is really in use.
    void* big = stack.Allocate(200000, 16);
    EXPECT_EQ(stack.GetOverflowBytesInUse(), 0u);
    stack.Deallocate(big);
}

TEST(TLSAllocator, ThreadWithoutStackGetsNothing)
{
    TLSAllocator<StackAllocator>* temp = GetMemoryManager().GetTempAllocator();
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->IsAssigned()); // the test main thread has one
    // Each variable starts with the opposite of the expected answer, so the checks cannot pass
    // unless the thread wrote its results. The pointer value 1 is only a marker and is not
    // dereferenced.
    bool assigned = true;
    void* p = reinterpret_cast<void*>(1);
    int local = 0;
    bool contains = true;
    std::thread([&] {
        assigned = temp->IsAssigned();
        p = temp->Allocate(16, 16);
        contains = temp->Contains(&local);
    }).join();
    EXPECT_FALSE(assigned);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(contains);
}

TEST(TLSAllocator, ThreadStacksAreCountedWhileTheyLive)
{
    MemoryManager& manager = GetMemoryManager();
    TLSAllocator<StackAllocator>* temp = manager.GetTempAllocator();
    // Other stacks, such as the main thread's, are already in this total, so the checks below
    // compare differences.
    const size_t reservedBefore = temp->GetReservedSizeTotal();
    size_t reservedDuring = 0;
    size_t resized = 0;
    size_t usedDuring = 0;
    std::thread([&] {
        // Passing 0 selects the default size, which the first check after the join expects to be
        // kThreadTempBlockSize.
        manager.ThreadInitialize(0);
        void* p = MallocWithLabel(100, 16, kMemTempAlloc);
        usedDuring = temp->GetAllocatedMemorySize();
        reservedDuring = temp->GetReservedSizeTotal();
        // The block has to be freed before the resize, because a stack changes its block size only
        // while it is empty.
        FreeWithLabel(p, kMemTempAlloc);
        manager.SetTempAllocatorSize(262144);
        resized = temp->GetReservedSizeTotal();
        // Cleanup runs on the thread that owns the stack, before that thread ends; the last check
        // shows the reserved total back at its starting value.
        manager.ThreadCleanup();
    }).join();
    EXPECT_EQ(reservedDuring - reservedBefore, MemoryManager::kThreadTempBlockSize);
    EXPECT_GE(usedDuring, 100u);
    EXPECT_EQ(resized - reservedBefore, 262144u);
    EXPECT_EQ(temp->GetReservedSizeTotal(), reservedBefore);
}

// The entry points serve TempAlloc from the thread's stack: bump, pop, a block freed below the top
// reclaimed with it, and a request that does not fit handed to "TempOverflow".
TEST(TLSAllocator, TempAllocEntryPointsUseTheThreadsStack)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* overflow = manager.GetAllocator(kMemTempOverflow);
    // A fresh thread gets a small stack of its own, so the exact byte and block counts below are
    // not disturbed by the main thread's use.
    std::thread([&] {
        manager.ThreadInitialize(4096);
        StackAllocator* stack = manager.GetTempAllocator()->GetCurrentAllocator();
        ASSERT_NE(stack, nullptr);
        void* a = MallocWithLabel(100, 16, kMemTempAlloc);
        // The request names an alignment of 4, yet the block is expected on a 16 byte boundary.
        void* b = MallocWithLabel(200, 4, kMemTempAlloc);
        ASSERT_TRUE(a && b);
        EXPECT_LT(a, b);
        EXPECT_TRUE(IsAlignedTo(b, 16));
        EXPECT_EQ(stack->GetAllocatedMemorySize(), 300u);
        EXPECT_EQ(stack->GetNumberOfAllocations(), 2);

        void* big = MallocWithLabel(8000, 16, kMemTempAlloc);
        ASSERT_NE(big, nullptr);
        EXPECT_TRUE(overflow->Contains(big));
        EXPECT_EQ(stack->GetOverflowBytesInUse(), 8000u);
        FreeWithLabel(big, kMemTempAlloc);
        EXPECT_FALSE(overflow->Contains(big));
        EXPECT_EQ(stack->GetOverflowBytesInUse(), 0u);

        // a is below the top: marked, its room not reused while b stands.
        FreeWithLabel(a, kMemTempAlloc);
        // 300 - 100 leaves 200: the bytes of a marked block leave the total at once, before its
        // room can be used again.
        EXPECT_EQ(stack->GetAllocatedMemorySize(), 200u);
        void* c = MallocWithLabel(16, 16, kMemTempAlloc);
        EXPECT_GT(c, b);
        FreeWithLabel(c, kMemTempAlloc);
        FreeWithLabel(b, kMemTempAlloc);
        EXPECT_TRUE(stack->IsEmpty());
        EXPECT_EQ(stack->GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(stack->GetNumberOfAllocations(), 0);
        // Popping b also reclaimed a, so the bottom of the stack is free and the same address
        // comes back. From here a names a live block again, and the next line has to free it.
        EXPECT_EQ(MallocWithLabel(64, 16, kMemTempAlloc), a);
        FreeWithLabel(a, kMemTempAlloc);
        manager.ThreadCleanup();
    }).join();
}

TEST(TLSAllocator, SecondInstanceReportsTheOneInstanceRule)
{
    LogCapture capture;
    {
        TLSAllocator<StackAllocator> second("second");
        // The manager's own instance already exists, so constructing this one is what triggers the
        // report.
        EXPECT_EQ(capture.Count("Only one instance of the TLS allocator is allowed because of TLS implementation"), 1);
        EXPECT_TRUE(capture.Contains("Line: 18)"));
        // It still works on its own slot.
        second.ThreadInitialize(new (MallocWithLabel(sizeof(StackAllocator), 16, kMemManager))
                                    StackAllocator(4096, "second"));
        void* p = second.Allocate(32, 16);
        EXPECT_TRUE(second.Contains(p));
        EXPECT_FALSE(GetMemoryManager().GetTempAllocator()->Contains(p));
        // The manager's TempAlloc stays on the manager's own stack of this thread.
        void* q = MallocWithLabel(32, 16, kMemTempAlloc);
        EXPECT_TRUE(GetMemoryManager().GetTempAllocator()->Contains(q));
        EXPECT_FALSE(second.Contains(q));
        FreeWithLabel(q, kMemTempAlloc);
        EXPECT_FALSE(GetMemoryManager().GetTempAllocator()->Contains(q));
        // The block goes back before the cleanup, while this thread's stack is still assigned.
        second.Deallocate(p);
        second.ThreadCleanup();
        EXPECT_FALSE(second.IsAssigned());
    }
    // The count is still 1 after the scope closes, so neither the use nor the destruction of the
    // second instance reports again.
    EXPECT_EQ(capture.Count("Only one instance"), 1);
}
} // namespace
