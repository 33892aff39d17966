#include "managed/engine/AnimationEvent.h"

#include "managed/engine/AnimationState.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/Object.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationEvent, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native event from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kEventDestroyInternalCall = "ZozezEngine.AnimationEvent::Destroy()";
} // namespace

void AnimationEvent::Ctor()
{
    m_OwnsNative = 1;
    Create();
}

AnimationEvent* AnimationEvent::New()
{
    AnimationEvent* event = Managed::New<AnimationEvent>();
    event->Ctor();
    return event;
}

void AnimationEvent::Create()
{
    using Fn = void (*)(AnimationEvent*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::Create()")(this);
}

void AnimationEvent::Destroy()
{
    using Fn = void (*)(AnimationEvent*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::Destroy()")(this);
}

System::String* AnimationEvent::get_data()
{
    using Fn = System::String* (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_data()")(this));
}

void AnimationEvent::set_data(System::String* value)
{
    using Fn = void (*)(AnimationEvent*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_data(System.String)")(this, value);
}

System::String* AnimationEvent::get_stringParameter()
{
    using Fn = System::String* (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_stringParameter()")(this));
}

void AnimationEvent::set_stringParameter(System::String* value)
{
    using Fn = void (*)(AnimationEvent*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_stringParameter(System.String)")(this, value);
}

float AnimationEvent::get_floatParameter()
{
    using Fn = float (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_floatParameter()")(this));
}

void AnimationEvent::set_floatParameter(float value)
{
    using Fn = void (*)(AnimationEvent*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_floatParameter(System.Single)")(this, value);
}

int32_t AnimationEvent::get_intParameter()
{
    using Fn = int32_t (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_intParameter()")(this));
}

void AnimationEvent::set_intParameter(int32_t value)
{
    using Fn = void (*)(AnimationEvent*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_intParameter(System.Int32)")(this, value);
}

ZozezEngine::Object* AnimationEvent::get_objectReferenceParameter()
{
    using Fn = ZozezEngine::Object* (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_objectReferenceParameter()")(this));
}

void AnimationEvent::set_objectReferenceParameter(ZozezEngine::Object* value)
{
    using Fn = void (*)(AnimationEvent*, ZozezEngine::Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_objectReferenceParameter(ZozezEngine.Object)")(this, value);
}

System::String* AnimationEvent::get_functionName()
{
    using Fn = System::String* (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_functionName()")(this));
}

void AnimationEvent::set_functionName(System::String* value)
{
    using Fn = void (*)(AnimationEvent*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_functionName(System.String)")(this, value);
}

float AnimationEvent::get_time()
{
    using Fn = float (*)(AnimationEvent*);
    return (ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_time()")(this));
}

void AnimationEvent::set_time(float value)
{
    using Fn = void (*)(AnimationEvent*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_time(System.Single)")(this, value);
}

SendMessageOptions AnimationEvent::get_messageOptions()
{
    using Fn = int32_t (*)(AnimationEvent*);
    return SendMessageOptions(ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_messageOptions()")(this));
}

void AnimationEvent::set_messageOptions(SendMessageOptions value)
{
    using Fn = void (*)(AnimationEvent*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::set_messageOptions(ZozezEngine.SendMessageOptions)")(this, int32_t(value));
}


AnimationState* AnimationEvent::get_animationState()
{
    using Fn = AnimationState* (*)(AnimationEvent*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationEvent::get_animationState()")(this);
}

void AnimationEvent::ZzFinalize(System::Object* object)
{
    // Only an owned native event is freed; finalisers must not raise.
    auto* self = static_cast<AnimationEvent*>(object);
    if (self->m_OwnsNative == 0)
        return;
    using Fn = void (*)(System::Object*);
    auto destroy = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kEventDestroyInternalCall));
    if (destroy != nullptr)
        destroy(object);
}
} // namespace ZozezEngine
