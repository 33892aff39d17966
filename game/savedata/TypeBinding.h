#pragma once
// TypeReference names a game type by its class name; TypeBinding adds the values stored
// for the parameters of that type's first public constructor (TypeBinding.Parameter) and
// creates objects of the type for the type's factory. The runtime makes no generic
// methods at run time, so each game type that bindings create registers the factory
// method made for it (a static method taking one argument of that type) at start-up in
// the registry below. Main thread only.

#include "game/savedata/BindingParameter.h"
#include "platform/runtime/Reflection.h"

class TypeReference : public System::Object
{
    ZZ_CLASS_EX(TypeReference, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // The type name of a reference that names no type.
    static constexpr const char* kPlaceholderTypeName = "(none)";

    ZZ_FIELD(System::String*, typeName);

    static TypeReference* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // The named type, looked up in the game's assembly first and then everywhere; null for
    // the placeholder name or a name no type has.
    System::Type* GetType();
    ZZ_METHOD(GetType);
    System::Type* Resolve() { return GetType(); }
    ZZ_METHOD(Resolve);
};

class TypeBinding : public System::Object
{
    ZZ_CLASS_EX(TypeBinding, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using Parameter = TypeBindingTypes::Parameter;
    using ParameterList = System::Collections::Generic::List<Parameter*>;

    ZZ_FIELD(TypeReference*, typeReference);
    ZZ_FIELD(ParameterList*, parameters);
    // The factory made for the type (the Managed::Method) and its argument array.
    ZZ_FIELD_FLAGS(void*, factory, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::ObjectArray*, factoryArguments, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    static TypeBinding* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    System::String* get_TypeName();
    ZZ_METHOD(get_TypeName);
    void Set(System::String* name, ParameterList* list);
    ZZ_METHOD(Set);
    // The first public constructor's parameters merged with the stored list; an empty new
    // list (nothing stored) when the type is not found.
    ParameterList* GetParameters();
    ZZ_METHOD(GetParameters);
    System::ObjectArray* BuildArguments();
    ZZ_METHOD(BuildArguments);

    // The type resolves.
    bool IsValid();
    ZZ_METHOD(IsValid);
    // Makes the factory for the type and a new object of it from the stored constructor
    // arguments; false when the type does not resolve. InvalidOperationException when no
    // factory is registered for the type.
    bool Resolve();
    ZZ_METHOD(Resolve);
    // Resolves (a fresh object every time) and calls the factory with the object; nothing
    // when the type does not resolve and no factory was made before.
    void Invoke();
    ZZ_METHOD(Invoke);
};

// The factory methods of the game's bindable types, filled at start-up (main thread).
namespace TypeBindingFactories
{
// factory: a static method with one parameter that accepts objects of type.
void Register(Managed::Class* type, const Managed::Method* factory);
// Null when none is registered for the type.
const Managed::Method* Find(const Managed::Class* type);
} // namespace TypeBindingFactories
