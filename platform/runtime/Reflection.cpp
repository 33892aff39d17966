/*
 * Answers reflection queries from managed code and calls methods through them: type lookup, member
 * lists, invocation, enum names and parameter attributes. A type object's m_Impl leads to its
 * native class, and the info objects made here carry a native method pointer that later queries
 * and calls start from. Enum and parameter names are not part of the class data used here; they
 * come from two native tables that registration fills and a mutex guards. Calls check their
 * arguments against the parameters before they reach InvokeBoxed, and exceptions thrown by the
 * callee come back through a pointer and are raised again on this side.
 */
#include "platform/runtime/Reflection.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Strings.h"
#include "foundation/Logging/LogAssert.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Managed
{
namespace
{
// Names live in native memory: they hold no managed references.
struct NameTables
{
    // Guards both maps. Lookups copy their result out while they hold it, so no reference into a
    // table outlives the lock.
    std::mutex mutex;
    std::unordered_map<const Class*, std::vector<std::pair<std::string, int64_t>>> enumNames;
    std::unordered_map<const Method*, std::vector<std::string>> parameterNames;
};

NameTables& Tables()
{
    // Allocated once and never deleted, so the tables stay usable while other statics are
    // destroyed at exit.
    static NameTables* const tables = new NameTables();
    return *tables;
}

bool IsPublic(const Method* method)
{
    // The low three bits form a single access value, so they are compared as a whole instead of
    // being tested as separate flags.
    return (method->m_Flags & 0x7) == kMethodAttrPublic;
}

bool IsPrivate(const Method* method)
{
    return (method->m_Flags & 0x7) == kMethodAttrPrivate;
}

bool IsNumeric(ElementType code)
{
    // Relies on the order of the enumerators: every code from Char up to R8 counts as numeric.
    return code >= ElementType::Char && code <= ElementType::R8;
}

// What Invoke's argument conversion accepts for one parameter.
bool ArgumentFits(const Type* parameter, System::Object* argument)
{
    Class* parameterClass = parameter->m_Class;
    // Null passes for value types too, where the call puts a default in its place. The test must
    // come first, as the lines below read the argument's class.
    if (argument == nullptr)
        return true;
    if (!parameterClass->IsValueType())
        return IsSubclassOf(argument->m_Class, parameterClass);
    const Class* argumentClass = argument->m_Class;
    // An enum and its base type are interchangeable here, the same rule that Unbox applies.
    if (argumentClass == parameterClass || (argumentClass->IsEnum() && argumentClass->m_EnumBase == parameterClass) ||
        (parameterClass->IsEnum() && parameterClass->m_EnumBase == argumentClass))
        return true;
    // A boxed 32-bit integer therefore fits a double parameter passed by value, but not one passed
    // by reference, where no numeric conversion is accepted.
    return !parameter->m_ByRef && IsNumeric(argumentClass->m_ByValType.m_Code) &&
           IsNumeric(parameterClass->m_ByValType.m_Code);
}

// Validates everything before the call, so a bad count, target or argument raises an argument
// exception directly, while a failure inside the callee arrives wrapped. Callers can tell the two
// apart by the exception's class.
System::Object* InvokeReflected(const Method* method, System::Object* target, System::ObjectArray* parameters)
{
    // A null array counts as no arguments, so it suits a method without parameters.
    const int count = parameters != nullptr ? parameters->Length() : 0;
    if (count != method->ParameterCount())
        RaiseStandard(StandardException::Argument, "Parameter count mismatch.");
    if (method->IsInstance() && target == nullptr)
        RaiseStandard(StandardException::Argument, "Non-static method requires a target.");
    // A private copy: the call may box defaults into it.
    System::ObjectArray* args = System::ObjectArray::New(count);
    for (int i = 0; i < count; ++i)
    {
        System::Object* argument = parameters->Data()[i];
        if (!ArgumentFits(method->m_Parameters[static_cast<size_t>(i)], argument))
        {
            // The argument cannot be null here, because ArgumentFits accepts null for every
            // parameter.
            const std::string message = "Object of type '" + GetClassFullName(argument->m_Class) +
                                        "' cannot be converted to type '" +
                                        GetTypeName(method->m_Parameters[static_cast<size_t>(i)]) + "'.";
            RaiseStandard(StandardException::Argument, message.c_str());
        }
        args->Data()[i] = argument;
    }
    System::Object* exception = nullptr;
    System::Object* result = InvokeBoxed(method, target, args->Data(), count, &exception);
    if (exception != nullptr)
    {
        // The original exception stays reachable as the inner exception of the wrapper.
        System::Exception* wrapper = CreateException(GetCoreLibrary(), "System.Reflection", "TargetInvocationException",
                                                     "Exception has been thrown by the target of an invocation.");
        wrapper->m_InnerException = static_cast<System::Exception*>(exception);
        Raise(wrapper);
    }
    return result;
}

Class* ClassOfTypeObject(System::Type* type)
{
    if (type == nullptr)
        RaiseNullReference();
    return static_cast<Class*>(type->m_Impl);
}

template <class Info> Info* NewInfo(const Method* method)
{
    Info* info = New<Info>();
    info->m_Method = const_cast<Method*>(method);
    return info;
}

// Reads a decimal number with an optional sign and optional spaces around it: " -12 " gives -12,
// while "1 2" and "0x1" fail. On failure value is left as it was.
bool ParseDecimal(const std::string& text, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    // The increment consumes either sign, but only a minus sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] != ' '; ++i)
    {
        // The limit is tested before the digit is added. At most 1844674407370955160 may be
        // multiplied by ten, and with a last digit of 9 that makes 18446744073709551609, which
        // still fits 64 bits.
        if (text[i] < '0' || text[i] > '9' || magnitude > (UINT64_MAX - 9) / 10)
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    for (; i < text.size(); ++i)
        if (text[i] != ' ')
            return false;
    // Magnitudes above the signed range keep their bit pattern: 18446744073709551600 becomes -16.
    // ReadEnumValue returns unsigned 64-bit values in the same form, so the two agree.
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}
} // namespace

void RegisterEnumNames(Class* enumClass, std::initializer_list<EnumName> names)
{
    ZZ_FAIL_COND(enumClass == nullptr || !enumClass->IsEnum(), "Member names belong to enumeration classes");
    NameTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    auto& list = tables.enumNames[enumClass];
    // Registering a class again replaces its earlier names instead of adding to them.
    list.clear();
    for (const EnumName& name : names)
        list.emplace_back(name.name, name.value);
}

bool FindEnumValue(const Class* enumClass, const std::string& name, int64_t& value)
{
    NameTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const auto found = tables.enumNames.find(enumClass);
    if (found == tables.enumNames.end())
        return false;
    // A linear search in registration order with an exact, case-sensitive comparison. The output
    // is written only on a match.
    for (const auto& [memberName, memberValue] : found->second)
    {
        if (memberName == name)
        {
            value = memberValue;
            return true;
        }
    }
    return false;
}

bool FindEnumName(const Class* enumClass, int64_t value, std::string& name)
{
    NameTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const auto found = tables.enumNames.find(enumClass);
    if (found == tables.enumNames.end())
        return false;
    // Several members may share a value; the one registered first gives the name. With A = 1
    // followed by B = 1, the value 1 is reported as A.
    for (const auto& [memberName, memberValue] : found->second)
    {
        if (memberValue == value)
        {
            name = memberName;
            return true;
        }
    }
    return false;
}

// Widens the stored value to 64 bits by the signedness of its type, so the byte 0xFF reads as -1
// for I1 and as 255 for U1. Names must be registered with values widened the same way, or
// FindEnumName will not match them.
int64_t ReadEnumValue(const Class* enumClass, const void* value)
{
    // A class that is not an enum is taken as the integer type itself, which lets GetName pass a
    // plain boxed number.
    const Class* base = enumClass->IsEnum() ? enumClass->m_EnumBase : enumClass;
    switch (base->m_ByValType.m_Code)
    {
        case ElementType::I1: return *static_cast<const int8_t*>(value);
        case ElementType::U1: return *static_cast<const uint8_t*>(value);
        case ElementType::I2: return *static_cast<const int16_t*>(value);
        case ElementType::U2: return *static_cast<const uint16_t*>(value);
        case ElementType::I4: return *static_cast<const int32_t*>(value);
        case ElementType::U4: return *static_cast<const uint32_t*>(value);
        case ElementType::I8:
        // Both 64-bit types share one read; an unsigned value above the signed range comes out
        // negative with the same bits.
        case ElementType::U8: return *static_cast<const int64_t*>(value);
        default: return 0;
    }
}

void NameLastMethodParameters(ClassBuilder& builder, std::initializer_list<const char*> names)
{
    Class* klass = builder.GetClass();
    ZZ_FAIL_COND(klass->m_Methods.empty(), "Parameter names follow the method they name");
    NameTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    // The key is the last method in the class's list, so this call has to come right after the
    // method was added and before the next one is.
    auto& list = tables.parameterNames[klass->m_Methods.back()];
    list.assign(names.begin(), names.end());
}

std::string GetParameterName(const Method* method, int index)
{
    {
        NameTables& tables = Tables();
        std::lock_guard<std::mutex> lock(tables.mutex);
        const auto found = tables.parameterNames.find(method);
        // A method without registered names, or with fewer names than the index asks for, falls
        // through to the generated name: index 2 gives "arg2".
        if (found != tables.parameterNames.end() && index >= 0 && static_cast<size_t>(index) < found->second.size())
            return found->second[static_cast<size_t>(index)];
    }
    return "arg" + std::to_string(index);
}

const Method* FindPublicMethod(Class* klass, const char* name)
{
    // Kept per thread: scripts look methods up by name as their objects wake.
    thread_local std::vector<const Method*> methods;
    // The vector keeps its capacity between calls, but must not keep the methods of the previous
    // lookup.
    methods.clear();
    // A filter of 0 excludes nothing, so static and inherited methods are candidates too.
    CollectMethods(klass, methods, 0);
    // Overloads are not told apart: the first public, non-generic method of that name in
    // collection order is returned, whatever its parameters.
    for (const Method* method : methods)
        if (IsPublic(method) && !method->m_IsGenericDefinition && method->m_Name == name)
            return method;
    return nullptr;
}

namespace detail
{
void RegisterTypeMemberQueries(ClassBuilder& builder)
{
    builder.AddMethodFrom<&System::Type::GetMethod>("GetMethod");
    builder.AddMethodFrom<&System::Type::GetMethods>("GetMethods");
    builder.AddMethodFrom<&System::Type::GetConstructors>("GetConstructors");
    builder.AddMethodFrom<&System::Type::InvokeMember>("InvokeMember");
}
} // namespace detail
} // namespace Managed

namespace System
{
bool Type::get_IsEnum()
{
    return static_cast<Managed::Class*>(m_Impl)->IsEnum();
}

namespace
{
// The name and candidate methods of a member call, kept per thread and nesting depth for the
// next call at that depth: messages sent by name invoke members every level, and an invoked
// method may invoke members itself.
struct MemberCallWork
{
    std::string wanted;
    std::vector<const Managed::Method*> methods;
};

// Borrows the work record of the current nesting depth for as long as the instance lives.
// Instances are locals, so they end in the reverse order of their creation and the depth counter
// works as a stack pointer.
class KeptMemberCallWork
{
public:
    KeptMemberCallWork()
    {
        // Depth equal to size means that this level is reached for the first time on this thread;
        // later calls at the same depth reuse the record.
        if (t_Depth == t_Kept.size())
            t_Kept.push_back(std::make_unique<MemberCallWork>());
        // The depth moves on at once, so a member call made by the invoked method takes the next
        // record and leaves this one's name and method list alone.
        m_Work = t_Kept[t_Depth++].get();
        m_Work->methods.clear();
    }
    // Gives the level back but keeps the record with its storage.
    ~KeptMemberCallWork() { --t_Depth; }
    KeptMemberCallWork(const KeptMemberCallWork&) = delete;
    KeptMemberCallWork& operator=(const KeptMemberCallWork&) = delete;
    MemberCallWork* operator->() { return m_Work; }

private:
    // Held through pointers, so the records stay at their addresses when a deeper call makes the
    // vector grow while outer calls still use theirs.
    static inline thread_local std::vector<std::unique_ptr<MemberCallWork>> t_Kept;
    static inline thread_local size_t t_Depth = 0;
    MemberCallWork* m_Work;
};
} // namespace

// Calls the first method, in collection order, that passes the visibility, name, count and
// argument tests. There is no ranking of overloads: if a double and an int version both accept a
// boxed integer, the one collected first runs.
Object* Type::InvokeMember(String* name, Reflection::BindingFlags invokeAttr, Object* binder, Object* target,
                           Managed::Array<Object*>* args, Object* modifiers, Object* culture,
                           Managed::Array<String*>* namedParameters)
{
    using Reflection::BindingFlags;
    if (name == nullptr)
        Managed::RaiseArgumentNull("name");
    const auto flags = static_cast<int32_t>(invokeAttr);
    const auto has = [flags](BindingFlags flag) { return (flags & static_cast<int32_t>(flag)) != 0; };
    if (!has(BindingFlags::InvokeMethod))
        Managed::RaiseStandard(Managed::StandardException::NotSupported, "Only method calls are supported.");
    if (binder != nullptr || modifiers != nullptr || culture != nullptr ||
        (namedParameters != nullptr && namedParameters->Length() > 0))
        Managed::RaiseStandard(Managed::StandardException::NotSupported,
                               "Only the default binder without named parameters is supported.");
    Managed::Class* klass = Managed::ClassOfTypeObject(this);
    Managed::EnsureMembers(klass);
    KeptMemberCallWork work;
    // The text goes into the borrowed record, so it stays valid during nested calls and for the
    // error message at the end.
    Managed::ToUtf8(name, work->wanted);
    const std::string& wanted = work->wanted;
    const bool ignoreCase = has(BindingFlags::IgnoreCase);
    const auto sameName = [&](const std::string& other)
    {
        // With case ignored, the loop compares byte by byte, so texts of different length must be
        // ruled out before it indexes both.
        if (!ignoreCase || other.size() != wanted.size())
            return other == wanted;
        for (size_t k = 0; k < other.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(other[k])) !=
                std::tolower(static_cast<unsigned char>(wanted[k])))
                return false;
        return true;
    };
    // Binding flags ask for members while filter bits exclude them, hence the negated tests.
    // DeclaredOnly already restricts, so it carries over directly.
    int filter = 0;
    if (!has(BindingFlags::Instance))
        filter |= Managed::kMethodFilterNoInstance;
    if (!has(BindingFlags::Static))
        filter |= Managed::kMethodFilterNoStatic;
    if (has(BindingFlags::DeclaredOnly))
        filter |= Managed::kMethodFilterNoBaseClasses;
    const int count = args != nullptr ? args->Length() : 0;
    std::vector<const Managed::Method*>& methods = work->methods;
    Managed::CollectMethods(klass, methods, filter);
    for (const Managed::Method* method : methods)
    {
        // NonPublic covers every access level other than public, private and protected alike.
        const bool visible = Managed::IsPublic(method) ? has(BindingFlags::Public) : has(BindingFlags::NonPublic);
        if (!visible || method->m_IsGenericDefinition || method->ParameterCount() != count || !sameName(method->m_Name))
            continue;
        // A base's private methods are never members of the class; its static ones only
        // with FlattenHierarchy.
        if (method->m_Class != klass && Managed::IsSubclassOf(klass, method->m_Class) &&
            (Managed::IsPrivate(method) || (method->IsStatic() && !has(BindingFlags::FlattenHierarchy))))
            continue;
        bool fits = true;
        // Stops at the first argument that does not fit. With no arguments the loop is skipped, so
        // a null args array is never read.
        for (int i = 0; i < count && fits; ++i)
            fits = Managed::ArgumentFits(method->m_Parameters[static_cast<size_t>(i)], args->Data()[i]);
        if (!fits)
            continue;
        // The first fitting method settles the call: a null target raises here and does not lead
        // on to a later static overload.
        if (method->IsInstance() && target == nullptr)
            Managed::RaiseStandard(Managed::StandardException::Argument, "Non-static method requires a target.");
        // A private copy: the call may box defaults into it.
        ObjectArray* copy = ObjectArray::New(count);
        for (int i = 0; i < count; ++i)
            copy->Data()[i] = args->Data()[i];
        Object* thrown = nullptr;
        Object* result =
            Managed::InvokeBoxed(method, method->IsInstance() ? target : nullptr, copy->Data(), count, &thrown);
        // Raised as it is, without the TargetInvocationException that InvokeReflected puts around
        // it.
        if (thrown != nullptr)
            Managed::Raise(thrown);
        return result;
    }
    const std::string message = "Method '" + Managed::GetClassFullName(klass) + "." + wanted + "' not found.";
    Managed::RaiseStandard(Managed::StandardException::MissingMethod, message.c_str());
}

// Splits a name such as "Game.Ui.Panel, Game.Core, Version=1" into namespace "Game.Ui", name
// "Panel" and assembly "Game.Core"; anything after the second comma is ignored. A type that is not
// found yields null, not an exception.
Type* Type::GetType(String* typeName)
{
    if (typeName == nullptr)
        Managed::RaiseArgumentNull("typeName");
    const std::string text = Managed::ToUtf8(typeName);
    const auto trim = [](std::string s)
    {
        const size_t first = s.find_first_not_of(' ');
        const size_t last = s.find_last_not_of(' ');
        // Text made of spaces alone has no first character, and substr would throw for that
        // position, so it becomes an empty string.
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    const size_t comma = text.find(',');
    // Without a comma the position is npos, and substr then takes the whole text.
    const std::string fullName = trim(text.substr(0, comma));
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    Managed::Class* klass = nullptr;
    // A named assembly is the sole place searched; there is no fallback to the other images when
    // it cannot be opened or lacks the class.
    if (comma != std::string::npos)
    {
        const std::string rest = text.substr(comma + 1);
        const std::string assembly = trim(rest.substr(0, rest.find(',')));
        Managed::Image* image = Managed::OpenAssembly(assembly.c_str());
        if (image != nullptr)
            klass = Managed::FindClass(image, nameSpace.c_str(), name.c_str());
    }
    else
    {
        klass = Managed::FindClassInAnyImage(nameSpace.c_str(), name.c_str());
    }
    return static_cast<Type*>(Managed::GetTypeObject(klass));
}

Reflection::MethodInfo* Type::GetMethod(String* name)
{
    if (name == nullptr)
        Managed::RaiseArgumentNull("name");
    thread_local std::string text;
    Managed::ToUtf8(name, text);
    // Constructors are not handed out as methods; GetConstructors lists them.
    if (text == ".ctor")
        return nullptr;
    const Managed::Method* method = Managed::FindPublicMethod(static_cast<Managed::Class*>(m_Impl), text.c_str());
    return method != nullptr ? Managed::NewInfo<Reflection::MethodInfo>(method) : nullptr;
}

Managed::Array<Reflection::MethodInfo*>* Type::GetMethods()
{
    std::vector<const Managed::Method*> methods;
    Managed::CollectMethods(static_cast<Managed::Class*>(m_Impl), methods, 0);
    // The choice is made before the array is allocated, because the length of a managed array is
    // fixed at creation.
    std::vector<const Managed::Method*> chosen;
    for (const Managed::Method* method : methods)
        if (Managed::IsPublic(method) && !method->m_IsGenericDefinition && method->m_Name != ".ctor")
            chosen.push_back(method);
    auto* array = Managed::Array<Reflection::MethodInfo*>::New(static_cast<int32_t>(chosen.size()));
    for (size_t i = 0; i < chosen.size(); ++i)
        array->Data()[i] = Managed::NewInfo<Reflection::MethodInfo>(chosen[i]);
    return array;
}

Managed::Array<Reflection::ConstructorInfo*>* Type::GetConstructors()
{
    std::vector<const Managed::Method*> chosen;
    for (const Managed::Method* method : Managed::GetMethods(static_cast<Managed::Class*>(m_Impl)))
        if (Managed::IsPublic(method) && method->IsInstance() && method->m_Name == ".ctor")
            chosen.push_back(method);
    auto* array = Managed::Array<Reflection::ConstructorInfo*>::New(static_cast<int32_t>(chosen.size()));
    for (size_t i = 0; i < chosen.size(); ++i)
        array->Data()[i] = Managed::NewInfo<Reflection::ConstructorInfo>(chosen[i]);
    return array;
}

Object* Enum::Parse(Type* enumType, String* value)
{
    Managed::Class* klass = Managed::ClassOfTypeObject(enumType);
    if (value == nullptr)
        Managed::RaiseArgumentNull("value");
    if (!klass->IsEnum())
        Managed::RaiseStandard(Managed::StandardException::Argument, "Type provided must be an Enum.");
    const std::string name = Managed::ToUtf8(value);
    int64_t number = 0;
    // Names are tried first and numbers second, so a number is accepted even when no member has
    // that value. A list such as "A, B" matches neither form and raises.
    if (!Managed::FindEnumValue(klass, name, number) && !Managed::ParseDecimal(name, number))
    {
        const std::string message = "Requested value '" + name + "' was not found.";
        Managed::RaiseStandard(Managed::StandardException::Argument, message.c_str());
    }
    return Managed::Box(klass, &number); // little-endian: the low bytes are the value
}

String* Enum::GetName(Type* enumType, Object* value)
{
    Managed::Class* klass = Managed::ClassOfTypeObject(enumType);
    if (value == nullptr)
        Managed::RaiseArgumentNull("value");
    if (!klass->IsEnum())
        Managed::RaiseStandard(Managed::StandardException::Argument, "Type provided must be an Enum.");
    std::string name;
    // Unbox raises unless the value is of this enum or its base type. The read then goes by the
    // value's own class, which may be either. A value without a name gives null, whereas ToString
    // falls back to digits.
    if (!Managed::FindEnumName(klass, Managed::ReadEnumValue(value->m_Class, Managed::Unbox(value, klass)), name))
        return nullptr;
    return Managed::NewString(name.c_str());
}

String* Enum::ToString(Object* boxedValue)
{
    if (boxedValue == nullptr)
        Managed::RaiseNullReference();
    Managed::Class* klass = boxedValue->m_Class;
    // The class comes from the object itself, so there is no expected class to check against.
    const int64_t number = Managed::ReadEnumValue(klass, Managed::UnboxUnchecked(boxedValue));
    std::string name;
    if (!Managed::FindEnumName(klass, number, name))
        name = std::to_string(number);
    return Managed::NewString(name.c_str());
}

namespace Reflection
{
String* MethodBase::get_Name()
{
    return Managed::NewString(GetMethod()->m_Name.c_str());
}

bool MethodBase::get_IsStatic()
{
    return GetMethod()->IsStatic();
}

Type* MethodBase::get_DeclaringType()
{
    return static_cast<Type*>(Managed::GetTypeObject(GetMethod()->m_Class));
}

ParameterArray* MethodBase::GetParameters()
{
    const Managed::Method* method = GetMethod();
    const int count = method->ParameterCount();
    ParameterArray* array = ParameterArray::New(count);
    for (int i = 0; i < count; ++i)
    {
        ParameterInfo* info = Managed::New<ParameterInfo>();
        const Managed::Type* type = method->m_Parameters[static_cast<size_t>(i)];
        info->m_ParameterType = static_cast<Type*>(Managed::GetTypeObject(type->m_Class));
        info->m_Name = Managed::NewString(Managed::GetParameterName(method, i).c_str());
        info->m_Position = i;
        // Together with the position, the native method pointer is the key by which the attribute
        // queries below find this parameter again.
        info->m_Member = const_cast<Managed::Method*>(method);
        array->Data()[i] = info;
    }
    return array;
}

namespace
{
// Makes attribute objects for one parameter. A null filter keeps all attributes; otherwise those
// of the filter's class or a class derived from it are kept.
ObjectArray* MadeParameterAttributes(const Managed::Method* method, int position, const Managed::Class* filter)
{
    const std::vector<Managed::CustomAttribute>& attributes = Managed::GetParameterAttributes(method, position);
    // Holds pointers into the list above, so nothing is copied and attribute objects are made just
    // for the chosen entries.
    std::vector<const Managed::CustomAttribute*> chosen;
    for (const Managed::CustomAttribute& attribute : attributes)
    {
        if (filter == nullptr || Managed::IsSubclassOf(attribute.m_Class, filter))
            chosen.push_back(&attribute);
    }
    ObjectArray* array = ObjectArray::New(static_cast<int32_t>(chosen.size()));
    for (size_t i = 0; i < chosen.size(); ++i)
        array->Data()[i] = Managed::MakeAttribute(*chosen[i]);
    return array;
}

const Managed::Class* AttributeFilter(Type* attributeType)
{
    // Null must be refused here, because MadeParameterAttributes would take it as a request for
    // every attribute.
    if (attributeType == nullptr)
        Managed::Raise(Managed::CreateStandardException(Managed::StandardException::ArgumentNull, nullptr,
                                                        "attributeType", nullptr));
    return Managed::GetClassFromTypeObject(attributeType);
}
} // namespace

// The unnamed flag has no effect in this method or in the two below.
ObjectArray* ParameterInfo::GetCustomAttributes(bool)
{
    return MadeParameterAttributes(static_cast<const Managed::Method*>(m_Member), m_Position, nullptr);
}

ObjectArray* ParameterInfo::GetCustomAttributes(Type* attributeType, bool)
{
    return MadeParameterAttributes(static_cast<const Managed::Method*>(m_Member), m_Position,
                                   AttributeFilter(attributeType));
}

bool ParameterInfo::IsDefined(Type* attributeType, bool)
{
    const Managed::Class* filter = AttributeFilter(attributeType);
    // Answers from the recorded attributes without making any attribute objects.
    return Managed::HasAttribute(
        Managed::GetParameterAttributes(static_cast<const Managed::Method*>(m_Member), m_Position), filter);
}

Type* MethodInfo::get_ReturnType()
{
    const Managed::Type* type = GetMethod()->m_ReturnType;
    // A method with no return type recorded passes null on, and GetTypeObject turns that into a
    // null result.
    return static_cast<Type*>(Managed::GetTypeObject(type != nullptr ? type->m_Class : nullptr));
}

Object* MethodInfo::Invoke(Object* obj, ObjectArray* parameters)
{
    const Managed::Method* method = GetMethod();
    // Static methods ignore a target passed by the caller, so the call below receives null for
    // them.
    return Managed::InvokeReflected(method, method->IsStatic() ? nullptr : obj, parameters);
}

Object* ConstructorInfo::Invoke(ObjectArray* parameters)
{
    const Managed::Method* method = GetMethod();
    // Allocation and construction are separate steps: the object starts zeroed, and the
    // constructor then runs on it as an ordinary instance method.
    Object* object = Managed::NewObject(method->m_Class);
    // Without this test, a failed allocation would be reported by InvokeReflected as a missing
    // target.
    if (object == nullptr)
        Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
    // The constructor's own result is dropped. If it throws, the wrapped exception leaves from
    // here and the half-built object is not returned.
    Managed::InvokeReflected(method, object, parameters);
    return object;
}
} // namespace Reflection
} // namespace System
