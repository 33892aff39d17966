/*
 * Evaluates one animator in separate steps. EvaluateControllerStep advances the state machines and
 * leaves a step result for each; EvaluatePoseStep then samples the clips those results name,
 * blends them into layers and the layers into the output values, motion and human pose;
 * AdvanceAvatarTransform finally applies the resulting motion delta to the avatar's stored
 * transform. The steps share the workspace buffers and the animator memory, so they have to run in
 * that order and one at a time per animator. Two helpers at the end convert between skeleton poses
 * and bound value slots.
 */
#include "Runtime/Motive/Evaluation/AnimatorEvaluation.h"

#include "Runtime/Motive/Evaluation/ClipExtraction.h"
#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanPoseOps.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Motive/Evaluation/RootMotion.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"

#include <algorithm>
#include <cmath>

namespace motive
{
namespace
{
// A lone leaf with a weight this close to 1 is copied instead of blended.
constexpr float kWeightEpsilon = 0.000001F;
constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

// What the leaf functions need to know about the layer being evaluated. n is the next free leaf
// slot and keeps counting from the current state into the next one, so leaves of both states end
// up side by side. direct is the final output array and is set for layer 0 only; leaf0InOutput
// records that leaf 0 was written there and not into its own buffer.
struct LayerContext
{
    AnimatorEvaluation& e;
    ControllerWorkspace& ws;
    ControllerMemory& cm;
    uint32_t layerIndex;
    const LayerConstant& layer;
    ValueArray* direct;
    bool additive;
    bool humanoid;
    bool rootBone;
    bool motion;
    uint32_t n = 0;
    bool leaf0InOutput = false;
};

const StateMachineStepResult* StepResultOf(const ControllerWorkspace& ws, uint32_t machine)
{
    // An index of 0xFFFFFFFF also fails the range test, so a layer without a state machine gets
    // null.
    return machine < ws.m_StateMachineCount && ws.m_StepResults != nullptr ? ws.m_StepResults[machine] : nullptr;
}

// Out of line: the compiler cannot see through the self-relative link to size the target.
__attribute__((noinline)) void AssignMotion(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source)
{
    destination = source;
}

bool HasLeaves(const StatePlaybackResult& r, uint32_t motionSet, uint32_t motionSetCount)
{
    // Tells whether a state has anything to play for this motion set. The weights of a transition
    // depend on it, because a state without leaves must not take a share.
    return r.leafLists != nullptr && motionSet < motionSetCount && r.leafLists[motionSet].count > 0;
}

void CopyClipOutputToValues(const ValueArray& defaults, const ClipOutput& clip, const AnimationSetClip& entry,
                            ValueArray& values, ValueArrayMask& mask)
{
    // An entry's index arrays give, for each bound value, the position of its first float in the
    // clip output. A position index of 7 reads floats 7, 8 and 9. Index -1, or a missing index
    // array, means that the clip does not animate the value: the default goes in and the mask
    // stays 0, so later blending can tell an animated value from a filler.
    const float* o = clip.values;
    for (uint32_t i = 0; i < values.m_PositionValues.m_Count; ++i)
    {
        const int32_t j = entry.m_PositionIndex != nullptr ? entry.m_PositionIndex[i] : -1;
        values.m_PositionValues[i] = j < 0 ? defaults.m_PositionValues[i] : float4{o[j], o[j + 1], o[j + 2], 0.0F};
        mask.m_PositionValues[i] = j >= 0;
    }
    for (uint32_t i = 0; i < values.m_QuaternionValues.m_Count; ++i)
    {
        const int32_t j = entry.m_RotationIndex != nullptr ? entry.m_RotationIndex[i] : -1;
        values.m_QuaternionValues[i] =
            j < 0 ? defaults.m_QuaternionValues[i] : float4{o[j], o[j + 1], o[j + 2], o[j + 3]};
        mask.m_QuaternionValues[i] = j >= 0;
    }
    for (uint32_t i = 0; i < values.m_ScaleValues.m_Count; ++i)
    {
        const int32_t j = entry.m_ScaleIndex != nullptr ? entry.m_ScaleIndex[i] : -1;
        values.m_ScaleValues[i] = j < 0 ? defaults.m_ScaleValues[i] : float4{o[j], o[j + 1], o[j + 2], 1.0F};
        mask.m_ScaleValues[i] = j >= 0;
    }
    for (uint32_t i = 0; i < values.m_FloatValues.m_Count; ++i)
    {
        const int32_t j = entry.m_FloatIndex != nullptr ? entry.m_FloatIndex[i] : -1;
        values.m_FloatValues[i] = j < 0 ? defaults.m_FloatValues[i] : o[j];
        mask.m_FloatValues[i] = j >= 0;
    }
    for (uint32_t i = 0; i < values.m_IntValues.m_Count; ++i)
    {
        const int32_t j = entry.m_IntIndex != nullptr ? entry.m_IntIndex[i] : -1;
        // A stored position outside the clip's reference list keeps the default.
        const float stored = j < 0 ? -1.0F : o[j];
        // An int curve stores a position in the clip's reference list as a float. With three
        // references, 2.0 picks the last one, while 3.0 keeps the default and a mask of 0. The
        // sign is tested before the cast because converting a negative float such as -1.0 to an
        // unsigned integer is undefined.
        const bool inList = j >= 0 && stored >= 0.0F && uint32_t(stored) < entry.m_PPtrMappingCount;
        values.m_IntValues[i] = inList ? entry.m_PPtrMapping[uint32_t(stored)] : defaults.m_IntValues[i];
        mask.m_IntValues[i] = inList;
    }
}

void ReferenceValuesFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& entry, const ValueArrayMask& mask,
                             ValueArray& start, ValueArray& stop)
{
    // Builds the clip's first and last values from its stored deltas, using the same index arrays
    // as the sampled output. Only masked entries are written; the others keep whatever an earlier
    // leaf left there, so users of start and stop have to pass the same leaf mask. Bools and ints
    // get no reference values.
    const BlobArray<ValueDelta>& d = clip.m_ValueArrayDelta;
    // The cast turns a negative index into a very large number, so one comparison covers both ends
    // of the range, and a missing delta reads as 0.
    auto at = [&](int32_t j, bool useStop) { return uint32_t(j) < d.m_Count ? (useStop ? d[j].m_Stop : d[j].m_Start) : 0.0F; };
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool useStop = pass == 1;
        ValueArray& v = useStop ? stop : start;
        for (uint32_t i = 0; i < v.m_PositionValues.m_Count; ++i)
            if (mask.m_PositionValues[i] && entry.m_PositionIndex != nullptr)
            {
                const int32_t j = entry.m_PositionIndex[i];
                v.m_PositionValues[i] = float4{at(j, useStop), at(j + 1, useStop), at(j + 2, useStop), 0.0F};
            }
        for (uint32_t i = 0; i < v.m_QuaternionValues.m_Count; ++i)
            if (mask.m_QuaternionValues[i] && entry.m_RotationIndex != nullptr)
            {
                const int32_t j = entry.m_RotationIndex[i];
                v.m_QuaternionValues[i] =
                    float4{at(j, useStop), at(j + 1, useStop), at(j + 2, useStop), at(j + 3, useStop)};
            }
        for (uint32_t i = 0; i < v.m_ScaleValues.m_Count; ++i)
            if (mask.m_ScaleValues[i] && entry.m_ScaleIndex != nullptr)
            {
                const int32_t j = entry.m_ScaleIndex[i];
                v.m_ScaleValues[i] = float4{at(j, useStop), at(j + 1, useStop), at(j + 2, useStop), 1.0F};
            }
        for (uint32_t i = 0; i < v.m_FloatValues.m_Count; ++i)
            if (mask.m_FloatValues[i] && entry.m_FloatIndex != nullptr)
                v.m_FloatValues[i] = at(entry.m_FloatIndex[i], useStop);
    }
}

