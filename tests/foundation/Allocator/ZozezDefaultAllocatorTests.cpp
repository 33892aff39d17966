// The default allocator: header and accounting numbers, the address map behind Contains with its
// node release, reallocation, and figures that add up when threads free each other's blocks.
#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/ZozezDefaultAllocator.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using DefaultAlloc = ZozezDefaultAllocator<LowLevelAllocator>;

uint32_t HeaderWord(const void* p)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(p) - 4, sizeof(word));
    return word;
}

TEST(ZozezDefaultAllocator, OneByteBlockHeaderAndAccounting)
{
    DefaultAlloc alloc("test");
    void* warm = alloc.Allocate(1, 16); // creates the first map nodes
    ASSERT_NE(warm, nullptr);
    const size_t reserved = alloc.GetReservedSizeTotal();
    const size_t overhead = alloc.GetBookKeepingMemoryUsage();

    void* p = alloc.Allocate(1, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsAlignedTo(p, 16));
    EXPECT_EQ(alloc.GetReservedSizeTotal() - reserved, 20u);
    // 19 per block, plus whatever map nodes this address needed (bitmap, then upward).
    const size_t added = alloc.GetBookKeepingMemoryUsage() - overhead - 19;
    const size_t b = DefaultAlloc::kBitmapNodeBytes, l4 = DefaultAlloc::kLastIndexNodeBytes,
                 up = DefaultAlloc::kUpperNodeBytes;
    EXPECT_TRUE(added == 0 || added == b || added == b + l4 || added == b + l4 + up || added == b + l4 + 2 * up)
        << added;
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 2u);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 2);
    EXPECT_EQ(alloc.GetPtrSize(p), 1u);

    const uint32_t header = HeaderWord(p);
    EXPECT_TRUE(header == 2 || header == 3) << header;
    if (header & 1)
    {
        // The padding word sits before the header; raw memory starts at p - 4 - padding.
        uint32_t padding;
        std::memcpy(&padding, static_cast<uint8_t*>(p) - 8, sizeof(padding));
        EXPECT_GE(padding, 4u);
        EXPECT_LT(padding, 16u);
        EXPECT_TRUE(IsAlignedTo(static_cast<uint8_t*>(p) - 4 - padding, 16));
    }

    alloc.Deallocate(p);
    alloc.Deallocate(warm);
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(alloc.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);
    EXPECT_EQ(alloc.GetPeakAllocatedMemorySize(), 2u);
}

TEST(ZozezDefaultAllocator, BitmapNodeIsReleasedWithItsLastBlock)
{
    DefaultAlloc alloc("test");
    const size_t up = DefaultAlloc::kUpperNodeBytes, l4 = DefaultAlloc::kLastIndexNodeBytes,
                 b = DefaultAlloc::kBitmapNodeBytes;
    void* p = alloc.Allocate(40, 16);
    ASSERT_NE(p, nullptr);
    // The root, two upper index nodes, the last index node and the bitmap, and the block's 19.
    EXPECT_EQ(alloc.GetBookKeepingMemoryUsage(), 3 * up + l4 + b + 19);
    alloc.Deallocate(p);
    // The bitmap went with its only block; the index nodes stay.
    EXPECT_EQ(alloc.GetBookKeepingMemoryUsage(), 3 * up + l4);
    EXPECT_FALSE(alloc.Contains(p));
    EXPECT_FALSE(alloc.TryDeallocate(p));

    // Two blocks of one region share a bitmap, which stays while either lives.
    void* first = alloc.Allocate(16, 16);
    void* second = alloc.Allocate(16, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const bool shared = (reinterpret_cast<uintptr_t>(first) >> 13) == (reinterpret_cast<uintptr_t>(second) >> 13);
    const size_t both = alloc.GetBookKeepingMemoryUsage();
    alloc.Deallocate(first);
    EXPECT_EQ(alloc.GetBookKeepingMemoryUsage(), both - 19 - (shared ? 0 : b));
    EXPECT_TRUE(alloc.Contains(second));
    alloc.Deallocate(second);
    EXPECT_FALSE(alloc.Contains(second));
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);
}

