#include "Runtime/Motive/Evaluation/HumanPoseOps.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace motive
{
namespace
{
using math::vec4;
using math::vxform;

constexpr int kFingerValueCount = HandPose::kDoFCount;

// Applies f to the root and each goal transform of the poses.
template <class F> void ForTransforms(HumanPose& out, const HumanPose& a, const HumanPose& b, F&& f)
{
    for (int g = 0; g < kHumanGoalCount; ++g)
        out.m_GoalArray[g].m_X = f(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    out.m_RootX = f(a.m_RootX, b.m_RootX);
}

template <class F> void ForValues(HumanPose& out, const HumanPose& a, const HumanPose& b, F&& f)
{
    for (int m = 0; m < kHumanMuscleCount; ++m)
        out.m_DoFArray[m] = f(a.m_DoFArray[m], b.m_DoFArray[m]);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = f(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        out.m_RightHandPose.m_DoFArray[i] = f(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
}

xform WeightedX(const xform& x, float w)
{
    return math::Store(math::WeightXform(math::Load(x), math::Splat(w)));
}

bool IsFull(const HumanPoseMask& mask)
{
    const HumanPoseMask full = HumanPoseMask::Full();
    return mask.word1 == full.word1 && mask.word0 == full.word0;
}

// Reflection of a transform across the x = 0 plane.
vxform ReflectPose(const vxform& x)
{
    return {x.t * vec4{-1, 1, 1, 1}, x.q * vec4{1, -1, -1, 1}, x.s};
}
} // namespace

void HumanPoseClear(HumanPose& pose)
{
    const xform identity;
    pose.m_RootX = identity;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = identity;
    std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 0.0F);
    std::fill(std::begin(pose.m_LeftHandPose.m_DoFArray), std::end(pose.m_LeftHandPose.m_DoFArray), 0.0F);
    std::fill(std::begin(pose.m_RightHandPose.m_DoFArray), std::end(pose.m_RightHandPose.m_DoFArray), 0.0F);
}

void HandPoseCopyValues(const HandPose& source, HandPose& destination)
{
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), destination.m_DoFArray);
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool valuesOnly)
{
    if (!valuesOnly)
    {
        destination.m_RootX = source.m_RootX;
        for (int g = 0; g < kHumanGoalCount; ++g)
            destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
    }
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), destination.m_DoFArray);
    HandPoseCopyValues(source.m_LeftHandPose, destination.m_LeftHandPose);
    HandPoseCopyValues(source.m_RightHandPose, destination.m_RightHandPose);
}

void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (IsFull(mask))
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    for (int m = 0; m < kHumanMuscleCount; ++m)
        destination.m_DoFArray[m] = mask.Test(kMaskFirstMuscleBit + uint32_t(m)) ? source.m_DoFArray[m] : 0.0F;
    const bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        destination.m_LeftHandPose.m_DoFArray[i] = left ? source.m_LeftHandPose.m_DoFArray[i] : 0.0F;
        destination.m_RightHandPose.m_DoFArray[i] = right ? source.m_RightHandPose.m_DoFArray[i] : 0.0F;
    }
    for (int g = 0; g < kHumanGoalCount; ++g)
        destination.m_GoalArray[g].m_X =
            mask.Test(kMaskFirstGoalBit + uint32_t(g)) ? source.m_GoalArray[g].m_X : xform();
    destination.m_RootX = mask.Test(kMaskRootBit) ? source.m_RootX : xform();
}

void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    ForTransforms(out, a, b,
                  [](const xform& x, const xform& y)
                  { return math::Store(math::XformMul(math::Load(x), math::Load(y))); });
    ForValues(out, a, b, [](float x, float y) { return x + y; });
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    ForTransforms(out, a, b,
                  [](const xform& x, const xform& y)
                  {
                      const vxform vx = math::Load(x), vy = math::Load(y);
                      const vec4 inv = math::QuatConj(vy.q);
                      return math::Store(vxform{math::QuatRotate(inv, vx.t - vy.t),
                                                math::Normalize4(math::QuatMul(inv, vx.q)), math::Splat(1.0F)});
                  });
    ForValues(out, a, b, [](float x, float y) { return x - y; });
}

void HumanPoseWeight(HumanPose& out, const HumanPose& source, float weight)
{
    ForTransforms(out, source, source, [weight](const xform& x, const xform&) { return WeightedX(x, weight); });
    ForValues(out, source, source, [weight](float x, float) { return x * weight; });
}

