// Value array constants, masks, copies and blends.
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

using namespace motive;
using namespace motive::testing;

namespace
{
// A constant with the given type codes, record i holding identifier 100 + i and the
// next free slot of its section.
ValueArrayConstant* MakeConstant(std::initializer_list<uint32_t> types, memory::Allocator& allocator)
{
    // Creation gives every record the one type passed in and numbers them in a row, so the loop
    // below has to rewrite type and index as well as the identifier.
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, uint32_t(types.size()), allocator);
    // One counter per section, indexed by type code, so the codes passed in must be below 16.
    uint32_t next[16] = {};
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        ValueConstant& c = constant->m_ValueArray[i];
        c.m_ID = 100 + i;
        c.m_Type = type;
        // Triggers are stored among the bools and draw from the same counter: bool, bool, trigger
        // get the slots 0, 1 and 2.
        const uint32_t section = type == kTriggerType ? kBoolType : type;
        c.m_Index = next[section]++;
        ++i;
    }
    return constant;
}
} // namespace

// Owns what its tests share: arrays made with New are destroyed in TearDown, while extra masks and
// constants have to be destroyed by the test that makes them, before TearDown checks for leaks.
struct ValueArrays : ::testing::Test
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArrayMask* mask = nullptr;
    std::vector<ValueArray*> arrays;

    // One float, one int, one position, one quaternion, one scale, one bool.
    void SetUp() override
    {
        // Each type occurs once, so every value sits in slot 0 of its section and the tests can
        // write index 0 throughout.
        constant =
            MakeConstant({kFloatType, kIntType, kPositionType, kQuaternionType, kScaleType, kBoolType}, allocator);
        mask = CreateValueArrayMask(*constant, allocator);
        // Turns on every value the mask covers. A newly created mask starts with its flags at 0.
        SetValueArrayMask(*mask, 1);
    }
    ValueArray* New()
    {
        // Recorded at once so that TearDown frees it even when an assertion ends the test early.
        arrays.push_back(CreateValueArray(*constant, allocator));
        return arrays.back();
    }
    void TearDown() override
    {
        for (ValueArray* a : arrays)
            DestroyValueArray(a, allocator);
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArrayConstant(constant, allocator);
        EXPECT_EQ(0u, allocator.Live());
    }
};

