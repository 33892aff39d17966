#pragma once
// ZozezEngine.Events: events with persistent calls stored in data (a target, a public method
// name, a listener mode and a stored argument), bound by name on the first invocation after
// construction or deserialization, and runtime listeners added by code. An invocation runs
// the persistent calls, then the runtime listeners, each in order. The forms with one to four
// arguments are generic classes; in C++ each is a template over its non-generic form, whose
// layout it shares. Main thread.

#include "managed/engine/Attributes.h"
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

// The generic definitions of this namespace ("ZozezEvent`1" ... ); made in the engine's
// image on first use.
enum class GenericFamily : int32_t
{
    Action,
    Event,
    Call,
    CachedCall,
};
Managed::Class* GenericDefinition(GenericFamily family, int arity);
// Every definition of the family: the events, calls and delegates of one to four arguments
// and the cached call of one.
void RegisterGenericDefinitions();
// The definition closed over the classes: the class of objects made at run time.
Managed::Class* GenericInstance(GenericFamily family, Managed::Class* const* arguments, int count);

template <class... T> class ZozezAction;
template <class... T> class InvokableCall;
template <class... T> class ZozezEvent;

// void (): the listener delegate without arguments.
template <> class ZozezAction<> : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ZozezAction, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (T0) to void (T0, T1, T2, T3).
template <class... T> class ZozezAction : public System::MulticastDelegate
{
public:
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4, "a listener takes at most four arguments");
    using ZzSelf = ZozezAction;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass()
    {
        Managed::Class* const arguments[] = {Managed::ClassOfType<T>()...};
        return GenericInstance(GenericFamily::Action, arguments, int(sizeof...(T)));
    }
};

class ZozezEventBase;
class BaseInvokableCall;
class InvokableCallList;

// The stored form (persistent calls and their arguments) is written and read with the
// component that holds the event.
class ArgumentCache : public System::Object
{
    ZZ_CLASS_EX(ArgumentCache, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Object*, m_ObjectArgument);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("objectArgument");
    ZZ_FIELD(System::String*, m_ObjectArgumentAssemblyTypeName);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("objectArgumentAssemblyTypeName");
    ZZ_FIELD(int32_t, m_IntArgument);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("intArgument");
    ZZ_FIELD(float, m_FloatArgument);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("floatArgument");
    ZZ_FIELD(System::String*, m_StringArgument);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("stringArgument");
    ZZ_FIELD(bool, m_BoolArgument);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);

    ZozezEngine::Object* get_objectArgument() { return m_ObjectArgument; }
    ZZ_METHOD(get_objectArgument);
    System::String* get_objectArgumentAssemblyTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    ZZ_METHOD(get_objectArgumentAssemblyTypeName);
    int32_t get_intArgument() { return m_IntArgument; }
    ZZ_METHOD(get_intArgument);
    float get_floatArgument() { return m_FloatArgument; }
    ZZ_METHOD(get_floatArgument);
    System::String* get_stringArgument() { return m_StringArgument; }
    ZZ_METHOD(get_stringArgument);
    bool get_boolArgument() { return m_BoolArgument; }
    ZZ_METHOD(get_boolArgument);
};

class PersistentCall : public System::Object
{
    ZZ_CLASS_EX(PersistentCall, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Object*, m_Target);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("instance");
    ZZ_FIELD(System::String*, m_MethodName);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("methodName");
    ZZ_FIELD(PersistentListenerMode, m_Mode);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("mode");
    ZZ_FIELD(ArgumentCache*, m_Arguments);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("arguments");
    ZZ_FIELD(ZozezEventCallState, m_CallState);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("enabled");
    ZZ_FORMERLY_SERIALIZED_AS("m_Enabled");

