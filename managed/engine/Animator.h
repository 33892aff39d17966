#pragma once
// ZozezEngine.Animator: the Motive animator's script side (parameter name hashes, triggers
// by name, its controller, the IK goals a humanoid's "OnAnimatorIK" sets), with
// RuntimeAnimatorController, AvatarIKGoal and the state and transition info records. A null or destroyed animator
// raises NullReferenceException from the engine. Main thread.

#include "managed/engine/Behaviour.h"
#include "managed/engine/Object.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
// The limb ends the humanoid IK moves.
enum class AvatarIKGoal : int32_t
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
};
ZZ_ENUM(AvatarIKGoal);

class RuntimeAnimatorController : public Object
{
    ZZ_CLASS_EX(RuntimeAnimatorController, Object, Managed::kTypeAttrPublic);
};

// ZozezEngine.AnimatorStateInfo: two name hashes, normalized time, length, tag, loop.
struct AnimatorStateInfo
{
    ZZ_STRUCT(AnimatorStateInfo);

public:
    ZZ_FIELD(int32_t, m_Name);
    ZZ_FIELD(int32_t, m_Path);
    ZZ_FIELD(float, m_NormalizedTime);
    ZZ_FIELD(float, m_Length);
    ZZ_FIELD(int32_t, m_Tag);
    ZZ_FIELD(int32_t, m_Loop);

    bool IsName(System::String* name) const;
    ZZ_METHOD(IsName);
    bool IsTag(System::String* tag) const;
    ZZ_METHOD(IsTag);
    int32_t get_nameHash() const { return m_Path; }
    ZZ_METHOD(get_nameHash);
    float get_normalizedTime() const { return m_NormalizedTime; }
    ZZ_METHOD(get_normalizedTime);
    float get_length() const { return m_Length; }
    ZZ_METHOD(get_length);
    int32_t get_tagHash() const { return m_Tag; }
    ZZ_METHOD(get_tagHash);
    bool get_loop() const { return m_Loop != 0; }
    ZZ_METHOD(get_loop);
};

// ZozezEngine.AnimatorTransitionInfo: name hash, user-name hash, normalized time.
struct AnimatorTransitionInfo
{
    ZZ_STRUCT(AnimatorTransitionInfo);

public:
    ZZ_FIELD(int32_t, m_Name);
    ZZ_FIELD(int32_t, m_UserName);
    ZZ_FIELD(float, m_NormalizedTime);

    bool IsName(System::String* name) const;
    ZZ_METHOD(IsName);
    bool IsUserName(System::String* name) const;
    ZZ_METHOD(IsUserName);
    int32_t get_nameHash() const { return m_Name; }
    ZZ_METHOD(get_nameHash);
    int32_t get_userNameHash() const { return m_UserName; }
    ZZ_METHOD(get_userNameHash);
    float get_normalizedTime() const { return m_NormalizedTime; }
    ZZ_METHOD(get_normalizedTime);
};

class Animator : public Behaviour
{
    ZZ_CLASS_EX(Animator, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static int32_t StringToHash(System::String* name);
    ZZ_METHOD(StringToHash);
    void SetTrigger(System::String* name) { SetTriggerString(name); }
    ZZ_METHOD_SIG(SetTrigger, void(System::String*));
    void ResetTrigger(System::String* name) { ResetTriggerString(name); }
    ZZ_METHOD_SIG(ResetTrigger, void(System::String*));
    void SetTriggerString(System::String* name);
    ZZ_METHOD(SetTriggerString);
    void ResetTriggerString(System::String* name);
    ZZ_METHOD(ResetTriggerString);
    RuntimeAnimatorController* get_runtimeAnimatorController();
    ZZ_METHOD(get_runtimeAnimatorController);

    // Goals in world space for the IK step after this "OnAnimatorIK"; weights 0-1.
    void SetIKPosition(AvatarIKGoal goal, Vector3 position) { INTERNAL_SetIKPosition(goal, position); }
    ZZ_METHOD(SetIKPosition);
    Vector3 GetIKPosition(AvatarIKGoal goal);
    ZZ_METHOD(GetIKPosition);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) { INTERNAL_SetIKRotation(goal, rotation); }
    ZZ_METHOD(SetIKRotation);
    Quaternion GetIKRotation(AvatarIKGoal goal);
    ZZ_METHOD(GetIKRotation);
    void INTERNAL_SetIKPosition(AvatarIKGoal goal, Vector3& position);
    ZZ_METHOD(INTERNAL_SetIKPosition);
    void INTERNAL_GetIKPosition(AvatarIKGoal goal, Vector3& position);
    ZZ_METHOD(INTERNAL_GetIKPosition);
    void INTERNAL_SetIKRotation(AvatarIKGoal goal, Quaternion& rotation);
    ZZ_METHOD(INTERNAL_SetIKRotation);
    void INTERNAL_GetIKRotation(AvatarIKGoal goal, Quaternion& rotation);
    ZZ_METHOD(INTERNAL_GetIKRotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float value);
    ZZ_METHOD(SetIKPositionWeight);
    float GetIKPositionWeight(AvatarIKGoal goal);
    ZZ_METHOD(GetIKPositionWeight);
    void SetIKRotationWeight(AvatarIKGoal goal, float value);
    ZZ_METHOD(SetIKRotationWeight);
    float GetIKRotationWeight(AvatarIKGoal goal);
    ZZ_METHOD(GetIKRotationWeight);
};
} // namespace ZozezEngine
