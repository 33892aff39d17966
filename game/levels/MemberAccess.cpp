/*
 * Reads and writes managed objects through runtime metadata, with values passed as object
 * references or boxes. Callers first look up a Field or accessor Method by name, then pass it with
 * a target to the get and set functions. Load and Store do the conversion for fields, arrays and
 * lists alike, while property setters go through ArgumentFor. Lists are edited directly in their
 * m_Items, m_Size and m_Version fields, so the functions here must keep those three consistent
 * themselves.
 */
#include "game/levels/MemberAccess.h"

#include "managed/engine/Object.h"
#include "platform/runtime/Arrays.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

#include <cstring>
#include <string>

using Managed::Class;
using Managed::Field;
using Managed::Method;

namespace
{
bool IsBoxedValue(System::Object* target)
{
    return target != nullptr && Managed::GetObjectClass(target)->IsValueType();
}

// Where the target's fields start: the value inside a box, else the object.
char* FieldBase(System::Object* target)
{
    if (target == nullptr)
        Managed::RaiseNullReference();
    // Field offsets are added to this address, so for a box they count from the value inside it,
    // not from the box object.
    if (IsBoxedValue(target))
        return static_cast<char*>(Managed::Unbox(target, Managed::GetObjectClass(target)));
    return reinterpret_cast<char*>(target);
}

size_t ValueSize(const Class* klass)
{
    // A reference fills one pointer in a field or slot, whatever the size of the object it refers
    // to.
    return klass->IsValueType() ? klass->m_ValueSize : sizeof(void*);
}

System::Object* Load(Class* klass, const void* address)
{
    if (klass->IsValueType())
        return Managed::Box(klass, address);
    return *static_cast<System::Object* const*>(address);
}

// Writes value as a klass into address; raises InvalidCastException on a mismatch.
void Store(Class* klass, void* address, System::Object* value)
{
    // The cast comes before the write, so a mismatch raises with the old reference still in place.
    if (!klass->IsValueType())
    {
        *static_cast<System::Object**>(address) = Managed::CastClass(value, klass);
        return;
    }
    if (value == nullptr)
        Managed::RaiseNullReference();
    Class* valueClass = Managed::GetObjectClass(value);
    // An Int32 box is accepted for enumerations of up to four bytes. Just the first m_ValueSize
    // bytes are copied, so a one-byte enumeration takes one byte of the four and its neighbours in
    // memory stay untouched.
    if (klass->IsEnum() && valueClass == Managed::ClassOf<int32_t>() && klass->m_ValueSize <= sizeof(int32_t))
    {
        std::memcpy(address, Managed::Unbox(value, valueClass), klass->m_ValueSize);
        return;
    }
    std::memcpy(address, Managed::Unbox(value, klass), klass->m_ValueSize);
}

// The argument pointer an invoker takes for a value of klass.
void* ArgumentFor(Class* klass, System::Object*& value)
{
    // Invokers take a reference argument as the object pointer itself, but a value argument as a
    // pointer to its data. The latter points into the caller's box without a copy, so that box
    // must outlive the call.
    if (!klass->IsValueType())
    {
        value = Managed::CastClass(value, klass);
        return value;
    }
    if (value == nullptr)
        Managed::RaiseNullReference();
    Class* valueClass = Managed::GetObjectClass(value);
    if (klass->IsEnum() && valueClass == Managed::ClassOf<int32_t>())
        return Managed::Unbox(value, valueClass);
    return Managed::Unbox(value, klass);
}

const Method* FindAccessor(Class* klass, const char* prefix, std::string_view name, int argumentCount)
{
    // A property is found through its accessor's name: "speed" with the prefix "set_" looks for an
    // instance method set_speed with one argument.
    const std::string methodName = prefix + std::string(name);
    return Managed::FindMethod(klass, methodName.c_str(), argumentCount, Managed::kMethodFilterNoStatic);
}

struct ListFields
{
    const Field* items;
    const Field* size;
    const Field* version;
};

ListFields FieldsOfList(System::Object* list)
{
    if (list == nullptr)
        Managed::RaiseNullReference();
    // The fields are looked up on the list's actual class, since each List<T> is a class of its
    // own. The element test comes first, so the lookups and the unchecked FieldRef casts that
    // follow are made on a real List<T>.
    Class* klass = Managed::GetObjectClass(list);
    if (MemberAccess::ListElementClass(klass) == nullptr)
        Managed::RaiseInvalidCast();
    return {Managed::FindField(klass, "m_Items"), Managed::FindField(klass, "m_Size"),
            Managed::FindField(klass, "m_Version")};
}

// T must match the field's real type, as nothing checks it. The result refers to the object's own
// memory, so assigning to it changes the object.
template <class T> T& FieldRef(System::Object* object, const Field* field)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->m_Offset);
}

