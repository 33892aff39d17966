/*
 * Builds the runtime's fundamental classes (object, string, array, primitives, enums and generics)
 * and registers them in the core image, then implements members of Type, Exception and AppDomain.
 * Each group of built-in classes is created on first request behind its own once_flag, so lookups
 * work before RegisterCoreLibrary has run. Generic definitions come from a fixed table or from a
 * list that other code extends, and closed instances are kept in a list so that equal arguments
 * give the same Class pointer. The lists have their own mutexes, while the fixed arrays are filled
 * inside call_once and read without a lock.
 */
#include "platform/runtime/CoreLibrary.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Enumerable.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Stack.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>

namespace Managed
{
namespace detail
{
namespace
{
// One row of the primitive table. CreatePrimitiveClasses turns each row into a class description.
struct PrimitiveInfo
{
    ElementType code;
    const char* name;
    size_t size;
    // Static members (parsing) from the number-text faces.
    void (*registerMembers)(ClassBuilder& builder) = nullptr;
};

// The sizes are those of the unboxed values; Void has none, and the two pointer-sized types follow
// the platform. Rows that leave out the last entry get a null callback and so register no members.
constexpr PrimitiveInfo kPrimitives[] = {
    {ElementType::Void, "Void", 0},
    {ElementType::Boolean, "Boolean", 1, &System::Boolean::RegisterMembers},
    {ElementType::Char, "Char", 2},
    {ElementType::I1, "SByte", 1},
    {ElementType::U1, "Byte", 1},
    {ElementType::I2, "Int16", 2},
    {ElementType::U2, "UInt16", 2},
    {ElementType::I4, "Int32", 4, &System::Int32::RegisterMembers},
    {ElementType::U4, "UInt32", 4},
    {ElementType::I8, "Int64", 8, &System::Int64::RegisterMembers},
    {ElementType::U8, "UInt64", 8},
    {ElementType::R4, "Single", 4, &System::Single::RegisterMembers},
    {ElementType::R8, "Double", 8, &System::Double::RegisterMembers},
    {ElementType::I, "IntPtr", sizeof(void*)},
    {ElementType::U, "UIntPtr", sizeof(void*)},
};

constexpr size_t kPrimitiveSlots = 0x20;
// Indexed directly by ElementType, so a primitive added to the table needs a code below
// kPrimitiveSlots. Slots for codes outside the table stay null, since static storage starts
// zeroed.
Class* s_PrimitiveClasses[kPrimitiveSlots];
std::once_flag s_PrimitivesOnce;

Class* s_CoreClasses[static_cast<size_t>(CoreClassId::Count)];
std::once_flag s_CoreClassesOnce;

// Exposes the two instance fields as private and binds Format to the native FormatString. The
// offsets are taken from the C++ struct, so they follow its layout if it changes.
void RegisterStringMembers(ClassBuilder& builder)
{
    ZZ_OFFSETOF_BEGIN
    builder.AddField("m_Length", TypeOf<int32_t>(), offsetof(System::String, m_Length), kFieldAttrPrivate);
    builder.AddField("m_FirstChar", TypeOf<char16_t>(), offsetof(System::String, m_FirstChar), kFieldAttrPrivate);
    ZZ_OFFSETOF_END
    builder.AddMethodFrom<&FormatString>("Format");
}

// Object is created first because the other two name it as their parent. The parent is read
// straight from s_CoreClasses: calling CoreClass from here would enter call_once again on the flag
// that is still running this function, and deadlock.
void CreateCoreClasses()
{
    ClassDesc object;
    object.name = "Object";
    object.nameSpace = "System";
    object.code = ElementType::Object;
    object.size = sizeof(System::Object);
    s_CoreClasses[static_cast<size_t>(CoreClassId::Object)] = CreateClass(object);

    ClassDesc string;
    string.name = "String";
    string.nameSpace = "System";
    string.parent = s_CoreClasses[static_cast<size_t>(CoreClassId::Object)];
    string.code = ElementType::String;
    string.flags = kTypeAttrPublic | kTypeAttrSealed;
    string.size = sizeof(System::String);
    // A string holds a length and characters but no references to other objects.
    string.pointerFree = true;
    string.registerMembers = &RegisterStringMembers;
    s_CoreClasses[static_cast<size_t>(CoreClassId::String)] = CreateClass(string);

    ClassDesc array;
    array.name = "Array";
    array.nameSpace = "System";
    array.parent = s_CoreClasses[static_cast<size_t>(CoreClassId::Object)];
    // The class is abstract: it serves as the common base, not as something to instantiate.
    array.flags = kTypeAttrPublic | kTypeAttrAbstract;
    array.size = sizeof(System::Array);
    s_CoreClasses[static_cast<size_t>(CoreClassId::Array)] = CreateClass(array);
}

// Runs once, from PrimitiveClass. ValueType is looked up before the loop because it is the parent
// of every primitive.
void CreatePrimitiveClasses()
{
    Class* valueType = ClassOf<System::ValueType>();
    for (const PrimitiveInfo& info : kPrimitives)
    {
        ClassDesc desc;
        desc.name = info.name;
        desc.nameSpace = "System";
        desc.parent = valueType;
        desc.kind = ClassKind::ValueType;
        desc.code = info.code;
        desc.flags = kTypeAttrPublic | kTypeAttrSealed | kTypeAttrSerializable;
        desc.size = info.size;
        desc.pointerFree = true;
        desc.registerMembers = info.registerMembers;
        // The slot is chosen by element code, not by row number, so the rows may be reordered
        // freely.
        s_PrimitiveClasses[static_cast<size_t>(info.code)] = CreateClass(desc);
    }
}

// One row of the built-in generic table. An interface row keeps valueType false, and its interface
// settings replace those of a reference type in CreateGenericDefinitions.
struct GenericDefinitionInfo
{
    const char* nameSpace;
    const char* name;
    int arity;
    bool valueType;
    bool interfaceType = false;
};

// The number after the backtick in each name equals the arity beside it, as in "Dictionary`2" with
// 2. GetGenericDefinition compares the whole name, so callers must pass the suffix too.
constexpr GenericDefinitionInfo kGenericDefinitions[] = {
    {"System.Collections.Generic", "List`1", 1, false},
    {"System.Collections.Generic", "Dictionary`2", 2, false},
    {"System.Collections.Generic", "KeyValuePair`2", 2, true},
    {"System", "Nullable`1", 1, true},
    {"System.Collections.Generic", "IEnumerable`1", 1, false, true},
    {"System.Collections.Generic", "IEnumerator`1", 1, false, true},
    {"System.Collections.Generic", "ICollection`1", 1, false, true},
    {"System.Collections.Generic", "IList`1", 1, false, true},
    {"System.Collections.Generic", "IDictionary`2", 2, false, true},
};
// Runs parallel to kGenericDefinitions: the class at index i was made from row i, and
// GetGenericDefinition depends on that match.
Class* s_GenericDefinitions[std::size(kGenericDefinitions)];
std::once_flag s_GenericDefinitionsOnce;
// Definitions registered by other libraries, and every closed instance (one per arguments).
std::mutex s_OpenGenericsMutex;
// Read and extended under s_OpenGenericsMutex. That mutex is not recursive, so code called while
// it is held must not come back to a function that takes it.
std::vector<Class*> s_OpenGenerics;
// Recursive so that a thread already creating one closed generic can ask for another with
// different arguments, say for a list whose elements are themselves generic.
std::recursive_mutex s_GenericInstancesMutex;
std::vector<Class*> s_GenericInstances;

// Creates the open definitions, which serve as templates for GetGenericInstance. A value type gets
// size 0 here because its layout depends on the arguments; the size of a closed instance is passed
// in by the caller.
void CreateGenericDefinitions()
{
    for (size_t i = 0; i < std::size(kGenericDefinitions); ++i)
    {
        ClassDesc desc;
        desc.name = kGenericDefinitions[i].name;
        desc.nameSpace = kGenericDefinitions[i].nameSpace;
        desc.parent = kGenericDefinitions[i].valueType ? ClassOf<System::ValueType>() : ClassOf<System::Object>();
        desc.kind = kGenericDefinitions[i].valueType ? ClassKind::ValueType : ClassKind::Reference;
        desc.size = kGenericDefinitions[i].valueType ? 0 : sizeof(System::Object);
        // Interfaces have no parent and no instance data, so the values chosen above for a
        // reference type are replaced.
        if (kGenericDefinitions[i].interfaceType)
        {
            desc.parent = nullptr;
            desc.kind = ClassKind::Interface;
            desc.flags = kTypeAttrPublic | kTypeAttrInterface | kTypeAttrAbstract;
            desc.size = 0;
        }
        desc.isGenericDefinition = true;
        s_GenericDefinitions[i] = CreateClass(desc);
        // Set at creation, so a definition that is looked up before RegisterCoreLibrary has run
        // already names its image.
        s_GenericDefinitions[i]->m_Image = GetCoreLibrary();
    }
}

// Gives an enum its single instance field, "value__", at offset 0 with the type of the underlying
// integer. It reads m_EnumBase, so it suits enum classes whose base is set, as CreateEnumClass
// arranges.
void RegisterEnumMembers(ClassBuilder& builder)
{
    builder.AddField("value__", &builder.GetClass()->m_EnumBase->m_ByValType, 0,
                     kFieldAttrPublic | kFieldAttrSpecialName);
}
} // namespace

// Creates all primitives on the first call. A code beyond the array gives null, as does a code
// inside it that has no row in kPrimitives.
Class* PrimitiveClass(ElementType code)
{
    std::call_once(s_PrimitivesOnce, &CreatePrimitiveClasses);
    const size_t index = static_cast<size_t>(code);
    return index < kPrimitiveSlots ? s_PrimitiveClasses[index] : nullptr;
}

// The id is not range-checked, so it must be a real class id and not CoreClassId::Count, which is
// one past the end of the array.
Class* CoreClass(CoreClassId id)
{
    std::call_once(s_CoreClassesOnce, &CreateCoreClasses);
    return s_CoreClasses[static_cast<size_t>(id)];
}

// Describes an enum as a sealed value with the given underlying type. baseType must not be null,
// because RegisterEnumMembers takes the type of "value__" from it.
Class* CreateEnumClass(const char* name, const char* nameSpace, Class* baseType, size_t size)
{
    ClassDesc desc;
    desc.name = name;
    desc.nameSpace = nameSpace;
    desc.parent = ClassOf<System::Enum>();
    desc.kind = ClassKind::Enum;
    desc.code = ElementType::ValueType;
    desc.flags = kTypeAttrPublic | kTypeAttrSealed | kTypeAttrSerializable;
    desc.size = size;
    // An enum value is a plain integer, so it holds no object references.
    desc.pointerFree = true;
    desc.enumBase = baseType;
    desc.registerMembers = &RegisterEnumMembers;
    return CreateClass(desc);
}

// Finds the definition by name and hands over to GetGenericInstance. The definition has to be
// built in or registered beforehand; otherwise the result is null.
Class* CreateGenericInstance(const char* definitionNamespace, const char* definitionName,
                             std::initializer_list<Class*> arguments, size_t size,
                             void (*registerMembers)(ClassBuilder&))
{
    Class* definition = GetGenericDefinition(definitionNamespace, definitionName);
    ZZ_FAIL_COND_V(definition == nullptr, nullptr, "Generic instances need a registered generic definition");
    return GetGenericInstance(definition, std::vector<Class*>(arguments), size, registerMembers);
}
} // namespace detail

// Adds an open generic outside the fixed table. A second call with the same namespace and name
// returns the first class and ignores the new image and parent. The definition is always a
// reference type.
Class* RegisterGenericDefinition(Image* image, const char* nameSpace, const char* name, Class* parent)
{
    // Held from the search to the push, so two threads registering the same name cannot both miss
    // it and create two classes.
    std::lock_guard<std::mutex> lock(detail::s_OpenGenericsMutex);
    for (Class* known : detail::s_OpenGenerics)
        if (known->m_Namespace == nameSpace && known->m_Name == name)
            return known;
    ClassDesc desc;
    desc.name = name;
    desc.nameSpace = nameSpace;
    desc.parent = parent;
    desc.size = sizeof(System::Object);
    desc.isGenericDefinition = true;
    Class* klass = CreateClass(desc);
    if (klass == nullptr)
        return nullptr;
    klass->m_Image = image;
    AddClassToImage(image, klass);
    detail::s_OpenGenerics.push_back(klass);
    return klass;
}

// Returns the one class for a definition and its argument list, creating it on first use. On a
// repeat request the size, callback and parent are ignored, so callers must pass the same ones
// each time. Since List`1 of Int32 gives the same pointer on every call, closed types can be
// compared by pointer.
Class* GetGenericInstance(Class* definition, const std::vector<Class*>& arguments, size_t size,
                          void (*registerMembers)(ClassBuilder&), Class* parent)
{
    ZZ_FAIL_COND_V(definition == nullptr || !definition->m_IsGenericDefinition, nullptr,
                   "Generic instances need a registered generic definition");
    std::lock_guard<std::recursive_mutex> lock(detail::s_GenericInstancesMutex);
    // The arguments are compared in order and by pointer: a dictionary from String to Int32
    // differs from one from Int32 to String.
    for (Class* known : detail::s_GenericInstances)
        if (known->m_GenericDefinition == definition && known->m_GenericArguments == arguments)
            return known;
    ClassDesc desc;
    desc.name = definition->m_Name.c_str();
    desc.nameSpace = definition->m_Namespace.c_str();
    // An explicit parent wins; otherwise the instance takes the parent of its open definition,
    // which is null for an interface.
    desc.parent = parent != nullptr ? parent : definition->m_Parent;
    desc.kind = definition->m_Kind;
    desc.flags = definition->m_Flags;
    desc.code = ElementType::GenericInst;
    desc.size = size;
    desc.genericDefinition = definition;
    desc.genericArguments.assign(arguments.begin(), arguments.end());
    desc.registerMembers = registerMembers;
    Class* klass = CreateClass(desc);
    // A failed creation is not recorded, so a later request tries again.
    if (klass != nullptr)
    {
        klass->m_Image = definition->m_Image != nullptr ? definition->m_Image : GetCoreLibrary();
        detail::s_GenericInstances.push_back(klass);
    }
    return klass;
}

// Searches the built-in table first and the registered definitions second, so a built-in wins if a
// name occurs in both. Null means that neither has it.
Class* GetGenericDefinition(const char* nameSpace, const char* name)
{
    std::call_once(detail::s_GenericDefinitionsOnce, &detail::CreateGenericDefinitions);
    for (size_t i = 0; i < std::size(detail::kGenericDefinitions); ++i)
    {
        if (std::string(detail::kGenericDefinitions[i].nameSpace) == nameSpace &&
            std::string(detail::kGenericDefinitions[i].name) == name)
            return detail::s_GenericDefinitions[i];
    }
    // The lock covers just the extensible list; the table above no longer changes once call_once
    // has returned.
    std::lock_guard<std::mutex> lock(detail::s_OpenGenericsMutex);
    for (Class* known : detail::s_OpenGenerics)
        if (known->m_Namespace == nameSpace && known->m_Name == name)
            return known;
    return nullptr;
}

// Enters the core classes in the image, once. Classes are listed with bases ahead of derived ones,
// such as ArithmeticException before OverflowException and Delegate before MulticastDelegate.
void RegisterCoreLibrary()
{
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       Image* image = GetCoreLibrary();
                       RegisterClassInImage(image, ClassOf<System::Object>());
                       RegisterClass<System::ValueType>(image);
                       RegisterClass<System::Enum>(image);
                       RegisterClassInImage(image, ClassOf<System::String>());
                       RegisterClassInImage(image, ClassOf<System::Array>());
                       // Walking the same table that created the primitives means that a new row
                       // is registered without a change here.
                       for (const detail::PrimitiveInfo& info : detail::kPrimitives)
                           RegisterClassInImage(image, detail::PrimitiveClass(info.code));
                       RegisterClass<System::Type>(image);
                       RegisterClass<System::Attribute>(image);
                       RegisterClass<System::ObsoleteAttribute>(image);
                       RegisterClass<System::Exception>(image);
                       RegisterClass<System::SystemException>(image);
                       RegisterClass<System::ApplicationException>(image);
                       RegisterClass<System::ArgumentException>(image);
                       RegisterClass<System::ArgumentNullException>(image);
                       RegisterClass<System::ArgumentOutOfRangeException>(image);
                       RegisterClass<System::NullReferenceException>(image);
                       RegisterClass<System::IndexOutOfRangeException>(image);
                       RegisterClass<System::InvalidCastException>(image);
                       RegisterClass<System::ArithmeticException>(image);
                       RegisterClass<System::OverflowException>(image);
                       RegisterClass<System::DivideByZeroException>(image);
                       RegisterClass<System::InvalidOperationException>(image);
                       RegisterClass<System::NotSupportedException>(image);
                       RegisterClass<System::NotImplementedException>(image);
                       RegisterClass<System::MissingMethodException>(image);
                       RegisterClass<System::ExecutionEngineException>(image);
                       RegisterClass<System::OutOfMemoryException>(image);
                       RegisterClass<System::Collections::Generic::KeyNotFoundException>(image);
                       RegisterClass<System::Security::SecurityException>(image);
                       RegisterClass<System::Threading::SynchronizationLockException>(image);
                       RegisterClass<System::Delegate>(image);
                       RegisterClass<System::MulticastDelegate>(image);
                       RegisterClass<System::EventArgs>(image);
                       RegisterClass<System::UnhandledExceptionEventArgs>(image);
                       RegisterClass<System::UnhandledExceptionEventHandler>(image);
                       RegisterClass<System::AppDomain>(image);
                       RegisterClass<System::IDisposable>(image);
                       RegisterClass<System::Collections::IEnumerator>(image);
                       RegisterClass<System::Collections::IEnumerable>(image);
                       RegisterClass<System::Collections::Stack>(image);
                       // The lookup by name creates the definitions if nothing has asked for them
                       // yet.
                       for (const detail::GenericDefinitionInfo& info : detail::kGenericDefinitions)
                           RegisterClassInImage(image, GetGenericDefinition(info.nameSpace, info.name));
                       RegisterClass<CoroutineEnumerator>(image);
                   });
}

} // namespace Managed

