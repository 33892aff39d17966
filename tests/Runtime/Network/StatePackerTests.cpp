// Delta-compressed and plain field packing: change bits, tolerances, the state record
// and short streams.
#include "Runtime/Network/StatePacker.h"
#include "platform/raknet/BitStream.h"

#include <gtest/gtest.h>

#include <cstring>

using RakNet::BitStream;

namespace
{
// Lays the values out as a state record does: four raw bytes per float, without gaps, in the order
// they are serialized.
std::vector<uint8_t> FloatRecord(std::initializer_list<float> values)
{
    std::vector<uint8_t> r(values.size() * 4);
    size_t i = 0;
    for (float v : values)
        std::memcpy(&r[4 * i++], &v, 4);
    return r;
}
} // namespace

// Each axis has its own change bit. x moved by about 0.000005, under the tolerance, and z not at
// all, so they cost one bit each; y moved by about 0.00002 and costs its bit plus 32.
TEST(StatePackerTests, VectorWithinToleranceSendsOnlyTheMovedAxis)
{
    std::vector<uint8_t> previous = FloatRecord({1.0f, 2.0f, 3.0f});
    std::vector<uint8_t> next;
    BitStream s;
    StatePacker writer(s, &next, previous.data(), previous.size(), false);
    Vector3f v(1.000005f, 2.00002f, 3.0f);
    writer.Serialize(v, 0.00001f);
    EXPECT_TRUE(writer.HasChanged());
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 1u + 33u + 1u);
    // The record keeps 1.0 for x, not 1.000005, because it must hold what the receiver has.
    // Storing the unsent value would let the two ends drift apart.
    EXPECT_EQ(next, FloatRecord({1.0f, 2.00002f, 3.0f}));

    // The stream reads the writer's bytes in place, so s must outlive it. The 35 bits arrive
    // rounded up to 5 bytes.
    BitStream in(s.GetData(), s.GetNumberOfBytesUsed(), false);
    std::vector<uint8_t> received;
    StatePacker reader(in, &received, previous.data(), previous.size(), true);
    Vector3f out;
    reader.Serialize(out, 0);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 2.00002f);
    EXPECT_EQ(out.z, 3.0f);
    // Both ends now hold the same record, which makes it a valid base for the next delta.
    EXPECT_EQ(received, next);
}

TEST(StatePackerTests, SlowDriftIsSentOnceItAddsUpToTheTolerance)
{
    std::vector<uint8_t> record = FloatRecord({0.0f});
    int sent = 0;
    float value = 0;
    for (int step = 0; step < 10; ++step)
    {
        value += 0.004f;
        std::vector<uint8_t> next;
        BitStream s;
        StatePacker writer(s, &next, record.data(), record.size(), false);
        float v = value;
        writer.Serialize(v, 0.01f);
        sent += writer.HasChanged() ? 1 : 0;
        // An unsent step leaves the last sent value in the record, so differences add up: 0.004,
        // 0.008, then 0.012 is sent and counting restarts from there. If the record took the
        // current value each time, the difference would stay at 0.004 and nothing would be sent.
        record = next;
    }
    EXPECT_EQ(sent, 3); // at 0.012, 0.024 and 0.036
}

// A change bit would cost as much as the value itself, so a bool is sent as its single bit in all
// four combinations. HasChanged still compares with the record, so an equal bool does not count as
// a change.
TEST(StatePackerTests, BoolsAlwaysTravelButChangeOnlyWhenDifferent)
{
    for (bool previousValue : {false, true})
        for (bool value : {false, true})
        {
            uint8_t previous = previousValue ? 1 : 0;
            std::vector<uint8_t> next;
            BitStream s;
            StatePacker writer(s, &next, &previous, 1, false);
            bool v = value;
            writer.Serialize(v);
            EXPECT_EQ(s.GetNumberOfBitsUsed(), 1u);
            EXPECT_EQ(writer.HasChanged(), previousValue != value);
            ASSERT_EQ(next.size(), 1u);
            EXPECT_EQ(next[0], value ? 1 : 0);
        }
}

TEST(StatePackerTests, PlainWritesAlwaysChangeAndIntegersNeedExactEquality)
{
    BitStream s;
    StatePacker plain(s, false);
    int32_t i = 0;
    plain.Serialize(i);
    // Without a record there is nothing to compare with, so even a zero counts as changed and goes
    // out as 32 bits with no change bit.
    EXPECT_TRUE(plain.HasChanged());
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 32u);

    int32_t previous = 41;
    std::vector<uint8_t> next;
    BitStream d;
    StatePacker delta(d, &next, reinterpret_cast<uint8_t*>(&previous), 4, false);
    int32_t same = 41;
    NetworkViewID id = NetworkViewID::Allocated(3);
    delta.Serialize(same);
    EXPECT_FALSE(delta.HasChanged());
    delta.Serialize(id); // beyond the previous record: compared with the all-zero ID
    EXPECT_TRUE(delta.HasChanged());
    // One bit says the integer is unchanged; the ID takes a change bit and its 16-bit short form.
    // In the record the ID fills 12 bytes whatever its size on the wire.
    EXPECT_EQ(d.GetNumberOfBitsUsed(), 1u + 1u + 16u);
    EXPECT_EQ(next.size(), 4u + 12u);
}

TEST(StatePackerTests, ShortStreamsClearOkAndKeepWhatIsKnown)
{
    // Delta: an empty stream gives the previous value.
    int32_t previous = 77;
    BitStream empty;
    std::vector<uint8_t> next;
    StatePacker delta(empty, &next, reinterpret_cast<uint8_t*>(&previous), 4, true);
    int32_t value = 0;
    delta.Serialize(value);
    EXPECT_EQ(value, 77);
    // The value is usable but was not received, so a caller must check IsOk to tell the two apart.
    EXPECT_FALSE(delta.IsOk());

    // Plain: the destination stays.
    BitStream two;
    // Sixteen bits are half a float: the read must fail as a whole and not mix new bits into the
    // destination.
    two.Write(uint16_t(1));
    StatePacker plain(two, true);
    float f = 5.0f;
    plain.Serialize(f, -1.0f);
    EXPECT_EQ(f, 5.0f);
    EXPECT_FALSE(plain.IsOk());
}

TEST(StatePackerTests, ByteBlocksRoundTripInBothModes)
{
    uint8_t block[5] = {1, 2, 3, 4, 5};
    BitStream s;
    StatePacker writer(s, false);
    writer.Serialize(block, 5);
    uint8_t back[5] = {};
    StatePacker reader(s, true);
    reader.Serialize(back, 5);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(std::memcmp(block, back, 5), 0);

    std::vector<uint8_t> first, second;
    BitStream a, b;
    StatePacker w1(a, &first, nullptr, 0, false);
    w1.Serialize(block, 5);
    EXPECT_TRUE(w1.HasChanged());
    StatePacker w2(b, &second, first.data(), first.size(), false);
    w2.Serialize(block, 5);
    EXPECT_FALSE(w2.HasChanged());
    // The block has one change bit as a unit, not one per byte. The new record is still filled in
    // completely, so it can serve as the next base.
    EXPECT_EQ(b.GetNumberOfBitsUsed(), 1u);
    EXPECT_EQ(first, second);
}
