/*
 * Answers name and tag queries on animator records by comparing hashes, and forwards triggers, the
 * controller and IK goals to the engine. The queries share StringToHash, so their results depend
 * on the stored hashes coming from the same function. IK vectors and rotations cross by address
 * through the INTERNAL methods, while weights cross by value.
 */
#include "managed/engine/Animator.h"

#include "managed/engine/InternalCall.h"
#include "managed/engine/calls/AnimatorCalls.h"

namespace ZozezEngine
{
bool AnimatorStateInfo::IsName(System::String* name) const
{
    // Hashed once, then compared with both stored hashes, so either form of the name matches. With
    // m_Name 10 and m_Path 20, a name hashing to 10 gives true although get_nameHash returns 20.
    // Only hashes are compared, so two strings with equal hashes cannot be told apart.
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::IsTag(System::String* tag) const
{
    return Animator::StringToHash(tag) == m_Tag;
}

bool AnimatorTransitionInfo::IsName(System::String* name) const
{
    return Animator::StringToHash(name) == m_Name;
}

bool AnimatorTransitionInfo::IsUserName(System::String* name) const
{
    // Tests the user name's hash alone; a match on m_Name is reported by IsName instead.
    return Animator::StringToHash(name) == m_UserName;
}

int32_t Animator::StringToHash(System::String* name)
{
    // Static and without an instance argument, so a hash can be computed with no animator at hand.
    return Calls::Animator_StringToHash(name);
}

void Animator::SetTriggerString(System::String* name)
{
    Calls::Animator_SetTriggerString(this, name);
}

void Animator::ResetTriggerString(System::String* name)
{
    Calls::Animator_ResetTriggerString(this, name);
}

RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    return Calls::Animator_get_runtimeAnimatorController(this);
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal)
{
    // Zero-filled first, so the local has a defined value before the engine writes the goal's
    // position through the reference.
    Vector3 position{};
    INTERNAL_GetIKPosition(goal, position);
    return position;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal)
{
    // Value-initialised for the same reason, then filled through the reference.
    Quaternion rotation{};
    INTERNAL_GetIKRotation(goal, rotation);
    return rotation;
}

void Animator::INTERNAL_SetIKPosition(AvatarIKGoal goal, Vector3& position)
{
    // The goal crosses as its enum number, for example 2 for LeftHand, so the AvatarIKGoal values
    // must stay in step with the engine's numbering.
    Calls::Animator_INTERNAL_SetIKPosition(this, static_cast<int32_t>(goal), &position);
}

void Animator::INTERNAL_GetIKPosition(AvatarIKGoal goal, Vector3& position)
{
    Calls::Animator_INTERNAL_GetIKPosition(this, static_cast<int32_t>(goal), &position);
}

void Animator::INTERNAL_SetIKRotation(AvatarIKGoal goal, Quaternion& rotation)
{
    Calls::Animator_INTERNAL_SetIKRotation(this, static_cast<int32_t>(goal), &rotation);
}

void Animator::INTERNAL_GetIKRotation(AvatarIKGoal goal, Quaternion& rotation)
{
    Calls::Animator_INTERNAL_GetIKRotation(this, static_cast<int32_t>(goal), &rotation);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value)
{
    // The weight is passed on as given; nothing here clamps it to the 0-1 range. Position and
    // rotation have separate weights for the same goal.
    Calls::Animator_SetIKPositionWeight(this, static_cast<int32_t>(goal), value);
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal)
{
    return Calls::Animator_GetIKPositionWeight(this, static_cast<int32_t>(goal));
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value)
{
    Calls::Animator_SetIKRotationWeight(this, static_cast<int32_t>(goal), value);
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal)
{
    return Calls::Animator_GetIKRotationWeight(this, static_cast<int32_t>(goal));
}
} // namespace ZozezEngine
