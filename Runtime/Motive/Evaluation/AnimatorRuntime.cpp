/*
 * Builds and tears down the records one animator evaluates with: the animation set, clip bindings,
 * controller memory and workspace, and the avatar's input, memory, workspace and output. The
 * controller and avatar constants decide what is allocated: counts come from layers, state
 * machines and blend trees, while motion and human pose buffers exist only for avatars that use
 * them. The animation set comes first and needs its clip entries filled before the controller
 * bindings are sized from it. A create function returns null when its outer record cannot be
 * allocated, but a failed inner allocation just leaves a null member, so users of a record must
 * test its parts. Each record goes back to its matching destroy function with the allocator that
 * made it.
 */
#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"

#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "Runtime/Motive/detail/RecordAllocation.h"

#include <algorithm>

namespace motive
{
using detail::Free;
using detail::NewArray;
using detail::NewRecord;

namespace
{
// The single source of human poses in these records, so each one has been through HumanPoseInit
// before anything reads or blends it.
HumanPose* NewHumanPose(memory::Allocator& allocator)
{
    HumanPose* pose = NewRecord<HumanPose>(allocator, 16);
    if (pose != nullptr)
        HumanPoseInit(*pose);
    return pose;
}

MuscleClipMotionOutput* NewMotion(memory::Allocator& allocator)
{
    return NewRecord<MuscleClipMotionOutput>(allocator, 16);
}

// Bools count along with triggers, so parameters of types float, bool, trigger, trigger give 3. A
// controller without parameters gives 0.
uint32_t BoolSlotCount(const ValueArrayConstant* values)
{
    uint32_t n = 0;
    if (values != nullptr)
        for (const ValueConstant& v : values->m_ValueArray)
            if (v.m_Type == kBoolType || v.m_Type == kTriggerType)
                ++n;
    return n;
}

// The largest count, not the sum, because one timing buffer serves all the state machines: motion
// set counts of 1, 3 and 2 give 3.
uint32_t MaxMotionSetCount(const ControllerConstant& controller)
{
    uint32_t n = 0;
    for (const OffsetPtr<StateMachineConstant>& sm : controller.m_StateMachineArray)
        if (!sm.IsNull())
            n = std::max(n, sm->m_MotionSetCount);
    return n;
}
} // namespace

bool AvatarIsHumanoid(const AvatarConstant& avatar)
{
    return avatar.IsHuman();
}

// An index of -1 is the mark for no root-motion bone; node 0 is a valid bone.
bool AvatarHasRootMotionBone(const AvatarConstant& avatar)
{
    return avatar.m_RootMotionBoneIndex != -1;
}

// Finds the largest leaf count of any blend tree reachable through a layer and returns room for
// two trees of that size. With trees of 3 and 5 leaves the result is 10; with no usable tree it is
// 2, so leaf buffers are never sized to zero. A state machine shared by several layers is visited
// again for each, which does not change a maximum.
uint32_t ComputeLeafCapacity(const ControllerConstant& controller)
{
    uint32_t largest = 0;
    for (const OffsetPtr<LayerConstant>& layerRef : controller.m_LayerArray)
    {
        if (layerRef.IsNull())
            continue;
        const uint32_t index = layerRef->m_StateMachineIndex;
        // 0xFFFFFFFF is the layer's value for having no state machine. The range test already
        // covers it for real array sizes, and both tests must come before the array is indexed.
        if (index == 0xFFFFFFFFu || index >= controller.m_StateMachineArray.m_Count ||
            controller.m_StateMachineArray[index].IsNull())
            continue;
        const StateMachineConstant& sm = *controller.m_StateMachineArray[index];
        for (const OffsetPtr<StateConstant>& state : sm.m_StateConstantArray)
        {
            if (state.IsNull())
                continue;
            for (const OffsetPtr<BlendTreeConstant>& tree : state->m_BlendTreeConstantArray)
                if (!tree.IsNull())
                    largest = std::max(largest, GetBlendTreeMaxLeafCount(*tree));
        }
    }
    return largest == 0 ? 2u : largest * 2u;
}

// Only sizes and empty tables are set up here. The clip entries, the clip table and the layer
// masks are left for the caller to fill, and whatever is attached to them falls under the
// ownership rules of DestroyAnimationSet.
AnimationSet* CreateAnimationSet(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& allocator)
{
    AnimationSet* set = NewRecord<AnimationSet>(allocator);
    if (set == nullptr)
        return nullptr;
    set->m_LeafCapacity = ComputeLeafCapacity(controller);
    set->m_LayerCount = controller.m_LayerArray.m_Count;
    set->m_ClipCount = clipCount;
    set->m_ClipConstArray = NewArray<AnimationSetClip>(clipCount, allocator);
    set->m_ClipTable = NewArray<const ClipMuscleConstant*>(clipCount, allocator);
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    set->m_ParameterCount = parameters != nullptr ? parameters->m_ValueArray.m_Count : 0;
    set->m_ParameterToFloat = NewArray<int32_t>(set->m_ParameterCount, allocator);
    // -1 marks a parameter with no float mapped to it; 0 would name a real entry. The count drops
    // to 0 when the allocation failed, so fill_n then writes nothing through the null pointer.
    std::fill_n(set->m_ParameterToFloat, set->m_ParameterToFloat != nullptr ? set->m_ParameterCount : 0, -1);
    set->m_LayerMasks = NewArray<ValueArrayMask*>(set->m_LayerCount, allocator);
    return set;
}

// Frees the index tables, PPtr mappings, layer masks and dynamic value layout along with the set,
// so each of these must be a separate allocation owned by this set alone. The clips named by the
// entries and by m_ClipTable are borrowed: the table goes, the clips stay.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The per-clip tables hang off the entries, so they must go before the entry array itself is
    // freed.
    for (uint32_t i = 0; set->m_ClipConstArray != nullptr && i < set->m_ClipCount; ++i)
    {
        AnimationSetClip& clip = set->m_ClipConstArray[i];
        for (int16_t* table : {clip.m_PositionIndex, clip.m_RotationIndex, clip.m_ScaleIndex, clip.m_FloatIndex,
                               clip.m_IntIndex})
            Free(table, allocator);
        // The mapping is const for its readers, yet the set owns it; the cast is needed only to
        // free it.
        Free(const_cast<int32_t*>(clip.m_PPtrMapping), allocator);
    }
    Free(set->m_ClipConstArray, allocator);
    Free(set->m_ClipTable, allocator);
    Free(set->m_ParameterToFloat, allocator);
    for (uint32_t i = 0; set->m_LayerMasks != nullptr && i < set->m_LayerCount; ++i)
        DestroyValueArrayMask(set->m_LayerMasks[i], allocator);
    Free(set->m_LayerMasks, allocator);
    DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, allocator);
    allocator.Deallocate(set);
}