TEST(ZozezDefaultAllocator, ContainsOnlyLiveBlockStarts)
{
    DefaultAlloc alloc("test");
    // Small blocks sit in the low heap; large ones are mapped high in the 48-bit space.
    std::vector<void*> blocks;
    for (size_t size : {size_t(8), size_t(100), size_t(5000), size_t(300000), size_t(4u << 20)})
        blocks.push_back(alloc.Allocate(size, 32));
    void* foreign = std::malloc(64);
    int onStack = 0;

    for (void* p : blocks)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAlignedTo(p, 32));
        EXPECT_TRUE(alloc.Contains(p));
        EXPECT_FALSE(alloc.Contains(static_cast<uint8_t*>(p) + 16));
        EXPECT_FALSE(alloc.Contains(static_cast<uint8_t*>(p) + 1));
    }
    EXPECT_FALSE(alloc.Contains(foreign));
    EXPECT_FALSE(alloc.Contains(&onStack));
    EXPECT_FALSE(alloc.Contains(nullptr));

    for (void* p : blocks)
    {
        alloc.Deallocate(p);
        EXPECT_FALSE(alloc.Contains(p));
    }
    std::free(foreign);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);
}

TEST(ZozezDefaultAllocator, ReallocateKeepsContentsAndOwnership)
{
    DefaultAlloc alloc("test");
    void* p = alloc.Allocate(64, 16);
    ASSERT_NE(p, nullptr);
    FillAllocatorPattern(p, 64, 1);

    void* grown = alloc.Reallocate(p, 200000, 64);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(IsAlignedTo(grown, 64));
    EXPECT_TRUE(CheckAllocatorPattern(grown, 64, 1));
    EXPECT_TRUE(alloc.Contains(grown));
    if (grown != p)
    {
        EXPECT_FALSE(alloc.Contains(p));
    }
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 200000u);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 1);

    void* shrunk = alloc.Reallocate(grown, 10, 16);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_TRUE(CheckAllocatorPattern(shrunk, 10, 1));
    EXPECT_EQ(alloc.GetPtrSize(shrunk), 10u);
    alloc.Deallocate(shrunk);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);

    // Data behind a large alignment's padding survives a resize to a smaller alignment.
    void* wide = alloc.Allocate(300, 256);
    FillAllocatorPattern(wide, 300, 15);
    void* narrow = alloc.Reallocate(wide, 300, 16);
    ASSERT_NE(narrow, nullptr);
    EXPECT_TRUE(CheckAllocatorPattern(narrow, 300, 15));
    alloc.Deallocate(narrow);
}

TEST(ZozezDefaultAllocator, RequestsBeyondTheHeaderRangeAreRefused)
{
    DefaultAlloc alloc("test");
    EXPECT_EQ(alloc.Allocate(size_t(1) << 31, 16), nullptr);
    EXPECT_EQ(alloc.Allocate(16, size_t(1) << 31), nullptr);

    void* p = alloc.Allocate(48, 16);
    ASSERT_NE(p, nullptr);
    FillAllocatorPattern(p, 48, 2);
    EXPECT_EQ(alloc.Reallocate(p, size_t(1) << 31, 16), nullptr);
    // The old block is still valid, owned and counted.
    EXPECT_TRUE(alloc.Contains(p));
    EXPECT_TRUE(CheckAllocatorPattern(p, 48, 2));
    EXPECT_EQ(alloc.GetPtrSize(p), 48u);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 1);
    alloc.Deallocate(p);
}

TEST(ZozezDefaultAllocator, PeakStaysAtTheHighestRequestedTotal)
{
    DefaultAlloc alloc("test");
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.push_back(alloc.Allocate(100000, 16));
    for (void* p : blocks)
        alloc.Deallocate(p);
    void* small = alloc.Allocate(40, 16);
    EXPECT_EQ(alloc.GetPeakAllocatedMemorySize(), 1000000u);
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 40u);
    alloc.Deallocate(small);
    EXPECT_EQ(alloc.GetPeakAllocatedMemorySize(), 1000000u);
}

TEST(ZozezDefaultAllocator, SecondFreeOfABlockIsRefused)
{
    DefaultAlloc alloc("test");
    void* keep = alloc.Allocate(32, 16); // keeps the region's map nodes busy
    void* p = alloc.Allocate(64, 16);
    ASSERT_TRUE(alloc.TryDeallocate(p));
    EXPECT_FALSE(alloc.TryDeallocate(p));
    EXPECT_FALSE(alloc.TryDeallocate(static_cast<uint8_t*>(keep) + 16));
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 1);
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 32u);
    alloc.Deallocate(keep);
}

