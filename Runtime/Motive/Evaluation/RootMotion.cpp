/*
 * Turns one step of a clip into root motion, in a generic and a humanoid form. Both derive a
 * motion transform for the previous and the current time, and a shared step function takes the
 * difference, going through the loop ends when the clip wraps. The humanoid form also re-expresses
 * the pose, its goals, the previous feet and the match target relative to the current motion, and
 * mirrors them last. It overwrites the previous feet in the record it read them from, so these
 * must be supplied anew before another call.
 */
#include "Runtime/Motive/Evaluation/RootMotion.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanPoseOps.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"

#include <algorithm>
#include <cmath>

namespace motive
{
namespace
{
using math::vec4;
using math::vxform;

vxform L(const xform& x)
{
    return math::Load(x);
}
xform S(const vxform& x)
{
    return math::Store(x);
}

vxform Mul(const vxform& a, const vxform& b)
{
    return math::XformMul(a, b);
}
vxform Inv(const vxform& a)
{
    return math::XformInverse(a);
}
// Gives b as seen from a, the transform d for which a * d = b.
vxform InvMul(const vxform& a, const vxform& b)
{
    return Mul(Inv(a), b);
}
vxform W(const vxform& x, float u)
{
    return math::WeightXform(x, math::Splat(u));
}

// The step from the previous to the current motion, wrapping through the loop ends.
vxform StepDelta(bool loop, float previousTime, float time, float uPrev, float uCur, const vxform& prev,
                 const vxform& cur, const vxform& loopStart, const vxform& loopEnd)
{
    // Equal times return an exact identity instead of the rounding residue of an inverse
    // multiplied by its own transform.
    if (!loop)
        return previousTime == time ? math::XformIdentity() : InvMul(prev, cur);
    // A phase change of more than half a cycle is read as a wrap, so a step has to stay within
    // half a cycle for its direction to come out right.
    const float d = std::fabs(uCur - uPrev);
    if (d <= 0.5F)
        return uCur == uPrev ? math::XformIdentity() : InvMul(prev, cur);
    // The repeated test matters for a NaN distance, which fails both comparisons and falls through
    // to the identity at the end.
    if (d > 0.5F)
    {
        // Forward wrap, such as phase 0.9 to 0.1: the travel from prev to the loop end, followed
        // by the travel from the loop start to cur.
        if (uCur < uPrev)
            return Mul(InvMul(prev, loopEnd), InvMul(loopStart, cur));
        // Backward wrap, such as 0.1 to 0.9: back to the loop start, then from the loop end back
        // to cur.
        if (uCur > uPrev)
            return Mul(InvMul(prev, loopStart), InvMul(loopEnd, cur));
    }
    return math::XformIdentity();
}

vxform ReflectMotion(const vxform& x)
{
    // Reflection in the plane x = 0: the sideways offset and the turns about y and z change sign,
    // while the turn about x stays. A yaw of 30 degrees becomes -30, and reflecting twice restores
    // the input.
    return {x.t * vec4{-1, 1, 1, 1}, x.q * vec4{1, -1, -1, 1}, x.s};
}
} // namespace

void EvaluateGenericRootMotion(const ClipMuscleConstant& clip, const MuscleClipInput& input,
                               MuscleClipMotionOutput& motion, ClipMemory& memory)
{
    // Written before the early return, so a clip without this motion slot yields no movement. On
    // that path the record's start and stop keep their earlier values.
    motion.m_DX = xform();
    motion.m_MotionX = xform();
    if (clip.m_IndexArray[kMotionSlot] == -1)
        return;

    float uPrev = 0.0F, uCur = 0.0F;
    const float timePrev = LeafClipTime(clip, input, input.previousTime, uPrev);
    const float timeCur = LeafClipTime(clip, input, input.time, uCur);
    xform sampled;
    GetMotionX(sampled, clip, timePrev, memory);
    vxform prev = L(sampled);
    GetMotionX(sampled, clip, timeCur, memory);
    vxform cur = L(sampled);
    vxform start = L(clip.m_MotionStartX);
    vxform stop = L(clip.m_MotionStopX);
    vxform* all[] = {&prev, &cur, &start, &stop};

    for (vxform* x : all)
        x->q = math::QuatYaw(x->q);

    // This must be a copy: start is itself in the list, and stop, handled after it, still needs
    // the unchanged reference. With a start height of 1.2 and a current height of 1.5, the set
    // flag gives 0 and 0.3.
    const vxform reference = start;
    for (vxform* x : all)
    {
        if (clip.m_KeepOriginalPositionY)
            x->t[1] -= reference.t[1];
        if (clip.m_KeepOriginalPositionXZ)
        {
            x->t[0] -= reference.t[0];
            x->t[2] -= reference.t[2];
        }
        if (clip.m_KeepOriginalOrientation)
            x->q = math::QuatMul(math::QuatConj(reference.q), x->q);
    }

    const vec4 offset = math::OrientationOffsetQuat(clip.m_OrientationOffsetY);
    for (vxform* x : all)
    {
        // The level is added after the reference was taken out, so with m_KeepOriginalPositionY
        // set the start height ends up as exactly m_Level.
        x->q = math::QuatMul(offset, x->q);
        x->t[1] += clip.m_Level;
    }

    // A component with its loop-blend flag set is pinned to the start value in the other three
    // transforms, so it adds nothing to the step. Start is left out because it supplies the
    // values, which already include offset and level.
    for (vxform* x : {&prev, &cur, &stop})
    {
        if (clip.m_LoopBlendOrientation)
            x->q = start.q;
        if (clip.m_LoopBlendPositionY)
            x->t[1] = start.t[1];
        if (clip.m_LoopBlendPositionXZ)
        {
            x->t[0] = start.t[0];
            x->t[2] = start.t[2];
        }
    }

    cur.s = math::Splat(1.0F);
    motion.m_MotionX = S(cur);
    motion.m_MotionStartX = S(start);
    motion.m_MotionStopX = S(stop);

    vxform delta = StepDelta(clip.m_LoopTime, input.previousTime, input.time, uPrev, uCur, prev, cur, start, stop);
    // Dividing y by w and normalising (0, y/w, 0, 1) keeps just the turn about the vertical axis:
    // y 0.6 and w 0.8 give 0.75, then 0.6 and 0.8 again. At a half turn w is 0, and the tiny
    // substitute avoids a division by zero while still ending close to a half turn.
    const float w = delta.q[3] == 0.0F ? 0.000001F : delta.q[3];
    vec4 q{0.0F, delta.q[1] * math::Rcp(w), 0.0F, 0.0F};
    // Pinned components should already cancel in the step; the explicit zeros remove rounding
    // residue that would otherwise add up over many steps.
    if (clip.m_LoopBlendPositionY)
        delta.t[1] = 0.0F;
    if (clip.m_LoopBlendPositionXZ)
    {
        delta.t[0] = 0.0F;
        delta.t[2] = 0.0F;
    }
    if (clip.m_LoopBlendOrientation)
        q[1] = 0.0F;
    q[3] = 1.0F;
    delta.q = math::Normalize4(q);
    motion.m_DX = S(delta);
}

void EvaluateMuscleClipMotion(const ClipMuscleConstant& clip, const MuscleClipInput& input, const ClipOutput& values,
                              MuscleClipMotionOutput& motion, HumanPose& pose, ClipMemory& memory)
{
    // Target 0 is the motion itself, 1 the body root, and 2 to 5 stand for goals 0 to 3. The clamp
    // keeps the goal index derived below within range.
    const int32_t targetIndex = std::clamp(input.targetIndex, 0, 5);
    const bool targetAtEnd = input.targetTime == 1.0F;

    float uPrev = 0.0F, uCur = 0.0F, uTarget = 1.0F;
    const float timePrev = LeafClipTime(clip, input, input.previousTime, uPrev);
    const float timeCur = LeafClipTime(clip, input, input.time, uCur);
    // A target time of exactly 1 means the clip's end: it bypasses LeafClipTime, and uTarget keeps
    // its initial 1.
    const float timeTarget = targetAtEnd ? clip.m_StopTime : LeafClipTime(clip, input, input.targetTime, uTarget);

    HumanPoseInit(pose);
    HumanPoseFromClipValues(clip, values.values, pose);
    const vxform root = L(pose.m_RootX);

    // A mirror request on a clip that is itself marked as mirrored cancels out.
    const bool mirror = (input.mirror != 0) != clip.m_Mirror;

    // Sampling sees the unmirrored clip and the result is reflected at the end, so a mirrored
    // request has to read the opposite side. The XOR swaps goals 0 and 1, and 2 and 3: target 2
    // then samples goal 1.
    int goalIndex = targetIndex - 2;
    if (targetIndex >= 2 && mirror)
        goalIndex ^= 1;
    xform sampled;
    vxform targetRoot = L(clip.m_StartX);
    if (!targetAtEnd)
    {
        GetRootX(sampled, clip, timeTarget, memory);
        targetRoot = L(sampled);
    }
    vxform targetGoal = math::XformIdentity();
    if (targetIndex >= 2)
    {
        GetGoalX(sampled, clip, timeTarget, memory, goalIndex);
        targetGoal = L(sampled);
    }

    const vxform start = L(clip.m_StartX);
    vxform motionPrev, motionCur, loopStart, loopEnd, motionTarget;
    const bool hasMotion = HasMotionCurves(clip);
    if (hasMotion)
    {
        GetMotionX(sampled, clip, timePrev, memory);
        motionPrev = L(sampled);
        GetMotionX(sampled, clip, timeCur, memory);
        motionCur = L(sampled);
        loopStart = L(clip.m_MotionStartX);
        loopEnd = L(clip.m_MotionStopX);
        motionTarget = loopEnd;
        if (!targetAtEnd)
        {
            GetMotionX(sampled, clip, timeTarget, memory);
            motionTarget = L(sampled);
        }
    }
    else
    {
        // Foot transforms are relative to x, so they are multiplied by it before heights are
        // compared. A root at 1.0 with feet reaching 0.1 and 0.05 gives 0.05.
        auto height = [&](const vxform& x, const vxform& leftFoot, const vxform& rightFoot)
        {
            float h = x.t[1];
            if (clip.m_HeightFromFeet)
                h = std::min({h, Mul(x, leftFoot).t[1], Mul(x, rightFoot).t[1]});
            return h;
        };
        const vxform startLeft = L(clip.m_LeftFootStartX), startRight = L(clip.m_RightFootStartX);
        const float startHeight = height(start, startLeft, startRight);
        const vec4 offset = math::OrientationOffsetQuat(clip.m_OrientationOffsetY);
        const vec4 startYawInverse = math::QuatConj(math::QuatYaw(start.q));
        // Reduces a body transform to a motion transform: heading, horizontal position and height,
        // with unit scale. A height of 1.1 with a start height of 1.0 and a level of 0.2 gives 0.3
        // when the original height is kept, and 1.3 otherwise.
        auto adjusted = [&](const vxform& x, const vxform& leftFoot, const vxform& rightFoot)
        {
            vec4 q = math::QuatYaw(x.q);
            if (clip.m_KeepOriginalOrientation)
                q = math::QuatMul(q, startYawInverse);
            q = math::QuatMul(q, offset);
            vec4 t = x.t;
            if (clip.m_KeepOriginalPositionXZ)
            {
                t[0] -= start.t[0];
                t[2] -= start.t[2];
            }
            t[1] = height(x, leftFoot, rightFoot) - (clip.m_KeepOriginalPositionY ? startHeight : 0.0F) + clip.m_Level;
            t[3] = 0.0F;
            return vxform{t, q, math::Splat(1.0F)};
        };
        const vxform startAdjusted = adjusted(start, startLeft, startRight);
        auto motionOf = [&](const vxform& x, const vxform& leftFoot, const vxform& rightFoot)
        {
            vxform m = adjusted(x, leftFoot, rightFoot);
            if (clip.m_LoopBlendOrientation)
                m.q = startAdjusted.q;
            if (clip.m_LoopBlendPositionY)
                m.t[1] = startAdjusted.t[1];
            if (clip.m_LoopBlendPositionXZ)
            {
                m.t[0] = startAdjusted.t[0];
                m.t[2] = startAdjusted.t[2];
            }
            return m;
        };
        // Needs the previous root and feet as they were passed in, so it has to come before the
        // feet are overwritten further down.
        motionPrev = motionOf(L(motion.m_PrevRootX), L(motion.m_PrevLeftFootX), L(motion.m_PrevRightFootX));
        motionCur = motionOf(root, L(pose.m_GoalArray[0].m_X), L(pose.m_GoalArray[1].m_X));
        loopStart = loopEnd = motionOf(start, startLeft, startRight);
        vxform targetLeft = math::XformIdentity(), targetRight = math::XformIdentity();
        // The two extra samples are needed just when height looks at the feet; otherwise the
        // identities are passed along unread.
        if (clip.m_HeightFromFeet)
        {
            GetGoalX(sampled, clip, timeTarget, memory, 0);
            targetLeft = L(sampled);
            GetGoalX(sampled, clip, timeTarget, memory, 1);
            targetRight = L(sampled);
        }
        motionTarget = motionOf(targetRoot, targetLeft, targetRight);
    }

    // Loop correction: C carries the delta pose's root, H_k its goals.
    vxform correction = math::XformIdentity();
    const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
    if (loopBlend)
    {
        const vxform delta = L(clip.m_DeltaPose.m_RootX);
        // When the loop end equals the loop start the middle factors cancel, and the correction is
        // the delta root itself.
        if (hasMotion)
            correction = Mul(Mul(Mul(Mul(delta, Inv(start)), loopEnd), Inv(loopStart)), start);
        else
        {
            // The delta's yaw is taken out of the rotation unless m_LoopBlendOrientation is set.
            // The offset is turned into a local frame, stripped of the axes whose loop-blend flag
            // is off, and turned back, so the flags act on that frame's axes.
            const vec4 startInverse = math::QuatConj(start.q);
            const vec4 yaw = clip.m_LoopBlendOrientation ? vec4{0, 0, 0, 1} : math::QuatYaw(delta.q);
            correction.q =
                math::QuatMul(math::QuatMul(math::QuatMul(delta.q, startInverse), math::QuatConj(yaw)), start.q);
            const vec4 frame = math::QuatMul(delta.q, startInverse);
            vec4 local = math::QuatRotate(math::QuatConj(frame), delta.t);
            local *= vec4{clip.m_LoopBlendPositionXZ ? 1.0F : 0.0F, clip.m_LoopBlendPositionY ? 1.0F : 0.0F,
                          clip.m_LoopBlendPositionXZ ? 1.0F : 0.0F, 0.0F};
            correction.t = math::QuatRotate(frame, local);
        }
        HumanPose weighted;
        HumanPoseInit(weighted);
        // The delta pose is weighted by the phase, so the correction grows through the cycle. The
        // variable root was read before this add, and m_RootX is rebuilt from it below, so the
        // root gets its correction through rootCorrection alone.
        HumanPoseWeight(weighted, clip.m_DeltaPose, uCur);
        HumanPoseAdd(pose, pose, weighted);
    }
    // The phase is a parameter because the current pose, previous feet and target each lie at a
    // different point of the cycle. Without loop blending both helpers return identity, and the
    // products below need no separate branch.
    auto goalCorrection = [&](int goal, float u)
    { return loopBlend ? W(L(clip.m_DeltaPose.m_GoalArray[goal].m_X), u) : math::XformIdentity(); };
    auto rootCorrection = [&](float u) { return loopBlend ? W(correction, u) : math::XformIdentity(); };

    const vxform motionCurInverse = Inv(motionCur);
    // Expresses the body relative to the current motion. The goals arrive relative to the body
    // root, and multiplying by bodyRoot moves them into that same motion frame.
    const vxform bodyRoot = Mul(Mul(motionCurInverse, root), rootCorrection(uCur));
    pose.m_RootX = S(bodyRoot);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = S(Mul(bodyRoot, L(goal.m_X)));
    motion.m_MotionX = S(motionCur);

    // The previous feet are placed relative to the previous motion, not the current one, with the
    // correction of their own phase.
    const vxform prevBody = Mul(Mul(Inv(motionPrev), L(motion.m_PrevRootX)), rootCorrection(uPrev));
    const vxform prevLeft = Mul(Mul(prevBody, L(motion.m_PrevLeftFootX)), goalCorrection(0, uPrev));
    const vxform prevRight = Mul(Mul(prevBody, L(motion.m_PrevRightFootX)), goalCorrection(1, uPrev));
    motion.m_PrevLeftFootX = S(prevLeft);
    motion.m_PrevRightFootX = S(prevRight);

    vxform target;
    if (targetIndex == 0)
        target = Mul(motionCurInverse, motionTarget);
    else
    {
        // Target 1 stops at the corrected body root; a goal target continues from there through
        // the goal's own transform and correction.
        target = Mul(Mul(motionCurInverse, targetRoot), rootCorrection(uTarget));
        if (targetIndex >= 2)
            target = Mul(Mul(target, targetGoal), goalCorrection(goalIndex, uTarget));
    }

    vxform delta = StepDelta(clip.m_LoopTime, input.previousTime, input.time, uPrev, uCur, motionPrev, motionCur,
                             loopStart, loopEnd);

    if (mirror)
    {
        HumanPoseMirror(pose, pose);
        delta = ReflectMotion(delta);
        const vec4 halfTurnY{0, 1, 0, 0};
        // Each foot becomes the reflection of the other, so both are read into locals before
        // either is stored. The half turn about y is then applied in the foot's own frame.
        vxform left = ReflectMotion(L(motion.m_PrevRightFootX));
        vxform right = ReflectMotion(L(motion.m_PrevLeftFootX));
        left.q = math::QuatMul(left.q, halfTurnY);
        right.q = math::QuatMul(right.q, halfTurnY);
        motion.m_PrevLeftFootX = S(left);
        motion.m_PrevRightFootX = S(right);
        target = ReflectMotion(target);
        // Goal targets need the same extra turn as their limb: half a turn about y for the foot
        // goals, about z for goals 2 and 3. Targets 0 and 1 are only reflected.
        if (targetIndex == 2 || targetIndex == 3)
            target.q = math::QuatMul(target.q, halfTurnY);
        else if (targetIndex >= 4)
            target.q = math::QuatMul(target.q, vec4{0, 0, 1, 0});
    }
    motion.m_TargetX = S(target);
    motion.m_DX = S(delta);
}
} // namespace motive
