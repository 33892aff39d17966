// Keyframed curves: Hermite evaluation against a double-precision reference, infinity modes,
// stepped segments, caching, key editing, and the Vector3 and Quaternion variants.

#include "Runtime/Math/AnimationCurve.h"
#include "tests/Runtime/Math/MathReference.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Samples hand-built curves and compares them with values computed separately in double or known
// in closed form. ReferenceHermite gives the value inside the key range; WrapReference folds an
// outside time into that range first, so the two are chained to check the repeating infinity
// modes. A curve keeps an evaluation cache between samples, so the order in which a test samples,
// edits and resamples decides which path is exercised. Later tests edit keys, write coincident
// keys straight into storage, and repeat the stepping rules for vectors and quaternions.
constexpr float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

// AddKey returns -1 for a time that is already taken, so a key list with duplicate times fails
// here. Coincident keys have to be assigned to m_Curve directly instead.
AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        EXPECT_GE(curve.AddKey(k), 0);
    return curve;
}

// Cubic Hermite between the keys around x (x inside the key range), from the basis functions.
double ReferenceHermite(const std::vector<Keyframe>& keys, double x)
{
    size_t i = 0;
    // Stops at the last segment, so x equal to the final key time is evaluated there with u = 1.
    // An x equal to an inner key moves on to the segment that starts at it. At least two keys are
    // needed, because keys[i + 1] is read even when the loop does not run.
    while (i + 2 < keys.size() && x >= keys[i + 1].time)
        ++i;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    const double dx = double(b.time) - a.time;
    const double u = (x - a.time) / dx;
    const double u2 = u * u, u3 = u2 * u;
    // Slopes are value per unit of time while the basis works in u, hence the factor dx on both
    // slope terms.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * a.outSlope * dx + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * b.inSlope * dx;
}

// x folded into [begin, end) by whole periods (repeat) or reflected (ping-pong), in double.
double WrapReference(double x, double begin, double end, bool pingPong)
{
    const double range = end - begin;
    // fmod keeps the sign of its first argument, so adding one range and folding again brings
    // negative results up. With the range 0 to 2, x = -5 gives -1, then 1.
    if (!pingPong)
        return begin + std::fmod(std::fmod(x - begin, range) + range, range);
    // One ping-pong period is there and back, twice the range. With the range 0 to 2, x = -5 gives
    // s = 3, which lies on the way back and becomes 4 - 3 = 1.
    double s = std::fmod(std::fmod(x - begin, 2 * range) + 2 * range, 2 * range);
    return begin + (s <= range ? s : 2 * range - s);
}

// The segments last 1.5, 0.75, 1.75 and 0.5, and most inner keys have different in and out slopes,
// so using the wrong segment length or the wrong side's slope changes the result.
const std::vector<Keyframe> kWavyKeys = {Key(-1.0F, 2.0F, 0.0F, 1.5F), Key(0.5F, -1.0F, -2.0F, 0.5F),
                                         Key(1.25F, 3.0F, 4.0F, -1.0F), Key(3.0F, 0.0F, 0.25F, 0.25F),
                                         Key(3.5F, 1.0F, -3.0F, 2.0F)};
} // namespace

TEST(AnimationCurve, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(-3.0F), 0.0F);
    EXPECT_EQ(empty.Evaluate(7.0F), 0.0F);
    // With no keys the range is inverted, from plus to minus infinity, so no time lies inside it.
    EXPECT_EQ(empty.GetRange().first, kInf);
    EXPECT_EQ(empty.GetRange().second, -kInf);
    EXPECT_EQ(empty.FindIndex(0.0F), -1);

    AnimationCurve single = MakeCurve({Keyframe(1.0F, 5.0F)});
    for (float t : {-10.0F, 1.0F, 10.0F})
    {
        EXPECT_EQ(single.Evaluate(t), 5.0F) << t;
        EXPECT_EQ(single.EvaluateClamp(t), 5.0F) << t;
    }
}