// Gives each clip its own sampling memory but all clips one shared output, sized for the largest.
// The output therefore holds the curves of one clip at a time and has to be read before the next
// clip is sampled into it.
ControllerBindings* CreateControllerBindings(const AnimationSet& set, bool constantSampling,
                                             memory::Allocator& allocator)
{
    ControllerBindings* bindings = NewRecord<ControllerBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->m_ClipCount = set.m_ClipCount;
    bindings->m_ClipMemory = NewArray<ClipMemory*>(set.m_ClipCount, allocator);
    uint32_t largest = 0;
    for (uint32_t i = 0; bindings->m_ClipMemory != nullptr && i < set.m_ClipCount; ++i)
    {
        const AnimationSetClip& entry = set.m_ClipConstArray[i];
        // An entry without clip data keeps its slot, so m_ClipMemory stays indexed by the same
        // clip number as the set.
        if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull())
            continue;
        // With constant sampling the memory covers only the curves counted in the entry. If the
        // entry counts 12 of a clip's 40 curves, the memory is made for 12 while the output still
        // has room for 40.
        const uint32_t count = constantSampling ? entry.m_CurveCount : GetClipCurveCount(*entry.m_Clip);
        bindings->m_ClipMemory[i] = CreateClipMemory(*entry.m_Clip->m_Clip, count, allocator);
        // Room for every curve the index tables can name, sampled or not.
        largest = std::max(largest, GetClipCurveCount(*entry.m_Clip));
    }
    bindings->m_ClipOutput = CreateClipOutput(largest, allocator);
    // A curve that is never sampled then reads as 0 instead of whatever the buffer held.
    if (bindings->m_ClipOutput != nullptr && bindings->m_ClipOutput->values != nullptr)
        std::fill_n(bindings->m_ClipOutput->values, largest, 0.0F);
    return bindings;
}

