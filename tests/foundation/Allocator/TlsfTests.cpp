// The TLSF heap: area bounds, exact fits at the smallest pool, and consistency under a random workload.
#include "foundation/Allocator/detail/Tlsf.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// One live allocation of the random workload. size is what the test asked for, which BlockSize may
// exceed, and seed rebuilds the pattern last written there.
struct TlsfBlock
{
    void* ptr;
    size_t size;
    uint32_t seed;
};

TEST(Tlsf, CreateRejectsAreasOutsideTheBoundsWithTheMessage)
{
    // The last size tried is far larger than these 32768 bytes, so Create has to refuse it before
    // it writes through the pointer.
    std::vector<uint64_t> memory(4096);
    for (size_t bytes : {size_t(0), size_t(Tlsf::kMinAreaSize - 1), size_t(Tlsf::kMaxAreaSize) + 1})
    {
        SCOPED_TRACE(bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Tlsf::Create(memory.data(), bytes), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n");
    }
}

TEST(Tlsf, SmallestAreaHoldsExactlyOneMinimumBlock)
{
    // The division rounds down, so the extra word covers any remainder.
    std::vector<uint64_t> memory(Tlsf::kMinAreaSize / 8 + 1);
    Tlsf::Handle tlsf = Tlsf::Create(memory.data(), Tlsf::kMinAreaSize);
    ASSERT_NE(tlsf, nullptr);
    // The request that is one byte too large comes first, so the next call also shows that a
    // refusal takes nothing from the pool.
    EXPECT_EQ(Tlsf::Malloc(tlsf, 13), nullptr);
    void* block = Tlsf::Malloc(tlsf, 12);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Tlsf::BlockSize(block), 12u);
    // The block and the size word of the end sentinel after it fill the area exactly.
    EXPECT_EQ(static_cast<uint8_t*>(block) + 12 + 4, reinterpret_cast<uint8_t*>(memory.data()) + Tlsf::kMinAreaSize);
    EXPECT_EQ(Tlsf::Malloc(tlsf, 4), nullptr);
    Tlsf::Free(tlsf, block);
    EXPECT_EQ(Tlsf::Check(tlsf), 0);
    EXPECT_NE(Tlsf::Malloc(tlsf, 12), nullptr);
}

TEST(Tlsf, RandomWorkloadKeepsContentsAndStructure)
{
    const size_t areaSize = 256 * 1024;
    std::vector<uint64_t> memory(areaSize / 8);
    Tlsf::Handle tlsf = Tlsf::Create(memory.data(), areaSize);
    ASSERT_NE(tlsf, nullptr);

    std::mt19937 rng(1234);
    std::vector<TlsfBlock> live;
    uint32_t seed = 0;
    for (int step = 0; step < 20000; ++step)
    {
        // Draws 0 to 4 allocate, 5 to 7 free and 8 to 9 resize. An empty list forces an
        // allocation, so the index draws below never divide by zero.
        const int op = static_cast<int>(rng() % 10);
        if (op < 5 || live.empty())
        {
            // About one draw in eight allows up to 8000 bytes, the others up to 200; the leading 1
            // keeps zero out.
            const size_t size = 1 + rng() % (rng() % 8 == 0 ? 8000 : 200);
            void* p = Tlsf::Malloc(tlsf, size);
            // A full pool is a normal outcome here; the step ends without a new entry.
            if (p == nullptr)
                continue;
            ASSERT_GE(Tlsf::BlockSize(p), size);
            ASSERT_TRUE(IsAlignedTo(p, 4));
            FillAllocatorPattern(p, size, ++seed);
            live.push_back({p, size, seed});
        }
        else if (op < 8)
        {
            const size_t i = rng() % live.size();
            ASSERT_TRUE(CheckAllocatorPattern(live[i].ptr, live[i].size, live[i].seed));
            Tlsf::Free(tlsf, live[i].ptr);
            // The last entry fills the gap, which is cheap and fine because the order of live has
            // no meaning.
            live[i] = live.back();
            live.pop_back();
        }
        else
        {
            TlsfBlock& b = live[rng() % live.size()];
            const size_t size = 1 + rng() % 3000;
            void* p = Tlsf::Realloc(tlsf, b.ptr, size);
            if (p == nullptr)
            {
                // A failed resize must leave the old block intact, so its entry stays as it was.
                ASSERT_TRUE(CheckAllocatorPattern(b.ptr, b.size, b.seed));
                continue;
            }
            // Only the common prefix survives a resize: 100 to 500 bytes and 500 to 100 both check
            // 100. The block is then refilled so its entry describes the full new size.
            ASSERT_TRUE(CheckAllocatorPattern(p, size < b.size ? size : b.size, b.seed));
            FillAllocatorPattern(p, size, ++seed);
            b = {p, size, seed};
        }
        if (step % 1000 == 0)
        {
            ASSERT_EQ(Tlsf::Check(tlsf), 0) << "step " << step;
        }
    }
    for (const TlsfBlock& b : live)
    {
        ASSERT_TRUE(CheckAllocatorPattern(b.ptr, b.size, b.seed));
        Tlsf::Free(tlsf, b.ptr);
    }
    EXPECT_EQ(Tlsf::Check(tlsf), 0);
    // Everything merged back: the whole pool is one free block again.
    int blocks = 0;
    // A used block adds 1000 and a free one 1, so a single leftover block beside a free one would
    // give 1001. The lambda captures nothing, so the counter travels through the user pointer.
    Tlsf::WalkPool(
        tlsf, [](void*, size_t, bool used, void* user) { *static_cast<int*>(user) += used ? 1000 : 1; }, &blocks);
    EXPECT_EQ(blocks, 1);
}

TEST(Tlsf, DefaultWalkerPrintsEveryBlock)
{
    std::vector<uint64_t> memory(8192 / 8);
    Tlsf::Handle tlsf = Tlsf::Create(memory.data(), 8192);
    ASSERT_NE(tlsf, nullptr);
    void* used = Tlsf::Malloc(tlsf, 100);
    ASSERT_NE(used, nullptr);
    testing::internal::CaptureStdout();
    Tlsf::WalkPool(tlsf, nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    char expected[128];
    // The size prints in hexadecimal, so 100 appears as 64, and the address in brackets lies 8
    // bytes before the user pointer. rfind from position 0 accepts the line only at the very start
    // of the output.
    std::snprintf(expected, sizeof(expected), "\t%p used size: %x (%p)\n", used, 100u,
                  static_cast<void*>(static_cast<uint8_t*>(used) - 8));
    EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
    EXPECT_NE(out.find(" free size: "), std::string::npos) << out;
}
} // namespace
