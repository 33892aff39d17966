#include "managed/engine/Animator.h"

#include "managed/engine/InternalCall.h"

namespace ZozezEngine
{
bool AnimatorStateInfo::IsName(System::String* name) const
{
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
    return Animator::StringToHash(name) == m_UserName;
}

int32_t Animator::StringToHash(System::String* name)
{
    using Fn = int32_t (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::StringToHash(System.String)")(name);
}

void Animator::SetTriggerString(System::String* name)
{
    using Fn = void (*)(Animator*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::SetTriggerString(System.String)")(this, name);
}

void Animator::ResetTriggerString(System::String* name)
{
    using Fn = void (*)(Animator*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::ResetTriggerString(System.String)")(this, name);
}

RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    using Fn = RuntimeAnimatorController* (*)(Animator*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::get_runtimeAnimatorController()")(this);
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal)
{
    Vector3 position{};
    INTERNAL_GetIKPosition(goal, position);
    return position;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal)
{
    Quaternion rotation{};
    INTERNAL_GetIKRotation(goal, rotation);
    return rotation;
}

void Animator::INTERNAL_SetIKPosition(AvatarIKGoal goal, Vector3& position)
{
    using Fn = void (*)(Animator*, AvatarIKGoal, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::INTERNAL_SetIKPosition(ZozezEngine.AvatarIKGoal,ZozezEngine.Vector3&)")
    (this, goal, &position);
}

void Animator::INTERNAL_GetIKPosition(AvatarIKGoal goal, Vector3& position)
{
    using Fn = void (*)(Animator*, AvatarIKGoal, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::INTERNAL_GetIKPosition(ZozezEngine.AvatarIKGoal,ZozezEngine.Vector3&)")
    (this, goal, &position);
}

void Animator::INTERNAL_SetIKRotation(AvatarIKGoal goal, Quaternion& rotation)
{
    using Fn = void (*)(Animator*, AvatarIKGoal, Quaternion*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::INTERNAL_SetIKRotation(ZozezEngine.AvatarIKGoal,ZozezEngine.Quaternion&)")
    (this, goal, &rotation);
}

void Animator::INTERNAL_GetIKRotation(AvatarIKGoal goal, Quaternion& rotation)
{
    using Fn = void (*)(Animator*, AvatarIKGoal, Quaternion*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::INTERNAL_GetIKRotation(ZozezEngine.AvatarIKGoal,ZozezEngine.Quaternion&)")
    (this, goal, &rotation);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value)
{
    using Fn = void (*)(Animator*, AvatarIKGoal, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::SetIKPositionWeight(ZozezEngine.AvatarIKGoal,System.Single)")
    (this, goal, value);
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal)
{
    using Fn = float (*)(Animator*, AvatarIKGoal);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::GetIKPositionWeight(ZozezEngine.AvatarIKGoal)")(this, goal);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value)
{
    using Fn = void (*)(Animator*, AvatarIKGoal, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::SetIKRotationWeight(ZozezEngine.AvatarIKGoal,System.Single)")
    (this, goal, value);
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal)
{
    using Fn = float (*)(Animator*, AvatarIKGoal);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animator::GetIKRotationWeight(ZozezEngine.AvatarIKGoal)")(this, goal);
}
} // namespace ZozezEngine
