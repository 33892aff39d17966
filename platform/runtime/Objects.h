#pragma once
// Object operations: creation, class tests, boxing and reflection type objects.
// Any attached thread unless stated.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
// A new zeroed object of the class; no constructor runs. Null when allocation fails.
System::Object* NewObject(Class* klass);
// Runs the parameterless ".ctor" of the object's class (or the nearest base that has one);
// a thrown managed exception is stored in *exception (set to null first). Does nothing
// for null or when no class in the chain declares one.
void InvokeDefaultConstructor(System::Object* object, System::Object** exception);

Class* GetObjectClass(const System::Object* object);
// True when object is non-null and its class is klass, derives from it or implements it.
bool IsInstanceOf(const System::Object* object, const Class* klass);
// The object when it is null or an instance of klass; raises InvalidCastException otherwise.
System::Object* CastClass(System::Object* object, const Class* klass);

// A boxed copy of the value (klass's value size bytes at value). A Nullable boxes as its
// value's class, or to null when it holds none.
System::Object* Box(Class* klass, const void* value);
// The value class of a Nullable class ("System.Nullable`1"); null for any other class.
Class* NullableValueClass(const Class* klass);
// Offset of the value inside a Nullable of the class (after its has-value flag).
size_t NullableValueOffset(const Class* klass);
// The boxed value's address; raises InvalidCastException when the object is not a boxed klass
// (an enum unboxes as its base type too) and NullReferenceException for null.
void* Unbox(System::Object* boxed, const Class* klass);

// The reflection type object ("System.Type") of a class, made once; null for null.
System::Object* GetTypeObject(Class* klass);
// The class a reflection type object stands for; null for null or a non-type object.
Class* GetClassFromTypeObject(const System::Object* typeObject);

} // namespace Managed
