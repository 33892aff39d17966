/*
 * Stores a method call as a target object, a component name, a method name and parameter values,
 * and resolves it when needed. IsValid does the resolving: it fills in the component, the method
 * and the argument array that Invoke then uses. The setters that supply a method or values end in
 * IsValid, so their result tells whether the call is ready.
 */
#include "game/savedata/MethodBinding.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
bool BindingNameEmpty(System::String* text)
{
    return Managed::GetStringLength(text) == 0;
}

bool BindingObjectAlive(ZozezEngine::Object* object)
{
    return ZozezEngine::Object::op_Implicit(object);
}
} // namespace

void MethodBinding::Clear()
{
    target = nullptr;
    componentName = nullptr;
    methodName = nullptr;
    parameters = nullptr;
    method = nullptr;
}

// Each part depends on the one before it, so a new target drops both names and the parameters. The
// null method also makes Invoke resolve again, which refreshes the component and arguments left
// from before.
void MethodBinding::SetTarget(ZozezEngine::GameObject* gameObject)
{
    target = gameObject;
    componentName = nullptr;
    methodName = nullptr;
    parameters = nullptr;
    method = nullptr;
}

void MethodBinding::SetComponentName(System::String* name)
{
    componentName = name;
    methodName = nullptr;
    parameters = nullptr;
    method = nullptr;
}

bool MethodBinding::Set(ZozezEngine::Component* boundComponent, System::String* name)
{
    if (boundComponent == nullptr)
        Managed::RaiseNullReference();
    target = boundComponent->get_gameObject();
    componentName = Managed::NewString(Managed::GetObjectClass(boundComponent)->m_Name.c_str());
    methodName = name;
    return IsValid();
}

bool MethodBinding::Set(ZozezEngine::Component* boundComponent, System::String* name, System::Object* value)
{
    // The result is ignored because a method still waiting for its argument may not be valid yet;
    // SetArgument gives the final answer.
    Set(boundComponent, name);
    return SetArgument(value);
}

bool MethodBinding::Set(ZozezEngine::Component* boundComponent, System::String* name, System::ObjectArray* values)
{
    Set(boundComponent, name);
    return SetArguments(values);
}

bool MethodBinding::SetArgument(System::Object* value)
{
    // The method must resolve and have a parameter, as item 0 is read without looking at the
    // count.
    GetParameters()->get_Item(0)->SetValue(value);
    return IsValid();
}

bool MethodBinding::SetArguments(System::ObjectArray* values)
{
    if (values == nullptr)
        Managed::RaiseNullReference();
    ParameterList* list = GetParameters();
    // There may be fewer values than parameters but not more: two values for three parameters set
    // items 0 and 1 and leave item 2 as stored.
    for (int32_t i = 0; i < values->Length(); ++i)
        list->get_Item(i)->SetValue((*values)[i]);
    return IsValid();
}

MethodBinding::ParameterList* MethodBinding::GetParameters()
{
    if (target == nullptr)
        Managed::RaiseNullReference();
    ZozezEngine::Component* found = target->GetComponent(componentName);
    if (!BindingObjectAlive(found))
        Managed::RaiseNullReference();
    auto* type = static_cast<System::Type*>(Managed::GetTypeObject(Managed::GetObjectClass(found)));
    System::Reflection::MethodInfo* info = methodName != nullptr ? type->GetMethod(methodName) : nullptr;
    // An unresolved method gives a new empty list and leaves the stored parameters as they were.
    if (info == nullptr)
        return ParameterList::New();
    parameters = BindingDetail::MergeParameters(parameters, BindingDetail::FreshParameters<Parameter>(info->GetMethod()));
    return parameters;
}

int32_t MethodBinding::get_ParameterCount()
{
    ParameterList* list = GetParameters();
    int32_t count = 0;
    // Items without a type are left out, so the count can be lower than the list's length.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        count += list->get_Item(i)->type != nullptr ? 1 : 0;
    return count;
}

System::ObjectArray* MethodBinding::BuildArguments()
{
    return BindingDetail::BuildArguments(GetParameters());
}

bool MethodBinding::IsValid()
{
    if (!BindingObjectAlive(target) || BindingNameEmpty(componentName) || BindingNameEmpty(methodName))
        return false;
    component = target->GetComponent(componentName);
    if (!BindingObjectAlive(component))
        return false;
    auto* type = static_cast<System::Type*>(Managed::GetTypeObject(Managed::GetObjectClass(component)));
    method = type->GetMethod(methodName);
    if (method == nullptr)
        return false;
    // An enumeration parameter whose name is not stored yet (Set before SetArguments) makes
    // the binding invalid for now instead of failing the setter.
    try
    {
        arguments = BuildArguments();
    }
    catch (const Managed::ManagedException& e)
    {
        if (!Managed::IsInstance<System::ArgumentException>(e.Object()))
            throw;
        // With the method cleared, Invoke tries to resolve again instead of calling without
        // arguments.
        method = nullptr;
        arguments = nullptr;
        return false;
    }
    return true;
}

System::Object* MethodBinding::Invoke()
{
    // Names are resolved here just when no method is held; otherwise the component and arguments
    // from the last IsValid are reused.
    if (method == nullptr && BindingObjectAlive(target))
        IsValid();
    if (method == nullptr)
        Managed::RaiseNullReference();
    return method->Invoke(component, arguments);
}

void MethodBinding::RaiseNoArgument(int32_t index)
{
    const std::string message = kNoArgumentAt + std::to_string(index) + kNoArgumentFor + Managed::ToUtf8(methodName);
    // This is a plain Exception, not an ArgumentException, so the handler in IsValid would pass it
    // on rather than answer false.
    Managed::RaiseNew<System::Exception>(message.c_str());
}
