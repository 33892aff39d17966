// Generic and humanoid root motion of one leaf clip over one step.
#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/RootMotion.h"
#include "tests/Runtime/Motive/Evaluation/ClipFixture.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace motive;
using namespace motive::testing;
namespace m = motive::math;

namespace
{
constexpr float kPi = 3.14159265F;

// The motion of the reference clip at clip time T: translation (1 + 0.2T, 0.3 + 0.5T, 2 + T),
// a turn of 0.7 + T about y after a tilt of 0.3T about x.
xform ReferenceMotion(float time)
{
    xform x;
    x.t = {1.0F + 0.2F * time, 0.3F + 0.5F * time, 2.0F + time, 0};
    const dquat q = Mul(D(AxisAngle(0, 1, 0, 0.7F + time)), D(AxisAngle(1, 0, 0, 0.3F * time)));
    x.q = {float(q.x), float(q.y), float(q.z), float(q.w)};
    return x;
}

// A dense clip of 101 frames over one second whose curves are the seven lanes of the
// transforms that each sampler returns, bound to consecutive slots from firstSlot.
struct DenseXformClip
{
    ClipBuilder builder;
    DenseXformClip(std::vector<std::pair<int, std::function<xform(float)>>> tracks)
    {
        const uint32_t curves = uint32_t(tracks.size() * 7);
        std::vector<float> samples;
        for (int frame = 0; frame <= 100; ++frame)
            for (auto& [slot, sampler] : tracks)
            {
                const xform x = sampler(float(frame) / 100.0F);
                for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w})
                    samples.push_back(v);
            }
        builder.Dense(curves, 100.0F, 0.0F, samples);
        int32_t curve = 0;
        for (auto& [slot, sampler] : tracks)
            for (int lane = 0; lane < 7; ++lane)
                builder.Constant().m_IndexArray[slot + lane] = curve++;
        ClipMuscleConstant& c = builder.Constant();
        c.m_StartTime = 0.0F;
        c.m_StopTime = 1.0F;
        c.m_KeepOriginalPositionY = false;
    }
    ClipMuscleConstant& Constant() { return builder.Constant(); }
};

float TurnAboutY(const float4& q)
{
    return 2.0F * std::atan2(q.y, q.w);
}

void ExpectTurn(float radians, const float4& q, float tolerance = 2e-4F)
{
    ExpectQuatNear(D(AxisAngle(0, 1, 0, radians)), q, tolerance);
}

struct GenericCase
{
    DenseXformClip clip{{{kMotionSlot, ReferenceMotion}}};
    CountingAllocator allocator;
    ClipMemory* memory;
    MuscleClipMotionOutput motion;

    GenericCase()
    {
        clip.Constant().m_MotionStartX = ReferenceMotion(0.0F);
        clip.Constant().m_MotionStopX = ReferenceMotion(1.0F);
        memory = CreateClipMemory(*clip.Constant().m_Clip, 7, allocator);
    }
    ~GenericCase() { DestroyClipMemory(memory, allocator); }
    MuscleClipMotionOutput& Step(float previousTime, float time)
    {
        MuscleClipInput input;
        input.previousTime = previousTime;
        input.time = time;
        EvaluateGenericRootMotion(clip.Constant(), input, motion, *memory);
        return motion;
    }
    ClipMuscleConstant& Clip() { return clip.Constant(); }
};
} // namespace

TEST(GenericRootMotion, StepWithoutOptions)
{
    GenericCase c;
    const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
    ExpectFloat4Near({-0.1743F, 0.125F, 0.1861F, 0}, out.m_DX.t, 2e-4F);
    ExpectTurn(0.25F, out.m_DX.q);
    ExpectFloat4Near({1.1F, 0.55F, 2.5F, 0}, out.m_MotionX.t, 1e-5F);
    ExpectTurn(1.2F, out.m_MotionX.q);
    ExpectTurn(0.7F, out.m_MotionStartX.q);
}

