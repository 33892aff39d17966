#pragma once
// MemberAccess: the run-time type services object descriptions are applied with, over the
// managed runtime's metadata: instance fields and properties found by name (public or
// not, through the base classes), read and written as boxed values; list element types
// and list editing; value-type and engine-object tests; instances made with their
// parameterless constructor and arrays of an element class. A target is an object or a
// boxed value, whose fields are then the value's own. Wrong value types raise the
// runtime's InvalidCastException. Main thread.

#include "platform/runtime/ManagedTypes.h"

#include <cstdint>
#include <string_view>

namespace MemberAccess
{
// The target's class (a boxed value's value class).
Managed::Class* ClassOf(System::Object* target);
Managed::Field* FindInstanceField(Managed::Class* klass, std::string_view name);
// The instance setter or getter of a property; null when the class and its bases have none.
const Managed::Method* FindPropertySetter(Managed::Class* klass, std::string_view name);
const Managed::Method* FindPropertyGetter(Managed::Class* klass, std::string_view name);

// The field's value: a new box for value types, the object itself for references.
System::Object* GetField(System::Object* target, const Managed::Field* field);
// A boxed Int32 also sets an enumeration field of its size.
void SetField(System::Object* target, const Managed::Field* field, System::Object* value);
System::Object* GetProperty(System::Object* target, const Managed::Method* getter);
void SetProperty(System::Object* target, const Managed::Method* setter, System::Object* value);

// The element class of a List<T> class; null for any other class.
Managed::Class* ListElementClass(Managed::Class* listClass);
bool IsValueType(const Managed::Class* klass);
bool IsEngineObject(const Managed::Class* klass);
// A zeroed box for value types, an empty list for lists, else a new object after its
// parameterless constructor (what that raises is raised).
System::Object* CreateInstance(Managed::Class* klass);
System::Array* CreateArray(Managed::Class* elementClass, int32_t length);

int32_t ListCount(System::Object* list);
System::Object* ListGet(System::Object* list, int32_t index);
void ListSet(System::Object* list, int32_t index, System::Object* value);
// index may be the count (append).
void ListInsert(System::Object* list, int32_t index, System::Object* value);
void ListRemoveLast(System::Object* list);

System::Object* ArrayGet(System::Array* array, int32_t index);
void ArraySet(System::Array* array, int32_t index, System::Object* value);
} // namespace MemberAccess
