#pragma once
// The root-motion record of a leaf, layer or animator and its blends. A group of fields
// takes part when the flags and the layer's body mask say so: root (m_DX, gravity) with
// generic root motion or a humanoid mask holding the root, motion (m_MotionX, start,
// stop) with generic root motion, feet (previous root and feet) with a humanoid mask
// holding both legs, target with a humanoid mask holding the root. No allocation.

#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstdint>

namespace motive
{
struct MuscleClipMotionOutput
{
    xform m_DX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0.0F;
};

void ResetMotionOutput(MuscleClipMotionOutput& output);
void CopyMotionOutput(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source, bool rootMotion,
                      bool humanoid, const HumanPoseMask& mask);
// Clears the destination, then the weighted sum; missing weight turns rotations toward identity.
void BlendMotionOutputs(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput* const* sources,
                        const float* weights, uint32_t count, bool rootMotion, bool humanoid,
                        const HumanPoseMask& mask);
void OverrideMotionOutput(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source, float weight,
                          bool rootMotion, bool humanoid, const HumanPoseMask& mask);
void AdditiveMotionOutput(MuscleClipMotionOutput& destination, const MuscleClipMotionOutput& source, float weight,
                          bool rootMotion, bool humanoid, const HumanPoseMask& mask);
} // namespace motive
