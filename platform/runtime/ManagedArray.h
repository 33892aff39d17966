#pragma once
// Typed one-dimensional arrays for compiled code: Managed::Array<T>* is a managed T[].
// Indexing is bounds-checked like managed code (IndexOutOfRangeException).

#include "platform/runtime/Arrays.h"
#include "platform/runtime/Registration.h"

namespace Managed
{
template <class T> struct Array : System::Array
{
    using ZzSelf = Array;
    static constexpr bool kZzCustomClass = true;
    static Class* ZzCreateClass() { return GetArrayClass(ClassOfType<T>()); }

    // Raises OverflowException for a negative length, OutOfMemoryException when the heap is full.
    static Array* New(int32_t length)
    {
        if (length < 0)
            RaiseOverflow();
        System::Array* array = NewArray(ClassOf<Array>()->m_ElementClass, length);
        if (array == nullptr)
            RaiseStandard(StandardException::OutOfMemory);
        return static_cast<Array*>(array);
    }

    T* Data() { return static_cast<T*>(Elements()); }
    const T* Data() const { return static_cast<const T*>(Elements()); }
    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
            RaiseIndexOutOfRange();
        return Data()[index];
    }
    const T& operator[](int32_t index) const { return const_cast<Array*>(this)->operator[](index); }
    T* begin() { return Data(); }
    T* end() { return Data() + m_Length; }
};
} // namespace Managed
