#pragma once
// One-dimensional managed arrays with a 32-bit length. Typed access from script code
// is Managed::Array<T> (ManagedArray.h).

#include "platform/runtime/ManagedTypes.h"

#include <cstddef>
#include <cstdint>

namespace Managed
{
// A zeroed array of length elements of the element class; null when length is negative
// or allocation fails.
System::Array* NewArray(Class* elementClass, int32_t length);
// 0 for null.
int32_t GetArrayLength(const System::Array* array);
// Address of element index for elements of elementSize bytes; no bounds check.
void* GetArrayElementAddress(System::Array* array, int32_t index, size_t elementSize);
// Size of one element of an array class.
size_t GetArrayElementSize(const Class* arrayClass);
// Reference element access of an array of references; no bounds check.
void SetArrayReference(System::Array* array, int32_t index, System::Object* value);
System::Object* GetArrayReference(System::Array* array, int32_t index);

} // namespace Managed
