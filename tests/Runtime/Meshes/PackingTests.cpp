// Bit packing of floats, integers and quaternions, and compressed rotation curves.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/CompressedAnimationCurve.h"
#include "Runtime/Meshes/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PackedBitVector, FloatsPackLeastSignificantBitFirst)
{
    const float values[3] = {0.0F, 0.5F, 1.0F};
    PackedBitVector v;
    // Two bits give the codes 0 to 3. The values scale to 0, 1.5 and 3, and 1.5 is cut to 1, so
    // the codes 00, 01 and 11 fill the byte from its low end. Code 1 unpacks as 1/3, not 0.5.
    v.PackFloats(values, 1, 4, 3, 2, false);
    EXPECT_EQ(v.m_Range, 1.0F);
    EXPECT_EQ(v.m_Start, 0.0F);
    ASSERT_EQ(v.m_Data.size(), 1u);
    EXPECT_EQ(v.m_Data[0], 0b00110100);
    float out[3];
    v.UnpackFloats(out, 1, 4);
    EXPECT_EQ(out[0], 0.0F);
    EXPECT_FLOAT_EQ(out[1], 1.0F / 3.0F);
    EXPECT_EQ(out[2], 1.0F);
}

TEST(PackedBitVector, EqualFloatsUnpackAsTheStart)
{
    const float values[4] = {2.5F, 2.5F, 2.5F, 2.5F};
    PackedBitVector v;
    // Two floats to an item, items 8 bytes apart. With a range of 0 there is nothing to scale by,
    // so the start value alone has to bring the floats back.
    v.PackFloats(values, 2, 8, 2, 6, true);
    EXPECT_EQ(v.m_Range, 0.0F);
    EXPECT_EQ(v.m_BitSize, 6) << "a range of 0 does not adjust the bit size";
    float out[4] = {};
    v.UnpackFloats(out, 2, 8);
    for (float f : out)
        EXPECT_EQ(f, 2.5F);
}

TEST(PackedBitVector, RangeAdjustsTheBitSize)
{
    const float wide[2] = {0.0F, 4.0F};
    const float narrow[2] = {0.0F, 0.5F};
    PackedBitVector v;
    // The bit size follows the power of two of the range, which keeps the step size about equal: a
    // range of 4 adds 2 bits to 10, and a range of 0.5 takes 1 away. Taking 1 from 0 must stop at
    // 0.
    v.PackFloats(wide, 1, 4, 2, 10, true);
    EXPECT_EQ(v.m_BitSize, 12);
    v.PackFloats(narrow, 1, 4, 2, 10, true);
    EXPECT_EQ(v.m_BitSize, 9);
    v.PackFloats(narrow, 1, 4, 2, 0, true);
    EXPECT_EQ(v.m_BitSize, 0) << "never below 0";
}

TEST(PackedBitVector, IntegersUseTheLargestValuesBitLength)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
        std::vector<uint8_t> bytes;
    };
    // The largest value, 5, needs 3 bits, so three values take 9 bits and spill into a second
    // byte. From the low end, 5 sets bits 3 and 5, and 2 sets bit 7. Zeros alone need no bits and
    // store no bytes.
    const Case cases[] = {
        {{0, 5, 2}, 3, {0b10101000, 0b00000000}},
        {{0}, 0, {}},
        {{}, 0, {}},
        {{0x01000000}, 25, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        PackedBitVector v;
        v.PackInts(c.values.data(), int(c.values.size()));
        EXPECT_EQ(v.m_BitSize, c.bits);
        EXPECT_EQ(v.m_Data, c.bytes);
        // Filled with 99 so that unpacking must write the zeros itself, even when no bits are
        // stored.
        std::vector<uint32_t> out(c.values.size(), 99);
        v.UnpackInts(out.data());
        EXPECT_EQ(out, c.values);
    }
}