TEST(GenericRootMotion, KeepAndBakeOptions)
{
    {
        GenericCase c;
        c.Clip().m_KeepOriginalPositionY = true;
        const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
        EXPECT_EQ(0.0F, out.m_MotionStartX.t.y);
        EXPECT_NEAR(0.25F, out.m_MotionX.t.y, 1e-6);
        EXPECT_NEAR(0.5F, out.m_MotionStopX.t.y, 1e-6);
        ExpectFloat4Near({-0.1743F, 0.125F, 0.1861F, 0}, out.m_DX.t, 2e-4F);
    }
    {
        GenericCase c;
        c.Clip().m_KeepOriginalOrientation = true;
        const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
        ExpectTurn(0.0F, out.m_MotionStartX.q);
        ExpectTurn(0.5F, out.m_MotionX.q);
        ExpectFloat4Near({-0.0134F, 0.125F, 0.2546F, 0}, out.m_DX.t, 2e-4F);
        ExpectTurn(0.25F, out.m_DX.q);
    }
    {
        GenericCase c;
        c.Clip().m_LoopBlendOrientation = true;
        const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
        ExpectTurn(0.0F, out.m_DX.q, 1e-6F);
        ExpectFloat4Near({-0.1228F, 0.125F, 0.2234F, 0}, out.m_DX.t, 2e-4F);
        ExpectTurn(0.7F, out.m_MotionX.q);
        ExpectTurn(0.7F, out.m_MotionStopX.q);
    }
    {
        GenericCase c;
        c.Clip().m_Level = 2.0F;
        const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
        EXPECT_NEAR(2.55F, out.m_MotionX.t.y, 1e-5);
        EXPECT_NEAR(2.3F, out.m_MotionStartX.t.y, 1e-5);
        ExpectFloat4Near({-0.1743F, 0.125F, 0.1861F, 0}, out.m_DX.t, 2e-4F);
        c.Clip().m_KeepOriginalPositionY = true;
        EXPECT_EQ(2.0F, c.Step(0.25F, 0.5F).m_MotionStartX.t.y);
    }
}

TEST(GenericRootMotion, OrientationOffsetTurnsRotationsAndDelta)
{
    GenericCase plain;
    const MuscleClipMotionOutput base = plain.Step(0.25F, 0.5F);
    GenericCase c;
    c.Clip().m_OrientationOffsetY = 90.0F;
    const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
    ExpectTurn(1.2F + kPi / 2, out.m_MotionX.q);
    ExpectTurn(0.7F + kPi / 2, out.m_MotionStartX.q);
    const dvec turned = Rotate(D(AxisAngle(0, 1, 0, -kPi / 2)), DV(base.m_DX.t));
    ExpectVecNear(turned, out.m_DX.t, 2e-5);

    c.Clip().m_OrientationOffsetY = 180.0F;
    const float4 half = c.Step(0.25F, 0.5F).m_MotionX.q;
    for (float degrees : {270.0F, 360.0F})
    {
        c.Clip().m_OrientationOffsetY = degrees;
        ExpectFloat4Eq(half, c.Step(0.25F, 0.5F).m_MotionX.q);
    }
    ExpectTurn(1.2F + kPi, half, 1e-5F);
}

TEST(GenericRootMotion, LoopWrapsAndIdentitySteps)
{
    const struct
    {
        bool loop;
        float previous, time;
        float4 translation;
        float turn;
    } cases[] = {
        {true, 0.9F, 0.1F, {-0.1405F, 0.1F, 0.1109F, 0}, 0.2F},
        {true, 0.1F, 0.9F, {0.1597F, -0.1F, -0.0808F, 0}, -0.2F},
        {false, 0.5F, 0.5F, {0, 0, 0, 0}, 0.0F},
        {true, 0.4F, 1.4F, {0, 0, 0, 0}, 0.0F},
    };
    for (const auto& k : cases)
    {
        GenericCase c;
        c.Clip().m_LoopTime = k.loop;
        const MuscleClipMotionOutput& out = c.Step(k.previous, k.time);
        ExpectFloat4Near(k.translation, out.m_DX.t, 2e-4F);
        ExpectTurn(k.turn, out.m_DX.q);
    }
    GenericCase c;
    c.Clip().m_LoopTime = true;
    EXPECT_NEAR(0.5F, TurnAboutY(c.Step(0.2F, 0.7F).m_DX.q), 2e-4);
}