TEST(AnimationCurve, SegmentsAreCubicHermite)
{
    // Linear slopes give the line; zero slopes the smooth step.
    AnimationCurve linear = MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)});
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5F), 0.5F);
    AnimationCurve smooth = MakeCurve({Keyframe(0, 0), Keyframe(1, 1)});
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5F), 0.5F);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.15625. The midpoint alone could not tell this curve from a
    // straight line, which also gives 0.5 there.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25F), 0.15625F);

    AnimationCurve curve = MakeCurve(kWavyKeys);
    // Mixed order exercises the forward and backward hint probes and the binary search.
    mathref::Random rnd(31);
    std::vector<float> times;
    for (float t = -1.0F; t < 3.5F; t += 0.0625F)
        times.push_back(t);
    // The upper bound stays short of the last key at 3.5, so infinity handling plays no part in
    // these samples.
    for (int i = 0; i < 200; ++i)
        times.push_back(rnd.Range(-1.0F, 3.4999F));
    for (float t : times)
    {
        const double expected = ReferenceHermite(kWavyKeys, t);
        EXPECT_NEAR(curve.Evaluate(t), expected, 1e-4) << t;
        EXPECT_NEAR(curve.EvaluateClamp(t), expected, 1e-4) << t;
        EXPECT_NEAR(curve.EvaluateWithoutCache(t), expected, 1e-4) << t;
    }
}

TEST(AnimationCurve, SegmentSearchAgreesWithEveryHint)
{
    const AnimationCurve curve = MakeCurve(kWavyKeys);
    const float times[] = {-1.0F, -0.5F, 0.5F, 0.6F, 1.25F, 2.0F, 3.0F, 3.25F, 3.5F};
    for (float t : times)
    {
        int expectedLeft = 0;
        // The left key is the last one whose time is not after t, so a time equal to a key selects
        // the segment starting there.
        while (expectedLeft + 1 < int(kWavyKeys.size()) && kWavyKeys[size_t(expectedLeft) + 1].time <= t)
            ++expectedLeft;
        // At the last key there is no right neighbour and both indices are the same: t = 3.5 gives
        // 4 and 4.
        const int expectedRight = std::min(expectedLeft + 1, int(kWavyKeys.size()) - 1);
        // The hint may only affect speed. For t = 0.6 the answer is 1 and 2 whether the hint is
        // -1, the right segment, or one far away.
        for (int hint = -1; hint < int(kWavyKeys.size()); ++hint)
        {
            AnimationCurve::Cache cache;
            cache.index = hint;
            // -2 is not a possible result, so an output that is left unwritten fails the
            // comparison.
            int lhs = -2, rhs = -2;
            curve.FindIndexForSampling(cache, t, lhs, rhs);
            EXPECT_EQ(lhs, expectedLeft) << "time " << t << " hint " << hint;
            EXPECT_EQ(rhs, expectedRight) << "time " << t << " hint " << hint;
        }
    }
}

TEST(AnimationCurve, InfinityModesWrapOrHold)
{
    const std::vector<Keyframe> keys = {Key(0, 0, 0, 2), Key(0.5F, 3, 1, -1), Key(2, 1, 0.5F, 0)};
    AnimationCurve curve = MakeCurve(keys);

    curve.SetPreInfinity(kScriptWrapModeLoop);
    curve.SetPostInfinity(kScriptWrapModeLoop);
    // The repeated range excludes its end: 2.0 folds to 0.0 and yields the first value, 0, not the
    // last key's 1.
    EXPECT_NEAR(curve.Evaluate(2.0F), curve.Evaluate(0.0F), 1e-6);
    EXPECT_NEAR(curve.Evaluate(5.0F), curve.Evaluate(1.0F), 1e-5);
    // The reference is given the accumulated float t itself, so rounding in the 0.1 steps reaches
    // both sides alike.
    for (float t = -5.0F; t < 9.0F; t += 0.1F)
        EXPECT_NEAR(curve.Evaluate(t), ReferenceHermite(keys, WrapReference(t, 0, 2, false)), 2e-4) << t;

    curve.SetPreInfinity(kScriptWrapModePingPong);
    curve.SetPostInfinity(kScriptWrapModePingPong);
    // With a period of 4, time 3 reflects to 1, 5 wraps to 1, and 4 is back at the start.
    EXPECT_NEAR(curve.Evaluate(3.0F), curve.Evaluate(1.0F), 1e-6);
    EXPECT_NEAR(curve.Evaluate(5.0F), curve.Evaluate(1.0F), 1e-6);
    EXPECT_NEAR(curve.Evaluate(4.0F), curve.Evaluate(0.0F), 1e-6);
    for (float t = -5.0F; t < 9.0F; t += 0.1F)
        EXPECT_NEAR(curve.Evaluate(t), ReferenceHermite(keys, WrapReference(t, 0, 2, true)), 2e-4) << t;

    curve.SetPreInfinity(kScriptWrapModeClamp);
    curve.SetPostInfinity(kScriptWrapModeClamp);
    // Clamping includes the end time, unlike looping, so 2.0 now gives the last key's value.
    EXPECT_EQ(curve.Evaluate(2.0F), 1.0F);
    EXPECT_EQ(curve.Evaluate(50.0F), 1.0F);
    EXPECT_EQ(curve.Evaluate(-50.0F), 0.0F);
    EXPECT_EQ(curve.Evaluate(-49.0F), 0.0F); // from the cached constant before the first key

    // EvaluateClamp ignores the modes.
    curve.SetPostInfinity(kScriptWrapModeLoop);
    EXPECT_EQ(curve.EvaluateClamp(5.0F), 1.0F);
    EXPECT_EQ(curve.EvaluateClamp(-5.0F), 0.0F);
}

