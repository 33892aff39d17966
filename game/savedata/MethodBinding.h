#pragma once
// MethodBinding: a method of a component named by data, as interface widgets keep it: the
// target game object, the short class name of a component on it, the name of a public
// method of that class and the values stored for its parameters (MethodBinding.Parameter).
// The parameter list is rebuilt from the method on demand and merged with the stored
// values; IsValid resolves and caches component, method and argument array, and Invoke runs
// the cached method. The setters return IsValid's answer. Main thread only.

#include "game/savedata/BindingParameter.h"
#include "managed/engine/Component.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Reflection.h"

class MethodBinding : public System::Object
{
    ZZ_CLASS_EX(MethodBinding, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using Parameter = MethodBindingTypes::Parameter;
    using ParameterList = System::Collections::Generic::List<Parameter*>;

    static constexpr const char* kUnsupportedArgumentType = "Unsupported argument type";
    static constexpr const char* kNoArgumentAt = "No argument of that type at index ";
    static constexpr const char* kNoArgumentFor = " for method ";

    ZZ_FIELD(ZozezEngine::GameObject*, target);
    ZZ_FIELD(System::String*, componentName);
    ZZ_FIELD(System::String*, methodName);
    ZZ_FIELD(ParameterList*, parameters);
    ZZ_FIELD_FLAGS(System::Reflection::MethodInfo*, method, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Component*, component, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::ObjectArray*, arguments, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    static MethodBinding* New() { return Managed::New<MethodBinding>(); }

    ZozezEngine::GameObject* get_Target() { return target; }
    ZZ_METHOD(get_Target);
    System::String* get_MethodName() { return methodName; }
    ZZ_METHOD(get_MethodName);
    System::String* get_ComponentName() { return componentName; }
    ZZ_METHOD(get_ComponentName);

    void Clear();
    ZZ_METHOD(Clear);
    void SetTarget(ZozezEngine::GameObject* gameObject);
    ZZ_METHOD(SetTarget);
    void SetComponentName(System::String* name);
    ZZ_METHOD(SetComponentName);
    // Binds the component's object, its class's short name and the method name.
    bool Set(ZozezEngine::Component* boundComponent, System::String* name);
    ZZ_METHOD_SIG(Set, bool(ZozezEngine::Component*, System::String*));
    bool Set(ZozezEngine::Component* boundComponent, System::String* name, System::Object* value);
    ZZ_METHOD_SIG(Set, bool(ZozezEngine::Component*, System::String*, System::Object*));
    bool Set(ZozezEngine::Component* boundComponent, System::String* name, System::ObjectArray* values);
    ZZ_METHOD_SIG(Set, bool(ZozezEngine::Component*, System::String*, System::ObjectArray*));
    // Stores the value for the first parameter (ArgumentOutOfRangeException when there is none).
    bool SetArgument(System::Object* value);
    ZZ_METHOD(SetArgument);
    // Stores values[i] for parameter i (more values than parameters: ArgumentOutOfRangeException).
    bool SetArguments(System::ObjectArray* values);
    ZZ_METHOD(SetArguments);

    // The bound method's parameter count (0 when the method is not found); stored entries
    // left over from a longer method are not counted.
    int32_t get_ParameterCount();
    ZZ_METHOD(get_ParameterCount);
    ParameterList* get_Parameters() { return GetParameters(); }
    ZZ_METHOD(get_Parameters);
    // The method's parameters merged with the stored list; an empty new list when the
    // method is not found. NullReferenceException without target or component.
    ParameterList* GetParameters();
    ZZ_METHOD(GetParameters);
    System::ObjectArray* BuildArguments();
    ZZ_METHOD(BuildArguments);

    // Resolves and caches component, method and arguments; false at the first that is missing,
    // and false (nothing cached) when a stored enumeration name is not a member.
    bool IsValid();
    ZZ_METHOD(IsValid);
    // Runs the cached method (validating first when nothing is cached and the target is
    // alive) and returns its result; NullReferenceException when no method is found.
    System::Object* Invoke();
    ZZ_METHOD(Invoke);
    // The same run with its result dropped, as the widgets' activation calls it.
    void Call() { Invoke(); }
    ZZ_METHOD(Call);

    // The stored value of parameter index as T (int32_t, bool, System::String* or an enum).
    template <class T> T GetArgument(int32_t index);

private:
    [[noreturn]] void RaiseNoArgument(int32_t index);
};

template <class T> T MethodBinding::GetArgument(int32_t index)
{
    ParameterList* list = GetParameters();
    Managed::Class* wanted = Managed::ClassOfType<T>();
    if (index >= list->get_Count() || Managed::GetClassFromTypeObject(list->get_Item(index)->type) != wanted)
        RaiseNoArgument(index);
    constexpr bool kSupported = std::is_same_v<T, int32_t> || std::is_same_v<T, bool> ||
                                std::is_same_v<T, System::String*> || std::is_enum_v<T>;
    if constexpr (!kSupported)
    {
        Managed::RaiseNew<System::Exception>(kUnsupportedArgumentType);
    }
    else
    {
        System::Object* value = BindingParameterOps<Parameter>::Argument(list->get_Item(index));
        if constexpr (std::is_same_v<T, System::String*>)
            return static_cast<System::String*>(value);
        else
            return Managed::UnboxValue<T>(value);
    }
}