TEST(ZozezDefaultAllocator, FiguresAddUpWhenThreadsFreeEachOthersBlocks)
{
    constexpr int kThreads = 8;
    constexpr int kBlocksPerThread = 3000;
    DefaultAlloc alloc("test");
    std::vector<void*> blocks(kThreads * kBlocksPerThread);
    auto sizeOf = [](int i) { return size_t(1 + (i * 37) % 700); };
    size_t total = 0;
    for (int i = 0; i < kThreads * kBlocksPerThread; ++i)
        total += sizeOf(i);

    auto runAll = [&](auto body) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(body, t);
        for (std::thread& thread : threads)
            thread.join();
    };
    std::atomic<int> failures{0};
    runAll([&](int t) {
        for (int k = 0; k < kBlocksPerThread; ++k)
        {
            const int i = t * kBlocksPerThread + k;
            blocks[i] = alloc.Allocate(sizeOf(i), 16);
            if (blocks[i] == nullptr)
                failures.fetch_add(1);
            else
                FillAllocatorPattern(blocks[i], sizeOf(i), static_cast<uint32_t>(i));
        }
    });
    ASSERT_EQ(failures.load(), 0);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), kThreads * kBlocksPerThread);
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), total);
    EXPECT_EQ(alloc.GetReservedSizeTotal(), total + kThreads * kBlocksPerThread * DefaultAlloc::kBlockOverhead);
    EXPECT_GE(alloc.GetPeakAllocatedMemorySize(), total);

    // Each thread checks and frees the next thread's blocks, half of them twice at once
    // with its neighbour: exactly one of two racing frees may succeed.
    runAll([&](int t) {
        const int owner = (t + 1) % kThreads;
        for (int k = 0; k < kBlocksPerThread; ++k)
        {
            const int i = owner * kBlocksPerThread + k;
            if (!alloc.Contains(blocks[i]) || !CheckAllocatorPattern(blocks[i], sizeOf(i), static_cast<uint32_t>(i)))
                failures.fetch_add(1);
        }
    });
    ASSERT_EQ(failures.load(), 0);
    std::atomic<int> freed{0};
    runAll([&](int t) {
        for (int pass = 0; pass < 2; ++pass)
        {
            const int owner = (t + 1 + pass) % kThreads;
            for (int k = pass; k < kBlocksPerThread; k += 1 + pass)
            {
                if (alloc.TryDeallocate(blocks[owner * kBlocksPerThread + k]))
                    freed.fetch_add(1);
            }
        }
    });
    EXPECT_EQ(freed.load(), kThreads * kBlocksPerThread);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);
    EXPECT_EQ(alloc.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(alloc.GetReservedSizeTotal(), 0u);
}
TEST(ZozezDefaultAllocator, MapStaysExactWhileTwoThreadsChangeOneRegion)
{
    // One thread allocates blocks and keeps freeing and re-allocating the even ones next to
    // where a second thread frees the odd ones, so both change the same map words and nodes
    // (released and made again as their counts reach 0): no change of either may be lost.
    constexpr int kBlocks = 6000;
    DefaultAlloc alloc("test");
    std::vector<void*> blocks(kBlocks);
    std::atomic<bool> ready{false};
    std::atomic<bool> done{false};
    std::atomic<int> cursor{1};
    std::atomic<int> failures{0};

    std::thread owner([&] {
        for (void*& p : blocks)
            p = alloc.Allocate(24, 16);
        ready.store(true);
        while (!done.load())
        {
            const int c = cursor.load();
            for (int e : {c - 1, c + 1})
            {
                if (e < 0 || e >= kBlocks)
                    continue;
                alloc.Deallocate(blocks[e]);
                blocks[e] = alloc.Allocate(24, 16);
                if (blocks[e] == nullptr || !alloc.Contains(blocks[e]))
                    failures.fetch_add(1);
            }
        }
    });
    std::thread other([&] {
        while (!ready.load())
        {
        }
        for (int i = 1; i < kBlocks; i += 2)
        {
            cursor.store(i);
            for (int spin = 0; spin < 200; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            if (!alloc.TryDeallocate(blocks[i]))
                failures.fetch_add(1);
        }
        done.store(true);
    });
    owner.join();
    other.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), kBlocks / 2);
    // A freed address may have been handed out again, to one of the first thread's blocks.
    std::set<void*> live;
    for (int i = 0; i < kBlocks; i += 2)
        live.insert(blocks[i]);
    EXPECT_EQ(live.size(), size_t(kBlocks / 2));
    int wrong = 0;
    for (int i = 0; i < kBlocks; ++i)
        wrong += alloc.Contains(blocks[i]) != (live.count(blocks[i]) > 0) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    for (void* p : live)
        alloc.Deallocate(p);
    EXPECT_EQ(alloc.GetNumberOfAllocations(), 0);
}
} // namespace
