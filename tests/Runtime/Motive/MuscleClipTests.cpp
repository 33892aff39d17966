// The muscle-clip blob: defaults, stored form, fixed and blob arrays.
#include "Runtime/Motive/MuscleClip.h"
#include "Runtime/Motive/BlobTransfer.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace motive;

namespace
{
// Writes the constant as a transfer stream. The allocator travels as the stream's user data,
// because a write can itself create records: a constant whose m_Clip is null gets a Clip and a
// binding from it. That is why the constant is taken by non-const reference.
std::vector<uint8_t> WriteConstant(ClipMuscleConstant& constant, memory::Allocator& allocator)
{
    return WriteTransferBytes([&](StreamedBinaryWrite& t) {
        t.SetUserData(&allocator);
        constant.Transfer(t);
    });
}

// The mirror of WriteConstant. The tests compare the returned count with bytes.size() to show that
// the read ended exactly at the stream's end.
uint32_t ReadConstant(ClipMuscleConstant& constant, memory::Allocator& allocator, const std::vector<uint8_t>& bytes)
{
    return ReadTransferBytes(bytes, [&](StreamedBinaryRead& t) {
        t.SetUserData(&allocator);
        constant.Transfer(t);
    });
}

// Blob roots live in their allocator: links are 32-bit offsets.
ClipMuscleConstant& NewConstant(memory::ChainedAllocator& allocator)
{
    return *blob::NewRecord<ClipMuscleConstant>(&allocator, 16);
}

// Copies the four bytes out, so the read needs no aligned address. The offset must leave four
// bytes inside the stream, as nothing here checks it.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Stream offsets of the default constant's fixed arrays and of the Clip.
constexpr size_t kXform = 48;
constexpr size_t kGoalCount = kXform + 32;               // after m_RootX and the two look-at float4
// The four-byte goal count is followed by four goals of 48 + 8 = 56 bytes, so the left hand starts
// at 80 + 4 + 224 = 308.
constexpr size_t kLeftHand = kGoalCount + 4 + 4 * (kXform + 8);
// A hand takes 48 + 4 + 80 + 16 = 148 bytes: a transform, a count, 20 four-byte values and 16 more
// bytes. The right hand therefore starts at 456 and the body array at 604.
constexpr size_t kRightHand = kLeftHand + kXform + 4 + 80 + 16;
constexpr size_t kBodyDoF = kRightHand + kXform + 4 + 80 + 16;
// 604 + 4 + 208 + 240 + 16 = 1072. Each offset builds on the one before, so a change of one fixed
// array moves all that follow.
constexpr size_t kClip = kBodyDoF + 4 + 52 * 4 + 5 * kXform + 16;
// The empty Clip and the fields after it take 60 bytes here, which puts the index array's count at
// 1132. The offset holds only while the Clip's own arrays are empty.
constexpr size_t kIndexArray = kClip + 8 + 20 + 4 + 4 + 24;
} // namespace

TEST(ClipMuscleConstant, DefaultWritesEveryFixedArrayAndAnEmptyClip)
{
    memory::ChainedAllocator allocator(4096);
    ClipMuscleConstant& constant = NewConstant(allocator);
    ASSERT_TRUE(constant.m_Clip.IsNull());
    const std::vector<uint8_t> bytes = WriteConstant(constant, allocator);

    EXPECT_EQ(U32(bytes, kGoalCount), 4u);
    EXPECT_EQ(U32(bytes, kLeftHand + kXform), 20u);
    EXPECT_EQ(U32(bytes, kRightHand + kXform), 20u);
    EXPECT_EQ(U32(bytes, kBodyDoF), 52u);
    EXPECT_EQ(U32(bytes, kIndexArray), 134u);
    // The Clip and its binding were made so the stream holds them: all counts 0.
    EXPECT_FALSE(constant.m_Clip.IsNull());
    EXPECT_FALSE(constant.m_Clip->m_Binding.IsNull());
    for (size_t offset : {kClip, kClip + 24, kClip + 28, kClip + 32})
        EXPECT_EQ(U32(bytes, offset), 0u) << offset;
    // The index array's count and 134 values, the value-delta count and 12 last bytes: 1132 + 4 +
    // 536 + 4 + 12 = 1688.
    EXPECT_EQ(bytes.size(), kIndexArray + 4 + 134 * 4 + 4 + 12);

    ClipMuscleConstant& back = NewConstant(allocator);
    // These three values differ from the defaults, so the checks below fail if the read leaves a
    // field as it was.
    back.m_StopTime = 7.0F;
    back.m_KeepOriginalPositionY = false;
    back.m_IndexArray[3] = 5;
    EXPECT_EQ(ReadConstant(back, allocator, bytes), bytes.size());
    EXPECT_EQ(back.m_StopTime, 1.0F);
    EXPECT_TRUE(back.m_KeepOriginalPositionY);
    EXPECT_EQ(back.m_IndexArray[3], -1);
    EXPECT_EQ(back.m_DeltaPose.m_RootX.q.w, 1.0F);
    ASSERT_FALSE(back.m_Clip.IsNull());
    EXPECT_EQ(back.m_Clip->m_StreamedClip.data.m_Count, 0u);
    EXPECT_TRUE(back.m_Clip->m_StreamedClip.data.m_Data.IsNull());
    EXPECT_EQ(back.m_Clip->m_Binding->m_ValueArray.m_Count, 0u);
    EXPECT_EQ(WriteConstant(back, allocator), bytes);
}

