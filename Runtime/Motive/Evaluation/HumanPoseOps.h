#pragma once
// Operations on human poses: clear, copies, add, subtract, weight, weighted sum, masked
// override and additive blends, and the left-right mirror. Caller-owned records, no
// allocation; an output may be an input where noted. Any thread, one animator at a time.

#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstdint>

namespace motive
{
// Transforms identity, values zero; look-at, goal weights, grab transforms and hand scalars kept.
void HumanPoseClear(HumanPose& pose);
// Root and goal transforms with the values, or only the values.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool valuesOnly);
void HandPoseCopyValues(const HandPose& source, HandPose& destination);
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// out may be a.
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& source, float weight);
void HumanPoseWeightedSum(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count);
void HumanPoseBlendMasked(HumanPose& pose, const HumanPose& source, float weight, const HumanPoseMask& mask);
void HumanPoseAddMasked(HumanPose& pose, const HumanPose& source, float weight, const HumanPoseMask& mask);
// out may be source.
void HumanPoseMirror(HumanPose& out, const HumanPose& source);
} // namespace motive
