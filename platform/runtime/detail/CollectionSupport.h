/*
 * Both templates pick their rule at compile time from the element type, and object pointers are
 * further split at run time into strings and other objects. ElementHash follows the split of
 * ElementEquals for pointers, so two string objects with the same text compare equal and also hash
 * alike.
 */
#pragma once
// Equality and hashing of collection elements the way managed default comparers
// behave for the types compiled code uses: strings by content, other references by
// identity, values by value.

#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/Strings.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Managed::detail
{
// Declared ahead because the templates call it before its definition below.
inline bool IsStringObject(const System::Object* object);

template <class T> bool ElementEquals(const T& a, const T& b)
{
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        // Reached only for two different non-null objects, so what is left to find is equal text
        // in separate strings.
        if (IsStringObject(a) && IsStringObject(b))
            return StringEquals(reinterpret_cast<const System::String*>(a), reinterpret_cast<const System::String*>(b));
        return false;
    }
    else if constexpr (requires { a == b; })
    {
        return a == b;
    }
    else
    {
        static_assert(std::has_unique_object_representations_v<T> || std::is_trivially_copyable_v<T>);
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}

inline int32_t HashBytes(const void* data, size_t size)
{
    // Unsigned, so the multiplication wraps instead of overflowing.
    uint32_t hash = 2166136261u;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

template <class T> int32_t ElementHash(const T& value)
{
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
    {
        if (value == nullptr)
            return 0;
        if (IsStringObject(value))
            return StringHash(reinterpret_cast<const System::String*>(value));
        const auto address = reinterpret_cast<uintptr_t>(value);
        return static_cast<int32_t>((address >> 4) ^ (address >> 32));
    }
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    {
        // Folds the upper half into the lower, so 64-bit values differing only there still get
        // different hashes: 0x100000002 gives 3, and 2 gives 2.
        return static_cast<int32_t>(static_cast<int64_t>(value) ^ (static_cast<int64_t>(value) >> 32));
    }
    else
    {
        return HashBytes(&value, sizeof(T));
    }
}

inline bool IsStringObject(const System::Object* object)
{
    // Reads the object's class, so callers must rule out null first.
    return object->m_Class == ClassOf<System::String>();
}
} // namespace Managed::detail