void DestroyControllerBindings(ControllerBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Walks the count copied at creation, so the animation set is not needed here and may already
    // be gone.
    for (uint32_t i = 0; bindings->m_ClipMemory != nullptr && i < bindings->m_ClipCount; ++i)
        DestroyClipMemory(bindings->m_ClipMemory[i], allocator);
    Free(bindings->m_ClipMemory, allocator);
    DestroyClipOutput(bindings->m_ClipOutput, allocator);
    allocator.Deallocate(bindings);
}

// Holds the state that lasts from one update to the next: state machine progress, layer weights,
// parameter values and, per layer, the pose an interrupted transition blends from. The unnamed
// count parameter is ignored.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         uint32_t, const ValueArrayConstant& outputValues,
                                         memory::Allocator& allocator)
{
    ControllerMemory* memory = NewRecord<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const bool humanoid = AvatarIsHumanoid(avatar);
    const bool rootBone = AvatarHasRootMotionBone(avatar);

    memory->m_StateMachineCount = controller.m_StateMachineArray.m_Count;
    // State machine memories keep the controller's indices, with a gap where the controller has a
    // null state machine. Teardown visits the gaps too, so the array must start out with null
    // entries.
    auto* machines = NewArray<OffsetPtr<StateMachineMemory>>(memory->m_StateMachineCount, allocator);
    memory->m_StateMachineMemory.Set(machines);
    for (uint32_t i = 0; machines != nullptr && i < memory->m_StateMachineCount; ++i)
        if (!controller.m_StateMachineArray[i].IsNull())
            machines[i].Set(CreateStateMachineMemory(*controller.m_StateMachineArray[i], allocator));

    memory->m_LayerCount = controller.m_LayerArray.m_Count;
    BlendingState* blending = NewArray<BlendingState>(memory->m_LayerCount, allocator);
    memory->m_InteruptedTransitionsBlendingStateArray.Set(blending);
    float* weights = NewArray<float>(memory->m_LayerCount, allocator);
    memory->m_LayerWeights.Set(weights);
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        // Each layer starts at its default weight, and a null layer at 0 so that it contributes
        // nothing. The weights and the blending states were allocated separately, so each is
        // tested on its own and one can be filled without the other.
        if (weights != nullptr)
            weights[i] = controller.m_LayerArray[i].IsNull() ? 0.0F : controller.m_LayerArray[i]->m_DefaultWeight;
        if (blending == nullptr)
            continue;
        BlendingState& state = blending[i];
        state.m_DynamicValuesBlending.Set(CreateValueArray(outputValues, allocator));
        state.m_DynamicValuesBlendingMask.Set(CreateValueArrayMask(outputValues, allocator));
        if (humanoid || rootBone)
            state.m_MotionBlending.Set(NewMotion(allocator));
        if (humanoid)
            state.m_HumanPoseBlending.Set(NewHumanPose(allocator));
    }

    if (!controller.m_Values.IsNull())
    {
        // The array is shaped by the parameter layout first and then overwritten with the
        // controller's defaults, so both must describe the same parameters. Without defaults the
        // values stay as CreateValueArray made them.
        ValueArray* values = CreateValueArray(*controller.m_Values, allocator);
        if (values != nullptr && !controller.m_DefaultValues.IsNull())
            CopyValueArray(*controller.m_DefaultValues, *values);
        memory->m_Values.Set(values);
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The per-layer buffers are reached through this array, so they are released first and the
    // array only near the end.
    BlendingState* blending = memory->m_InteruptedTransitionsBlendingStateArray.Get();
    for (uint32_t i = 0; blending != nullptr && i < memory->m_LayerCount; ++i)
    {
        DestroyValueArray(blending[i].m_DynamicValuesBlending.Get(), allocator);
        DestroyValueArrayMask(blending[i].m_DynamicValuesBlendingMask.Get(), allocator);
        Free(blending[i].m_MotionBlending.Get(), allocator);
        Free(blending[i].m_HumanPoseBlending.Get(), allocator);
    }
    OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get();
    for (uint32_t i = 0; machines != nullptr && i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(machines[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    Free(memory->m_LayerWeights.Get(), allocator);
    Free(blending, allocator);
    Free(machines, allocator);
    allocator.Deallocate(memory);
}

// Scratch space for one evaluation, sized up front so that stepping and blending need not
// allocate. leafCapacity bounds the leaves a layer can have in use at once, and
// ComputeLeafCapacity gives a figure that fits the controller.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               uint32_t leafCapacity, const ValueArrayConstant& outputValues,
                                               memory::Allocator& allocator)
{
    ControllerWorkspace* ws = NewRecord<ControllerWorkspace>(allocator);
    if (ws == nullptr)
        return nullptr;
    const bool humanoid = AvatarIsHumanoid(avatar);
    const bool motion = AvatarNeedsMotion(avatar);

    ws->m_StateMachineCount = controller.m_StateMachineArray.m_Count;
    ws->m_StepResults = NewArray<StateMachineStepResult*>(ws->m_StateMachineCount, allocator);
    ws->m_Scratch = NewArray<StateMachineScratch*>(ws->m_StateMachineCount, allocator);
    // Needs both arrays, since a state machine's result and scratch are used as a pair. Null state
    // machines leave a gap so that the indices still match the controller's.
    for (uint32_t i = 0; ws->m_StepResults != nullptr && ws->m_Scratch != nullptr && i < ws->m_StateMachineCount; ++i)
    {
        if (controller.m_StateMachineArray[i].IsNull())
            continue;
        const StateMachineConstant& sm = *controller.m_StateMachineArray[i];
        ws->m_StepResults[i] = CreateStateMachineStepResult(sm, leafCapacity, allocator);
        ws->m_Scratch[i] = CreateStateMachineScratch(sm, leafCapacity, allocator);
    }
    ws->m_TimingWeights = NewArray<float>(MaxMotionSetCount(controller), allocator);

    ws->m_Leaves = NewRecord<LeafBuffers>(allocator);
    if (LeafBuffers* leaves = ws->m_Leaves)
    {
        // The count stays at leafCapacity even if one of the arrays below could not be allocated,
        // so loops over leaves must test each array and not rely on the count alone.
        leaves->m_Count = leafCapacity;
        leaves->m_Values = NewArray<ValueArray*>(leafCapacity, allocator);
        leaves->m_Weights = NewArray<float>(leafCapacity, allocator);
        // m_Motion and m_Pose remain unset for avatars that do not need them, and the fill loop
        // and the teardown both go by that.
        if (motion)
            leaves->m_Motion = NewArray<MuscleClipMotionOutput*>(leafCapacity, allocator);
        if (humanoid)
            leaves->m_Pose = NewArray<HumanPose*>(leafCapacity, allocator);
        for (uint32_t k = 0; k < leafCapacity; ++k)
        {
            if (leaves->m_Values != nullptr)
                leaves->m_Values[k] = CreateValueArray(outputValues, allocator);
            if (leaves->m_Motion != nullptr)
                leaves->m_Motion[k] = NewMotion(allocator);
            if (leaves->m_Pose != nullptr)
                leaves->m_Pose[k] = NewHumanPose(allocator);
        }
    }
    ws->m_LayerValues = CreateValueArray(outputValues, allocator);
    if (motion)
        ws->m_LayerMotion = NewMotion(allocator);
    if (humanoid)
        ws->m_LayerPose = NewHumanPose(allocator);
    ws->m_ReferenceStart = CreateValueArray(outputValues, allocator);
    ws->m_ReferenceStop = CreateValueArray(outputValues, allocator);
    // One entry per leaf of every layer: a leaf capacity of 10 with 3 layers gives 30.
    ws->m_EvaluatedClipCapacity = leafCapacity * controller.m_LayerArray.m_Count;
    ws->m_EvaluatedClips = NewArray<EvaluatedClip>(ws->m_EvaluatedClipCapacity, allocator);
    // The capacity is what bounds writes into the array, so without an array it must be 0. The
    // trigger count below follows the same rule.
    if (ws->m_EvaluatedClips == nullptr)
        ws->m_EvaluatedClipCapacity = 0;
    ws->m_LeafMask = CreateValueArrayMask(outputValues, allocator);
    ws->m_LayerMask = CreateValueArrayMask(outputValues, allocator);
    ws->m_NotWrittenMask = CreateValueArrayMask(outputValues, allocator);
    ws->m_ConsumedTriggerCount = BoolSlotCount(controller.m_Values.Get());
    ws->m_ConsumedTriggers = NewArray<uint8_t>(ws->m_ConsumedTriggerCount, allocator);
    if (ws->m_ConsumedTriggers == nullptr)
        ws->m_ConsumedTriggerCount = 0;
    return ws;
}

void DestroyControllerWorkspace(ControllerWorkspace* ws, memory::Allocator& allocator)
{
    if (ws == nullptr)
        return;
    // Each array is tested inside the loop, because one may exist when the allocation of the other
    // failed.
    for (uint32_t i = 0; i < ws->m_StateMachineCount; ++i)
    {
        if (ws->m_StepResults != nullptr)
            DestroyStateMachineStepResult(ws->m_StepResults[i], allocator);
        if (ws->m_Scratch != nullptr)
            DestroyStateMachineScratch(ws->m_Scratch[i], allocator);
    }
    Free(ws->m_StepResults, allocator);
    Free(ws->m_Scratch, allocator);
    if (LeafBuffers* leaves = ws->m_Leaves)
    {
        // Buffers of each leaf go first, then the arrays that point to them, then the record that
        // holds the arrays.
        for (uint32_t k = 0; k < leaves->m_Count; ++k)
        {
            if (leaves->m_Values != nullptr)
                DestroyValueArray(leaves->m_Values[k], allocator);
            if (leaves->m_Motion != nullptr)
                Free(leaves->m_Motion[k], allocator);
            if (leaves->m_Pose != nullptr)
                Free(leaves->m_Pose[k], allocator);
        }
        Free(leaves->m_Values, allocator);
        Free(leaves->m_Motion, allocator);
        Free(leaves->m_Pose, allocator);
        Free(leaves->m_Weights, allocator);
        Free(leaves, allocator);
    }
    DestroyValueArray(ws->m_LayerValues, allocator);
    // Still unset for an avatar without motion, as is the pose below for one that is not humanoid,
    // so Free has to accept null.
    Free(ws->m_LayerMotion, allocator);
    Free(ws->m_LayerPose, allocator);
    DestroyValueArray(ws->m_ReferenceStart, allocator);
    DestroyValueArray(ws->m_ReferenceStop, allocator);
    Free(ws->m_EvaluatedClips, allocator);
    DestroyValueArrayMask(ws->m_LeafMask, allocator);
    DestroyValueArrayMask(ws->m_LayerMask, allocator);
    DestroyValueArrayMask(ws->m_NotWrittenMask, allocator);
    Free(ws->m_ConsumedTriggers, allocator);
    Free(ws->m_TimingWeights, allocator);
    allocator.Deallocate(ws);
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return NewRecord<AvatarInput>(allocator);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // Not allocated at creation. Whoever attaches this array hands it over to the input and must
    // take it from the same allocator.
    Free(input->m_GotoStateInfos, allocator);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return NewRecord<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    Free(memory, allocator);
}

// The two kinds of avatar get separate sets of poses. The humanoid case is tested first, so a
// humanoid that also has a root-motion bone gets only the body poses.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarWorkspace* ws = NewRecord<AvatarWorkspace>(allocator, 16);
    if (ws == nullptr)
        return nullptr;
    if (AvatarIsHumanoid(avatar))
    {
        const Skeleton& skeleton = *avatar.m_Human->m_Skeleton;
        ws->m_BodySkeletonPoseLocal = NewSkeletonPose(skeleton, allocator);
        ws->m_BodySkeletonPoseGlobal = NewSkeletonPose(skeleton, allocator);
        ws->m_BodySkeletonPoseScratch = NewSkeletonPose(skeleton, allocator);
        ws->m_ScratchHumanPose = NewHumanPose(allocator);
    }
    else if (AvatarHasRootMotionBone(avatar) && !avatar.m_RootMotionSkeleton.IsNull())
    {
        ws->m_RootMotionPoseLocal = NewSkeletonPose(*avatar.m_RootMotionSkeleton, allocator);
        ws->m_RootMotionPoseGlobal = NewSkeletonPose(*avatar.m_RootMotionSkeleton, allocator);
    }
    return ws;
}

void DestroyAvatarWorkspace(AvatarWorkspace* ws, memory::Allocator& allocator)
{
    if (ws == nullptr)
        return;
    // At most one of the two groups was created, and an avatar of neither kind has none, so each
    // pose is tested before it is freed.
    for (SkeletonPose* pose : {ws->m_BodySkeletonPoseLocal, ws->m_BodySkeletonPoseGlobal,
                               ws->m_BodySkeletonPoseScratch, ws->m_RootMotionPoseLocal, ws->m_RootMotionPoseGlobal})
        if (pose != nullptr)
            FreeSkeletonPose(pose, allocator);
    Free(ws->m_ScratchHumanPose, allocator);
    allocator.Deallocate(ws);
}

// The dynamic value array is not created here, although DestroyAvatarOutput releases it; it is
// attached later and owned by the output from then on.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator)
{
    AvatarOutput* output = NewRecord<AvatarOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const bool humanoid = AvatarIsHumanoid(avatar);
    // A generic avatar with a transform hierarchy gets no skeleton pose. A humanoid gets one
    // either way, and so does any avatar without a hierarchy, provided it has a skeleton.
    if ((!hasTransformHierarchy || humanoid) && !avatar.m_AvatarSkeleton.IsNull())
        output->m_SkeletonPoseOutput = NewSkeletonPose(*avatar.m_AvatarSkeleton, allocator);
    if (AvatarNeedsMotion(avatar))
        output->m_MotionOutput = NewMotion(allocator);
    if (humanoid)
    {
        output->m_HumanPoseBaseOutput = NewHumanPose(allocator);
        output->m_HumanPoseOutput = NewHumanPose(allocator);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_DynamicValuesOutput, allocator);
    if (output->m_SkeletonPoseOutput != nullptr)
        FreeSkeletonPose(output->m_SkeletonPoseOutput, allocator);
    Free(output->m_MotionOutput, allocator);
    Free(output->m_HumanPoseBaseOutput, allocator);
    Free(output->m_HumanPoseOutput, allocator);
    allocator.Deallocate(output);
}

// Assembles an avatar constant around skeletons and poses that the caller keeps. Only the record
// and its node index arrays are allocated, so everything passed by pointer must outlive the
// avatar.
AvatarConstant* CreateDefaultAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                            const SkeletonPose* defaultPose, const Human* human,
                                            const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                            const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* avatar = NewRecord<AvatarConstant>(allocator, 16);
    if (avatar == nullptr)
        return nullptr;
    // The casts only satisfy the pointer type of the fields; nothing here writes through them.
    avatar->m_AvatarSkeleton.Set(const_cast<Skeleton*>(skeleton));
    avatar->m_AvatarSkeletonPose.Set(const_cast<SkeletonPose*>(skeletonPose));
    avatar->m_DefaultPose.Set(const_cast<SkeletonPose*>(defaultPose));
    avatar->m_Human.Set(const_cast<Human*>(human));
    avatar->m_RootMotionSkeleton.Set(const_cast<Skeleton*>(rootMotionSkeleton));
    avatar->m_RootMotionBoneIndex = rootMotionBoneIndex;
    avatar->m_RootMotionBoneX = rootMotionBoneX;
    // Fills an index array with one entry per source node, so its length follows the source
    // skeleton and not the target. If the allocation fails, the array keeps its initial state and
    // the count is not set without data.
    auto map = [&](BlobArray<int32_t>& out, const Skeleton& source, const Skeleton& target)
    {
        int32_t* nodes = NewArray<int32_t>(source.m_Node.m_Count, allocator);
        if (nodes == nullptr)
            return;
        MapSkeletonNodes(nodes, source, target);
        out.m_Data.Set(nodes);
        out.m_Count = source.m_Node.m_Count;
    };
    if (skeleton != nullptr && human != nullptr && !human->m_Skeleton.IsNull())
    {
        // Both directions are kept. With 25 human nodes and 60 avatar nodes, the first array has
        // 25 entries and the reverse one 60, so either skeleton can be walked with a direct lookup
        // into the other.
        map(avatar->m_HumanSkeletonIndexArray, *human->m_Skeleton, *skeleton);
        map(avatar->m_HumanSkeletonReverseIndexArray, *skeleton, *human->m_Skeleton);
    }
    else if (skeleton != nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
        map(avatar->m_RootMotionSkeletonIndexArray, *rootMotionSkeleton, *skeleton);
    return avatar;
}

// Only for avatars from CreateDefaultAvatarConstant, whose index arrays are allocations of their
// own. The skeletons, poses and human are borrowed and left alone.
void DestroyDefaultAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator)
{
    if (avatar == nullptr)
        return;
    Free(avatar->m_HumanSkeletonIndexArray.m_Data.Get(), allocator);
    Free(avatar->m_HumanSkeletonReverseIndexArray.m_Data.Get(), allocator);
    Free(avatar->m_RootMotionSkeletonIndexArray.m_Data.Get(), allocator);
    Free(avatar, allocator);
}
} // namespace motive