void HumanPoseWeightedSum(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    vxform sums[kHumanGoalCount + 1];
    for (vxform& s : sums)
        s = {math::Splat(0.0F), math::Splat(0.0F), math::Splat(0.0F)};
    std::fill(std::begin(out.m_DoFArray), std::end(out.m_DoFArray), 0.0F);
    std::fill(std::begin(out.m_LeftHandPose.m_DoFArray), std::end(out.m_LeftHandPose.m_DoFArray), 0.0F);
    std::fill(std::begin(out.m_RightHandPose.m_DoFArray), std::end(out.m_RightHandPose.m_DoFArray), 0.0F);

    float total = 0.0F;
    for (uint32_t i = 0; i < count; ++i)
    {
        const HumanPose& pose = *poses[i];
        const float w = weights[i];
        const vec4 vw = math::Splat(w);
        ForValues(out, out, pose, [w](float acc, float v) { return acc + w * v; });
        for (int g = 0; g <= kHumanGoalCount; ++g)
        {
            const vxform x = math::Load(g < kHumanGoalCount ? pose.m_GoalArray[g].m_X : pose.m_RootX);
            sums[g].t += vw * x.t;
            sums[g].s += vw * x.s;
            sums[g].q += vw * math::QuatSameHemisphere(sums[g].q, x.q);
        }
        total += w;
    }
    const float fill = std::min(1.0F, std::max(0.0F, 1.0F - total));
    for (int g = 0; g <= kHumanGoalCount; ++g)
    {
        sums[g].q = math::Normalize4(sums[g].q + vec4{0, 0, 0, fill});
        xform& x = g < kHumanGoalCount ? out.m_GoalArray[g].m_X : out.m_RootX;
        x = math::Store(sums[g]);
    }
}

void HumanPoseBlendMasked(HumanPose& pose, const HumanPose& source, float weight, const HumanPoseMask& mask)
{
    if (weight <= 0.0F)
        return;
    auto blend = [weight](float out, float src) { return weight < 1.0F ? (1.0F - weight) * out + weight * src : src; };
    for (int m = 0; m < kHumanMuscleCount; ++m)
        if (mask.Test(kMaskFirstMuscleBit + uint32_t(m)))
            pose.m_DoFArray[m] = blend(pose.m_DoFArray[m], source.m_DoFArray[m]);
    const bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        if (left)
            pose.m_LeftHandPose.m_DoFArray[i] =
                blend(pose.m_LeftHandPose.m_DoFArray[i], source.m_LeftHandPose.m_DoFArray[i]);
        if (right)
            pose.m_RightHandPose.m_DoFArray[i] =
                blend(pose.m_RightHandPose.m_DoFArray[i], source.m_RightHandPose.m_DoFArray[i]);
    }
    auto blendX = [weight](xform& out, const xform& src) {
        out =
            weight < 1.0F ? math::Store(math::BlendXform(math::Load(out), math::Load(src), math::Splat(weight))) : src;
    };
    for (int g = 0; g < kHumanGoalCount; ++g)
        if (mask.Test(kMaskFirstGoalBit + uint32_t(g)))
            blendX(pose.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X);
    if (mask.Test(kMaskRootBit))
        blendX(pose.m_RootX, source.m_RootX);
}

void HumanPoseAddMasked(HumanPose& pose, const HumanPose& source, float weight, const HumanPoseMask& mask)
{
    if (weight <= 0.0F)
        return;
    for (int m = 0; m < kHumanMuscleCount; ++m)
        if (mask.Test(kMaskFirstMuscleBit + uint32_t(m)))
            pose.m_DoFArray[m] += weight * source.m_DoFArray[m];
    const bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        if (left)
            pose.m_LeftHandPose.m_DoFArray[i] += weight * source.m_LeftHandPose.m_DoFArray[i];
        if (right)
            pose.m_RightHandPose.m_DoFArray[i] += weight * source.m_RightHandPose.m_DoFArray[i];
    }
    auto addX = [weight](xform& out, const xform& src)
    { out = math::Store(math::XformMul(math::Load(out), math::WeightXform(math::Load(src), math::Splat(weight)))); };
    for (int g = 0; g < kHumanGoalCount; ++g)
        if (mask.Test(kMaskFirstGoalBit + uint32_t(g)))
            addX(pose.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X);
    if (mask.Test(kMaskRootBit))
        addX(pose.m_RootX, source.m_RootX);
}

void HumanPoseMirror(HumanPose& out, const HumanPose& source)
{
    if (&out != &source)
        out = source;
    static const uint32_t kNegatedMuscles = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 7) | (1u << 8) |
                                            (1u << 10) | (1u << 11) | (1u << 13) | (1u << 15) | (1u << 17);
    for (int m = 0; m < 18; ++m)
        if ((kNegatedMuscles >> m) & 1u)
            out.m_DoFArray[m] = -out.m_DoFArray[m];
    for (int i = 0; i < 9; ++i)
        std::swap(out.m_DoFArray[34 + i], out.m_DoFArray[43 + i]);
    for (int i = 0; i < 8; ++i)
        std::swap(out.m_DoFArray[18 + i], out.m_DoFArray[26 + i]);

    for (int pair = 0; pair < 2; ++pair)
    {
        HumanGoal& a = out.m_GoalArray[2 * pair];
        HumanGoal& b = out.m_GoalArray[2 * pair + 1];
        std::swap(a.m_X, b.m_X);
        const vec4 halfTurn = pair == 0 ? vec4{0, 1, 0, 0} : vec4{0, 0, 1, 0};
        for (HumanGoal* goal : {&a, &b})
        {
            vxform x = ReflectPose(math::Load(goal->m_X));
            x.q = math::QuatMul(x.q, halfTurn);
            goal->m_X = math::Store(x);
        }
    }
    for (int i = 0; i < kFingerValueCount; ++i)
        std::swap(out.m_LeftHandPose.m_DoFArray[i], out.m_RightHandPose.m_DoFArray[i]);
    out.m_RootX = math::Store(ReflectPose(math::Load(out.m_RootX)));
}
} // namespace motive
