// View IDs on the wire and in text, and the batches of the view-ID allocator.
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "platform/raknet/BitStream.h"

#include <gtest/gtest.h>

using RakNet::BitStream;

// Round-trips IDs on both sides of the size limits. The short form has 14 bits after its two
// leading ones: a scene ID gets 10 of them and its level prefix 4, an allocated ID gets all 14. So
// Scene(1023, 15) fits in 16 bits, while Scene(1024, 0) and Scene(5, 16) need 32.
TEST(NetworkViewIDTests, WriterTakesTheSmallestFormAndReadsBackEqual)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    };
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 15), 16},       {NetworkViewID::Scene(1024, 0), 32},
        {NetworkViewID::Scene(5, 16), 32},          {NetworkViewID::Scene(16383, 32767), 32},
        {NetworkViewID::Allocated(16383), 16},      {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated((1u << 29) - 1), 32}, {NetworkViewID{}, 16},
    };
    for (const Case& c : cases)
    {
        BitStream s;
        s.Write1(); // a leading bit: the form must not depend on alignment
        ASSERT_TRUE(c.id.Write(s)) << c.id.ToString();
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.bits + 1) << c.id.ToString();
        bool bit = false;
        s.ReadBit(bit);
        NetworkViewID back;
        ASSERT_TRUE(back.Read(s));
        EXPECT_EQ(back, c.id) << c.id.ToString();
    }
    // An ID too large for the long form is refused with nothing written: 1 << 29 needs 30 bits
    // where 29 fit, and scene ID 16384 needs 15 where 14 fit. A partial write would shift whatever
    // the caller writes next.
    BitStream none;
    EXPECT_FALSE(NetworkViewID::Allocated(1u << 29).Write(none));
    EXPECT_FALSE(NetworkViewID::Scene(16384, 0).Write(none));
    EXPECT_EQ(none.GetNumberOfBitsUsed(), 0u);
}

TEST(NetworkViewIDTests, ShortFormBitLayout)
{
    // 0,1 then the ID in 14 bits taken from the low end of the value in memory order.
    BitStream s;
    // The order of the two value bytes is part of the format: high byte first would give 0x40 0x05
    // instead.
    NetworkViewID::Allocated(5).Write(s);
    ASSERT_EQ(s.GetNumberOfBytesUsed(), 2u);
    EXPECT_EQ(s.GetData()[0], 0x41); // 01 000001: the low byte 0x05 starts after the two bits
    EXPECT_EQ(s.GetData()[1], 0x40); // 01 000000: ...its last two bits, then 6 high bits of 0
}

TEST(NetworkViewIDTests, ShortStreamsFailWithTheUnassignedID)
{
    // 0x41 supplies the two form bits and six of the fourteen ID bits, so the read runs out
    // midway. The ID starts as 9 to show that a failed read resets it.
    BitStream tooShort;
    tooShort.Write(uint8_t(0x41));
    NetworkViewID id = NetworkViewID::Allocated(9);
    EXPECT_FALSE(id.Read(tooShort));
    EXPECT_TRUE(id.IsUnassigned());

    BitStream longCut; // long form with 20 bits in all
    longCut.Write1();
    longCut.Write0();
    longCut.Write(uint16_t(0xFFFF));
    longCut.Write0();
    longCut.Write0();
    EXPECT_FALSE(id.Read(longCut));
    EXPECT_TRUE(id.IsUnassigned());

}

TEST(NetworkViewIDTests, TheReservedWideFormTakesThreeBitsAndKeepsOnlyItsType)
{
    for (bool allocated : {false, true})
    {
        BitStream reserved; // 1,1 = the 64-bit form, then the type bit
        reserved.Write1();
        reserved.Write1();
        allocated ? reserved.Write1() : reserved.Write0();
        reserved.Write(uint64_t(0x123456789ABCDEFull));
        NetworkViewID id = NetworkViewID::Allocated(3);
        EXPECT_TRUE(id.Read(reserved)) << allocated;
        EXPECT_EQ(id.m_ID, 0u);
        EXPECT_EQ(id.m_LevelPrefix, 0u);
        // The wire bit is the inverse of the stored type: a 1 on the wire becomes type 0,
        // allocated.
        EXPECT_EQ(id.m_Type, allocated ? 0 : 1);
        // The 64 payload bits must be present but are not consumed, so the next read would start
        // inside them.
        EXPECT_EQ(reserved.GetReadOffset(), 3u);
    }
    BitStream cut; // the wide form needs 62 bits after its size bits
    cut.Write1();
    cut.Write1();
    cut.Write(uint32_t(0));
    NetworkViewID id = NetworkViewID::Allocated(3);
    EXPECT_FALSE(id.Read(cut));
    EXPECT_TRUE(id.IsUnassigned());
}

TEST(NetworkViewIDTests, TextForms)
{
    EXPECT_EQ(NetworkViewID::Allocated(5).ToString(), "AllocatedID: 5");
    EXPECT_EQ(NetworkViewID::Scene(12, 2).ToString(), "SceneID: 12 Level Prefix: 2");
}

TEST(NetworkViewIDAllocatorTests, OwnersOnServerAndClient)
{
    NetworkViewIDAllocator server;
    EXPECT_EQ(server.FindOwner(7, 1), 0);
    EXPECT_EQ(server.FindOwner(7, 0), -1);
    EXPECT_EQ(server.AddBatchOwner(0), 0u);
    EXPECT_EQ(server.AddBatchOwner(4), 1u);
    // Batches hold 50 IDs and are numbered in the order they are added, so the owner is found from
    // id / 50: 49 falls in batch 0, 50 in batch 1, and 100 in a batch nobody owns.
    EXPECT_EQ(server.FindOwner(49, 0), 0);
    EXPECT_EQ(server.FindOwner(50, 0), 4);
    EXPECT_EQ(server.FindOwner(100, 0), -1);

    NetworkViewIDAllocator client;
    client.Clear(50, 100, 0, 3);
    client.AddOwnBatch(3);
    client.AddOwnBatch(7);
    // Own batches 3 and 7 cover 150 to 199 and 350 to 399. Other allocated IDs, such as 200, and
    // scene IDs, such as 350 with type 1, are answered with 0.
    EXPECT_EQ(client.FindOwner(150, 0), 3);
    EXPECT_EQ(client.FindOwner(399, 0), 3);
    EXPECT_EQ(client.FindOwner(200, 0), 0);
    EXPECT_EQ(client.FindOwner(350, 1), 0);
    ASSERT_EQ(client.GetFreeRanges().size(), 2u);
    EXPECT_EQ(client.GetFreeRanges()[1], std::make_pair(350u, 50u));
    EXPECT_EQ(client.AllocateViewID(), 150u);
    EXPECT_EQ(client.FreeCount(), 99);
    // One allocation leaves 99 free, one under the minimum of 100. A request on its way counts as
    // 50 more, so the same shortage is not requested twice.
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 1);
    client.AddOutstandingRequests(1);
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 0);
}

TEST(NetworkViewIDAllocatorTests, IDZeroIsNeverHandedOut)
{
    NetworkViewIDAllocator a;
    a.Clear(2, 100, 0, 0);
    // Batch 0 of size 2 covers IDs 0 and 1. Zero is skipped, which leaves one usable ID and lets a
    // returned 0 mean that none is left.
    a.AddOwnBatch(0);
    EXPECT_EQ(a.AllocateViewID(), 1u);
    EXPECT_EQ(a.AllocateViewID(), 0u);
}