// The root-motion bone's chain re-expressed under the motion transform R.
void RootMotionChain(const AnimatorEvaluation& e, const xform& R, ValueArray& V)
{
    // Lets the root carry R while the bone at the end of the chain keeps its place. The chain's
    // locals are gathered from V, or from the avatar's default pose where a node has no slot, and
    // turned into globals; the ancestors are rebuilt under R, and the bone's local is solved again
    // from its old global. With translations only, a bone at 5 directly under the root and R at 3
    // gives a new local of 2.
    const AvatarConstant& avatar = *e.avatar;
    const Skeleton* rms = avatar.m_RootMotionSkeleton.Get();
    const SkeletonPose* defaults = avatar.m_AvatarSkeletonPose.Get();
    SkeletonPose* P = e.workspace->m_RootMotionPoseLocal;
    SkeletonPose* G = e.workspace->m_RootMotionPoseGlobal;
    const AvatarBindings& b = *e.avatarBindings;
    // The chain needs a root and at least one bone below it, and an avatar index for each node.
    // Otherwise V stays as it was sampled.
    if (rms == nullptr || P == nullptr || G == nullptr || rms->m_Node.m_Count < 2 ||
        avatar.m_RootMotionSkeletonIndexArray.m_Count < rms->m_Node.m_Count)
        return;
    const int32_t last = int32_t(rms->m_Node.m_Count) - 1;
    auto slotsOf = [&](int32_t node) -> NodeValueSlots
    {
        const int32_t a = avatar.m_RootMotionSkeletonIndexArray[uint32_t(node)];
        return a >= 0 && uint32_t(a) < b.m_NodeCount ? b.m_NodeSlots[a] : NodeValueSlots();
    };
    auto defaultOf = [&](int32_t node) -> xform
    {
        const int32_t a = avatar.m_RootMotionSkeletonIndexArray[uint32_t(node)];
        return defaults != nullptr && a >= 0 && uint32_t(a) < defaults->m_X.m_Count ? defaults->m_X[uint32_t(a)]
                                                                                     : xform();
    };
    // Follows the parents from the last node and stops before node 0, whose local transform is set
    // separately below.
    for (int32_t node = last; node > 0; node = rms->m_Node[uint32_t(node)].m_ParentId)
    {
        const NodeValueSlots s = slotsOf(node);
        const xform d = defaultOf(node);
        xform& x = P->m_X[uint32_t(node)];
        x.t = s.position >= 0 ? V.m_PositionValues[uint32_t(s.position)] : d.t;
        x.q = s.rotation >= 0 ? V.m_QuaternionValues[uint32_t(s.rotation)] : d.q;
        x.s = s.scale >= 0 ? V.m_ScaleValues[uint32_t(s.scale)] : d.s;
    }
    // This has to run before R is placed in the root, since it fixes the global transform that the
    // bone is to keep.
    PoseLocalToGlobal(*rms, *P, *G);
    P->m_X[0] = R;
    if (avatar.m_RootMotionBoneIndex > 0)
        ChainLocalToGlobal(*rms, *P, *G, last - 1, 0);
    // Only the last node is solved again. Its global still dates from before R, while its parent's
    // may now include R, and the difference ends up in the bone's local transform.
    ChainGlobalToLocal(*rms, *G, *P, last, last);
    // The root goes back to identity because the pose buffer is reused: the next call computes its
    // first globals from this entry before setting its own R.
    P->m_X[0] = xform();
    for (int32_t node = last; node > 0; node = rms->m_Node[uint32_t(node)].m_ParentId)
    {
        const NodeValueSlots s = slotsOf(node);
        const xform& x = P->m_X[uint32_t(node)];
        if (s.position >= 0)
            V.m_PositionValues[uint32_t(s.position)] = x.t;
        if (s.rotation >= 0)
            V.m_QuaternionValues[uint32_t(s.rotation)] = x.q;
        if (s.scale >= 0)
            V.m_ScaleValues[uint32_t(s.scale)] = x.s;
    }
}

