#include "managed/engine/AnimationClip.h"

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/InternalCall.h"

namespace ZozezEngine
{
void AnimationClip::Ctor()
{
    Internal_CreateAnimationClip(this);
}

AnimationClip* AnimationClip::New()
{
    AnimationClip* clip = Managed::New<AnimationClip>();
    clip->Ctor();
    return clip;
}

void AnimationClip::Internal_CreateAnimationClip(AnimationClip* self)
{
    using Fn = void (*)(AnimationClip*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationClip::Internal_CreateAnimationClip(ZozezEngine.AnimationClip)")(self);
}

void AnimationClip::SetCurve(System::String* relativePath, System::Type* type, System::String* propertyName,
                             AnimationCurve* curve)
{
    using Fn = void (*)(AnimationClip*, System::String*, System::Type*, System::String*, AnimationCurve*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationClip::SetCurve(System.String,System.Type,System.String,"
                       "ZozezEngine.AnimationCurve)")
    (this, relativePath, type, propertyName, curve);
}

float AnimationClip::get_length()
{
    using Fn = float (*)(AnimationClip*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationClip::get_length()")(this);
}

void AnimationClip::AddEvent(AnimationEvent* evt)
{
    using Fn = void (*)(AnimationClip*, AnimationEvent*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationClip::AddEvent(ZozezEngine.AnimationEvent)")(this, evt);
}
} // namespace ZozezEngine
