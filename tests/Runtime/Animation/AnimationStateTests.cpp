// Animation states on their own (wrapping, fades) and the curve edits scripts and
// AddClip use.
#include "Runtime/Animation/AnimationCurveEditing.h"
#include "Runtime/Animation/AnimationState.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AnimationStateAlone, EmptyOrSinglePointRangesWrapWithoutNaN)
{
    // With a start and end of 0 the range has no length, so wrapping by a plain remainder or
    // division would give NaN. Each wrap mode is tried before, at and after the range, and then
    // through a real update.
    for (int mode : {kWrapDefault, kWrapOnce, kWrapLoop, kWrapPingPong, kWrapClampForever})
    {
        AnimationState state;
        state.Init("s", nullptr, 0.0, mode, false); // range (0, 0)
        for (float t : {-1.0F, 0.0F, 0.5F, 3.0F})
            EXPECT_FALSE(std::isnan(state.WrapTime(t))) << mode << " " << t;
        state.SetEnabled(true, 0.0);
        state.UpdateAnimationState(0.5, nullptr);
        EXPECT_FALSE(std::isnan(state.GetWrappedTime())) << mode;
    }
}

TEST(AnimationStateAlone, FadeToTheCurrentWeightEndsAtTheNextStep)
{
    AnimationState state;
    state.Init("s", nullptr, 0.0, kWrapLoop, false);
    state.SetEnabled(true, 0.0);
    state.SetWeight(0.4F);
    // The target equals the current weight, so there is nothing to move, yet the fade counts as
    // running until the next update. That update ends it after 0.01 seconds instead of the full
    // second.
    state.FadeTo(0.4F, 1.0F, false);
    EXPECT_TRUE(state.IsFading());
    state.UpdateAnimationState(0.01, nullptr);
    EXPECT_FALSE(state.IsFading());
    EXPECT_EQ(state.GetWeight(), 0.4F);
}

TEST(AnimationCurveEdits, AddKeySmoothsNeighboursAndRefusesDuplicateTimes)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKeyWithAutoTangents(0.0F, 0.0F), 0);
    EXPECT_EQ(curve.AddKeyWithAutoTangents(2.0F, 2.0F), 1);
    // The result is the index where the key lands: time 1 falls between 0 and 2, so it is 1 and
    // the former key 1 moves up. A time already taken gives -1 and leaves the curve alone.
    EXPECT_EQ(curve.AddKeyWithAutoTangents(1.0F, 3.0F), 1);
    EXPECT_EQ(curve.AddKeyWithAutoTangents(1.0F, 9.0F), -1);
    EXPECT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).value, 3.0F);
    // Middle key, weight 0: mean of left slope 3 and right slope -1.
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 1.0F);
    // An end key has one neighbour, so its slope is that of the only segment: (3 - 0) / (1 - 0) =
    // 3.
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 3.0F);

    struct Case
    {
        float weight;
        float slope;
    };
    // A weight of 1 takes the left slope alone and -1 the right slope alone.
    for (const Case& c : {Case{1.0F, 3.0F}, Case{-1.0F, -1.0F}})
    {
        curve.SmoothTangents(1, c.weight);
        EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, c.slope) << c.weight;
    }
}

TEST(AnimationCurveEdits, MoveKeyOntoAnEndKeepsItsTime)
{
    AnimationCurve curve;
    for (float t : {0.0F, 1.0F, 2.0F})
        curve.AddKey(Keyframe(t, t));
    // Time 2 belongs to the last key, so the moved key takes the new value but stays at time 1.
    // The free time 1.5 below is accepted.
    EXPECT_EQ(curve.MoveKey(1, Keyframe(2.0F, 5.0F)), 1);
    EXPECT_EQ(curve.GetKey(1).time, 1.0F);
    EXPECT_EQ(curve.GetKey(1).value, 5.0F);
    EXPECT_EQ(curve.MoveKey(1, Keyframe(1.5F, 6.0F)), 1);
    EXPECT_EQ(curve.GetKey(1).time, 1.5F);
}

TEST(AnimationCurveEdits, CutsClampToTheKeysAndLoopFramesCloseTheCurve)
{
    AnimationCurve source;
    for (float t : {0.0F, 1.0F, 2.0F})
        source.AddKey(Keyframe(t, t * t));
    AnimationCurve cut;
    // A range without length is refused.
    EXPECT_FALSE(CopyCurveRange(source, cut, 0.5F, 0.5F));
    // The range is cut to the keys' own span, 0 to 2, but times are still shifted by the requested
    // start: 0 - (-1) = 1.
    ASSERT_TRUE(CopyCurveRange(source, cut, -1.0F, 10.0F));
    ASSERT_EQ(cut.GetKeyCount(), 3);
    EXPECT_EQ(cut.GetKey(0).time, 1.0F); // shifted by the requested start
    // New keys are made at both cuts, so 0.5, 1 and 1.5 become 0, 0.5 and 1.
    ASSERT_TRUE(CopyCurveRange(source, cut, 0.5F, 1.5F));
    ASSERT_EQ(cut.GetKeyCount(), 3);
    EXPECT_EQ(cut.GetKey(0).time, 0.0F);
    EXPECT_EQ(cut.GetKey(2).time, 1.0F);

    // Keys (0, 0), (1, 1), (2, 4) and the loop frame (3, 0); the ends are smoothed with key
    // 2 before key 0 and key 1 after the last, over the plain time differences.
    AddLoopFrame(source, 3.0F);
    ASSERT_EQ(source.GetKeyCount(), 4);
    EXPECT_EQ(source.GetKey(3).value, source.GetKey(0).value);
    // This comes to 0.5 * 1 + 0.5 * 2 = 1.5, and the slope below to 0.5 * -0.5 + 0.5 * -4 = -2.25.
    EXPECT_FLOAT_EQ(source.GetKey(0).outSlope, 0.5F * 1.0F + 0.5F * ((0.0F - 4.0F) / (0.0F - 2.0F)));
    EXPECT_FLOAT_EQ(source.GetKey(3).inSlope, 0.5F * ((1.0F - 0.0F) / (1.0F - 3.0F)) + 0.5F * (0.0F - 4.0F));
}