void EvaluateStateLeaves(LayerContext& c, const StatePlaybackResult& r, float stateWeight)
{
    // Samples each leaf clip of one state into the next free slot, with its values, motion and
    // pose side by side. It runs once for the current state and once for the next, and c.n carries
    // the slot count across. A leaf that cannot be played is skipped without using a slot, so the
    // used slots stay contiguous for the blend that follows.
    AnimatorEvaluation& e = c.e;
    const AnimationSet& set = *e.animationSet;
    const uint32_t m = c.layer.m_StateMachineMotionSetIndex;
    const StateMachineStepResult* result = StepResultOf(c.ws, c.layer.m_StateMachineIndex);
    if (result == nullptr || !HasLeaves(r, m, result->motionSetCount))
        return;
    const MotionSetLeafList& list = r.leafLists[m];
    LeafBuffers& leaves = *c.ws.m_Leaves;
    const ValueArray& defaults = *e.avatarBindings->m_DefaultValues;
    ClipOutput& clipOutput = *e.controllerBindings->m_ClipOutput;
    // Leaves beyond the buffers' capacity are dropped.
    for (uint32_t k = 0; k < list.count && c.n < leaves.m_Count; ++k)
    {
        const int32_t entryIndex = list.clipIndices[k];
        if (entryIndex < 0 || uint32_t(entryIndex) >= set.m_ClipCount)
            continue;
        const AnimationSetClip& entry = set.m_ClipConstArray[entryIndex];
        // Clip memory is kept per entry of the animation set, in the same order as
        // m_ClipConstArray, so two leaves that play the same clip share it.
        ClipMemory* memory = e.controllerBindings->m_ClipMemory[entryIndex];
        if (entry.m_Clip == nullptr || memory == nullptr || entry.m_Clip->m_Clip.IsNull())
            continue;
        const ClipMuscleConstant& clip = *entry.m_Clip;
        const uint32_t at = c.n;

        MuscleClipInput in;
        in.time = r.time;
        in.previousTime = r.previousTime;
        in.targetIndex = 0;
        in.targetTime = 1.0F;
        in.reverse = list.reversed[k];
        in.mirror = list.mirror[k];
        in.cycleOffset = list.cycleOffsets[k];
        MuscleClipMotionOutput* motion = c.motion ? leaves.m_Motion[at] : nullptr;
        if (motion != nullptr)
        {
            if (c.humanoid)
                SetPreviousFromClip(clip, in, *motion, *memory);
            else
                EvaluateGenericRootMotion(clip, in, *motion, *memory);
        }

        ValueArray* target = leaves.m_Values[at];
        // The first leaf of layer 0 is sampled straight into the final output, which saves a copy
        // in the common case of one clip at full weight. If more leaves follow, EvaluateOneLayer
        // takes that array as the source for leaf 0. After an interrupted transition slot 0 holds
        // a snapshot, so at is not 0 here and this shortcut stays off.
        if (c.layerIndex == 0 && at == 0 && c.direct != nullptr)
        {
            target = c.direct;
            c.leaf0InOutput = true;
        }
        float u = 0.0F;
        const float time = LeafClipTime(clip, in, r.time, u);
        // clipOutput is one buffer shared by all leaves. Whatever needs this clip's raw curves,
        // including the human motion below, has to read them before the next leaf is sampled.
        EvaluateClip(*clip.m_Clip, time, *memory, clipOutput);
        CopyClipOutputToValues(defaults, clipOutput, entry, *target, *c.ws.m_LeafMask);
        // The layer mask becomes the union of its leaf masks: a value counts as written once one
        // leaf animates it.
        OrValueArrayMask(*c.ws.m_LayerMask, *c.ws.m_LeafMask);
        const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
        // The references are needed for two things, the base that an additive leaf subtracts and
        // the two ends that loop blending joins.
        if (c.additive || loopBlend)
            ReferenceValuesFromClip(clip, entry, *c.ws.m_LeafMask, *c.ws.m_ReferenceStart, *c.ws.m_ReferenceStop);

        if (c.humanoid && motion != nullptr && leaves.m_Pose != nullptr)
        {
            // The first input used a fixed target. The copy carries the caller's target, with the
            // index clamped to 0 to 5, while in stays unchanged for the time calls further down.
            MuscleClipInput target2 = in;
            target2.targetIndex = std::clamp(e.input->m_TargetIndex, 0, 5);
            target2.targetTime = e.input->m_TargetNormalizedTime;
            HumanPose& pose = *leaves.m_Pose[at];
            EvaluateMuscleClipMotion(clip, target2, clipOutput, *motion, pose, *memory);
            if (c.additive && e.workspace->m_ScratchHumanPose != nullptr)
            {
                HumanPose& reference = *e.workspace->m_ScratchHumanPose;
                // An additive leaf keeps only its difference from the clip's reference pose. A
                // mirrored leaf needs a mirrored reference, or left and right would be subtracted
                // from each other.
                HumanPoseFromValueDeltas(clip, clip.m_ValueArrayDelta, reference);
                if (in.mirror != 0)
                    HumanPoseMirror(reference, reference);
                // The motion transform is folded into the pose's root first, because the motion
                // record is cleared a few lines below and would be lost. Goals are set to identity
                // and motion is reset, so an additive leaf hands on its movement through the pose
                // alone.
                pose.m_RootX = math::Store(math::XformMul(math::Load(motion->m_MotionX), math::Load(pose.m_RootX)));
                HumanPoseSub(pose, pose, reference);
                for (HumanGoal& goal : pose.m_GoalArray)
                    goal.m_X = xform();
                ResetMotionOutput(*motion);
            }
        }
        else if (c.rootBone && motion != nullptr)
        {
            if (c.additive)
                ResetMotionOutput(*motion);
            else
            {
                // The references have to go through the same re-expression as the sampled values,
                // each under its own motion transform. Otherwise loop blending would mix values
                // relative to different roots.
                RootMotionChain(e, motion->m_MotionStartX, *c.ws.m_ReferenceStart);
                RootMotionChain(e, motion->m_MotionStopX, *c.ws.m_ReferenceStop);
                RootMotionChain(e, motion->m_MotionX, *target);
            }
        }
        if (c.humanoid && motion != nullptr)
        {
            // A gravity curve wins if this clip animates it; otherwise the clip's loop setting
            // gives 1 or 0. It is read before the subtraction below, so an additive leaf still
            // reports the sampled curve and not a difference.
            const int32_t g = set.m_GravityWeightIndex;
            if (g >= 0 && uint32_t(g) < target->m_FloatValues.m_Count && c.ws.m_LeafMask->m_FloatValues[uint32_t(g)])
                motion->m_GravityWeight = target->m_FloatValues[uint32_t(g)];
            else
                motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0F : 0.0F;
        }
        // This comes after the gravity weight and the root chain, which both need the full sampled
        // values.
        if (c.additive)
            SubtractReferenceValues(*c.ws.m_ReferenceStart, *target, *c.ws.m_LeafMask);
        if (loopBlend)
            AddWeightedDifference(*c.ws.m_ReferenceStart, *c.ws.m_ReferenceStop, *target, u, *c.ws.m_LeafMask);

        // The record list has its own capacity. When it is full the leaf is still blended and only
        // its record is left out. The recorded weight combines state and leaf but not the layer,
        // and the previous time is worked out with the same input as the current one.
        if (c.ws.m_EvaluatedClipCount < c.ws.m_EvaluatedClipCapacity)
        {
            EvaluatedClip& record = c.ws.m_EvaluatedClips[c.ws.m_EvaluatedClipCount++];
            float u2 = 0.0F;
            record.m_ClipIndex = entry.m_ClipIndex;
            record.m_LayerIndex = int32_t(c.layerIndex);
            record.m_Weight = stateWeight * list.weights[k];
            record.m_PreviousTime = LeafClipTime(clip, in, r.previousTime, u2);
            record.m_Time = time;
            record.m_Reverse = in.reverse != 0;
        }
        // With a blend factor of 0.25, current leaves of 0.6 and 0.4 get 0.45 and 0.3, and a
        // single leaf of the next state gets 0.25, so the total is still 1.
        leaves.m_Weights[at] = stateWeight * list.weights[k];
        ++c.n;
    }
}

