/*
 * Stores the arguments of a bound method or constructor as typed slots and turns them back into an
 * object array for the call. FreshParameters describes a method's current signature,
 * MergeParameters carries the stored values over to it, and BuildArguments asks Argument for the
 * value of each slot in use. A slot's type decides which of its value fields is read, and a null
 * type marks a slot out of use. The templates serve two Parameter classes of the same shape, one
 * for method bindings and one for type bindings.
 */
#include "game/savedata/BindingParameter.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
Managed::Class* ParameterClass(System::Type* type)
{
    return Managed::GetClassFromTypeObject(type);
}
} // namespace

template <class P> P* BindingParameterOps<P>::New(System::Type* type, System::String* typeName, System::String* name)
{
    P* parameter = Managed::New<P>();
    parameter->Ctor(type, typeName, name);
    return parameter;
}

template <class P> void BindingParameterOps<P>::SetValue(P* parameter, System::Object* value)
{
    Managed::Class* klass = ParameterClass(parameter->type);
    // The class must match exactly, with no conversion. A null or a value of another class is
    // ignored and the old value stays, so a string slot cannot be set to null this way.
    if (value == nullptr || klass == nullptr || Managed::GetObjectClass(value) != klass)
        return;
    // Enums are kept by name, so a stored choice survives a renumbering of the enumerators but not
    // a renaming.
    if (klass->IsEnum())
        parameter->stringValue = System::Enum::ToString(value);
    else if (klass == Managed::ClassOf<int32_t>())
        parameter->intValue = Managed::UnboxValue<int32_t>(value);
    else if (klass == Managed::ClassOf<bool>())
        parameter->boolValue = Managed::UnboxValue<bool>(value);
    else if (klass == Managed::ClassOf<System::String>())
        parameter->stringValue = static_cast<System::String*>(value);
}

// Reads back the field that SetValue writes for the same type. A slot without a type, or of a
// class other than the four kinds handled, gives null.
template <class P> System::Object* BindingParameterOps<P>::Argument(P* parameter)
{
    Managed::Class* klass = ParameterClass(parameter->type);
    if (klass == nullptr)
        return nullptr;
    if (klass->IsEnum())
    {
        // Enumerators by their exact names only: the number text a general parse takes is no name.
        System::String* name = parameter->stringValue == nullptr ? Managed::EmptyString() : parameter->stringValue;
        const std::string text = Managed::ToUtf8(name);
        int64_t number = 0;
        // Looked up first so that a missing name, including the empty one of a slot never set,
        // raises an argument exception here and does not reach Parse.
        if (!Managed::FindEnumValue(klass, text, number))
        {
            const std::string message = "Requested value '" + text + "' was not found.";
            Managed::RaiseStandard(Managed::StandardException::Argument, message.c_str());
        }
        return System::Enum::Parse(parameter->type, name);
    }
    if (klass == Managed::ClassOf<int32_t>())
        return Managed::BoxValue(parameter->intValue);
    if (klass == Managed::ClassOf<bool>())
        return Managed::BoxValue(parameter->boolValue);
    if (klass == Managed::ClassOf<System::String>())
        return parameter->stringValue;
    return nullptr;
}

// The template bodies live in this source file, so both versions are instantiated here for other
// sources to link against.
template struct BindingParameterOps<MethodBindingTypes::Parameter>;
template struct BindingParameterOps<TypeBindingTypes::Parameter>;

namespace MethodBindingTypes
{
void Parameter::Ctor(System::Type* parameterType, System::String* parameterTypeName, System::String* parameterName)
{
    type = parameterType;
    typeName = parameterTypeName;
    name = parameterName;
    // Starts as an empty string, so a string slot never set passes an empty string and not null.
    stringValue = Managed::EmptyString();
}
} // namespace MethodBindingTypes

namespace TypeBindingTypes
{
void Parameter::Ctor(System::Type* parameterType, System::String* parameterTypeName, System::String* parameterName)
{
    type = parameterType;
    typeName = parameterTypeName;
    name = parameterName;
    stringValue = Managed::EmptyString();
}
} // namespace TypeBindingTypes

namespace BindingDetail
{
// One slot for each parameter, in declaration order, with values still at their defaults.
template <class P> System::Collections::Generic::List<P*>* FreshParameters(const Managed::Method* method)
{
    auto* fresh = System::Collections::Generic::List<P*>::New();
    for (int i = 0; i < method->ParameterCount(); ++i)
    {
        Managed::Class* klass = method->m_Parameters[static_cast<size_t>(i)]->m_Class;
        auto* type = static_cast<System::Type*>(Managed::GetTypeObject(klass));
        fresh->Add(BindingParameterOps<P>::New(type, Managed::NewString(Managed::GetClassFullName(klass).c_str()),
                                               Managed::NewString(Managed::GetParameterName(method, i).c_str())));
    }
    return fresh;
}

// Pairs slots by position, not by name, and changes the stored list in place; with no stored list
// the fresh one itself is returned. Stored (int 5, bool true) merged with a fresh (int, string,
// int) keeps 5, turns the second slot into a string slot and adds the third.
template <class P>
System::Collections::Generic::List<P*>* MergeParameters(System::Collections::Generic::List<P*>* stored,
                                                        System::Collections::Generic::List<P*>* fresh)
{
    if (stored == nullptr)
        return fresh;
    for (int32_t i = 0; i < fresh->get_Count(); ++i)
    {
        P* update = fresh->get_Item(i);
        if (i < stored->get_Count())
        {
            P* kept = stored->get_Item(i);
            // Only the description is replaced. The value fields stay, so a slot whose type goes
            // from int to bool and back still has its number.
            kept->type = update->type;
            kept->typeName = update->typeName;
            kept->name = update->name;
        }
        else
        {
            stored->Add(update);
        }
    }
    // Surplus slots lose their type but stay in the list, so their values return if the signature
    // grows again.
    for (int32_t i = fresh->get_Count(); i < stored->get_Count(); ++i)
        stored->get_Item(i)->type = nullptr;
    return stored;
}

template <class P> System::ObjectArray* BuildArguments(System::Collections::Generic::List<P*>* parameters)
{
    int32_t typed = 0;
    for (int32_t i = 0; i < parameters->get_Count(); ++i)
        if (parameters->get_Item(i)->type != nullptr)
            ++typed;
    System::ObjectArray* arguments = System::ObjectArray::New(typed);
    // Takes the first typed slots, which relies on untyped ones standing at the end, as
    // MergeParameters leaves them. Three stored slots merged with a one-parameter signature have
    // types (int, null, null): typed is 1, and the array holds just the int.
    for (int32_t k = 0; k < typed; ++k)
        (*arguments)[k] = BindingParameterOps<P>::Argument(parameters->get_Item(k));
    return arguments;
}

// Instantiates the three list templates for one Parameter class; a further binding kind needs its
// own line below as well as a BindingParameterOps instantiation.
#define ZZ_INSTANTIATE_BINDING(P)                                                                                      \
    template System::Collections::Generic::List<P*>* FreshParameters<P>(const Managed::Method*);                      \
    template System::Collections::Generic::List<P*>* MergeParameters<P>(System::Collections::Generic::List<P*>*,     \
                                                                       System::Collections::Generic::List<P*>*);     \
    template System::ObjectArray* BuildArguments<P>(System::Collections::Generic::List<P*>*)
ZZ_INSTANTIATE_BINDING(MethodBindingTypes::Parameter);
ZZ_INSTANTIATE_BINDING(TypeBindingTypes::Parameter);
#undef ZZ_INSTANTIATE_BINDING
} // namespace BindingDetail
