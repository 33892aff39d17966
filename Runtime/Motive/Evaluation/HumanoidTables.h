#pragma once
// The fixed vocabulary of humanoid animation: finger, phalanx, bone and muscle names, the
// muscle of each bone axis, the goal limb chains and rotation offsets, the 134 humanoid
// curve names with their identifiers, and the predefined value identifiers. Identifiers
// are the CRC-32 of the name. Built at start-up on the main thread (the predefined table
// on first use from any thread) and read-only afterwards.

#include "Runtime/Motive/ControllerConstant.h"

#include <cstdint>

namespace motive
{
inline constexpr int kHumanBoneCount = 24;
inline constexpr int kHumanMuscleCount = 52;
inline constexpr int kHumanGoalCount = 4;
inline constexpr int kHandBoneCount = 15;
inline constexpr int kHumanoidCurveCount = 134;
inline constexpr int kPredefinedIdentifierCount = 103;
inline constexpr int kGravityWeightEntry = 43;

// Mask bits of a HumanPoseMask.
inline constexpr uint32_t kMaskRootBit = 0;
inline constexpr uint32_t kMaskFirstMuscleBit = 1;
inline constexpr uint32_t kMaskFirstGoalBit = 53;
inline constexpr uint32_t kMaskLeftHandBit = 57;
inline constexpr uint32_t kMaskRightHandBit = 58;

const char* FingerName(int index);
const char* PhalangeName(int index);
const char* FingerMuscleName(int index);
const char* HumanBoneName(int index);
const char* HumanMuscleName(int index);
// All 15 entries -1; returns the table.
int32_t* ResetHandBoneIndices(int32_t* table);

// The muscle driving axis 0 (x, twist), 1 (y) or 2 (z) of a bone, or -1 when the axis
// has none.
int32_t HumanBoneAxisMuscle(int bone, int axis);
// Bones of a goal's limb: end, upper, middle, end.
const int32_t* HumanGoalLimb(int goal);
float4 HumanGoalRotationOffset(int goal);
bool HumanPoseMaskHasBothLegs(const HumanPoseMask& mask);

// The name lists of the animator: 54 bones (the 24 body bones, then "Left " and "Right "
// followed by finger, a blank and phalanx for the hands' 15 bones each) and 92 muscles (the
// 52 body muscles, then "Left " and "Right " followed by finger, a blank and finger muscle
// for the hands' 20 each). Built at animator class registration, destroyed at its clean-up;
// null outside.
inline constexpr int kHumanBoneNameCount = kHumanBoneCount + 2 * kHandBoneCount;
inline constexpr int kHumanMuscleNameCount = kHumanMuscleCount + 2 * 20;
void BuildHumanNameLists();
void DestroyHumanNameLists();
const char* HumanBoneNameListEntry(int index);
const char* HumanMuscleNameListEntry(int index);

// Builds the 134 humanoid curve names and their sorted identifier index.
void InitializeHumanoidCurveNames();
const char* HumanoidCurveName(int slot);
uint32_t HumanoidCurveIdentifier(int slot);
// The slot whose name has the identifier, or -1.
int32_t FindHumanoidCurveSlot(uint32_t identifier);

struct PredefinedIdentifier
{
    uint32_t id;
    const char* name;
};
const PredefinedIdentifier* GetPredefinedIdentifierTable();
uint32_t GetPredefinedIdentifier(int entry);
} // namespace motive
