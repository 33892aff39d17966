#pragma once
// System.Reflection over the runtime's metadata: methods and constructors with their
// parameters (names come from ZZ_PARAMETER_NAMES, else "arg0", "arg1", ...) and
// invocation with boxed arguments; enumeration member names for System.Enum. Metadata
// queries are thread-safe; name registration happens at start-up on the main thread.

#include "platform/runtime/ClassLibrary.h"

#include <initializer_list>
#include <string>

namespace System::Reflection
{
// Which members a lookup or a call by name considers, and what the call does.
enum class BindingFlags : int32_t
{
    Default = 0,
    IgnoreCase = 1,
    DeclaredOnly = 2,
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
    FlattenHierarchy = 64,
    InvokeMethod = 256,
    CreateInstance = 512,
    GetField = 1024,
    SetField = 2048,
    GetProperty = 4096,
    SetProperty = 8192,
};
ZZ_ENUM(BindingFlags);

struct ParameterInfo : Object
{
    ZZ_CLASS(ParameterInfo, Object);

public:
    ZZ_PRIVATE_FIELD(Type*, m_ParameterType);
    ZZ_PRIVATE_FIELD(String*, m_Name);
    ZZ_PRIVATE_FIELD(int32_t, m_Position);
    Type* get_ParameterType() { return m_ParameterType; }
    ZZ_METHOD(get_ParameterType);
    String* get_Name() { return m_Name; }
    ZZ_METHOD(get_Name);
    int32_t get_Position() { return m_Position; }
    ZZ_METHOD(get_Position);
    ZZ_PRIVATE_FIELD(void*, m_Member); // the Managed::Method the parameter belongs to
    // The parameter's own attributes, made anew; inherit is ignored (parameters inherit none).
    ObjectArray* GetCustomAttributes(bool inherit);
    ZZ_METHOD_SIG(GetCustomAttributes, ObjectArray*(bool));
    // Those of attributeType or a class derived from it.
    ObjectArray* GetCustomAttributes(Type* attributeType, bool inherit);
    ZZ_METHOD_SIG(GetCustomAttributes, ObjectArray*(Type*, bool));
    bool IsDefined(Type* attributeType, bool inherit);
    ZZ_METHOD(IsDefined);
};

using ParameterArray = Managed::Array<ParameterInfo*>;

struct MethodBase : Object
{
    ZZ_CLASS_EX(MethodBase, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_PRIVATE_FIELD(void*, m_Method); // the Managed::Method
    String* get_Name();
    ZZ_METHOD(get_Name);
    bool get_IsStatic();
    ZZ_METHOD(get_IsStatic);
    Type* get_DeclaringType();
    ZZ_METHOD(get_DeclaringType);
    // One entry per parameter, in order.
    ParameterArray* GetParameters();
    ZZ_METHOD(GetParameters);
    const Managed::Method* GetMethod() const { return static_cast<const Managed::Method*>(m_Method); }
};

struct MethodInfo : MethodBase
{
    ZZ_CLASS(MethodInfo, MethodBase);

public:
    Type* get_ReturnType();
    ZZ_METHOD(get_ReturnType);
    // Calls the method on obj (ignored for static methods) with boxed arguments converted
    // to the parameter types; the result boxed, null for void. ArgumentException for a
    // wrong argument count, a mismatched argument or a missing target; what the method
    // raises arrives as the inner exception of TargetInvocationException.
    Object* Invoke(Object* obj, ObjectArray* parameters);
    ZZ_METHOD(Invoke);
};

struct ConstructorInfo : MethodBase
{
    ZZ_CLASS(ConstructorInfo, MethodBase);

public:
    // A new object of the declaring class, this constructor run on it (errors as MethodInfo.Invoke).
    Object* Invoke(ObjectArray* parameters);
    ZZ_METHOD(Invoke);
};
} // namespace System::Reflection

namespace Managed
{
struct EnumName
{
    const char* name;
    int64_t value;
};

// Records the member names of an enumeration class, in declaration order.
void RegisterEnumNames(Class* enumClass, std::initializer_list<EnumName> names);
// Registers enumeration E into the image with its member names.
template <class E> Class* RegisterEnum(Image* image, std::initializer_list<EnumName> names)
{
    Class* klass = RegisterClassInImage(image, ClassOf<E>());
    RegisterEnumNames(klass, names);
    return klass;
}
// The value of member name; false when the enumeration has no such member.
bool FindEnumValue(const Class* enumClass, const std::string& name, int64_t& value);
// The first member name with the value; false when none.
bool FindEnumName(const Class* enumClass, int64_t value, std::string& name);
// The integer in a boxed enumeration value or in a boxed value of its base type.
int64_t ReadEnumValue(const Class* enumClass, const void* value);

// Names the parameters of the method registered last (used by ZZ_PARAMETER_NAMES).
void NameLastMethodParameters(ClassBuilder& builder, std::initializer_list<const char*> names);
// The parameter's name: the registered one, else "arg<index>".
std::string GetParameterName(const Method* method, int index);
// A public method by name through the class and its bases; null when none.
const Method* FindPublicMethod(Class* klass, const char* name);
} // namespace Managed

// Parameter names of the method declared just before: ZZ_PARAMETER_NAMES("index", "value").
#define ZZ_PARAMETER_NAMES(...)                                                                                        \
    ZZ_DETAIL_SLOT(__COUNTER__, ::Managed::NameLastMethodParameters(zzBuilder, {__VA_ARGS__}))
