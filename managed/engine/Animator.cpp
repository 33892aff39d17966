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
} // namespace ZozezEngine
