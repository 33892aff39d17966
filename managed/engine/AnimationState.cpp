#include "managed/engine/AnimationState.h"

#include "managed/engine/AnimationClip.h"
#include "managed/engine/InternalCall.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationState, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native state from the first field");
ZZ_OFFSETOF_END

AnimationClip* AnimationState::get_clip()
{
    using Fn = AnimationClip* (*)(AnimationState*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::get_clip()")(this);
}

void AnimationState::set_enabled(bool value)
{
    using Fn = void (*)(AnimationState*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::set_enabled(System.Boolean)")(this, value ? 1 : 0);
}

void AnimationState::set_weight(float value)
{
    using Fn = void (*)(AnimationState*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::set_weight(System.Single)")(this, value);
}

float AnimationState::get_time()
{
    using Fn = float (*)(AnimationState*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::get_time()")(this);
}

void AnimationState::set_time(float value)
{
    using Fn = void (*)(AnimationState*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::set_time(System.Single)")(this, value);
}

void AnimationState::set_normalizedTime(float value)
{
    using Fn = void (*)(AnimationState*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::set_normalizedTime(System.Single)")(this, value);
}

void AnimationState::set_speed(float value)
{
    using Fn = void (*)(AnimationState*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::set_speed(System.Single)")(this, value);
}

float AnimationState::get_length()
{
    using Fn = float (*)(AnimationState*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationState::get_length()")(this);
}

AnimationClip* AnimationInfo::get_clip() const
{
    return m_ClipInstanceID == 0 ? nullptr : ClipInstanceToScriptingObject(m_ClipInstanceID);
}

AnimationClip* AnimationInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    using Fn = AnimationClip* (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationInfo::ClipInstanceToScriptingObject(System.Int32)")(instanceID);
}
} // namespace ZozezEngine