void MeasureFootSpeeds(AnimatorEvaluation& e, const LeafBuffers& leaves, uint32_t n)
{
    // Takes the fastest movement of each foot over the leaves, whatever their weights. The
    // workspace maxima are cleared once per pose step and so run on across layers. The caller must
    // rule out a delta time of 0, which is divided by here.
    const float dt = e.input->m_DeltaTime;
    AvatarWorkspace& ws = *e.workspace;
    auto speed = [&](const MuscleClipMotionOutput& motion, const HumanPose& pose, int goal, const xform& previous,
                     float& speedT, float& speedQ)
    {
        const math::vxform current = math::XformMul(math::Load(motion.m_DX), math::Load(pose.m_GoalArray[goal].m_X));
        // The foot's transform relative to its previous one, including the root motion of this
        // step. A foot that moved 0.05 in 0.02 seconds has a speed of 2.5.
        const math::vxform relative = math::XformInvMul(math::Load(previous), current);
        const float t = std::sqrt(math::Dot3(relative.t, relative.t)) / dt;
        // The sign is dropped because q and -q are the same rotation, and the cap at 1 keeps
        // rounding error from making acos return NaN. A w of 0.5 gives an angle of 2 * acos(0.5),
        // about 2.09 radians.
        const float w = std::min(1.0F, std::fabs(relative.q[3]));
        const float q = 2.0F * std::acos(w) / dt;
        speedT = std::max(speedT, t);
        speedQ = std::max(speedQ, q);
    };
    for (uint32_t k = 0; k < n; ++k)
    {
        const MuscleClipMotionOutput& motion = *leaves.m_Motion[k];
        const HumanPose& pose = *leaves.m_Pose[k];
        speed(motion, pose, 0, motion.m_PrevLeftFootX, ws.m_LeftFootSpeedT, ws.m_LeftFootSpeedQ);
        speed(motion, pose, 1, motion.m_PrevRightFootX, ws.m_RightFootSpeedT, ws.m_RightFootSpeedQ);
    }
}