void* ElementAddress(System::Array* array, int32_t index)
{
    const size_t size = Managed::GetArrayElementSize(Managed::GetObjectClass(array));
    return Managed::GetArrayElementAddress(array, index, size);
}

void CheckIndex(int32_t index, int32_t limit)
{
    // The limit is exclusive; ListInsert passes the count plus one to allow the position just past
    // the end.
    if (index < 0 || index >= limit)
        Managed::RaiseStandard(
            Managed::StandardException::ArgumentOutOfRange,
            "Index was out of range. Must be non-negative and less than the size of the collection.");
}
} // namespace

Class* MemberAccess::ClassOf(System::Object* target)
{
    return target != nullptr ? Managed::GetObjectClass(target) : nullptr;
}

Field* MemberAccess::FindInstanceField(Class* klass, std::string_view name)
{
    // The search runs from the class itself up to its bases, so a field that reuses a base field's
    // name hides the base one.
    for (Class* current = klass; current != nullptr; current = current->m_Parent)
        for (Field* field : Managed::GetFields(current))
            if (!field->IsStatic() && field->m_Name == name)
                return field;
    return nullptr;
}

const Method* MemberAccess::FindPropertySetter(Class* klass, std::string_view name)
{
    return FindAccessor(klass, "set_", name, 1);
}

const Method* MemberAccess::FindPropertyGetter(Class* klass, std::string_view name)
{
    return FindAccessor(klass, "get_", name, 0);
}

System::Object* MemberAccess::GetField(System::Object* target, const Field* field)
{
    return Load(field->m_Type->m_Class, FieldBase(target) + field->m_Offset);
}

void MemberAccess::SetField(System::Object* target, const Field* field, System::Object* value)
{
    // For a box this changes the box alone. To edit a value-type field inside an object, get it
    // with GetField, change that box, then store it back with SetField on the owner.
    Store(field->m_Type->m_Class, FieldBase(target) + field->m_Offset, value);
}

System::Object* MemberAccess::GetProperty(System::Object* target, const Method* getter)
{
    return getter->m_Invoker(getter, FieldBase(target), nullptr);
}

void MemberAccess::SetProperty(System::Object* target, const Method* setter, System::Object* value)
{
    void* self = FieldBase(target);
    // ArgumentFor may replace value with the cast result; that affects this function's own copy of
    // the pointer, not the caller's.
    void* args[1] = {ArgumentFor(setter->m_Parameters.at(0)->m_Class, value)};
    setter->m_Invoker(setter, self, args);
}

Class* MemberAccess::ListElementClass(Class* listClass)
{
    static Class* const definition = Managed::GetGenericDefinition("System.Collections.Generic", "List`1");
    // The generic definition is compared, so List<int> gives the Int32 class, while a class that
    // merely derives from a List<T> gives null.
    if (listClass == nullptr || listClass->m_GenericDefinition != definition || listClass->m_GenericArguments.empty())
        return nullptr;
    return listClass->m_GenericArguments[0];
}

bool MemberAccess::IsValueType(const Class* klass)
{
    return klass != nullptr && klass->IsValueType();
}

bool MemberAccess::IsEngineObject(const Class* klass)
{
    return klass != nullptr && Managed::IsSubclassOf(klass, Managed::ClassOf<ZozezEngine::Object>());
}

System::Object* MemberAccess::CreateInstance(Class* klass)
{
    if (klass == nullptr)
        Managed::RaiseNullReference();
    if (klass->IsValueType())
    {
        // The value starts with all bytes zero, and no constructor of the value type is run.
        std::string zero(klass->m_ValueSize, '\0');
        return Managed::Box(klass, zero.data());
    }
    // Engine objects are refused because they come into being through the engine, for example with
    // AddComponent, rather than through a bare constructor.
    if (klass->IsAbstract() || klass->IsInterface() || klass->IsArray() || IsEngineObject(klass))
        Managed::RaiseStandard(Managed::StandardException::MissingMethod,
                               ("No parameterless constructor makes a " + Managed::GetClassFullName(klass)).c_str());
    System::Object* object = Managed::NewObject(klass);
    if (object == nullptr)
        Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
    if (Class* element = ListElementClass(klass))
    {
        // The list's constructor is skipped. Size and version already start at zero in a new
        // object, so the one thing to supply is an empty item array, which the first ListInsert
        // replaces with one of 4 slots.
        FieldRef<System::Array*>(object, Managed::FindField(klass, "m_Items")) = Managed::NewArray(element, 0);
        return object;
    }
    System::Object* exception = nullptr;
    Managed::InvokeDefaultConstructor(object, &exception);
    // What the constructor raised is collected first and raised again here as the same exception
    // object.
    if (exception != nullptr)
        Managed::Raise(exception);
    return object;
}

