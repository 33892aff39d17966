#pragma once
// ZozezEngine.AnimationClip: keyframed curves and events a legacy animation plays. A null
// or destroyed clip raises NullReferenceException from the engine. Main thread.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
class AnimationEvent;

class AnimationClip : public Object
{
    ZZ_CLASS_EX(AnimationClip, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Seconds.
    float get_length();
    ZZ_METHOD(get_length);
    // The clip keeps a copy; an event without its native event raises NullReferenceException.
    void AddEvent(AnimationEvent* evt);
    ZZ_METHOD(AddEvent);
};
} // namespace ZozezEngine

// After the class: the event's header leads back here.
#include "managed/engine/AnimationEvent.h"