// The layer's leaves into its values, motion record and pose; the leaf count.
uint32_t EvaluateOneLayer(LayerContext& c, bool& inOutput)
{
    AnimatorEvaluation& e = c.e;
    const uint32_t s = c.layer.m_StateMachineIndex;
    const uint32_t m = c.layer.m_StateMachineMotionSetIndex;
    // Dereferenced without a test: EvaluatePoseStep calls this only after it has found the step
    // result and the machine's memory.
    const StateMachineStepResult& result = *StepResultOf(c.ws, s);
    StateMachineMemory& sm = *c.cm.StateMachine(s);
    BlendingState& blending = c.cm.m_InteruptedTransitionsBlendingStateArray.Get()[c.layerIndex];
    LeafBuffers& leaves = *c.ws.m_Leaves;
    const ValueArray& defaults = *e.avatarBindings->m_DefaultValues;
    const float b = result.blendFactor;
    inOutput = false;

    // The mask starts empty and grows with each leaf, so a layer without leaves ends with nothing
    // marked as written.
    SetValueArrayMask(*c.ws.m_LayerMask, 0);
    // After an interruption the old blend can no longer be rebuilt from one state. The snapshot
    // saved during the transition takes slot 0 with weight 1 - b in place of the current state,
    // and the next state fades in over it.
    if (sm.m_InInterruptedTransition && leaves.m_Count > 0 && !blending.m_DynamicValuesBlending.IsNull())
    {
        leaves.m_Weights[0] = 1.0F - b;
        CopyValueArray(*blending.m_DynamicValuesBlending, *leaves.m_Values[0]);
        CopyValueArrayMask(*c.ws.m_LeafMask, *blending.m_DynamicValuesBlendingMask);
        OrValueArrayMask(*c.ws.m_LayerMask, *c.ws.m_LeafMask);
        if (c.motion && !blending.m_MotionBlending.IsNull())
            CopyMotionOutput(*leaves.m_Motion[0], *blending.m_MotionBlending, c.rootBone, c.humanoid,
                             HumanPoseMask::Full());
        if (c.humanoid && !blending.m_HumanPoseBlending.IsNull())
            HumanPoseCopy(*leaves.m_Pose[0], *blending.m_HumanPoseBlending, false);
        c.n = 1;
    }
    else
        EvaluateStateLeaves(c, result.current, HasLeaves(result.next, m, result.motionSetCount) ? 1.0F - b : 1.0F);
    // Each state gets full weight when the other has nothing to play. With b at 0.25 and leaves on
    // both sides the weights are 0.75 and 0.25; if only the next state has leaves, it gets 1
    // instead of fading in over nothing. A snapshot in slot 0 counts as a partner.
    const bool currentHasLeaves = HasLeaves(result.current, m, result.motionSetCount);
    EvaluateStateLeaves(c, result.next, currentHasLeaves || sm.m_InInterruptedTransition ? b : 1.0F);

    const uint32_t n = c.n;
    // A lone leaf with a smaller weight, say 0.4, is not single and goes through the blend, so
    // that its weight takes effect.
    const bool single = n == 1 && std::fabs(leaves.m_Weights[0] - 1.0F) < kWeightEpsilon;
    ValueArray& layerValues = *c.ws.m_LayerValues;
    if (n == 0)
        CopyValueArrayMasked(defaults, layerValues, *c.ws.m_LayerMask);
    else if (single && c.leaf0InOutput)
        inOutput = true;
    else if (single)
        CopyValueArrayMasked(*leaves.m_Values[0], layerValues, *c.ws.m_LayerMask);
    else
    {
        // Leaf 0 may sit in the output array and not in its own buffer. The pointer is redirected
        // for the blend and then restored, because the leaf buffers are used again by the
        // following layers. An additive layer passes no defaults, since its values are differences
        // and a default would add a full value to them.
        ValueArray* first = leaves.m_Values[0];
        if (c.leaf0InOutput)
            leaves.m_Values[0] = c.direct;
        BlendValueArrays(c.additive ? nullptr : &defaults, layerValues, leaves.m_Values, leaves.m_Weights, n,
                         *c.ws.m_LayerMask);
        leaves.m_Values[0] = first;
    }
    // Saves the blended result while a transition runs, so that an interruption has something to
    // fade from. This happens before the caller narrows the layer mask, so the snapshot holds all
    // that the leaves wrote.
    if (sm.m_InTransition && !blending.m_DynamicValuesBlending.IsNull())
    {
        CopyValueArray(inOutput ? *c.direct : layerValues, *blending.m_DynamicValuesBlending);
        CopyValueArrayMask(*blending.m_DynamicValuesBlendingMask, *c.ws.m_LayerMask);
    }

    if (c.motion && c.ws.m_LayerMotion != nullptr)
    {
        if (single)
            CopyMotionOutput(*c.ws.m_LayerMotion, *leaves.m_Motion[0], c.rootBone, c.humanoid, HumanPoseMask::Full());
        else
            BlendMotionOutputs(*c.ws.m_LayerMotion, leaves.m_Motion, leaves.m_Weights, n, c.rootBone, c.humanoid,
                               HumanPoseMask::Full());
        if (sm.m_InTransition && !blending.m_MotionBlending.IsNull())
            AssignMotion(*blending.m_MotionBlending.Get(), *c.ws.m_LayerMotion);
    }
    if (c.humanoid && c.ws.m_LayerPose != nullptr && n > 0)
    {
        if (single)
            HumanPoseCopy(*c.ws.m_LayerPose, *leaves.m_Pose[0], false);
        else
            HumanPoseWeightedSum(*c.ws.m_LayerPose, leaves.m_Pose, leaves.m_Weights, n);
        if (sm.m_InTransition && !blending.m_HumanPoseBlending.IsNull())
            HumanPoseCopy(*blending.m_HumanPoseBlending, *c.ws.m_LayerPose, false);
        // Speeds are divided by the delta time, so a step of 0 measures none.
        if (e.input->m_DeltaTime != 0.0F)
            MeasureFootSpeeds(e, leaves, n);
    }
    return n;
}

void BlendLayerMotion(const MuscleClipMotionOutput& layer, uint32_t layerIndex, float weight, bool additive,
                      MuscleClipMotionOutput& output, bool rootFlag, bool humanoid, const HumanPoseMask& mask)
{
    // Layer 0 replaces the output whatever its weight and mask, because there is nothing beneath
    // it yet. A later layer at weight 0 leaves the output alone.
    if (layerIndex == 0)
        output = layer;
    else if (weight > 0.0F)
    {
        if (additive)
            AdditiveMotionOutput(output, layer, weight, rootFlag, humanoid, mask);
        else
            OverrideMotionOutput(output, layer, weight, rootFlag, humanoid, mask);
    }
}

