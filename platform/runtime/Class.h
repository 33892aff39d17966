#pragma once
// Class metadata of the managed runtime: types, fields, methods and classes,
// with the queries the scripting bridge makes. Metadata is built at start-up on
// the main thread and never changes afterwards except for lazily made array and
// generic classes, which are made under a lock; reading it is thread-safe.
// Classes live in collector-scanned memory that is never freed, so the managed
// references they cache (reflection type object) stay alive.

#include "platform/runtime/ManagedTypes.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace Managed
{
// A type as parameters, fields and results carry it: an element-type code, the class,
// and whether it is passed by reference.
struct Type
{
    ElementType m_Code = ElementType::End;
    bool m_ByRef = false;
    Class* m_Class = nullptr;
};

struct CustomAttribute
{
    Class* m_Class = nullptr;
    AttributeInit m_Init = nullptr;
};

struct Field
{
    std::string m_Name;
    const Type* m_Type = nullptr;
    Class* m_Parent = nullptr;
    // Byte offset from the object's start for reference classes (header included);
    // from the value's start for value types. -1 for static fields.
    int32_t m_Offset = -1;
    void* m_StaticAddress = nullptr;
    uint32_t m_Flags = 0;
    std::vector<CustomAttribute> m_Attributes;

    bool IsStatic() const { return (m_Flags & kFieldAttrStatic) != 0; }
};

struct Method
{
    std::string m_Name;
    Class* m_Class = nullptr;
    const Type* m_ReturnType = nullptr;
    std::vector<const Type*> m_Parameters;
    uint32_t m_Flags = 0;
    bool m_IsGenericDefinition = false;
    Invoker m_Invoker = nullptr;
    std::vector<CustomAttribute> m_Attributes;
    // One list per parameter, in parameter order.
    std::vector<std::vector<CustomAttribute>> m_ParameterAttributes;

    bool IsStatic() const { return (m_Flags & kMethodAttrStatic) != 0; }
    bool IsInstance() const { return !IsStatic(); }
    int ParameterCount() const { return static_cast<int>(m_Parameters.size()); }
};

enum class ClassKind : uint8_t
{
    Reference,
    ValueType,
    Enum,
    Interface,
    Array,
};

// What a class is before its members are known; filled by the class's declaration.
struct ClassDesc
{
    const char* name = "";
    const char* nameSpace = "";
    Class* parent = nullptr;
    ClassKind kind = ClassKind::Reference;
    ElementType code = ElementType::Class;
    uint32_t flags = kTypeAttrPublic;
    // Size of the C++ object (reference classes, header included) or of the value.
    size_t size = 0;
    size_t alignment = alignof(void*);
    bool pointerFree = false;
    bool isGenericDefinition = false;
    Class* genericDefinition = nullptr;
    std::vector<Class*> genericArguments;
    Class* elementClass = nullptr;
    Class* enumBase = nullptr;
    // The class this one is declared in; its name is then the inner name alone.
    Class* nestingClass = nullptr;
    void (*registerMembers)(ClassBuilder& builder) = nullptr;
    // The members come later, from the class's start-up registration (AttachMembers).
    bool deferredMembers = false;
    void (*nativeFinalizer)(System::Object* object) = nullptr;
};

struct Class
{
    std::string m_Name;
    std::string m_Namespace;
    Image* m_Image = nullptr;
    Class* m_Parent = nullptr;
    std::vector<Class*> m_Interfaces;
    uint32_t m_Flags = 0;
    ClassKind m_Kind = ClassKind::Reference;
    bool m_PointerFree = false;
    bool m_IsGenericDefinition = false;
    Class* m_GenericDefinition = nullptr;
    std::vector<Class*> m_GenericArguments;
    Class* m_ElementClass = nullptr;
    int m_Rank = 0;
    Class* m_EnumBase = nullptr;
    // The declaring class of a nested class ("Outer/Inner"), else null.
    Class* m_NestingClass = nullptr;
    // Boxed or object size (header included), the bare value size, and the size one
    // element takes in an array of this class.
    uint32_t m_InstanceSize = 0;
    uint32_t m_ValueSize = 0;
    uint32_t m_ElementSize = 0;
    Type m_ByValType;
    Type m_ByRefType;
    std::vector<Field*> m_Fields;
    std::vector<Method*> m_Methods;
    std::vector<CustomAttribute> m_Attributes;
    const Method* m_Finalizer = nullptr;
    void (*m_NativeFinalizer)(System::Object*) = nullptr;
    std::atomic<void (*)(ClassBuilder&)> m_RegisterMembers{nullptr};
    bool m_DeferredMembers = false;
    std::atomic<bool> m_MissingMembersReported{false};
    std::once_flag m_MembersOnce;
    std::atomic<bool> m_MembersReady{false};
    std::atomic<Class*> m_ArrayClass{nullptr};
    // The reflection type object; kept alive because Class memory is scanned.
    std::atomic<System::Object*> m_TypeObject{nullptr};

    bool IsValueType() const { return m_Kind == ClassKind::ValueType || m_Kind == ClassKind::Enum; }
    bool IsEnum() const { return m_Kind == ClassKind::Enum; }
    bool IsInterface() const { return m_Kind == ClassKind::Interface; }
    bool IsArray() const { return m_Kind == ClassKind::Array; }
    bool IsAbstract() const { return (m_Flags & kTypeAttrAbstract) != 0; }
};

// Makes a class from its description. Members are registered on first need.
Class* CreateClass(const ClassDesc& desc);
// Gives a class declared in C++ the function that registers its members; the first one
// given stays. Start-up, before the members are first needed.
void AttachClassMembers(Class* klass, void (*registerMembers)(ClassBuilder&));
// Registers the class's members once (fields, methods, interfaces, attributes). Thread-safe.
void EnsureMembers(Class* klass);

// Text of the class: "Namespace.Name" or "Name"; arrays "Element[]".
std::string GetClassFullName(const Class* klass);
// Full type name as the managed reflection prints it ("System.Int32", "Foo[]", "Foo&").
std::string GetTypeName(const Type* type);

// True when address is a class record made by CreateClass.
bool IsClassRecord(const void* address);
// Every class record made so far, in no particular order.
std::vector<Class*> GetAllClassRecords();
// Moves on whenever a class record is made, a class is given its member registration, its
// members are registered or a static field is added: what was gathered from the records
// before may have changed.
uint64_t ClassMembersVersion();
void BumpClassMembersVersion();

// True when klass is base, derives from it, or implements it (interfaces of bases included).
bool IsSubclassOf(const Class* klass, const Class* base);
bool HasAttribute(const std::vector<CustomAttribute>& attributes, const Class* attributeClass);
bool ClassHasAttribute(Class* klass, const Class* attributeClass);
// The attributes of the method's parameter at index; empty for an index out of range.
const std::vector<CustomAttribute>& GetParameterAttributes(const Method* method, int index);
// A new attribute object of the entry's class with its constructor arguments stored.
System::Object* MakeAttribute(const CustomAttribute& attribute);
// The first attribute of that class (or a subclass) on the list, made; null when none.
System::Object* FindAttribute(const std::vector<CustomAttribute>& attributes, const Class* attributeClass);

// Own fields and methods in declaration order.
const std::vector<Field*>& GetFields(Class* klass);
const std::vector<Method*>& GetMethods(Class* klass);
// A field by name in the class, then its bases; null when none.
Field* FindField(Class* klass, const char* name);

// Method lookup by name: the class's own methods in declaration order, skipping other
// names, other parameter counts (unless argumentCount is -1) and uninstantiated generic
// definitions, and the kinds the filter refuses; then the bases unless the filter has
// kMethodFilterNoBaseClasses. Null when none matches.
const Method* FindMethod(Class* klass, const char* name, int argumentCount, int filter);
// Every method that passes the filter: the class's own first, then its bases' (unless
// kMethodFilterNoBaseClasses), each class in declaration order.
void CollectMethods(Class* klass, std::vector<const Method*>& out, int filter);
// The method that an object of klass runs for method: the nearest override with the same
// name and parameter types, or the method itself.
const Method* GetVirtualMethod(Class* klass, const Method* method);

// Text "Namespace.Class::Method" used in exception messages.
std::string GetMethodFullName(const Method* method);

// The array class of an element class (rank 1 only); made on first request.
Class* GetArrayClass(Class* elementClass, int rank = 1);

} // namespace Managed
