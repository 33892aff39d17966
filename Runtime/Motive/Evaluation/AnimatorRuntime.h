#pragma once
// The runtime objects of one animator: the animation set of its controller (clip table,
// curve index tables, value layout, layer masks), the clip sampling memories, the state
// that survives between frames (avatar memory holding the controller memory) and the
// scratch of one frame (avatar input, workspaces, output). All are sized from the
// constants when built, so evaluation never allocates. Built and freed on the main
// thread; evaluated by one job at a time.

#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/Evaluation/BlendTree.h"
#include "Runtime/Motive/Evaluation/ClipSampling.h"
#include "Runtime/Motive/Evaluation/MotionOutput.h"
#include "Runtime/Motive/Evaluation/StateMachine.h"
#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Motive/OffsetPtr.h"

#include <cstdint>

namespace motive
{
// The pose frozen when a transition is interrupted.
struct BlendingState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MuscleClipMotionOutput> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0.0F;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;

    StateMachineMemory* StateMachine(uint32_t i) const { return m_StateMachineMemory.Get()[i].Get(); }
};

struct alignas(16) AvatarMemory
{
    OffsetPtr<ControllerMemory> m_ControllerMemory;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight = 0.5F;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

// One clip of the controller's clip list as the animator samples it.
struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;
    int32_t m_ClipIndex = -1;
    uint32_t m_CurveCount = 0;
    // Per value slot of each kind the clip's curve index, -1 without one.
    int16_t* m_PositionIndex = nullptr;
    int16_t* m_RotationIndex = nullptr;
    int16_t* m_ScaleIndex = nullptr;
    int16_t* m_FloatIndex = nullptr;
    int16_t* m_IntIndex = nullptr;
    // Object-reference curves store positions in this list of instance identifiers (owned).
    const int32_t* m_PPtrMapping = nullptr;
    uint32_t m_PPtrMappingCount = 0;
};

struct AnimationSet
{
    uint32_t m_LeafCapacity = 2;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipConstArray = nullptr;
    // The muscle clips by entry, as the state machines read the clip table.
    const ClipMuscleConstant** m_ClipTable = nullptr;
    uint32_t m_ParameterCount = 0;
    // Parameter index to the output's float slot, -1 for none.
    int32_t* m_ParameterToFloat = nullptr;
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr;
    ValueArrayMask** m_LayerMasks = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_PPtrEntrySize = -1;

    ClipTable GetClipTable() const { return {m_ClipTable, m_ClipCount}; }
};

struct ControllerBindings
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

struct AvatarInput
{
    PlayStateRequest* m_GotoStateInfos = nullptr;
    float m_DeltaTime = 0.0F;
    int32_t m_TargetIndex = -1;
    float m_TargetNormalizedTime = 1.0F;
    float m_FeetPivotWeight = 1.0F;
    bool m_StabilizeFeet = false;
    uint8_t m_CopyGoals = 0;
};

struct EvaluatedClip
{
    int32_t m_ClipIndex = -1;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0.0F;
    float m_PreviousTime = 0.0F;
    float m_Time = 0.0F;
    bool m_Reverse = false;
};

struct LeafBuffers
{
    uint32_t m_Count = 0;
    ValueArray** m_Values = nullptr;
    MuscleClipMotionOutput** m_Motion = nullptr;
    HumanPose** m_Pose = nullptr;
    float* m_Weights = nullptr;
};

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    StateMachineStepResult** m_StepResults = nullptr;
    StateMachineScratch** m_Scratch = nullptr;
    float* m_TimingWeights = nullptr;
    LeafBuffers* m_Leaves = nullptr;
    ValueArray* m_LayerValues = nullptr;
    MuscleClipMotionOutput* m_LayerMotion = nullptr;
    HumanPose* m_LayerPose = nullptr;
    ValueArray* m_ReferenceStart = nullptr;
    ValueArray* m_ReferenceStop = nullptr;
    EvaluatedClip* m_EvaluatedClips = nullptr;
    uint32_t m_EvaluatedClipCapacity = 0;
    uint32_t m_EvaluatedClipCount = 0;
    ValueArrayMask* m_LeafMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_NotWrittenMask = nullptr;
    uint8_t* m_ConsumedTriggers = nullptr;
    uint32_t m_ConsumedTriggerCount = 0;
};

struct alignas(16) AvatarWorkspace
{
    SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    SkeletonPose* m_BodySkeletonPoseScratch = nullptr;
    SkeletonPose* m_RootMotionPoseLocal = nullptr;
    SkeletonPose* m_RootMotionPoseGlobal = nullptr;
    HumanPose* m_ScratchHumanPose = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_AdvancedAvatarX;
    float m_LeftFootSpeedT = 0.0F;
    float m_LeftFootSpeedQ = 0.0F;
    float m_RightFootSpeedT = 0.0F;
    float m_RightFootSpeedQ = 0.0F;
    bool m_IKOnFeet = false;
    // Update-pass flags: run the IK step, the pose still has to be written.
    bool m_DoIK = false;
    bool m_DoWrite = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValuesOutput = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    MuscleClipMotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBaseOutput = nullptr;
    HumanPose* m_HumanPoseOutput = nullptr;
};

// Flags of an avatar constant.
bool AvatarIsHumanoid(const AvatarConstant& avatar);
bool AvatarHasRootMotionBone(const AvatarConstant& avatar);
inline bool AvatarNeedsMotion(const AvatarConstant& avatar)
{
    return AvatarIsHumanoid(avatar) || AvatarHasRootMotionBone(avatar);
}

// Twice the largest leaf count of any blend tree a layer can play; 2 when that is 0.
uint32_t ComputeLeafCapacity(const ControllerConstant& controller);

AnimationSet* CreateAnimationSet(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);

// constantSampling: sample each clip's own curve count, else all of its curves.
ControllerBindings* CreateControllerBindings(const AnimationSet& set, bool constantSampling,
                                             memory::Allocator& allocator);
void DestroyControllerBindings(ControllerBindings* bindings, memory::Allocator& allocator);

ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         uint32_t leafCapacity, const ValueArrayConstant& outputValues,
                                         memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               uint32_t leafCapacity, const ValueArrayConstant& outputValues,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// An avatar constant over the given parts (any may be null): the references point at
// them, the root-motion bone is copied, and the node maps are built: the human skeleton's
// into the skeleton and back when a human is given, else the root-motion skeleton's when
// a root-motion bone is. With no parts: generic animation only.
AvatarConstant* CreateDefaultAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                            const SkeletonPose* defaultPose, const Human* human,
                                            const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                            const xform& rootMotionBoneX, memory::Allocator& allocator);
inline AvatarConstant* CreateDefaultAvatarConstant(memory::Allocator& allocator)
{
    return CreateDefaultAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
}
void DestroyDefaultAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator);
} // namespace motive
