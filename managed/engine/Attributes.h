#pragma once
// The engine's attribute classes: class attributes that the engine's attribute queries
// read (required components, single instance, edit mode), field attributes that the
// field serializer reads, and small value attributes that only store what they were
// given. Apply them with ZZ_ATTRIBUTE / ZZ_CLASS_ATTRIBUTE (Registration.h); the *_INIT
// forms take a function that stores the constructor arguments.

#include "managed/engine/EngineEnums.h"
#include "managed/engine/ManagedBase.h"

#include "platform/runtime/NativeCallbackAttribute.h"
#include "platform/runtime/Strings.h"

namespace ZozezEngine
{
// Components a script needs on its game object; any of the three may be null.
class RequireComponent : public System::Attribute
{
    ZZ_CLASS(RequireComponent, System::Attribute);

public:
    ZZ_FIELD(System::Type*, m_Type0);
    ZZ_FIELD(System::Type*, m_Type1);
    ZZ_FIELD(System::Type*, m_Type2);

    void Ctor1(System::Type* requiredComponent) { m_Type0 = requiredComponent; }
    ZZ_METHOD_NAMED(".ctor", Ctor1);
    void Ctor2(System::Type* requiredComponent, System::Type* requiredComponent2)
    {
        m_Type0 = requiredComponent;
        m_Type1 = requiredComponent2;
    }
    ZZ_METHOD_NAMED(".ctor", Ctor2);
    void Ctor3(System::Type* requiredComponent, System::Type* requiredComponent2, System::Type* requiredComponent3)
    {
        m_Type0 = requiredComponent;
        m_Type1 = requiredComponent2;
        m_Type2 = requiredComponent3;
    }
    ZZ_METHOD_NAMED(".ctor", Ctor3);

    // Attribute initialisers naming managed classes: ZZ_CLASS_ATTRIBUTE_INIT(RequireComponent,
    // (&RequireComponent::Init<Rigidbody>)).
    template <class T0, class T1 = void, class T2 = void> static void Init(RequireComponent* attribute)
    {
        attribute->m_Type0 = TypeOf<T0>();
        attribute->m_Type1 = TypeOf<T1>();
        attribute->m_Type2 = TypeOf<T2>();
    }

private:
    template <class T> static System::Type* TypeOf()
    {
        if constexpr (std::is_void_v<T>)
            return nullptr;
        else
            return static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<T>()));
    }
};

// Only one component of the marked class (or its subclasses) per game object.
class DisallowMultipleComponent : public System::Attribute
{
    ZZ_CLASS(DisallowMultipleComponent, System::Attribute);
};

// The script also runs outside play mode (kept for data compatibility; the player always plays).
class ExecuteInEditMode : public System::Attribute
{
    ZZ_CLASS(ExecuteInEditMode, System::Attribute);
};

// A private field the field serializer stores.
class SerializeField : public System::Attribute
{
    ZZ_CLASS(SerializeField, System::Attribute);
};

// A class whose private fields are all stored.
class SerializePrivateVariables : public System::Attribute
{
    ZZ_CLASS(SerializePrivateVariables, System::Attribute);
};

// A field the inspector does not show.
class HideInInspector : public System::Attribute
{
    ZZ_CLASS(HideInInspector, System::Attribute);
};

// The text of a parameter's default value, kept as an object.
class DefaultValueAttribute : public System::Attribute
{
    ZZ_CLASS(DefaultValueAttribute, System::Attribute);

public:
    ZZ_PRIVATE_FIELD(System::Object*, m_DefaultValue);

    void Ctor(System::String* value) { m_DefaultValue = value; }
    ZZ_CONSTRUCTOR(Ctor);
    System::Object* get_Value() { return m_DefaultValue; }
    ZZ_METHOD(get_Value);
    // Equal when both values are null or the values are equal.
    bool Equals(System::Object* other);
    ZZ_METHOD(Equals);
    // The value's hash code, or the attribute's own for a null value.
    int32_t GetHashCode();
    ZZ_METHOD(GetHashCode);
};

class TooltipAttribute : public System::Attribute
{
    ZZ_CLASS(TooltipAttribute, System::Attribute);

public:
    ZZ_FIELD(System::String*, tooltip);
    void Ctor(System::String* text) { tooltip = text; }
    ZZ_CONSTRUCTOR(Ctor);
};

class RangeAttribute : public System::Attribute
{
    ZZ_CLASS(RangeAttribute, System::Attribute);

public:
    ZZ_FIELD(float, min);
    ZZ_FIELD(float, max);
    void Ctor(float minimum, float maximum)
    {
        min = minimum;
        max = maximum;
    }
    ZZ_CONSTRUCTOR(Ctor);
};