TEST(AnimationCurve, WrapModeScriptValues)
{
    // The getters need not return what was set: 1, 0 and 3 are stored as clamp and read back as 8.
    const struct
    {
        int set;
        int read;
        int32_t stored;
    } cases[] = {{2, 2, kInternalWrapModeRepeat}, {4, 4, kInternalWrapModePingPong}, {8, 8, kInternalWrapModeClamp},
                 {1, 8, kInternalWrapModeClamp},  {0, 8, kInternalWrapModeClamp},    {3, 8, kInternalWrapModeClamp}};
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.set);
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(curve.GetPreInfinity(), c.read) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.read) << c.set;
        // Looks at the stored value as well, because the getter translates it and could hide a
        // change in the internal numbering.
        EXPECT_EQ(curve.m_PreInfinity, c.stored) << c.set;
    }
}

TEST(AnimationCurve, SteppedSegmentsHoldTheLeftValue)
{
    // The infinite in-slope of the middle key turns the segment on its left into a step. The
    // segment on its right has finite slopes and is unaffected.
    AnimationCurve curve = MakeCurve({Keyframe(0, 2), Key(1, 7, kInf, 0), Keyframe(2, 0)});
    for (float t : {0.0F, 0.3F, 0.999F})
    {
        EXPECT_EQ(curve.Evaluate(t), 2.0F) << t;
        EXPECT_EQ(curve.EvaluateClamp(t), 2.0F) << t;
        EXPECT_EQ(curve.EvaluateWithoutCache(t), 2.0F) << t;
    }
    // The step ends exactly at the right key, whose time already belongs to the next segment.
    EXPECT_EQ(curve.Evaluate(1.0F), 7.0F);

    AnimationCurve twoKeys = MakeCurve({Keyframe(0, 2), Key(1, 7, kInf, 0)});
    EXPECT_EQ(twoKeys.Evaluate(1.0F), 7.0F); // clamp post-infinity reaches the second value
    twoKeys.SetPostInfinity(kScriptWrapModePingPong);
    EXPECT_EQ(twoKeys.Evaluate(1.5F), 2.0F); // uncached path, reflected into the stepped segment

    // An infinite slope on either side of the segment is enough; here it is the left key's
    // out-slope.
    Keyframe lhs = Key(0, 1, 0, kInf);
    Keyframe rhs = Key(1, 4, 0, 0);
    float value = 3.0F;
    float slope = 0.5F;
    AnimationCurve::SetStepValue(lhs, rhs, value);
    AnimationCurve::SetStepSlope(lhs, rhs, slope);
    EXPECT_EQ(value, 1.0F);
    EXPECT_EQ(slope, kInf);
    // With both facing slopes finite the helpers leave their argument alone, so 3.0 and 0.5 must
    // survive.
    lhs.outSlope = 0.0F;
    value = 3.0F;
    slope = 0.5F;
    AnimationCurve::SetStepValue(lhs, rhs, value);
    AnimationCurve::SetStepSlope(lhs, rhs, slope);
    EXPECT_EQ(value, 3.0F);
    EXPECT_EQ(slope, 0.5F);
}

