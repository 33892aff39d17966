#pragma once
// Root motion of one leaf clip for one step: the generic form (motion curves reduced to
// turns about the vertical axis) and the humanoid form (the clip's human pose re-expressed
// relative to its motion, with loop correction, mirror and the match target). No state of
// their own, no allocation; one animator per thread.

#include "Runtime/Motive/Evaluation/ClipExtraction.h"

namespace motive
{
// Writes m_DX, m_MotionX, m_MotionStartX and m_MotionStopX of the leaf's record.
void EvaluateGenericRootMotion(const ClipMuscleConstant& clip, const MuscleClipInput& input,
                               MuscleClipMotionOutput& motion, ClipMemory& memory);

// values: the clip sampled at the leaf's current time. Writes the whole pose and m_DX,
// m_MotionX, the previous feet and m_TargetX; reads the previous root and feet.
void EvaluateMuscleClipMotion(const ClipMuscleConstant& clip, const MuscleClipInput& input, const ClipOutput& values,
                              MuscleClipMotionOutput& motion, HumanPose& pose, ClipMemory& memory);
} // namespace motive