void BlendLayerPose(const Human& human, const HumanPose& layer, HumanPoseMask mask, uint32_t layerIndex, float weight,
                    bool additive, HumanPose& full, HumanPose& body)
{
    // The mask is a copy, so clearing bits affects this call only. A human without a left or right
    // hand must not take hand data from the layer. The constants count from bit 0 of the whole
    // mask, hence the - 32 for word1.
    if (!human.m_HasLeftHand)
        mask.word1 &= ~(1u << (kMaskLeftHandBit - 32));
    if (!human.m_HasRightHand)
        mask.word1 &= ~(1u << (kMaskRightHandBit - 32));
    if (layerIndex == 0)
    {
        HumanPoseCopyMasked(body, layer, mask);
        HumanPoseCopyMasked(full, layer, mask);
        return;
    }
    if (weight <= 0.0F)
        return;
    // full collects every layer, body only those whose mask includes the root. A layer that covers
    // the arms alone therefore changes full and leaves body as it was.
    const bool intoBody = mask.Test(kMaskRootBit);
    if (additive)
    {
        HumanPoseAddMasked(full, layer, weight, mask);
        if (intoBody)
            HumanPoseAddMasked(body, layer, weight, mask);
    }
    else
    {
        HumanPoseBlendMasked(full, layer, weight, mask);
        if (intoBody)
            HumanPoseBlendMasked(body, layer, weight, mask);
    }
}

math::vxform ScaledDelta(const AnimatorEvaluation& e)
{
    // A humanoid's motion is stored without the size of the avatar, so its translation is
    // multiplied by the human scale: 2 units at scale 0.9 become 1.8. Rotation needs no scaling,
    // and other avatars use the delta as it is.
    math::vxform d = math::Load(e.output->m_MotionOutput->m_DX);
    if (AvatarIsHumanoid(*e.avatar))
        d.t = d.t * math::Splat(e.avatar->m_Human->m_Scale);
    return d;
}
} // namespace

void EvaluateControllerStep(AnimatorEvaluation& e)
{
    if (e.controller == nullptr || e.memory->m_ControllerMemory.IsNull())
        return;
    const ControllerConstant& controller = *e.controller;
    ControllerMemory& cm = *e.memory->m_ControllerMemory;
    ControllerWorkspace& ws = *e.workspace->m_ControllerWorkspace;
    ValueArray* parameters = cm.m_Values.Get();
    e.workspace->m_IKOnFeet = false;
    // Trigger use is gathered as flags that all machines share during this step, so flags from the
    // step before have to go first.
    std::fill_n(ws.m_ConsumedTriggers, ws.m_ConsumedTriggerCount, uint8_t(0));
    const ClipTable clips = e.animationSet->GetClipTable();
    const float* layerWeights = cm.m_LayerWeights.Get();

    for (uint32_t i = 0; i < controller.m_StateMachineArray.m_Count && i < cm.m_StateMachineCount; ++i)
    {
        const StateMachineConstant* sm = controller.m_StateMachineArray[i].Get();
        StateMachineMemory* memory = cm.StateMachine(i);
        StateMachineStepResult* result = i < ws.m_StateMachineCount && ws.m_StepResults != nullptr ? ws.m_StepResults[i] : nullptr;
        StateMachineScratch* scratch = ws.m_Scratch != nullptr ? ws.m_Scratch[i] : nullptr;
        if (sm == nullptr || memory == nullptr || result == nullptr || scratch == nullptr)
            continue;
        // One pass over the layers finds those driven by machine i. They fill the timing weight of
        // their motion set, and the layer with motion set 0 also supplies the play request. If
        // layer 0 uses set 0 and layer 2 uses set 1 with a weight of 0.5 and affects timing, the
        // weights are 1.0 and 0.5.
        PlayStateRequest* request = nullptr;
        for (uint32_t l = 0; l < controller.m_LayerArray.m_Count; ++l)
        {
            const LayerConstant* layer = controller.m_LayerArray[l].Get();
            if (layer == nullptr || layer->m_StateMachineIndex != i || ws.m_TimingWeights == nullptr ||
                layer->m_StateMachineMotionSetIndex >= sm->m_MotionSetCount)
                continue;
            if (layer->m_StateMachineMotionSetIndex == 0)
            {
                ws.m_TimingWeights[0] = 1.0F;
                if (e.input->m_GotoStateInfos != nullptr)
                    request = &e.input->m_GotoStateInfos[l];
            }
            else
                ws.m_TimingWeights[layer->m_StateMachineMotionSetIndex] =
                    layer->m_SyncedLayerAffectsTiming && layerWeights != nullptr ? layerWeights[l] : 0.0F;
        }
        StateMachineStepInput input;
        input.deltaTime = e.input->m_DeltaTime;
        input.parameters = parameters;
        input.motionSetTimingWeights = ws.m_TimingWeights;
        input.playRequest = request;
        // The scratch is pointed at the parameter layout and the shared trigger flags anew for
        // each machine and step, before StepStateMachine uses it.
        scratch->values = controller.m_Values.Get();
        scratch->consumedTriggers = ws.m_ConsumedTriggers;
        scratch->consumedTriggerCount = ws.m_ConsumedTriggerCount;
        StepStateMachine(*sm, input, *result, *memory, *scratch, clips);
        if (result->current.ikOnFeet || result->next.ikOnFeet)
            e.workspace->m_IKOnFeet = true;
    }
    // Triggers are applied to the parameters once, after the last machine, not between machines.
    if (parameters != nullptr)
        ApplyConsumedTriggers(ws.m_ConsumedTriggers, ws.m_ConsumedTriggerCount, *parameters);
}

