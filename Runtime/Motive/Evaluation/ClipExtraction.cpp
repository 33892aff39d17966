/*
 * Maps the slots of a clip's index array to curve values and builds transforms and poses from
 * them. ReadXform and FillPose take the value source as a callable, so live sampling, a buffer of
 * sampled values and the stored start values share one slot layout and one set of defaults. The
 * transform getters sample through the caller's ClipMemory and move its stream position, while the
 * two pose functions read ready values and need no ClipMemory.
 */
#include "Runtime/Motive/Evaluation/ClipExtraction.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"

namespace motive
{
namespace
{
// Seven slots as an xform: missing translation lanes 0, missing rotation w 1, scale 1.
template <class Read> xform ReadXform(const ClipMuscleConstant& clip, int firstSlot, Read&& read)
{
    float lanes[7];
    for (int i = 0; i < 7; ++i)
    {
        // A negative index means that the slot has no curve, so read is not called and the lane
        // takes its default.
        const int32_t index = clip.m_IndexArray[firstSlot + i];
        lanes[i] = index >= 0 ? read(uint32_t(index)) : (i == 6 ? 1.0F : 0.0F);
    }
    xform x;
    x.t = {lanes[0], lanes[1], lanes[2], 0.0F};
    // Each lane comes from its own curve, so the four together need not have unit length until
    // normalised here.
    x.q = math::Store(math::Normalize4(math::vec4{lanes[3], lanes[4], lanes[5], lanes[6]}));
    return x;
}

xform SampleXform(const ClipMuscleConstant& clip, float time, ClipMemory& memory, int firstSlot)
{
    if (clip.m_Clip.IsNull())
        return ReadXform(clip, firstSlot, [](uint32_t) { return 0.0F; });
    const Clip& curves = *clip.m_Clip;
    // All lanes use the same time: the first streamed curve moves the cache there, and the others
    // find it already in place.
    return ReadXform(clip, firstSlot, [&](uint32_t index) { return EvaluateClipAtIndex(curves, time, memory, index); });
}

template <class Read> void FillPose(const ClipMuscleConstant& clip, HumanPose& pose, Read&& read)
{
    auto value = [&](int slot)
    {
        const int32_t index = clip.m_IndexArray[slot];
        return index >= 0 ? read(uint32_t(index)) : 0.0F;
    };
    pose.m_RootX = ReadXform(clip, kRootSlot, read);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        // Goals lie seven slots apart, so goal 2 starts at slot 14 + 7 * 2 = 28.
        const xform x = ReadXform(clip, kGoalSlot + 7 * g, read);
        pose.m_GoalArray[g].m_X.t = x.t;
        pose.m_GoalArray[g].m_X.q = x.q;
    }
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = value(kMuscleSlot + m);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kLeftHandSlot + i);
        pose.m_RightHandPose.m_DoFArray[i] = value(kRightHandSlot + i);
    }
}
} // namespace

void GetMotionX(xform& out, const ClipMuscleConstant& clip, float time, ClipMemory& memory)
{
    out = SampleXform(clip, time, memory, kMotionSlot);
}

void GetRootX(xform& out, const ClipMuscleConstant& clip, float time, ClipMemory& memory)
{
    out = SampleXform(clip, time, memory, kRootSlot);
}

void GetGoalX(xform& out, const ClipMuscleConstant& clip, float time, ClipMemory& memory, int goal)
{
    out = SampleXform(clip, time, memory, kGoalSlot + 7 * goal);
}

// One mapped slot is enough; the remaining lanes then take the defaults of ReadXform.
bool HasMotionCurves(const ClipMuscleConstant& clip)
{
    for (int i = 0; i < 7; ++i)
        if (clip.m_IndexArray[kMotionSlot + i] != -1)
            return true;
    return false;
}

// The indices are not checked here, so values must reach the highest curve index the slots name.
void HumanPoseFromClipValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose)
{
    FillPose(clip, pose, [values](uint32_t index) { return values[index]; });
}

void HumanPoseFromValueDeltas(const ClipMuscleConstant& clip, const BlobArray<ValueDelta>& deltas, HumanPose& pose)
{
    // A curve without a stored delta reads as 0, just like an unmapped slot.
    FillPose(clip, pose, [&deltas](uint32_t index) { return index < deltas.m_Count ? deltas[index].m_Start : 0.0F; });
}

// The offsets of the leaf and of the clip add up, and the whole cycle count is dropped.
float LeafClipTime(const ClipMuscleConstant& clip, const MuscleClipInput& input, float normalizedTime, float& u)
{
    float cycles = 0.0F;
    return ComputeClipTime(normalizedTime, clip.m_StartTime, clip.m_StopTime, input.cycleOffset + clip.m_CycleOffset,
                           clip.m_LoopTime, input.reverse != 0, u, cycles);
}

// Leaves the stream position at the previous time, so sampling a later time afterwards reads on
// from there instead of rescanning.
void SetPreviousFromClip(const ClipMuscleConstant& clip, const MuscleClipInput& input, MuscleClipMotionOutput& motion,
                         ClipMemory& memory)
{
    float u = 0.0F;
    const float time = LeafClipTime(clip, input, input.previousTime, u);
    GetRootX(motion.m_PrevRootX, clip, time, memory);
    GetGoalX(motion.m_PrevLeftFootX, clip, time, memory, 0);
    GetGoalX(motion.m_PrevRightFootX, clip, time, memory, 1);
}
} // namespace motive
