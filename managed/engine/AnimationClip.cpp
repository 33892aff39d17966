#include "managed/engine/AnimationClip.h"

#include "managed/engine/AnimationEvent.h"
#include "managed/engine/InternalCall.h"

namespace ZozezEngine
{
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
