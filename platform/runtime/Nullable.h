#pragma once
// System.Nullable<T>: a value type or no value. A Nullable without a value boxes to null and
// one with a value boxes to the plain boxed value (Box); null and a boxed T both unbox to a
// Nullable (UnboxValue), and a reflective call takes either for a Nullable parameter.
// Comparisons are lifted: two empty values are equal, an empty value equals no value, and
// an ordering (<, <=, >, >=) with an empty side is false. Compare orders an empty value first.

#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

#include <cstddef>
#include <type_traits>

namespace System
{
template <class T> struct Nullable
{
    static_assert(!Managed::detail::kIsManagedRef<T>, "Nullable holds values only");
    using ZzSelf = Nullable;
    static constexpr bool kZzCustomClass = true;
    static constexpr bool kZzNullable = true;

    bool hasValue = false;
    T value{};

    constexpr Nullable() = default;
    constexpr Nullable(T present) : hasValue(true), value(present) {}

    // The managed constructor: a Nullable holding the value.
    void Ctor(T present)
    {
        hasValue = true;
        value = present;
    }

    bool get_HasValue() const { return hasValue; }
    // InvalidOperationException without a value.
    T get_Value() const
    {
        if (!hasValue)
            Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "Nullable object must have a value.");
        return value;
    }
    T GetValueOrDefault() const { return hasValue ? value : T{}; }
    T GetValueOrDefault(T fallback) const { return hasValue ? value : fallback; }
    // True for null against an empty value, and for a boxed equal T against a present one.
    bool Equals(Object* other) const
    {
        if (!hasValue)
            return other == nullptr;
        if (other == nullptr || !Managed::IsInstanceOf(other, Managed::ClassOf<T>()))
            return false;
        return Managed::UnboxValue<T>(other) == value;
    }

    friend constexpr bool operator==(const Nullable& a, const Nullable& b)
    {
        return a.hasValue == b.hasValue && (!a.hasValue || a.value == b.value);
    }
    friend constexpr bool operator==(const Nullable& a, const T& b) { return a.hasValue && a.value == b; }
    friend constexpr bool operator<(const Nullable& a, const Nullable& b)
    {
        return a.hasValue && b.hasValue && a.value < b.value;
    }
    friend constexpr bool operator>(const Nullable& a, const Nullable& b) { return b < a; }
    friend constexpr bool operator<=(const Nullable& a, const Nullable& b)
    {
        return a.hasValue && b.hasValue && !(b.value < a.value);
    }
    friend constexpr bool operator>=(const Nullable& a, const Nullable& b) { return b <= a; }
    // Negative, zero or positive; an empty value comes before every present one.
    static constexpr int32_t Compare(const Nullable& a, const Nullable& b)
    {
        if (a.hasValue != b.hasValue)
            return a.hasValue ? 1 : -1;
        if (!a.hasValue || a.value == b.value)
            return 0;
        return a.value < b.value ? -1 : 1;
    }

    // Null gives an empty value, a boxed T a present one; anything else is an invalid cast.
    static Nullable FromBoxed(Object* boxed)
    {
        if (boxed == nullptr)
            return Nullable{};
        return Nullable{Managed::UnboxValue<T>(boxed)};
    }

    static Managed::Class* ZzCreateClass()
    {
        return Managed::detail::CreateGenericInstance("System", "Nullable`1", {Managed::ClassOf<T>()},
                                                      sizeof(Nullable), &RegisterMembers);
    }

private:
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        using namespace Managed;
        ZZ_OFFSETOF_BEGIN
        builder.AddField("hasValue", TypeOf<bool>(), offsetof(Nullable, hasValue), kFieldAttrPrivate);
        builder.AddField("value", TypeOf<T>(), offsetof(Nullable, value), kFieldAttrPrivate);
        ZZ_OFFSETOF_END
        builder.AddMethodFrom<&Nullable::Ctor>(".ctor");
        builder.AddMethodFrom<&Nullable::get_HasValue>("get_HasValue");
        builder.AddMethodFrom<&Nullable::get_Value>("get_Value");
        builder.AddMethodFrom<static_cast<T (Nullable::*)() const>(&Nullable::GetValueOrDefault)>("GetValueOrDefault");
        builder.AddMethodFrom<static_cast<T (Nullable::*)(T) const>(&Nullable::GetValueOrDefault)>("GetValueOrDefault");
        builder.AddMethodFrom<&Nullable::Equals>("Equals");
    }
};
} // namespace System