    // Runtime only, with an empty argument cache.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static PersistentCall* New(ZozezEngine::Object* target, const char* methodName, PersistentListenerMode mode);
    ZozezEngine::Object* get_target() { return m_Target; }
    ZZ_METHOD(get_target);
    System::String* get_methodName() { return m_MethodName; }
    ZZ_METHOD(get_methodName);
    PersistentListenerMode get_mode() { return m_Mode; }
    ZZ_METHOD(get_mode);
    ArgumentCache* get_arguments() { return m_Arguments; }
    ZZ_METHOD(get_arguments);
    // A live target and a method name.
    bool IsValid();
    // The call bound for the event, or null when it is off or its method is not found.
    BaseInvokableCall* GetRuntimeCall(ZozezEventBase* event);
    // A call passing the cached object, or null when the cached object is not of the
    // cached type.
    static BaseInvokableCall* GetObjectCall(ZozezEngine::Object* target, const Managed::Method* method,
                                            ArgumentCache* arguments);
};

class PersistentCallGroup : public System::Object
{
    ZZ_CLASS_EX(PersistentCallGroup, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using CallList = System::Collections::Generic::List<PersistentCall*>;
    ZZ_FIELD(CallList*, m_Calls);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("m_Listeners");

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Binds every valid call, in order, into the list's persistent calls.
    void Initialize(InvokableCallList* invokableList, ZozezEventBase* event);
};

// A listener call with no state of its own. Every call is an InvokableCall in C++ (one
// layout), so Invoke and Find reach the call's own.
class BaseInvokableCall : public System::Object
{
    ZZ_CLASS_EX(BaseInvokableCall, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    // Null target or method: ArgumentNullException.
    static void CheckTarget(System::Object* target, const Managed::Method* method);
    // A static method, or a delegate target that is not null (a destroyed engine object is allowed).
    static bool AllowInvoke(System::Delegate* d);
    // Null passes; an argument not of the class raises ArgumentException.
    static void ThrowOnInvalidArg(System::Object* argument, Managed::Class* expected);
    template <class T> static void ThrowOnInvalidArg(System::Object* argument)
    {
        ThrowOnInvalidArg(argument, Managed::ClassOfType<T>());
    }
    void Invoke(Managed::Array<System::Object*>* args);
    bool Find(System::Object* target, const Managed::Method* method);
};

// The listener without arguments; also the one layout of every typed call: a delegate whose
// parameters are filled from the invocation's arguments, one per element.
template <> class InvokableCall<> : public BaseInvokableCall
{
    ZZ_CLASS(InvokableCall, BaseInvokableCall);

public:
    ZZ_FIELD(System::Delegate*, Delegate);

    // A call of the class that fits the method: InvokableCall`1 ... `4 closed over its
    // parameter classes when it takes arguments.
    static InvokableCall* New(System::Object* target, const Managed::Method* method);
    // A call holding the delegate, of the class that fits the delegate's method.
    static InvokableCall* New(System::Delegate* action);
    // A wrong count or a wrong argument raises ArgumentException; a listener whose instance
    // target is none is skipped. A cached call passes its stored argument instead.
    void Invoke(Managed::Array<System::Object*>* args);
    // Same target reference and the same method.
    bool Find(System::Object* target, const Managed::Method* method);

protected:
    void InvokeWith(Managed::Array<System::Object*>* args);
    // An object of the class with the delegate for the method on the target combined in.
    static InvokableCall* Make(Managed::Class* klass, System::Object* target, const Managed::Method* method);
};

// void (T1) to void (T1, T2, T3, T4): checks the arguments against the type arguments.
template <class... T> class InvokableCall : public InvokableCall<>
{
public:
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4, "a listener takes at most four arguments");
    using ZzSelf = InvokableCall;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass()
    {
        Managed::Class* const arguments[] = {Managed::ClassOfType<T>()...};
        return GenericInstance(GenericFamily::Call, arguments, int(sizeof...(T)));
    }

