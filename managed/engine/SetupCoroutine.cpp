/*
 * Runs a script method chosen by its name at run time and returns what the method returned. Both
 * entry points build the argument array with ArgumentsOf and pass it to Type.InvokeMember; they
 * differ in where the type comes from and in the Instance or Static flag. Neither keeps state
 * between calls.
 */
#include "managed/engine/SetupCoroutine.h"

#include "platform/runtime/Reflection.h"

namespace ZozezEngine
{
namespace
{
using System::Reflection::BindingFlags;

// The flags of a call by name: InvokeMethod, Public, NonPublic and Instance (308) or Static (312).
constexpr int32_t kInvokeAny = static_cast<int32_t>(BindingFlags::InvokeMethod) |
                               static_cast<int32_t>(BindingFlags::Public) |
                               static_cast<int32_t>(BindingFlags::NonPublic);
constexpr auto kInvokeInstance = static_cast<BindingFlags>(kInvokeAny | static_cast<int32_t>(BindingFlags::Instance));
constexpr auto kInvokeStatic = static_cast<BindingFlags>(kInvokeAny | static_cast<int32_t>(BindingFlags::Static));
static_assert(static_cast<int32_t>(kInvokeInstance) == 308 && static_cast<int32_t>(kInvokeStatic) == 312);

// Null stands for no argument rather than for one null argument: null gives no array, while an
// object gives an array of length 1.
Managed::Array<System::Object*>* ArgumentsOf(System::Object* argument)
{
    if (argument == nullptr)
        return nullptr;
    auto* arguments = Managed::Array<System::Object*>::New(1);
    arguments->Data()[0] = argument;
    return arguments;
}

System::Type* TypeObjectOf(Managed::Class* klass)
{
    return static_cast<System::Type*>(Managed::GetTypeObject(klass));
}
} // namespace

System::Object* SetupCoroutine::InvokeMember(System::Object* object, System::String* name, System::Object* argument)
{
    // The check has to come first, since the next statement reads m_Class from the object.
    if (object == nullptr)
        Managed::RaiseNullReference();
    return TypeObjectOf(object->m_Class)
        ->InvokeMember(name, kInvokeInstance, nullptr, object, ArgumentsOf(argument), nullptr, nullptr, nullptr);
}

System::Object* SetupCoroutine::InvokeStatic(System::Type* type, System::String* name, System::Object* argument)
{
    if (type == nullptr)
        Managed::RaiseNullReference();
    // The target is null because a static method has no object to run on.
    return type->InvokeMember(name, kInvokeStatic, nullptr, nullptr, ArgumentsOf(argument), nullptr, nullptr, nullptr);
}
} // namespace ZozezEngine
