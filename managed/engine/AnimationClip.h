#pragma once
// ZozezEngine.AnimationClip: keyframed curves and events a legacy animation plays. A null
// or destroyed clip raises NullReferenceException from the engine. Main thread.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
class AnimationCurve;
class AnimationEvent;

class AnimationClip : public Object
{
    ZZ_CLASS_EX(AnimationClip, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // A new empty legacy clip.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static AnimationClip* New();
    static void Internal_CreateAnimationClip(AnimationClip* self);
    ZZ_METHOD(Internal_CreateAnimationClip);
    // Sets the curve of a property of type's component on the object at relativePath ("" the
    // animated object); a null curve removes it. Transform "localPosition.x" and the like go
    // into the clip's position, rotation and scale curves component by component.
    void SetCurve(System::String* relativePath, System::Type* type, System::String* propertyName,
                  AnimationCurve* curve);
    ZZ_METHOD(SetCurve);
    // Seconds.
    float get_length();
    ZZ_METHOD(get_length);
    // The clip keeps a copy; an event without its native event raises NullReferenceException.
    void AddEvent(AnimationEvent* evt);
    ZZ_METHOD(AddEvent);
};
} // namespace ZozezEngine

// After the class: the event's header leads back here.
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