    static InvokableCall* New(System::Object* target, const Managed::Method* method)
    {
        return static_cast<InvokableCall*>(Make(Managed::ClassOf<InvokableCall>(), target, method));
    }
    static InvokableCall* New(ZozezAction<T...>* action)
    {
        auto* call = Managed::New<InvokableCall>();
        call->Delegate = Managed::CombineDelegates(call->Delegate, action);
        return call;
    }
};

template <class T> class CachedInvokableCall;
// The form every cached call has in C++; the class is chosen at run time for an object argument.
using AnyCachedCall = CachedInvokableCall<System::Object*>;
// A cached call of the class (a CachedInvokableCall`1) for the target, method and boxed argument.
InvokableCall<>* NewStored(Managed::Class* klass, ZozezEngine::Object* target, const Managed::Method* method,
                           System::Object* argument);

// A value as an element of an object array: a reference as it is, a value boxed.
template <class T> System::Object* AsElement(const T& value)
{
    if constexpr (Managed::detail::kIsManagedRef<T>)
        return value;
    else
        return Managed::BoxValue(value);
}

// A persistent call's listener that always passes the one stored argument.
template <class T> class CachedInvokableCall : public InvokableCall<T>
{
public:
    using ZzSelf = CachedInvokableCall;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass()
    {
        Managed::Class* const argument = Managed::ClassOfType<T>();
        return GenericInstance(GenericFamily::CachedCall, &argument, 1);
    }

    // Same offset in every closed form: the field is declared once, here.
    Managed::Array<System::Object*>* m_Arg1;

    // The argument is kept boxed for value types.
    static CachedInvokableCall* New(ZozezEngine::Object* target, const Managed::Method* method, T argument)
    {
        return static_cast<CachedInvokableCall*>(
            NewStored(Managed::ClassOf<CachedInvokableCall>(), target, method, AsElement(argument)));
    }
    void Invoke(Managed::Array<System::Object*>*) { this->InvokeWith(m_Arg1); }
};

class InvokableCallList : public System::Object
{
    ZZ_CLASS(InvokableCallList, System::Object);

public:
    using Calls = System::Collections::Generic::List<BaseInvokableCall*>;
    ZZ_FIELD(Calls*, m_PersistentCalls);
    ZZ_FIELD(Calls*, m_RuntimeCalls);
    ZZ_FIELD(Calls*, m_ExecutingCalls);
    ZZ_FIELD(int32_t, m_Depth);

