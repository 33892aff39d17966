/*
 * Forwards clip creation, curve edits, length queries and events to the engine's registered calls,
 * passing the managed clip as the first argument and keeping no state of its own.
 */
#include "managed/engine/AnimationClip.h"

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/calls/AnimationCalls.h"

namespace ZozezEngine
{
void AnimationClip::Ctor()
{
    Internal_CreateAnimationClip(this);
}

AnimationClip* AnimationClip::New()
{
    // Managed::New does not stand in for the constructor, so Ctor is called explicitly to have the
    // engine create its clip. Without that step the returned object would have no engine clip
    // behind it.
    AnimationClip* clip = Managed::New<AnimationClip>();
    clip->Ctor();
    return clip;
}

void AnimationClip::Internal_CreateAnimationClip(AnimationClip* self)
{
    Calls::AnimationClip_Internal_CreateAnimationClip(self);
}

void AnimationClip::SetCurve(System::String* relativePath, System::Type* type, System::String* propertyName,
                             AnimationCurve* curve)
{
    Calls::AnimationClip_SetCurve(this, relativePath, type, propertyName, curve);
}

float AnimationClip::get_length()
{
    return Calls::AnimationClip_get_length(this);
}

void AnimationClip::AddEvent(AnimationEvent* evt)
{
    Calls::AnimationClip_AddEvent(this, evt);
}
} // namespace ZozezEngine
