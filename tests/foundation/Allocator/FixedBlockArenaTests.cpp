// FixedBlockArena: bump allocation inside fixed blocks, reuse after Reset, requests larger
// than a block, and every block given back when the arena goes.
#include "foundation/Allocator/FixedBlockArena.h"

#include "foundation/Allocator/BaseAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
size_t LabelBytes() { return GetMemoryManager().GetAllocator(kMemTerrain)->GetAllocatedMemorySize(); }

bool Inside(const void* p, size_t size, const void* block, size_t blockSize)
{
    const auto* b = static_cast<const uint8_t*>(block);
    const auto* q = static_cast<const uint8_t*>(p);
    return q >= b && q + size <= b + blockSize;
}
} // namespace

TEST(FixedBlockArena, BumpsInsideBlocksAndResetReusesThem)
{
    const size_t before = LabelBytes();
    {
        FixedBlockArena arena(256, kMemTerrain);
        auto* first = static_cast<uint8_t*>(arena.Allocate(100));
        auto* second = static_cast<uint8_t*>(arena.Allocate(3, 64));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 64, 0u);
        EXPECT_GE(second, first + 100);
        EXPECT_TRUE(Inside(second, 3, first, 256));
        EXPECT_EQ(arena.GetBlockCount(), 1u);
        void* third = arena.Allocate(200); // no room left in the first block
        EXPECT_FALSE(Inside(third, 200, first, 256));
        EXPECT_EQ(arena.GetBlockCount(), 2u);
        const size_t twoBlocks = LabelBytes(); // the blocks and the list of them
        EXPECT_GE(twoBlocks, before + 2 * 256);

        arena.Reset();
        EXPECT_EQ(arena.Allocate(100), first);
        EXPECT_EQ(arena.Allocate(200), third) << "the second block is reused too";
        EXPECT_EQ(arena.GetBlockCount(), 2u);
        EXPECT_EQ(LabelBytes(), twoBlocks);

        // A request larger than a block has memory of its own until the next Reset.
        void* large = arena.Allocate(1000, 16);
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(arena.GetBlockCount(), 2u);
        EXPECT_GE(LabelBytes(), twoBlocks + 1000);
        arena.Reset();
        EXPECT_EQ(LabelBytes(), twoBlocks);
        EXPECT_EQ(arena.Allocate(8, 3), nullptr) << "alignments are powers of two";
        arena.Allocate(1000);
    }
    EXPECT_EQ(LabelBytes(), before) << "destruction frees the blocks and the large ones";
}
