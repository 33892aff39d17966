#pragma once
// The stored parameters of the game's bindings: one record per parameter of the bound
// method or constructor, with its type, the type's full name, its name and the value kept
// for it. MethodBinding.Parameter and TypeBinding.Parameter have the same shape and
// behaviour. Supported kinds: Int32, Boolean, String and any enumeration; other types get
// no value. Main thread.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/List.h"
#include "platform/runtime/Reflection.h"

// The operations the two parameter classes share, over their common fields.
template <class P> struct BindingParameterOps
{
    // A new parameter of that type and name, values at their defaults.
    static P* New(System::Type* type, System::String* typeName, System::String* name);
    // Keeps the value when its run-time type is exactly the parameter's (else nothing).
    static void SetValue(P* parameter, System::Object* value);
    // The argument for the parameter's type: the enumeration value parsed from stringValue
    // (ArgumentException for an unknown name), the int, bool or text; null for other types.
    static System::Object* Argument(P* parameter);
};

namespace MethodBindingTypes
{
ZZ_MANAGED_NAMESPACE("MethodBinding");

class Parameter : public System::Object
{
    ZZ_CLASS_EX(Parameter, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // Null marks an entry beyond the bound method's parameters.
    ZZ_FIELD_FLAGS(System::Type*, type, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(System::String*, typeName);
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(System::String*, stringValue);
    ZZ_FIELD(int32_t, intValue);
    ZZ_FIELD(bool, boolValue);

    void Ctor(System::Type* parameterType, System::String* parameterTypeName, System::String* parameterName);
    ZZ_CONSTRUCTOR(Ctor);
    ZZ_PARAMETER_NAMES("type", "typeName", "name");
    void SetValue(System::Object* value) { BindingParameterOps<Parameter>::SetValue(this, value); }
    ZZ_METHOD(SetValue);
};
} // namespace MethodBindingTypes

namespace TypeBindingTypes
{
ZZ_MANAGED_NAMESPACE("TypeBinding");

class Parameter : public System::Object
{
    ZZ_CLASS_EX(Parameter, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD_FLAGS(System::Type*, type, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(System::String*, typeName);
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(System::String*, stringValue);
    ZZ_FIELD(int32_t, intValue);
    ZZ_FIELD(bool, boolValue);

    void Ctor(System::Type* parameterType, System::String* parameterTypeName, System::String* parameterName);
    ZZ_CONSTRUCTOR(Ctor);
    ZZ_PARAMETER_NAMES("type", "typeName", "name");
    void SetValue(System::Object* value) { BindingParameterOps<Parameter>::SetValue(this, value); }
    ZZ_METHOD(SetValue);
};
} // namespace TypeBindingTypes

namespace BindingDetail
{
// The fresh parameter list of a method or constructor: one entry per parameter, in order.
template <class P> System::Collections::Generic::List<P*>* FreshParameters(const Managed::Method* method);
// Merges fresh into stored (the stored values survive where the position still exists;
// stored entries beyond fresh lose their type) and returns stored; fresh when none is stored.
template <class P>
System::Collections::Generic::List<P*>* MergeParameters(System::Collections::Generic::List<P*>* stored,
                                                        System::Collections::Generic::List<P*>* fresh);
// The argument array of the typed entries.
template <class P> System::ObjectArray* BuildArguments(System::Collections::Generic::List<P*>* parameters);
} // namespace BindingDetail
