// The three Motive allocators and self-relative blob links.
#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Motive/OffsetPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace motive;

TEST(ChainedAllocator, GrowsByBlocksAndStartsAgainAfterRelease)
{
    memory::ChainedAllocator chain(64);
    chain.Release(); // empty: nothing
    EXPECT_TRUE(chain.IsEmpty());

    void* a = chain.Allocate(8, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 64u);

    // Larger than the default block: a block of exactly that size.
    void* big = chain.Allocate(1000, 4);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 1000u);
    std::memset(big, 0xAB, 1000);

    chain.Release();
    EXPECT_TRUE(chain.IsEmpty());
    EXPECT_NE(chain.Allocate(4, 4), nullptr);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 64u);
}

TEST(ChainedAllocator, ReservedBlockHoldsABlobContiguously)
{
    memory::ChainedAllocator chain(4096);
    ASSERT_NE(chain.AllocateBlock(100), nullptr);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 100u); // exactly the size on an empty chain
    auto* first = static_cast<uint8_t*>(chain.Allocate(40, 4));
    auto* second = static_cast<uint8_t*>(chain.Allocate(40, 4));
    EXPECT_EQ(second - first, 40);
    EXPECT_EQ(chain.AllocateBlock(0), nullptr);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 100u);
}

TEST(InPlaceAllocator, RefusesToPassTheBufferEnd)
{
    alignas(16) uint8_t buffer[32];
    memory::InPlaceAllocator inPlace(buffer, sizeof(buffer));
    EXPECT_EQ(inPlace.Allocate(20, 4), buffer);
    uint8_t* before = inPlace.GetPosition();
    EXPECT_EQ(inPlace.Allocate(13, 4), nullptr); // would end one byte past the buffer
    EXPECT_EQ(inPlace.GetPosition(), before);
    EXPECT_EQ(inPlace.Allocate(12, 4), buffer + 20);
}

TEST(OffsetPtr, ResolvesInPlaceAndSurvivesAByteCopy)
{
    struct Node
    {
        OffsetPtr<int32_t> link;
        int32_t value = 0;
    };
    alignas(16) uint8_t block[64] = {};
    Node* node = new (block) Node();
    node->value = 42;
    EXPECT_TRUE(node->link.IsNull());
    node->link.Set(&node->value);
    EXPECT_EQ(node->link.Get(), &node->value);
    EXPECT_EQ(node->link.Get(), node->link.GetCachedPointer());

    alignas(16) uint8_t copy[64];
    std::memcpy(copy, block, sizeof(block));
    Node* moved = reinterpret_cast<Node*>(copy);
    EXPECT_EQ(*moved->link.Get(), 42);
    EXPECT_EQ(moved->link.Get(), &moved->value);

    node->link.Set(nullptr);
    EXPECT_TRUE(node->link.IsNull());
    EXPECT_EQ(node->link.Get(), nullptr);
}

TEST(OffsetPtr, LinksRecordsAllocatedFarApart)
{
    // A stack record and a heap record lie far more than 32 bits apart on 64-bit Linux, as
    // sections from separate allocations may under the address sanitizer.
    OffsetPtr<int32_t> link;
    std::vector<int32_t> heap(4, 7);
    for (int32_t* target : {heap.data(), heap.data() + 3})
    {
        link.Set(target);
        EXPECT_FALSE(link.IsNull());
        EXPECT_EQ(link.Get(), target);
    }
    static int32_t inData = 9;
    link.Set(&inData);
    EXPECT_EQ(*link.Get(), 9);
}