void EvaluatePoseStep(AnimatorEvaluation& e)
{
    ControllerWorkspace* ws = e.workspace->m_ControllerWorkspace;
    AvatarOutput& out = *e.output;
    // Without these bindings nothing can be sampled, and the outputs keep their earlier contents.
    if (ws == nullptr || out.m_DynamicValuesOutput == nullptr || e.avatarBindings == nullptr ||
        e.avatarBindings->m_DefaultValues == nullptr || e.animationSet == nullptr || e.controllerBindings == nullptr ||
        e.controllerBindings->m_ClipOutput == nullptr)
        return;
    const bool humanoid = AvatarIsHumanoid(*e.avatar);
    const bool rootBone = AvatarHasRootMotionBone(*e.avatar);
    const bool motion = humanoid || rootBone;
    const AnimationSet& set = *e.animationSet;
    const ValueArray& defaults = *e.avatarBindings->m_DefaultValues;
    ValueArray& values = *out.m_DynamicValuesOutput;

    // Begins with each value marked as not written. Layers clear the flags of what they supply,
    // and whatever is still marked at the end gets its default.
    SetValueArrayMask(*ws->m_NotWrittenMask, 1);
    ws->m_EvaluatedClipCount = 0;
    if (motion && out.m_MotionOutput != nullptr)
        ResetMotionOutput(*out.m_MotionOutput);
    e.workspace->m_LeftFootSpeedT = e.workspace->m_LeftFootSpeedQ = 0.0F;
    e.workspace->m_RightFootSpeedT = e.workspace->m_RightFootSpeedQ = 0.0F;

    ControllerMemory* cm = e.memory->m_ControllerMemory.Get();
    if (e.controller != nullptr && cm != nullptr && !cm->m_StateMachineMemory.IsNull())
    {
        const float* layerWeights = cm->m_LayerWeights.Get();
        for (uint32_t i = 0; i < e.controller->m_LayerArray.m_Count && i < cm->m_LayerCount; ++i)
        {
            const LayerConstant* layer = e.controller->m_LayerArray[i].Get();
            if (layer == nullptr || layer->m_StateMachineIndex == kNoStateMachine ||
                layer->m_StateMachineIndex >= cm->m_StateMachineCount ||
                cm->StateMachine(layer->m_StateMachineIndex) == nullptr ||
                StepResultOf(*ws, layer->m_StateMachineIndex) == nullptr)
                continue;
            const StateMachineMemory& sm = *cm->StateMachine(layer->m_StateMachineIndex);
            const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
            float w = 1.0F;
            // Layer 0 always counts fully. A later layer combines its own weight with the
            // machine's automatic weight for its motion set: 0.5 and 0.8 give 0.4. A missing
            // weight array or an index out of range gives 0.
            if (i != 0)
                w = (layerWeights != nullptr ? layerWeights[i] : 0.0F) *
                    (motionSet < sm.m_MotionSetCount ? sm.m_MotionSetAutoWeightArray.Get()[motionSet] : 0.0F);
            const bool additive = layer->m_LayerBlendingMode == 1;
            // Only layer 0 receives the output array. A later layer writing straight into it would
            // overwrite what the layers below have blended.
            LayerContext c{e, *ws, *cm, i, *layer, i == 0 ? &values : nullptr, additive, humanoid, rootBone, motion};
            bool inOutput = false;
            const uint32_t n = EvaluateOneLayer(c, inOutput);
            // Applied after the layer is evaluated, so values that the layer's mask excludes are
            // dropped from the result here.
            if (set.m_LayerMasks != nullptr && set.m_LayerMasks[i] != nullptr)
                AndValueArrayMask(*ws->m_LayerMask, *set.m_LayerMasks[i]);
            if (inOutput)
            {
                // The values are in the output already, so only the flags need updating. A value
                // that leaf 0 wrote but the layer mask excludes is flagged as not written and
                // replaced by its default below. Overwriting the whole mask loses nothing, as this
                // can happen for layer 0 only.
                CopyValueArrayMask(*ws->m_NotWrittenMask, *ws->m_LayerMask);
                InvertValueArrayMask(*ws->m_NotWrittenMask);
            }
            else
                BlendValueArrayLayer(defaults, *ws->m_LayerValues, *ws->m_LayerMask, w, additive ? 1u : 0u, values,
                                     *ws->m_NotWrittenMask);
            if (motion && out.m_MotionOutput != nullptr && ws->m_LayerMotion != nullptr)
            {
                // With nothing to play, the base layer gives no movement, so a record left over
                // from an earlier evaluation cannot move the avatar.
                if (i == 0 && n == 0)
                    ResetMotionOutput(*out.m_MotionOutput);
                else
                {
                    const bool rootFlag = rootBone && e.avatarBindings->m_RootMotionLayerMask != nullptr &&
                                          i < e.avatarBindings->m_LayerCount &&
                                          e.avatarBindings->m_RootMotionLayerMask[i] != 0;
                    BlendLayerMotion(*ws->m_LayerMotion, i, w, additive, *out.m_MotionOutput, rootFlag, humanoid,
                                     layer->m_BodyMask);
                }
            }
            if (humanoid && out.m_HumanPoseOutput != nullptr && ws->m_LayerPose != nullptr)
            {
                if (i == 0 && n == 0)
                {
                    HumanPoseClear(*out.m_HumanPoseOutput);
                    HumanPoseClear(*out.m_HumanPoseBaseOutput);
                }
                else
                    BlendLayerPose(*e.avatar->m_Human, *ws->m_LayerPose, layer->m_BodyMask, i, w, additive,
                                   *out.m_HumanPoseOutput, *out.m_HumanPoseBaseOutput);
            }
        }
    }
    // Must come after the last layer, once the mask is final.
    CopyValueArrayMasked(defaults, values, *ws->m_NotWrittenMask);
    // Curves can drive controller parameters. The final blended values go back to the controller
    // memory through the map, and the next controller step reads them there.
    if (e.controller != nullptr && cm != nullptr && !e.controller->m_Values.IsNull() && !cm->m_Values.IsNull() &&
        set.m_DynamicFullValuesConstant != nullptr && set.m_ParameterToFloat != nullptr)
        CopyValuesByMap(*set.m_DynamicFullValuesConstant, values, *e.controller->m_Values, *cm->m_Values,
                        set.m_ParameterToFloat);

    if (humanoid && out.m_MotionOutput != nullptr && out.m_HumanPoseOutput != nullptr)
    {
        MuscleClipMotionOutput& mo = *out.m_MotionOutput;
        AvatarMemory& memory = *e.memory;
        // Holds a foot in place by correcting the root delta. The pivot is a point between the
        // previous foot positions, 0 being the left foot and 1 the right; its gap to the pivot
        // stored last time is added to the translation. The first evaluation has no stored pivot
        // to compare with.
        if (!memory.m_FirstEval)
        {
            const math::vec4 left = math::Load(mo.m_PrevLeftFootX.t), right = math::Load(mo.m_PrevRightFootX.t);
            const math::vec4 pivot = left + (right - left) * math::Splat(memory.m_PivotWeight);
            math::vec4 v = math::Load(memory.m_Pivot) - pivot;
            // Only the horizontal part is corrected, so the avatar's height stays with the
            // animation. The input weight then fades the correction, and 0 turns it off.
            v[1] = 0.0F;
            v = v * math::Splat(e.input->m_FeetPivotWeight);
            math::vxform dx = math::Load(mo.m_DX);
            dx.t = dx.t + math::QuatRotate(dx.q, dx.s * v);
            mo.m_DX.t = math::Store(dx.t);
        }
        const float l = e.workspace->m_LeftFootSpeedT, r = e.workspace->m_RightFootSpeedT;
        // Moves the pivot towards the slower foot. With both feet still the weight is 0.5; with
        // the left still and the right at 1 it is 0.25 / 1.5, about 0.17, close to the left foot.
        // The constants keep the divisor above zero. Weight and pivot are stored only after the
        // correction above, which needs last time's values.
        memory.m_PivotWeight = std::clamp((l + 0.25F) / (l + r + 0.5F), 0.0F, 1.0F);
        const math::vec4 leftGoal = math::Load(out.m_HumanPoseOutput->m_GoalArray[0].m_X.t);
        const math::vec4 rightGoal = math::Load(out.m_HumanPoseOutput->m_GoalArray[1].m_X.t);
        memory.m_Pivot = math::Store(leftGoal + (rightGoal - leftGoal) * math::Splat(memory.m_PivotWeight));
        // Where the avatar will stand once this motion is applied. The stored m_AvatarX is left
        // unchanged here, and the corrected delta has to be in place first.
        e.workspace->m_AdvancedAvatarX = math::Store(math::XformMul(math::Load(memory.m_AvatarX), ScaledDelta(e)));
    }
}