class SpaceAttribute : public System::Attribute
{
    ZZ_CLASS(SpaceAttribute, System::Attribute);

public:
    ZZ_FIELD(float, height);
    void Ctor(float value) { height = value; }
    ZZ_CONSTRUCTOR(Ctor);
};

class TextAreaAttribute : public System::Attribute
{
    ZZ_CLASS(TextAreaAttribute, System::Attribute);

public:
    ZZ_FIELD(int32_t, minLines);
    ZZ_FIELD(int32_t, maxLines);
    void Ctor(int32_t minimum, int32_t maximum)
    {
        minLines = minimum;
        maxLines = maximum;
    }
    ZZ_CONSTRUCTOR(Ctor);
};

// Marks a managed method handed to native code as a callback (declared with the runtime, for
// the libraries below this one; ZZ_NATIVE_CALLBACK applies it).
using NativeCallbackAttribute = Managed::EngineClasses::NativeCallbackAttribute;

class IntValueAttribute : public System::Attribute
{
    ZZ_CLASS(IntValueAttribute, System::Attribute);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Value);
    void Ctor(int32_t value) { m_Value = value; }
    ZZ_CONSTRUCTOR(Ctor);
    int32_t get_Value() { return m_Value; }
    ZZ_METHOD(get_Value);
};

