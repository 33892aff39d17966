#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ZozezEngine::Events
{
namespace
{
constexpr const char* kEngineAssemblySuffix = ", ZozezEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kWrongArgumentFormat = "Passed argument 'args[%d]' is of the wrong type. Type:";
constexpr const char* kWrongArgumentCount = "Passed arguments are not the number of the listener's parameters.";
constexpr const char* kTooManyArguments = "An event takes at most four arguments.";

bool IsPrimitiveClass(const Managed::Class* klass)
{
    if (klass == nullptr)
        return false;
    const Managed::ElementType code = klass->m_ByValType.m_Code;
    return (code >= Managed::ElementType::Boolean && code <= Managed::ElementType::R8) ||
           code == Managed::ElementType::I || code == Managed::ElementType::U;
}

Managed::Class* ClassOfStoredMode(PersistentListenerMode mode)
{
    switch (mode)
    {
    case PersistentListenerMode::Int:
        return Managed::ClassOf<int32_t>();
    case PersistentListenerMode::Float:
        return Managed::ClassOf<float>();
    case PersistentListenerMode::String:
        return Managed::ClassOf<System::String>();
    case PersistentListenerMode::Bool:
        return Managed::ClassOf<bool>();
    default:
        return nullptr;
    }
}

// The type a persistent call's object argument is declared with; the engine object type
// when none is stored or the stored one is not found.
Managed::Class* ObjectArgumentType(ArgumentCache* arguments)
{
    System::String* name = arguments != nullptr ? arguments->m_ObjectArgumentAssemblyTypeName : nullptr;
    if (name != nullptr && name->m_Length > 0)
        if (Managed::Class* found = ZozezEventBase::FindStoredType(name))
            return found;
    return Managed::ClassOf<ZozezEngine::Object>();
}

// The method's parameter classes, at most four.
int ParameterClasses(const Managed::Method* method, Managed::Class** classes)
{
    const int count = std::min(method->ParameterCount(), ZozezEventBase::kMaxArguments);
    for (int i = 0; i < count; ++i)
        classes[i] = method->m_Parameters[size_t(i)]->m_Class;
    return count;
}

// A ZozezAction of the method's arity, closed over its parameter classes.
System::Delegate* DelegateFor(System::Object* target, const Managed::Method* method)
{
    Managed::Class* classes[ZozezEventBase::kMaxArguments] = {};
    const int count = ParameterClasses(method, classes);
    Managed::Class* delegateClass =
        count == 0 ? Managed::ClassOf<ZozezAction<>>() : GenericInstance(GenericFamily::Action, classes, count);
    return Managed::CreateDelegate(delegateClass, target, method);
}

// The call class that fits the method: InvokableCall without arguments, else InvokableCall`N.
Managed::Class* CallClassFor(const Managed::Method* method)
{
    Managed::Class* classes[ZozezEventBase::kMaxArguments] = {};
    const int count = ParameterClasses(method, classes);
    return count == 0 ? Managed::ClassOf<InvokableCall<>>() : GenericInstance(GenericFamily::Call, classes, count);
}

bool IsCachedCall(const Managed::Class* klass)
{
    Managed::Class* definition = GenericDefinition(GenericFamily::CachedCall, 1);
    for (; klass != nullptr; klass = klass->m_Parent)
        if (klass->m_GenericDefinition == definition)
            return true;
    return false;
}

constexpr const char* kFamilyNames[] = {"ZozezAction", "ZozezEvent", "InvokableCall", "CachedInvokableCall"};

Managed::Class* FamilyParent(GenericFamily family)
{
    switch (family)
    {
    case GenericFamily::Action:
        return Managed::ClassOf<System::MulticastDelegate>();
    case GenericFamily::Event:
        return Managed::ClassOf<ZozezEventBase>();
    case GenericFamily::Call:
        return Managed::ClassOf<BaseInvokableCall>();
    case GenericFamily::CachedCall:
    default:
        return Managed::ClassOf<InvokableCall<>>();
    }
}

void RegisterEventMembers(Managed::ClassBuilder& builder)
{
    ZZ_OFFSETOF_BEGIN
    builder.AddField("m_InvokeArray", Managed::TypeOf<Managed::Array<System::Object*>*>(),
                     offsetof(ZozezEvent<>, m_InvokeArray),
                     Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_OFFSETOF_END
}

void RegisterCallMembers(Managed::ClassBuilder& builder)
{
    ZZ_OFFSETOF_BEGIN
    builder.AddField("Delegate", Managed::TypeOf<System::Delegate*>(), offsetof(InvokableCall<>, Delegate),
                     Managed::kFieldAttrPublic);
    ZZ_OFFSETOF_END
}

void RegisterCachedCallMembers(Managed::ClassBuilder& builder)
{
    ZZ_OFFSETOF_BEGIN
    builder.AddField("m_Arg1", Managed::TypeOf<Managed::Array<System::Object*>*>(), offsetof(AnyCachedCall, m_Arg1),
                     Managed::kFieldAttrPrivate);
    ZZ_OFFSETOF_END
}

const Managed::Method* DelegateMethod(System::Delegate* d)
{
    return static_cast<const Managed::Method*>(d->m_Method);
}

// "Namespace.Name, Assembly, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
System::String* AssemblyQualifiedName(Managed::Class* klass)
{
    const char* assembly = Managed::GetAssemblyName(klass);
    return Managed::NewString((Managed::GetClassFullName(klass) + ", " + (assembly != nullptr ? assembly : "") +
                               ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
                                  .c_str());
}

// Clears the working list and undoes the nesting on every exit, exceptions included.
struct ExecutingScope
{
    InvokableCallList* list;
    InvokableCallList::Calls* calls;
    ~ExecutingScope()
    {
        calls->Clear();
        --list->m_Depth;
    }
};
} // namespace

Managed::Class* GenericDefinition(GenericFamily family, int arity)
{
    static constexpr const char* kArity[] = {"", "`1", "`2", "`3", "`4"};
    if (arity < 1 || arity > ZozezEventBase::kMaxArguments)
        return nullptr;
    const std::string name = std::string(kFamilyNames[int(family)]) + kArity[arity];
    Managed::Image* image = Managed::CreateImage("ZozezEngine.dll");
    return Managed::RegisterGenericDefinition(image, "ZozezEngine.Events", name.c_str(), FamilyParent(family));
}

void RegisterGenericDefinitions()
{
    for (GenericFamily family : {GenericFamily::Action, GenericFamily::Event, GenericFamily::Call})
        for (int arity = 1; arity <= ZozezEventBase::kMaxArguments; ++arity)
            GenericDefinition(family, arity);
    GenericDefinition(GenericFamily::CachedCall, 1);
}

Managed::Class* GenericInstance(GenericFamily family, Managed::Class* const* arguments, int count)
{
    Managed::Class* definition = GenericDefinition(family, count);
    if (definition == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kTooManyArguments);
    const std::vector<Managed::Class*> closedOver(arguments, arguments + count);
    switch (family)
    {
    case GenericFamily::Action:
        return Managed::GetGenericInstance(definition, closedOver, sizeof(ZozezAction<>), nullptr);
    case GenericFamily::Event:
        return Managed::GetGenericInstance(definition, closedOver, sizeof(ZozezEvent<>), &RegisterEventMembers);
    case GenericFamily::Call:
        return Managed::GetGenericInstance(definition, closedOver, sizeof(InvokableCall<>), &RegisterCallMembers);
    case GenericFamily::CachedCall:
    default:
        // Derives from InvokableCall`1 closed over the same class.
        return Managed::GetGenericInstance(definition, closedOver, sizeof(AnyCachedCall), &RegisterCachedCallMembers,
                                           GenericInstance(GenericFamily::Call, arguments, 1));
    }
}

void PersistentCall::Ctor()
{
    m_Arguments = Managed::New<ArgumentCache>();
    m_CallState = ZozezEventCallState::RuntimeOnly;
}

PersistentCall* PersistentCall::New(ZozezEngine::Object* target, const char* methodName, PersistentListenerMode mode)
{
    auto* call = Managed::New<PersistentCall>();
    call->Ctor();
    call->m_Target = target;
    call->m_MethodName = Managed::NewString(methodName);
    call->m_Mode = mode;
    return call;
}

bool PersistentCall::IsValid()
{
    return IsAlive(m_Target) && m_MethodName != nullptr && m_MethodName->m_Length > 0;
}

BaseInvokableCall* PersistentCall::GetRuntimeCall(ZozezEventBase* event)
{
    if (m_CallState == ZozezEventCallState::Off || event == nullptr)
        return nullptr;
    const Managed::Method* method = event->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    if (m_Arguments == nullptr)
        m_Arguments = Managed::New<ArgumentCache>();
    switch (m_Mode)
    {
    case PersistentListenerMode::EventDefined:
        return static_cast<ZozezEvent<>*>(event)->GetDelegate(m_Target, method);
    case PersistentListenerMode::Void:
        return InvokableCall<>::New(m_Target, method);
    case PersistentListenerMode::Object:
        return GetObjectCall(m_Target, method, m_Arguments);
    case PersistentListenerMode::Int:
        return CachedInvokableCall<int32_t>::New(m_Target, method, m_Arguments->m_IntArgument);
    case PersistentListenerMode::Float:
        return CachedInvokableCall<float>::New(m_Target, method, m_Arguments->m_FloatArgument);
    case PersistentListenerMode::String:
        return CachedInvokableCall<System::String*>::New(m_Target, method, m_Arguments->m_StringArgument);
    case PersistentListenerMode::Bool:
        return CachedInvokableCall<bool>::New(m_Target, method, m_Arguments->m_BoolArgument);
    default:
        return nullptr;
    }
}

BaseInvokableCall* PersistentCall::GetObjectCall(ZozezEngine::Object* target, const Managed::Method* method,
                                                 ArgumentCache* arguments)
{
    Managed::Class* type = ObjectArgumentType(arguments);
    // A stored object that is not of the stored type passes none.
    ZozezEngine::Object* value = arguments != nullptr ? arguments->m_ObjectArgument : nullptr;
    if (IsAlive(value) && !Managed::IsInstanceOf(value, type))
        value = nullptr;
    // Closed at run time over the stored type.
    return NewStored(GenericInstance(GenericFamily::CachedCall, &type, 1), target, method, value);
}

void PersistentCallGroup::Ctor()
{
    m_Calls = CallList::New();
}

void PersistentCallGroup::Initialize(InvokableCallList* invokableList, ZozezEventBase* event)
{
    for (int32_t i = 0; i < m_Calls->Count(); ++i)
    {
        PersistentCall* call = m_Calls->get_Item(i);
        if (call == nullptr || !call->IsValid())
            continue;
        if (BaseInvokableCall* bound = call->GetRuntimeCall(event))
            invokableList->AddPersistentInvokableCall(bound);
    }
}

void BaseInvokableCall::CheckTarget(System::Object* target, const Managed::Method* method)
{
    if (target == nullptr)
        Managed::RaiseArgumentNull("target");
    if (method == nullptr)
        Managed::RaiseArgumentNull("function");
}

bool BaseInvokableCall::AllowInvoke(System::Delegate* d)
{
    return DelegateMethod(d)->IsStatic() || d->m_Target != nullptr;
}

void BaseInvokableCall::ThrowOnInvalidArg(System::Object* argument, Managed::Class* expected)
{
    if (argument == nullptr || expected == nullptr || Managed::IsInstanceOf(argument, expected))
        return;
    const std::string text = "Passed argument 'args[0]' is of the wrong type. Type:" +
                             Managed::GetClassFullName(Managed::GetObjectClass(argument)) +
                             " Expected:" + Managed::GetClassFullName(expected);
    Managed::RaiseStandard(Managed::StandardException::Argument, text.c_str());
}

void BaseInvokableCall::Invoke(Managed::Array<System::Object*>* args)
{
    static_cast<InvokableCall<>*>(this)->Invoke(args);
}

bool BaseInvokableCall::Find(System::Object* target, const Managed::Method* method)
{
    return static_cast<InvokableCall<>*>(this)->Find(target, method);
}

InvokableCall<>* InvokableCall<>::Make(Managed::Class* klass, System::Object* target, const Managed::Method* method)
{
    CheckTarget(target, method);
    auto* call = static_cast<InvokableCall*>(Managed::NewObject(klass));
    call->Delegate = Managed::CombineDelegates(call->Delegate, DelegateFor(target, method));
    return call;
}

InvokableCall<>* InvokableCall<>::New(System::Object* target, const Managed::Method* method)
{
    CheckTarget(target, method);
    return Make(CallClassFor(method), target, method);
}

InvokableCall<>* InvokableCall<>::New(System::Delegate* action)
{
    auto* call = static_cast<InvokableCall*>(Managed::NewObject(action != nullptr ? CallClassFor(DelegateMethod(action))
                                                                                  : Managed::ClassOf<InvokableCall>()));
    call->Delegate = Managed::CombineDelegates(call->Delegate, action);
    return call;
}

void InvokableCall<>::Invoke(Managed::Array<System::Object*>* args)
{
    if (IsCachedCall(Managed::GetObjectClass(this)))
        static_cast<AnyCachedCall*>(static_cast<InvokableCall<>*>(this))->Invoke(args);
    else
        InvokeWith(args);
}

void InvokableCall<>::InvokeWith(Managed::Array<System::Object*>* args)
{
    const Managed::Method* method = DelegateMethod(Delegate);
    const int count = method->ParameterCount();
    if (count > 0 && (args == nullptr || args->Length() != count))
        Managed::RaiseStandard(Managed::StandardException::Argument, kWrongArgumentCount);
    void* values[ZozezEventBase::kMaxArguments] = {};
    for (int i = 0; i < count; ++i)
    {
        System::Object* argument = (*args)[i];
        Managed::Class* parameter = method->m_Parameters[size_t(i)]->m_Class;
        if (argument != nullptr && parameter != nullptr && !Managed::IsInstanceOf(argument, parameter))
        {
            char prefix[64];
            std::snprintf(prefix, sizeof(prefix), kWrongArgumentFormat, i);
            const std::string text = prefix + Managed::GetClassFullName(Managed::GetObjectClass(argument)) +
                                     " Expected:" + Managed::GetClassFullName(parameter);
            Managed::RaiseStandard(Managed::StandardException::Argument, text.c_str());
        }
        values[i] = argument;
    }
    if (!AllowInvoke(Delegate))
        return;
    for (int i = 0; i < count; ++i)
    {
        Managed::Class* parameter = method->m_Parameters[size_t(i)]->m_Class;
        if (parameter != nullptr && parameter->IsValueType())
        {
            if (values[i] == nullptr)
                Managed::RaiseNullReference();
            values[i] = Managed::Unbox(static_cast<System::Object*>(values[i]), parameter);
        }
    }
    Managed::InvokeDelegate(Delegate, count > 0 ? values : nullptr);
}

bool InvokableCall<>::Find(System::Object* target, const Managed::Method* method)
{
    return Delegate->m_Target == target && DelegateMethod(Delegate) == method;
}

InvokableCall<>* NewStored(Managed::Class* klass, ZozezEngine::Object* target, const Managed::Method* method,
                           System::Object* argument)
{
    BaseInvokableCall::CheckTarget(target, method);
    auto* call = static_cast<AnyCachedCall*>(static_cast<InvokableCall<>*>(Managed::NewObject(klass)));
    call->m_Arg1 = Managed::Array<System::Object*>::New(1);
    call->Delegate = Managed::CombineDelegates(call->Delegate, DelegateFor(target, method));
    (*call->m_Arg1)[0] = argument;
    return call;
}

InvokableCallList* InvokableCallList::New()
{
    auto* list = Managed::New<InvokableCallList>();
    list->m_PersistentCalls = Calls::New();
    list->m_RuntimeCalls = Calls::New();
    list->m_ExecutingCalls = Calls::New();
    return list;
}

void InvokableCallList::AddPersistentInvokableCall(BaseInvokableCall* call)
{
    m_PersistentCalls->Add(call);
}

void InvokableCallList::AddListener(BaseInvokableCall* call)
{
    m_RuntimeCalls->Add(call);
}

void InvokableCallList::RemoveListener(System::Object* target, const Managed::Method* method)
{
    Calls* toRemove = Calls::New();
    for (int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
        if (m_RuntimeCalls->get_Item(i)->Find(target, method))
            toRemove->Add(m_RuntimeCalls->get_Item(i));
    for (int32_t i = m_RuntimeCalls->Count() - 1; i >= 0; --i)
        if (toRemove->Contains(m_RuntimeCalls->get_Item(i)))
            m_RuntimeCalls->RemoveAt(i);
}

void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
}

void InvokableCallList::Invoke(Managed::Array<System::Object*>* args)
{
    Calls* executing = m_Depth == 0 ? m_ExecutingCalls : Calls::New();
    ++m_Depth;
    ExecutingScope scope{this, executing};
    for (int32_t i = 0; i < m_PersistentCalls->Count(); ++i)
        executing->Add(m_PersistentCalls->get_Item(i));
    for (int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
        executing->Add(m_RuntimeCalls->get_Item(i));
    for (int32_t i = 0; i < executing->Count(); ++i)
        executing->get_Item(i)->Invoke(args);
}

ZozezEvent<>* ZozezEvent<>::New()
{
    return New(nullptr, 0);
}

ZozezEvent<>* ZozezEvent<>::New(Managed::Class* const* argumentClasses, int count)
{
    if (count < 0 || count > kMaxArguments)
        Managed::RaiseStandard(Managed::StandardException::Argument, kTooManyArguments);
    Managed::Class* klass =
        count == 0 ? Managed::ClassOf<ZozezEvent>() : GenericInstance(GenericFamily::Event, argumentClasses, count);
    auto* event = static_cast<ZozezEvent*>(Managed::NewObject(klass));
    event->Init(argumentClasses, count);
    return event;
}

void ZozezEvent<>::Ctor()
{
    Init(nullptr, 0);
}

void ZozezEvent<>::Init(Managed::Class* const* argumentClasses, int count)
{
    if (count < 0 || count > kMaxArguments)
        Managed::RaiseStandard(Managed::StandardException::Argument, kTooManyArguments);
    for (int i = 0; i < kMaxArguments; ++i)
        m_ArgumentClasses[i] = i < count ? argumentClasses[i] : nullptr;
    m_ArgumentCount = count;
    m_InvokeArray = Managed::Array<System::Object*>::New(count);
    CtorBase();
}

void ZozezEventBase::CtorBase()
{
    m_CallsDirty = true;
    m_Calls = InvokableCallList::New();
    m_PersistentCalls = Managed::New<PersistentCallGroup>();
    m_PersistentCalls->Ctor();
    m_TypeName = AssemblyQualifiedName(Managed::GetObjectClass(this));
}

void ZozezEvent<>::AddListener(ZozezAction<>* listener)
{
    AddCall(GetDelegate(listener));
}

BaseInvokableCall* ZozezEvent<>::GetDelegate(ZozezAction<>* action)
{
    return InvokableCall<>::New(action);
}

void ZozezEventBase::AddCall(BaseInvokableCall* call)
{
    m_Calls->AddListener(call);
}

void ZozezEvent<>::RemoveListener(System::Delegate* listener)
{
    RemoveListener(listener->m_Target, DelegateMethod(listener));
}

void ZozezEventBase::RemoveListener(System::Object* target, const Managed::Method* method)
{
    m_Calls->RemoveListener(target, method);
}

void ZozezEventBase::AddPersistentListener(PersistentCall* call)
{
    m_PersistentCalls->m_Calls->Add(call);
    m_CallsDirty = true;
}

void ZozezEventBase::DirtyPersistentCalls()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

void ZozezEventBase::OnAfterDeserialize()
{
    DirtyPersistentCalls();
    m_TypeName = AssemblyQualifiedName(Managed::GetObjectClass(this));
}

void ZozezEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    m_PersistentCalls->Initialize(m_Calls, this);
    m_CallsDirty = false;
}

System::String* ZozezEventBase::ToString()
{
    const std::string name = Managed::GetClassFullName(Managed::GetObjectClass(this));
    return Managed::NewString((name + " " + name).c_str());
}

Managed::Class* ZozezEventBase::FindStoredType(System::String* name)
{
    if (name == nullptr)
        return nullptr;
    const std::string text = Managed::ToUtf8(name);
    System::Type* type = nullptr;
    if (text.find(',') == std::string::npos)
        type = System::Type::GetType(Managed::NewString((text + kEngineAssemblySuffix).c_str()));
    if (type == nullptr)
        type = System::Type::GetType(name);
    return Managed::GetClassFromTypeObject(type);
}

const Managed::Method* ZozezEventBase::FindMethod(PersistentCall* call)
{
    const std::string name = call->m_MethodName != nullptr ? Managed::ToUtf8(call->m_MethodName) : std::string();
    return FindMethod(name.c_str(), call->m_Target, call->m_Mode, ObjectArgumentType(call->m_Arguments));
}

const Managed::Method* ZozezEventBase::FindMethod(const char* name, System::Object* listener,
                                                  PersistentListenerMode mode, Managed::Class* argumentType)
{
    Managed::Class* single = nullptr;
    switch (mode)
    {
    case PersistentListenerMode::EventDefined:
        return static_cast<ZozezEvent<>*>(this)->FindMethod_Impl(name, listener);
    case PersistentListenerMode::Void:
        return GetValidMethodInfo(listener, name, nullptr, 0);
    case PersistentListenerMode::Object:
        single = argumentType != nullptr ? argumentType : Managed::ClassOf<ZozezEngine::Object>();
        return GetValidMethodInfo(listener, name, &single, 1);
    case PersistentListenerMode::Int:
    case PersistentListenerMode::Float:
    case PersistentListenerMode::String:
    case PersistentListenerMode::Bool:
        single = ClassOfStoredMode(mode);
        return GetValidMethodInfo(listener, name, &single, 1);
    default:
        return nullptr;
    }
}

const Managed::Method* ZozezEvent<>::FindMethod_Impl(const char* name, System::Object* targetObj)
{
    return GetValidMethodInfo(targetObj, name, m_ArgumentClasses, m_ArgumentCount);
}

BaseInvokableCall* ZozezEvent<>::GetDelegate(System::Object* target, const Managed::Method* method)
{
    // An InvokableCall of the event's own arity, closed over its argument classes.
    if (m_ArgumentCount == 0)
        return InvokableCall<>::New(target, method);
    BaseInvokableCall::CheckTarget(target, method);
    auto* call = static_cast<InvokableCall<>*>(
        Managed::NewObject(GenericInstance(GenericFamily::Call, m_ArgumentClasses, m_ArgumentCount)));
    call->Delegate = Managed::CombineDelegates(call->Delegate, DelegateFor(target, method));
    return call;
}

const Managed::Method* ZozezEventBase::GetValidMethodInfo(System::Object* object, const char* name,
                                                          Managed::Class* const* argumentClasses, int count)
{
    if (object == nullptr || name == nullptr)
        return nullptr;
    for (Managed::Class* klass = Managed::GetObjectClass(object);
         klass != nullptr && klass != Managed::ClassOf<System::Object>(); klass = klass->m_Parent)
    {
        for (const Managed::Method* method : Managed::GetMethods(klass))
        {
            if (method->m_Name != name || method->ParameterCount() != count || method->IsStatic())
                continue;
            bool matches = true;
            for (int i = 0; i < count && matches; ++i)
            {
                Managed::Class* parameter = method->m_Parameters[size_t(i)]->m_Class;
                matches = parameter != nullptr && Managed::IsSubclassOf(argumentClasses[i], parameter) &&
                          IsPrimitiveClass(parameter) == IsPrimitiveClass(argumentClasses[i]);
            }
            if (matches)
                return method;
        }
    }
    return nullptr;
}

void ZozezEvent<>::Invoke()
{
    InvokeWith(nullptr, 0);
}

void ZozezEventBase::Invoke(Managed::Array<System::Object*>* args)
{
    RebuildPersistentCallsIfNeeded();
    m_Calls->Invoke(args);
}

void ZozezEvent<>::InvokeWith(System::Object* const* arguments, int count)
{
    // Arguments beyond the event's are dropped; missing ones pass none.
    for (int32_t i = 0; i < m_InvokeArray->Length(); ++i)
        (*m_InvokeArray)[i] = i < count ? arguments[i] : nullptr;
    Invoke(m_InvokeArray);
}
} // namespace ZozezEngine::Events
