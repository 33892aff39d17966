// Pool allocator, pool registry and index free list.
#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Utilities/IndexFreeList.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
TEST(PoolAllocator, SmallBlocksHoldAFreeListLink)
{
    // A 2-byte request is raised to kMinBlockSize, since a free block stores the link to the next
    // one inside itself.
    PoolAllocator pool("tiny", 2, 4096, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBlockSize(), PoolAllocator::kMinBlockSize);
    EXPECT_EQ(pool.GetBlocksPerBubble(), 4096 / PoolAllocator::kMinBlockSize);
    std::set<void*> blocks;
    // insert() reports false for an address already in the set, so a block handed out twice fails
    // here.
    for (int i = 0; i < pool.GetBlocksPerBubble(); ++i)
        EXPECT_TRUE(blocks.insert(pool.Allocate()).second);
    EXPECT_EQ(pool.GetBubbleCount(), 1);
}

TEST(PoolAllocator, BubblesAreCarvedInAddressOrder)
{
    PoolAllocator pool(true, "EventManager", 24, 16384, kMemPoolAlloc);
    // 16384 / 24 is 682 with 16 bytes over, too few for another block.
    EXPECT_EQ(pool.GetBlocksPerBubble(), 682);
    // Construction allocates no bubble; the first Allocate does.
    EXPECT_EQ(pool.GetBubbleCount(), 0);

    std::vector<char*> blocks;
    for (int i = 0; i < 682; ++i)
        blocks.push_back(static_cast<char*>(pool.Allocate(24)));
    EXPECT_EQ(pool.GetBubbleCount(), 1);
    // Only the start of the bubble is expected on a 16-byte boundary: the second block, 24 bytes
    // on, is merely 8-byte aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[0]) % 16, 0u);
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_EQ(blocks[i], blocks[i - 1] + 24);

    // Block 683 does not fit in the first bubble, so the pool adds a second and carves it from its
    // start.
    char* first = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetBubbleCount(), 2);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(static_cast<char*>(pool.Allocate()), first + 24);
}

TEST(PoolAllocator, FreedBlocksComeBackLastFreedFirst)
{
    PoolAllocator pool("reuse", 12, 4096, kMemPoolAlloc); // unaligned block size
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    // Freeing null between two real frees must not put an entry in the list, or the order checked
    // below would break.
    pool.Deallocate(nullptr);
    pool.Deallocate(b);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
}

TEST(PoolAllocator, RefusalsReturnNullWithTheirReports)
{
    {
        PoolAllocator pool("big", 24, 4096, kMemPoolAlloc);
        LogCapture capture;
        // The size is checked before any bubble is made, so the count stays at 0.
        EXPECT_EQ(pool.Allocate(25), nullptr);
        EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 25, blocksize: 24"));
        EXPECT_TRUE(capture.Contains("Line: 144)"));
        EXPECT_EQ(pool.GetBubbleCount(), 0);
    }
    {
        // 2048 / 1024 gives two blocks per bubble. Forbidding growth still lets the second one
        // out; only the third request, which needs a new bubble, returns null. Allowing growth
        // again lifts the refusal.
        PoolAllocator pool("fixed", 1024, 2048, kMemPoolAlloc);
        EXPECT_NE(pool.Allocate(), nullptr);
        pool.SetMayGrow(false);
        EXPECT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.GetBubbleCount(), 1);
        pool.SetMayGrow(true);
        EXPECT_NE(pool.Allocate(), nullptr);
    }
    {
        // 32 / 64 gives no block per bubble, so adding bubbles could never satisfy a request; the
        // pool has to refuse.
        PoolAllocator pool("bubble smaller than block", 64, 32, kMemPoolAlloc);
        LogCapture capture;
        EXPECT_EQ(pool.Allocate(), nullptr);
        EXPECT_TRUE(capture.Contains("holds no block"));
    }
}

TEST(PoolAllocator, FreeAllBubblesEmptiesThePool)
{
    PoolAllocator pool("reset", 32, 4096, kMemPoolAlloc);
    for (int i = 0; i < 300; ++i)
        pool.Allocate();
    // 4096 / 32 is 128 blocks per bubble, so 300 blocks take 128 + 128 + 44.
    EXPECT_EQ(pool.GetBubbleCount(), 3);
    // Releases the bubbles with blocks still handed out, so pointers obtained earlier are invalid
    // from here on. The pool itself can be used again.
    pool.FreeAllBubbles();
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1);
}

TEST(PoolAllocator, RegistryLivesFromInitialisationToCleanup)
{
    // The refused pool stays the caller's property, which is why the test deletes it itself.
    PoolAllocator* early = ZZ_NEW(PoolAllocator, kMemPoolAlloc)("early", 16, 4096, kMemPoolAlloc);
    {
        LogCapture capture;
        RegisterPoolAllocator(early); // no registry yet: refused
        EXPECT_TRUE(capture.Contains("pool registry does not exist"));
    }
    // -1 means that there is no registry, as distinct from 0 for an empty one.
    EXPECT_EQ(GetRegisteredPoolAllocatorCount(), -1);
    ZZ_DELETE(early, kMemPoolAlloc);

    RegisterPoolAllocatorRegistry();
    RegisterPoolAllocatorRegistry(); // once only
    // Registering only adds an entry to the process table; the registry comes into being when the
    // set-ups run. This runs the other entries of that table too.
    ExecuteInitializations();
    EXPECT_EQ(GetRegisteredPoolAllocatorCount(), 0);
    for (int i = 0; i < 5; ++i)
    {
        // Allocated on the heap because the registry takes ownership and destroys it at clean-up;
        // a pool on the stack would not survive that.
        PoolAllocator* pool = ZZ_NEW(PoolAllocator, kMemPoolAlloc)("registered", 16, 4096, kMemPoolAlloc);
        pool->Allocate();
        RegisterPoolAllocator(pool);
    }
    EXPECT_EQ(GetRegisteredPoolAllocatorCount(), 5);
    ExecuteCleanup(); // destroys the pools and their bubbles (sanitizer builds check the frees)
    EXPECT_EQ(GetRegisteredPoolAllocatorCount(), -1);
}

TEST(IndexFreeList, HandsOutFromOneAndReusesLastFreedFirst)
{
    IndexFreeList list;
    // Numbering starts at 1, so 0 is never a valid index.
    EXPECT_EQ(list.Allocate(), 1);
    EXPECT_EQ(list.Allocate(), 2);
    EXPECT_EQ(list.Allocate(), 3);
    list.Free(2);
    EXPECT_EQ(list.Allocate(), 2);
    EXPECT_EQ(list.Allocate(), 4);
    // Freed indices are reused as a stack: after freeing 1 and then 3 the list gives 3, then 1,
    // and only then the new index 5.
    list.Free(1);
    list.Free(3);
    EXPECT_EQ(list.Allocate(), 3);
    EXPECT_EQ(list.Allocate(), 1);
    EXPECT_EQ(list.Allocate(), 5);
}

TEST(IndexFreeList, RefusesIndicesNeverHandedOut)
{
    IndexFreeList list;
    EXPECT_EQ(list.Allocate(), 1);
    LogCapture capture;
    // Only 1 has been handed out, so 2 is refused although it is next in line. The final Allocate
    // shows that refused values did not enter the list.
    for (int bad : {0, -1, 2, 1000})
        list.Free(bad);
    EXPECT_EQ(capture.Count("never handed out"), 4);
    EXPECT_EQ(list.Allocate(), 2);
}
} // namespace