void AdvanceAvatarTransform(AnimatorEvaluation& e)
{
    // Commits the motion delta and therefore has to run once per pose step: a second call would
    // move the avatar again by the same amount. The delta is multiplied on the right, so it is
    // taken in the avatar's own frame and follows its current heading.
    if (!AvatarNeedsMotion(*e.avatar) || e.output->m_MotionOutput == nullptr)
        return;
    e.memory->m_AvatarX = math::Store(math::XformMul(math::Load(e.memory->m_AvatarX), ScaledDelta(e)));
}

void PoseFromBoundValues(const Skeleton& skeleton, const SkeletonPose* defaultPose, const ValueArray* values,
                         const AvatarBindings* bindings, SkeletonPose& pose, const BlobArray<int32_t>* reverseIndices,
                         uint32_t firstNode)
{
    // Fills local transforms from the bound values, with position, rotation and scale each falling
    // back to the default pose on its own. A node with only a rotation slot thus keeps its default
    // position and scale. With neither a slot nor a default pose entry, the part comes from a
    // default xform. Nodes below firstNode are not touched.
    const uint32_t count = std::min(skeleton.m_Node.m_Count, pose.m_X.m_Count);
    for (uint32_t n = firstNode; n < count; ++n)
    {
        // An entry other than -1 marks a node that this function must not fill, so the transform
        // it holds in pose is kept.
        if (reverseIndices != nullptr && n < reverseIndices->m_Count && (*reverseIndices)[n] != -1)
            continue;
        const NodeValueSlots s =
            bindings != nullptr && n < bindings->m_NodeCount ? bindings->m_NodeSlots[n] : NodeValueSlots();
        const xform d = defaultPose != nullptr && n < defaultPose->m_X.m_Count ? defaultPose->m_X[n] : xform();
        xform& x = pose.m_X[n];
        x.t = values != nullptr && s.position >= 0 ? values->m_PositionValues[uint32_t(s.position)] : d.t;
        x.q = values != nullptr && s.rotation >= 0 ? values->m_QuaternionValues[uint32_t(s.rotation)] : d.q;
        x.s = values != nullptr && s.scale >= 0 ? values->m_ScaleValues[uint32_t(s.scale)] : d.s;
    }
}

void PoseToBoundValues(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueSlots* slots,
                       ValueArray& values)
{
    // The way back: writes the parts of each node that have a slot and drops the rest. slots comes
    // without a length, so it must hold an entry for every node of the skeleton that the pose
    // covers. A null slots writes nothing.
    const uint32_t count = std::min(skeleton.m_Node.m_Count, pose.m_X.m_Count);
    for (uint32_t n = 0; slots != nullptr && n < count; ++n)
    {
        const NodeValueSlots& s = slots[n];
        const xform& x = pose.m_X[n];
        // Slots are checked against the target's own section sizes, so an array with fewer values
        // than the bindings expect simply receives less.
        if (s.position >= 0 && uint32_t(s.position) < values.m_PositionValues.m_Count)
            values.m_PositionValues[uint32_t(s.position)] = x.t;
        if (s.rotation >= 0 && uint32_t(s.rotation) < values.m_QuaternionValues.m_Count)
            values.m_QuaternionValues[uint32_t(s.rotation)] = x.q;
        if (s.scale >= 0 && uint32_t(s.scale) < values.m_ScaleValues.m_Count)
            values.m_ScaleValues[uint32_t(s.scale)] = x.s;
    }
}
} // namespace motive