TEST(AnimationCurve, ZeroLengthSegmentsNeverDivideByZero)
{
    // Keys assigned directly, two of them at the same time.
    AnimationCurve curve;
    const Keyframe keys[] = {Keyframe(0, 0), Keyframe(1, 1), Keyframe(1, 5)};
    curve.m_Curve.Assign(keys, keys + 3);
    curve.Init();

    AnimationCurve::Cache cache;
    // Segment 1 to 2 has no duration. Its constant term holds the left value, 1, and the other
    // coefficients must stay finite although the slope formula would divide by zero.
    curve.CalculateCacheData(cache, 1, 2, 0.0F);
    EXPECT_EQ(cache.time, 1.0F);
    EXPECT_EQ(cache.timeEnd, 1.0F);
    EXPECT_EQ(cache.coeff[3], 1.0F);
    for (float c : cache.coeff)
        EXPECT_TRUE(std::isfinite(c));
    // Of two keys at the same time the later one starts the segment being sampled, so 5 is
    // returned and not 1.
    EXPECT_EQ(curve.EvaluateWithoutCache(1.0F), 5.0F);
    EXPECT_TRUE(std::isfinite(curve.Evaluate(1.0F)));

    // All keys at one time with repeating ends: no period to wrap by, and no NaN.
    AnimationCurve flat;
    const Keyframe same[] = {Keyframe(1, 2), Keyframe(1, 3)};
    flat.m_Curve.Assign(same, same + 2);
    flat.SetPreInfinity(kScriptWrapModeLoop);
    flat.SetPostInfinity(kScriptWrapModeLoop);
    for (float t : {-4.0F, 1.0F, 6.0F})
        EXPECT_TRUE(std::isfinite(flat.Evaluate(t))) << t;
    flat.SetPostInfinity(kScriptWrapModePingPong);
    EXPECT_TRUE(std::isfinite(flat.Evaluate(6.0F)));
}

TEST(AnimationCurve, KeyEditingKeepsOrderAndResetsCaches)
{
    AnimationCurve curve;
    // AddKey returns the position after sorting by time: 2 lands at 0, then 0 goes in front of it,
    // 1 between them, and 3 at the end.
    EXPECT_EQ(curve.AddKey(Keyframe(2, 20)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0, 0)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 10)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(3, 30)), 3);
    curve.Evaluate(2.5F); // warm the cache
    // An infinite cache time marks an empty cache.
    EXPECT_NE(curve.GetEvaluationCache().time, kInf);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 99)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(1).value, 10.0F);
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf); // reset even when nothing was inserted

    // A newly added key changes the answer inside a previously cached segment.
    const float before = curve.Evaluate(2.5F);
    curve.AddKey(Keyframe(2.5F, -100));
    EXPECT_EQ(curve.Evaluate(2.5F), -100.0F);
    EXPECT_NE(before, -100.0F);

    // The keys are now at 0, 1, 2, 2.5 and 3. FindIndex gives a key's own time to the segment
    // ending there, so 1 yields 0, whereas FindIndexForSampling would choose the segment starting
    // there. Both end keys and anything beyond them yield -1.
    const struct
    {
        float time;
        int index;
    } finds[] = {{-1, -1}, {0, -1}, {0.5F, 0}, {1, 0}, {1.5F, 1}, {2.5F, 2}, {2.75F, 3}, {3, -1}, {4, -1}};
    for (const auto& f : finds)
        EXPECT_EQ(curve.FindIndex(f.time), f.index) << f.time;

    // The end index is exclusive: keys 1 and 2, at times 1 and 2, are removed.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).time, 0.0F);
    EXPECT_EQ(curve.GetKey(1).time, 2.5F);
    EXPECT_EQ(curve.GetKey(2).time, 3.0F);
    EXPECT_EQ(curve.GetRange().first, 0.0F);
    EXPECT_EQ(curve.GetRange().second, 3.0F);

    {
        LogCapture log;
        // A range reaching past the keys is logged and removes nothing, not even the one key it
        // overlaps.
        curve.RemoveKeys(2, 5);
        EXPECT_TRUE(log.Contains("RemoveKeys range 2..5 is outside the 3 keys"));
    }
    EXPECT_EQ(curve.GetKeyCount(), 3);
}

