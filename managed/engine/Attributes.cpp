/*
 * Gives DefaultValueAttribute equality and hashing by its stored value, with strings compared by
 * content and other objects by identity.
 */
#include "managed/engine/Attributes.h"

#include <cstdint>

namespace ZozezEngine
{
namespace
{
// Objects never move on this heap, so an address is a stable identity hash.
int32_t IdentityHash(const System::Object* object)
{
    const auto bits = reinterpret_cast<uintptr_t>(object);
    // Folds the upper half of the address into the lower, so 0x100000010 gives 0x11.
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

// Strings hash by content because ValuesEqual compares them so; equal strings must give equal
// hashes.
int32_t ValueHash(System::Object* value)
{
    if (Managed::IsInstance<System::String>(value))
        return Managed::StringHash(static_cast<System::String*>(value));
    return IdentityHash(value);
}

bool ValuesEqual(System::Object* a, System::Object* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (Managed::IsInstance<System::String>(a) && Managed::IsInstance<System::String>(b))
        return Managed::StringEquals(static_cast<System::String*>(a), static_cast<System::String*>(b));
    // Two distinct boxed numbers are unequal here even when they hold the same number.
    return false;
}
} // namespace

bool DefaultValueAttribute::Equals(System::Object* other)
{
    auto* attribute = Managed::As<DefaultValueAttribute>(other);
    if (attribute == nullptr)
        return false;
    return ValuesEqual(m_DefaultValue, attribute->m_DefaultValue);
}

int32_t DefaultValueAttribute::GetHashCode()
{
    return m_DefaultValue != nullptr ? ValueHash(m_DefaultValue) : IdentityHash(this);
}
} // namespace ZozezEngine
