#pragma once
// The core library's classes that compiled code and the engine use directly:
// value-type roots, reflection types, exceptions, delegates, the application domain,
// attributes and the enumeration interfaces. Registered by RegisterCoreLibrary.

#include "platform/runtime/ManagedArray.h"
#include "platform/runtime/Registration.h"

#include <vector>

namespace Managed::detail
{
void RegisterTypeMemberQueries(ClassBuilder& builder);
}

namespace System
{
namespace Reflection
{
struct MethodInfo;
struct ConstructorInfo;
enum class BindingFlags : int32_t;
} // namespace Reflection

ZZ_MANAGED_NAMESPACE("System");

struct ValueType : Object
{
    ZZ_CLASS_EX(ValueType, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);
};

struct Type;

// Enumeration values by name (names come from Managed::RegisterEnumNames). Reflection.cpp.
struct Enum : ValueType
{
    ZZ_CLASS_EX(Enum, ValueType, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    // The boxed member of enumType named value (exact, case-sensitive; a decimal number is
    // taken as the value). ArgumentException for an unknown name or a type that is no enum.
    static Object* Parse(Type* enumType, String* value);
    ZZ_METHOD(Parse);
    // The member name of a boxed value of the enumeration; null when no member has it.
    static String* GetName(Type* enumType, Object* value);
    ZZ_METHOD(GetName);
    // The name of a boxed enumeration value, or its number when no member has it.
    static String* ToString(Object* boxedValue);
    ZZ_METHOD(ToString);
};

// Reflection type object of one class. Lookups and member queries are in Reflection.cpp.
struct Type : Object
{
    ZZ_CLASS(Type, Object);

public:
    ZZ_PRIVATE_FIELD(void*, m_Impl); // the Managed::Class
    String* get_Name();
    ZZ_METHOD(get_Name);
    String* get_Namespace();
    ZZ_METHOD(get_Namespace);
    String* get_FullName();
    ZZ_METHOD(get_FullName);
    bool get_IsEnum();
    ZZ_METHOD(get_IsEnum);
    // "Namespace.Name" or "Namespace.Name, Assembly[, Version=..., ...]": with an assembly
    // name only that assembly is searched, else the core library and then every image.
    // Null when not found.
    static Type* GetType(String* typeName);
    ZZ_METHOD(GetType);
    // The first public method of that name, own methods before the bases'; null when none.
    Reflection::MethodInfo* GetMethod(String* name);
    // Every public method, own methods first, in declaration order.
    Managed::Array<Reflection::MethodInfo*>* GetMethods();
    // The public instance constructors, in declaration order.
    Managed::Array<Reflection::ConstructorInfo*>* GetConstructors();
    // Calls the method of that name (invokeAttr must ask for InvokeMethod; Instance, Static,
    // Public and NonPublic choose the methods looked at, IgnoreCase the name comparison,
    // DeclaredOnly leaves the bases out; a base's private methods are never looked at and its
    // static ones only with FlattenHierarchy) on target (null for static methods) with args
    // (null: none): the first method, own before the bases', whose parameters take the
    // arguments as MethodInfo.Invoke converts them.
    // Only the default binder, modifiers, culture and no named parameters are supported.
    // MissingMethodException "Method 'Class.name' not found." when none matches; what the
    // method raises passes through as it is (not wrapped), as the engine's calls by name want.
    Object* InvokeMember(String* name, Reflection::BindingFlags invokeAttr, Object* binder, Object* target,
                         Managed::Array<Object*>* args, Object* modifiers, Object* culture,
                         Managed::Array<String*>* namedParameters);
    // The four above name reflection classes; they are recorded where those are complete.
    ZZ_DETAIL_SLOT(__COUNTER__, ::Managed::detail::RegisterTypeMemberQueries(zzBuilder));
};

struct Attribute : Object
{
    ZZ_CLASS_EX(Attribute, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);
};

// Marks a member that callers should no longer use; the message says what to use instead.
struct ObsoleteAttribute : Attribute
{
    ZZ_CLASS_EX(ObsoleteAttribute, Attribute, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(String*, m_Message);

    void Ctor(String* message) { m_Message = message; }
    ZZ_CONSTRUCTOR(Ctor);
    String* get_Message() { return m_Message; }
    ZZ_METHOD(get_Message);
};

struct Exception : Object
{
    ZZ_CLASS(Exception, Object);

public:
    ZZ_FIELD(String*, m_Message);
    ZZ_FIELD(Exception*, m_InnerException);
    ZZ_FIELD(String*, m_StackTrace);
    ZZ_FIELD(int32_t, m_HResult);

