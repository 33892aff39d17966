#pragma once
// SetIfChanged: the property store of the interface components. A setter stores through it
// and runs its follow-up (dirty marks, a new look) only when it reports a change.
// Values compare by value (floats with NaN equal to NaN, records field by field); references
// report no change when both are none (engine equality for engine objects) or when the
// stored object equals the new one (strings by their text).

#include "managed/engine/Color.h"
#include "managed/engine/Object.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/Vector4.h"

#include "platform/runtime/Strings.h"

#include <cmath>
#include <type_traits>

namespace ZozezEngine::UI
{
namespace detail
{
inline bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline bool SameValue(float a, float b)
{
    return SameFloat(a, b);
}
inline bool SameValue(const ZozezEngine::Vector2& a, const ZozezEngine::Vector2& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y);
}
inline bool SameValue(const ZozezEngine::Vector3& a, const ZozezEngine::Vector3& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z);
}
inline bool SameValue(const ZozezEngine::Vector4& a, const ZozezEngine::Vector4& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}
inline bool SameValue(const ZozezEngine::Color& a, const ZozezEngine::Color& b)
{
    return SameFloat(a.r, b.r) && SameFloat(a.g, b.g) && SameFloat(a.b, b.b) && SameFloat(a.a, b.a);
}
inline bool SameValue(const ZozezEngine::Rect& a, const ZozezEngine::Rect& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.width, b.width) && SameFloat(a.height, b.height);
}
// Integers, booleans, characters and enumerations.
template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
bool SameValue(T a, T b)
{
    return a == b;
}
// Records with their own field-by-field test.
template <class T>
    requires requires(const T& a, const T& b) { a.Equals(b); }
bool SameValue(const T& a, const T& b)
{
    return a.Equals(b);
}

template <class T> bool IsNone(T* object)
{
    if constexpr (std::is_base_of_v<ZozezEngine::Object, T>)
        return IsNull(object);
    else
        return object == nullptr;
}

template <class T> bool SameReference(T* a, T* b)
{
    if (IsNone(a) && IsNone(b))
        return true;
    if (a == b)
        return true;
    if constexpr (std::is_base_of_v<System::String, T>)
        return a != nullptr && b != nullptr && Managed::StringEquals(a, b);
    else
        return false;
}
} // namespace detail

// Value form: stores the value when it differs; true when it stored.
template <class T>
    requires(!std::is_pointer_v<T>)
bool SetIfChanged(T& current, const std::type_identity_t<T>& value)
{
    if (detail::SameValue(current, value))
        return false;
    current = value;
    return true;
}

// Reference form: no change when both are none or the stored object equals the new one.
template <class T> bool SetIfChanged(T*& current, std::type_identity_t<T>* value)
{
    if (detail::SameReference(current, value))
        return false;
    current = value;
    return true;
}
} // namespace ZozezEngine::UI