System::Array* MemberAccess::CreateArray(Class* elementClass, int32_t length)
{
    System::Array* array = Managed::NewArray(elementClass, length);
    if (array == nullptr)
        Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
    return array;
}

int32_t MemberAccess::ListCount(System::Object* list)
{
    return FieldRef<int32_t>(list, FieldsOfList(list).size);
}

System::Object* MemberAccess::ListGet(System::Object* list, int32_t index)
{
    const ListFields fields = FieldsOfList(list);
    // Checked against the count, not the array's length, which may be larger: with 5 items in 8
    // slots, index 6 exists in the array but is out of range for the list.
    CheckIndex(index, FieldRef<int32_t>(list, fields.size));
    return ArrayGet(FieldRef<System::Array*>(list, fields.items), index);
}

void MemberAccess::ListSet(System::Object* list, int32_t index, System::Object* value)
{
    const ListFields fields = FieldsOfList(list);
    CheckIndex(index, FieldRef<int32_t>(list, fields.size));
    ArraySet(FieldRef<System::Array*>(list, fields.items), index, value);
    // List enumerators compare this version, so a loop running over the list notices the change.
    // It is raised after the write, so a rejected value leaves it alone.
    ++FieldRef<int32_t>(list, fields.version);
}

void MemberAccess::ListInsert(System::Object* list, int32_t index, System::Object* value)
{
    const ListFields fields = FieldsOfList(list);
    // A reference into the list, so the increment at the end updates the list's own count.
    int32_t& size = FieldRef<int32_t>(list, fields.size);
    CheckIndex(index, size + 1);
    Class* element = ListElementClass(Managed::GetObjectClass(list));
    // Converted before the list changes, so a wrong value leaves it as it was.
    std::string converted(ValueSize(element), '\0');
    Store(element, converted.data(), value);
    System::Array*& items = FieldRef<System::Array*>(list, fields.items);
    const int32_t capacity = Managed::GetArrayLength(items);
    if (items == nullptr || size == capacity)
    {
        // Capacity goes 0, 4, 8, 16 and so on; zero needs its own case because doubling it would
        // stay zero. The list keeps its old array until the items are copied, so a failed
        // allocation leaves it unchanged.
        System::Array* grown = CreateArray(element, capacity == 0 ? 4 : Managed::CheckedMul(capacity, 2));
        for (int32_t i = 0; i < size; ++i)
            std::memcpy(ElementAddress(grown, i), ElementAddress(items, i), ValueSize(element));
        items = grown;
    }
    // Shifts from the end so that no item is overwritten before it has moved: inserting at 1 in A,
    // B, C moves C to slot 3, then B to slot 2, and frees slot 1.
    for (int32_t i = size; i > index; --i)
        std::memcpy(ElementAddress(items, i), ElementAddress(items, i - 1), ValueSize(element));
    std::memcpy(ElementAddress(items, index), converted.data(), converted.size());
    ++size;
    ++FieldRef<int32_t>(list, fields.version);
}

void MemberAccess::ListRemoveLast(System::Object* list)
{
    const ListFields fields = FieldsOfList(list);
    int32_t& size = FieldRef<int32_t>(list, fields.size);
    // Removing from an empty list does nothing, and the version stays the same.
    if (size == 0)
        return;
    --size;
    // Cleared so the collector does not keep the removed object alive.
    System::Array* items = FieldRef<System::Array*>(list, fields.items);
    // The count has already gone down, so it is now the index of the removed item: from 5 items,
    // slot 4 is cleared. The array keeps its capacity.
    std::memset(ElementAddress(items, size), 0, Managed::GetArrayElementSize(Managed::GetObjectClass(items)));
    ++FieldRef<int32_t>(list, fields.version);
}

System::Object* MemberAccess::ArrayGet(System::Array* array, int32_t index)
{
    if (array == nullptr)
        Managed::RaiseNullReference();
    // These bounds are the array's own length and raise a different exception from CheckIndex;
    // ListGet and ListSet apply the tighter list limit before they get here.
    if (index < 0 || index >= Managed::GetArrayLength(array))
        Managed::RaiseIndexOutOfRange();
    return Load(Managed::GetObjectClass(array)->m_ElementClass, ElementAddress(array, index));
}

void MemberAccess::ArraySet(System::Array* array, int32_t index, System::Object* value)
{
    if (array == nullptr)
        Managed::RaiseNullReference();
    if (index < 0 || index >= Managed::GetArrayLength(array))
        Managed::RaiseIndexOutOfRange();
    // The element class comes from the array itself, so a value of the wrong type raises before
    // the slot changes.
    Store(Managed::GetObjectClass(array)->m_ElementClass, ElementAddress(array, index), value);
}