// Where a component is listed in the editor's component menu, and its place there.
class AddComponentMenu : public System::Attribute
{
    ZZ_CLASS_EX(AddComponentMenu, System::Attribute, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(System::String*, m_AddComponentMenu);
    ZZ_PRIVATE_FIELD(int32_t, m_Ordering);

    void Ctor(System::String* menuName, int32_t order)
    {
        m_AddComponentMenu = menuName;
        m_Ordering = order;
    }
    ZZ_CONSTRUCTOR(Ctor);
    System::String* get_componentMenu() { return m_AddComponentMenu; }
    ZZ_METHOD(get_componentMenu);
    int32_t get_componentOrder() { return m_Ordering; }
    ZZ_METHOD(get_componentOrder);
};

// Marks without values. ExcludeFromDocs: an overload that stands for a parameter default
// (it sits next to the method whose parameters carry DefaultValueAttribute). WrapperlessIcall:
// a member that is the engine's internal call itself. NotRenamed: a member native code calls
// by name. SelectionBase: a UI component class that a pick in the scene selects. NotConverted
// and NotFlashValidated: kept for libraries compiled against them; nothing here carries them.
class ExcludeFromDocsAttribute : public System::Attribute
{
    ZZ_CLASS_EX(ExcludeFromDocsAttribute, System::Attribute, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class WrapperlessIcall : public System::Attribute
{
    ZZ_CLASS(WrapperlessIcall, System::Attribute);
};

class NotRenamedAttribute : public System::Attribute
{
    ZZ_CLASS(NotRenamedAttribute, System::Attribute);
};

class SelectionBaseAttribute : public System::Attribute
{
    ZZ_CLASS(SelectionBaseAttribute, System::Attribute);
};

class NotConvertedAttribute : public System::Attribute
{
    ZZ_CLASS(NotConvertedAttribute, System::Attribute);
};

class NotFlashValidatedAttribute : public System::Attribute
{
    ZZ_CLASS(NotFlashValidatedAttribute, System::Attribute);
};

// The text name of a value of an engine enumeration, as the enumeration prints it.
class EnumNameAttribute : public System::Attribute
{
    ZZ_CLASS(EnumNameAttribute, System::Attribute);

public:
    ZZ_PRIVATE_FIELD(System::String*, m_Name);
    // value: a boxed enumeration value.
    void Ctor(System::Object* value) { m_Name = System::Enum::ToString(value); }
    ZZ_CONSTRUCTOR(Ctor);
    System::String* get_Name() { return m_Name; }
    ZZ_METHOD(get_Name);
};
} // namespace ZozezEngine

namespace ZozezEngine::Serialization
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.Serialization");

// An earlier serialized name of a field, so data written under it still loads.
class FormerlySerializedAsAttribute : public System::Attribute
{
    ZZ_CLASS(FormerlySerializedAsAttribute, System::Attribute);

public:
    ZZ_PRIVATE_FIELD(System::String*, m_oldName);
    void Ctor(System::String* oldName) { m_oldName = oldName; }
    ZZ_CONSTRUCTOR(Ctor);
    System::String* get_oldName() { return m_oldName; }
    ZZ_METHOD(get_oldName);
};

// A string literal as a template argument, for the former names.
template <size_t N> struct FormerName
{
    char text[N];
    constexpr FormerName(const char (&value)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = value[i];
    }
};

template <FormerName Name> void SetFormerName(FormerlySerializedAsAttribute* attribute)
{
    attribute->Ctor(Managed::NewString(Name.text));
}
} // namespace ZozezEngine::Serialization

namespace ZozezEngine::detail
{
template <Serialization::FormerName Menu, int32_t Order> void InitComponentMenu(AddComponentMenu* attribute)
{
    attribute->Ctor(Managed::NewString(Menu.text), Order);
}

template <Serialization::FormerName Text> void InitTooltip(TooltipAttribute* attribute)
{
    attribute->Ctor(Managed::NewString(Text.text));
}

template <float Min, float Max> void InitRange(RangeAttribute* attribute)
{
    attribute->Ctor(Min, Max);
}

template <int32_t MinLines, int32_t MaxLines> void InitTextArea(TextAreaAttribute* attribute)
{
    attribute->Ctor(MinLines, MaxLines);
}

template <Serialization::FormerName Message> void InitObsolete(System::ObsoleteAttribute* attribute)
{
    attribute->Ctor(Managed::NewString(Message.text));
}

template <float Height> void InitSpace(SpaceAttribute* attribute)
{
    attribute->Ctor(Height);
}

template <auto Value> void InitEnumName(EnumNameAttribute* attribute)
{
    attribute->Ctor(Managed::BoxValue(Value));
}

template <Serialization::FormerName Text> void InitDefaultValue(DefaultValueAttribute* attribute)
{
    attribute->Ctor(Managed::NewString(Text.text));
}
} // namespace ZozezEngine::detail

// The class's entry in the component menu (inside the class, like ZZ_CLASS_ATTRIBUTE).
#define ZZ_ADD_COMPONENT_MENU(menu_, order_)                                                                           \
    ZZ_CLASS_ATTRIBUTE_INIT(::ZozezEngine::AddComponentMenu, (&::ZozezEngine::detail::InitComponentMenu<menu_, order_>))
// The editor's tooltip of the field declared just before.
#define ZZ_TOOLTIP(text_)                                                                                              \
    ZZ_ATTRIBUTE_INIT(::ZozezEngine::TooltipAttribute, (&::ZozezEngine::detail::InitTooltip<text_>))
// The editor's slider range of the field declared just before.
#define ZZ_RANGE(min_, max_)                                                                                           \
    ZZ_ATTRIBUTE_INIT(::ZozezEngine::RangeAttribute, (&::ZozezEngine::detail::InitRange<float(min_), float(max_)>))
// The editor's text box size of the string field declared just before.
#define ZZ_TEXT_AREA(min_, max_)                                                                                       \
    ZZ_ATTRIBUTE_INIT(::ZozezEngine::TextAreaAttribute, (&::ZozezEngine::detail::InitTextArea<min_, max_>))
// The editor's space above the field declared just before.
#define ZZ_SPACE(height_)                                                                                              \
    ZZ_ATTRIBUTE_INIT(::ZozezEngine::SpaceAttribute, (&::ZozezEngine::detail::InitSpace<float(height_)>))
// The member declared just before is obsolete, with the message that says what to use.
#define ZZ_OBSOLETE(message_)                                                                                          \
    ZZ_ATTRIBUTE_INIT(::System::ObsoleteAttribute, (&::ZozezEngine::detail::InitObsolete<message_>))

// The default value's text of the parameter at position_ (from 0) of the method declared just
// before; the overload that leaves the parameter out is the one that applies it.
#define ZZ_DEFAULT_VALUE(position_, text_)                                                                             \
    ZZ_PARAMETER_ATTRIBUTE_INIT(position_, ::ZozezEngine::DefaultValueAttribute,                                       \
                                (&::ZozezEngine::detail::InitDefaultValue<text_>))
// How the result type of the method declared just before follows its arguments.
#define ZZ_TYPE_INFERENCE(rule_)                                                                                       \
    ZZ_ATTRIBUTE_INIT(::ZozezEngine::EnumNameAttribute,                                                                \
                      (&::ZozezEngine::detail::InitEnumName<::ZozezEngine::TypeInferenceRules::rule_>))
// The field declared just before was serialized under that name in older data.
#define ZZ_FORMERLY_SERIALIZED_AS(name_)                                                                               \
    ZZ_ATTRIBUTE_INIT(::ZozezEngine::Serialization::FormerlySerializedAsAttribute,                                     \
                      (&::ZozezEngine::Serialization::SetFormerName<name_>))