TEST(PackedBitVector, QuaternionsPackTheLargestComponentImplicitly)
{
    const Quaternionf quats[3] = {Quaternionf(0, 0, 0, 1), Quaternionf(0.5F, -0.5F, 0.5F, -0.5F),
                                  Quaternionf(0.1F, 0.3F, -0.9F, 0.3F)};
    PackedBitVector v;
    v.PackQuats(quats, 3);
    // Each quaternion takes 32 bits: a selector of 3, one component of 9 and two of 10. The
    // selector holds the index of the left-out component in its low two bits and adds 4 when that
    // component is negative, so -0.9 on z gives 2 + 4 = 6.
    ASSERT_EQ(v.m_Data.size(), 12u);
    EXPECT_EQ(v.ReadBits(0, 3), 3u);
    EXPECT_EQ(v.ReadBits(3, 9), 255u) << "x follows w cyclically: 9 bits, the middle code";
    // Zero lies in the middle of the stored range: half of 1023 is 511.5, cut to 511.
    EXPECT_EQ(v.ReadBits(12, 10), 511u);
    EXPECT_EQ(v.ReadBits(32, 3), 0u) << "ties go to x";
    EXPECT_EQ(v.ReadBits(64, 3), 6u) << "largest is -0.9 on z";
    Quaternionf out[3];
    v.UnpackQuats(out);
    EXPECT_NEAR(out[0].x, 0.0F, 0.002F);
    EXPECT_NEAR(out[0].w, 1.0F, 0.002F);
    EXPECT_GT(out[1].x, 0.0F) << "the selector stores the implicit component's sign";
    EXPECT_NEAR(out[1].y, -0.5F, 0.003F);
    EXPECT_NEAR(out[2].z, -0.9F, 0.003F);
}

TEST(PackedBitVector, DamagedQuaternionGivesNoNaN)
{
    PackedBitVector v;
    v.m_NumItems = 1;
    v.m_Data.assign(4, 0xFF); // every stored component near 1
    Quaternionf q;
    // The squares of the stored components sum to more than 1, so the left-out one would be the
    // square root of a negative number unless that is caught.
    v.UnpackQuats(&q);
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
}

// Each case goes through a full round trip. Times -1 and 1 come back as 0 and 2 because the
// earliest key becomes the origin, and 1.123 is kept as 112 hundredths. Keys that fall on the same
// hundredth stay separate keys.
TEST(CompressedAnimationCurve, TimesAreTruncatedHundredthsFromTheEarliestKey)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{0.0F, 0.5F, 1.25F}, {0.0F, 0.5F, 1.25F}},
        // 0.29 makes exactly 29 hundredths in single precision; the others lose what lies
        // past the hundredth.
        {{0.0F, 0.29F, 0.996F, 1.004F, 1.123F}, {0.0F, 0.29F, 0.99F, 1.0F, 1.12F}},
        {{-1.0F, 1.0F}, {0.0F, 2.0F}},
        {{0.0F, 0.001F, 0.002F, 0.002F}, {0.0F, 0.0F, 0.0F, 0.0F}},
        // A step back is stored wrapped round and comes back exactly.
        {{0.0F, 1.0F, 0.5F, 0.6F, 1.5F}, {0.0F, 1.0F, 0.5F, 0.6F, 1.5F}},
    };
    for (const Case& c : cases)
    {
        QuaternionCurve curve;
        // Keys as stored, unsorted and repeated ones too (AddKey would sort and merge them).
        for (float t : c.times)
            curve.curve.m_Curve.PushBack(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1)));
        CompressedAnimationCurve packed;
        packed.CompressQuatCurve(curve);
        QuaternionCurve back;
        packed.DecompressQuatCurve(back);
        ASSERT_EQ(back.curve.GetKeyCount(), int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(back.curve.GetKey(int(i)).time, c.expected[i]);
    }
}

TEST(CompressedAnimationCurve, SlopesAreStoredOnceWhenInAndOutAgree)
{
    QuaternionCurve curve;
    curve.path = "Root/Arm";
    curve.curve.m_PreInfinity = 1;
    for (int i = 0; i < 3; ++i)
    {
        KeyframeTpl<Quaternionf> key(float(i), Quaternionf(0, 0, 0, 1));
        key.inSlope = key.outSlope = Quaternionf(0.25F * float(i), 0, 0, 0);
        curve.curve.AddKey(key);
    }
    CompressedAnimationCurve packed;
    packed.CompressQuatCurve(curve);
    // Three keys of four components make 12 stored values when one set serves for both directions.
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 12u);

    // One differing component in one key is enough to store both sets for the whole curve: 2 * 12
    // = 24.
    curve.curve.m_Curve[1].outSlope.y = 1.0F;
    packed = CompressedAnimationCurve();
    packed.CompressQuatCurve(curve);
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 24u);
    QuaternionCurve back;
    packed.DecompressQuatCurve(back);
    EXPECT_EQ(back.path, "Root/Arm");
    EXPECT_EQ(back.curve.m_PreInfinity, 1);
    // Key 1 must keep its two y slopes apart, 1 going out and 0 coming in, which shows that the
    // sets are not swapped or merged. The tolerance allows for the packing step.
    EXPECT_NEAR(back.curve.GetKey(1).outSlope.y, 1.0F, 0.02F);
    EXPECT_NEAR(back.curve.GetKey(1).inSlope.y, 0.0F, 0.02F);
    EXPECT_NEAR(back.curve.GetKey(2).inSlope.x, 0.5F, 0.02F);
}
