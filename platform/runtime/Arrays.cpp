/*
 * Allocates one-dimensional arrays as a single heap block, a header followed by elements of equal
 * size, and computes addresses inside it. NewArray sizes the block from the element class, so a
 * caller of GetArrayElementAddress must pass that same element size. The element accessors check
 * neither the index nor the array for null; GetArrayLength accepts null.
 */
#include "platform/runtime/Arrays.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ObjectLayout.h"

#include <limits>

namespace Managed
{
System::Array* NewArray(Class* elementClass, int32_t length)
{
    if (elementClass == nullptr || length < 0)
        return nullptr;
    Class* arrayClass = GetArrayClass(elementClass, 1);
    if (arrayClass == nullptr)
        return nullptr;
    const size_t elementSize = elementClass->m_ElementSize;
    // Divides the room left after the header instead of multiplying first, because the product
    // below could wrap to a small size. The zero test keeps the division valid.
    if (elementSize != 0 &&
        static_cast<size_t>(length) > (std::numeric_limits<size_t>::max() - kArrayElementsOffset) / elementSize)
        return nullptr;
    const size_t bytes = kArrayElementsOffset + static_cast<size_t>(length) * elementSize;
    auto* array = static_cast<System::Array*>(AllocateObjectSized(arrayClass, bytes, arrayClass->m_PointerFree));
    if (array != nullptr)
        array->m_Length = length;
    return array;
}

int32_t GetArrayLength(const System::Array* array)
{
    return array != nullptr ? array->m_Length : 0;
}

void* GetArrayElementAddress(System::Array* array, int32_t index, size_t elementSize)
{
    return static_cast<char*>(array->Elements()) + static_cast<size_t>(index) * elementSize;
}

size_t GetArrayElementSize(const Class* arrayClass)
{
    if (arrayClass == nullptr || arrayClass->m_ElementClass == nullptr)
        return 0;
    return arrayClass->m_ElementClass->m_ElementSize;
}

void SetArrayReference(System::Array* array, int32_t index, System::Object* value)
{
    static_cast<System::Object**>(array->Elements())[index] = value;
}

System::Object* GetArrayReference(System::Array* array, int32_t index)
{
    return static_cast<System::Object**>(array->Elements())[index];
}

} // namespace Managed