namespace System
{
// m_Impl holds the native Class behind the managed Type. The result is the bare name, and a new
// string is made on each call.
String* Type::get_Name()
{
    return Managed::NewString(static_cast<Managed::Class*>(m_Impl)->m_Name.c_str());
}

String* Type::get_Namespace()
{
    return Managed::NewString(static_cast<Managed::Class*>(m_Impl)->m_Namespace.c_str());
}

String* Type::get_FullName()
{
    // Reflection joins a nested class to its declaring class with '+'.
    std::string name = Managed::GetClassFullName(static_cast<Managed::Class*>(m_Impl));
    // A nested class reported as "Outer/Inner" becomes "Outer+Inner".
    std::replace(name.begin(), name.end(), '/', '+');
    return Managed::NewString(name.c_str());
}

// Returns the stored message, or builds a default such as "Exception of type
// 'System.IO.IOException' was thrown." The default is not stored, so each call makes a new string.
String* Exception::get_Message()
{
    if (m_Message != nullptr)
        return m_Message;
    const std::string text = "Exception of type '" + Managed::GetClassFullName(m_Class) + "' was thrown.";
    return Managed::NewString(text.c_str());
}

Exception* Exception::get_InnerException()
{
    return m_InnerException;
}

String* Exception::get_StackTrace()
{
    return m_StackTrace;
}

// Joins the class name and the message with a colon. An exception without a stored message shows
// the default text of get_Message; the class name stands alone when the message is empty.
String* Exception::ToString()
{
    std::string text = Managed::GetClassFullName(m_Class);
    const std::string message = Managed::ToUtf8(get_Message());
    if (!message.empty())
        text += ": " + message;
    return Managed::NewString(text.c_str());
}

// Returns null while there is no root domain, so callers at start-up or shutdown need to check.
AppDomain* AppDomain::get_CurrentDomain()
{
    Managed::Domain* domain = Managed::GetRootDomain();
    return domain != nullptr ? static_cast<AppDomain*>(domain->m_DomainObject) : nullptr;
}

// Forwards to the runtime's handler functions without using this object, so the subscription does
// not belong to a particular AppDomain instance.
void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    Managed::AddUnhandledExceptionHandler(handler);
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    Managed::RemoveUnhandledExceptionHandler(handler);
}

// Reads the name from the root domain, not from this object, and gives an empty string when there
// is none.
String* AppDomain::get_FriendlyName()
{
    Managed::Domain* domain = Managed::GetRootDomain();
    return Managed::NewString(domain != nullptr ? domain->m_Name.c_str() : "");
}
} // namespace System
