// Human pose copies, arithmetic, blends and the mirror.
#include "Runtime/Motive/Evaluation/HumanPoseOps.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace motive;
using namespace motive::testing;

namespace
{
HumanPose RandomPose(RandomSource& random)
{
    HumanPose pose;
    HumanPoseInit(pose);
    pose.m_RootX = random.Xform(true);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = random.Xform(true);
        goal.m_WeightT = random.Uniform(0, 1);
        goal.m_WeightR = random.Uniform(0, 1);
    }
    for (float& v : pose.m_DoFArray)
        v = random.Uniform(-1, 1);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = random.Uniform(-1, 1);
        pose.m_RightHandPose.m_DoFArray[i] = random.Uniform(-1, 1);
    }
    pose.m_LookAtPosition = {1, 2, 3, 4};
    pose.m_LeftHandPose.m_Grab = 0.5F;
    return pose;
}

bool SameBytes(const HumanPose& a, const HumanPose& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectIdentity(const xform& x)
{
    ExpectFloat4Eq({0, 0, 0, 0}, x.t);
    ExpectFloat4Eq({0, 0, 0, 1}, x.q);
    ExpectFloat4Eq({1, 1, 1, 1}, x.s);
}
} // namespace

TEST(HumanPoseOps, MaskedCopyFullEmptyAndPartial)
{
    RandomSource random;
    const HumanPose source = RandomPose(random);
    HumanPose full, target;
    HumanPoseInit(full);
    HumanPoseInit(target);
    HumanPoseCopyMasked(full, source, HumanPoseMask::Full());
    HumanPoseCopy(target, source, false);
    EXPECT_TRUE(SameBytes(full, target));
    EXPECT_EQ(0.0F, full.m_GoalArray[0].m_WeightT); // weights and look-at are never copied
    EXPECT_EQ(0.0F, full.m_LookAtPosition.x);

    HumanPose empty = source;
    HumanPoseCopyMasked(empty, source, HumanPoseMask());
    ExpectIdentity(empty.m_RootX);
    ExpectIdentity(empty.m_GoalArray[3].m_X);
    EXPECT_EQ(0.0F, empty.m_DoFArray[10]);
    EXPECT_EQ(0.0F, empty.m_RightHandPose.m_DoFArray[19]);

    HumanPoseMask some;
    some.Set(kMaskFirstMuscleBit + 51);
    some.Set(kMaskFirstGoalBit + 2);
    some.Set(kMaskRightHandBit);
    HumanPose partial;
    HumanPoseInit(partial);
    HumanPoseCopyMasked(partial, source, some);
    EXPECT_EQ(source.m_DoFArray[51], partial.m_DoFArray[51]);
    EXPECT_EQ(0.0F, partial.m_DoFArray[50]);
    ExpectFloat4Eq(source.m_GoalArray[2].m_X.t, partial.m_GoalArray[2].m_X.t);
    ExpectIdentity(partial.m_GoalArray[1].m_X);
    EXPECT_EQ(source.m_RightHandPose.m_DoFArray[7], partial.m_RightHandPose.m_DoFArray[7]);
    EXPECT_EQ(0.0F, partial.m_LeftHandPose.m_DoFArray[7]);
}

TEST(HumanPoseOps, AddAndSubtractMatchDoublePrecision)
{
    RandomSource random;
    const HumanPose a = RandomPose(random), b = RandomPose(random);
    HumanPose sum = a;
    HumanPoseAdd(sum, a, b);
    ExpectXformNear(Mul(D(a.m_RootX), D(b.m_RootX)), sum.m_RootX, 2e-5);
    ExpectXformNear(Mul(D(a.m_GoalArray[1].m_X), D(b.m_GoalArray[1].m_X)), sum.m_GoalArray[1].m_X, 2e-5);
    EXPECT_FLOAT_EQ(a.m_DoFArray[5] + b.m_DoFArray[5], sum.m_DoFArray[5]);
    EXPECT_EQ(a.m_GoalArray[1].m_WeightR, sum.m_GoalArray[1].m_WeightR);

    HumanPose difference = a;
    HumanPoseSub(difference, sum, b);
    const dquat expectedQ = Normalized(Mul(Conj(D(b.m_RootX.q)), D(sum.m_RootX.q)));
    ExpectQuatNear(expectedQ, difference.m_RootX.q, 2e-6);

    HumanPose zero;
    HumanPoseInit(zero);
    HumanPoseSub(zero, a, a);
    ExpectFloat4Near({0, 0, 0, 0}, zero.m_RootX.t, 1e-6F);
    ExpectFloat4Near({0, 0, 0, 1}, zero.m_GoalArray[2].m_X.q, 1e-6F);
    ExpectFloat4Eq({1, 1, 1, 1}, zero.m_RootX.s);
    EXPECT_EQ(0.0F, zero.m_DoFArray[3]);
    HumanPose back = a;
    HumanPoseAdd(back, a, zero);
    ExpectXformNear(D(a.m_RootX), back.m_RootX, 2e-6);
}

