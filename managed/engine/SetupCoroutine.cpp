#include "managed/engine/SetupCoroutine.h"

#include <string>
#include <vector>

namespace ZozezEngine
{
namespace
{
// Whether a boxed argument (or null) can be passed for the parameter as the runtime's boxed
// invocation converts it.
bool AcceptsArgument(const Managed::Type* parameter, System::Object* argument)
{
    Managed::Class* parameterClass = parameter->m_Class;
    if (argument == nullptr)
        return true;
    if (!parameterClass->IsValueType())
        return Managed::IsSubclassOf(argument->m_Class, parameterClass);
    if (argument->m_Class == parameterClass)
        return true;
    const auto isNumeric = [](Managed::ElementType code)
    { return code >= Managed::ElementType::Char && code <= Managed::ElementType::R8; };
    return !parameter->m_ByRef && isNumeric(argument->m_Class->m_ByValType.m_Code) &&
           isNumeric(parameterClass->m_ByValType.m_Code);
}

System::Object* InvokeByName(Managed::Class* klass, System::Object* target, System::String* name,
                             System::Object* argument, int filter)
{
    const std::string methodName = Managed::ToUtf8(name);
    const int argumentCount = argument != nullptr ? 1 : 0;
    std::vector<const Managed::Method*> methods;
    Managed::CollectMethods(klass, methods, filter);
    for (const Managed::Method* method : methods)
    {
        if (method->m_Name != methodName || method->ParameterCount() != argumentCount || method->m_IsGenericDefinition)
            continue;
        if (argumentCount == 1 && !AcceptsArgument(method->m_Parameters[0], argument))
            continue;
        System::Object* arguments[1] = {argument};
        System::Object* thrown = nullptr;
        System::Object* result = Managed::InvokeBoxed(method, target, arguments, argumentCount, &thrown);
        // The called method's exception continues into whoever called by name.
        if (thrown != nullptr)
            Managed::Raise(thrown);
        return result;
    }
    const std::string message = "Method '" + Managed::GetClassFullName(klass) + "." + methodName + "' not found.";
    Managed::RaiseStandard(Managed::StandardException::MissingMethod, message.c_str());
}
} // namespace

System::Object* SetupCoroutine::InvokeMember(System::Object* object, System::String* name, System::Object* argument)
{
    if (object == nullptr)
        Managed::RaiseNullReference();
    return InvokeByName(object->m_Class, object, name, argument, Managed::kMethodFilterNoStatic);
}

System::Object* SetupCoroutine::InvokeStatic(System::Type* type, System::String* name, System::Object* argument)
{
    Managed::Class* klass = Managed::GetClassFromTypeObject(type);
    if (klass == nullptr)
        Managed::RaiseNullReference();
    return InvokeByName(klass, nullptr, name, argument, Managed::kMethodFilterNoInstance);
}
} // namespace ZozezEngine
