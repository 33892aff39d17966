#include "managed/engine/Animation.h"

#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/InternalCall.h"

#include <cstdint>

namespace ZozezEngine
{
System::Object* AnimationStateEnumerator::get_Current()
{
    if (m_Outer == nullptr)
        Managed::RaiseNullReference();
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

bool AnimationStateEnumerator::MoveNext()
{
    if (m_Outer == nullptr)
        Managed::RaiseNullReference();
    const int32_t count = m_Outer->GetStateCount();
    return ++m_CurrentIndex < count;
}

AnimationClip* Animation::get_clip()
{
    using Fn = AnimationClip* (*)(Animation*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::get_clip()")(this);
}

void Animation::set_clip(AnimationClip* value)
{
    using Fn = void (*)(Animation*, AnimationClip*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::set_clip(ZozezEngine.AnimationClip)")(this, value);
}

void Animation::set_playAutomatically(bool value)
{
    using Fn = void (*)(Animation*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::set_playAutomatically(System.Boolean)")(this, value ? 1 : 0);
}

void Animation::set_wrapMode(WrapMode value)
{
    using Fn = void (*)(Animation*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::set_wrapMode(ZozezEngine.WrapMode)")(this, int32_t(value));
}

void Animation::INTERNAL_CALL_Stop(Animation* self)
{
    using Fn = void (*)(Animation*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::INTERNAL_CALL_Stop(ZozezEngine.Animation)")(self);
}

void Animation::INTERNAL_CALL_Rewind(Animation* self)
{
    using Fn = void (*)(Animation*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::INTERNAL_CALL_Rewind(ZozezEngine.Animation)")(self);
}

void Animation::INTERNAL_CALL_Sample(Animation* self)
{
    using Fn = void (*)(Animation*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::INTERNAL_CALL_Sample(ZozezEngine.Animation)")(self);
}

bool Animation::get_isPlaying()
{
    using Fn = bool (*)(Animation*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::get_isPlaying()")(this);
}

bool Animation::IsPlaying(System::String* name)
{
    using Fn = bool (*)(Animation*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::IsPlaying(System.String)")(this, name);
}

AnimationClip* Animation::GetClip(System::String* name)
{
    AnimationState* state = GetState(name);
    return state != nullptr ? state->get_clip() : nullptr;
}

bool Animation::Play(System::String* name, PlayMode mode)
{
    using Fn = bool (*)(Animation*, System::String*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::Play(System.String,ZozezEngine.PlayMode)")(this, name,
                                                                                                int32_t(mode));
}

void Animation::CrossFade(System::String* name, float fadeLength, PlayMode mode)
{
    using Fn = void (*)(Animation*, System::String*, float, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::CrossFade(System.String,System.Single,ZozezEngine.PlayMode)")
    (this, name, fadeLength, int32_t(mode));
}

void Animation::AddClip(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    using Fn = void (*)(Animation*, AnimationClip*, System::String*, int32_t, int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::AddClip(ZozezEngine.AnimationClip,System.String,System.Int32,"
                       "System.Int32,System.Boolean)")
    (this, clip, newName, firstFrame, lastFrame, addLoopFrame ? 1 : 0);
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    using Fn = bool (*)(Animation*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::PlayDefaultAnimation(ZozezEngine.PlayMode)")(this,
                                                                                                  int32_t(mode));
}

AnimationState* Animation::GetState(System::String* name)
{
    using Fn = AnimationState* (*)(Animation*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::GetState(System.String)")(this, name);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    using Fn = AnimationState* (*)(Animation*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::GetStateAtIndex(System.Int32)")(this, index);
}

int32_t Animation::GetStateCount()
{
    using Fn = int32_t (*)(Animation*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Animation::GetStateCount()")(this);
}

AnimationStateEnumerator* Animation::GetEnumerator()
{
    AnimationStateEnumerator* enumerator = Managed::New<AnimationStateEnumerator>();
    enumerator->Ctor(this);
    return enumerator;
}
} // namespace ZozezEngine