    static InvokableCallList* New();
    void AddPersistentInvokableCall(BaseInvokableCall* call);
    void AddListener(BaseInvokableCall* call);
    // Removes every runtime listener with that target and method; persistent calls stay.
    void RemoveListener(System::Object* target, const Managed::Method* method);
    void ClearPersistent();
    // Persistent calls first, then runtime listeners, from a working list made at the start:
    // listeners added or removed meanwhile count from the next invocation. A nested
    // invocation works on a list of its own, and the working list is emptied also when a
    // listener throws, so no listener runs twice.
    void Invoke(Managed::Array<System::Object*>* args);
};

// The event core: the calls bound from the stored persistent calls and the runtime listeners.
class ZozezEventBase : public System::Object
{
    ZZ_CLASS_EX(ZozezEventBase, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSerializable);

public:
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);
    ZZ_FIELD_FLAGS(InvokableCallList*, m_Calls, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(PersistentCallGroup*, m_PersistentCalls);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("m_PersistentListeners");
    ZZ_FIELD(System::String*, m_TypeName);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FIELD_FLAGS(bool, m_CallsDirty, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    static constexpr int kMaxArguments = 4;

    // Dirty, with new call lists and the event's own type name.
    void CtorBase();
    // Removes every runtime listener with that target and method.
    void RemoveListener(System::Object* target, const Managed::Method* method);
    void AddCall(BaseInvokableCall* call);
    void AddPersistentListener(PersistentCall* call);
    // Persistent calls (bound first when dirty), then runtime listeners.
    void Invoke(Managed::Array<System::Object*>* args);
    // Discards bound persistent calls; they are bound again on the next invocation.
    void OnAfterDeserialize();
    ZZ_METHOD(OnAfterDeserialize);
    void OnBeforeSerialize() {}
    ZZ_METHOD(OnBeforeSerialize);
    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded();
    System::String* ToString();
    ZZ_METHOD(ToString);

    // The method a persistent call names, with the parameters its mode asks for.
    const Managed::Method* FindMethod(PersistentCall* call);
    const Managed::Method* FindMethod(const char* name, System::Object* listener, PersistentListenerMode mode,
                                      Managed::Class* argumentType);
    // An instance method (public or not) of the object's class or its bases, nearest class
    // first, with those parameter classes (a parameter may be of a base class of the
    // argument's); a parameter's primitive-ness must match the argument's. Null when none.
    static const Managed::Method* GetValidMethodInfo(System::Object* object, const char* name,
                                                     Managed::Class* const* argumentClasses, int count);
    // A stored type name: tried with the engine assembly's name appended when it names no
    // assembly, then as stored. Null when not found.
    static Managed::Class* FindStoredType(System::String* name);
};

// The event without arguments; also the one layout of every typed event, whose argument
// classes it keeps for binding persistent calls.
template <> class ZozezEvent<> : public ZozezEventBase
{
    ZZ_CLASS_EX(ZozezEvent, ZozezEventBase, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD_FLAGS(Managed::Array<System::Object*>*, m_InvokeArray,
                   Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // The arguments' classes, in order.
    Managed::Class* m_ArgumentClasses[kMaxArguments] = {};
    int32_t m_ArgumentCount = 0;

    // The event without arguments.
    static ZozezEvent* New();
    // The event of count (at most four) arguments of those classes: a ZozezEvent`1 ... `4
    // closed over them.
    static ZozezEvent* New(Managed::Class* const* argumentClasses, int count);
    // The event without arguments, as the serializer makes one it reads into.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Sets the argument classes, makes the invoke array, then the base.
    void Init(Managed::Class* const* argumentClasses, int count);

    void AddListener(ZozezAction<>* listener);
    // Removes every runtime listener with the delegate's target and method.
    void RemoveListener(System::Delegate* listener);
    using ZozezEventBase::RemoveListener;
    void Invoke();
    using ZozezEventBase::Invoke;
    // The method taking the event's own arguments.
    const Managed::Method* FindMethod_Impl(const char* name, System::Object* targetObj);
    // A call for the method taking the event's own arguments (an InvokableCall of the arity).
    BaseInvokableCall* GetDelegate(System::Object* target, const Managed::Method* method);
    static BaseInvokableCall* GetDelegate(ZozezAction<>* action);

protected:
    // Fills the invoke array with the first count arguments and runs the calls.
    void InvokeWith(System::Object* const* arguments, int count);
};

// The events of one to four arguments of the type arguments.
template <class... T> class ZozezEvent : public ZozezEvent<>
{
public:
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4, "an event takes at most four arguments");
    using ZzSelf = ZozezEvent;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass()
    {
        Managed::Class* const arguments[] = {Managed::ClassOfType<T>()...};
        return GenericInstance(GenericFamily::Event, arguments, int(sizeof...(T)));
    }

    static ZozezEvent* New()
    {
        auto* event = Managed::New<ZozezEvent>();
        event->Ctor();
        return event;
    }
    // The invoke array of the arity, then the base; a subclass's constructor calls it.
    void Ctor()
    {
        Managed::Class* const arguments[] = {Managed::ClassOfType<T>()...};
        Init(arguments, int(sizeof...(T)));
    }

    void AddListener(ZozezAction<T...>* listener) { AddCall(GetDelegate(listener)); }
    void RemoveListener(ZozezAction<T...>* listener) { ZozezEvent<>::RemoveListener(listener); }
    using ZozezEventBase::RemoveListener;
    static InvokableCall<T...>* GetDelegate(ZozezAction<T...>* action) { return InvokableCall<T...>::New(action); }
    BaseInvokableCall* GetDelegate(System::Object* target, const Managed::Method* method)
    {
        return InvokableCall<T...>::New(target, method);
    }
    void Invoke(T... values)
    {
        System::Object* const arguments[] = {AsElement(values)...};
        InvokeWith(arguments, int(sizeof...(T)));
    }
};

} // namespace ZozezEngine::Events