TEST(GenericRootMotion, WithoutMotionCurveAndHalfTurnGuard)
{
    GenericCase c;
    c.Clip().m_IndexArray[kMotionSlot] = -1;
    c.motion.m_DX.t = {5, 5, 5, 0};
    c.motion.m_MotionStopX.t = {7, 7, 7, 0};
    const MuscleClipMotionOutput& out = c.Step(0.25F, 0.5F);
    ExpectFloat4Eq({0, 0, 0, 0}, out.m_DX.t);
    ExpectFloat4Eq({0, 0, 0, 1}, out.m_MotionX.q);
    EXPECT_EQ(7.0F, out.m_MotionStopX.t.x);

    auto halfTurn = [](float time)
    {
        xform x;
        x.q = {0, time, 0, 1.0F - time};
        return x;
    };
    DenseXformClip clip({{kMotionSlot, halfTurn}});
    CountingAllocator allocator;
    ClipMemory* memory = CreateClipMemory(*clip.Constant().m_Clip, 7, allocator);
    MuscleClipInput input;
    input.previousTime = 0.0F;
    input.time = 1.0F;
    MuscleClipMotionOutput motion;
    EvaluateGenericRootMotion(clip.Constant(), input, motion, *memory);
    ExpectFloat4Near({0, 1, 0, 0}, motion.m_DX.q, 1e-5F);
    DestroyClipMemory(memory, allocator);
}

namespace
{
// A body root that walks forward and turns, with feet below it.
xform BodyRoot(float time)
{
    xform x;
    x.t = {0.5F * time, 1.0F + 0.1F * time, 2.0F * time, 0};
    const dquat q = Mul(D(AxisAngle(0, 1, 0, 0.4F + time)), D(AxisAngle(0, 0, 1, 0.2F)));
    x.q = {float(q.x), float(q.y), float(q.z), float(q.w)};
    return x;
}

xform Foot(float side, float time)
{
    xform x;
    x.t = {side * 0.2F, -0.9F + 0.05F * time, 0.1F * side, 0};
    x.q = AxisAngle(1, 0, 0, 0.3F * side * time);
    return x;
}

xform AsX(const dxform& d)
{
    xform x;
    x.t = {float(d.t.x), float(d.t.y), float(d.t.z), 0};
    x.q = {float(d.q.x), float(d.q.y), float(d.q.z), float(d.q.w)};
    x.s = {float(d.s.x), float(d.s.y), float(d.s.z), 1};
    return x;
}

dxform Inverse(const dxform& a)
{
    return InvMul(a, D(xform()));
}

struct HumanCase
{
    DenseXformClip clip;
    CountingAllocator allocator;
    ClipMemory* memory = nullptr;
    ClipOutput* values = nullptr;
    MuscleClipMotionOutput motion;
    HumanPose pose;

    explicit HumanCase(bool withMotion)
        : clip(withMotion ? std::vector<std::pair<int, std::function<xform(float)>>>{{kRootSlot, BodyRoot},
                                                                                     {kGoalSlot, [](float t)
                                                                                      { return Foot(1, t); }},
                                                                                     {kGoalSlot + 7, [](float t)
                                                                                      { return Foot(-1, t); }},
                                                                                     {kMotionSlot, ReferenceMotion}}
                          : std::vector<std::pair<int, std::function<xform(float)>>>{{kRootSlot, BodyRoot},
                                                                                     {kGoalSlot, [](float t)
                                                                                      { return Foot(1, t); }},
                                                                                     {kGoalSlot + 7, [](float t)
                                                                                      { return Foot(-1, t); }}})
    {
        ClipMuscleConstant& c = clip.Constant();
        c.m_StartX = BodyRoot(0.0F);
        c.m_LeftFootStartX = Foot(1, 0.0F);
        c.m_RightFootStartX = Foot(-1, 0.0F);
        c.m_MotionStartX = ReferenceMotion(0.0F);
        c.m_MotionStopX = ReferenceMotion(1.0F);
        const uint32_t curves = GetClipCurveCount(c);
        memory = CreateClipMemory(*c.m_Clip, curves, allocator);
        values = CreateClipOutput(curves, allocator);
        HumanPoseInit(pose);
    }
    ~HumanCase()
    {
        DestroyClipMemory(memory, allocator);
        DestroyClipOutput(values, allocator);
    }
    void Step(MuscleClipInput input)
    {
        float u = 0.0F;
        const float time = LeafClipTime(clip.Constant(), input, input.time, u);
        EvaluateClip(*clip.Constant().m_Clip, time, *memory, *values);
        EvaluateMuscleClipMotion(clip.Constant(), input, *values, motion, pose, *memory);
    }
};
} // namespace

