#pragma once
// ZozezEngine.Events: events with persistent calls stored in data (a target, a public method
// name, a listener mode and a stored argument), bound by name on the first invocation after
// construction or deserialization, and runtime listeners added by code. An invocation runs
// the persistent calls, then the runtime listeners, each in order. One event class covers the
// forms with none to four arguments (the argument classes are given at construction).
// Main thread.

#include "managed/engine/Event.h"
#include "managed/engine/Object.h"

#include "platform/runtime/List.h"
#include "platform/runtime/Managed.h"

#include <cstdint>

namespace ZozezEngine::Events
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.Events");

enum class PersistentListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};
ZZ_ENUM(PersistentListenerMode);

enum class ZozezEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};
ZZ_ENUM(ZozezEventCallState);

// void () to void (T0, T1, T2, T3): the listener delegates.
class ZozezAction : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ZozezAction, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ZozezAction1 : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ZozezAction1, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ZozezAction2 : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ZozezAction2, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ZozezAction3 : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ZozezAction3, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ZozezAction4 : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ZozezAction4, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The stored form (persistent calls and their arguments) is written and read with the
// component that holds the event.
class ArgumentCache : public System::Object
{
    ZZ_CLASS_EX(ArgumentCache, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Object*, m_ObjectArgument);
    ZZ_FIELD(System::String*, m_ObjectArgumentAssemblyTypeName);
    ZZ_FIELD(int32_t, m_IntArgument);
    ZZ_FIELD(float, m_FloatArgument);
    ZZ_FIELD(System::String*, m_StringArgument);
    ZZ_FIELD(bool, m_BoolArgument);
};

class PersistentCall : public System::Object
{
    ZZ_CLASS_EX(PersistentCall, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Object*, m_Target);
    ZZ_FIELD(System::String*, m_MethodName);
    ZZ_FIELD(PersistentListenerMode, m_Mode);
    ZZ_FIELD(ArgumentCache*, m_Arguments);
    ZZ_FIELD(ZozezEventCallState, m_CallState);

    // Runtime only, with an empty argument cache.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static PersistentCall* New(ZozezEngine::Object* target, const char* methodName, PersistentListenerMode mode);
    // A live target and a method name.
    bool IsValid();
};

class PersistentCallGroup : public System::Object
{
    ZZ_CLASS_EX(PersistentCallGroup, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using CallList = System::Collections::Generic::List<PersistentCall*>;
    ZZ_FIELD(CallList*, m_Calls);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

// One listener call: a delegate, and for persistent calls with a stored argument that value.
class InvokableCall : public System::Object
{
    ZZ_CLASS(InvokableCall, System::Object);

public:
    ZZ_FIELD(System::Delegate*, Delegate);
    ZZ_FIELD(System::Object*, m_StoredArgument);
    ZZ_FIELD(bool, m_UsesStoredArgument);

    // Calls the delegate with the stored argument, or with the elements of args, one per
    // parameter; a listener whose instance target is none is skipped. A wrong count or a
    // wrong argument raises ArgumentException.
    void Invoke(Managed::Array<System::Object*>* args);
    // Same target reference and the same method.
    bool Find(System::Object* target, const Managed::Method* method);
};

class InvokableCallList : public System::Object
{
    ZZ_CLASS(InvokableCallList, System::Object);

public:
    using Calls = System::Collections::Generic::List<InvokableCall*>;
    ZZ_FIELD(Calls*, m_PersistentCalls);
    ZZ_FIELD(Calls*, m_RuntimeCalls);
    ZZ_FIELD(Calls*, m_ExecutingCalls);
    ZZ_FIELD(int32_t, m_Depth);
};

class ZozezEvent : public System::Object
{
    ZZ_CLASS_EX(ZozezEvent, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);
    ZZ_FIELD_FLAGS(InvokableCallList*, m_Calls, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(PersistentCallGroup*, m_PersistentCalls);
    ZZ_FIELD(System::String*, m_TypeName);
    ZZ_FIELD_FLAGS(bool, m_CallsDirty, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(Managed::Array<System::Object*>*, m_InvokeArray,
                   Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    static constexpr int kMaxArguments = 4;
    // The arguments' classes, in order.
    Managed::Class* m_ArgumentClasses[kMaxArguments] = {};
    int32_t m_ArgumentCount = 0;

    // The event without arguments, or with one argument of the class.
    static ZozezEvent* New(Managed::Class* argumentClass = nullptr);
    // The event with count (at most four) arguments of those classes.
    static ZozezEvent* New(Managed::Class* const* argumentClasses, int count);
    // The event without arguments, as the serializer makes one it reads into.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Sets the argument classes and makes the call lists; a subclass's constructor calls it
    // with its own arguments.
    void Init(Managed::Class* const* argumentClasses, int count);

    void AddListener(System::Delegate* listener);
    // Removes every runtime listener with the delegate's target and method.
    void RemoveListener(System::Delegate* listener);
    void AddPersistentListener(PersistentCall* call);
    // Persistent calls first, then runtime listeners; a listener's exception propagates after
    // the invocation's working list was cleared, so the others run at the next invocation.
    void Invoke();
    void Invoke(System::Object* argument);
    void Invoke(System::Object* a0, System::Object* a1);
    void Invoke(System::Object* a0, System::Object* a1, System::Object* a2);
    void Invoke(System::Object* a0, System::Object* a1, System::Object* a2, System::Object* a3);
    // Discards bound persistent calls; they are bound again on the next invocation.
    void OnAfterDeserialize();
    ZZ_METHOD(OnAfterDeserialize);
    void OnBeforeSerialize() {}
    ZZ_METHOD(OnBeforeSerialize);

    // A public instance method of the object's class or its bases with those parameter classes
    // (a parameter may be of a base class of the argument's); a parameter's primitive-ness must
    // match the argument's. Null when none.
    static const Managed::Method* GetValidMethodInfo(System::Object* object, const char* name,
                                                     Managed::Class* const* argumentClasses, int count);

private:
    // Fills the invoke array with the first count arguments and runs the calls.
    void InvokeWith(System::Object* const* arguments, int count);
    void RebuildPersistentCallsIfNeeded();
    InvokableCall* GetRuntimeCall(PersistentCall* call);
};
} // namespace ZozezEngine::Events
