#pragma once
// Transforms and human poses read out of a muscle clip through its humanoid curve slots:
// motion, body root and goal transforms at a clip time, the pose of sampled values or of
// the clip's start, and the previous root and feet the humanoid root motion starts from.
// Curves are sampled one at a time through the caller's ClipMemory; no allocation.

#include "Runtime/Motive/Evaluation/ClipSampling.h"
#include "Runtime/Motive/Evaluation/MotionOutput.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstdint>

namespace motive
{
// The per-leaf input of clip motion evaluation.
struct MuscleClipInput
{
    float time = 0.0F;
    float previousTime = 0.0F;
    int32_t targetIndex = 0;
    float targetTime = 0.0F;
    uint8_t reverse = 0;
    uint8_t mirror = 0;
    float cycleOffset = 0.0F;
};

// Slots of ClipMuscleConstant::m_IndexArray.
inline constexpr int kMotionSlot = 0;
inline constexpr int kRootSlot = 7;
inline constexpr int kGoalSlot = 14;
inline constexpr int kMuscleSlot = 42;
inline constexpr int kLeftHandSlot = 94;
inline constexpr int kRightHandSlot = 114;

void GetMotionX(xform& out, const ClipMuscleConstant& clip, float time, ClipMemory& memory);
void GetRootX(xform& out, const ClipMuscleConstant& clip, float time, ClipMemory& memory);
void GetGoalX(xform& out, const ClipMuscleConstant& clip, float time, ClipMemory& memory, int goal);
bool HasMotionCurves(const ClipMuscleConstant& clip);
// values holds one float per curve index; goal scales and weights are left alone.
void HumanPoseFromClipValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose);
void HumanPoseFromValueDeltas(const ClipMuscleConstant& clip, const BlobArray<ValueDelta>& deltas, HumanPose& pose);
void SetPreviousFromClip(const ClipMuscleConstant& clip, const MuscleClipInput& input, MuscleClipMotionOutput& motion,
                         ClipMemory& memory);

// The clip time of a normalized time under the clip's loop and the input's reverse and
// cycle offset; u receives the fraction used.
float LeafClipTime(const ClipMuscleConstant& clip, const MuscleClipInput& input, float normalizedTime, float& u);
} // namespace motive