TEST(HumanPoseOps, WeightedSumFillsMissingWeightWithIdentityRotation)
{
    RandomSource random;
    const HumanPose a = RandomPose(random);
    HumanPose out;
    HumanPoseInit(out);
    const HumanPose* one[] = {&a};
    const float half[] = {0.5F};
    HumanPoseWeightedSum(out, one, half, 1);
    EXPECT_FLOAT_EQ(0.5F * a.m_DoFArray[9], out.m_DoFArray[9]);
    EXPECT_FLOAT_EQ(0.5F * a.m_RootX.t.y, out.m_RootX.t.y);
    EXPECT_FLOAT_EQ(0.5F * a.m_RootX.s.y, out.m_RootX.s.y);
    const dquat q = D(a.m_RootX.q);
    ExpectQuatNear(Normalized({0.5 * q.x, 0.5 * q.y, 0.5 * q.z, 0.5 * q.w + 0.5}), out.m_RootX.q, 1e-6);

    // Weights summing to 1 or more add nothing to w; -q joins q's hemisphere.
    HumanPose c = a;
    c.m_RootX.q = {-a.m_RootX.q.x, -a.m_RootX.q.y, -a.m_RootX.q.z, -a.m_RootX.q.w};
    const HumanPose* two[] = {&a, &c};
    const float weights[] = {0.7F, 0.6F};
    HumanPoseWeightedSum(out, two, weights, 2);
    ExpectQuatNear(q, out.m_RootX.q, 1e-6);
}

TEST(HumanPoseOps, MaskedBlendsRespectWeightAndMask)
{
    RandomSource random;
    const HumanPose source = RandomPose(random);
    const HumanPose start = RandomPose(random);
    HumanPoseMask mask;
    mask.Set(kMaskRootBit);
    mask.Set(kMaskFirstMuscleBit + 4);

    HumanPose pose = start;
    HumanPoseBlendMasked(pose, source, 0.0F, mask);
    HumanPoseBlendMasked(pose, source, -1.0F, mask);
    EXPECT_TRUE(SameBytes(start, pose));
    HumanPoseAddMasked(pose, source, 0.0F, mask);
    EXPECT_TRUE(SameBytes(start, pose));

    HumanPoseBlendMasked(pose, source, 1.0F, mask);
    EXPECT_EQ(source.m_DoFArray[4], pose.m_DoFArray[4]);
    EXPECT_EQ(start.m_DoFArray[5], pose.m_DoFArray[5]);
    EXPECT_TRUE(std::memcmp(&source.m_RootX, &pose.m_RootX, sizeof(xform)) == 0);
    EXPECT_TRUE(std::memcmp(&start.m_GoalArray[0], &pose.m_GoalArray[0], sizeof(HumanGoal)) == 0);

    pose = start;
    HumanPoseBlendMasked(pose, source, 0.25F, mask);
    EXPECT_FLOAT_EQ(0.75F * start.m_DoFArray[4] + 0.25F * source.m_DoFArray[4], pose.m_DoFArray[4]);
    EXPECT_FLOAT_EQ(start.m_RootX.t.x + 0.25F * (source.m_RootX.t.x - start.m_RootX.t.x), pose.m_RootX.t.x);

    pose = start;
    HumanPoseAddMasked(pose, source, 0.5F, mask);
    EXPECT_FLOAT_EQ(start.m_DoFArray[4] + 0.5F * source.m_DoFArray[4], pose.m_DoFArray[4]);
    const dquat sq = D(source.m_RootX.q);
    const dquat weighted = Normalized({0.5 * sq.x, 0.5 * sq.y, 0.5 * sq.z, sq.w});
    ExpectQuatNear(Normalized(Mul(D(start.m_RootX.q), weighted)), pose.m_RootX.q, 2e-6);
}

TEST(HumanPoseOps, MirrorExchangesSidesAndTwiceRestores)
{
    RandomSource random;
    const HumanPose source = RandomPose(random);
    HumanPose once = source;
    HumanPoseMirror(once, once);
    EXPECT_EQ(-source.m_DoFArray[1], once.m_DoFArray[1]);
    EXPECT_EQ(source.m_DoFArray[0], once.m_DoFArray[0]);
    EXPECT_EQ(source.m_DoFArray[12], once.m_DoFArray[12]);
    EXPECT_EQ(-source.m_DoFArray[13], once.m_DoFArray[13]);
    EXPECT_EQ(source.m_DoFArray[18], once.m_DoFArray[26]);
    EXPECT_EQ(source.m_DoFArray[43], once.m_DoFArray[34]);
    EXPECT_EQ(source.m_LeftHandPose.m_DoFArray[3], once.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(-source.m_GoalArray[1].m_X.t.x, once.m_GoalArray[0].m_X.t.x);
    EXPECT_EQ(source.m_GoalArray[0].m_WeightT, once.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(-source.m_RootX.t.x, once.m_RootX.t.x);
    EXPECT_EQ(-source.m_RootX.q.y, once.m_RootX.q.y);
    // Mirrored foot rotation: (x, -y, -z, w) then a half turn about y.
    const float4 g = source.m_GoalArray[1].m_X.q;
    ExpectQuatNear(Mul(dquat{g.x, -g.y, -g.z, g.w}, dquat{0, 1, 0, 0}), once.m_GoalArray[0].m_X.q, 1e-7);

    HumanPose twice;
    HumanPoseInit(twice);
    HumanPoseMirror(twice, once);
    EXPECT_TRUE(SameBytes(source, twice));
}
