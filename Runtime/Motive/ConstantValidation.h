#pragma once
// The one validation pass that loaded Motive constants go through before anything
// evaluates them: every index that evaluation follows (parents, bones, states,
// transitions, motion sets, blend tree children, value slots, curves) must lie inside its
// array and every sample array must hold its frames. On failure error names the first
// fault. Pure reads; any thread.

#include <string>

namespace motive
{
struct AvatarConstant;
struct ClipMuscleConstant;
struct ControllerConstant;

bool ValidateControllerConstant(const ControllerConstant& constant, std::string& error);
bool ValidateAvatarConstant(const AvatarConstant& constant, std::string& error);
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string& error);
} // namespace motive
