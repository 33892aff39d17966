// Humanoid names, curve identifiers and their sorted index, predefined identifiers, the
// axis muscles and leg masks.
#include "Runtime/Motive/Evaluation/HumanoidTables.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

using namespace motive;

namespace
{
uint32_t ZlibCrc(const char* text)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}

} // namespace

class HumanoidCurves : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeHumanoidCurveNames(); }
};

TEST_F(HumanoidCurves, SlotsHoldTheComposedNames)
{
    const struct
    {
        int slot;
        const char* name;
    } cases[] = {{0, "MotionT.x"},
                 {13, "RootQ.w"},
                 {14, "LeftFootT.x"},
                 {20, "LeftFootQ.w"},
                 {21, "RightFootT.x"},
                 {41, "RightHandQ.w"},
                 {42, "Spine Front-Back"},
                 {93, "Right Hand In-Out"},
                 {94, "LeftHand.Thumb.1 Stretched"},
                 {95, "LeftHand.Thumb.Spread"},
                 {113, "LeftHand.Little.3 Stretched"},
                 {114, "RightHand.Thumb.1 Stretched"},
                 {133, "RightHand.Little.3 Stretched"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, HumanoidCurveName(c.slot)) << c.slot;
}

TEST_F(HumanoidCurves, IdentifiersAreZlibCrcAndTheIndexFindsEverySlot)
{
    for (int slot = 0; slot < kHumanoidCurveCount; ++slot)
    {
        const uint32_t id = ZlibCrc(HumanoidCurveName(slot));
        EXPECT_EQ(id, HumanoidCurveIdentifier(slot));
        EXPECT_EQ(slot, FindHumanoidCurveSlot(id));
    }
    EXPECT_EQ(13, FindHumanoidCurveSlot(ZlibCrc("RootQ.w")));
    EXPECT_EQ(-1, FindHumanoidCurveSlot(ZlibCrc("RootQ.v")));
}

TEST(PredefinedIdentifiers, EntriesAreTheCrcOfTheirNames)
{
    EXPECT_EQ(ZlibCrc("GravityWeight"), GetPredefinedIdentifier(kGravityWeightEntry));
    const PredefinedIdentifier* table = GetPredefinedIdentifierTable();
    EXPECT_STREQ("T", table[0].name);
    EXPECT_STREQ("DynamicCurve", table[kPredefinedIdentifierCount - 1].name);
    for (int i = 0; i < kPredefinedIdentifierCount; ++i)
        EXPECT_EQ(ZlibCrc(table[i].name), table[i].id) << table[i].name;
    EXPECT_EQ(table, GetPredefinedIdentifierTable());
}

TEST(HumanNames, BonesMusclesAndFingers)
{
    EXPECT_STREQ("Hips", HumanBoneName(0));
    EXPECT_STREQ("Jaw", HumanBoneName(23));
    EXPECT_STREQ("Spine Front-Back", HumanMuscleName(0));
    EXPECT_STREQ("Right Hand In-Out", HumanMuscleName(51));
    // The right blocks are the left blocks moved by 8 (legs) and 9 (arms).
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(HumanMuscleName(18 + i) + 4, HumanMuscleName(26 + i) + 5);
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(HumanMuscleName(34 + i) + 4, HumanMuscleName(43 + i) + 5);
    EXPECT_STREQ("Little", FingerName(4));
    EXPECT_STREQ("Distal", PhalangeName(2));
    EXPECT_STREQ("3 Stretched", FingerMuscleName(3));
    int32_t hand[kHandBoneCount] = {};
    EXPECT_EQ(hand, ResetHandBoneIndices(hand));
    for (int32_t index : hand)
        EXPECT_EQ(-1, index);
}

TEST(HumanNames, AxisMusclesFollowThePresenceMasks)
{
    EXPECT_EQ(20, HumanBoneAxisMuscle(1, 0));
    EXPECT_EQ(19, HumanBoneAxisMuscle(1, 1));
    EXPECT_EQ(18, HumanBoneAxisMuscle(1, 2));
    EXPECT_EQ(40, HumanBoneAxisMuscle(15, 0));
    EXPECT_EQ(-1, HumanBoneAxisMuscle(15, 1));
    EXPECT_EQ(33, HumanBoneAxisMuscle(20, 2));
    for (int bone : {11, 5, 17, 18})
        EXPECT_EQ(-1, HumanBoneAxisMuscle(bone, 0)) << bone;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(-1, HumanBoneAxisMuscle(0, axis));
    // Every muscle drives exactly one bone axis.
    int uses[kHumanMuscleCount] = {};
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        for (int axis = 0; axis < 3; ++axis)
            if (HumanBoneAxisMuscle(bone, axis) >= 0)
                ++uses[HumanBoneAxisMuscle(bone, axis)];
    for (int m = 0; m < kHumanMuscleCount; ++m)
        EXPECT_EQ(1, uses[m]) << HumanMuscleName(m);
}

TEST(HumanNames, GoalsAndLegMasks)
{
    EXPECT_EQ(17, HumanGoalLimb(2)[0]);
    EXPECT_EQ(14, HumanGoalLimb(3)[1]);
    EXPECT_FLOAT_EQ(0.707107F, HumanGoalRotationOffset(2).x);
    EXPECT_FLOAT_EQ(-0.5F, HumanGoalRotationOffset(1).y);

    HumanPoseMask all;
    for (uint32_t bit = 1; bit <= 58; ++bit)
        all.Set(bit);
    EXPECT_TRUE(HumanPoseMaskHasBothLegs(all));
    HumanPoseMask missing = all;
    missing.word0 &= ~(1u << 26);
    EXPECT_FALSE(HumanPoseMaskHasBothLegs(missing));
    HumanPoseMask legs;
    for (uint32_t bit = 19; bit <= 34; ++bit)
        legs.Set(bit);
    EXPECT_TRUE(HumanPoseMaskHasBothLegs(legs));
}

TEST(HumanNameLists, BodyThenLeftThenRightHandNames)
{
    BuildHumanNameLists();
    const struct
    {
        int index;
        const char* bone;
    } cases[] = {{0, "Hips"},
                 {23, "Jaw"},
                 {24, "Left Thumb Proximal"},
                 {39, "Right Thumb Proximal"},
                 {53, "Right Little Distal"}};
    for (const auto& c : cases)
        EXPECT_STREQ(HumanBoneNameListEntry(c.index), c.bone) << c.index;
    EXPECT_STREQ(HumanMuscleNameListEntry(0), "Spine Front-Back");
    EXPECT_STREQ(HumanMuscleNameListEntry(52), "Left Thumb 1 Stretched");
    EXPECT_STREQ(HumanMuscleNameListEntry(53), "Left Thumb Spread");
    EXPECT_STREQ(HumanMuscleNameListEntry(72), "Right Thumb 1 Stretched");
    EXPECT_STREQ(HumanMuscleNameListEntry(91), "Right Little 3 Stretched");
    EXPECT_EQ(HumanBoneNameListEntry(kHumanBoneNameCount), nullptr);
    DestroyHumanNameLists();
    EXPECT_EQ(HumanBoneNameListEntry(0), nullptr);
}
