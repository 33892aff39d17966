/*
 * Clears, copies and blends root-motion records by groups of fields. The copy and blend functions
 * turn the two flags and the body mask into four switches, and one shared walker hands the
 * matching transforms to each function's own arithmetic, so they agree on which fields take part.
 * The gravity weight is a plain float outside that walker and is handled separately under the root
 * switch. Copy, override and additive leave fields outside the taken groups untouched, while the
 * many-source blend clears them.
 */
#include "Runtime/Motive/Evaluation/MotionOutput.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"

#include <algorithm>

namespace motive
{
namespace
{
using math::vec4;
using math::vxform;

struct Groups
{
    bool root, motion, feet, target;
};

Groups Taken(bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    // The humanoid root bit switches on both root and target, while generic root motion switches
    // on root and motion. With rootMotion true and humanoid false the result is root and motion,
    // without feet or target, whatever the mask holds.
    const bool humanRoot = humanoid && mask.Test(kMaskRootBit);
    return {rootMotion || humanRoot, rootMotion, humanoid && HumanPoseMaskHasBothLegs(mask), humanRoot};
}

// Applies f to every xform field of the taken groups.
template <class F>
void ForTakenXforms(const Groups& g, MuscleClipMotionOutput& d, const MuscleClipMotionOutput& s, F&& f)
{
    // Destination and source may be the same record, as in the final pass of BlendMotionOutputs,
    // so a callback must cope with d and s naming one xform.
    if (g.root)
        f(d.m_DX, s.m_DX);
    if (g.motion)
    {
        f(d.m_MotionX, s.m_MotionX);
        f(d.m_MotionStartX, s.m_MotionStartX);
        f(d.m_MotionStopX, s.m_MotionStopX);
    }
    if (g.feet)
    {
        f(d.m_PrevRootX, s.m_PrevRootX);
        f(d.m_PrevLeftFootX, s.m_PrevLeftFootX);
        f(d.m_PrevRightFootX, s.m_PrevRightFootX);
    }
    if (g.target)
        f(d.m_TargetX, s.m_TargetX);
}
} // namespace

void ResetMotionOutput(MuscleClipMotionOutput& output)
{
    output = MuscleClipMotionOutput();
}

void CopyMotionOutput(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source, bool rootMotion,
                      bool humanoid, const HumanPoseMask& mask)
{
    const Groups g = Taken(rootMotion, humanoid, mask);
    ForTakenXforms(g, destination, source, [](xform& d, const xform& s) { d = s; });
    if (g.root)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void BlendMotionOutputs(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput* const* sources,
                        const float* weights, uint32_t count, bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    xform cleared;
    // An accumulator has to start from four zeros: an identity rotation here would enter the sum
    // as an extra source of weight 1.
    cleared.q = {0, 0, 0, 0};
    for (xform* x : {&destination.m_DX, &destination.m_MotionX, &destination.m_MotionStartX, &destination.m_MotionStopX,
                     &destination.m_PrevRootX, &destination.m_PrevLeftFootX, &destination.m_PrevRightFootX,
                     &destination.m_TargetX})
        *x = cleared;
    destination.m_GravityWeight = 0.0F;

    const Groups g = Taken(rootMotion, humanoid, mask);
    float sum = 0.0F;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        const vec4 vw = math::Splat(w);
        sum += w;
        ForTakenXforms(g, destination, *sources[i],
                       [&](xform& d, const xform& s)
                       {
                           // A quaternion and its negative are the same rotation, so the source is
                           // brought to the sign of the running sum first. Without that, two
                           // nearly equal rotations could cancel out.
                           const vec4 q = math::Load(d.q);
                           d.t = math::Store(math::Load(d.t) + vw * math::Load(s.t));
                           d.q = math::Store(q + vw * math::QuatSameHemisphere(q, math::Load(s.q)));
                       });
        if (g.root)
            destination.m_GravityWeight += w * sources[i]->m_GravityWeight;
    }
    // Weights 0.25 and 0.5 leave a fill of 0.25, which goes to the w component and pulls the
    // rotation toward identity. With no sources the fill is 1 and the zero quaternion becomes
    // identity. Translations stay the raw weighted sum.
    const float fill = std::clamp(1.0F - sum, 0.0F, 1.0F);
    ForTakenXforms(g, destination, destination,
                   [&](xform& d, const xform&) {
                       d.q = math::Store(math::Normalize4(math::Load(d.q) + vec4{0, 0, 0, fill}));
                   });
    // Gravity becomes a weighted mean: weights 0.25 and 0.5 on gravities 1 and 0 give 0.25 / 0.75,
    // about 0.33. A zero sum skips the division.
    if (g.root && sum > 0.0F)
        destination.m_GravityWeight /= sum;
}

void OverrideMotionOutput(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source, float weight,
                          bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    // Full weight is an exact replacement, and BlendXform thus gets no weight of 1 or above.
    if (weight >= 1.0F)
    {
        CopyMotionOutput(destination, source, rootMotion, humanoid, mask);
        return;
    }
    const Groups g = Taken(rootMotion, humanoid, mask);
    const vec4 w = math::Splat(weight);
    ForTakenXforms(g, destination, source,
                   [&](xform& d, const xform& s)
                   { d = math::Store(math::BlendXform(math::Load(d), math::Load(s), w)); });
    if (g.root)
        destination.m_GravityWeight += weight * (source.m_GravityWeight - destination.m_GravityWeight);
}

void AdditiveMotionOutput(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source, float weight,
                          bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    const Groups g = Taken(rootMotion, humanoid, mask);
    const vec4 w = math::Splat(weight);
    // The source is weighted on its own and then multiplied on the right, so it acts within the
    // destination's frame. Swapping the operands would apply it in the outer frame instead.
    ForTakenXforms(g, destination, source,
                   [&](xform& d, const xform& s)
                   { d = math::Store(math::XformMul(math::Load(d), math::WeightXform(math::Load(s), w))); });
    if (g.root)
        destination.m_GravityWeight += weight * source.m_GravityWeight;
}
} // namespace motive