TEST(ClipMuscleConstant, ArraysRoundTripAndStoredCountsAreBounded)
{
    memory::ChainedAllocator allocator(4096);
    ClipMuscleConstant& constant = NewConstant(allocator);
    // The deltas come from the constant's own allocator, so they live as long as the constant that
    // links to them.
    ValueDelta* deltas = static_cast<ValueDelta*>(allocator.Allocate(2 * sizeof(ValueDelta), 4));
    deltas[0] = {1.0F, 2.0F};
    deltas[1] = {3.0F, 4.0F};
    constant.m_ValueArrayDelta.m_Data.Set(deltas);
    constant.m_ValueArrayDelta.m_Count = 2;
    // Marks the last goal, so that its copies can be told from default goals further down.
    constant.m_DeltaPose.m_GoalArray[3].m_WeightR = 0.5F;
    std::vector<uint8_t> bytes = WriteConstant(constant, allocator);
    EXPECT_EQ(U32(bytes, kIndexArray + 4 + 134 * 4), 2u);

    ClipMuscleConstant& back = NewConstant(allocator);
    ReadConstant(back, allocator, bytes);
    ASSERT_EQ(back.m_ValueArrayDelta.m_Count, 2u);
    EXPECT_EQ(back.m_ValueArrayDelta[1].m_Stop, 4.0F);
    EXPECT_EQ(back.m_DeltaPose.m_GoalArray[3].m_WeightR, 0.5F);

    // Six stored goals keep four; the two extra goals are passed over in the stream.
    const size_t goalSize = kXform + 8;
    std::vector<uint8_t> six(bytes.size() + 2 * goalSize);
    std::memcpy(six.data(), bytes.data(), kGoalCount);
    const uint32_t count = 6;
    std::memcpy(six.data() + kGoalCount, &count, 4);
    for (size_t i = 0; i < 6; ++i) // six copies of the last goal
        std::memcpy(six.data() + kGoalCount + 4 + i * goalSize, bytes.data() + kGoalCount + 4 + 3 * goalSize, goalSize);
    // The rest of the stream moves from offset 308 to 84 + 6 * 56 = 420, which is where a reader
    // stands after passing over all six goals.
    std::memcpy(six.data() + kGoalCount + 4 + 6 * goalSize, bytes.data() + kLeftHand, bytes.size() - kLeftHand);
    ClipMuscleConstant& wide = NewConstant(allocator);
    EXPECT_EQ(ReadConstant(wide, allocator, six), six.size());
    EXPECT_EQ(wide.m_DeltaPose.m_GoalArray[0].m_WeightR, 0.5F);
    // This count lies behind the goals, so it comes out right only if the two extra goals were
    // skipped in full.
    EXPECT_EQ(wide.m_ValueArrayDelta.m_Count, 2u);

    // A count larger than the bytes left reads as an empty array, not an allocation.
    std::vector<uint8_t> huge = bytes;
    // At eight bytes a delta this count would ask for 2 GiB, while the whole stream holds 1704
    // bytes.
    const uint32_t lie = 0x10000000;
    std::memcpy(huge.data() + kIndexArray + 4 + 134 * 4, &lie, 4);
    ClipMuscleConstant& refused = NewConstant(allocator);
    ReadConstant(refused, allocator, huge);
    EXPECT_EQ(refused.m_ValueArrayDelta.m_Count, 0u);
    EXPECT_TRUE(refused.m_ValueArrayDelta.m_Data.IsNull());
}

TEST(ClipMuscleConstant, WithoutMemoryTheStreamIsStillConsumed)
{
    memory::ChainedAllocator source(4096);
    const std::vector<uint8_t> bytes = WriteConstant(NewConstant(source), source);
    alignas(16) uint8_t tiny[8];
    // Eight bytes are too few for a Clip, so its allocation fails and m_Clip stays null, yet the
    // read must still pass over the Clip's bytes to find the fields after it.
    memory::InPlaceAllocator full(tiny, sizeof(tiny));
    ClipMuscleConstant back;
    EXPECT_EQ(ReadConstant(back, full, bytes), bytes.size());
    EXPECT_TRUE(back.m_Clip.IsNull());
    EXPECT_TRUE(back.m_KeepOriginalPositionY);
}
