/*
 * Turns a stored type name and stored constructor values into a live object and passes it to a
 * static factory method. TypeReference looks the name up, TypeBinding merges the stored values
 * with the constructor's parameters, and the registry supplies the factory by class. Resolve needs
 * the factory to be registered beforehand and leaves it, with the new object, in the fields that
 * Invoke reads.
 */
#include "game/savedata/TypeBinding.h"

#include "game/savedata/GameAssembly.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <unordered_map>

namespace
{
// The map is created on first use, so Register works no matter which start-up code runs first.
std::unordered_map<const Managed::Class*, const Managed::Method*>& Factories()
{
    static std::unordered_map<const Managed::Class*, const Managed::Method*> factories;
    return factories;
}

// GetParameters and Resolve both choose the constructor here, so the stored values and the
// constructor that receives them belong together. Null means the class has no public constructor.
System::Reflection::ConstructorInfo* FirstPublicConstructor(System::Type* type)
{
    Managed::Array<System::Reflection::ConstructorInfo*>* constructors = type->GetConstructors();
    return constructors->Length() > 0 ? (*constructors)[0] : nullptr;
}
} // namespace

namespace TypeBindingFactories
{
// Registering a class a second time replaces its earlier factory.
void Register(Managed::Class* type, const Managed::Method* factory)
{
    Factories()[type] = factory;
}

const Managed::Method* Find(const Managed::Class* type)
{
    const auto found = Factories().find(type);
    return found != Factories().end() ? found->second : nullptr;
}
} // namespace TypeBindingFactories

TypeReference* TypeReference::New()
{
    TypeReference* reference = Managed::New<TypeReference>();
    reference->Ctor();
    return reference;
}

// The placeholder makes GetType return null until a real name is set.
void TypeReference::Ctor()
{
    typeName = Managed::NewString(kPlaceholderTypeName);
}

// The name is first tried with the game assembly appended, so a game type wins over a type of the
// same name elsewhere; only then is the bare name looked up.
System::Type* TypeReference::GetType()
{
    if (typeName == nullptr || Managed::StringEqualsUtf8(typeName, kPlaceholderTypeName))
        return nullptr;
    const std::string name = Managed::ToUtf8(typeName);
    System::Type* type = System::Type::GetType(Managed::NewString((name + ", " + kGameAssemblyQualifiedName).c_str()));
    return type != nullptr ? type : System::Type::GetType(typeName);
}

TypeBinding* TypeBinding::New()
{
    TypeBinding* binding = Managed::New<TypeBinding>();
    binding->Ctor();
    return binding;
}

void TypeBinding::Ctor()
{
    typeReference = TypeReference::New();
}

System::String* TypeBinding::get_TypeName()
{
    return typeReference != nullptr ? typeReference->typeName : nullptr;
}

// Only the name and values change here; the factory and object cached by an earlier Resolve stay
// until the next successful one.
void TypeBinding::Set(System::String* name, ParameterList* list)
{
    if (typeReference == nullptr)
        typeReference = TypeReference::New();
    typeReference->typeName = name;
    parameters = list;
}

// The merged list replaces the stored one, so this getter changes the binding. When the type is
// not found, the early return leaves the stored values as they were, ready for when the name
// resolves again.
TypeBinding::ParameterList* TypeBinding::GetParameters()
{
    System::Type* type = typeReference != nullptr ? typeReference->GetType() : nullptr;
    if (type == nullptr)
        return ParameterList::New();
    System::Reflection::ConstructorInfo* constructor = FirstPublicConstructor(type);
    ParameterList* fresh = constructor != nullptr ? BindingDetail::FreshParameters<Parameter>(constructor->GetMethod())
                                                  : ParameterList::New();
    parameters = BindingDetail::MergeParameters(parameters, fresh);
    return parameters;
}

System::ObjectArray* TypeBinding::BuildArguments()
{
    return BindingDetail::BuildArguments(GetParameters());
}

bool TypeBinding::IsValid()
{
    return typeReference != nullptr && typeReference->GetType() != nullptr;
}

// The factory is looked up before the object is made, so a missing registration raises before any
// constructor runs.
bool TypeBinding::Resolve()
{
    System::Type* type = typeReference != nullptr ? typeReference->GetType() : nullptr;
    if (type == nullptr)
        return false;
    Managed::Class* klass = Managed::GetClassFromTypeObject(type);
    const Managed::Method* made = TypeBindingFactories::Find(klass);
    if (made == nullptr)
    {
        const std::string message = "No factory is registered for " + Managed::GetClassFullName(klass);
        Managed::RaiseNew<System::InvalidOperationException>(message.c_str());
    }
    System::Reflection::ConstructorInfo* constructor = FirstPublicConstructor(type);
    System::Object* object = nullptr;
    if (constructor != nullptr)
    {
        object = constructor->Invoke(BuildArguments());
    }
    else
    {
        // A class without a declared constructor has the implicit parameterless one.
        object = Managed::NewObject(klass);
        // The constructor's exception comes back through this pointer and has to be raised by
        // hand, or a half-built object would go on to the factory.
        System::Object* error = nullptr;
        Managed::InvokeDefaultConstructor(object, &error);
        if (error != nullptr)
            Managed::Raise(error);
    }
    // The count is tested first because the parameter array is read at index 0 right after. The
    // fields below are set only past this check, so a mismatch leaves the earlier factory and
    // object in place.
    if (made->ParameterCount() != 1 || !Managed::IsInstanceOf(object, made->m_Parameters[0]->m_Class))
        Managed::RaiseNew<System::ArgumentException>("The object does not match the factory's parameter type.");
    factory = const_cast<Managed::Method*>(made);
    factoryArguments = System::ObjectArray::New(1);
    (*factoryArguments)[0] = object;
    return true;
}

// When the type does not resolve but an earlier run cached a factory, that factory is called again
// with the object made then.
void TypeBinding::Invoke()
{
    if (!Resolve() && factory == nullptr)
        return;
    if (factory == nullptr)
        return;
    // The factory is static, hence the null instance, and its single argument is the object
    // reference itself.
    void* args[1] = {(*factoryArguments)[0]};
    Managed::InvokeThrowing(static_cast<const Managed::Method*>(factory), nullptr, args);
}
