#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <string>

namespace ZozezEngine::Events
{
namespace
{
constexpr const char* kEngineAssembly = "ZozezEngine.dll";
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

// Stored argument types resolve only to engine object classes (of the engine's assembly), never
// to arbitrary classes named in data.
Managed::Class* EngineObjectClassNamed(System::String* name)
{
    Managed::Class* engineObject = Managed::ClassOf<ZozezEngine::Object>();
    if (name == nullptr)
        return engineObject;
    std::string text = Managed::ToUtf8(name);
    const size_t comma = text.find(',');
    if (comma != std::string::npos)
        text.resize(comma);
    const size_t dot = text.rfind('.');
    const std::string nameSpace = dot != std::string::npos ? text.substr(0, dot) : std::string();
    const std::string className = dot != std::string::npos ? text.substr(dot + 1) : text;
    Managed::Image* image = Managed::OpenAssembly(kEngineAssembly);
    Managed::Class* found =
        image != nullptr ? Managed::FindClass(image, nameSpace.c_str(), className.c_str()) : nullptr;
    return found != nullptr && Managed::IsSubclassOf(found, engineObject) ? found : engineObject;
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

System::Delegate* DelegateFor(System::Object* target, const Managed::Method* method)
{
    Managed::Class* const classes[] = {Managed::ClassOf<ZozezAction>(), Managed::ClassOf<ZozezAction1>(),
                                       Managed::ClassOf<ZozezAction2>(), Managed::ClassOf<ZozezAction3>(),
                                       Managed::ClassOf<ZozezAction4>()};
    return Managed::CreateDelegate(classes[method->ParameterCount()], target, method);
}

const Managed::Method* DelegateMethod(System::Delegate* d)
{
    return static_cast<const Managed::Method*>(d->m_Method);
}

InvokableCall* NewCall(System::Delegate* d)
{
    auto* call = Managed::New<InvokableCall>();
    call->Delegate = d;
    return call;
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

void PersistentCallGroup::Ctor()
{
    m_Calls = CallList::New();
}

bool PersistentCall::IsValid()
{
    return IsAlive(m_Target) && m_MethodName != nullptr && Managed::ToUtf8(m_MethodName).size() > 0;
}

void InvokableCall::Invoke(Managed::Array<System::Object*>* args)
{
    const Managed::Method* method = DelegateMethod(Delegate);
    const int count = method->ParameterCount();
    if (!m_UsesStoredArgument && count > 0 && (args == nullptr || args->Length() != count))
        Managed::RaiseStandard(Managed::StandardException::Argument, kWrongArgumentCount);
    void* values[ZozezEvent::kMaxArguments] = {};
    for (int i = 0; i < count; ++i)
    {
        System::Object* argument = m_UsesStoredArgument ? m_StoredArgument : (*args)[i];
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
    if (method->IsInstance() && Delegate->m_Target == nullptr)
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

bool InvokableCall::Find(System::Object* target, const Managed::Method* method)
{
    return Delegate->m_Target == target && DelegateMethod(Delegate) == method;
}

ZozezEvent* ZozezEvent::New(Managed::Class* argumentClass)
{
    return New(&argumentClass, argumentClass != nullptr ? 1 : 0);
}

ZozezEvent* ZozezEvent::New(Managed::Class* const* argumentClasses, int count)
{
    auto* event = Managed::New<ZozezEvent>();
    event->Init(argumentClasses, count);
    return event;
}

void ZozezEvent::Ctor()
{
    Init(nullptr, 0);
}

void ZozezEvent::Init(Managed::Class* const* argumentClasses, int count)
{
    if (count < 0 || count > kMaxArguments)
        Managed::RaiseStandard(Managed::StandardException::Argument, kTooManyArguments);
    for (int i = 0; i < kMaxArguments; ++i)
        m_ArgumentClasses[i] = i < count ? argumentClasses[i] : nullptr;
    m_ArgumentCount = count;
    m_InvokeArray = Managed::Array<System::Object*>::New(count);
    m_CallsDirty = true;
    m_Calls = Managed::New<InvokableCallList>();
    m_Calls->m_PersistentCalls = InvokableCallList::Calls::New();
    m_Calls->m_RuntimeCalls = InvokableCallList::Calls::New();
    m_Calls->m_ExecutingCalls = InvokableCallList::Calls::New();
    m_PersistentCalls = Managed::New<PersistentCallGroup>();
    m_PersistentCalls->Ctor();
    m_TypeName = Managed::NewString(Managed::GetClassFullName(Managed::GetObjectClass(this)).c_str());
}

void ZozezEvent::AddListener(System::Delegate* listener)
{
    m_Calls->m_RuntimeCalls->Add(NewCall(listener));
}

void ZozezEvent::RemoveListener(System::Delegate* listener)
{
    InvokableCallList::Calls* runtime = m_Calls->m_RuntimeCalls;
    const Managed::Method* method = DelegateMethod(listener);
    for (int32_t i = runtime->Count() - 1; i >= 0; --i)
        if (runtime->get_Item(i)->Find(listener->m_Target, method))
            runtime->RemoveAt(i);
}

void ZozezEvent::AddPersistentListener(PersistentCall* call)
{
    m_PersistentCalls->m_Calls->Add(call);
    m_CallsDirty = true;
}

void ZozezEvent::OnAfterDeserialize()
{
    m_Calls->m_PersistentCalls->Clear();
    m_CallsDirty = true;
    m_TypeName = Managed::NewString(Managed::GetClassFullName(Managed::GetObjectClass(this)).c_str());
}

const Managed::Method* ZozezEvent::GetValidMethodInfo(System::Object* object, const char* name,
                                                      Managed::Class* const* argumentClasses, int count)
{
    if (object == nullptr)
        return nullptr;
    for (Managed::Class* klass = Managed::GetObjectClass(object);
         klass != nullptr && klass != Managed::ClassOf<System::Object>(); klass = klass->m_Parent)
    {
        for (const Managed::Method* method : Managed::GetMethods(klass))
        {
            if (method->m_Name != name || method->ParameterCount() != count || method->IsStatic() ||
                (method->m_Flags & Managed::kMethodAttrPublic) == 0)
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

InvokableCall* ZozezEvent::GetRuntimeCall(PersistentCall* call)
{
    if (call->m_CallState == ZozezEventCallState::Off)
        return nullptr;
    if (call->m_Arguments == nullptr)
        call->m_Arguments = Managed::New<ArgumentCache>();
    const std::string name = Managed::ToUtf8(call->m_MethodName);
    Managed::Class* argument = nullptr;
    Managed::Class* const* arguments = &argument;
    int count = 1;
    switch (call->m_Mode)
    {
    case PersistentListenerMode::EventDefined:
        arguments = m_ArgumentClasses;
        count = m_ArgumentCount;
        break;
    case PersistentListenerMode::Void:
        count = 0;
        break;
    case PersistentListenerMode::Object:
        argument = EngineObjectClassNamed(call->m_Arguments->m_ObjectArgumentAssemblyTypeName);
        break;
    case PersistentListenerMode::Int:
    case PersistentListenerMode::Float:
    case PersistentListenerMode::String:
    case PersistentListenerMode::Bool:
        argument = ClassOfStoredMode(call->m_Mode);
        break;
    default:
        return nullptr;
    }
    const Managed::Method* method = GetValidMethodInfo(call->m_Target, name.c_str(), arguments, count);
    if (method == nullptr)
        return nullptr;
    InvokableCall* result = NewCall(DelegateFor(call->m_Target, method));
    ArgumentCache* cache = call->m_Arguments;
    switch (call->m_Mode)
    {
    case PersistentListenerMode::Object:
    {
        // A stored object that is not of the stored type passes none.
        ZozezEngine::Object* value = cache->m_ObjectArgument;
        if (IsNull(value) || !Managed::IsInstanceOf(value, argument))
            value = nullptr;
        result->m_StoredArgument = value;
        result->m_UsesStoredArgument = true;
        break;
    }
    case PersistentListenerMode::Int:
        result->m_StoredArgument = Managed::BoxValue(cache->m_IntArgument);
        result->m_UsesStoredArgument = true;
        break;
    case PersistentListenerMode::Float:
        result->m_StoredArgument = Managed::BoxValue(cache->m_FloatArgument);
        result->m_UsesStoredArgument = true;
        break;
    case PersistentListenerMode::String:
        result->m_StoredArgument = cache->m_StringArgument;
        result->m_UsesStoredArgument = true;
        break;
    case PersistentListenerMode::Bool:
        result->m_StoredArgument = Managed::BoxValue(cache->m_BoolArgument);
        result->m_UsesStoredArgument = true;
        break;
    default:
        break;
    }
    return result;
}

void ZozezEvent::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    m_Calls->m_PersistentCalls->Clear();
    PersistentCallGroup::CallList* calls = m_PersistentCalls->m_Calls;
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        PersistentCall* call = calls->get_Item(i);
        if (call == nullptr || !call->IsValid())
            continue;
        if (InvokableCall* bound = GetRuntimeCall(call))
            m_Calls->m_PersistentCalls->Add(bound);
    }
    m_CallsDirty = false;
}

void ZozezEvent::Invoke()
{
    InvokeWith(nullptr, 0);
}

void ZozezEvent::Invoke(System::Object* argument)
{
    InvokeWith(&argument, 1);
}

void ZozezEvent::Invoke(System::Object* a0, System::Object* a1)
{
    System::Object* const arguments[] = {a0, a1};
    InvokeWith(arguments, 2);
}

void ZozezEvent::Invoke(System::Object* a0, System::Object* a1, System::Object* a2)
{
    System::Object* const arguments[] = {a0, a1, a2};
    InvokeWith(arguments, 3);
}

void ZozezEvent::Invoke(System::Object* a0, System::Object* a1, System::Object* a2, System::Object* a3)
{
    System::Object* const arguments[] = {a0, a1, a2, a3};
    InvokeWith(arguments, 4);
}

void ZozezEvent::InvokeWith(System::Object* const* arguments, int count)
{
    RebuildPersistentCallsIfNeeded();
    // Arguments beyond the event's are dropped; missing ones pass none.
    for (int32_t i = 0; i < m_InvokeArray->Length(); ++i)
        (*m_InvokeArray)[i] = i < count ? arguments[i] : nullptr;
    InvokableCallList* list = m_Calls;
    // A nested invocation of this event works on its own list; the outer one keeps its own.
    InvokableCallList::Calls* executing = list->m_Depth == 0 ? list->m_ExecutingCalls : InvokableCallList::Calls::New();
    ++list->m_Depth;
    ExecutingScope scope{list, executing};
    for (int32_t i = 0; i < list->m_PersistentCalls->Count(); ++i)
        executing->Add(list->m_PersistentCalls->get_Item(i));
    for (int32_t i = 0; i < list->m_RuntimeCalls->Count(); ++i)
        executing->Add(list->m_RuntimeCalls->get_Item(i));
    for (int32_t i = 0; i < executing->Count(); ++i)
        executing->get_Item(i)->Invoke(m_InvokeArray);
}
} // namespace ZozezEngine::Events