TEST(MuscleClipMotion, MotionCurvesGiveDeltaAndBodyRelativeToMotion)
{
    HumanCase c(true);
    MuscleClipInput input;
    input.previousTime = 0.5F;
    input.time = 0.5F;
    c.Step(input);
    ExpectFloat4Eq({0, 0, 0, 0}, c.motion.m_DX.t);
    ExpectFloat4Eq({0, 0, 0, 1}, c.motion.m_DX.q);
    const dxform motionNow = D(ReferenceMotion(0.5F));
    ExpectXformNear(motionNow, c.motion.m_MotionX, 1e-4);
    const dxform body = Mul(Inverse(motionNow), D(BodyRoot(0.5F)));
    ExpectXformNear(body, c.pose.m_RootX, 1e-4);
    ExpectXformNear(Mul(body, D(Foot(1, 0.5F))), c.pose.m_GoalArray[0].m_X, 1e-4);

    // Looping forward wrap: through the loop end and back in from the start.
    c.clip.Constant().m_LoopTime = true;
    input.previousTime = 0.9F;
    input.time = 1.1F;
    c.Step(input);
    const dxform expected = Mul(Mul(Inverse(D(ReferenceMotion(0.9F))), D(ReferenceMotion(1.0F))),
                                Mul(Inverse(D(ReferenceMotion(0.0F))), D(ReferenceMotion(0.1F))));
    ExpectXformNear(expected, c.motion.m_DX, 2e-4);
    input.previousTime = 0.1F;
    input.time = 0.9F;
    c.Step(input);
    const dxform backward = Mul(Mul(Inverse(D(ReferenceMotion(0.1F))), D(ReferenceMotion(0.0F))),
                                Mul(Inverse(D(ReferenceMotion(1.0F))), D(ReferenceMotion(0.9F))));
    ExpectXformNear(backward, c.motion.m_DX, 2e-4);

    // Options of motionless clips change nothing here.
    const MuscleClipMotionOutput before = c.motion;
    c.clip.Constant().m_Level = 3.0F;
    c.clip.Constant().m_OrientationOffsetY = 45.0F;
    c.clip.Constant().m_KeepOriginalPositionY = true;
    c.Step(input);
    ExpectXformNear(D(before.m_DX), c.motion.m_DX, 1e-6);
}