    String* get_Message();
    ZZ_METHOD(get_Message);
    Exception* get_InnerException();
    ZZ_METHOD(get_InnerException);
    String* get_StackTrace();
    ZZ_METHOD(get_StackTrace);
    // "Namespace.Class: message"
    String* ToString();
    ZZ_METHOD(ToString);
};

#define ZZ_CORE_EXCEPTION(Name_, Base_)                                                                                \
    struct Name_ : Base_                                                                                               \
    {                                                                                                                  \
        ZZ_CLASS(Name_, Base_);                                                                                        \
    }
ZZ_CORE_EXCEPTION(SystemException, Exception);
ZZ_CORE_EXCEPTION(ApplicationException, Exception);
struct ArgumentException : SystemException
{
    ZZ_CLASS(ArgumentException, SystemException);

public:
    ZZ_FIELD(String*, m_ParamName);
    String* get_ParamName() { return m_ParamName; }
    ZZ_METHOD(get_ParamName);
};
ZZ_CORE_EXCEPTION(ArgumentNullException, ArgumentException);
ZZ_CORE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException);
ZZ_CORE_EXCEPTION(NullReferenceException, SystemException);
ZZ_CORE_EXCEPTION(IndexOutOfRangeException, SystemException);
ZZ_CORE_EXCEPTION(InvalidCastException, SystemException);
ZZ_CORE_EXCEPTION(ArithmeticException, SystemException);
ZZ_CORE_EXCEPTION(OverflowException, ArithmeticException);
ZZ_CORE_EXCEPTION(DivideByZeroException, ArithmeticException);
ZZ_CORE_EXCEPTION(InvalidOperationException, SystemException);
ZZ_CORE_EXCEPTION(NotSupportedException, SystemException);
ZZ_CORE_EXCEPTION(NotImplementedException, SystemException);
ZZ_CORE_EXCEPTION(MissingMethodException, SystemException);
ZZ_CORE_EXCEPTION(ExecutionEngineException, SystemException);
ZZ_CORE_EXCEPTION(OutOfMemoryException, SystemException);
ZZ_CORE_EXCEPTION(FormatException, SystemException);

struct Delegate : Object
{
    ZZ_CLASS_EX(Delegate, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_FIELD(Object*, m_Target);
    ZZ_PRIVATE_FIELD(void*, m_Method); // the Managed::Method
};

// Calls in order; m_Calls is null for a single call (the delegate itself).
struct MulticastDelegate : Delegate
{
    ZZ_CLASS_EX(MulticastDelegate, Delegate, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_PRIVATE_FIELD(Managed::Array<Delegate*>*, m_Calls);
};

struct EventArgs : Object
{
    ZZ_CLASS(EventArgs, Object);
};

struct UnhandledExceptionEventArgs : EventArgs
{
    ZZ_CLASS(UnhandledExceptionEventArgs, EventArgs);

public:
    ZZ_PRIVATE_FIELD(Object*, m_Exception);
    ZZ_PRIVATE_FIELD(bool, m_IsTerminating);
    Object* get_ExceptionObject() { return m_Exception; }
    ZZ_METHOD(get_ExceptionObject);
    bool get_IsTerminating() { return m_IsTerminating; }
    ZZ_METHOD(get_IsTerminating);
};

// void (object sender, UnhandledExceptionEventArgs e)
struct UnhandledExceptionEventHandler : MulticastDelegate
{
    ZZ_CLASS_EX(UnhandledExceptionEventHandler, MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The managed face of the root domain.
struct AppDomain : Object
{
    ZZ_CLASS(AppDomain, Object);

public:
    static AppDomain* get_CurrentDomain();
    ZZ_METHOD(get_CurrentDomain);
    void add_UnhandledException(UnhandledExceptionEventHandler* handler);
    ZZ_METHOD(add_UnhandledException);
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler);
    ZZ_METHOD(remove_UnhandledException);
    String* get_FriendlyName();
    ZZ_METHOD(get_FriendlyName);
};

struct IDisposable
{
    ZZ_INTERFACE(IDisposable);
    ZZ_ABSTRACT_METHOD(Dispose, void());
};

namespace Collections
{
ZZ_MANAGED_NAMESPACE("System.Collections");

struct IEnumerator
{
    ZZ_INTERFACE(IEnumerator);
    ZZ_ABSTRACT_METHOD(MoveNext, bool());
    ZZ_ABSTRACT_METHOD(get_Current, Object*());
    ZZ_ABSTRACT_METHOD(Reset, void());
};
} // namespace Collections

namespace Collections::Generic
{
ZZ_MANAGED_NAMESPACE("System.Collections.Generic");
ZZ_CORE_EXCEPTION(KeyNotFoundException, SystemException);
} // namespace Collections::Generic

namespace Threading
{
ZZ_MANAGED_NAMESPACE("System.Threading");
ZZ_CORE_EXCEPTION(SynchronizationLockException, SystemException);
} // namespace Threading

namespace Security
{
ZZ_MANAGED_NAMESPACE("System.Security");
ZZ_CORE_EXCEPTION(SecurityException, SystemException);
} // namespace Security
#undef ZZ_CORE_EXCEPTION
} // namespace System

namespace Managed
{
// Registers the core library's classes into its image. Called by Initialize; idempotent.
void RegisterCoreLibrary();
// The open generic definitions "List`1" and "Dictionary`2" of the core library.
// Also the definitions other libraries registered.
Class* GetGenericDefinition(const char* nameSpace, const char* name);
// An open generic definition of another library, in its image; the same class when asked twice.
Class* RegisterGenericDefinition(Image* image, const char* nameSpace, const char* name, Class* parent);
// The definition closed over the arguments: made on first request (with that size, those
// members and the parent, the definition's when none), then the same class.
Class* GetGenericInstance(Class* definition, const std::vector<Class*>& arguments, size_t size,
                          void (*registerMembers)(ClassBuilder&), Class* parent = nullptr);
} // namespace Managed