TEST(AnimationCurve, ScaleTimeStretchesTheShape)
{
    AnimationCurve original = MakeCurve(kWavyKeys);
    AnimationCurve scaled = MakeCurve(kWavyKeys);
    // Slopes must be divided by the factor while times are multiplied, otherwise slope times
    // duration would double and bend the curve.
    scaled.ScaleTime(2.0F);
    for (float t = -1.0F; t <= 3.5F; t += 0.125F)
        EXPECT_NEAR(scaled.Evaluate(2.0F * t), original.Evaluate(t), 1e-5) << t;
}

TEST(AnimationCurve, VectorCurvesStepPerComponent)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 1, 2));
    KeyframeTpl<Vector3f> b(1, Vector3f(4, 5, 6));
    a.outSlope = Vector3f(0, kInf, 0);
    curve.AddKey(a);
    curve.AddKey(b);
    const Vector3f mid = curve.EvaluateClamp(0.5F);
    EXPECT_FLOAT_EQ(mid.x, 2.0F); // smooth step halfway
    EXPECT_EQ(mid.y, 1.0F);       // held
    EXPECT_FLOAT_EQ(mid.z, 4.0F);
    // Past the last key the held component reaches the right value too.
    EXPECT_EQ(curve.EvaluateClamp(2.0F), Vector3f(4, 5, 6));
    EXPECT_EQ(curve.EvaluateClamp(-2.0F), Vector3f(0, 1, 2));

    Vector3f value(9, 9, 9);
    AnimationCurveVec3::SetStepValue(a, b, value);
    EXPECT_EQ(value, Vector3f(9, 1, 9));
    Vector3f slope(1, 1, 1);
    AnimationCurveVec3::SetStepSlope(a, b, slope);
    EXPECT_EQ(slope, Vector3f(1, kInf, 1));
}

TEST(AnimationCurve, QuaternionCurvesStepAsAWhole)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> a(0, Quaternionf(0, 0, 0, 1));
    KeyframeTpl<Quaternionf> b(2, Quaternionf(1, 0, 0, 0));
    curve.AddKey(a);
    curve.AddKey(b);
    const Quaternionf smooth = curve.EvaluateClamp(1.0F);
    EXPECT_FLOAT_EQ(smooth.x, 0.5F); // per component, not normalised
    EXPECT_FLOAT_EQ(smooth.w, 0.5F);

    AnimationCurveQuat stepped;
    // Unlike a vector, a quaternion holds all four components when a single one is stepped.
    b.inSlope.z = kInf; // one component of the right key's in-slope
    stepped.AddKey(a);
    stepped.AddKey(b);
    EXPECT_EQ(stepped.EvaluateClamp(1.0F), Quaternionf(0, 0, 0, 1));

    Quaternionf value(5, 5, 5, 5);
    AnimationCurveQuat::SetStepValue(a, b, value);
    EXPECT_EQ(value, Quaternionf(0, 0, 0, 1));
    // Slopes are still handled per component: only z becomes infinite, although the value above
    // was replaced whole.
    Quaternionf slope(1, 1, 1, 1);
    AnimationCurveQuat::SetStepSlope(a, b, slope);
    EXPECT_EQ(slope, Quaternionf(1, 1, kInf, 1));
}

TEST(AnimationCurve, CopiesOwnTheirKeys)
{
    AnimationCurve a = MakeCurve({Keyframe(0, 1), Keyframe(1, 2)});
    AnimationCurve b = a;
    // Adding to the copy must leave the source at two keys, which shows that the key storage is
    // not shared.
    b.AddKey(Keyframe(0.5F, 10));
    EXPECT_EQ(a.GetKeyCount(), 2);
    EXPECT_EQ(b.GetKeyCount(), 3);
    a = b;
    EXPECT_EQ(a.GetKeyCount(), 3);
    AnimationCurve moved = std::move(a);
    EXPECT_EQ(moved.GetKey(1).value, 10.0F);
    // The memory label must survive the copy, the assignment and the move.
    EXPECT_EQ(moved.m_Curve.Label(), kMemDynamicArray);
}