TEST(MuscleClipMotion, WithoutMotionCurvesTheBodyKeepsItsTilt)
{
    HumanCase c(false);
    MuscleClipInput input;
    input.previousTime = 0.25F;
    input.time = 0.5F;
    c.motion.m_PrevRootX = BodyRoot(0.25F);
    c.motion.m_PrevLeftFootX = Foot(1, 0.25F);
    c.motion.m_PrevRightFootX = Foot(-1, 0.25F);
    c.Step(input);
    ExpectFloat4Near({0, 0, 0, 0}, c.pose.m_RootX.t, 1e-5F);
    ExpectQuatNear(D(AxisAngle(0, 0, 1, 0.2F)), c.pose.m_RootX.q, 1e-5);
    ExpectTurn(0.9F, c.motion.m_MotionX.q);
    ExpectFloat4Near(BodyRoot(0.5F).t, c.motion.m_MotionX.t, 1e-5F);
    // The delta is the step of the body's ground motion.
    const dxform prevMotion{DV(BodyRoot(0.25F).t), D(AxisAngle(0, 1, 0, 0.65F)), {1, 1, 1}};
    const dxform curMotion{DV(BodyRoot(0.5F).t), D(AxisAngle(0, 1, 0, 0.9F)), {1, 1, 1}};
    ExpectXformNear(InvMul(prevMotion, curMotion), c.motion.m_DX, 1e-4);
    // The previous feet are rewritten in the previous motion's frame.
    ExpectXformNear(Mul(Mul(Inverse(prevMotion), D(BodyRoot(0.25F))), D(Foot(1, 0.25F))), c.motion.m_PrevLeftFootX,
                    1e-4);

    // Height options: keep the start height and bake it, the motion height is the level.
    c.clip.Constant().m_KeepOriginalPositionY = true;
    c.clip.Constant().m_LoopBlendPositionY = true;
    c.clip.Constant().m_Level = 0.75F;
    c.Step(input);
    EXPECT_NEAR(0.75F, c.motion.m_MotionX.t.y, 1e-6);
}

TEST(MuscleClipMotion, TargetsAndMirror)
{
    HumanCase c(true);
    MuscleClipInput input;
    input.previousTime = 0.25F;
    input.time = 0.5F;
    input.targetTime = 1.0F;
    input.targetIndex = 1;
    c.Step(input);
    const dxform motionNow = D(ReferenceMotion(0.5F));
    ExpectXformNear(Mul(Inverse(motionNow), D(BodyRoot(0.0F))), c.motion.m_TargetX, 1e-4);
    input.targetIndex = 0;
    c.Step(input);
    ExpectXformNear(Mul(Inverse(motionNow), D(ReferenceMotion(1.0F))), c.motion.m_TargetX, 1e-4);

    // Index 2 under the mirror samples the right foot (goal 1), then reflects it.
    input.targetIndex = 2;
    input.targetTime = 0.75F;
    input.mirror = 1;
    c.Step(input);
    const dxform unmirrored = Mul(Mul(Inverse(motionNow), D(BodyRoot(0.75F))), D(Foot(-1, 0.75F)));
    xform reflected = AsX(unmirrored);
    reflected.t.x = -reflected.t.x;
    const dquat rq = Mul(dquat{reflected.q.x, -reflected.q.y, -reflected.q.z, reflected.q.w}, dquat{0, 1, 0, 0});
    ExpectVecNear(DV(reflected.t), c.motion.m_TargetX.t, 1e-4);
    ExpectQuatNear(rq, c.motion.m_TargetX.q, 1e-4);
    ExpectXformNear(motionNow, c.motion.m_MotionX, 1e-4); // the motion is not mirrored

    // The clip's own mirror cancels the input's.
    HumanCase plain(true);
    input.mirror = 0;
    plain.Step(input);
    c.clip.Constant().m_Mirror = true;
    input.mirror = 1;
    c.Step(input);
    EXPECT_EQ(0, std::memcmp(&plain.pose, &c.pose, sizeof(HumanPose)));
}

TEST(MuscleClipMotion, SamplingAndMotionAllocateNothing)
{
    HumanCase c(true);
    c.clip.Constant().m_LoopTime = true;
    c.clip.Constant().m_LoopBlend = true;
    MuscleClipInput input;
    const size_t made = c.allocator.Allocations();
    const long long engine = CountedAllocations();
    for (int i = 0; i < 100; ++i)
    {
        input.previousTime = input.time;
        input.time += 0.07F;
        input.targetIndex = i % 6;
        input.targetTime = 0.5F;
        input.mirror = uint8_t(i % 2);
        c.Step(input);
        EvaluateGenericRootMotion(c.clip.Constant(), input, c.motion, *c.memory);
    }
    EXPECT_EQ(made, c.allocator.Allocations());
    EXPECT_EQ(engine, CountedAllocations());
}
