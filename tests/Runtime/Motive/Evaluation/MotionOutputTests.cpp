// Root-motion records: groups taken by flags and mask, weighted, override and additive blends.
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Motive/Evaluation/MotionOutput.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace motive;
using namespace motive::testing;

namespace
{
MuscleClipMotionOutput Filled(float base)
{
    MuscleClipMotionOutput m;
    xform* fields[] = {&m.m_DX,        &m.m_MotionX,       &m.m_MotionStartX,   &m.m_MotionStopX,
                       &m.m_PrevRootX, &m.m_PrevLeftFootX, &m.m_PrevRightFootX, &m.m_TargetX};
    float k = base;
    for (xform* x : fields)
    {
        x->t = {k, k + 1, k + 2, 0};
        x->q = AxisAngle(0, 1, 0, k * 0.1F);
        x->s = {2, 2, 2, 1};
        k += 1.0F;
    }
    m.m_GravityWeight = 1.0F;
    return m;
}

bool Same(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

HumanPoseMask MaskWithout(uint32_t bit)
{
    HumanPoseMask mask = HumanPoseMask::Full();
    (bit < 32 ? mask.word0 : mask.word1) &= ~(1u << (bit & 31));
    return mask;
}
} // namespace

TEST(MotionOutput, BlendWeightsTranslationsAndFillsRotationTowardIdentity)
{
    MuscleClipMotionOutput a, b, out;
    a.m_DX.t = {1, 2, 3, 0};
    b.m_DX.t = {3, 0, 1, 0};
    a.m_GravityWeight = 1.0F;
    const MuscleClipMotionOutput* sources[] = {&a, &b};
    const float weights[] = {0.2F, 0.2F};
    BlendMotionOutputs(out, sources, weights, 2, true, false, HumanPoseMask());
    ExpectFloat4Near({0.8F, 0.4F, 0.8F, 0}, out.m_DX.t, 1e-6F);
    ExpectFloat4Near({0, 0, 0, 1}, out.m_DX.q, 1e-6F);
    EXPECT_FLOAT_EQ(0.5F, out.m_GravityWeight);
    ExpectFloat4Eq({1, 1, 1, 1}, out.m_DX.s);

    // q and -q with equal weights stay q.
    a.m_MotionX.q = AxisAngle(1, 0, 0, 0.7F);
    b.m_MotionX.q = {-a.m_MotionX.q.x, -a.m_MotionX.q.y, -a.m_MotionX.q.z, -a.m_MotionX.q.w};
    const float halves[] = {0.5F, 0.5F};
    BlendMotionOutputs(out, sources, halves, 2, true, false, HumanPoseMask());
    ExpectFloat4Near(a.m_MotionX.q, out.m_MotionX.q, 1e-6F);
    EXPECT_FLOAT_EQ(0.5F, out.m_GravityWeight);

    // Groups not taken stay cleared, zero rotations included.
    BlendMotionOutputs(out, sources, halves, 2, false, false, HumanPoseMask::Full());
    ExpectFloat4Eq({0, 0, 0, 0}, out.m_DX.q);
    ExpectFloat4Eq({0, 0, 0, 0}, out.m_TargetX.t);
    EXPECT_EQ(0.0F, out.m_GravityWeight);
}

TEST(MotionOutput, GroupsFollowFlagsAndMask)
{
    MuscleClipMotionOutput source = Filled(10.0F);
    source.m_GravityWeight = 0.2F;
    const MuscleClipMotionOutput start = Filled(1.0F);
    struct Case
    {
        bool rootMotion, humanoid;
        HumanPoseMask mask;
        bool root, motion, feet, target;
    } cases[] = {
        {false, false, HumanPoseMask::Full(), false, false, false, false},
        {true, false, HumanPoseMask(), true, true, false, false},
        {false, true, HumanPoseMask::Full(), true, false, true, true},
        {false, true, MaskWithout(0), false, false, true, false},
        {false, true, MaskWithout(30), true, false, false, true},
    };
    for (const Case& c : cases)
    {
        for (int op = 0; op < 3; ++op)
        {
            MuscleClipMotionOutput d = start;
            if (op == 0)
                CopyMotionOutput(d, source, c.rootMotion, c.humanoid, c.mask);
            else if (op == 1)
                OverrideMotionOutput(d, source, 0.5F, c.rootMotion, c.humanoid, c.mask);
            else
                AdditiveMotionOutput(d, source, 0.5F, c.rootMotion, c.humanoid, c.mask);
            EXPECT_EQ(!c.root, Same(start.m_DX, d.m_DX)) << op;
            EXPECT_EQ(!c.root, start.m_GravityWeight == d.m_GravityWeight) << op;
            EXPECT_EQ(!c.motion, Same(start.m_MotionStopX, d.m_MotionStopX)) << op;
            EXPECT_EQ(!c.feet, Same(start.m_PrevRightFootX, d.m_PrevRightFootX)) << op;
            EXPECT_EQ(!c.target, Same(start.m_TargetX, d.m_TargetX)) << op;
        }
    }
}

TEST(MotionOutput, OverrideAndAdditiveOfOneTurn)
{
    MuscleClipMotionOutput source;
    source.m_DX.t = {2, 4, 6, 0};
    source.m_DX.q = AxisAngle(0, 1, 0, 1.0F);
    source.m_DX.s = {3, 3, 3, 1};
    source.m_GravityWeight = 1.0F;

    MuscleClipMotionOutput added;
    AdditiveMotionOutput(added, source, 0.5F, true, false, HumanPoseMask());
    ExpectFloat4Near({1, 2, 3, 0}, added.m_DX.t, 1e-6F);
    ExpectFloat4Near({0, 0.2635F, 0, 0.9647F}, added.m_DX.q, 1e-4F);
    ExpectFloat4Eq({1, 1, 1, 1}, added.m_DX.s);
    EXPECT_FLOAT_EQ(0.5F, added.m_GravityWeight);

    MuscleClipMotionOutput blended;
    OverrideMotionOutput(blended, source, 0.5F, true, false, HumanPoseMask());
    ExpectFloat4Near({1, 2, 3, 0}, blended.m_DX.t, 1e-6F);
    ExpectFloat4Near({0, 0.2474F, 0, 0.9689F}, blended.m_DX.q, 1e-4F);
    ExpectFloat4Near({2, 2, 2, 1}, blended.m_DX.s, 1e-6F);
    EXPECT_FLOAT_EQ(0.5F, blended.m_GravityWeight);

    MuscleClipMotionOutput copied;
    OverrideMotionOutput(copied, source, 1.0F, true, false, HumanPoseMask());
    EXPECT_TRUE(Same(source.m_DX, copied.m_DX));

    ResetMotionOutput(copied);
    ExpectFloat4Eq({0, 0, 0, 1}, copied.m_DX.q);
    EXPECT_EQ(0.0F, copied.m_GravityWeight);
}
