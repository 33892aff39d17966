/*
 * Forwards an animation event's parameters to the engine's native event and manages that event's
 * lifetime. Construction marks the object as owner and then has the engine create the native
 * event. The accessors hold no copies: each one reads or writes through the engine, so they depend
 * on the native event being present. At the end, the finaliser uses the ownership flag to decide
 * whether the native event is freed.
 */
#include "managed/engine/AnimationEvent.h"

#include "managed/engine/AnimationState.h"
#include "managed/engine/Object.h"
#include "managed/engine/calls/AnimationCalls.h"

namespace ZozezEngine
{
// m_Ptr has to stay the first field, ahead of m_OwnsNative; swapping the two would fail this
// check.
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationEvent, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native event from the first field");
ZZ_OFFSETOF_END

void AnimationEvent::Ctor()
{
    // Marks the native event made by the next call as this object's own. Without the flag the
    // finaliser would skip it and the native event would stay allocated.
    m_OwnsNative = 1;
    Create();
}

AnimationEvent* AnimationEvent::New()
{
    AnimationEvent* event = Managed::New<AnimationEvent>();
    // The explicit Ctor call sets the ownership flag as well as creating the native event, so
    // calling Create alone would not be equivalent.
    event->Ctor();
    return event;
}

void AnimationEvent::Create()
{
    Calls::AnimationEvent_Create(this);
}

void AnimationEvent::Destroy()
{
    // The ownership flag is not consulted here, only in the finaliser, so a direct caller must
    // know that the event is its own to free.
    Calls::AnimationEvent_Destroy(this);
}

System::String* AnimationEvent::get_data()
{
    return (Calls::AnimationEvent_get_data(this));
}

void AnimationEvent::set_data(System::String* value)
{
    Calls::AnimationEvent_set_data(this, value);
}

System::String* AnimationEvent::get_stringParameter()
{
    return (Calls::AnimationEvent_get_stringParameter(this));
}

void AnimationEvent::set_stringParameter(System::String* value)
{
    Calls::AnimationEvent_set_stringParameter(this, value);
}

float AnimationEvent::get_floatParameter()
{
    return (Calls::AnimationEvent_get_floatParameter(this));
}

void AnimationEvent::set_floatParameter(float value)
{
    Calls::AnimationEvent_set_floatParameter(this, value);
}

int32_t AnimationEvent::get_intParameter()
{
    return (Calls::AnimationEvent_get_intParameter(this));
}

void AnimationEvent::set_intParameter(int32_t value)
{
    Calls::AnimationEvent_set_intParameter(this, value);
}

ZozezEngine::Object* AnimationEvent::get_objectReferenceParameter()
{
    return (Calls::AnimationEvent_get_objectReferenceParameter(this));
}

void AnimationEvent::set_objectReferenceParameter(ZozezEngine::Object* value)
{
    Calls::AnimationEvent_set_objectReferenceParameter(this, value);
}

System::String* AnimationEvent::get_functionName()
{
    return (Calls::AnimationEvent_get_functionName(this));
}

void AnimationEvent::set_functionName(System::String* value)
{
    Calls::AnimationEvent_set_functionName(this, value);
}

float AnimationEvent::get_time()
{
    return (Calls::AnimationEvent_get_time(this));
}

void AnimationEvent::set_time(float value)
{
    Calls::AnimationEvent_set_time(this, value);
}

SendMessageOptions AnimationEvent::get_messageOptions()
{
    // The engine call carries the option as a plain integer; the getter and setter convert at this
    // boundary without checking the value's range.
    return SendMessageOptions(Calls::AnimationEvent_get_messageOptions(this));
}

void AnimationEvent::set_messageOptions(SendMessageOptions value)
{
    Calls::AnimationEvent_set_messageOptions(this, int32_t(value));
}

AnimationState* AnimationEvent::get_animationState()
{
    return Calls::AnimationEvent_get_animationState(this);
}

void AnimationEvent::ZzFinalize(System::Object* object)
{
    // Only an owned native event is freed; finalisers must not raise.
    auto* self = static_cast<AnimationEvent*>(object);
    // An event with flag 0 borrows its native event from the engine, and freeing it here would
    // pull it from under its real owner. An event built by Ctor has flag 1 and goes on to the
    // release.
    if (self->m_OwnsNative == 0)
        return;
    Calls::AnimationEvent_Destroy_IfRegistered(self);
}
} // namespace ZozezEngine