TEST(ValueArrayConstants, CreateCopyFindAndDestroy)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 3, allocator);
    ASSERT_EQ(3u, constant->m_ValueArray.m_Count);
    EXPECT_EQ(kPositionType, constant->m_ValueArray[2].m_Type);
    // Records of a single type are numbered in order, so record 2 has slot 2.
    EXPECT_EQ(2u, constant->m_ValueArray[2].m_Index);
    constant->m_ValueArray[0].m_ID = 7;
    constant->m_ValueArray[1].m_ID = 9;
    constant->m_ValueArray[2].m_ID = 9;
    // Identifiers may repeat; the search returns the first match, here record 1 and not 2.
    EXPECT_EQ(1, FindValueIndex(constant, 9));
    EXPECT_EQ(-1, FindValueIndex(constant, 8));
    // A null constant counts as one without records, so callers get the same -1 as for an unknown
    // identifier.
    EXPECT_EQ(-1, FindValueIndex(nullptr, 7));

    // The count may be smaller than the source's: the first two records are copied and the third
    // is dropped.
    ValueArrayConstant* copy = CopyValueArrayConstant(*constant, 2, allocator);
    ASSERT_EQ(2u, copy->m_ValueArray.m_Count);
    EXPECT_EQ(9u, copy->m_ValueArray[1].m_ID);
    // With zero records the data pointer stays null, and lookup and destruction have to cope with
    // that.
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatType, 0, allocator);
    EXPECT_EQ(-1, FindValueIndex(empty, 0));
    EXPECT_TRUE(empty->m_ValueArray.m_Data.IsNull());

    DestroyValueArrayConstant(copy, allocator);
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(constant, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST(ValueArrayMasks, SectionsCountOnlyBlendedTypesAndFlagsCombine)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = MakeConstant({kBoolType, kBoolType, kTriggerType, kFloatType}, allocator);
    ValueArrayMask* a = CreateValueArrayMask(*constant, allocator);
    // Bools and triggers can't be blended, so a mask has no room for them, although the value
    // array made from the same constant below holds all three.
    EXPECT_EQ(0u, a->m_BoolValues.m_Count);
    EXPECT_EQ(1u, a->m_FloatValues.m_Count);
    EXPECT_EQ(0u, a->m_IntValues.m_Count);

    ValueArray* values = CreateValueArray(*constant, allocator);
    EXPECT_EQ(3u, values->m_BoolValues.m_Count);
    EXPECT_EQ(1u, values->m_FloatValues.m_Count);

    ValueArrayMask* b = CreateValueArrayMask(*constant, allocator);
    // A flag counts as on when it is not 0: OR and AND give a plain 0 or 1, so 2 OR 0 is 1.
    // Inverting just flips the lowest bit, so 2 becomes 3 and stays on; it switches a flag off
    // properly when the flag is 0 or 1.
    const struct
    {
        uint8_t d, s, orResult, andResult, invertResult;
    } cases[] = {{0, 0, 0, 0, 1}, {0, 1, 1, 0, 1}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {2, 0, 1, 0, 3}};
    for (const auto& c : cases)
    {
        a->m_FloatValues[0] = c.d;
        b->m_FloatValues[0] = c.s;
        OrValueArrayMask(*a, *b);
        EXPECT_EQ(c.orResult, a->m_FloatValues[0]);
        // The operations write their result into the first mask, so its flag is set again before
        // each one.
        a->m_FloatValues[0] = c.d;
        AndValueArrayMask(*a, *b);
        EXPECT_EQ(c.andResult, a->m_FloatValues[0]);
        a->m_FloatValues[0] = c.d;
        InvertValueArrayMask(*a);
        EXPECT_EQ(c.invertResult, a->m_FloatValues[0]);
    }
    // The last case left 3 in one mask and 0 in the other, so they can match just if something was
    // copied.
    CopyValueArrayMask(*a, *b);
    EXPECT_EQ(b->m_FloatValues[0], a->m_FloatValues[0]);

    DestroyValueArray(values, allocator);
    DestroyValueArrayMask(a, allocator);
    DestroyValueArrayMask(b, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST_F(ValueArrays, CreatedWithDefaultsAndCopied)
{
    ValueArray* a = New();
    // A new array is ready to use as a pose: quaternions start as the identity and scales as 1.
    // Zeros there would mean an invalid rotation and a collapsed scale.
    ExpectFloat4Eq({0, 0, 0, 1}, a->m_QuaternionValues[0]);
    ExpectFloat4Eq({1, 1, 1, 1}, a->m_ScaleValues[0]);
    ExpectFloat4Eq({0, 0, 0, 0}, a->m_PositionValues[0]);
    // The four-float sections start on a 16-byte boundary, as aligned SIMD loads require.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a->m_PositionValues.begin()) % 16);

    ValueArray* b = New();
    a->m_FloatValues[0] = 2.5F;
    a->m_IntValues[0] = 4;
    a->m_BoolValues[0] = 1;
    a->m_PositionValues[0] = {1, 2, 3, 0};
    // The source comes first and the destination second, also in the masked form below.
    CopyValueArray(*a, *b);
    EXPECT_EQ(2.5F, b->m_FloatValues[0]);
    EXPECT_EQ(1, b->m_BoolValues[0]);

    ValueArray* c = New();
    ValueArrayMask* only = CreateValueArrayMask(*constant, allocator);
    // With just the position switched on, the float keeps its default of 0 although the source
    // holds 2.5.
    only->m_PositionValues[0] = 1;
    CopyValueArrayMasked(*a, *c, *only);
    EXPECT_EQ(1.0F, c->m_PositionValues[0].x);
    EXPECT_EQ(0.0F, c->m_FloatValues[0]);
    EXPECT_EQ(0, c->m_BoolValues[0]); // beyond the mask's (empty) bool section
    DestroyValueArrayMask(only, allocator);
}

TEST_F(ValueArrays, CopiesByMapMatchTypes)
{
    ValueArrayConstant* other = MakeConstant({kIntType, kFloatType}, allocator);
    ValueArray* source = New();
    ValueArray* destination = CreateValueArray(*other, allocator);
    source->m_FloatValues[0] = 1.5F;
    source->m_IntValues[0] = 8;
    // Destination record 0 (int) maps to source record 1 (int), record 1 (float) to source 2 (position).
    const int32_t map[] = {1, 2};
    // The map has one entry per destination record and gives the source record to read. A pair of
    // different types is skipped, so the float keeps its 0 and isn't filled from a position.
    CopyValuesByMap(*constant, *source, *other, *destination, map);
    EXPECT_EQ(8, destination->m_IntValues[0]);
    EXPECT_EQ(0.0F, destination->m_FloatValues[0]);
    // Source-indexed: source record 0 (float) to destination record 1 (float).
    const int32_t fromSource[] = {1, -1, 0, -1, -1, -1};
    // This map is indexed by source record, so it needs six entries, and -1 marks a record with no
    // target. Its entry 2 pairs a position with an int, which the type check skips.
    CopyValuesByMapFromSource(*constant, *source, *other, *destination, fromSource);
    EXPECT_EQ(1.5F, destination->m_FloatValues[0]);
    DestroyValueArray(destination, allocator);
    DestroyValueArrayConstant(other, allocator);
}

TEST_F(ValueArrays, BlendFillsMissingWeightFromDefaults)
{
    ValueArray* defaults = New();
    ValueArray* a = New();
    ValueArray* b = New();
    ValueArray* out = New();
    defaults->m_FloatValues[0] = 10.0F;
    defaults->m_PositionValues[0] = {10, 0, 0, 0};
    defaults->m_ScaleValues[0] = {2, 2, 2, 1};
    a->m_FloatValues[0] = 1.0F;
    b->m_FloatValues[0] = 2.0F;
    a->m_IntValues[0] = 3;
    b->m_IntValues[0] = 5;
    a->m_QuaternionValues[0] = AxisAngle(0, 1, 0, 0.6F);
    const float4 q = a->m_QuaternionValues[0];
    // -q is the same rotation as q. Summed as they stand, 0.2q - 0.4q would leave a reversed and
    // much shorter quaternion, so the blend has to bring the signs into line first.
    b->m_QuaternionValues[0] = {-q.x, -q.y, -q.z, -q.w};
    const ValueArray* inputs[] = {a, b};
    const float weights[] = {0.2F, 0.4F};
    // The weights add up to 0.6 and the missing 0.4 is taken from the defaults: the float becomes
    // 0.2 x 1 + 0.4 x 2 + 0.4 x 10 = 5.
    BlendValueArrays(defaults, *out, inputs, weights, 2, *mask);
    EXPECT_NEAR(0.2 + 0.8 + 4.0, out->m_FloatValues[0], 1e-5);
    EXPECT_NEAR(4.0, out->m_PositionValues[0].x, 1e-5);
    EXPECT_NEAR(0.2 + 0.4 + 0.8, out->m_ScaleValues[0].x, 1e-5);
    // Ints are picked, not mixed: the input with the largest weight wins, and here 0.4 beats 0.2.
    EXPECT_EQ(5, out->m_IntValues[0]);
    // q and -q join one hemisphere; the identity default pulls toward w.
    const dquat expected = Normalized({0.6 * q.x, 0.6 * q.y, 0.6 * q.z, 0.6 * q.w + 0.4});
    ExpectQuatNear(expected, out->m_QuaternionValues[0], 1e-6);

    // Without defaults nothing fills; equal weights keep the first int.
    const float equal[] = {0.5F, 0.5F};
    BlendValueArrays(nullptr, *out, inputs, equal, 2, *mask);
    EXPECT_FLOAT_EQ(1.5F, out->m_FloatValues[0]);
    // On a tie the earlier input stays, so a later one needs a strictly larger weight to replace
    // it.
    EXPECT_EQ(3, out->m_IntValues[0]);
    ExpectFloat4Near(q, out->m_QuaternionValues[0], 1e-6F);
}

TEST_F(ValueArrays, LayerBlendOverrideAdditiveAndIntThreshold)
{
    ValueArray* defaults = New();
    ValueArray* layer = New();
    ValueArray* out = New();
    ValueArrayMask* notWritten = CreateValueArrayMask(*constant, allocator);
    defaults->m_FloatValues[0] = 4.0F;
    // Planted to show that a value still marked as not written is ignored: were it the base, the
    // result would be 77 and not 8 x 0.25 + 4 x 0.75 = 5.
    out->m_FloatValues[0] = 100.0F;
    layer->m_FloatValues[0] = 8.0F;
    layer->m_IntValues[0] = 9;
    out->m_IntValues[0] = 1;
    layer->m_PositionValues[0] = {2, 0, 0, 0};

    // Not yet written: the default is the base.
    SetValueArrayMask(*notWritten, 1);
    BlendValueArrayLayer(*defaults, *layer, *mask, 0.25F, 0, *out, *notWritten);
    EXPECT_FLOAT_EQ(8.0F * 0.25F + 4.0F * 0.75F, out->m_FloatValues[0]);
    // The blend clears the flag of what it writes, so the next layer builds on the output and no
    // longer on the default.
    EXPECT_EQ(0, notWritten->m_FloatValues[0]);
    EXPECT_FLOAT_EQ(0.5F, out->m_PositionValues[0].x);

    // An int changes over when the weight goes above one half; at exactly 0.5 the old value stays.
    struct
    {
        float weight;
        int32_t expected;
    } ints[] = {{0.5F, 1}, {0.51F, 9}};
    for (const auto& c : ints)
    {
        // Set again for each case, since a blend above the threshold overwrites it.
        out->m_IntValues[0] = 1;
        BlendValueArrayLayer(*defaults, *layer, *mask, c.weight, 0, *out, *notWritten);
        EXPECT_EQ(c.expected, out->m_IntValues[0]) << c.weight;
    }

    out->m_FloatValues[0] = 1.0F;
    out->m_QuaternionValues[0] = AxisAngle(0, 1, 0, 0.5F);
    layer->m_QuaternionValues[0] = AxisAngle(0, 1, 0, 1.0F);
    // The 1 selects the additive mode, where the 0 above meant override. The layer is taken as a
    // difference and added by weight: 1 + 0.5 x 8 = 5, with the default of 4 playing no part.
    BlendValueArrayLayer(*defaults, *layer, *mask, 0.5F, 1, *out, *notWritten);
    EXPECT_FLOAT_EQ(1.0F + 4.0F, out->m_FloatValues[0]);
    // Weighting a rotation scales its x, y and z and leaves w, which scales the tangent of the
    // half angle and not the angle. Half of 1 rad thus comes out at about 0.533 rad, which is
    // added to the 0.5 already there.
    ExpectFloat4Near(AxisAngle(0, 1, 0, 0.5F + 2 * std::atan(0.5F * std::tan(0.5F))), out->m_QuaternionValues[0],
                     1e-6F);

    // Override at full weight replaces the output whatever the earlier layers left in it, so the
    // comparison can be exact.
    BlendValueArrayLayer(*defaults, *layer, *mask, 1.0F, 0, *out, *notWritten);
    EXPECT_EQ(8.0F, out->m_FloatValues[0]);
    DestroyValueArrayMask(notWritten, allocator);
}

TEST_F(ValueArrays, DifferencesRoundTrip)
{
    ValueArray* reference = New();
    ValueArray* values = New();
    ValueArray* base = New();
    RandomSource random;
    reference->m_QuaternionValues[0] = random.Quat();
    values->m_QuaternionValues[0] = random.Quat();
    reference->m_FloatValues[0] = 2.0F;
    values->m_FloatValues[0] = 5.0F;
    reference->m_PositionValues[0] = {1, 1, 1, 0};
    values->m_PositionValues[0] = {3, 2, 1, 0};
    // The base starts out equal to the reference, so adding the whole difference has to land on
    // the values themselves.
    CopyValueArray(*reference, *base);

    // base + 1 x (values - reference) = values, rotations included.
    AddWeightedDifference(*values, *reference, *base, 1.0F, *mask);
    ExpectQuatNear(D(values->m_QuaternionValues[0]), base->m_QuaternionValues[0], 2e-6);
    EXPECT_FLOAT_EQ(5.0F, base->m_FloatValues[0]);
    EXPECT_FLOAT_EQ(3.0F, base->m_PositionValues[0].x);

    // Works in place: `values` now holds the difference, 5 - 2 = 3 for the float. The original
    // values live on in `base`, which is why the check below can use it.
    SubtractReferenceValues(*reference, *values, *mask);
    EXPECT_FLOAT_EQ(3.0F, values->m_FloatValues[0]);
    // For rotations the difference is conj(reference) x value, so it has to be multiplied on the
    // right of the reference to get the value back. Swapping the order would give a different
    // rotation.
    ExpectQuatNear(Normalized(Mul(Conj(D(reference->m_QuaternionValues[0])), D(base->m_QuaternionValues[0]))),
                   values->m_QuaternionValues[0], 2e-6);
}
