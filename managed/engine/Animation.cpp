/*
 * Forwards the animation component's operations to the engine's native calls and lets managed code
 * enumerate its states. Most methods pass the component and their arguments straight on and keep
 * nothing here. The enumerator holds its component and an index, and asks the component for the
 * count and the state at every step, so it works on live data and not on a snapshot.
 */
#include "managed/engine/Animation.h"

#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/calls/AnimationCalls.h"

#include <cstdint>

namespace ZozezEngine
{
// MoveNext must have returned true before this is read, because the index goes to the native call
// without a range check.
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
    // The index is advanced before the comparison: with two states, going from 0 to 1 gives true
    // and from 1 to 2 gives false. It also advances on a false result, so further calls move it
    // further past the end.
    return ++m_CurrentIndex < count;
}

AnimationClip* Animation::get_clip()
{
    return Calls::Animation_get_clip(this);
}

void Animation::set_clip(AnimationClip* value)
{
    Calls::Animation_set_clip(this, value);
}

void Animation::set_playAutomatically(bool value)
{
    // The native call takes the flag as an integer, hence the explicit 1 or 0; AddClip does the
    // same with addLoopFrame.
    Calls::Animation_set_playAutomatically(this, value ? 1 : 0);
}

void Animation::set_wrapMode(WrapMode value)
{
    Calls::Animation_set_wrapMode(this, int32_t(value));
}

void Animation::INTERNAL_CALL_Stop(Animation* self)
{
    Calls::Animation_INTERNAL_CALL_Stop(self);
}

void Animation::INTERNAL_CALL_Rewind(Animation* self)
{
    Calls::Animation_INTERNAL_CALL_Rewind(self);
}

void Animation::INTERNAL_CALL_Sample(Animation* self)
{
    Calls::Animation_INTERNAL_CALL_Sample(self);
}

bool Animation::get_isPlaying()
{
    return Calls::Animation_get_isPlaying(this);
}

bool Animation::IsPlaying(System::String* name)
{
    return Calls::Animation_IsPlaying(this, name);
}

AnimationClip* Animation::GetClip(System::String* name)
{
    AnimationState* state = GetState(name);
    // The clip is reached through its state, so a name whose state fails the TrackedReference test
    // gives null without get_clip being called.
    return TrackedReference::op_Implicit(state) ? state->get_clip() : nullptr;
}

bool Animation::Play(System::String* name, PlayMode mode)
{
    return Calls::Animation_Play(this, name, int32_t(mode));
}

void Animation::CrossFade(System::String* name, float fadeLength, PlayMode mode)
{
    Calls::Animation_CrossFade(this, name, fadeLength, int32_t(mode));
}

void Animation::AddClip(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    Calls::Animation_AddClip(this, clip, newName, firstFrame, lastFrame, addLoopFrame ? 1 : 0);
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    return Calls::Animation_PlayDefaultAnimation(this, int32_t(mode));
}

AnimationState* Animation::GetState(System::String* name)
{
    return Calls::Animation_GetState(this, name);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    return Calls::Animation_GetStateAtIndex(this, index);
}

int32_t Animation::GetStateCount()
{
    return Calls::Animation_GetStateCount(this);
}

AnimationStateEnumerator* Animation::GetEnumerator()
{
    // New takes no component, so the separate Ctor call has to follow before the enumerator is
    // handed out. Each call makes another enumerator, so loops over the same component do not
    // share an index.
    AnimationStateEnumerator* enumerator = Managed::New<AnimationStateEnumerator>();
    enumerator->Ctor(this);
    return enumerator;
}
} // namespace ZozezEngine
