#pragma once
// One animator's evaluation for one update, step by step: the controller step (state
// machines and trigger consumption), the pose step (each layer's leaves sampled, blended
// and layered into the output values, root motion and human poses), the advance of the
// avatar transform by root motion, and the skeleton pose of an animator kept without
// transforms. Each step touches only the records of its animator; no allocation.

#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"

#include <cstdint>

namespace motive
{
// Value slots of one skeleton node, -1 where no curve animates it.
struct NodeValueSlots
{
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t scale = -1;
};

// The animator's binding of an avatar to an animation set: the output value layout, its
// defaults (the scene's values when bound), per avatar node its value slots and per
// layer whether its skeleton mask holds the root-motion bone.
struct AvatarBindings
{
    const ValueArrayConstant* m_ValueConstant = nullptr;
    ValueArray* m_DefaultValues = nullptr;
    uint32_t m_NodeCount = 0;
    NodeValueSlots* m_NodeSlots = nullptr;
    uint32_t m_LayerCount = 0;
    uint8_t* m_RootMotionLayerMask = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
    const ControllerConstant* m_Controller = nullptr;
};

struct AnimatorEvaluation
{
    const ControllerConstant* controller = nullptr;
    const AvatarConstant* avatar = nullptr;
    const AnimationSet* animationSet = nullptr;
    ControllerBindings* controllerBindings = nullptr;
    const AvatarBindings* avatarBindings = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
};

void EvaluateControllerStep(AnimatorEvaluation& e);
void EvaluatePoseStep(AnimatorEvaluation& e);
// m_AvatarX becomes m_AvatarX x (the output's delta transform), its translation times the
// human scale for a humanoid.
void AdvanceAvatarTransform(AnimatorEvaluation& e);
// The local transforms of the skeleton's nodes from firstNode on, from the values at each
// node's bound slots, or from defaultPose where a slot is -1; nodes whose human reverse
// index is not -1 are left alone when reverseIndices is given (humanoids).
void PoseFromBoundValues(const Skeleton& skeleton, const SkeletonPose* defaultPose, const ValueArray* values,
                         const AvatarBindings* bindings, SkeletonPose& pose, const BlobArray<int32_t>* reverseIndices,
                         uint32_t firstNode);
// Each node's position, rotation and scale into the value slots its triple names (-1 skipped).
void PoseToBoundValues(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueSlots* slots,
                       ValueArray& values);
} // namespace motive
