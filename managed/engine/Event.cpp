#include "managed/engine/Event.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Event, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native record from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kEventCleanupInternalCall = "ZozezEngine.Event::Cleanup()";
} // namespace

Event* Event::New()
{
    Event* event = Managed::New<Event>();
    event->Ctor();
    return event;
}

void Event::Init()
{
    using Fn = void (*)(Event*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::Init()")(this);
}

void Event::Cleanup()
{
    using Fn = void (*)(Event*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::Cleanup()")(this);
}

void Event::InitCopy(Event* other)
{
    using Fn = void (*)(Event*, Event*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::InitCopy(ZozezEngine.Event)")(this, other);
}

void Event::InitPtr(void* ptr)
{
    using Fn = void (*)(Event*, void*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::InitPtr(System.IntPtr)")(this, ptr);
}

void Event::ZzFinalize(System::Object* object)
{
    using Fn = void (*)(System::Object*);
    auto cleanup = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kEventCleanupInternalCall));
    auto* event = static_cast<Event*>(object);
    if (cleanup != nullptr && event->m_OwnsRecord && event->m_Ptr != nullptr)
        cleanup(object);
}

#define ZZ_EVENT_FIELD(CppType_, NativeType_, name_, ManagedType_)                                                     \
    CppType_ Event::get_##name_()                                                                                      \
    {                                                                                                                  \
        using Fn = NativeType_ (*)(Event*);                                                                            \
        return static_cast<CppType_>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::get_" #name_ "()")(this));                 \
    }                                                                                                                  \
    void Event::set_##name_(CppType_ value)                                                                            \
    {                                                                                                                  \
        using Fn = void (*)(Event*, NativeType_);                                                                      \
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::set_" #name_ "(" ManagedType_ ")")(this,                                \
                                                                                 static_cast<NativeType_>(value));     \
    }

ZZ_EVENT_FIELD(int32_t, int32_t, button, "System.Int32")
ZZ_EVENT_FIELD(int32_t, int32_t, modifiers, "ZozezEngine.EventModifiers")
ZZ_EVENT_FIELD(float, float, pressure, "System.Single")
ZZ_EVENT_FIELD(int32_t, int32_t, clickCount, "System.Int32")
ZZ_EVENT_FIELD(char16_t, int32_t, character, "System.Char")
ZZ_EVENT_FIELD(int32_t, int32_t, keyCode, "ZozezEngine.KeyCode")
#undef ZZ_EVENT_FIELD

EventType Event::get_rawType()
{
    using Fn = int32_t (*)(Event*);
    return static_cast<EventType>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::get_rawType()")(this));
}

EventType Event::get_type()
{
    using Fn = int32_t (*)(Event*);
    return static_cast<EventType>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::get_type()")(this));
}

void Event::set_type(EventType value)
{
    using Fn = void (*)(Event*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::set_type(ZozezEngine.EventType)")(this, static_cast<int32_t>(value));
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    using Fn = int32_t (*)(Event*, int32_t);
    return static_cast<EventType>(
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::GetTypeForControl(System.Int32)")(this, controlID));
}

Vector2 Event::get_mousePosition()
{
    using Fn = void (*)(Event*, Vector2*);
    Vector2 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::Internal_GetMousePosition(ZozezEngine.Vector2&)")(this, &value);
    return value;
}

void Event::set_mousePosition(Vector2 value)
{
    using Fn = void (*)(Event*, Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::INTERNAL_CALL_Internal_SetMousePosition(ZozezEngine.Event,"
                       "ZozezEngine.Vector2&)")(this, &value);
}

Vector2 Event::get_delta()
{
    using Fn = void (*)(Event*, Vector2*);
    Vector2 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::Internal_GetMouseDelta(ZozezEngine.Vector2&)")(this, &value);
    return value;
}

void Event::set_delta(Vector2 value)
{
    using Fn = void (*)(Event*, Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta(ZozezEngine.Event,"
                       "ZozezEngine.Vector2&)")(this, &value);
}

System::String* Event::get_commandName()
{
    using Fn = System::String* (*)(Event*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::get_commandName()")(this);
}

void Event::set_commandName(System::String* value)
{
    using Fn = void (*)(Event*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::set_commandName(System.String)")(this, value);
}

void Event::Use()
{
    using Fn = void (*)(Event*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::Use()")(this);
}

bool Event::PopEvent(Event* outEvent)
{
    using Fn = bool (*)(Event*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::PopEvent(ZozezEngine.Event)")(outEvent);
}

int32_t Event::GetEventCount()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::GetEventCount()")();
}

void Event::Internal_SetNativeEvent(void* ptr)
{
    using Fn = void (*)(void*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(ptr);
}
void Event::set_current(Event* value)
{
    if (value == nullptr)
    {
        if (s_MasterEvent == nullptr)
            s_MasterEvent = New();
        value = s_MasterEvent;
    }
    s_Current = value;
    Internal_SetNativeEvent(value->m_Ptr);
}

void Event::Internal_MakeMasterEventCurrent()
{
    if (s_MasterEvent == nullptr)
        s_MasterEvent = New();
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}
} // namespace ZozezEngine
