/*
 * Creates managed objects, tests and casts their classes, boxes and unboxes values, and ties
 * classes to their reflection type objects. Class tests read the class pointer in the object's
 * header and leave the hierarchy to IsSubclassOf. Box and Unbox share one fixed offset behind the
 * header, so a boxed value is a plain byte copy at that place. Allocation failure travels back as
 * null, so callers test the result before they use it.
 */
#include "platform/runtime/Objects.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstring>

namespace Managed
{
namespace
{
// "Boxing" a reference yields the reference itself. Kept out of line: inlined into
// callers that box small values, g++ flags the pointer-sized read it never reaches.
[[gnu::noinline]] System::Object* ReadReference(const void* value)
{
    System::Object* reference;
    std::memcpy(&reference, value, sizeof(reference));
    return reference;
}
} // namespace

System::Object* NewObject(Class* klass)
{
    return AllocateObject(klass);
}

void InvokeDefaultConstructor(System::Object* object, System::Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    const Method* constructor = FindMethod(object->m_Class, ".ctor", 0, kMethodFilterNoStatic);
    if (constructor != nullptr)
        Invoke(constructor, object, nullptr, exception);
}

Class* GetObjectClass(const System::Object* object)
{
    return object != nullptr ? object->m_Class : nullptr;
}

bool IsInstanceOf(const System::Object* object, const Class* klass)
{
    return object != nullptr && IsSubclassOf(object->m_Class, klass);
}

System::Object* CastClass(System::Object* object, const Class* klass)
{
    if (object == nullptr || IsSubclassOf(object->m_Class, klass))
        return object;
    RaiseInvalidCast();
}

Class* NullableValueClass(const Class* klass)
{
    // Looked up once; an instantiation is recognised by the address of its generic definition, not
    // by name.
    static Class* const definition = GetGenericDefinition("System", "Nullable`1");
    if (klass == nullptr || klass->m_GenericDefinition != definition || klass->m_GenericArguments.size() != 1)
        return nullptr;
    return klass->m_GenericArguments[0];
}

size_t NullableValueOffset(const Class* klass)
{
    // { bool; T; } puts T at its own alignment, which is the size left over past T.
    const Class* valueClass = NullableValueClass(klass);
    // A Nullable of a 4-byte integer takes 8 bytes, so its value sits at 8 - 4 = 4; for a 1-byte
    // value it is 2 - 1 = 1.
    return valueClass != nullptr ? klass->m_ValueSize - valueClass->m_ValueSize : 0;
}

System::Object* Box(Class* klass, const void* value)
{
    if (klass == nullptr || value == nullptr)
        return nullptr;
    if (!klass->IsValueType())
        return ReadReference(value);
    // This test comes before the allocation so that no boxed object ever carries the Nullable
    // class itself.
    if (Class* valueClass = NullableValueClass(klass))
    {
        if (!*static_cast<const bool*>(value))
            return nullptr;
        return Box(valueClass, static_cast<const char*>(value) + NullableValueOffset(klass));
    }
    System::Object* boxed = AllocateObjectSized(klass, klass->m_InstanceSize, klass->m_PointerFree);
    if (boxed != nullptr)
        std::memcpy(UnboxUnchecked(boxed), value, klass->m_ValueSize);
    return boxed;
}

void* Unbox(System::Object* boxed, const Class* klass)
{
    if (boxed == nullptr)
        RaiseNullReference();
    const Class* actual = boxed->m_Class;
    // An enum and its base type match in both directions, but two different enums that share a
    // base do not.
    const bool matches = actual == klass || (actual->IsEnum() && actual->m_EnumBase == klass) ||
                         (klass != nullptr && klass->IsEnum() && klass->m_EnumBase == actual);
    if (!matches || !actual->IsValueType())
        RaiseInvalidCast();
    return UnboxUnchecked(boxed);
}

System::Object* GetTypeObject(Class* klass)
{
    if (klass == nullptr)
        return nullptr;
    System::Object* existing = klass->m_TypeObject.load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    auto* typeObject = static_cast<System::Type*>(NewObject(ClassOf<System::Type>()));
    if (typeObject == nullptr)
        return nullptr;
    // Must be set before the exchange below publishes the object, since other threads may read it
    // at once.
    typeObject->m_Impl = klass;
    System::Object* expected = nullptr;
    // Two threads can both get here. The loser drops its own object and returns the winner's,
    // which the failed exchange has put in expected, so a class keeps one type object.
    if (!klass->m_TypeObject.compare_exchange_strong(expected, typeObject, std::memory_order_acq_rel))
        return expected;
    return typeObject;
}

Class* GetClassFromTypeObject(const System::Object* typeObject)
{
    if (!IsInstanceOf(typeObject, ClassOf<System::Type>()))
        return nullptr;
    return static_cast<Class*>(static_cast<const System::Type*>(typeObject)->m_Impl);
}

} // namespace Managed
